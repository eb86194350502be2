#pragma once
// Loads generated rows quickly inside the caller's transaction: on SQLite
// one prepared statement stepped through the library, on PostgreSQL
// statements of 100 rows through Qt. Values are ints, doubles, dates and
// texts; a date is stored as "yyyy-MM-dd", as the program writes it.

#include "Schema.h"
#include "Sql.h"
#include "SqliteConnection.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <stdexcept>

class BenchLoader {
public:
    BenchLoader(const QString& table, const QStringList& columns) : m_table(table), m_columns(columns)
    {
        const QSqlDatabase db = sql::defaultDb();
        if (sql::dialectOf(db) == Dialect::SQLite) {
            m_sqlite = sql::SqliteHandle(db);
            const QByteArray text = statement(1).toUtf8();
            if (sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
                fail(QString::fromUtf8(sqlite3_errmsg(m_sqlite)));
        }
    }
    BenchLoader(const BenchLoader&) = delete;
    BenchLoader& operator=(const BenchLoader&) = delete;
    ~BenchLoader()
    {
        flush();
        if (m_stmt)
            sqlite3_finalize(m_stmt);
    }

    void add(const QVariantList& row)
    {
        if (row.size() != m_columns.size())
            fail(QStringLiteral("%1 values for %2 columns").arg(row.size()).arg(m_columns.size()));
        if (m_stmt) {
            for (int i = 0; i < row.size(); ++i) {
                const QVariant& v = row[i];
                if (v.isNull())
                    sqlite3_bind_null(m_stmt, i + 1);
                else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                else {
                    const QByteArray t = text(v).toUtf8();
                    sqlite3_bind_text(m_stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(m_stmt) != SQLITE_DONE)
                fail(QString::fromUtf8(sqlite3_errmsg(m_sqlite)));
            sqlite3_reset(m_stmt);
            return;
        }
        m_values += row;
        if (m_values.size() == kBatch * m_columns.size())
            flush();
    }

    void flush()
    {
        if (m_values.isEmpty())
            return;
        // The statement of a full batch is prepared once; only the last,
        // shorter batch needs its own.
        const int rows = int(m_values.size() / m_columns.size());
        QSqlQuery& q = rows == kBatch ? m_full : m_tail;
        if (rows != kBatch || !m_fullReady) {
            q = QSqlQuery(sql::defaultDb());
            if (!q.prepare(statement(rows)))
                fail(q.lastError().text());
            m_fullReady = m_fullReady || rows == kBatch;
        }
        for (const QVariant& v : m_values)
            q.addBindValue(v.typeId() == QMetaType::QDate ? QVariant(text(v)) : v);
        if (!q.exec())
            fail(q.lastError().text());
        m_values.clear();
    }

private:
    static constexpr int kBatch = 100;

    static QString text(const QVariant& v)
    {
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    [[noreturn]] void fail(const QString& why) const
    {
        throw std::runtime_error(QStringLiteral("loading %1: %2").arg(m_table, why).toStdString());
    }
    QString statement(int rows) const
    {
        const QString one = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
    }

    QString m_table;
    QStringList m_columns;
    QVariantList m_values;
    QSqlQuery m_full, m_tail;
    bool m_fullReady = false;
    sqlite3* m_sqlite = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// While generating, SQLite keeps up to 256 MB of pages in memory, so rows
// inserted in random index order do not wait on the disk; the program's own
// cache size comes back for the measurements.
class BenchBulkCache {
public:
    BenchBulkCache() : m_sqlite(sql::dialectOf(sql::defaultDb()) == Dialect::SQLite)
    {
        if (m_sqlite) {
            QSqlQuery q = sql::exec(QStringLiteral("PRAGMA cache_size"));
            m_before = q.next() ? q.value(0).toInt() : -2000;
            sql::exec(QStringLiteral("PRAGMA cache_size = -262144"));
        }
    }
    BenchBulkCache(const BenchBulkCache&) = delete;
    BenchBulkCache& operator=(const BenchBulkCache&) = delete;
    ~BenchBulkCache()
    {
        if (m_sqlite)
            sql::exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_before));
    }

private:
    bool m_sqlite;
    int m_before = -2000;
};

// The schema's statement that makes the index of `table` over `columns`
// ("fcs,FDate"), on this engine; empty when the schema has none. The benches
// drop an index and make it again with it, to time what it costs a save.
inline QString BenchIndexStatement(const QString& table, const QString& columns)
{
    const QString tail = QStringLiteral(" ON %1 (%2)").arg(table, columns);
    for (const QString& st : schema::createStatements(sql::dialectOf(sql::defaultDb()))) {
        if (st.startsWith(QLatin1String("CREATE INDEX ")) && st.endsWith(tail, Qt::CaseInsensitive))
            return st;
    }
    return {};
}
