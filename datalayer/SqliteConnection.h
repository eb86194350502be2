#pragma once
// What the program needs of a Qt connection to SQLite beyond Qt's own
// interface: SQLite's handle (for the program's functions, the threads of a
// search, the list of prepared statements) and the form a value is bound in.

#include <QSqlDatabase>
#include <QVariant>

struct sqlite3;

namespace sql {

// The connection's SQLite handle; null for another driver or a closed one.
sqlite3* SqliteHandle(const QSqlDatabase& db);

// A value as SQLite takes it: dates and times as the text they are stored
// as ("2013-05-08" < "2013-05-08 10:00:00" < "2013-05-09" keeps ranges
// right), a NULL one as a NULL text; anything else as it is.
QVariant SqliteBindable(const QVariant& v);

// Sets SQLite up for the process before its first connection opens (later
// it changes nothing): SQLite then counts no allocation under its one global
// lock, which made read connections working at once wait on each other.
void ConfigureSqlite();

// The program's own functions and collation on a SQLite connection: every
// connection it opens gets them, its read helpers too.
void AddProgramFunctions(sqlite3* db);

} // namespace sql
