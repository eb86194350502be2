/*
 * A hook on the main connection looks at the log's length after each commit and sets a flag that
 * wakes a worker thread, which checkpoints through a second connection to the same file. State
 * holds what the hook, the thread and the owner share. On destruction the hook comes off first,
 * then the thread is stopped and joined, and only then is its connection closed.
 */
#include "WalCheckpointer.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct WalCheckpointer::State {
    sqlite3* main = nullptr;
    sqlite3* own = nullptr;
    std::thread thread;
    // Guards pending and stopping. It is not held during a checkpoint, so a commit setting the
    // flag does not wait for one.
    std::mutex mutex;
    std::mutex running; // held during a checkpoint
    std::condition_variable wake;
    bool pending = false;
    bool stopping = false;
    std::atomic<int> done{0};

    void loop()
    {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return pending || stopping; });
                if (stopping)
                    return;
                // Cleared before the checkpoint starts: a commit that arrives meanwhile sets it
                // again and gets another round.
                pending = false;
            }
            std::lock_guard busy(running);
            int logPages = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
            done.fetch_add(1);
        }
    }
};

namespace {

int afterCommit(void* arg, sqlite3* db, const char* name, int logPages)
{
    auto* s = static_cast<WalCheckpointer::State*>(arg);
    // A log of 1500 pages wakes the thread, one of 25000 is checkpointed within the commit, and
    // one of 999 is left alone.
    if (logPages >= WalCheckpointer::kInlineAt) {
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (logPages >= WalCheckpointer::kWakeAt) {
        {
            std::lock_guard lock(s->mutex);
            s->pending = true;
        }
        s->wake.notify_one();
    }
    return SQLITE_OK;
}

} // namespace

WalCheckpointer::WalCheckpointer(void* connection) : m_state(std::make_shared<State>())
{
    auto* main = static_cast<sqlite3*>(connection);
    const char* path = main ? sqlite3_db_filename(main, "main") : nullptr;
    if (!path || !*path)
        return;
    sqlite3* own = nullptr;
    if (sqlite3_open_v2(path, &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(own);
        return;
    }
    // The file and the log are flushed around every checkpoint.
    sqlite3_exec(own, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // Set only after the second connection has opened; active() and the destructor take a null
    // here as "not installed".
    m_state->main = main;
    m_state->own = own;
    m_state->thread = std::thread([s = m_state.get()] { s->loop(); });
    sqlite3_wal_hook(main, afterCommit, m_state.get());
}

WalCheckpointer::~WalCheckpointer()
{
    if (!m_state->main)
        return;
    sqlite3_wal_hook(m_state->main, nullptr, nullptr);
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_one();
    m_state->thread.join();
    sqlite3_close(m_state->own);
    // The connection checkpoints by SQLite's own threshold again while it stays open.
    sqlite3_wal_autocheckpoint(m_state->main, kWakeAt);
}

std::unique_lock<std::mutex> WalCheckpointer::hold() const
{
    return std::unique_lock<std::mutex>(m_state->running);
}

int WalCheckpointer::checkpointsDone() const
{
    return m_state->done.load();
}

bool WalCheckpointer::active() const
{
    return m_state->main != nullptr;
}
