#pragma once
// The SQL helper's own parts that its files share (Sql.cpp, SqlStatements.cpp,
// SqlTransaction.cpp, RowsFoundFirst.cpp); nothing outside the helper calls them.

#include "Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

namespace sql {

// --- the state of each connection (Sql.cpp)

// Open transactions per connection name: the next Transaction on a
// connection that has one becomes a savepoint.
QHash<QString, int>& openDepth();

// A write on a connection that can only be read: refused in the words of
// the reason it was opened or turned read-only for.
DbError readOnlyRefusal(const QSqlDatabase& db, const QString& reason, const QString& statement);

// PostgreSQL connections whose server went away and could not be reached
// again yet; the next statement on them tries to connect first.
QSet<QString>& lostConnections();

// The connection opened anew, its statements forgotten and its session set up.
bool reopen(QSqlDatabase db);

QString lostInTransactionText();

// A statement failed: classified and worded; on PostgreSQL outside a
// transaction the connection is opened again or marked lost.
DbError engineFailure(const QSqlDatabase& db, const QSqlError& error, const QString& statement);

// Transaction control (a transaction's BEGIN): run as sql::exec runs a
// statement, but never refused or kept waiting as a change.
QSqlQuery execControl(const QSqlDatabase& db, const QString& statement);

// Runs `call`, the driver's prepare or run of one statement through `q` on
// `db`, within the bounds of its waits: on PostgreSQL its answer's
// (pgAnswered); on SQLite another connection's lock, awaited in steps up to
// lockWaitBound() with the wait shown. Returns what the last call returned.
bool answered(const QSqlDatabase& db, QSqlQuery& q, const std::function<bool()>& call);

// While one lives on this thread, a statement on `db` that waits for
// another connection's lock waits up to `ms` instead of lockWaitBound(), its
// wait shown with `word` (a run that holds the whole database).
class LongerLockWait {
public:
    LongerLockWait(const QSqlDatabase& db, int ms, const QString& word);
    ~LongerLockWait();
    LongerLockWait(const LongerLockWait&) = delete;
    LongerLockWait& operator=(const LongerLockWait&) = delete;

private:
    QSqlDatabase m_db;
    const LongerLockWait* m_outer;

public:
    const int ms;
    const QString word;
};

// A value as the engine takes it bound (SQLite keeps dates as text).
QVariant bindable(const QVariant& v, Dialect d);

// --- the statements kept prepared (SqlStatements.cpp)

// Runs a statement through the connection's kept statement of that text
// (prepared now when there is none); the rows are read out before the
// caller sees them. `retry`: a plan the server refused after a table
// changed is made anew once.
QSqlQuery runCached(const QSqlDatabase& db, const QString& statement, const Binds& binds, bool retry = true);

} // namespace sql
