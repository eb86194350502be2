#include "DbMaintenance.h"
#include "SqliteConnection.h"

#include "AppHome.h"
#include "DbFaults.h"
#include "Password.h"
#include "PgTools.h"
#include "PrivateFiles.h"
#include "Sql.h"
#include "SqlSession.h"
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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kBackupDayCaption = QStringLiteral("上次保存数据库的日期");

// Why a step failed: our sentence, the engine's own words for the details,
// and whether they say the database read is damaged.
struct Failure {
    QString said;
    QString details;
    bool damaged = false;
};

MaintenanceResult failed(const QString& error, const QString& file = QString(), const QString& details = QString())
{
    MaintenanceResult r;
    r.error = error;
    r.file = file;
    r.details = details;
    return r;
}

MaintenanceResult failed(const QString& lead, const Failure& f, const QString& file)
{
    return failed(lead + f.said, file, f.details);
}

// SQLite's result `rc` as our sentence, its own words kept as details.
bool sqliteFailed(int rc, const QString& engine, Failure* f)
{
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
        f->said = QStringLiteral("文件已损坏。");
        f->damaged = true;
        break;
    case SQLITE_NOTADB:
        f->said = QStringLiteral("文件不是数据库，或者已经损坏。");
        f->damaged = true;
        break;
    case SQLITE_FULL:
        f->said = QStringLiteral("磁盘已满。");
        break;
    case SQLITE_CANTOPEN:
        f->said = QStringLiteral("文件无法打开。");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        f->said = QStringLiteral("文件或文件夹不允许写入。");
        break;
    default:
        f->said = QStringLiteral("读写文件时出错。");
        break;
    }
    f->details = engine;
    return false;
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
    bool open(const QString& path, int flags, Failure* f)
    {
        sql::ConfigureSqlite();
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            return sqliteFailed(rc, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)), f);
        sqlite3_busy_timeout(m_db, 15000);
        return true;
    }
    // First column of the first row as text.
    bool text(const char* statement, QString* out, Failure* f)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, statement, -1, &st, nullptr) != SQLITE_OK)
            return failedHere(f);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            *out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else if (rc == SQLITE_DONE)
            out->clear();
        else
            failedHere(f);
        sqlite3_finalize(st);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    bool failedHere(Failure* f) const
    {
        return sqliteFailed(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), f);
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
bool sqliteCopy(const QString& from, const QString& to, AfterCopy after, Failure* f)
{
    SqliteFile src, dst;
    if (!src.open(from, SQLITE_OPEN_READONLY, f) || !dst.open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, f))
        return false;
    sqlite3_backup* backup = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
    if (!backup)
        return dst.failedHere(f);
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
    if (rc != SQLITE_DONE)
        return sqliteFailed(rc, QString::fromUtf8(sqlite3_errstr(rc)), f);
    QString mode;
    if (after == AfterCopy::OneFile) {
        if (!dst.text("PRAGMA journal_mode = DELETE", &mode, f))
            return false;
        if (mode != QLatin1String("delete")) {
            f->said = QStringLiteral("备份文件无法转为单一文件。");
            f->details = mode;
            return false;
        }
    } else {
        // Readers of other machines may hold back part of the log; they see
        // the restored pages either way, and the next checkpoint moves the rest.
        if (!dst.text("PRAGMA wal_checkpoint(TRUNCATE)", &mode, f))
            return false;
    }
    return true;
}

// The tables and key columns of our schema that a database of any version
// holds (the columns the upgrade adds are left out: an older backup is ours too).
QStringList missingFromSchema(SqliteFile& db, bool* foreign, Failure* f)
{
    QSet<QString> have;
    QSet<QString> tables;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(),
                           "SELECT lower(m.name), lower(p.name) FROM sqlite_master m, pragma_table_info(m.name) p "
                           "WHERE m.type = 'table'",
                           -1, &st, nullptr)
        != SQLITE_OK) {
        db.failedHere(f);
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
        db.failedHere(f);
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
bool sqliteCheck(const QString& path, Failure* f)
{
    if (!QFileInfo(path).isFile()) {
        f->said = QStringLiteral("文件不存在：%1").arg(path);
        return false;
    }
    SqliteFile db;
    QString result;
    if (!db.open(path, SQLITE_OPEN_READONLY, f) || !db.text("PRAGMA integrity_check", &result, f))
        return false;
    if (result != QLatin1String("ok")) {
        f->said = QStringLiteral("文件已损坏，没有通过完整性检查。");
        f->details = result;
        f->damaged = true;
        return false;
    }
    bool foreign = true;
    const QStringList missing = missingFromSchema(db, &foreign, f);
    if (missing.size() == 1 && missing.first().isNull())
        return false;
    if (foreign) {
        f->said = QStringLiteral("文件不是本系统的数据库。");
        return false;
    }
    if (!missing.isEmpty()) {
        const QStringList shown = missing.mid(0, 5);
        f->said = QStringLiteral("文件不是完整的本系统数据库，缺少：%1%2")
                      .arg(shown.join(QStringLiteral("、")),
                           missing.size() > shown.size() ? QStringLiteral(" 等") : QString());
        return false;
    }
    return true;
}

bool putInPlace(const QString& work, const QString& target, bool replace, Failure* f, bool* exists = nullptr)
{
    bool taken = false;
    if (workfile::moveIntoPlace(work, target, replace, &f->details, &taken))
        return true;
    f->said = taken ? QStringLiteral("文件已存在。") : QStringLiteral("无法把写好的文件放到位：%1").arg(target);
    if (taken)
        f->details.clear();
    if (exists)
        *exists = taken;
    return false;
}

bool isPostgres()
{
    return frmData && sql::dialectOf(frmData->connection()) == Dialect::PostgreSQL;
}

// A checked copy of the database in `work`: a dump on PostgreSQL, one
// SQLite file otherwise.
bool writeCheckedCopy(const QString& work, Failure* f)
{
    if (isPostgres())
        return pgtools::dump(ConnectionString, work, &f->said, &f->details)
               && pgtools::checkDump(work, &f->said, &f->details);
    return sqliteCopy(DatabasePath, work, AfterCopy::OneFile, f) && sqliteCheck(work, f);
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
    const QString work = workfile::create(target);
    Failure f;
    const bool ok = writeCheckedCopy(work, &f) && putInPlace(work, target, replace, &f);
    workfile::remove(work);
    if (!ok)
        return failed(QStringLiteral("备份失败：%1").arg(f.said), target, f.details);

    const QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
    try {
        // Inside a transaction: on SQLite it takes the write lock up front, so
        // a second machine saving bills makes it wait instead of failing.
        Transaction t;
        sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = :day WHERE fname = :caption"),
                  {{QStringLiteral("day"), text}, {QStringLiteral("caption"), kBackupDayCaption}});
        t.commit();
    } catch (const DbError& e) {
        return failed(QStringLiteral("备份文件已写好，但备份日期没有记录：%1").arg(e.message()), target, e.details());
    }
    SysParas.BackUpDate = text;
    MaintenanceResult r;
    r.ok = true;
    r.file = target;
    return r;
}

// Opens the database at `location` again; its sentence and the engine's
// words on failure.
bool reconnect(const QString& location, Failure* f)
{
    return frmData->Open(location, &f->said, &f->details);
}

// Two names of one file (a link, another spelling of the path).
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString restoreStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// A consistent, checked copy of the database as it is, beside the SQLite
// file (on PostgreSQL in the home's data folder), so a restore can be undone
// by restoring this copy.
bool keepPreviousDatabase(QString* copy, Failure* f)
{
    QString folder;
    QString base;
    if (isPostgres()) {
        folder = AppHome::file(QStringLiteral("data"));
        base = QUrl(ConnectionString).path().mid(1);
        if (base.isEmpty() || base.contains(QLatin1Char('/')))
            base = QStringLiteral("database");
        if (!privatefiles::makeFolder(folder)) {
            f->said = QStringLiteral("无法创建文件夹：%1").arg(folder);
            return false;
        }
    } else {
        const QFileInfo fi(DatabasePath);
        folder = fi.absolutePath();
        base = fi.completeBaseName();
    }
    workfile::removeStale(folder);
    const QString stamp = restoreStamp();
    for (int n = 1; n < 100; ++n) {
        const QString target = QDir(folder).absoluteFilePath(base + QStringLiteral("-恢复前-") + stamp
                                                             + (n > 1 ? QStringLiteral("-%1").arg(n) : QString())
                                                             + QStringLiteral(".mlo"));
        if (QFileInfo::exists(target))
            continue;
        const QString work = workfile::create(target);
        bool exists = false;
        const bool ok = writeCheckedCopy(work, f) && putInPlace(work, target, false, f, &exists);
        workfile::remove(work);
        if (ok) {
            *copy = target;
            return true;
        }
        if (!exists)
            return false;
    }
    f->said = QStringLiteral("文件名已被占用。");
    return false;
}

// ---- A SQLite database with no sound copy to keep: its files are moved
// aside as they are, and the backup takes their place. ----

// What SQLite keeps beside a database file: its log, the log's shared
// memory, a rollback journal. All belong to the file and move with it.
const QStringList& besideSuffixes()
{
    static const QStringList s{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return s;
}

// The file at `path` was found damaged, is gone or is empty.
bool unsound(const QString& path)
{
    const QFileInfo fi(path);
    return dbfault::isDamaged(frmData->connection()) || !fi.isFile() || fi.size() == 0;
}

// "<name>-恢复前-<stamp>[-n].<suffix>", free for the file and every side file.
QString asideName(const QString& path)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    const QString stamp = restoreStamp();
    for (int n = 1; n < 100; ++n) {
        const QString name = fi.absoluteDir().absoluteFilePath(
            fi.completeBaseName() + QStringLiteral("-恢复前-") + stamp
            + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + suffix);
        const bool taken = std::any_of(besideSuffixes().cbegin(), besideSuffixes().cend(),
                                       [&](const QString& s) { return QFileInfo::exists(name + s); });
        if (!taken)
            return name;
    }
    return QString();
}

struct Moved {
    QStringList from;
    QStringList to;
};

void putBack(const Moved& moved)
{
    for (qsizetype i = moved.to.size() - 1; i >= 0; --i)
        ::rename(QFile::encodeName(moved.to[i]).constData(), QFile::encodeName(moved.from[i]).constData());
}

// Renames the database file and its side files, as they are, under one new name.
bool moveAside(const QString& path, Moved* moved, Failure* f)
{
    const QString name = asideName(path);
    if (name.isEmpty()) {
        f->said = QStringLiteral("文件名已被占用。");
        return false;
    }
    for (const QString& s : besideSuffixes()) {
        const QString from = path + s;
        if (!QFileInfo::exists(from))
            continue;
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(name + s).constData()) != 0) {
            f->said = QStringLiteral("无法移开现有的文件：%1").arg(QDir::toNativeSeparators(from));
            f->details = QString::fromLocal8Bit(std::strerror(errno));
            putBack(*moved);
            *moved = {};
            return false;
        }
        moved->from << from;
        moved->to << name + s;
    }
    return true;
}

// The backup `file`, copied and checked beside the database `target`
// first, takes the place of the database's files, which are moved aside;
// the program's connection, where one is open, is closed meanwhile (the
// caller opens it again). On failure whatever was moved is back in its place.
bool restoreInPlaceOf(const QString& file, const QString& target, QStringList* movedAside, Failure* f)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        f->said = QStringLiteral("数据库所在的文件夹不存在：%1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    workfile::removeStale(folder);
    const QString work = workfile::create(target);
    if (!sqliteCopy(file, work, AfterCopy::OneFile, f) || !sqliteCheck(work, f)) {
        workfile::remove(work);
        return false;
    }
    // Closed as a damaged file is: its log is not copied into it (nor, when
    // the file is gone, into what the connection still holds of it).
    if (frmData->isOpen())
        dbfault::markDamaged(frmData->connection());
    frmData->Close();
    Moved moved;
    bool ok = moveAside(target, &moved, f);
    if (ok && !putInPlace(work, target, false, f)) {
        putBack(moved);
        ok = false;
    }
    workfile::remove(work);
    if (ok)
        *movedAside = moved.to;
    return ok;
}

// The data module opened again on the database as the restore left it:
// restored, or as it was when the restore failed (`f` says why).
MaintenanceResult reopened(bool restored, const Failure& f, MaintenanceResult r, const QString& file,
                            const QString& location = ConnectionString)
{
    Failure reopen;
    if (!reconnect(location, &reopen) && restored)
        return failed(reopen.said, file, reopen.details);
    if (!restored)
        return failed(QStringLiteral("恢复失败："), f, file);
    r.ok = true;
    r.file = file;
    return r;
}

MaintenanceResult restoreSqlite(const QString& file)
{
    Failure f;
    if (sameFile(file, DatabasePath))
        return failed(QStringLiteral("恢复失败：所选文件就是正在使用的数据库。"), file);
    if (!sqliteCheck(file, &f))
        return failed(QStringLiteral("恢复失败："), f, file);
    MaintenanceResult r;
    if (!unsound(DatabasePath) && !keepPreviousDatabase(&r.previous, &f)) {
        // Damage the open's check did not reach: the copy's check finds it.
        if (!f.damaged)
            return failed(QStringLiteral("恢复前没能保存现有数据库的副本，没有恢复："), f, file);
        qWarning("%s\n%s", qPrintable(f.said), qPrintable(f.details));
        dbfault::markDamaged(frmData->connection());
        f = {};
    }
    bool restored;
    if (r.previous.isEmpty()) {
        restored = restoreInPlaceOf(file, DatabasePath, &r.movedAside, &f);
    } else {
        // Loaded through the backup API under SQLite's write lock and log:
        // the database is the old one or the restored one, never a mix.
        restored = sqliteCopy(file, DatabasePath, AfterCopy::Checkpoint, &f);
    }
    return reopened(restored, f, r, file);
}

// Whether `name` with the typed password is an administrator among the
// backup's own users: read from the file as it is, nothing written to it.
bool administratorOfBackup(const QString& file, const QString& name, const QString& typed, Failure* f)
{
    const QString connection = QStringLiteral("backupUsers");
    bool admin = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=ro&immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            sql::setUpSession(db);
            try {
                admin = IsAdministratorOf(db, name, typed);
            } catch (const DbError& e) {
                f->details = e.details();
            }
            sql::forgetStatements(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!admin)
        f->said = QStringLiteral("所选备份中没有这个系统管理员，或者密码不对。请在登录窗口输入所选备份中"
                                 "系统管理员的名称和密码后再试。");
    return admin;
}

MaintenanceResult restorePostgres(const QString& file)
{
    Failure f;
    if (!pgtools::checkDump(file, &f.said, &f.details))
        return failed(QStringLiteral("恢复失败："), f, file);
    MaintenanceResult r;
    if (!keepPreviousDatabase(&r.previous, &f))
        return failed(QStringLiteral("恢复前没能保存现有数据库的副本，没有恢复："), f, file);
    // Our own idle connection holds nothing the restore needs; it is
    // opened anew so no statement prepared on the old tables survives.
    const bool restored = pgtools::restore(file, ConnectionString, &f.said, &f.details);
    return reopened(restored, f, r, file);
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
    return isPostgres() ? restorePostgres(file) : restoreSqlite(file);
}

MaintenanceResult RestoreRefusedDatabase(const QString& file, const QString& location, const QString& name,
                                         const QString& typed)
{
    Failure f;
    if (!frmData || isPostgresAddress(location))
        return failed(QStringLiteral("恢复失败：只能在登录时恢复数据库文件。"), file);
    if (sameFile(file, location))
        return failed(QStringLiteral("恢复失败：所选文件就是这个数据库文件。"), file);
    if (!sqliteCheck(file, &f) || !administratorOfBackup(file, name, typed, &f))
        return failed(QStringLiteral("恢复失败："), f, file);
    MaintenanceResult r;
    const bool restored = restoreInPlaceOf(file, QFileInfo(location).absoluteFilePath(), &r.movedAside, &f);
    return reopened(restored, f, r, file, location);
}

MaintenanceResult RestoreDumpInto(const QString& file, const QString& address)
{
    Failure f;
    if (!isPostgresAddress(address))
        return failed(QStringLiteral("只能恢复到 PostgreSQL 数据库。"), file);
    if (!pgtools::checkDump(file, &f.said, &f.details) || !pgtools::restore(file, address, &f.said, &f.details))
        return failed(QStringLiteral("恢复失败："), f, file);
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
