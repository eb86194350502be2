#pragma once
// The keys of setting.ini, the per-machine settings file in the application
// home, each with the value a missing key reads as.

#include <QList>
#include <QString>

struct SettingKey {
    QString section;
    QString key;
    QString defaultValue;
};

namespace settings {

// "1": the database is data/merlo.db in the application home; otherwise PATH.
inline const SettingKey NetType{QStringLiteral("NET"), QStringLiteral("TYPE"), QStringLiteral("1")};
// A SQLite file or a postgresql:// address, used when TYPE is not "1".
inline const SettingKey DataPath{QStringLiteral("DATA"), QStringLiteral("PATH"), QString()};
// The user name the login offers (the last one that logged in).
inline const SettingKey DataUserName{QStringLiteral("DATA"), QStringLiteral("USERNAME"), QStringLiteral("禾岚科技")};
inline const SettingKey DataUseSkin{QStringLiteral("DATA"), QStringLiteral("USESKIN"), QStringLiteral("0")};
inline const SettingKey DataSkinName{QStringLiteral("DATA"), QStringLiteral("SKINNAME"), QString()};
// Version date the update check compares, month/day/year.
inline const SettingKey UpdateDate{QStringLiteral("UPDATE"), QStringLiteral("DATE"), QStringLiteral("05/08/2013")};
// Copy of the database's start counter; above 10 the login hides its hint.
inline const SettingKey SystemUsedCount{QStringLiteral("SYSTEM"), QStringLiteral("USEDCOUNT"), QStringLiteral("1")};
// Names of the valid users, joined with ",".
inline const SettingKey SystemUserList{QStringLiteral("SYSTEM"), QStringLiteral("USERLIST"),
                                       QStringLiteral("系统管理员")};
inline const SettingKey PrintAutoClose{QStringLiteral("PRINT"), QStringLiteral("AUTOCLOSE"), QStringLiteral("1")};
inline const SettingKey PrintShowDialog{QStringLiteral("PRINT"), QStringLiteral("SHOWDIALOG"), QStringLiteral("1")};
inline const SettingKey PrintOptionPrice{QStringLiteral("PRINT"), QStringLiteral("OPTIONPRICE"), QString()};
inline const SettingKey PrintTemplateName{QStringLiteral("PRINT"), QStringLiteral("TEMPLATENAME"), QString()};
inline const SettingKey FormShowProductExpand{QStringLiteral("FORMSHOW"), QStringLiteral("PRODUCTEXPAND"),
                                              QStringLiteral("1")};
inline const SettingKey FormShowSaleBillPanel{QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL"),
                                              QStringLiteral("1")};
inline const SettingKey FormShowSaleBillPanel2{QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL2"),
                                               QStringLiteral("1")};
// The folder the last export was written to; the next export starts there.
inline const SettingKey ExportFolder{QStringLiteral("DATA"), QStringLiteral("EXPORTFOLDER"), QString()};
inline const SettingKey FormShowStatusBar{QStringLiteral("FORMSHOW"), QStringLiteral("SHOWSTATUSBAR"),
                                          QStringLiteral("1")};

// [STOCKSELECTED] <bill kind>: the warehouse last chosen in that kind's
// editor, starting at the kind's numbering row's `warehouse` (product bills
// "成品仓库", material and purchase bills "原材仓库"); other kinds keep none
// and read empty.
SettingKey StockSelected(int billKind);

// Every fixed key above and the [STOCKSELECTED] keys of the kinds that
// remember a warehouse.
QList<SettingKey> All();

// setting.ini in the application home.
QString File();

QString Read(const SettingKey& key);
bool Write(const SettingKey& key, const QString& value);

// Keeps the automatic backup's folder in setting.ini, for the day the
// database itself cannot be read: the damaged file's message names the
// newest backup there (dbfault::newestBackup).
void rememberBackupFolder(const QString& folder);

} // namespace settings

// Writes [SYSTEM] USERLIST of the INI file at `path`: the names of the valid
// users of cq_user (FValid = 1) joined with ",", empty when there is none.
bool SaveUserListToIni(const QString& path);

// Points this machine at the database `target` (a SQLite file or a
// postgresql:// address): writes [NET] TYPE and [DATA] PATH of the home's
// setting.ini so the next start logs in to it. The database must open and
// hold this system's tables; otherwise nothing is written and `message` says
// why. A PostgreSQL password stays in libpq's password file.
bool UseDatabase(const QString& target, QString* message);
