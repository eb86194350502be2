// Transactions and savepoints, the keys taken under their lock, and a
// COMMIT whose answer was lost looked up on a new connection.
#include "Sql.h"
#include "SqlInternal_p.h"

#include "DbFaults.h"
#include "PgConnection.h"
#include "SqlSession.h"

#include <optional>

namespace {

QString savepointName(int level)
{
    return QStringLiteral("merlo_sp%1").arg(level);
}

QString runWaitWord()
{
    return QStringLiteral("另一台电脑正在建立或升级数据库，正在等它完成，请稍候……");
}

} // namespace

Transaction::Transaction(const QSqlDatabase& db) : Transaction(db, false)
{
}

Transaction::Transaction(const QSqlDatabase& db, const QString& runLock) : Transaction(db, true)
{
    // Constructed already: should the wait end in a failure, the destructor
    // rolls back.
    if (sql::dialectOf(m_db) == Dialect::PostgreSQL) {
        const sql::LongerLockWait longer(m_db, sql::kRunLockWaitMs, runWaitWord());
        lock(runLock);
    }
}

Transaction::Transaction(const QSqlDatabase& db, bool wholeRun) : m_db(db)
{
    // A save on a database that can only be read is refused before it starts.
    if (const QString reason = sql::readOnlyReason(m_db); !reason.isEmpty())
        throw sql::readOnlyRefusal(m_db, reason, QString());
    // A save waits for the file's check at its first change (sql::exec), not
    // here: one that only reads (an upgrade with nothing to add) writes
    // nothing and waits for nothing. BEGIN IMMEDIATE takes the write lock
    // only: the check reads beside it on its own connection, and a change
    // refused for damage found meanwhile leaves a rollback with nothing in it.
    int& depth = sql::openDepth()[m_db.connectionName()];
    if (depth == 0 && sql::dialectOf(m_db) == Dialect::SQLite) {
        // The write lock is the run's lock on a file.
        std::optional<sql::LongerLockWait> longer;
        if (wholeRun)
            longer.emplace(m_db, sql::kRunLockWaitMs, runWaitWord());
        sql::execControl(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    } else if (depth == 0)
        sql::execControl(m_db, QStringLiteral("BEGIN"));
    else
        sql::exec(m_db, QStringLiteral("SAVEPOINT ") + savepointName(depth));
    m_level = depth;
    ++depth;
    // After BEGIN: the session that runs the transaction (a connection found
    // closed was opened anew by it). Read once per session; only a lost
    // connection makes the read fail, and that ends the transaction anyway.
    if (m_level == 0 && sql::dialectOf(m_db) == Dialect::PostgreSQL)
        m_serverProcess = sql::pgSession(m_db).process;
}

Transaction::~Transaction()
{
    if (m_open)
        --sql::openDepth()[m_db.connectionName()];
    if (m_done)
        return;
    try {
        if (m_level == 0) {
            sql::exec(m_db, QStringLiteral("ROLLBACK"));
        } else {
            sql::exec(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(m_level));
            sql::exec(m_db, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
        }
    } catch (const DbError& e) {
        // The connection is gone; the server or file has dropped the transaction already.
        dbfault::passedOver(e);
    }
}

namespace {

// The COMMIT of a PostgreSQL transaction went out and no answer came: looks
// up on a new connection whether the transaction was stored. Returns when it
// was; throws otherwise.
void findOutLostCommit(QSqlDatabase db, const sql::PgSession& session, const std::function<bool()>& stored,
                       const DbError& lost)
{
    const auto unknown = [&] {
        return DbError(DbError::Kind::Unknown, sql::unknownOutcomeText(QStringLiteral("本次的修改"), QString()),
                       lost.details(), lost.statement());
    };
    if (!stored)
        throw unknown();
    if (!sql::reopen(db)) {
        sql::lostConnections().insert(db.connectionName());
        throw unknown();
    }
    bool found = false;
    try {
        if (!sql::endLostSession(db, session))
            throw unknown();
        found = stored();
    } catch (const DbError&) {
        throw unknown();
    }
    if (!found)
        throw DbError(DbError::Kind::Lost, sql::lostInTransactionText(), lost.details(), lost.statement());
}

} // namespace

bool sql::lostSessionEnded(const QSqlDatabase& db, const PgSession& lost)
{
    if (sql::dialectOf(db) != Dialect::PostgreSQL)
        return true;
    // The connection that lost the COMMIT is closed or dead by now: the
    // helper's own statement opens it again, or throws while the server is away.
    sql::exec(db, QStringLiteral("SELECT 1"));
    return sql::endLostSession(db, lost);
}

void Transaction::commit(const std::function<bool()>& stored)
{
    if (m_level > 0) {
        sql::exec(m_db, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
        m_done = true;
        return;
    }
    try {
        // A server that falls silent is given up on at the answer's bound,
        // as on every statement: the COMMIT is then lost, and looked up below.
        sql::exec(m_db, QStringLiteral("COMMIT"));
    } catch (const DbError& e) {
        if (!e.connectionLost() || sql::dialectOf(m_db) != Dialect::PostgreSQL)
            throw;
        // Whatever the lost session did is over; the look-up runs as any
        // statement outside a transaction.
        m_done = true;
        m_open = false;
        --sql::openDepth()[m_db.connectionName()];
        // The session as it was read at BEGIN (kept until the connection
        // is opened anew); a session not read then cannot be told apart.
        sql::PgSession session = sql::pgKnownSession(m_db);
        if (session.process != m_serverProcess)
            session = {};
        findOutLostCommit(m_db, session, stored, e);
    }
    m_done = true;
}

void Transaction::lock(const QString& name)
{
    if (sql::dialectOf(m_db) == Dialect::PostgreSQL)
        sql::exec(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(lower(:n)))"),
                  {{QStringLiteral("n"), name}});
}

qint64 Transaction::nextKey(const QString& table, const QString& column)
{
    if (!sql::isIdentifier(table) || !sql::isIdentifier(column))
        throw DbError(QStringLiteral("未知的表或字段：%1.%2").arg(table, column), QString());
    lock(table);
    const QVariant v = sql::scalar(m_db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
    return v.isNull() ? 1 : v.toLongLong() + 1;
}
