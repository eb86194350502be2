#pragma once
// SQLite's whole quick check of a database file, run on a thread of its own
// over a read connection of its own, after the login: a file too large for
// the check the open affords is checked while the clerk works. Writers do
// not wait for it (the file is in write-ahead-log mode).

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;
class TfrmData;

namespace dbfault {

// From now on a file whose check the data module's open could not finish
// is checked whole in the background, now and after every later open; the
// main window asks for it once it shows. Damage found there turns the
// connection read-only and is told as a failed statement's would be
// (dbfault::setReadOnlyNotice).
void checkTheRestLater(TfrmData& data);
// That check is still running.
bool stillChecking(const TfrmData& data);
// SQLite's account of the damage it found; empty when none.
QString lateDamage(const TfrmData& data);

class LateCheck : public QObject {
    Q_OBJECT
public:
    // Starts at once on the SQLite file `path`.
    LateCheck(const QString& path, QObject* parent);
    // Stops a check still running and waits for its thread.
    ~LateCheck() override;

    bool running() const { return !m_done.load(); }

signals:
    // SQLite's account of the damage found; emitted from the check's thread.
    void damageFound(const QString& account);
    void finished();

private:
    void run(const QString& path);

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    // The check's connection while it may be interrupted: the thread lets go
    // of it under the lock before closing it, so an interrupt never reaches
    // a closed connection.
    std::mutex m_handleMutex;
    std::condition_variable m_letGo;
    sqlite3* m_handle = nullptr;
    std::thread m_thread;
};

} // namespace dbfault
