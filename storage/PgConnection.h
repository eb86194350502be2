#pragma once
// libpq's handle behind a Qt PostgreSQL connection, for what the driver does
// not tell: whether an idle connection is still alive, and which server
// process serves it.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace sql {

// True when the PostgreSQL connection, idle between statements, can no
// longer carry one: the server closed it (a restart, a dropped link) or
// said it ends the session. Only looks at what already arrived on the
// socket, so it costs no round trip. False for SQLite, for a closed
// connection and for one that is fine.
bool pgConnectionDead(const QSqlDatabase& db);

// The server process of the PostgreSQL connection, 0 when there is none.
int pgServerProcess(const QSqlDatabase& db);

// A server session told apart from every other: its process number with the
// moment it started (microseconds since 1970 as the server counts them). A
// number alone may belong to another clerk's session once the server has
// restarted in a process namespace of its own.
struct PgSession {
    int process = 0;
    qint64 startedUs = 0;
    bool known() const { return process > 0 && startedUs != 0; }
};

// The session of the connection; its start is read once per session (a
// new or reopened connection reads it again). Unknown when it cannot be read.
PgSession pgSession(const QSqlDatabase& db);
// What pgSession() last read of the connection, without asking the server
// (whose session may be lost by now); unknown when nothing was read.
PgSession pgKnownSession(const QSqlDatabase& db);
// Forgets what pgSession() read: the connection has a new session.
void forgetPgSession(const QSqlDatabase& db);

// Ends the lost session `lost` of the program's own user when it is still
// there, as that very session (number and start), and waits until it is
// gone: from then on what it did is final. Another session, one that has
// the number since a restart included, is left alone. True once the lost
// session is gone (a server restarted since counts); false when that cannot
// be seen. `db` is a live connection to the same server.
bool endLostSession(const QSqlDatabase& db, const PgSession& lost);

// Where libpq looks for passwords: PGPASSFILE, else ~/.pgpass.
QString pgPasswordFile();
// The password file exists and other users may read it: libpq would pass it
// over with a warning on the terminal. The program then names another,
// missing file to libpq (`passfile` among the connection's options), so
// nothing is printed and the refusal says what is wrong.
bool pgPasswordFileTooOpen();

// Why a connection to the server with these settings (libpq's keywords and
// values: host, port, dbname, user and the address's options) cannot be
// made, asked of the server afresh: it does not answer; it wants a password
// and the password file is missing, has no entry for this database, or is
// readable by others; or the password in the file is wrong. Our sentence,
// or "" when none of these is the cause.
QString pgWhyNotConnected(const QList<QPair<QString, QString>>& settings);

// Whether the session `lost` of a lost connection has ended (ended here when
// it still waits for its client), so that what it did is final and can be
// looked up; false when that cannot be seen. Always true on SQLite, whose
// commits end with their call. Throws DbError while the server cannot be reached.
bool lostSessionEnded(const QSqlDatabase& db, const PgSession& lost);

} // namespace sql
