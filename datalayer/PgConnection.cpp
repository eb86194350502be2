#include "PgConnection.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <cerrno>
#include <sys/socket.h>

namespace sql {

namespace {

PGconn* pgHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver names the type by libpq's struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

enum class PgSocketState { Quiet, Pending, Closed };

PgSocketState peekPgSocket(int fd, char* first)
{
    for (;;) {
        const ssize_t n = ::recv(fd, first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0)
            return PgSocketState::Pending;
        if (n == 0)
            return PgSocketState::Closed;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? PgSocketState::Quiet : PgSocketState::Closed;
    }
}

} // namespace

bool pgConnectionDead(const QSqlDatabase& db)
{
    PGconn* conn = pgHandle(db);
    if (!conn)
        return false;
    if (PQstatus(conn) != CONNECTION_OK)
        return true;
    const int fd = PQsocket(conn);
    if (fd < 0)
        return true;
    char first = 0;
    switch (peekPgSocket(fd, &first)) {
    case PgSocketState::Quiet:
        return false;
    case PgSocketState::Closed:
        return true;
    case PgSocketState::Pending:
        break;
    }
    // Between statements the server sends nothing but notices, parameter
    // changes and notifications, and the error that ends the session ('E').
    if (!PQsslInUse(conn) && first == 'E')
        return true;
    // Let libpq take what came (over TLS the bytes cannot be read here);
    // a session the server ended is closed behind it.
    if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK)
        return true;
    return peekPgSocket(fd, &first) == PgSocketState::Closed;
}

int pgServerProcess(const QSqlDatabase& db)
{
    PGconn* conn = pgHandle(db);
    return conn ? PQbackendPID(conn) : 0;
}

} // namespace sql
