/*
 * Asks the connected database's own catalogue which tables, indexes and triggers it holds. The
 * statement is picked by dialect, from SQLite's sqlite_master or PostgreSQL's pg_ tables narrowed
 * to the current schema; both forms give their columns in the same order, so one loop reads
 * either. Names are folded to lower case on the way out, so a caller must look them up in lower
 * case. Nothing is kept between calls: a result does not show what is made or dropped later.
 */
#include "CatalogNames.h"

#include "Schema.h"
#include "Sql.h"

#include <QSqlQuery>

namespace catalog {

// Equal values, or ones differing just in letter case, merge into one entry. Numbers come back as
// text, which is how AddMissingTemplates compares its FGongneng values.
QSet<QString> lowerNames(const QSqlDatabase& db, const QString& statement)
{
    QSet<QString> out;
    QSqlQuery q = sql::exec(db, statement);
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

// PostgreSQL's own catalogue is read rather than its information schema
// and its pg_indexes view, which take several times as long on a new
// session (the upgrade asks at every start): the same rows, the tables and
// views the user may use as information_schema.tables lists them.
QSet<QString> tableNames(const QSqlDatabase& db)
{
    // relkind keeps tables, views, foreign and partitioned tables; indexes and sequences share
    // pg_class and would otherwise be listed too.
    return lowerNames(db, sql::dialectOf(db) == Dialect::SQLite
                              ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                              : QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                               "c.relnamespace WHERE n.nspname = current_schema() "
                                               "AND c.relkind IN ('r', 'v', 'f', 'p') "
                                               "AND (pg_has_role(c.relowner, 'USAGE') "
                                               "OR has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, "
                                               "TRUNCATE, REFERENCES, TRIGGER') "
                                               "OR has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, "
                                               "REFERENCES'))"));
}

QList<HeldIndex> indexes(const QSqlDatabase& db, const QString& table)
{
    const bool lite = sql::dialectOf(db) == Dialect::SQLite;
    // Our tables' names are plain words: a named one goes in as it is.
    const QString only = table.isEmpty() ? QString()
                         : lite         ? QStringLiteral(" AND lower(tbl_name) = '%1'").arg(table.toLower())
                                        : QStringLiteral(" AND ct.relname = '%1'").arg(table.toLower());
    // The filter starts with AND, so both statements must end inside their WHERE clause. For a
    // table "Foo" SQLite gets lower(tbl_name) = 'foo', since it keeps names as they were written.
    // SQLite's automatic indexes have a null sql, which is how they drop out.
    QSqlQuery q = sql::exec(db, (lite ? QStringLiteral("SELECT name, tbl_name, sql, sql LIKE 'CREATE UNIQUE%' "
                                                       "FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")
                                      : QStringLiteral("SELECT ci.relname, ct.relname, pg_get_indexdef(ci.oid), "
                                                       "i.indisunique FROM pg_index i "
                                                       "JOIN pg_class ci ON ci.oid = i.indexrelid "
                                                       "JOIN pg_class ct ON ct.oid = i.indrelid "
                                                       "WHERE ct.relnamespace = (SELECT oid FROM pg_namespace "
                                                       "WHERE nspname = current_schema()) AND NOT i.indisprimary"))
                                    + only);
    QList<HeldIndex> out;
    // HeldIndex is filled by position: the columns selected and its fields must keep one order.
    while (q.next())
        out.append({q.value(0).toString().toLower(), q.value(1).toString().toLower(),
                    schema::indexCovers(q.value(2).toString()), q.value(3).toBool()});
    return out;
}

QList<HeldTrigger> triggers(const QSqlDatabase& db)
{
    const bool lite = sql::dialectOf(db) == Dialect::SQLite;
    // SQLite cannot switch off a single trigger, hence the constant 1. tgisinternal drops the
    // triggers PostgreSQL makes itself for constraints such as foreign keys.
    QSqlQuery q = sql::exec(db, lite ? QStringLiteral("SELECT name, tbl_name, sql, 1 FROM sqlite_master "
                                                      "WHERE type = 'trigger'")
                                     : QStringLiteral("SELECT t.tgname, c.relname, pg_get_triggerdef(t.oid), "
                                                      "t.tgenabled <> 'D' FROM pg_trigger t "
                                                      "JOIN pg_class c ON c.oid = t.tgrelid "
                                                      "WHERE c.relnamespace = (SELECT oid FROM pg_namespace "
                                                      "WHERE nspname = current_schema()) AND NOT t.tgisinternal"));
    QList<HeldTrigger> out;
    while (q.next())
        out.append({q.value(0).toString().toLower(), q.value(1).toString().toLower(), q.value(2).toString(),
                    q.value(3).toBool()});
    return out;
}

} // namespace catalog
