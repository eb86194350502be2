/*
 * Builds the database errors and keeps a process-wide record, by connection name, of which
 * connections may only be read and why. Writers change the record under a mutex and then publish
 * its size in an atomic counter. Readers check that counter first and take the lock only when it
 * is not zero.
 */
#include "Connection.h"

#include <QAtomicInt>
#include <QHash>
#include <QMutex>

DbError::DbError(const QString& message, const QString& statement)
    : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement)
{
}

DbError::DbError(Kind kind, const QString& message, const QString& details, const QString& statement)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_details(details),
      m_statement(statement)
{
}

namespace sql {

Dialect dialectOf(const QSqlDatabase& db)
{
    // Any driver other than QPSQL counts as SQLite, including the empty driver name of an invalid
    // connection.
    return db.driverName() == QLatin1String("QPSQL") ? Dialect::PostgreSQL : Dialect::SQLite;
}

namespace {

// Connections opened for reading only, with the reason (see sql::setReadOnly).
QHash<QString, QString>& readOnlyConnections()
{
    static QHash<QString, QString> readOnly;
    return readOnly;
}

QMutex& readOnlyMutex()
{
    static QMutex m;
    return m;
}

// How many connections are read-only: most runs have none and ask nothing.
QAtomicInt g_readOnlyCount;

} // namespace

void setReadOnly(const QSqlDatabase& db, const QString& reason)
{
    QMutexLocker lock(&readOnlyMutex());
    QHash<QString, QString>& all = readOnlyConnections();
    if (reason.isEmpty())
        all.remove(db.connectionName());
    else
        all.insert(db.connectionName(), reason);
    // Taken from the map's size rather than counted up, so giving one connection a second reason
    // still counts it once.
    g_readOnlyCount.storeRelaxed(int(all.size()));
}

QString readOnlyReason(const QSqlDatabase& db)
{
    if (g_readOnlyCount.loadRelaxed() == 0)
        return QString();
    QMutexLocker lock(&readOnlyMutex());
    return readOnlyConnections().value(db.connectionName());
}

} // namespace sql
