#pragma once
// Moves a SQLite write-ahead log into the database file on a thread of its
// own, so that a save's commit only appends to the log and flushes it. SQLite
// would otherwise copy the log back in the middle of every few commits
// (writing and flushing a thousand pages of the file before the save returns).
// The commit that finds the log past a threshold wakes the thread, which runs
// a passive checkpoint on its own connection: it never waits for and never
// blocks a reader or a writer. Should the thread fall far behind, the commit
// checkpoints itself, as SQLite would, so the log cannot grow without bound.

#include <memory>
#include <mutex>

class WalCheckpointer {
public:
    // Installs itself on `connection` (a sqlite3* in write-ahead log mode)
    // and opens a second connection of its own to the same file. Does
    // nothing when that fails: SQLite then checkpoints as it always does.
    explicit WalCheckpointer(void* connection);
    // Takes itself off the connection and ends the thread (a checkpoint under
    // way is finished first); the caller closes its connection afterwards.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Log pages that wake the thread (SQLite's own threshold) and that make a
    // commit checkpoint itself.
    static constexpr int kWakeAt = 1000;
    static constexpr int kInlineAt = 20000;

    // Keeps the thread from checkpointing while the lock is held (waiting
    // for one under way to finish): an explicit checkpoint that must empty
    // the log would otherwise give way to it.
    std::unique_lock<std::mutex> hold() const;

    // Checkpoints the thread has run; tests wait for it.
    int checkpointsDone() const;
    bool active() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
