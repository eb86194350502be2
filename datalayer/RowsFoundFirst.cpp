#include "RowsFoundFirst.h"

#include "SqliteConnection.h"
#include "WordSearch.h"

#include <QThread>

#include <sqlite3.h>

#include <algorithm>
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

// One helper: its own read-only connection, the statement over its share
// of the days, the rowids it found. False on any failure.
bool findShare(const QByteArray& file, const QByteArray& statement, const Binds& binds, std::vector<qint64>* out)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // A reader of a write-ahead log waits only while a writer resets it.
    sqlite3_busy_timeout(db, 2000);
    AddWordFunction(db);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, statement.constData(), int(statement.size()), &st, nullptr) == SQLITE_OK;
    for (int i = 1; ok && i <= sqlite3_bind_parameter_count(st); ++i) {
        const char* name = sqlite3_bind_parameter_name(st, i);
        const auto it = name ? binds.constFind(QString::fromUtf8(name + 1)) : binds.cend();
        ok = it != binds.cend() && bindValue(st, i, *it);
    }
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW)
        out->push_back(sqlite3_column_int64(st, 0));
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

} // namespace

std::optional<std::vector<qint64>> FindRowsAtOnce(const RowSearch& search, const QSqlDatabase& db)
{
    if (!search.from.isValid() || !search.to.isValid() || search.to < search.from
        || !isKnownColumn(search.table, search.dayColumn))
        return std::nullopt;
    sqlite3* lite = dialectOf(db) == Dialect::SQLite ? SqliteHandle(db) : nullptr;
    // Rows the connection wrote in its open transaction are its own until
    // the commit: other connections would not see them.
    if (!lite || sqlite3_get_autocommit(lite) == 0)
        return std::nullopt;
    const char* name = sqlite3_db_filename(lite, "main");
    if (!name || !*name)
        return std::nullopt; // in memory, or a temporary database
    const QByteArray file(name);

    const qint64 days = search.from.daysTo(search.to) + 1;
    const int shares = int(std::min<qint64>(days, std::clamp(QThread::idealThreadCount(), 1, kMostConnections)));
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
    {
        std::vector<std::thread> threads;
        threads.reserve(size_t(shares));
        try {
            for (Share& s : work)
                threads.emplace_back([&file, &statement, &s] { s.ok = findShare(file, statement, s.binds, &s.rows); });
        } catch (const std::system_error&) {
            // No thread to be had: the shares not started stay failed.
        }
        for (std::thread& t : threads)
            t.join();
    }
    std::vector<qint64> rows;
    for (Share& s : work) {
        if (!s.ok)
            return std::nullopt;
        rows.insert(rows.end(), s.rows.begin(), s.rows.end());
    }
    return rows;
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
