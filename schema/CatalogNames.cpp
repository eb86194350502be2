#include "CatalogNames.h"

#include "Sql.h"

#include <QSqlQuery>

namespace catalog {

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

QSet<QString> indexNames(const QSqlDatabase& db)
{
    QSet<QString> out;
    QSqlQuery q = sql::exec(db, sql::dialectOf(db) == Dialect::SQLite
                                    ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                                    : QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n "
                                                     "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                                                     "AND c.relkind IN ('i', 'I')"));
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
}

} // namespace catalog
