#pragma once
// When a SQLite connection copies its write-ahead log into the database
// file. SQLite's own rule does it inside the commit that takes the log past
// 1000 pages: on a million lines every third 200-line save waited for it,
// 10-30 ms of copying and flushing the file on top of the save. Here such a
// commit only asks for the checkpoint, which runs once the event loop turns
// again (after the repaint the save asked for); a log past `inlineAt` pages,
// a long run of writes that never returns to the event loop, is still copied
// inside its commit, so the log cannot grow without bound. Outside a running
// event loop SQLite's own rule holds. A copy that fails (not one a reader
// or another writer only delays) turns the connection read-only and is told
// once, as a storage failure is: the log would otherwise grow in silence.

#include <QObject>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace sql {

struct CheckpointLimits {
    int deferAt = 1000; // SQLite's own limit
    int inlineAt = 10000;
};

class LogCheckpoints : public QObject {
    Q_OBJECT
public:
    // Takes over the connection's automatic checkpoints; `parent` is of the
    // connection's thread. Nothing for a connection that is not SQLite's.
    LogCheckpoints(const QSqlDatabase& db, CheckpointLimits limits, QObject* parent);
    // Gives the connection SQLite's own rule back: before it closes.
    ~LogCheckpoints() override;

    // What it did, for the save bench: the pages the last commit left in
    // the log, and the checkpoints run inside a commit and afterwards.
    int pages() const { return m_pages; }
    int copiedInCommits() const { return m_inCommits; }
    int copiedLater() const { return m_later; }

protected:
    bool event(QEvent* e) override;

private:
    static int committed(void* self, sqlite3* db, const char* name, int pages);
    void checkpoint();
    // What a copy returned: one that failed is told once.
    void copied(int rc);

    sqlite3* m_db;
    QString m_connection;
    bool m_failed = false;
    CheckpointLimits m_limits;
    bool m_asked = false;
    int m_pages = 0;
    int m_inCommits = 0;
    int m_later = 0;
};

} // namespace sql
