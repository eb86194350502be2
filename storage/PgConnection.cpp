#include "PgConnection.h"

#include "Connection.h"
#include "PgHandle_p.h"
#include "ShownWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

namespace sql {

namespace {

PGconn* pgHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    return pgHandleOf<PGconn>(db.driver()->handle(), "pg_conn*", "PGconn*");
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
    if (pgAnswered(db,
                   [&] {
                       return q.exec(
                           QStringLiteral("SELECT %1 FROM pg_stat_activity WHERE pid = pg_backend_pid()").arg(kStarted));
                   })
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
        if (!pgAnswered(db, [&] { return q.exec(); }))
            throw DbError(q.lastError().text(), statement);
        return q.next();
    };
    try {
        run(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE ") + that
            + QStringLiteral(" AND usename = current_user"));
        // A process that is committing finishes that first; a few seconds at most.
        return waitUntil([&] { return !run(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE ") + that); }, 50,
                         100, QStringLiteral("与数据库服务器的连接断开过，正在查看刚才的保存是否完成，请稍候……"));
    } catch (const DbError&) {
    }
    return false;
}

bool waitUntil(const std::function<bool()>& done, int stepMs, int steps, const QString& word)
{
    ShownWait wait(word);
    for (int i = 0; i < steps; ++i) {
        if (done())
            return true;
        QThread::msleep(stepMs);
        wait.step();
    }
    return done();
}

namespace {

std::atomic<int> g_answerBound{-1};

int answerBound()
{
    const int set = g_answerBound.load();
    return set >= 0 ? set : kAnswerMs;
}

using Clock = std::chrono::steady_clock;

// What has passed through a statement's socket: on TCP the bytes the server
// has taken and the bytes it has sent (the kernel's own counts); elsewhere
// (a local socket) what waits in the socket's two queues.
struct Moved {
    quint64 sent = 0;
    quint64 received = 0;
    bool counted = false; // `sent` counts bytes taken by the server
    bool operator==(const Moved&) const = default;
};

Moved movedThrough(int fd)
{
    Moved m;
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
        && size >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) {
        m.sent = info.tcpi_bytes_acked;
        m.received = info.tcpi_bytes_received;
        m.counted = true;
        return m;
    }
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) == 0)
        m.sent = quint64(queued);
    if (::ioctl(fd, SIOCINQ, &queued) == 0)
        m.received = quint64(queued);
    return m;
}

// The one thread that keeps every answer bound. The bound is on the server's
// silence, not on the statement's length: a statement whose bytes are still
// being taken, or whose rows still come, is not silent, and a large one may
// keep the server busy without a word for longer (kAnswerMsPerMB more per
// megabyte the server took). The socket of a statement silent past its bound
// is shut. A statement arms the watch and disarms it under one lock, so a
// socket is never shut once its statement has returned. It looks at every
// statement armed a few times per bound.
class AnswerWatch {
public:
    static AnswerWatch& the()
    {
        static AnswerWatch watch;
        return watch;
    }

    quint64 arm(int fd, int longerByMs)
    {
        const Moved now = movedThrough(fd);
        std::lock_guard<std::mutex> lock(m_m);
        const quint64 ticket = ++m_tickets;
        m_armed.push_back({ticket, fd, longerByMs, now, now, Clock::now()});
        return ticket;
    }

    void disarm(quint64 ticket)
    {
        std::lock_guard<std::mutex> lock(m_m);
        for (auto it = m_armed.begin(); it != m_armed.end(); ++it) {
            if (it->ticket == ticket) {
                m_armed.erase(it);
                return;
            }
        }
    }

    // A test's shorter bound: the watch looks again now.
    void boundChanged() { m_wake.notify_all(); }

private:
    struct Armed {
        quint64 ticket;
        int fd;
        int longerByMs; // a lock awaited on purpose longer than the ordinary bound
        Moved first;
        Moved seen;
        Clock::time_point lastMoved;
    };

    AnswerWatch()
    {
        m_thread = std::thread([this] { watch(); });
    }
    ~AnswerWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_m);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    static std::chrono::milliseconds silenceAllowed(const Armed& a, const Moved& now)
    {
        const quint64 taken = now.counted ? now.sent - a.first.sent : 0;
        return std::chrono::milliseconds(answerBound() + a.longerByMs
                                         + qint64(taken * kAnswerMsPerMB / (1024 * 1024)));
    }

    void watch()
    {
        std::unique_lock<std::mutex> lock(m_m);
        while (!m_stop) {
            const Clock::time_point now = Clock::now();
            for (Armed& a : m_armed) {
                if (a.fd < 0)
                    continue;
                const Moved moved = movedThrough(a.fd);
                if (!(moved == a.seen)) {
                    a.seen = moved;
                    a.lastMoved = now;
                } else if (now - a.lastMoved >= silenceAllowed(a, moved)) {
                    ::shutdown(a.fd, SHUT_RDWR);
                    a.fd = -1;
                }
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(std::max(answerBound() / 4, 10)));
        }
    }

    std::mutex m_m;
    std::condition_variable m_wake;
    std::vector<Armed> m_armed;
    quint64 m_tickets = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// The helper thread that runs the program's thread's statements while that
// thread waits and paints.
class StatementRunner {
public:
    static StatementRunner& the()
    {
        static StatementRunner runner;
        return runner;
    }

    // Runs `call` on the helper thread, stepping `wait` about every tenth of
    // a second until it has returned; what it returned.
    bool run(const std::function<bool()>& call, ShownWait& wait)
    {
        std::unique_lock<std::mutex> lock(m_m);
        m_call = &call;
        m_done = false;
        m_work.notify_one();
        while (!m_done) {
            if (m_finished.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; }))
                break;
            lock.unlock();
            wait.step();
            lock.lock();
        }
        m_call = nullptr;
        return m_result;
    }

    // Called again from a paint of its own wait: the statement awaited has
    // the connection until it has returned (within its bound).
    bool busy() const { return m_call != nullptr; }
    void awaitIdle()
    {
        std::unique_lock<std::mutex> lock(m_m);
        m_finished.wait(lock, [this] { return m_done; });
    }

private:
    StatementRunner()
    {
        m_thread = std::thread([this] { serve(); });
    }
    ~StatementRunner()
    {
        {
            std::lock_guard<std::mutex> lock(m_m);
            m_stop = true;
        }
        m_work.notify_one();
        m_thread.join();
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_m);
        for (;;) {
            m_work.wait(lock, [this] { return m_stop || (m_call && !m_done); });
            if (m_stop)
                return;
            const std::function<bool()>* call = m_call;
            lock.unlock();
            const bool result = (*call)();
            lock.lock();
            m_result = result;
            m_done = true;
            m_finished.notify_all();
        }
    }

    std::mutex m_m;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    const std::function<bool()>* m_call = nullptr; // program's thread only, but for the helper's read under m_m
    bool m_done = true;
    bool m_result = false;
    bool m_stop = false;
    std::thread m_thread;
};

// The bound on the answer of the statement run while one lives.
class PgAnswerBound {
public:
    PgAnswerBound(const QSqlDatabase& db, int longerByMs)
    {
        PGconn* conn = pgHandle(db);
        const int fd = conn ? PQsocket(conn) : -1;
        if (fd >= 0)
            m_ticket = AnswerWatch::the().arm(fd, longerByMs);
    }
    ~PgAnswerBound()
    {
        if (m_ticket)
            AnswerWatch::the().disarm(m_ticket);
    }
    PgAnswerBound(const PgAnswerBound&) = delete;
    PgAnswerBound& operator=(const PgAnswerBound&) = delete;

private:
    quint64 m_ticket = 0;
};

} // namespace

void setAnswerBound(int ms)
{
    g_answerBound = ms;
    AnswerWatch::the().boundChanged();
}

bool pgAnswered(const QSqlDatabase& db, const std::function<bool()>& call, int lockWaitMs, const QString& word)
{
    StatementRunner& runner = StatementRunner::the();
    const bool shown = waitShownHere();
    if (shown && runner.busy()) {
        // Asked for while the program's thread paints during another
        // statement's wait: run where it was asked, once that one is over.
        runner.awaitIdle();
        const PgAnswerBound bound(db, lockWaitMs);
        return call();
    }
    const PgAnswerBound bound(db, lockWaitMs);
    if (!shown)
        return call();
    ShownWait wait(word.isEmpty() ? QStringLiteral("正在等待数据库服务器的回答，请稍候……") : word);
    return runner.run(call, wait);
}

QString pgPasswordFile()
{
    const QString named = qEnvironmentVariable("PGPASSFILE");
    if (!named.isEmpty())
        return named;
    return QDir::homePath() + QStringLiteral("/.pgpass");
}

PasswordFile pgPasswordFileState()
{
    struct stat st {};
    if (::stat(QFile::encodeName(pgPasswordFile()).constData(), &st) != 0)
        return PasswordFile::Missing;
    if (!S_ISREG(st.st_mode))
        return PasswordFile::NotAFile;
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 ? PasswordFile::TooOpen : PasswordFile::Usable;
}

bool pgPasswordFileUnusable()
{
    const PasswordFile state = pgPasswordFileState();
    return state == PasswordFile::NotAFile || state == PasswordFile::TooOpen;
}

QStringList pgSilentPeerOptions()
{
    return {QStringLiteral("keepalives=1"),
            QStringLiteral("keepalives_idle=%1").arg(kKeepaliveIdleS),
            QStringLiteral("keepalives_interval=%1").arg(kKeepaliveIntervalS),
            QStringLiteral("keepalives_count=%1").arg(kKeepaliveCount),
            QStringLiteral("tcp_user_timeout=%1").arg(kTcpUserTimeoutMs)};
}

namespace {

// How long the probe waits for each step of its connection.
constexpr int kProbeWaitMs = 10000;

// libpq's notices (the server's, and its own about the connection) are
// not the terminal's: the refusal says in our words what went wrong.
void quietNotice(void*, const char*) {}

// The SQLSTATE of the last refusal in a connection's message, written into
// it by the verbose form ("FATAL:  3D000: database …"); every code holds a
// digit, a severity ("FATAL") none.
QString sqlStateOf(const QString& message)
{
    static const QRegularExpression code(QStringLiteral(":\\s+(?=[0-9A-Z]{0,4}[0-9])([0-9A-Z]{5}):\\s"));
    QString state;
    for (auto it = code.globalMatch(message); it.hasNext();)
        state = it.next().captured(1);
    return state;
}

// Connects with `keys` and `values` as libpq's own connect would, only with
// its messages in the verbose form, which names the SQLSTATE; the
// connection ends with the call. Empty when it connected.
QString refusalState(const char* const* keys, const char* const* values, bool* needsPassword, bool* usedPassword)
{
    PGconn* conn = PQconnectStartParams(keys, values, 0);
    if (!conn)
        return QString();
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    PQsetNoticeProcessor(conn, quietNotice, nullptr);
    for (PostgresPollingStatusType poll = PGRES_POLLING_WRITING;
         poll != PGRES_POLLING_OK && poll != PGRES_POLLING_FAILED;) {
        pollfd pfd{PQsocket(conn), short(poll == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (pfd.fd < 0 || ::poll(&pfd, 1, kProbeWaitMs) <= 0)
            break;
        poll = PQconnectPoll(conn);
    }
    QString state;
    if (PQstatus(conn) != CONNECTION_OK) {
        state = sqlStateOf(QString::fromUtf8(PQerrorMessage(conn)));
        if (state.isEmpty())
            state = QStringLiteral("?");
    }
    *needsPassword = PQconnectionNeedsPassword(conn);
    *usedPassword = PQconnectionUsedPassword(conn);
    PQfinish(conn);
    return state;
}

QString passwordFileProblem(const QString& file)
{
    switch (pgPasswordFileState()) {
    case PasswordFile::NotAFile:
        return QStringLiteral("PostgreSQL 的密码文件 %1 不是普通文件（例如是一个文件夹），PostgreSQL 不能使用它。"
                              "请把它换成写有数据库密码、只有本用户可以读写（权限 600）的文件后再试。")
            .arg(file);
    case PasswordFile::TooOpen:
        return QStringLiteral("PostgreSQL 的密码文件 %1 本机的其他用户也能读取，PostgreSQL 不使用这样的密码文件。"
                              "请把它改为只有本用户可以读写（权限 600）后再试。")
            .arg(file);
    case PasswordFile::Missing:
        return QStringLiteral("找不到 PostgreSQL 的密码文件 %1。请在这个文件中写入数据库的密码"
                              "（权限 600）后再试。")
            .arg(file);
    case PasswordFile::Usable:
        break;
    }
    return QStringLiteral("PostgreSQL 的密码文件 %1 中没有这个数据库的密码。请写入后再试。").arg(file);
}

QString settingOf(const QList<QPair<QString, QString>>& settings, const QString& key)
{
    for (const auto& [k, v] : settings) {
        if (k == key)
            return v;
    }
    return QString();
}

} // namespace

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
    bool needsPassword = false;
    bool usedPassword = false;
    const QString state = refusalState(k.data(), v.data(), &needsPassword, &usedPassword);
    if (state.isEmpty())
        return QString();
    // The server's own code says why; a password is wrong only when it says so.
    if (state == QLatin1String("28P01"))
        return usedPassword
                   ? QStringLiteral("密码不正确。请检查 PostgreSQL 的密码文件 %1 中这个数据库的密码。").arg(file)
                   : passwordFileProblem(file);
    if (state == QLatin1String("3D000"))
        return QStringLiteral("数据库服务器上没有名为“%1”的数据库。请检查设置的数据库地址。")
            .arg(settingOf(settings, QStringLiteral("dbname")));
    if (state == QLatin1String("28000"))
        return QStringLiteral("数据库服务器不允许用户“%1”登录（这个用户不存在、没有登录权限，或服务器不接受从本机连接）。"
                              "请数据库管理员检查这个用户。")
            .arg(settingOf(settings, QStringLiteral("user")));
    if (state == QLatin1String("53300"))
        return QStringLiteral("数据库服务器的连接数已满，暂时不能再连接。请稍后再试；经常如此时，请数据库管理员调高服务器的连接上限。");
    if (needsPassword)
        return passwordFileProblem(file);
    return QString();
}

} // namespace sql
