#include "LateCheck.h"

#include "DbFaults.h"
#include "SqliteConnection.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUrl>

#include <sqlite3.h>

#include <chrono>
#include <climits>

namespace dbfault {

LateCheck::LateCheck(const QString& path, QObject* parent) : QObject(parent)
{
    m_thread = std::thread([this, path] { run(path); });
}

LateCheck::~LateCheck()
{
    m_stop = true;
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
    static QAtomicInt counter;
    const QString name = QStringLiteral("merlo-latecheck-%1").arg(counter.fetchAndAddRelaxed(1));
    QString damage;
    {
        sql::ConfigureSqlite();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=ro"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        if (!m_stop && db.open()) {
            {
                std::lock_guard<std::mutex> lock(m_handleMutex);
                m_handle = sql::SqliteHandle(db);
            }
            // Asked to stop between the open and now: the interrupt may
            // have come before the handle was known.
            if (!m_stop) {
                bool whole = false;
                damage = QuickCheck(db, INT_MAX, &whole);
                if (!whole || m_stop)
                    damage.clear();
            }
            {
                std::lock_guard<std::mutex> lock(m_handleMutex);
                m_handle = nullptr;
            }
            m_letGo.notify_all();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!damage.isEmpty())
        emit damageFound(damage);
    emit finished();
    m_done = true;
}

} // namespace dbfault
