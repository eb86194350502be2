#include "SqliteConnection.h"
#include "HugeBlocks.h"
#include "SqliteLibrary.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>

#include <sqlite3.h>

#include <dlfcn.h>

namespace sql {

namespace {

QString libraryOf(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return QStringLiteral("?");
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

QString SqliteLibraryProblem()
{
    // The check opens a connection: SQLite is set up before it.
    ConfigureSqlite();
    const void* ours = dlsym(RTLD_DEFAULT, "sqlite3_libversion");
    const void* theirs = nullptr;
    QString driver = QStringLiteral("?");
    const QString name = QStringLiteral("merlo-sqlite-library");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open() && db.driver()) {
            // The driver's object is made by its plug-in: the plug-in's own
            // symbol search names the SQLite it calls.
            Dl_info info{};
            if (dladdr(*reinterpret_cast<void* const*>(db.driver()), &info) && info.dli_fname) {
                driver = QString::fromLocal8Bit(info.dli_fname);
                if (void* plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD)) {
                    theirs = dlsym(plugin, "sqlite3_libversion");
                    dlclose(plugin);
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (ours && ours == theirs)
        return QString();
    return QStringLiteral("程序使用的 SQLite 库（%1）与 Qt 的 SQLite 驱动（%2）使用的不是同一个库。"
                          "两个 SQLite 库同时读写一个数据库文件会损坏它，程序不能启动。请重新安装程序。")
        .arg(libraryOf(ours), theirs ? libraryOf(theirs) : driver);
}

void ConfigureSqlite()
{
    // Once, on the thread that opens the first connection: sqlite3_config
    // must not run while another thread uses SQLite.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        // No SQLITE_CONFIG_STMTJRNL_SPILL above SQLite's own: this SQLite
        // writes a kept statement's pages to its file in pieces of that
        // size, and a piece of 128 KiB or more is cut short and reported as
        // a full disk (a clearing or an upgrade of a large file failed).
        // Room for the program's connection's cache of pages of the usual
        // size, no more than it held without it (the headers counted in);
        // a larger page, or a page past the room, is allocated as SQLite
        // does without it. SQLite links every line at once, so the block is
        // mapped whole at the start (a few huge pages).
        constexpr int pageBytes = 4096;
        int header = 0;
        if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) == SQLITE_OK) {
            const int lineBytes = (pageBytes + header + 7) / 8 * 8;
            const int lines = kPageCacheKiB * 1024 / lineBytes;
            const std::size_t bytes = std::size_t(lineBytes) * std::size_t(lines);
            void* pool = hugeblocks::map(bytes);
            if (pool && sqlite3_config(SQLITE_CONFIG_PAGECACHE, pool, lineBytes, lines) != SQLITE_OK)
                hugeblocks::unmap(pool, bytes);
        }
        return true;
    }();
    Q_UNUSED(configured);
}

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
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
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return v;
    }
}

} // namespace sql
