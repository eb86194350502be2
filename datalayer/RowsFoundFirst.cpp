#include "RowsFoundFirst.h"

#include "SqlInternal_p.h"
#include "SqlSession.h"
#include "SqliteConnection.h"
#include "WordSearch.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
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

// One helper: the statement's one row over its share of the rows, its
// first column as a blob. False on any failure (an error the statement
// raises too).
bool readShare(const QByteArray& file, const QByteArray& statement, const Binds& binds, QByteArray* out)
{
    sqlite3* db = openReader(file);
    sqlite3_stmt* st = db ? prepareBound(db, statement, binds) : nullptr;
    bool ok = st && sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, 0));
        *out = QByteArray(data, data ? sqlite3_column_bytes(st, 0) : 0);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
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
        || !isKnownColumn(search.table, search.dayColumn))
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

int ReadShares()
{
    return std::clamp(QThread::idealThreadCount(), 1, kMostConnections);
}

QString RowShare()
{
    // "+": the rowid only tells the shares apart; the statement's own
    // conditions still choose how its rows are found.
    return QStringLiteral("+rowid BETWEEN :merlo_share_from AND :merlo_share_to");
}

std::optional<std::vector<QByteArray>> ReadSharesAtOnce(const QString& statement, const Binds& binds,
                                                        const std::vector<qint64>& splits, const QSqlDatabase& db)
{
    const std::optional<QByteArray> file = sharedFile(db);
    // A share ends one before the next one's first rowid, so none starts at
    // the least rowid there is.
    if (!file || splits.empty() || !std::is_sorted(splits.begin(), splits.end())
        || splits.front() == std::numeric_limits<qint64>::min())
        return std::nullopt;
    const QByteArray text = statement.toUtf8();
    const int shares = int(splits.size()) + 1;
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
    runShares(shares,
              [&](int i) { done[size_t(i)] = readShare(*file, text, shareBinds[size_t(i)], &blobs[size_t(i)]); });
    if (std::find(done.begin(), done.end(), 0) != done.end())
        return std::nullopt;
    return blobs;
}

RowAside::RowAside(const QString& statement, const Binds& binds, const QSqlDatabase& db)
{
    if (dialectOf(db) != Dialect::PostgreSQL || !db.isOpen() || openDepth().value(db.connectionName()) > 0)
        return;
    observeStatement(statement, binds);
    static QAtomicInt counter;
    const QString name = QStringLiteral("merlo_aside%1").arg(counter.fetchAndAddRelaxed(1));
    try {
        m_thread = std::thread([this, source = db.connectionName(), name, statement, binds] {
            {
                // Made, used and closed on this thread, as Qt wants of a connection.
                QSqlDatabase aside = QSqlDatabase::cloneDatabase(source, name);
                if (aside.open()) {
                    setUpSession(aside);
                    QSqlQuery q(aside);
                    q.setForwardOnly(true);
                    bool ok = q.prepare(statement);
                    for (auto it = binds.cbegin(); ok && it != binds.cend(); ++it)
                        q.bindValue(QLatin1Char(':') + it.key(), it.value());
                    if (ok && q.exec() && q.next())
                        m_row = q.record();
                }
                aside.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the caller reads it itself.
    }
}

RowAside::~RowAside()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<QSqlRecord> RowAside::row()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_row;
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
