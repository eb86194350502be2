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

} // namespace sql
