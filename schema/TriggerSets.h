#pragma once
// What the tables the database keeps by triggers share: the triggers a
// table already has, PostgreSQL's set of statement triggers over one
// function with the statement's lines as transition tables, and making the
// ones a database lacks.

#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

namespace triggersets {

// The names (lower case) of the triggers on `table`: on PostgreSQL those of
// the current schema's table, on SQLite every trigger of the file.
QSet<QString> NamesOn(const QSqlDatabase& db, const QString& table);

// PostgreSQL: the insert, delete, update and truncate triggers of `table`,
// each per statement calling `function`, the lines that came as `came`, those
// that went as `went`; names in that order.
QStringList StatementTriggers(const QString& table, const QString& function, const QString& came, const QString& went,
                              const QStringList& names);

// PostgreSQL: the function those triggers call, `table` emptied on TRUNCATE
// and the given statements (each without its closing semicolon) run on
// INSERT, DELETE and UPDATE; `declare` its variables, empty for none.
QString StatementFunction(const QString& function, const QString& table, const QString& declare,
                          const QString& onInsert, const QString& onDelete, const QString& onUpdate);

// Makes every "CREATE TRIGGER" of `statements` whose name is not in `have`,
// a "CREATE OR REPLACE FUNCTION" among them (re)made before the first
// trigger after it. Returns the number of triggers made.
int MakeMissing(const QSqlDatabase& db, const QStringList& statements, const QSet<QString>& have);

} // namespace triggersets
