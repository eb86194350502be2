#pragma once
// The start's check of the SQLite library.

#include <QString>

namespace sql {

// Empty when the SQLite library the program calls is the one Qt's SQLite
// driver calls; otherwise why the program cannot go on: two copies of
// SQLite in one process do not see each other's locks on a file, and
// writing it through both damages it.
QString SqliteLibraryProblem();

} // namespace sql
