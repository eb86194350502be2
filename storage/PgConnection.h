#pragma once
// libpq's handle behind a Qt PostgreSQL connection, for what the driver does
// not tell: whether an idle connection is still alive, and which server
// process serves it.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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
// gone (sql::waitUntil, a few seconds at most): from then on what it did is
// final. Another session, one that has
// the number since a restart included, is left alone. True once the lost
// session is gone (a server restarted since counts); false when that cannot
// be seen. `db` is a live connection to the same server.
bool endLostSession(const QSqlDatabase& db, const PgSession& lost);

// Where libpq looks for passwords: PGPASSFILE, else ~/.pgpass.
QString pgPasswordFile();
enum class PasswordFile { Missing, NotAFile, TooOpen, Usable };
PasswordFile pgPasswordFileState();
// The password file exists and libpq would pass it over with a warning on
// the terminal: it is not a plain file (a folder), or other users may read
// it. The program then names another, missing file to libpq (`passfile`
// among the connection's options), so nothing is printed and the refusal
// says what is wrong.
bool pgPasswordFileUnusable();

// The bound on a silent peer that every connection carries (libpq's
// connection options): the system's probes of an idle link start after
// kKeepaliveIdleS seconds and give up after kKeepaliveCount unanswered ones,
// kKeepaliveIntervalS apart; data sent and not acknowledged for
// kTcpUserTimeoutMs ends the connection. A server that cannot be reached
// any more is then a lost connection within seconds, not hours.
constexpr int kKeepaliveIdleS = 5;
constexpr int kKeepaliveIntervalS = 2;
constexpr int kKeepaliveCount = 3;
constexpr int kTcpUserTimeoutMs = 15000;
QStringList pgSilentPeerOptions();
// A connection not made within this many seconds is given up (libpq's
// connect_timeout), unless the address sets its own.
constexpr int kConnectTimeoutS = 10;

// Why a connection to the server with these settings (libpq's keywords and
// values: host, port, dbname, user and the address's options) cannot be
// made, asked of the server afresh and told by the server's own code
// (SQLSTATE): it does not answer; the database does not exist (3D000); the
// user may not log in (28000); it has no connection left (53300); the
// password is wrong (28P01, and only then); it wants a password and the
// password file is missing, not a plain file, readable by others or
// without an entry for this database. Our sentence, or "" when none of
// these is the cause. libpq's notices are kept off the terminal.
QString pgWhyNotConnected(const QList<QPair<QString, QString>>& settings);

// The server's silence during a statement tolerated at most this long: a
// server that falls silent while the link stays up (its process stopped, a
// proxy hung) is never noticed by the system's probes, which the far machine
// answers. Silence, not length: while the statement's bytes are still taken
// or its rows still come, the server is not silent; and a large statement
// may keep it busy without a word kAnswerMsPerMB longer per megabyte it took
// (a document of some megabytes on a loaded server). Longer than any
// ordinary wait for a lock (kLockWaitMs, SqlSession.h), which the server
// itself ends with an answer. A minute: a server writing a large document
// on a busy machine was seen silent for more than a quarter of one, and the
// clerk sees the wait with its word after a second all the same.
constexpr int kAnswerMs = 60000;
constexpr int kAnswerMsPerMB = 1000;
void setAnswerBound(int ms); // tests; negative: kAnswerMs again

// Runs `call`, the driver's prepare or run of one statement on the
// PostgreSQL connection `db`, under its answer bound (`lockWaitMs` longer
// for a lock awaited on purpose longer than the ordinary bound): past it the
// connection's socket is shut under libpq, as a dropped link would be, and
// the statement fails as on a lost connection (one thread watches every
// bound of the program). On the program's thread with windows
// (sql::waitShownHere) the call runs on a helper thread while the program's
// thread waits: past a moment the wait is shown with `word` (by default the
// server's answer awaited) and the windows paint. A statement asked for
// during that wait (a paint that reads) runs once the one awaited has its
// answer. Returns what `call` did.
bool pgAnswered(const QSqlDatabase& db, const std::function<bool()>& call, int lockWaitMs = 0,
                const QString& word = QString());

// Polls `done` every `stepMs` until it says true or `steps` polls have run;
// true when it said so. The wait is shown with `word` (sql::ShownWait).
bool waitUntil(const std::function<bool()>& done, int stepMs, int steps, const QString& word);

// Whether the session `lost` of a lost connection has ended (ended here when
// it still waits for its client), so that what it did is final and can be
// looked up; false when that cannot be seen. Always true on SQLite, whose
// commits end with their call. Throws DbError while the server cannot be reached.
bool lostSessionEnded(const QSqlDatabase& db, const PgSession& lost);

} // namespace sql
