// The statements the helper keeps prepared per connection, and the rows of a
// run read out before the caller sees them (see sql::exec).
#include "Sql.h"
#include "SqlInternal_p.h"
#include "PgRows_p.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <memory>

namespace sql {

namespace {

// The rows of one execution of a cached statement, read out at once so that
// the statement is free (and on SQLite holds no read lock) before the caller
// sees the first row. A long SQLite result keeps the first rows here and
// streams the rest from the statement itself, which then leaves the cache.
class BufferedResult : public QSqlResult {
public:
    static constexpr int kBufferedRows = 512;

    BufferedResult(const QSqlDriver* driver, const QString& statement) : QSqlResult(driver)
    {
        setQuery(statement);
        setForwardOnly(true);
    }

    // Takes what `source` (just executed) returned. True when every row was
    // read; otherwise `source` must be handed over with adoptRest().
    // On PostgreSQL every row is read: a result still arriving is dropped by
    // the driver as soon as another statement runs on the connection. The
    // last inserted id is asked for on SQLite only: the PostgreSQL driver
    // would run a statement of its own for it.
    bool take(QSqlQuery& source, Dialect d)
    {
        const bool withLastId = d == Dialect::SQLite && !source.isSelect();
        const bool readAll = d == Dialect::PostgreSQL;
        m_affected = source.numRowsAffected();
        if (withLastId)
            m_lastId = source.lastInsertId();
        setSelect(source.isSelect());
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        if (!source.isSelect())
            return true;
        m_record = source.record();
        m_width = m_record.count();
        while (readAll || m_rows.size() < kBufferedRows) {
            if (!source.next())
                return true;
            m_rows << rowOf(source);
        }
        return false;
    }

    void adoptRest(QSqlQuery&& source) { m_live = std::make_unique<QSqlQuery>(std::move(source)); }

protected:
    QVariant data(int i) override
    {
        const int row = at() - m_first;
        return row >= 0 && row < m_rows.size() && i >= 0 && i < m_width ? m_rows[row][i] : QVariant();
    }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override
    {
        if (i < m_first)
            return false; // the rows before the window have streamed past
        while (i >= m_first + m_rows.size()) {
            if (!m_live)
                return false;
            if (!m_live->next()) {
                m_live.reset();
                return false;
            }
            if (m_rows.size() >= kBufferedRows) {
                m_first += int(m_rows.size());
                m_rows.clear();
            }
            m_rows << rowOf(*m_live);
        }
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override
    {
        while (fetch(m_first + int(m_rows.size()))) {
        }
        return !m_rows.isEmpty() && fetch(m_first + int(m_rows.size()) - 1);
    }
    int size() override { return m_live || !isSelect() ? -1 : int(m_rows.size()); }
    int numRowsAffected() override { return m_affected; }
    QSqlRecord record() const override { return m_record; }
    QVariant lastInsertId() const override { return m_lastId; }

private:
    QVariantList rowOf(const QSqlQuery& q) const
    {
        QVariantList row;
        row.reserve(m_width);
        for (int c = 0; c < m_width; ++c)
            row << q.value(c);
        return row;
    }

    QSqlRecord m_record;
    int m_width = 0;
    QList<QVariantList> m_rows;
    int m_first = 0; // row number of m_rows[0]
    int m_affected = -1;
    QVariant m_lastId;
    std::unique_ptr<QSqlQuery> m_live;
};

// The statements prepared on one connection, by their text. A connection is
// known by its driver object: a reopened connection has a new one, and a
// driver that goes away takes its statements with it.
struct Prepared {
    QSqlQuery query;
    QSet<QString> names; // every placeholder value ever bound, so none is left stale
    quint64 used = 0;
};

struct ConnectionStatements {
    QHash<QString, std::shared_ptr<Prepared>> byText;
    quint64 clock = 0;
};

constexpr int kMaxStatements = 300;

QMutex& cacheMutex()
{
    static QMutex m;
    return m;
}

QHash<const QSqlDriver*, std::shared_ptr<ConnectionStatements>>& caches()
{
    static QHash<const QSqlDriver*, std::shared_ptr<ConnectionStatements>> c;
    return c;
}

std::shared_ptr<ConnectionStatements> statementsOf(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    QMutexLocker lock(&cacheMutex());
    auto it = caches().find(driver);
    if (it != caches().end())
        return it.value();
    auto c = std::make_shared<ConnectionStatements>();
    caches().insert(driver, c);
    QObject::connect(driver, &QObject::destroyed, [driver] {
        std::shared_ptr<ConnectionStatements> gone;
        {
            QMutexLocker l(&cacheMutex());
            gone = caches().take(driver);
        }
    });
    return c;
}

// The connection's prepared statement of that text, prepared now when it has none.
std::shared_ptr<Prepared> preparedOn(const QSqlDatabase& db, ConnectionStatements& conn, const QString& statement)
{
    std::shared_ptr<Prepared> p = conn.byText.value(statement);
    if (!p) {
        p = std::make_shared<Prepared>();
        p->query = QSqlQuery(db);
        p->query.setForwardOnly(true);
        QSqlQuery& q = p->query;
        if (!answered(db, q, [&] { return q.prepare(statement); })) {
            const QSqlError error = p->query.lastError();
            p->query = QSqlQuery();
            throw engineFailure(db, error, statement);
        }
        if (conn.byText.size() >= kMaxStatements) {
            // The least recently used one goes.
            auto oldest = conn.byText.begin();
            for (auto it = conn.byText.begin(); it != conn.byText.end(); ++it) {
                if (it.value()->used < oldest.value()->used)
                    oldest = it;
            }
            conn.byText.erase(oldest);
        }
        conn.byText.insert(statement, p);
    }
    p->used = ++conn.clock;
    return p;
}

} // namespace

QSqlQuery runCached(const QSqlDatabase& db, const QString& statement, const Binds& binds, bool retry)
{
    const std::shared_ptr<ConnectionStatements> conn = statementsOf(db);
    const std::shared_ptr<Prepared> p = preparedOn(db, *conn, statement);
    QSqlQuery& q = p->query;
    const Dialect d = dialectOf(db);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        q.bindValue(QLatin1Char(':') + it.key(), bindable(it.value(), d));
        p->names.insert(it.key());
    }
    // A placeholder this call leaves out is NULL, as on a fresh statement.
    for (const QString& name : std::as_const(p->names)) {
        if (!binds.contains(name))
            q.bindValue(QLatin1Char(':') + name, QVariant());
    }
    // On PostgreSQL the rows come whole, in one piece of libpq's, not one
    // piece a row: a long result is then read straight from it.
    if (d == Dialect::PostgreSQL)
        q.setForwardOnly(false);
    if (!answered(db, q, [&] { return q.exec(); })) {
        const QSqlError e = q.lastError();
        // A plan made before another connection changed a table is not used
        // again; outside a transaction (which the error has ended) the
        // statement is planned anew at once.
        if (e.nativeErrorCode() == QLatin1String("0A000")) {
            conn->byText.remove(statement);
            if (retry && openDepth().value(db.connectionName()) == 0)
                return runCached(db, statement, binds, false);
        }
        conn->byText.remove(statement);
        throw engineFailure(db, e, statement);
    }
    if (d == Dialect::PostgreSQL && q.isSelect() && q.size() > BufferedResult::kBufferedRows) {
        // The statement goes with its rows, as a long SQLite result's does.
        if (QSqlResult* rows = PgRowsOf(q)) {
            conn->byText.remove(statement);
            return QSqlQuery(rows);
        }
    }
    auto* result = new BufferedResult(db.driver(), statement);
    if (result->take(q, d)) {
        q.finish();
    } else {
        // A long result: the statement goes with its rows and is prepared
        // anew next time.
        conn->byText.remove(statement);
        result->adoptRest(std::move(q));
    }
    return QSqlQuery(result);
}

std::shared_ptr<QSqlQuery> prepared(const QSqlDatabase& db, const QString& statement)
{
    const std::shared_ptr<ConnectionStatements> conn = statementsOf(db);
    const std::shared_ptr<Prepared> p = preparedOn(db, *conn, statement);
    // Shares the kept entry: the statement outlives its place in the cache.
    return std::shared_ptr<QSqlQuery>(p, &p->query);
}

void forgetStatements(const QSqlDatabase& db)
{
    std::shared_ptr<ConnectionStatements> gone;
    {
        QMutexLocker lock(&cacheMutex());
        gone = caches().take(db.driver());
    }
}

} // namespace sql
