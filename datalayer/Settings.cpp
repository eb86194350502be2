#include "Settings.h"

#include "AppHome.h"
#include "BillParas.h"
#include "IniFile.h"
#include "Sql.h"

#include <QStringList>

namespace settings {

SettingKey StockSelected(int billKind)
{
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
