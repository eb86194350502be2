#include "PgConnection.h"

#include "Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <libpq-fe.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>

#include <vector>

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

namespace {

// The start of a session as a whole number, the same on reading and on comparing.
const QString kStarted = QStringLiteral("(extract(epoch FROM backend_start) * 1000000)::bigint");

struct KnownSession {
    const void* conn = nullptr;
    PgSession session;
};

QMutex& sessionsMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, KnownSession>& knownSessions()
{
    static QHash<QString, KnownSession> known;
    return known;
}

} // namespace

PgSession pgSession(const QSqlDatabase& db)
{
    PGconn* conn = pgHandle(db);
    if (!conn)
        return {};
    const int process = PQbackendPID(conn);
    {
        QMutexLocker lock(&sessionsMutex());
        const KnownSession k = knownSessions().value(db.connectionName());
        if (k.conn == conn && k.session.process == process)
            return k.session;
    }
    PgSession s{process, 0};
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT %1 FROM pg_stat_activity WHERE pid = pg_backend_pid()").arg(kStarted))
        && q.next())
        s.startedUs = q.value(0).toLongLong();
    if (s.known()) {
        QMutexLocker lock(&sessionsMutex());
        knownSessions().insert(db.connectionName(), {conn, s});
    }
    return s;
}

PgSession pgKnownSession(const QSqlDatabase& db)
{
    QMutexLocker lock(&sessionsMutex());
    return knownSessions().value(db.connectionName()).session;
}

void forgetPgSession(const QSqlDatabase& db)
{
    QMutexLocker lock(&sessionsMutex());
    knownSessions().remove(db.connectionName());
}

bool endLostSession(const QSqlDatabase& db, const PgSession& lost)
{
    if (!lost.known())
        return false;
    const QString that = QStringLiteral("pid = :p AND %1 = :s AND pid <> pg_backend_pid()").arg(kStarted);
    const auto run = [&](const QString& statement) {
        QSqlQuery q(db);
        q.prepare(statement);
        q.bindValue(QStringLiteral(":p"), lost.process);
        q.bindValue(QStringLiteral(":s"), lost.startedUs);
        if (!q.exec())
            throw DbError(q.lastError().text(), statement);
        return q.next();
    };
    try {
        run(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE ") + that
            + QStringLiteral(" AND usename = current_user"));
        // A process that is committing finishes that first; a few seconds at most.
        for (int i = 0; i < 100; ++i) {
            if (!run(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE ") + that))
                return true;
            QThread::msleep(50);
        }
    } catch (const DbError&) {
    }
    return false;
}

QString pgPasswordFile()
{
    const QString named = qEnvironmentVariable("PGPASSFILE");
    if (!named.isEmpty())
        return named;
    return QDir::homePath() + QStringLiteral("/.pgpass");
}

bool pgPasswordFileTooOpen()
{
    struct stat st {};
    return ::stat(QFile::encodeName(pgPasswordFile()).constData(), &st) == 0 && S_ISREG(st.st_mode)
           && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

QString pgWhyNotConnected(const QList<QPair<QString, QString>>& settings)
{
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    for (const auto& [key, value] : settings) {
        keys.push_back(key.toUtf8());
        values.push_back(value.toUtf8());
    }
    std::vector<const char*> k;
    std::vector<const char*> v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    const QString file = QDir::toNativeSeparators(pgPasswordFile());
    if (PQpingParams(k.data(), v.data(), 0) == PQPING_NO_RESPONSE)
        return QStringLiteral("数据库服务器没有响应。请检查网络和数据库地址，以及数据库服务器是否在运行。");
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (!conn)
        return QString();
    QString why;
    if (PQstatus(conn) != CONNECTION_OK) {
        if (PQconnectionNeedsPassword(conn)) {
            if (pgPasswordFileTooOpen())
                why = QStringLiteral("PostgreSQL 的密码文件 %1 本机的其他用户也能读取，PostgreSQL 不使用这样的密码文件。"
                                     "请把它改为只有本用户可以读写（权限 600）后再试。")
                          .arg(file);
            else if (!QFileInfo::exists(pgPasswordFile()))
                why = QStringLiteral("找不到 PostgreSQL 的密码文件 %1。请在这个文件中写入数据库的密码"
                                     "（权限 600）后再试。")
                          .arg(file);
            else
                why = QStringLiteral("PostgreSQL 的密码文件 %1 中没有这个数据库的密码。请写入后再试。").arg(file);
        } else if (PQconnectionUsedPassword(conn)) {
            why = QStringLiteral("密码不正确。请检查 PostgreSQL 的密码文件 %1 中这个数据库的密码。").arg(file);
        }
    }
    PQfinish(conn);
    return why;
}

} // namespace sql
