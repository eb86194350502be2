#include "LateCheck.h"

#include "DbFaults.h"
#include "ShownWait.h"
#include "SqliteConnection.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <utility>

namespace dbfault {

namespace {

// The checks at work, by the connection whose writes wait for them; main
// thread only, like the writes.
QHash<QString, QPointer<LateCheck>>& checks()
{
    static QHash<QString, QPointer<LateCheck>> all;
    return all;
}

std::atomic<int> g_delayMs{0};
// Writes waiting for a check now, the event loop turning under them.
int g_waiting = 0;

void passingOver(const std::function<void()>& write)
{
    try {
        write();
    } catch (const DbError& e) {
        passedOver(e);
    }
}

} // namespace

LateCheck::LateCheck(const QString& path, const QSqlDatabase& db, std::function<void(const QString&)> onDamage,
                     QObject* parent)
    : QObject(parent), m_connection(db.connectionName()), m_onDamage(std::move(onDamage))
{
    checks().insert(m_connection, this);
    // Emitted on the check's thread: run when the main thread's loop turns.
    connect(this, &LateCheck::finished, this, &LateCheck::runAfterwards);
    m_thread = std::thread([this, path] { run(path); });
}

LateCheck::~LateCheck()
{
    if (checks().value(m_connection) == this)
        checks().remove(m_connection);
    m_stop = true;
    m_doneSignal.notify_all();
    {
        // SQLite forgets an interrupt that comes before the check's statement
        // starts: it is repeated until the thread lets go of the connection.
        std::unique_lock<std::mutex> lock(m_handleMutex);
        while (m_handle) {
            sqlite3_interrupt(m_handle);
            m_letGo.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_handle == nullptr; });
        }
    }
    if (m_thread.joinable())
        m_thread.join();
}

void LateCheck::run(const QString& path)
{
    if (const int delay = g_delayMs.load(); delay > 0) {
        std::unique_lock<std::mutex> lock(m_doneMutex);
        m_doneSignal.wait_for(lock, std::chrono::milliseconds(delay), [this] { return m_stop.load(); });
    }
    static QAtomicInt counter;
    const QString name = QStringLiteral("merlo-latecheck-%1").arg(counter.fetchAndAddRelaxed(1));
    QString damage;
    if (!m_stop)
        checkFile(name, path, &damage);
    QSqlDatabase::removeDatabase(name);
    {
        std::lock_guard<std::mutex> lock(m_doneMutex);
        m_damage = damage;
        m_done = true;
    }
    m_doneSignal.notify_all();
    if (!damage.isEmpty())
        emit damageFound(damage);
    emit finished();
}

// The whole quick check over a read connection of the check's own; false
// when the file could not be opened.
bool LateCheck::checkFile(const QString& name, const QString& path, QString* damage)
{
    sql::ConfigureSqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + QStringLiteral("?mode=ro"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
    if (!db.open()) {
        db.close();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_handle = sql::SqliteHandle(db);
    }
    // Asked to stop between the open and now: the interrupt may have come
    // before the handle was known.
    if (!m_stop) {
        bool whole = false;
        *damage = QuickCheck(db, INT_MAX, &whole);
        if (!whole || m_stop)
            damage->clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_handle = nullptr;
    }
    m_letGo.notify_all();
    db.close();
    return true;
}

void LateCheck::runAfterwards()
{
    if (m_afterwards.isEmpty())
        return;
    if (m_stop || !damage().isEmpty()) {
        m_afterwards.clear();
        return;
    }
    // Not inside a write that waits for the check, nor inside a save: what
    // it writes would go with that save's rollback.
    sqlite3* lite = sql::SqliteHandle(QSqlDatabase::database(m_connection, false));
    if (g_waiting > 0 || (lite && sqlite3_get_autocommit(lite) == 0)) {
        QTimer::singleShot(50, this, &LateCheck::runAfterwards);
        return;
    }
    for (const std::function<void()>& write : std::exchange(m_afterwards, {}))
        passingOver(write);
}

bool LateCheck::waitDone(int ms)
{
    std::unique_lock<std::mutex> lock(m_doneMutex);
    return m_doneSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done.load() || m_stop.load(); });
}

QString LateCheck::damage()
{
    std::lock_guard<std::mutex> lock(m_doneMutex);
    return m_damage;
}

void LateCheck::applyDamage(const QString& account)
{
    if (m_applied || account.isEmpty())
        return;
    m_applied = true;
    if (m_onDamage)
        m_onDamage(account);
}

void awaitCheck(const QSqlDatabase& db, const QString& statement)
{
    if (checks().isEmpty())
        return;
    const QPointer<LateCheck> check = checks().value(db.connectionName());
    if (!check)
        return;
    if (check->running()) {
        ++g_waiting;
        const auto waited = qScopeGuard([] { --g_waiting; });
        // Shown at once: a write waits for the check only while it runs.
        sql::ShownWait wait(QStringLiteral("正在检查数据库文件，检查完毕后才能保存，请稍候……"), 0);
        wait.step();
        // The window repaints while it waits; the check may be stopped
        // meanwhile (the connection closed), which holds nothing.
        while (check && !check->waitDone(100))
            wait.step();
    }
    // A check stopped meanwhile (the connection closed) holds nothing.
    if (!check)
        return;
    checks().remove(db.connectionName());
    const QString damage = check->damage();
    if (damage.isEmpty())
        return;
    check->applyDamage(damage);
    throw DbError(DbError::Kind::Damaged, refusal(sql::readOnlyReason(db)), damage, statement);
}

bool keptWhileChecking(const QSqlDatabase& db, std::function<void()> write)
{
    const QPointer<LateCheck> check = checks().value(db.connectionName());
    if (!check || !check->running())
        return false;
    check->afterwards(std::move(write));
    return true;
}

void whenChecked(const QSqlDatabase& db, std::function<void()> write)
{
    if (keptWhileChecking(db, write))
        return;
    const QPointer<LateCheck> check = checks().value(db.connectionName());
    // Ended with damage that no write has met yet: the connection turns
    // read-only when the check's word of it arrives.
    if (check && !check->damage().isEmpty())
        return;
    passingOver(write);
}

void setLateCheckDelay(int ms)
{
    g_delayMs = ms;
}

} // namespace dbfault
