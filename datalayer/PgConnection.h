#pragma once
// libpq's handle behind a Qt PostgreSQL connection, for what the driver does
// not tell: whether an idle connection is still alive, and which server
// process serves it.

#include <QSqlDatabase>

namespace sql {

// True when the PostgreSQL connection, idle between statements, can no
// longer carry one: the server closed it (a restart, a dropped link) or
// said it ends the session. Only looks at what already arrived on the
// socket, so it costs no round trip. False for SQLite, for a closed
// connection and for one that is fine.
bool pgConnectionDead(const QSqlDatabase& db);

// The server process of the PostgreSQL connection, 0 when there is none.
int pgServerProcess(const QSqlDatabase& db);

// Whether the server session `process` of a lost connection has ended (it
// is ended when it still waits for its client), so that what it did is
// final and can be looked up; false when that cannot be seen. Always true
// on SQLite, whose commits end with their call. Throws DbError when the
// server cannot be reached.
bool lostSessionEnded(const QSqlDatabase& db, int process);

} // namespace sql
