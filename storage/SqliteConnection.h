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

// The page cache of the program's connection to a file: a bill's save
// writes into every index of its line table (over twenty on the sale lines),
// which SQLite's default of 2 MB would read back from the file every time.
inline constexpr int kPageCacheKiB = 16384;
// A read helper's (a search's share of the rows): it reads each page once.
inline constexpr int kReaderCacheKiB = 256;

// Sets SQLite up for the process before its first connection opens (later
// it changes nothing): SQLite then counts no allocation under its one global
// lock, which made read connections working at once wait on each other; and
// the pages its connections cache (the program's connection's kPageCacheKiB)
// come from one block mapped in huge pages, so a session's first long list
// does not fault in thousands of pages one at a time, and the read helpers
// of every search take the same memory again.
void ConfigureSqlite();

// The program's own functions and collation on a SQLite connection: every
// connection it opens gets them, its read helpers too.
void AddProgramFunctions(sqlite3* db);

} // namespace sql
