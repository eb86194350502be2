#pragma once
// What the database already holds, by name: the upgrade's steps ask before
// they add a table, an index or a trigger.

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

// The first column of every row of `statement`, in lower case.
QSet<QString> lowerNames(const QSqlDatabase& db, const QString& statement);

// The tables of the database (its current schema on PostgreSQL), in lower case.
QSet<QString> tableNames(const QSqlDatabase& db);

// An index of the database (its current schema's on PostgreSQL) with its
// table and what it covers (schema::indexCovers), names in lower case.
struct HeldIndex {
    QString name;
    QString table;
    QString covers;
    bool unique = false;
};
// Every index but those an engine makes itself for a key of a table
// (SQLite's automatic ones, PostgreSQL's of a primary key); of `table`
// alone when one is named.
QList<HeldIndex> indexes(const QSqlDatabase& db, const QString& table = QString());

// A trigger of the database with its table, its statement as the engine
// gives it back (SQLite: as written; PostgreSQL: pg_get_triggerdef), and
// whether it fires (PostgreSQL can switch one off), names in lower case.
struct HeldTrigger {
    QString name;
    QString table;
    QString statement;
    bool enabled = true;
};
QList<HeldTrigger> triggers(const QSqlDatabase& db);

} // namespace catalog
