#pragma once
// SQLite's whole quick check of a database file that the open could check
// only in part, run on a thread of its own over a read connection of its
// own from the open on. Until it has passed, no write reaches the file:
// every write on the program's connection waits for it (awaitCheck).

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;
class TfrmData;

namespace dbfault {

// That check is still running for the data module's file.
bool stillChecking(const TfrmData& data);
// SQLite's account of the damage it found; empty when none.
QString lateDamage(const TfrmData& data);

class LateCheck : public QObject {
    Q_OBJECT
public:
    // Starts at once on the SQLite file `path`. Writes on `db` wait for it;
    // damage found is handed to `onDamage` (on the thread of the write that
    // waited, or through damageFound), which turns the connection read-only.
    LateCheck(const QString& path, const QSqlDatabase& db, std::function<void(const QString&)> onDamage,
              QObject* parent);
    // Stops a check still running and waits for its thread; writes wait no
    // more for it.
    ~LateCheck() override;
    bool running() const { return !m_done.load(); }

    // Waits up to `ms` for the check to end; true when it has.
    bool waitDone(int ms);
    // Its account of the damage once it has ended; empty when it found none
    // or was stopped.
    QString damage();
    // Gives the account to `onDamage`, once.
    void applyDamage(const QString& account);
    // Runs `write` once the check has passed (whenChecked).
    void afterwards(std::function<void()> write) { m_afterwards.append(std::move(write)); }

signals:
    // SQLite's account of the damage found; emitted from the check's thread.
    void damageFound(const QString& account);
    void finished();

private:
    void run(const QString& path);
    void runAfterwards();
    bool checkFile(const QString& name, const QString& path, QString* damage);

    QString m_connection;
    std::function<void(const QString&)> m_onDamage;
    bool m_applied = false;
    QList<std::function<void()>> m_afterwards; // main thread only
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::mutex m_doneMutex;
    std::condition_variable m_doneSignal;
    QString m_damage; // under m_doneMutex
    // The check's connection while it may be interrupted: the thread lets go
    // of it under the lock before closing it, so an interrupt never reaches
    // a closed connection.
    std::mutex m_handleMutex;
    std::condition_variable m_letGo;
    sqlite3* m_handle = nullptr;
    std::thread m_thread;
};

// Before a write on `db` (the SQL helper asks before every write and every
// outermost transaction): at once unless a check is still at work on db's
// file; then it waits for the check, the busy pointer and a word on screen
// (sql::ShownWait). Damage found turns the connection read-only and throws the
// damaged file's refusal (DbError::Kind::Damaged) with `statement`.
void awaitCheck(const QSqlDatabase& db, const QString& statement);

// A write the program makes of itself (the start counter, a password's
// stronger hash), not one the clerk waits for: run at once unless a check is
// still at work on db's file; then kept, and run on the main thread once the
// check has passed, outside a transaction on db and any write waiting for the
// check; never when the check found damage or was stopped (the connection
// closed). A DbError it throws is passed over (dbfault::passedOver).
void whenChecked(const QSqlDatabase& db, std::function<void()> write);
// The same bookkeeping whose failures are its caller's: true when a check is
// still at work on db's file and `write` was kept for after it (as
// whenChecked keeps it); false when nothing holds it back and the caller
// writes now.
bool keptWhileChecking(const QSqlDatabase& db, std::function<void()> write);

// Tests: the check's thread waits this long before it starts, standing for
// the check of a large file (0, the default: none).
void setLateCheckDelay(int ms);

} // namespace dbfault
