#include "DbHealth.h"


#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString sqliteProblem(const QSqlDatabase& db, const QString& path)
{
    const QString storage = SqliteStorageProblem(path);
    if (!storage.isEmpty())
        return storage;
    // A write that changes no row still needs a write transaction: a file
    // that SQLite opened read-only says so here.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("UPDATE pisysparameter SET fparameter = fparameter WHERE 1 = 0")))
        return QStringLiteral("数据库文件不能写入。");
    return QString();
}

} // namespace

QString SqliteStorageProblem(const QString& path)
{
    const QFileInfo fi(path);
    const QByteArray folder = QFile::encodeName(fi.absolutePath());
    struct statvfs vfs {};
    if (::statvfs(folder.constData(), &vfs) == 0) {
        if (vfs.f_flag & ST_RDONLY)
            return QStringLiteral("数据库所在的文件系统是只读的。");
        if (qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < kMinFreeBytes)
            return QStringLiteral("数据库所在的磁盘已满。");
    }
    if (::access(QFile::encodeName(fi.absoluteFilePath()).constData(), W_OK) != 0)
        return QStringLiteral("数据库文件是只读的。");
    // SQLite writes its journal beside the file.
    if (::access(folder.constData(), W_OK) != 0)
        return QStringLiteral("数据库所在的文件夹不允许写入。");
    return QString();
}

QString DatabaseWriteProblem(const QSqlDatabase& db, const QString& connectionString)
{
    if (!db.isOpen())
        return QStringLiteral("数据库没有连接。");
    // The data module opened it for reading and knows why.
    if (const QString reason = sql::readOnlyReason(db); !reason.isEmpty())
        return reason;
    if (sql::dialectOf(db) == Dialect::PostgreSQL) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SHOW transaction_read_only")) && q.next()
            && q.value(0).toString() == QLatin1String("on"))
            return QStringLiteral("数据库服务器只允许读取。");
        return QString();
    }
    return sqliteProblem(db, QFileInfo(connectionString).absoluteFilePath());
}
