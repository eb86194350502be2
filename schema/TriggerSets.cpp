#include "TriggerSets.h"

#include "CatalogNames.h"
#include "Sql.h"

namespace triggersets {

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

int MakeMissing(const QSqlDatabase& db, const QStringList& statements, const QSet<QString>& have)
{
    int made = 0;
    QString function;
    for (const QString& s : statements) {
        if (s.trimmed().startsWith(QLatin1String("CREATE OR REPLACE FUNCTION"))) {
            function = s;
            continue;
        }
        if (!s.startsWith(QLatin1String("CREATE TRIGGER"))
            || have.contains(s.section(QLatin1Char(' '), 2, 2).toLower()))
            continue;
        if (!function.isEmpty()) {
            sql::exec(db, function);
            function.clear();
        }
        sql::exec(db, s);
        ++made;
    }
    return made;
}

} // namespace triggersets
