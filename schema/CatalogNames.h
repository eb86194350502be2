#pragma once
// What the database already holds, by name: the upgrade's steps ask before
// they add a table, an index or a trigger.

#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

// The first column of every row of `statement`, in lower case.
QSet<QString> lowerNames(const QSqlDatabase& db, const QString& statement);

// The tables of the database (its current schema on PostgreSQL), in lower case.
QSet<QString> tableNames(const QSqlDatabase& db);

// The names of the database's indexes (its current schema's on PostgreSQL),
// as stored: PostgreSQL keeps them in lower case.
QSet<QString> indexNames(const QSqlDatabase& db);

} // namespace catalog
