#include "Settings.h"

#include "AppHome.h"
#include "IniFile.h"
#include "Sql.h"

#include <QStringList>

namespace settings {

SettingKey StockSelected(int billKind)
{
    QString start;
    switch (billKind) {
    case 103:
    case 105:
    case 1:
    case 2:
        start = QStringLiteral("成品仓库");
        break;
    case 11:
    case 12:
    case 112:
    case 114:
        start = QStringLiteral("原材仓库");
        break;
    default:
        break;
    }
    return {QStringLiteral("STOCKSELECTED"), QString::number(billKind), start};
}

QList<SettingKey> All()
{
    QList<SettingKey> keys = {
        NetType,           DataPath,          DataUserName,          DataUseSkin,           DataSkinName,
        UpdateDate,        SystemUsedCount,   SystemUserList,        PrintAutoClose,        PrintShowDialog,
        PrintOptionPrice,  PrintTemplateName, FormShowProductExpand, FormShowSaleBillPanel, FormShowSaleBillPanel2,
        FormShowStatusBar, ExportFolder};
    for (int kind : {103, 105, 1, 2, 11, 12, 112, 114})
        keys << StockSelected(kind);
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

} // namespace settings

bool SaveUserListToIni(const QString& path)
{
    QStringList names;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FUserName FROM cq_user WHERE FValid = 1 ORDER BY FUserID"));
    while (q.next())
        names << q.value(0).toString();
    return WriteIniString(path, settings::SystemUserList.section, settings::SystemUserList.key,
                          names.join(QLatin1Char(',')));
}
