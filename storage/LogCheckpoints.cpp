#include "LogCheckpoints.h"

#include "DbFaults.h"
#include "SqliteConnection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <sqlite3.h>

namespace sql {

namespace {

// A window's paint request is posted at low priority; the copy is posted
// below it, so a paint already waiting, or asked for after the save, runs
// first. (A zero-time single shot is a call posted at normal priority: it
// would run before the paint.)
const QEvent::Type kCheckpointEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr int kBelowPaints = Qt::LowEventPriority - 1;

} // namespace

LogCheckpoints::LogCheckpoints(const QSqlDatabase& db, CheckpointLimits limits, QObject* parent)
    : QObject(parent), m_db(SqliteHandle(db)), m_connection(db.connectionName()), m_limits(limits)
{
    if (m_db)
        sqlite3_wal_hook(m_db, &LogCheckpoints::committed, this);
}

LogCheckpoints::~LogCheckpoints()
{
    if (m_db)
        sqlite3_wal_autocheckpoint(m_db, CheckpointLimits{}.deferAt);
}

int LogCheckpoints::committed(void* self, sqlite3* db, const char* name, int pages)
{
    auto* c = static_cast<LogCheckpoints*>(self);
    c->m_pages = pages;
    // Outside a running event loop (a tool, a test) nothing comes back for
    // it: copied at once, as SQLite would.
    const bool later = QCoreApplication::instance() != nullptr && QThread::currentThread()->loopLevel() > 0
                       && pages < c->m_limits.inlineAt;
    if (pages >= c->m_limits.deferAt && !later) {
        c->copied(sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr));
        ++c->m_inCommits;
    } else if (pages >= c->m_limits.deferAt && !c->m_asked) {
        c->m_asked = true;
        QCoreApplication::postEvent(c, new QEvent(kCheckpointEvent), kBelowPaints);
    }
    return SQLITE_OK;
}

bool LogCheckpoints::event(QEvent* e)
{
    if (e->type() != kCheckpointEvent)
        return QObject::event(e);
    checkpoint();
    return true;
}

void LogCheckpoints::checkpoint()
{
    m_asked = false;
    // Inside a transaction the log cannot be copied; its commit asks again.
    if (sqlite3_get_autocommit(m_db) == 0)
        return;
    // Passive: copies what no reader still needs and never waits for one.
    copied(sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr));
    ++m_later;
}

void LogCheckpoints::copied(int rc)
{
    // Busy or locked: another connection is at it, which is no failure.
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED || m_failed)
        return;
    // The log can no longer be copied into the file, so it would grow
    // without end: the connection turns read-only, told once as a storage
    // failure is.
    m_failed = true;
    const QString details = QString::fromUtf8(sqlite3_errstr(rc));
    qWarning("checkpoint failed: %s", qPrintable(details));
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!sql::readOnlyReason(db).isEmpty())
        return;
    dbfault::markUnwritable(db, dbfault::checkpointFailedReason());
    dbfault::tellReadOnly(dbfault::refusal(sql::readOnlyReason(db)), details);
}

} // namespace sql
