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
void setUpSession(const QSqlDatabase& db);

} // namespace sql
