#include "RowsFoundFirst.h"

#include "SqlInternal_p.h"
#include "SqlSession.h"
#include "SqliteConnection.h"
#include "WordSearch.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace sql {

namespace {

// More connections than this add little: the file's pages come from one
// disk and one page cache each.
constexpr int kMostConnections = 4;

// A value bound as a connection of the program binds it (SqliteBindable).
bool bindValue(sqlite3_stmt* st, int at, const QVariant& value)
{
    const QVariant v = SqliteBindable(value);
    if (v.isNull())
        return sqlite3_bind_null(st, at) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(st, at, v.toLongLong()) == SQLITE_OK;
    case QMetaType::ULongLong:
        // Qt's driver binds one past the largest signed value as a number
        // of its own kind; such a value is no search's.
        return false;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, at, v.toDouble()) == SQLITE_OK;
    case QMetaType::QString: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text64(st, at, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8)
               == SQLITE_OK;
    }
    default:
        return false; // a kind no search binds: the connection itself answers
    }
}

// A read-only connection of a helper's own to the file, with the program's
// functions; null when it cannot be had.
sqlite3* openReader(const QByteArray& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // A reader of a write-ahead log waits only while a writer resets it.
    sqlite3_busy_timeout(db, 2000);
    // A share is read page after page, each once: a small cache serves it,
    // and a search's helpers map no cache of SQLite's default size afresh.
    static const QByteArray cache = "PRAGMA cache_size = -" + QByteArray::number(kReaderCacheKiB);
    sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr);
    AddProgramFunctions(db);
    return db;
}

// The statement prepared with every parameter bound by its name; null on
// any failure.
sqlite3_stmt* prepareBound(sqlite3* db, const QByteArray& statement, const Binds& binds)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, statement.constData(), int(statement.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const char* name = sqlite3_bind_parameter_name(st, i);
        const auto it = name ? binds.constFind(QString::fromUtf8(name + 1)) : binds.cend();
        if (it == binds.cend() || !bindValue(st, i, *it)) {
            sqlite3_finalize(st);
            return nullptr;
        }
    }
    return st;
}

// One helper: its own read-only connection, the statement over its share
// of the days, the rowids it found. False on any failure.
bool findShare(const QByteArray& file, const QByteArray& statement, const Binds& binds, std::vector<qint64>* out)
{
    sqlite3* db = openReader(file);
    sqlite3_stmt* st = db ? prepareBound(db, statement, binds) : nullptr;
    int rc = SQLITE_DONE;
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW)
        out->push_back(sqlite3_column_int64(st, 0));
    const bool ok = st && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// One pinned reader: the statement's one row over its share of the rows,
// its first column as a blob. False on any failure (an error the statement
// raises too).
bool readShare(sqlite3* db, const QByteArray& statement, const Binds& binds, QByteArray* out)
{
    sqlite3_stmt* st = prepareBound(db, statement, binds);
    bool ok = st && sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, 0));
        *out = QByteArray(data, data ? sqlite3_column_bytes(st, 0) : 0);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    return ok;
}

// The count of commits a connection has seen come from others (each read
// transaction it starts looks); -1 where it cannot be read.
sqlite3_int64 dataVersion(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_int64 v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// A read transaction started on db: it reads the state of the last commit
// from here on, until it ends.
bool beginRead(sqlite3* db)
{
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (dataVersion(db) >= 0)
        return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void closeReaders(std::vector<sqlite3*>& readers)
{
    for (sqlite3* r : readers)
        sqlite3_close_v2(r); // a read transaction ends with its connection
    readers.clear();
}

// db's file, where other connections see what db sees: not in memory, no
// transaction open on db (its rows are its own until the commit).
std::optional<QByteArray> sharedFile(const QSqlDatabase& db)
{
    sqlite3* lite = dialectOf(db) == Dialect::SQLite ? SqliteHandle(db) : nullptr;
    if (!lite || sqlite3_get_autocommit(lite) == 0)
        return std::nullopt;
    const char* name = sqlite3_db_filename(lite, "main");
    if (!name || !*name)
        return std::nullopt;
    // A file opened immutable (a damaged one, or one in a folder nobody may
    // write) is read by its own connection only: a reader of the plain file
    // would make a log and shared memory beside it.
    if (sqlite3_uri_boolean(name, "immutable", 0))
        return std::nullopt;
    return QByteArray(name);
}

// Runs work(i) for i in 0..count-1, one thread each; a thread that cannot be
// had leaves its share undone.
template <typename Work>
void runShares(int count, const Work& work)
{
    std::vector<std::thread> threads;
    threads.reserve(size_t(count));
    try {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&work, i] { work(i); });
    } catch (const std::system_error&) {
        // No thread to be had: the shares not started stay failed.
    }
    for (std::thread& t : threads)
        t.join();
}

} // namespace

std::optional<std::vector<qint64>> FindRowsAtOnce(const RowSearch& search, const QSqlDatabase& db)
{
    if (!search.from.isValid() || !search.to.isValid() || search.to < search.from
        || !isIdentifier(search.table) || !isIdentifier(search.dayColumn))
        return std::nullopt;
    const std::optional<QByteArray> file = sharedFile(db);
    if (!file)
        return std::nullopt;

    const qint64 days = search.from.daysTo(search.to) + 1;
    const int shares = int(std::min<qint64>(days, ReadShares()));
    QString condition = dayRange(search.dayColumn, QStringLiteral("merlo_share"));
    if (!search.condition.isEmpty())
        condition = QStringLiteral("(%1)\n  AND %2").arg(search.condition, condition);
    const QByteArray statement = QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(search.table, condition).toUtf8();

    struct Share {
        Binds binds;
        std::vector<qint64> rows;
        bool ok = false;
    };
    std::vector<Share> work(static_cast<size_t>(shares));
    for (int i = 0; i < shares; ++i) {
        Share& s = work[size_t(i)];
        s.binds = search.binds;
        bindDayRange(s.binds, QStringLiteral("merlo_share"), search.from.addDays(days * i / shares),
                     search.from.addDays(days * (i + 1) / shares - 1));
    }
    runShares(shares, [&](int i) {
        Share& s = work[size_t(i)];
        s.ok = findShare(*file, statement, s.binds, &s.rows);
    });
    std::vector<qint64> rows;
    for (Share& s : work) {
        if (!s.ok)
            return std::nullopt;
        rows.insert(rows.end(), s.rows.begin(), s.rows.end());
    }
    return rows;
}

namespace {
int g_readShares = 0; // fixed by SetReadShares; 0: the machine's free cores

// The threads runnable on the machine at this moment besides the caller
// (Linux: the fourth field of /proc/loadavg counts the reader too); -1
// where that cannot be read.
int runnableOthers()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readLine(256).split(' ');
    bool ok = false;
    const int running = fields.value(3).split('/').value(0).toInt(&ok);
    return ok && running > 0 ? running - 1 : -1;
}

} // namespace

int FreeCores(int cores, double lastMinute, int runnableOthers)
{
    // What other work runs keeps its cores: connections beside it would
    // only wait for them (and make the caller wait for the slowest).
    const int busy = std::max(int(std::max(0.0, lastMinute)), runnableOthers);
    return std::max(0, cores - busy);
}

int ReadSharesFor(int freeCores)
{
    constexpr int kLeastShares = 3;
    return freeCores < kLeastShares ? 1 : std::min(freeCores, kMostConnections);
}

int ReadShares()
{
    if (g_readShares > 0)
        return g_readShares;
    int cores = QThread::idealThreadCount();
#ifdef Q_OS_UNIX
    double load = 0;
    if (getloadavg(&load, 1) != 1)
        load = 0;
    cores = FreeCores(cores, load, runnableOthers());
#endif
    return ReadSharesFor(cores);
}

void SetReadShares(int shares)
{
    g_readShares = std::max(0, shares);
}

QString RowShare()
{
    // "+": the rowid only tells the shares apart; the statement's own
    // conditions still choose how its rows are found.
    return QStringLiteral("+rowid BETWEEN :merlo_share_from AND :merlo_share_to");
}

namespace {

// A statement of the snapshot's own (its transaction, its savepoints), run
// on db past the statement observer: it reads no rows of the list.
bool runOwn(const QSqlDatabase& db, const QString& statement, QVariant* value = nullptr)
{
    QSqlQuery q(db);
    if (!q.exec(statement))
        return false;
    if (value && q.next())
        *value = q.value(0);
    return true;
}

} // namespace

std::optional<std::vector<QByteArray>> ReadSharesAtOnce(const QString& statement, const Binds& binds,
                                                        const std::vector<qint64>& splits, const QSqlDatabase& db)
{
    if (!sharedFile(db))
        return std::nullopt;
    const ReadSnapshot snapshot(int(splits.size()) + 1, db);
    return snapshot.readShares(statement, binds, splits);
}

ReadSnapshot::ReadSnapshot(int readers, const QSqlDatabase& db) : m_db(db)
{
    if (!db.isOpen() || openDepth().value(db.connectionName()) > 0)
        return;
    if (dialectOf(db) == Dialect::PostgreSQL) {
        m_held = runOwn(db, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        return;
    }
    sqlite3* lite = SqliteHandle(db);
    if (!lite || sqlite3_get_autocommit(lite) == 0)
        return;
    std::vector<sqlite3*> pinned;
    const std::optional<QByteArray> file = readers > 1 ? sharedFile(db) : std::nullopt;
    for (int i = 0; file && i < readers; ++i) {
        sqlite3* r = openReader(*file);
        if (!r)
            break;
        pinned.push_back(r);
    }
    if (int(pinned.size()) < readers)
        closeReaders(pinned);
    // Every reader starts its read transaction after db's, the first one
    // last: its count of commits seen, the same before db's start as after
    // the others', says that none came in between, so all read one state.
    const sqlite3_int64 before = pinned.empty() ? -1 : dataVersion(pinned.front());
    if (!beginRead(lite)) {
        closeReaders(pinned);
        return;
    }
    m_held = true;
    bool same = before >= 0;
    for (size_t i = 1; same && i < pinned.size(); ++i)
        same = beginRead(pinned[i]);
    same = same && sqlite3_exec(pinned.front(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
           && dataVersion(pinned.front()) == before;
    if (same)
        m_readers = std::move(pinned);
    else
        closeReaders(pinned);
}

ReadSnapshot::~ReadSnapshot()
{
    end();
}

void ReadSnapshot::end()
{
    closeReaders(m_readers);
    if (!m_held)
        return;
    m_held = false;
    if (sqlite3* lite = dialectOf(m_db) == Dialect::SQLite ? SqliteHandle(m_db) : nullptr) {
        // A read transaction ends as it is, statements still pending or not.
        if (sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(lite, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    // A connection gone has taken the transaction with it.
    runOwn(m_db, QStringLiteral("COMMIT"));
}

std::optional<std::vector<QByteArray>> ReadSnapshot::readShares(const QString& statement, const Binds& binds,
                                                                const std::vector<qint64>& splits) const
{
    // A share ends one before the next one's first rowid, so none starts at
    // the least rowid there is.
    const int shares = int(splits.size()) + 1;
    if (shares != readers() || shares < 2 || !std::is_sorted(splits.begin(), splits.end())
        || splits.front() == std::numeric_limits<qint64>::min())
        return std::nullopt;
    const QByteArray text = statement.toUtf8();
    std::vector<QByteArray> blobs(static_cast<size_t>(shares));
    std::vector<Binds> shareBinds(static_cast<size_t>(shares), binds);
    for (int i = 0; i < shares; ++i) {
        Binds& b = shareBinds[size_t(i)];
        b.insert(QStringLiteral("merlo_share_from"),
                 i == 0 ? std::numeric_limits<qint64>::min() : splits[size_t(i - 1)]);
        b.insert(QStringLiteral("merlo_share_to"),
                 i == shares - 1 ? std::numeric_limits<qint64>::max() : splits[size_t(i)] - 1);
        observeStatement(statement, b);
    }
    std::vector<char> done(size_t(shares), 0);
    runShares(shares, [&](int i) {
        done[size_t(i)] = readShare(m_readers[size_t(i)], text, shareBinds[size_t(i)], &blobs[size_t(i)]);
    });
    if (std::find(done.begin(), done.end(), 0) != done.end())
        return std::nullopt;
    return blobs;
}

QString ReadSnapshot::exported()
{
    QVariant name;
    if (m_held && m_exported.isEmpty() && dialectOf(m_db) == Dialect::PostgreSQL
        && runOwn(m_db, QStringLiteral("SELECT pg_export_snapshot()"), &name))
        m_exported = name.toString();
    return m_exported;
}

void ReadSnapshot::attempt(const std::function<void()>& work)
{
    if (!m_held || dialectOf(m_db) != Dialect::PostgreSQL) {
        work();
        return;
    }
    if (!runOwn(m_db, QStringLiteral("SAVEPOINT merlo_attempt"))) {
        work();
        return;
    }
    try {
        work();
    } catch (const DbError&) {
        runOwn(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT merlo_attempt"));
        runOwn(m_db, QStringLiteral("RELEASE SAVEPOINT merlo_attempt"));
        throw;
    }
    runOwn(m_db, QStringLiteral("RELEASE SAVEPOINT merlo_attempt"));
}

namespace {

// The connection kept aside for the program's PostgreSQL connection, made,
// used and closed on a thread of its own (Qt wants a connection used on the
// thread that made it): a statement read aside pays for a connection (TCP,
// authentication, the session's settings) once, not on every search.
class KeptAside {
public:
    using Rows = std::optional<RowAside::Read>;
    using Work = std::function<Rows(QSqlDatabase&)>;

    static KeptAside& instance()
    {
        static KeptAside kept;
        return kept;
    }

    ~KeptAside()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Runs work on the connection kept for source (made first where there
    // is none, or where it was made for another); nothing where it cannot
    // be had.
    std::future<Rows> run(const QSqlDatabase& source, Work work)
    {
        auto done = std::make_shared<std::promise<Rows>>();
        std::future<Rows> row = done->get_future();
        const QString key = keyOf(source);
        const QString name = source.connectionName();
        if (!post([this, done, key, name, work = std::move(work)] {
                QSqlDatabase aside = connectionFor(key, name);
                Rows r = aside.isOpen() ? work(aside) : std::nullopt;
                // A connection that no longer answers is made again for the
                // next search.
                if (!r && aside.isOpen() && !QSqlQuery(aside).exec(QStringLiteral("SELECT 1")))
                    close();
                done->set_value(std::move(r));
            }))
            done->set_value(std::nullopt);
        return row;
    }

    // The connection kept for source closed, before this returns.
    void forget(const QSqlDatabase& source)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_key.isEmpty() || m_key != keyOf(source) || std::this_thread::get_id() == m_thread.get_id())
                return;
        }
        std::promise<void> closed;
        std::future<void> waited = closed.get_future();
        if (!post([this, &closed] {
                close();
                closed.set_value();
            }))
            return;
        waited.wait();
    }

private:
    static QString keyOf(const QSqlDatabase& db)
    {
        return QStringList{db.connectionName(), db.hostName(), QString::number(db.port()), db.databaseName(),
                           db.userName(), db.connectOptions()}
            .join(QChar(0x1f));
    }

    bool post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return false;
            if (!m_thread.joinable()) {
                try {
                    m_thread = std::thread([this] { loop(); });
                } catch (const std::system_error&) {
                    return false; // no thread to be had: the caller reads it itself
                }
            }
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return true;
    }

    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty()) {
                    lock.unlock();
                    close();
                    return;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    // On the thread only.
    QSqlDatabase connectionFor(const QString& key, const QString& source)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_key == key && QSqlDatabase::contains(kName)) {
                QSqlDatabase kept = QSqlDatabase::database(kName, false);
                if (kept.isOpen())
                    return kept;
            }
        }
        close();
        {
            QSqlDatabase aside = QSqlDatabase::cloneDatabase(source, kName);
            if (aside.open()) {
                try {
                    setUpSession(aside);
                    // A sum read aside runs beside the program's connection,
                    // which keeps a core busy already: helper processes pay
                    // only over a long list (some months of lines). Each one
                    // started costs a tenth of a second on a busy machine,
                    // three times a month's footer summed alone.
                    QSqlQuery(aside).exec(QStringLiteral("SET parallel_setup_cost TO 100000"));
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_key = key;
                    return aside;
                } catch (const DbError&) {
                    aside.close();
                }
            }
        }
        QSqlDatabase::removeDatabase(kName);
        return QSqlDatabase();
    }

    void close()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_key.clear();
        }
        if (!QSqlDatabase::contains(kName))
            return;
        {
            QSqlDatabase kept = QSqlDatabase::database(kName, false);
            forgetStatements(kept);
            kept.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }

    static inline const QString kName = QStringLiteral("merlo_aside");
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::thread m_thread;
    bool m_stopping = false;
    QString m_key; // the connection it is kept for; empty: none open
};

// A snapshot's name as the server wrote it (hex digits and dashes), and
// nothing else, goes into SET TRANSACTION SNAPSHOT.
bool snapshotName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f-]+$"));
    return form.match(name).hasMatch();
}

} // namespace

RowAside::RowAside(const QString& statement, const Binds& binds, const QSqlDatabase& db)
{
    if (openDepth().value(db.connectionName()) == 0)
        start(statement, binds, db, QString());
}

RowAside::RowAside(const QString& statement, const Binds& binds, ReadSnapshot& snapshot)
{
    if (!snapshot.held()) {
        if (openDepth().value(snapshot.db().connectionName()) == 0)
            start(statement, binds, snapshot.db(), QString());
        return;
    }
    if (dialectOf(snapshot.db()) != Dialect::PostgreSQL)
        return;
    const QString name = snapshot.exported();
    if (snapshotName(name))
        start(statement, binds, snapshot.db(), name);
}

void RowAside::start(const QString& statement, const Binds& binds, const QSqlDatabase& db, const QString& snapshot)
{
    if (dialectOf(db) != Dialect::PostgreSQL || !db.isOpen())
        return;
    observeStatement(statement, binds);
    m_read = KeptAside::instance().run(db, [statement, binds, snapshot](QSqlDatabase& aside) {
        std::optional<Read> read;
        QSqlQuery q(aside);
        q.setForwardOnly(true);
        // The snapshot is set before the transaction's first statement.
        bool ok = snapshot.isEmpty()
                  || (q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"))
                      && q.exec(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(snapshot)));
        ok = ok && q.prepare(statement);
        for (auto it = binds.cbegin(); ok && it != binds.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (ok && q.exec()) {
            read.emplace();
            while (q.next()) {
                if (read->values.empty())
                    read->first = q.record();
                QVariantList& values = read->values.emplace_back();
                const int width = read->first.count();
                values.reserve(width);
                for (int i = 0; i < width; ++i)
                    values << q.value(i);
            }
        }
        if (!snapshot.isEmpty()) {
            QSqlQuery end(aside);
            end.exec(QStringLiteral("ROLLBACK"));
        }
        return read;
    });
}

RowAside::~RowAside()
{
    if (m_read.valid())
        m_read.wait();
}

std::optional<QSqlRecord> RowAside::row()
{
    std::optional<Read> read = m_read.valid() ? m_read.get() : std::nullopt;
    if (!read || read->values.empty())
        return std::nullopt;
    return read->first;
}

std::optional<std::vector<QVariantList>> RowAside::rows()
{
    std::optional<Read> read = m_read.valid() ? m_read.get() : std::nullopt;
    if (!read)
        return std::nullopt;
    return std::move(read->values);
}

namespace {

void planOn(const QSqlDatabase& db, const QStringList& plans)
{
    for (const QString& plan : plans) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(plan);
    }
}

} // namespace

void OpenAsideAhead(const QSqlDatabase& db, const QStringList& plans)
{
    if (dialectOf(db) != Dialect::PostgreSQL || !db.isOpen())
        return;
    // Made and then kept; nobody waits for it.
    (void)KeptAside::instance().run(db, [plans](QSqlDatabase& aside) {
        planOn(aside, plans);
        return std::optional<RowAside::Read>(RowAside::Read());
    });
}

void PlanAhead(const QSqlDatabase& db, const QStringList& plans)
{
    if (dialectOf(db) != Dialect::PostgreSQL || !db.isOpen() || openDepth().value(db.connectionName()) > 0)
        return;
    planOn(db, plans);
}

void ForgetAside(const QSqlDatabase& db)
{
    if (dialectOf(db) == Dialect::PostgreSQL)
        KeptAside::instance().forget(db);
}

QString rowIdIn(const QString& param)
{
    return QStringLiteral("rowid IN (SELECT value FROM json_each(:%1))").arg(param);
}

QString rowIdList(const std::vector<qint64>& rowIds)
{
    QByteArray json;
    json.reserve(qsizetype(rowIds.size()) * 8 + 2);
    json += '[';
    for (size_t i = 0; i < rowIds.size(); ++i) {
        if (i)
            json += ',';
        json += QByteArray::number(rowIds[i]);
    }
    json += ']';
    return QString::fromLatin1(json);
}

} // namespace sql
