/*
 * Reads names from the database catalog into a lower-cased set, so callers must look them up in
 * lower case. On PostgreSQL only the current schema's tables count.
 */
#include "CatalogNames.h"

#include "Sql.h"

#include <QSqlQuery>

namespace catalog {

QSet<QString> lowerNames(const QSqlDatabase& db, const QString& statement)
{
    QSet<QString> out;
    QSqlQuery q = sql::exec(db, statement);
    // Names that differ only in case become one entry.
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

QSet<QString> tableNames(const QSqlDatabase& db)
{
    return lowerNames(db, sql::dialectOf(db) == Dialect::SQLite
                              ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                              : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                               "WHERE table_schema = current_schema()"));
}

} // namespace catalog
