/*
 * Builds the SQL of PostgreSQL's statement-level triggers and their function, and brings the
 * functions and triggers a database holds into line with given statements. StatementTriggers and
 * StatementFunction only return text; MakeCurrent compares such text with what the catalog holds
 * and runs just the statements that differ. Refill then recomputes a kept table whose sums may
 * have drifted while a trigger was absent or different. Nothing here opens a transaction, so a
 * caller that needs these steps to succeed or fail together must hold one.
 */
#include "TriggerSets.h"

#include "CatalogNames.h"
#include "ShownWait.h"
#include "Sql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace triggersets {

// The table name is lowered because PostgreSQL stores unquoted names in lower case. Internal
// triggers, such as those behind foreign keys, are left out of the result.
QSet<QString> NamesOn(const QSqlDatabase& db, const QString& table)
{
    if (sql::dialectOf(db) != Dialect::PostgreSQL)
        return catalog::lowerNames(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
    // Our tables' names are plain words: the name goes in as it is.
    return catalog::lowerNames(db,
                               QStringLiteral("SELECT t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                              "WHERE c.relname = '%1' AND c.relnamespace = "
                                              "(SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
                                              "AND NOT t.tgisinternal")
                                   .arg(table.toLower()));
}

// Needs four names; a missing one becomes empty text and so a broken statement. Insert, delete and
// update get a trigger each because PostgreSQL allows transition tables only on a trigger with a
// single event, and TRUNCATE can have none.
QStringList StatementTriggers(const QString& table, const QString& function, const QString& came, const QString& went,
                              const QStringList& names)
{
    const auto trigger = [&](const QString& name, const QString& event, const QString& tables) {
        return QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 REFERENCING %4 FOR EACH STATEMENT "
                              "EXECUTE FUNCTION %5()")
            .arg(name, event, table, tables, function);
    };
    const QString newTable = QStringLiteral("NEW TABLE AS ") + came;
    const QString oldTable = QStringLiteral("OLD TABLE AS ") + went;
    return {
        trigger(names.value(0), QStringLiteral("INSERT"), newTable),
        trigger(names.value(1), QStringLiteral("DELETE"), oldTable),
        trigger(names.value(2), QStringLiteral("UPDATE"), oldTable + QLatin1Char(' ') + newTable),
        QStringLiteral("CREATE TRIGGER %1 AFTER TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %3()")
            .arg(names.value(3), table, function),
    };
}

QString StatementFunction(const QString& function, const QString& table, const QString& declare,
                          const QString& onInsert, const QString& onDelete, const QString& onUpdate)
{
    // All places are filled in one pass, so a percent sign with a digit inside a given statement
    // is not replaced again. The given texts must not contain $f$, which would end the body early.
    // The function returns NULL because the result of an AFTER trigger is ignored.
    return QStringLiteral(R"(
CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$
%2BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    DELETE FROM %3;
  ELSIF TG_OP = 'INSERT' THEN
    %4;
  ELSIF TG_OP = 'DELETE' THEN
    %5;
  ELSE
    %6;
  END IF;
  RETURN NULL;
END
$f$)")
        .arg(function, declare.isEmpty() ? QString() : QStringLiteral("DECLARE\n  ") + declare + QLatin1Char('\n'),
             table, onInsert, onDelete, onUpdate);
}

namespace {

// A trigger's statement as either engine gives it back: lower case, the
// table without its schema, no blanks, brackets or quotes.
QString triggerText(const QString& statement)
{
    // The schema goes first, while the blanks its pattern needs are still there. "ON public.t" and
    // "ON t" then both end as "ont".
    static const QRegularExpression schemaOfTable(QStringLiteral("\\bon\\s+\\w+\\."));
    static const QRegularExpression noise(QStringLiteral("[\\s()\"]"));
    QString t = statement.toLower();
    t.replace(schemaOfTable, QStringLiteral("on "));
    return t.remove(noise);
}

// A function statement's name and body (between its "$f$" quotes).
QString functionName(const QString& statement)
{
    // Expects the word FUNCTION in capitals and a name without a schema; otherwise the result is
    // empty.
    static const QRegularExpression name(QStringLiteral("FUNCTION\\s+(\\w+)\\s*\\("));
    return name.match(statement).captured(1).toLower();
}

QString functionBody(const QString& statement)
{
    const QString quote = QStringLiteral("$f$");
    const qsizetype from = statement.indexOf(quote);
    const qsizetype to = statement.lastIndexOf(quote);
    // With the quotes at 10 and 50 this takes 37 characters from 13. Blanks and line breaks stay,
    // since the body is compared exactly with prosrc.
    return from < 0 || to <= from ? QString() : statement.mid(from + quote.size(), to - from - quote.size());
}

} // namespace

Changes& Changes::operator+=(const Changes& other)
{
    functions += other.functions;
    triggers += other.triggers;
    enabled += other.enabled;
    keys += other.keys;
    refilled += other.refilled;
    return *this;
}

// Statements of other kinds in the list are ignored, so a list that also creates a table can be
// passed whole. Functions come first because a trigger cannot be created before the function it
// calls.
Changes MakeCurrent(const QSqlDatabase& db, const QStringList& statements)
{
    const bool pg = sql::dialectOf(db) == Dialect::PostgreSQL;
    QStringList functions, triggers;
    for (const QString& s : statements) {
        // Trimmed because the text from StatementFunction begins with a line break; trigger
        // statements must start at once with their keyword.
        if (s.trimmed().startsWith(QLatin1String("CREATE OR REPLACE FUNCTION")))
            functions << s;
        else if (s.startsWith(QLatin1String("CREATE TRIGGER")))
            triggers << s;
    }
    Changes made;
    if (pg && !functions.isEmpty()) {
        QStringList names;
        for (const QString& f : functions)
            names << functionName(f);
        Binds binds;
        const QString marks = sql::bindList(binds, QStringLiteral("f"), names);
        QHash<QString, QString> bodies;
        QSqlQuery q = sql::exec(db,
                                QStringLiteral("SELECT proname, prosrc FROM pg_proc WHERE proname IN (%1) AND "
                                               "pronamespace = (SELECT oid FROM pg_namespace "
                                               "WHERE nspname = current_schema())")
                                    .arg(marks),
                                binds);
        while (q.next())
            bodies.insert(q.value(0).toString(), q.value(1).toString());
        for (const QString& f : functions) {
            const auto held = bodies.constFind(functionName(f));
            // A missing function and one with another body are both made here. Replacing a
            // function keeps the triggers that call it.
            if (held != bodies.constEnd() && *held == functionBody(f))
                continue;
            sql::exec(db, f);
            ++made.functions;
        }
    }
    if (triggers.isEmpty())
        return made;
    QHash<QString, catalog::HeldTrigger> held;
    for (const catalog::HeldTrigger& t : catalog::triggers(db))
        held.insert(t.name, t);
    for (const QString& s : triggers) {
        // The name is the third word, so the statement needs single blanks and no IF NOT EXISTS.
        const QString name = s.section(QLatin1Char(' '), 2, 2).toLower();
        const auto found = held.constFind(name);
        if (found != held.constEnd()) {
            if (triggerText(found->statement) == triggerText(s)) {
                if (found->enabled)
                    continue;
                sql::exec(db, QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER %2").arg(found->table, name));
                ++made.enabled;
                continue;
            }
            // The old trigger must go first, as creating one under a taken name fails. PostgreSQL
            // also wants the table, taken from where the trigger is now.
            sql::exec(db, QStringLiteral("DROP TRIGGER %1%2")
                              .arg(name, pg ? QStringLiteral(" ON ") + found->table : QString()));
        }
        sql::exec(db, s);
        ++made.triggers;
    }
    return made;
}

// The table is empty between the two statements, so run this inside a transaction. Changes may be
// null.
void Refill(const QSqlDatabase& db, const QString& table, const QString& fill, const QString& what,
            Changes* changes)
{
    // One statement reads every line: the word is painted before it starts.
    sql::ShownWait shown(QStringLiteral("正在根据单据重新计算%1，请稍候……").arg(what), 0);
    shown.step();
    sql::exec(db, QStringLiteral("DELETE FROM %1").arg(table));
    sql::exec(db, fill);
    if (changes)
        changes->refilled << what;
}

} // namespace triggersets
