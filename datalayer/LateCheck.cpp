/*
 * Looks for damage in a database file on a thread of its own, over a private read-only connection.
 * The constructor starts the thread; the destructor stops and joins it, reaching it through m_stop
 * and m_handle. The signals are emitted from that thread, damageFound before finished.
 */
#include "LateCheck.h"

#include "DbFaults.h"
#include "SqliteConnection.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUrl>

#include <sqlite3.h>

#include <climits>

namespace dbfault {

LateCheck::LateCheck(const QString& path, QObject* parent) : QObject(parent)
{
    m_thread = std::thread([this, path] { run(path); });
}

LateCheck::~LateCheck()
{
    // The flag goes first: a check that has not begun then never starts, and one already running
    // is ended by the interrupt.
    m_stop = true;
    if (sqlite3* lite = m_handle.load())
        sqlite3_interrupt(lite);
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
        // Percent-encoded, since a "?" or "#" in the path would otherwise end the file part of the
        // URI.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=ro"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        if (!m_stop && db.open()) {
            m_handle = sql::SqliteHandle(db);
            // Asked to stop between the open and now: the interrupt may
            // have come before the handle was known.
            if (!m_stop) {
                bool whole = false;
                damage = QuickCheck(db, INT_MAX, &whole);
                if (!whole || m_stop)
                    damage.clear();
            }
            m_handle = nullptr;
        }
        db.close();
    }
    // Qt wants a connection removed only once no QSqlDatabase object uses it, hence the block
    // above.
    QSqlDatabase::removeDatabase(name);
    if (!damage.isEmpty())
        emit damageFound(damage);
    emit finished();
    m_done = true;
}

} // namespace dbfault
