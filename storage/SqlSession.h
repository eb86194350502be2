#pragma once
// What every session of the program is set to, on opening and, on
// PostgreSQL, on reconnecting after the server was lost.

#include <QSqlDatabase>

namespace sql {

// Only warnings reach the client, and a statement the helper keeps prepared
// is planned for its values at every run: after a few runs the server would
// otherwise settle on one plan for any values, guessing a day range's rows,
// and a report over a year would walk the day index line by line. No
// statement is compiled to machine code (JIT): for the reports' statements
// compiling costs more than it saves. Sorts and groupings of a report's
// hundred thousand rows stay in memory (work_mem).
// A SQLite connection gets the program's own functions (the search words'
// test, WordSearch.h).
// Every session also bounds its waits for another connection: a statement
// that waits longer than kLockWaitMs for a lock gives up (PostgreSQL's
// lock_timeout; SQLite's busy wait, which the SQL helper repeats in steps
// with the window painting), told as "another machine is using those rows",
// nothing changed. A PostgreSQL session left idle inside a transaction for
// kIdleInTransactionMs (its client hung or its link silent) is ended by the
// server, so its locks hold nobody else.
void setUpSession(const QSqlDatabase& db);

constexpr int kLockWaitMs = 8000;
// Another machine creating or upgrading the database holds it for its whole
// run: a second creator or upgrader waits this long for it.
constexpr int kRunLockWaitMs = 180000;
constexpr int kIdleInTransactionMs = 30000;
// Tests; negative: the bound above again. Taken by sessions set up after.
void setLockWaitBound(int ms);
void setIdleInTransactionBound(int ms);
int lockWaitBound();

} // namespace sql
