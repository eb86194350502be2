/*
 * Reads and writes the machine's INI settings, publishes the valid users' names to such a file,
 * and switches the machine to another database after a trial connection. Reads and writes of
 * single keys pass through one file path and take their section, name and default from a
 * SettingKey. A callback registered during static initialization also lets the fault reporting
 * look up the backup folder.
 */
#include "Settings.h"

#include "AppHome.h"
#include "DbFaults.h"
#include "BillParas.h"
#include "IniFile.h"
#include "Sql.h"
#include "SysParas.h"
#include "uniData.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace {

// The automatic backup's folder as the database last named it.
const SettingKey kBackupFolder{QStringLiteral("DATA"), QStringLiteral("BACKUPFOLDER"), QString()};

// The system parameter's folder, else the one remembered here: the damaged
// file's message names the newest backup even when the file cannot be read.
QString backupFolder()
{
    const QString parameter = SysParas.AUTOBACKUP.trimmed();
    return parameter.isEmpty() ? settings::Read(kBackupFolder) : parameter;
}

// The comma expression yields true, so initializing this constant performs the registration
// without a call from elsewhere.
[[maybe_unused]] const bool backupFolderKnown = (dbfault::setBackupFolderSource(&backupFolder), true);

} // namespace

namespace settings {

SettingKey StockSelected(int billKind)
{
    // The leading :: reaches the global lookup, which the parameter of the same name hides. An
    // unknown kind gives a null pointer and so an empty default.
    const BillKindDef* kind = ::billKind(billKind);
    return {QStringLiteral("STOCKSELECTED"), QString::number(billKind), kind ? kind->warehouse : QString()};
}

QList<SettingKey> All()
{
    QList<SettingKey> keys = {
        NetType,           DataPath,          DataUserName,          DataUseSkin,           DataSkinName,
        UpdateDate,        SystemUsedCount,   SystemUserList,        PrintAutoClose,        PrintShowDialog,
        PrintOptionPrice,  PrintTemplateName, FormShowProductExpand, FormShowSaleBillPanel, FormShowSaleBillPanel2,
        FormShowStatusBar, ExportFolder};
    for (const BillKindDef& kind : billKinds())
        if (!kind.warehouse.isEmpty())
            keys << StockSelected(kind.typeId);
    return keys;
}

QString File()
{
    return AppHome::file(QStringLiteral("setting.ini"));
}

QString Read(const SettingKey& key)
{
    return ReadIniString(File(), key.section, key.key, key.defaultValue);
}

bool Write(const SettingKey& key, const QString& value)
{
    return WriteIniString(File(), key.section, key.key, value);
}

void rememberBackupFolder(const QString& folder)
{
    // A blank folder keeps the last one remembered, and an unchanged one causes no write.
    const QString where = folder.trimmed();
    if (!where.isEmpty() && Read(kBackupFolder) != where)
        Write(kBackupFolder, where);
}

} // namespace settings

bool SaveUserListToIni(const QString& path)
{
    QStringList names;
    // A failing query throws DbError here, before the INI file is touched.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FUserName FROM cq_user WHERE FValid = 1 ORDER BY FUserID"));
    while (q.next())
        names << q.value(0).toString();
    return WriteIniString(path, settings::SystemUserList.section, settings::SystemUserList.key,
                          names.join(QLatin1Char(',')));
}

bool UseDatabase(const QString& target, QString* message)
{
    const bool pg = isPostgresAddress(target);
    const QString location = pg ? target : QFileInfo(target).absoluteFilePath();
    // Checked before connecting, because SQLite can create an empty database where the file is
    // missing.
    if (!pg && !QFileInfo(location).isFile()) {
        *message = QStringLiteral("数据库文件不存在：%1").arg(location);
        return false;
    }
    // A fresh name keeps the trial from replacing a connection already registered with Qt.
    const QString name = QStringLiteral("use-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    bool ours = false;
    const bool opened = openConnection(name, location, false, &error);
    if (opened) {
        // The handle and the query end with this block, since removeDatabase wants no live user of
        // the connection. The false keeps Qt from opening it again.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery q(db);
        // COUNT(*) gives a row even for an empty table, so this tests that cq_user can be read,
        // not that it has users.
        ours = q.exec(QStringLiteral("SELECT COUNT(*) FROM cq_user")) && q.next();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!opened) {
        *message = QStringLiteral("无法连接数据库：%1").arg(error);
        return false;
    }
    if (!ours) {
        *message = QStringLiteral("这不是本系统的数据库（没有用户表），设置没有改动：%1").arg(location);
        return false;
    }
    // The home's own database is stored as TYPE "1" with an empty PATH; another target as "0" with
    // its full location.
    const bool home = !pg && location == QFileInfo(AppHome::defaultDatabase()).absoluteFilePath();
    if (!settings::Write(settings::NetType, home ? QStringLiteral("1") : QStringLiteral("0"))
        || !settings::Write(settings::DataPath, home ? QString() : location)) {
        *message = QStringLiteral("无法写入设置文件：%1").arg(settings::File());
        return false;
    }
    *message = QStringLiteral("本机已设为使用数据库：%1（设置文件 %2）").arg(location, settings::File());
    return true;
}
