/*
 * Compares what the database holds with the creator's statements and runs only what is absent or
 * different. The table, index and view functions each pick their own kind out of the one statement
 * list, read the catalogue once before changing anything, and count what they change; the
 * numbering statements are handed on to TriggerSets. Tables have to be mended before indexes and
 * views, since those may name columns that have only just been added.
 */
#include "SchemaMend.h"

#include "CatalogNames.h"
#include "Schema.h"
#include "TriggerSets.h"

#include <QHash>
#include <QSqlQuery>

namespace schemamend {

namespace {

bool isIndex(const QString& statement)
{
    return statement.startsWith(QLatin1String("CREATE INDEX"))
           || statement.startsWith(QLatin1String("CREATE UNIQUE INDEX"));
}

// The third word of "CREATE TABLE x ...", "CREATE VIEW x ...", "CREATE INDEX x ...".
QString nameIn(const QString& statement)
{
    return statement.section(QLatin1Char(' '), 2, 2);
}

// Every column of every table, by table, names in lower case: one statement.
QHash<QString, QSet<QString>> columnsByTable(const QSqlDatabase& db)
{
    // PostgreSQL keeps a row in pg_attribute for a dropped column and gives system columns numbers
    // below 1, so both are filtered out; otherwise a dropped column would count as present and
    // never be added again.
    QSqlQuery q = sql::exec(
        db, sql::dialectOf(db) == Dialect::SQLite
                ? QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                 "WHERE m.type = 'table'")
                : QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a "
                                 "JOIN pg_class c ON c.oid = a.attrelid "
                                 "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = "
                                 "current_schema()) AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
                                 "AND NOT a.attisdropped"));
    QHash<QString, QSet<QString>> out;
    while (q.next())
        out[q.value(0).toString().toLower()].insert(q.value(1).toString().toLower());
    return out;
}

} // namespace

int MakeTables(const QSqlDatabase& db, const QStringList& statements)
{
    const Dialect d = sql::dialectOf(db);
    const QHash<QString, QSet<QString>> held = columnsByTable(db);
    // Keyed by lower-case table name, like the catalogue's answer. The list must hold a CREATE
    // TABLE for each table of schema::tables(), because the lookup below has no other source for
    // it.
    QHash<QString, QString> creates;
    for (const QString& s : statements) {
        if (s.startsWith(QLatin1String("CREATE TABLE ")))
            creates.insert(nameIn(s).toLower(), s);
    }
    int made = 0;
    for (const TableDef& t : schema::tables()) {
        const auto columns = held.constFind(t.name.toLower());
        // A new table comes with all its columns from its CREATE statement, so the column check is
        // skipped and the table counts as one change, however many columns it has.
        if (columns == held.constEnd()) {
            sql::exec(db, creates.value(t.name.toLower()));
            ++made;
            continue;
        }
        for (const ColumnDef& c : t.columns) {
            if (columns->contains(c.name.toLower()))
                continue;
            // One statement for each column, because SQLite's ALTER TABLE adds a single column at
            // a time. A table lacking three columns adds three to the count.
            sql::exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, c.name, schema::sqlType(c, d)));
            ++made;
        }
    }
    return made;
}

IndexChanges MakeIndexes(const QSqlDatabase& db, const QStringList& statements)
{
    struct Made {
        QString statement;
        QString name;
        QString table;
        bool unique;
    };
    // The key is the text of schema::indexCovers, which starts with the table's name and a colon;
    // the table is cut from it for the check against the existing tables further down.
    QHash<QString, Made> program; // by what it covers
    for (const QString& s : statements) {
        if (isIndex(s))
            program.insert(schema::indexCovers(s),
                           {s, nameIn(s).toLower(), schema::indexCovers(s).section(QLatin1Char(':'), 0, 0),
                            s.startsWith(QLatin1String("CREATE UNIQUE"))});
    }
    QList<catalog::HeldIndex> held = catalog::indexes(db);
    // One of the program's names first: of two that cover the same, the
    // other goes.
    std::stable_sort(held.begin(), held.end(), [&](const catalog::HeldIndex& a, const catalog::HeldIndex& b) {
        return program.value(a.covers).name == a.name && program.value(b.covers).name != b.name;
    });
    IndexChanges c;
    QSet<QString> covered;
    for (const catalog::HeldIndex& i : held) {
        // Only the first index met for a given cover is wanted. With two of the program's own
        // plain indexes over the same columns, the one sorted first stays and the second is
        // dropped, giving dropped = 1 and made = 0.
        const bool wanted = program.contains(i.covers) && !covered.contains(i.covers);
        if (wanted || i.unique || !schema::isOwnIndex(i.name, i.table)) {
            // Whatever stays is marked, the user's indexes too, so the loop below makes no second
            // index over the same columns.
            covered.insert(i.covers);
            continue;
        }
        sql::exec(db, QStringLiteral("DROP INDEX %1").arg(i.name));
        ++c.dropped;
    }
    const QSet<QString> tables = catalog::tableNames(db);
    for (const QString& s : statements) {
        if (!isIndex(s) || s.startsWith(QLatin1String("CREATE UNIQUE")))
            continue;
        const QString covers = schema::indexCovers(s);
        // An index whose table the database lacks is passed over, as creating it would fail and
        // stop the run.
        if (covered.contains(covers) || !tables.contains(program.value(covers).table))
            continue;
        sql::exec(db, s);
        covered.insert(covers);
        ++c.made;
    }
    return c;
}

int MakeViews(const QSqlDatabase& db, const QStringList& statements)
{
    const bool lite = sql::dialectOf(db) == Dialect::SQLite;
    // SQLite keeps a view's statement as written; PostgreSQL writes its own,
    // so the creator leaves the statement's mark as the view's comment.
    QHash<QString, QString> held;
    // A PostgreSQL view without a comment gives null, read here as an empty text.
    QSqlQuery q = sql::exec(db, lite ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view'")
                                     : QStringLiteral("SELECT c.relname, obj_description(c.oid, 'pg_class') "
                                                      "FROM pg_class c WHERE c.relkind = 'v' AND c.relnamespace = "
                                                      "(SELECT oid FROM pg_namespace WHERE nspname = "
                                                      "current_schema())"));
    while (q.next())
        held.insert(q.value(0).toString().toLower(), q.value(1).toString());
    int made = 0;
    for (const QString& s : statements) {
        if (!s.startsWith(QLatin1String("CREATE VIEW ")))
            continue;
        const QString name = nameIn(s);
        const auto found = held.constFind(name.toLower());
        if (found != held.constEnd()) {
            // The comparison is exact, so a changed blank or letter case in the statement is
            // enough to have the view made again.
            if (*found == (lite ? s : schema::viewMark(s)))
                continue;
            // CREATE VIEW fails on a name already in use, so the old view goes first.
            sql::exec(db, QStringLiteral("DROP VIEW %1").arg(name));
        }
        sql::exec(db, s);
        // Without the mark the next run would take this view for a different one and make it
        // again.
        if (!lite)
            sql::exec(db, schema::viewComment(s));
        ++made;
    }
    return made;
}

triggersets::Changes MakeNumbering(const QSqlDatabase& db, const QStringList& statements)
{
    // SQLite needs no trigger: the creator declares its automatic keys as INTEGER PRIMARY KEY,
    // which SQLite numbers itself.
    if (sql::dialectOf(db) != Dialect::PostgreSQL)
        return {};
    QStringList numbering;
    for (const QString& s : statements) {
        // The opening bracket matters: this text occurs in the function's own statement and in
        // each trigger that calls it, and the list keeps the creator's order, function first.
        if (s.contains(QLatin1String("merlo_autonumber(")))
            numbering << s;
    }
    return triggersets::MakeCurrent(db, numbering);
}

} // namespace schemamend
