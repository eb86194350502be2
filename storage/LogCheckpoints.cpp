#include "LogCheckpoints.h"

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
    : QObject(parent), m_db(SqliteHandle(db)), m_limits(limits)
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
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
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
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    ++m_later;
}

} // namespace sql
