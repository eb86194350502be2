#include "LogCheckpoints.h"

#include "SqliteConnection.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

namespace sql {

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
        QTimer::singleShot(0, c, [c] { c->checkpoint(); });
    }
    return SQLITE_OK;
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
