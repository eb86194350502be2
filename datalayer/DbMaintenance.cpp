#include "DbMaintenance.h"
#include "SqliteConnection.h"

#include "AppHome.h"
#include "PgTools.h"
#include "PrivateFiles.h"
#include "Sql.h"
#include "Schema.h"
#include "SysParas.h"
#include "WorkFile.h"
#include "uniData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

#include <sys/stat.h>

namespace {

const QString kBackupDayCaption = QStringLiteral("上次保存数据库的日期");

MaintenanceResult failed(const QString& error, const QString& file = QString())
{
    MaintenanceResult r;
    r.error = error;
    r.file = file;
    return r;
}

// ---- SQLite through its own library: the backup API reads one consistent
// snapshot while this and other connections keep working. ----

class SqliteFile {
public:
    ~SqliteFile()
    {
        if (m_db)
            sqlite3_close(m_db);
    }
    bool open(const QString& path, int flags, QString* error)
    {
        sql::ConfigureSqlite();
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            *error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            return false;
        }
        sqlite3_busy_timeout(m_db, 15000);
        return true;
    }
    // First column of the first row as text.
    bool text(const char* statement, QString* out, QString* error)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, statement, -1, &st, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            *out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else if (rc == SQLITE_DONE)
            out->clear();
        else
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// What the copy leaves beside its target. A backup is one file in the
// rollback-journal mode (the copy takes over the live database's
// write-ahead-log mode, and a log beside a backup would be lost on the way).
// A restore moves the restored pages out of the log into the database file,
// so no log beside the file still holds pages of the database it replaced.
enum class AfterCopy { OneFile, Checkpoint };

// Copies the whole database `from` into `to` in one step of the backup API.
bool sqliteCopy(const QString& from, const QString& to, AfterCopy after, QString* error)
{
    SqliteFile src, dst;
    if (!src.open(from, SQLITE_OPEN_READONLY, error)
        || !dst.open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error))
        return false;
    sqlite3_backup* backup = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(dst.handle()));
        return false;
    }
    int rc = SQLITE_OK;
    for (int busy = 0; busy < 150;) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            ++busy;
            sqlite3_sleep(100);
        } else if (rc != SQLITE_OK) {
            break;
        }
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    QString mode;
    if (after == AfterCopy::OneFile) {
        if (!dst.text("PRAGMA journal_mode = DELETE", &mode, error))
            return false;
        if (mode != QLatin1String("delete")) {
            *error = QStringLiteral("备份文件无法转为单一文件：%1").arg(mode);
            return false;
        }
    } else {
        // Readers of other machines may hold back part of the log; they see
        // the restored pages either way, and the next checkpoint moves the rest.
        if (!dst.text("PRAGMA wal_checkpoint(TRUNCATE)", &mode, error))
            return false;
    }
    return true;
}

// The tables and key columns of our schema that a database of any version
// holds (the columns the upgrade adds are left out: an older backup is ours too).
QStringList missingFromSchema(SqliteFile& db, bool* foreign, QString* error)
{
    QSet<QString> have;
    QSet<QString> tables;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(),
                           "SELECT lower(m.name), lower(p.name) FROM sqlite_master m, pragma_table_info(m.name) p "
                           "WHERE m.type = 'table'",
                           -1, &st, nullptr)
        != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        return {QString()};
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        tables.insert(table);
        have.insert(table + QLatin1Char('.')
                    + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        return {QString()};
    }
    QStringList missing;
    *foreign = true;
    for (const TableDef& t : schema::tables()) {
        const QString table = t.name.toLower();
        if (!tables.contains(table)) {
            missing << t.name;
            continue;
        }
        *foreign = false;
        QStringList keys;
        if (!t.autoKey.isEmpty())
            keys << t.autoKey;
        for (const QStringList& k : t.uniqueKeys)
            keys << k;
        if (keys.isEmpty() && !t.columns.isEmpty())
            keys << t.columns.first().name;
        for (const QString& k : keys) {
            if (!have.contains(table + QLatin1Char('.') + k.toLower()))
                missing << t.name + QLatin1Char('.') + k;
        }
    }
    return missing;
}

// A database that opens, passes SQLite's integrity check and holds every
// table of our schema with its key columns.
bool sqliteCheck(const QString& path, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("文件不存在：%1").arg(path);
        return false;
    }
    SqliteFile db;
    QString result;
    if (!db.open(path, SQLITE_OPEN_READONLY, error) || !db.text("PRAGMA integrity_check", &result, error))
        return false;
    if (result != QLatin1String("ok")) {
        *error = QStringLiteral("数据库完整性检查未通过：%1").arg(result);
        return false;
    }
    bool foreign = true;
    const QStringList missing = missingFromSchema(db, &foreign, error);
    if (missing.size() == 1 && missing.first().isNull())
        return false;
    if (foreign) {
        *error = QStringLiteral("文件不是本系统的数据库。");
        return false;
    }
    if (!missing.isEmpty()) {
        const QStringList shown = missing.mid(0, 5);
        *error = QStringLiteral("文件不是完整的本系统数据库，缺少：%1%2")
                     .arg(shown.join(QStringLiteral("、")),
                          missing.size() > shown.size() ? QStringLiteral(" 等") : QString());
        return false;
    }
    return true;
}

// A name for the file being written beside `target`; it takes the target's
// name only when it is complete and checked.
QString workFileFor(const QString& target)
{
    return workfile::create(target);
}

void removeWorkFile(const QString& work)
{
    workfile::remove(work);
}

bool putInPlace(const QString& work, const QString& target, bool replace, QString* error)
{
    bool exists = false;
    if (workfile::moveIntoPlace(work, target, replace, error, &exists))
        return true;
    if (exists)
        *error = QStringLiteral("文件已存在，备份失败。");
    return false;
}

bool isPostgres()
{
    return frmData && sql::dialectOf(frmData->connection()) == Dialect::PostgreSQL;
}

MaintenanceResult backupTo(const QString& target, bool replace, const QDate& day)
{
    if (!frmData || !frmData->isOpen())
        return failed(QStringLiteral("数据库没有连接。"));
    const QFileInfo fi(target);
    if (!fi.absoluteDir().exists())
        return failed(QStringLiteral("备份文件夹不存在：%1").arg(fi.absolutePath()), target);
    if (!replace && fi.exists())
        return failed(QStringLiteral("文件已存在，备份失败。"), target);

    // A backup killed before it finished left its work file here.
    workfile::removeStale(fi.absolutePath());
    const QString work = workFileFor(target);
    QString error;
    bool ok;
    if (isPostgres())
        ok = pgtools::dump(ConnectionString, work, &error) && pgtools::checkDump(work, &error);
    else
        ok = sqliteCopy(DatabasePath, work, AfterCopy::OneFile, &error) && sqliteCheck(work, &error);
    if (ok)
        ok = putInPlace(work, target, replace, &error);
    removeWorkFile(work);
    if (!ok)
        return failed(QStringLiteral("备份失败：%1").arg(error), target);

    const QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
    try {
        // Inside a transaction: on SQLite it takes the write lock up front, so
        // a second machine saving bills makes it wait instead of failing.
        Transaction t;
        sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = :day WHERE fname = :caption"),
                  {{QStringLiteral("day"), text}, {QStringLiteral("caption"), kBackupDayCaption}});
        t.commit();
    } catch (const DbError& e) {
        return failed(QStringLiteral("备份文件已写好，但备份日期没有记录：%1").arg(e.message()), target);
    }
    SysParas.BackUpDate = text;
    MaintenanceResult r;
    r.ok = true;
    r.file = target;
    return r;
}

bool reconnect(QString* error)
{
    return frmData->Open(ConnectionString, error);
}

// Two names of one file (a link, another spelling of the path).
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A consistent, checked copy of the database as it is, beside the SQLite
// file (on PostgreSQL in the home's data folder), so a restore can be undone
// by restoring this copy.
bool keepPreviousDatabase(QString* copy, QString* error)
{
    QString folder;
    QString base;
    if (isPostgres()) {
        folder = AppHome::file(QStringLiteral("data"));
        base = QUrl(ConnectionString).path().mid(1);
        if (base.isEmpty() || base.contains(QLatin1Char('/')))
            base = QStringLiteral("database");
        if (!privatefiles::makeFolder(folder)) {
            *error = QStringLiteral("无法创建文件夹：%1").arg(folder);
            return false;
        }
    } else {
        const QFileInfo fi(DatabasePath);
        folder = fi.absolutePath();
        base = fi.completeBaseName();
    }
    workfile::removeStale(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString target = QDir(folder).absoluteFilePath(base + QStringLiteral("-恢复前-") + stamp
                                                             + (n > 1 ? QStringLiteral("-%1").arg(n) : QString())
                                                             + QStringLiteral(".mlo"));
        if (QFileInfo::exists(target))
            continue;
        const QString work = workFileFor(target);
        bool ok;
        if (isPostgres())
            ok = pgtools::dump(ConnectionString, work, error) && pgtools::checkDump(work, error);
        else
            ok = sqliteCopy(DatabasePath, work, AfterCopy::OneFile, error) && sqliteCheck(work, error);
        bool exists = false;
        if (ok)
            ok = workfile::moveIntoPlace(work, target, false, error, &exists);
        removeWorkFile(work);
        if (ok) {
            *copy = target;
            return true;
        }
        if (!exists)
            return false;
    }
    *error = QStringLiteral("文件名已被占用。");
    return false;
}

} // namespace

QString BackupFileName(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".mlo");
}

MaintenanceResult BackupDatabase(const QString& folder, const QDateTime& when)
{
    return backupTo(QDir(folder).absoluteFilePath(BackupFileName(when)), true, when.date());
}

MaintenanceResult BackupDatabaseToFile(const QString& file, const QDate& today)
{
    return backupTo(QFileInfo(file).absoluteFilePath(), false, today);
}

MaintenanceResult RestoreDatabase(const QString& file)
{
    if (!frmData || !frmData->isOpen())
        return failed(QStringLiteral("数据库没有连接。"));
    QString error;
    QString previous;
    if (isPostgres()) {
        if (!pgtools::checkDump(file, &error))
            return failed(QStringLiteral("恢复失败：%1").arg(error), file);
        if (!keepPreviousDatabase(&previous, &error))
            return failed(QStringLiteral("恢复前没能保存现有数据库的副本，没有恢复：%1").arg(error), file);
        // Our own idle connection holds nothing the restore needs; it is
        // opened anew so no statement prepared on the old tables survives.
        const bool restored = pgtools::restore(file, ConnectionString, &error);
        QString reopenError;
        if (!reconnect(&reopenError) && restored)
            return failed(reopenError, file);
        if (!restored)
            return failed(QStringLiteral("恢复失败：%1").arg(error), file);
    } else {
        if (sameFile(file, DatabasePath))
            return failed(QStringLiteral("恢复失败：所选文件就是正在使用的数据库。"), file);
        if (!sqliteCheck(file, &error))
            return failed(QStringLiteral("恢复失败：%1").arg(error), file);
        if (!keepPreviousDatabase(&previous, &error))
            return failed(QStringLiteral("恢复前没能保存现有数据库的副本，没有恢复：%1").arg(error), file);
        // Loaded through the backup API under SQLite's write lock and log:
        // the database is the old one or the restored one, never a mix.
        const bool restored = sqliteCopy(file, DatabasePath, AfterCopy::Checkpoint, &error);
        QString reopenError;
        if (!reconnect(&reopenError) && restored)
            return failed(reopenError, file);
        if (!restored)
            return failed(QStringLiteral("恢复失败：%1").arg(error), file);
    }
    MaintenanceResult r;
    r.ok = true;
    r.file = file;
    r.previous = previous;
    return r;
}

MaintenanceResult RestoreDumpInto(const QString& file, const QString& address)
{
    QString error;
    if (!isPostgresAddress(address))
        return failed(QStringLiteral("只能恢复到 PostgreSQL 数据库。"), file);
    if (!pgtools::checkDump(file, &error) || !pgtools::restore(file, address, &error))
        return failed(QStringLiteral("恢复失败：%1").arg(error), file);
    MaintenanceResult r;
    r.ok = true;
    r.file = file;
    return r;
}

QString ServerMaintainsMessage()
{
    return QStringLiteral("数据库服务器自行维护数据文件，无需压缩。");
}

CompactResult CompactDatabase(QString* message)
{
    if (!frmData || !frmData->isOpen()) {
        if (message)
            *message = QStringLiteral("数据库没有连接。");
        return CompactResult::Failed;
    }
    if (isPostgres()) {
        if (message)
            *message = ServerMaintainsMessage();
        return CompactResult::ServerMaintains;
    }
    try {
        sql::exec(QStringLiteral("VACUUM"));
        // VACUUM writes the whole database through the write-ahead log; the
        // checkpoint puts it into the file and gives the log's space back.
        sql::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DbError& e) {
        if (message)
            *message = e.message();
        return CompactResult::Failed;
    }
    return CompactResult::Compacted;
}

void ClearFolder(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System
                                                             | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink())
            continue;
        QFile::remove(e.absoluteFilePath());
    }
}

bool IsReportEngineInstalled()
{
    return true;
}

bool RegisterComServer(const QString& path, int flag)
{
    Q_UNUSED(flag);
    return QFileInfo::exists(path);
}

QString GetRandomHint()
{
    const qint64 n = sql::scalar(QStringLiteral("SELECT count(finterid) FROM cqfriendhint")).toLongLong();
    const qint64 r = QRandomGenerator::global()->bounded(n + 1);
    const QVariant hint = sql::scalar(QStringLiteral("SELECT fhint FROM cqfriendhint WHERE finterid = :id"),
                                      {{QStringLiteral("id"), r}});
    return hint.toString().trimmed();
}
