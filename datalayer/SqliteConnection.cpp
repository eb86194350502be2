/*
 * Reaches through Qt's driver for SQLite's own handle, turns dates into the text they are stored
 * as, and sets a process-wide option that has to come before the first connection.
 */
#include "SqliteConnection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>

#include <sqlite3.h>

namespace sql {

void ConfigureSqlite()
{
    // Once, on the thread that opens the first connection: sqlite3_config
    // must not run while another thread uses SQLite.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
}

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The variant's data is read as a sqlite3* below, so a handle of another driver's type must
    // stop here.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QVariant SqliteBindable(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
        // Fractions of a second are dropped: 10:00:00.750 is bound as 10:00:00.
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return v;
    }
}

} // namespace sql
