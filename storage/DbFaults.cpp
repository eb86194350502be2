#include "DbFaults.h"

#include "AppHome.h"
#include "SqliteConnection.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace dbfault {

namespace {

BackupFolderSource& backupFolderSource()
{
    static BackupFolderSource source = nullptr;
    return source;
}

// The fixed start of the damaged file's reason: a connection whose
// read-only reason starts with it was found damaged.
const QString kDamaged = QStringLiteral("数据库文件已损坏。");

// SQLite's primary result code of a failed statement (the driver reports
// the code as a number; extended codes keep the primary one in the low byte).
int sqliteCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

} // namespace

DbError::Kind classify(const QSqlDatabase& db, const QSqlError& error)
{
    if (sql::dialectOf(db) == Dialect::SQLite) {
        switch (sqliteCode(error)) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
            return DbError::Kind::Storage;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return DbError::Kind::Damaged;
        case SQLITE_BUSY:
            return DbError::Kind::Busy;
        default:
            return DbError::Kind::Database;
        }
    }
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("53100") || state == QLatin1String("25006"))
        return DbError::Kind::Storage;
    if (state == QLatin1String("XX001") || state == QLatin1String("XX002"))
        return DbError::Kind::Damaged;
    if (state == QLatin1String("55P03"))
        return DbError::Kind::Busy;
    // No answer at all, a connection failure, the server shutting down, or
    // the session it ended after a silence inside a transaction.
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
        || state == QLatin1String("25P03"))
        return DbError::Kind::Lost;
    return DbError::Kind::Database;
}

QString refusal(const QString& reason)
{
    return QStringLiteral("数据库只能读取，不能保存：") + reason;
}

QString storageReason(const QSqlDatabase& db, const QSqlError& error)
{
    const QString after = QStringLiteral("刚才的操作没有完成；程序现在只能查看数据，本次所作的任何修改都无法保存。");
    if (sql::dialectOf(db) != Dialect::SQLite) {
        if (error.nativeErrorCode() == QLatin1String("53100"))
            return QStringLiteral("数据库服务器的磁盘已满。") + after
                   + QStringLiteral("请数据库管理员腾出磁盘空间后，重新启动程序。");
        return QStringLiteral("数据库服务器只允许读取。") + after
               + QStringLiteral("请数据库管理员恢复写入后，重新启动程序。");
    }
    switch (sqliteCode(error)) {
    case SQLITE_FULL:
        return QStringLiteral("数据库所在的磁盘已满。") + after + QStringLiteral("请腾出磁盘空间后，重新启动程序。");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的。") + after
               + QStringLiteral("请恢复数据库文件及其文件夹的写入权限后，重新启动程序。");
    default:
        return QStringLiteral("读写数据库文件时出错（磁盘故障、已满或已被移除）。") + after
               + QStringLiteral("请检查数据库所在的磁盘后，重新启动程序。");
    }
}

QString checkpointFailedReason()
{
    return QStringLiteral("数据库的日志无法写回数据库文件，日志会越来越大。刚才的操作已经保存；"
                          "程序现在只能查看数据，之后的修改都无法保存。请检查数据库所在的磁盘后，重新启动程序。");
}

namespace {

// How a backup comes back: through 数据恢复, which moves the old file and
// its log aside; a backup copied by hand goes alone, the old log moved away
// first, or the open sets that log aside.
QString restoreFromBackup()
{
    const QString backup = newestBackup();
    const QString how = QStringLiteral("请通过“数据恢复”用最近的备份恢复数据库（手工复制备份时只复制备份文件本身，"
                                       "并先把数据库旁边原有的 -wal 和 -shm 文件移走）。");
    return backup.isEmpty() ? how + QStringLiteral("没有找到自动备份。")
                            : how + QStringLiteral("最近的备份是：%1").arg(QDir::toNativeSeparators(backup));
}

} // namespace

QString damagedReason(bool opened, const QString& logCopy)
{
    const QString log =
        logCopy.isEmpty()
            ? QString()
            : QStringLiteral("它的日志文件已损坏，其中最后保存的内容读不出来；日志文件的副本保存在：%1。")
                  .arg(QDir::toNativeSeparators(logCopy));
    if (!opened)
        return kDamaged + log + QStringLiteral("程序无法打开它，也没有向它写入任何内容。") + restoreFromBackup();
    return kDamaged + log + QStringLiteral("程序现在只能查看数据，不会再向这个文件写入任何内容。")
           + restoreFromBackup();
}

QString emptyFileReason(const QString& path)
{
    return QStringLiteral("数据库文件是空的（0 字节），里面没有任何数据：%1。程序没有向它写入任何内容。")
               .arg(QDir::toNativeSeparators(path))
           + restoreFromBackup();
}

QString missingFileReason(const QString& path)
{
    return QStringLiteral("数据库文件不存在：%1。").arg(QDir::toNativeSeparators(path)) + restoreFromBackup();
}

QString notADatabaseReason(const QString& path)
{
    return QStringLiteral("这个文件不是本程序的数据库文件，或者已经损坏：%1。程序没有向它写入任何内容。请检查设置的数据库位置；")
               .arg(QDir::toNativeSeparators(path))
           + restoreFromBackup();
}

QString stuckJournalReason(const QString& path)
{
    return QStringLiteral("数据库文件旁有一次没有完成的保存留下的回滚日志：%1-journal。它必须先写回数据库文件，"
                          "数据库才能读取，但本机用户不能写入这个数据库文件或它所在的文件夹。程序没有读取或改动它们。"
                          "请让本机用户可以写入数据库文件和它所在的文件夹后再打开；不要删除或移走这个日志文件，"
                          "否则那次没有完成的保存会损坏数据库。")
        .arg(QDir::toNativeSeparators(path));
}

QString busyText()
{
    return QStringLiteral("另一台电脑（或另一个程序）正在使用这些数据，等了几秒仍未用完，本次没有做任何修改。"
                          "请稍后再试一次。");
}

QString otherDatabaseText()
{
    return QStringLiteral("数据库操作失败，操作没有完成。请再试一次；仍然失败时，请把详细信息告诉系统管理员。");
}

QString lastSaveCutText(const QString& copy)
{
    return QStringLiteral("程序上次没有正常结束（例如突然断电），中断前的最后一次保存可能没有存入数据库，"
                          "请核对最近保存的单据。那次保存的日志副本保存在：%1")
        .arg(QDir::toNativeSeparators(copy));
}

QString foreignLogText(const QString& aside)
{
    return QStringLiteral("数据库文件旁边的日志文件不属于这个数据库（例如用备份覆盖数据库文件时留下了原来的日志），"
                          "没有使用它，已原样移到：%1")
        .arg(QDir::toNativeSeparators(aside));
}

QString foreignLogStuckText(const QString& log)
{
    return QStringLiteral("数据库文件旁边的日志文件不属于这个数据库，也无法把它移开，没有打开数据库。"
                          "请把这个文件移到别处后再试：%1")
        .arg(QDir::toNativeSeparators(log));
}

QString backupFolder()
{
    QString where;
    if (backupFolderSource())
        where = backupFolderSource()().trimmed();
    if (const QSqlDatabase db = sql::programConnection(); where.isEmpty() && db.isOpen()) {
        // Before the parameters are loaded (at the login). Read bare: the
        // file may be the damaged one.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = :n"));
        q.bindValue(QStringLiteral(":n"), QStringLiteral("退出时自动备份数据库"));
        if (q.exec() && q.next())
            where = q.value(0).toString().trimmed();
    }
    if (where.isEmpty())
        where = AppHome::file(QStringLiteral("backup"));
    return where;
}

QString newestBackup(const QString& folder)
{
    const QString given = folder.trimmed();
    const QDir dir(given.isEmpty() ? backupFolder() : given);
    static const QRegularExpression name(QStringLiteral("^\\d{14}\\.mlo$"));
    const QStringList files = dir.entryList({QStringLiteral("*.mlo")}, QDir::Files, QDir::Name);
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (name.match(*it).hasMatch())
            return dir.absoluteFilePath(*it);
    }
    return QString();
}

void setBackupFolderSource(BackupFolderSource source)
{
    backupFolderSource() = source;
}

void markDamaged(const QSqlDatabase& db, const QString& reason)
{
    if (isDamaged(db))
        return;
    if (sqlite3* lite = sql::SqliteHandle(db)) {
        // Closing the last connection would copy the log into the damaged file.
        sqlite3_db_config(lite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_wal_autocheckpoint(lite, 0);
    }
    sql::setReadOnly(db, reason.isEmpty() ? damagedReason() : reason);
}

bool isDamaged(const QSqlDatabase& db)
{
    return sql::readOnlyReason(db).startsWith(kDamaged);
}

void markUnwritable(const QSqlDatabase& db, const QString& reason)
{
    // A damaged file stays known as damaged; the first storage failure's
    // reason is kept.
    if (sql::readOnlyReason(db).isEmpty())
        sql::setReadOnly(db, reason);
}

namespace {
ReadOnlyNotice g_notice = nullptr;
// The connection turned read-only and nothing has said so yet.
bool g_untold = false;
// What tellReadOnly() last said, for a notice held till then.
QString g_toldText;
QString g_toldDetails;
int g_held = 0;

void noteUntold(const QString& text, const QString& details)
{
    g_untold = true;
    g_toldText = text;
    g_toldDetails = details;
}
} // namespace

void setReadOnlyNotice(ReadOnlyNotice notice)
{
    g_notice = notice;
}

void tellReadOnly(const QString& text, const QString& details)
{
    noteUntold(text, details);
    if (g_notice && g_held == 0)
        g_notice(text, details);
}

ReadOnlyNoticeHeld::ReadOnlyNoticeHeld()
{
    ++g_held;
}

ReadOnlyNoticeHeld::~ReadOnlyNoticeHeld()
{
    if (--g_held == 0 && g_untold && g_notice && !g_toldText.isEmpty())
        g_notice(g_toldText, g_toldDetails);
}

void passedOver(const DbError& e)
{
    if ((e.kind() == DbError::Kind::Storage || e.kind() == DbError::Kind::Damaged) && g_untold && g_notice)
        g_notice(e.message(), e.details());
}

void toldBy(const DbError& e)
{
    if (e.kind() == DbError::Kind::Storage || e.kind() == DbError::Kind::Damaged)
        toldReadOnly();
}

void toldReadOnly()
{
    g_untold = false;
}

bool takeUntoldReadOnly()
{
    return g_held == 0 && std::exchange(g_untold, false);
}

DbError fromEngine(const QSqlDatabase& db, const QSqlError& error, const QString& explained, const QString& statement)
{
    const QString details = error.text().trimmed();
    const DbError::Kind kind = classify(db, error);
    // The engine's words reach the log whatever a caller shows of the error.
    qWarning("%s\n%s", qPrintable(details), qPrintable(statement.left(500)));
    if (kind == DbError::Kind::Storage || kind == DbError::Kind::Damaged) {
        const bool wasWritable = sql::readOnlyReason(db).isEmpty();
        if (kind == DbError::Kind::Storage)
            markUnwritable(db, storageReason(db, error));
        else
            markDamaged(db);
        // Untold until the fault box shows the error, or the site that
        // passes it over says so (passedOver).
        const QString text = refusal(sql::readOnlyReason(db));
        if (wasWritable)
            noteUntold(text, details);
        return DbError(kind, text, details, statement);
    }
    if (kind == DbError::Kind::Busy)
        return DbError(kind, busyText(), details, statement);
    // The connection's own sentence comes first, the engine's text after it.
    QString ours = explained.trimmed();
    if (ours == details || ours == error.text())
        ours.clear();
    else if (!details.isEmpty() && ours.endsWith(details))
        ours = ours.chopped(details.size()).trimmed();
    if (ours.isEmpty() && kind == DbError::Kind::Lost)
        ours = QStringLiteral("与数据库服务器的连接已断开，操作没有完成。请检查网络和数据库服务器后再试。");
    if (ours.isEmpty())
        return DbError(DbError::Kind::Database, otherDatabaseText(), details, statement);
    return DbError(kind == DbError::Kind::Lost ? kind : DbError::Kind::Database, ours, details, statement);
}

namespace {
int g_openBudget = -1;
qint64 g_openBytes = -1;
} // namespace

int openCheckBudget(qint64 fileBytes)
{
    if (g_openBudget >= 0)
        return g_openBudget;
    return fileBytes > (g_openBytes >= 0 ? g_openBytes : kOpenCheckBytes) ? kPartialCheckMs : kQuickCheckMs;
}

void setOpenCheckBudget(int ms)
{
    g_openBudget = ms;
}

void setOpenCheckBytes(qint64 bytes)
{
    g_openBytes = bytes;
}

QString QuickCheck(const QSqlDatabase& db, int budgetMs, bool* finished)
{
    if (finished)
        *finished = true;
    sqlite3* lite = sql::SqliteHandle(db);
    if (!lite)
        return QString();
    if (budgetMs <= 0) {
        if (finished)
            *finished = false;
        return QString();
    }
    // The check of the pages is one step of SQLite's program, which the
    // progress handler never sees; an interrupt from a watch stops it.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool stopped = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::milliseconds(budgetMs), [&] { return done; })) {
            stopped = true;
            sqlite3_interrupt(lite);
        }
    });
    QString problem;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(lite, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const QString said = QString::fromUtf8(text ? text : "");
            if (said != QLatin1String("ok"))
                problem = said;
        }
    }
    const int primary = sqlite3_extended_errcode(lite) & 0xff;
    const QString message = QString::fromUtf8(sqlite3_errmsg(lite));
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_one();
    watch.join();
    sqlite3_finalize(stmt);
    // Only damage counts here: a busy or locked file is the login's matter.
    if (problem.isEmpty() && rc != SQLITE_ROW && rc != SQLITE_DONE
        && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB))
        problem = message;
    // An interrupt may have stopped the check with a partial account.
    if (stopped && rc != SQLITE_ROW)
        problem = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? message : QString();
    if (finished)
        *finished = !stopped;
    return problem;
}

} // namespace dbfault
