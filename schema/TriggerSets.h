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

// What making the kept tables current did, for the upgrade's word of it in
// the operation log.
struct Changes {
    int functions = 0;    // functions made again: their body was not today's
    int triggers = 0;     // triggers made: missing or written otherwise
    int enabled = 0;      // triggers switched on
    int keys = 0;         // a kept table's unique key made again
    QStringList refilled; // kept tables filled again, as the clerk names them
    int total() const { return functions + triggers + enabled + keys; }
    Changes& operator+=(const Changes& other);
};

// Makes the functions and triggers of `statements` ("CREATE OR REPLACE
// FUNCTION", "CREATE TRIGGER") what the statements make: a function whose
// body differs from the statement's (PostgreSQL keeps it as written) is
// made again, before any trigger; a trigger that is missing or written
// otherwise is made (an older one of its name dropped first), one switched
// off is switched on. total() is 0 when all were as the statements make
// them (a table they keep can then be trusted).
Changes MakeCurrent(const QSqlDatabase& db, const QStringList& statements);

// Fills the kept table `table` again from its lines (`fill`, after it is
// emptied), the busy pointer and a word naming `what` on screen meanwhile
// (sql::ShownWait): it reads every line. `what` is added to `changes`.
void Refill(const QSqlDatabase& db, const QString& table, const QString& fill, const QString& what,
            Changes* changes);

} // namespace triggersets
