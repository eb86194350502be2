#pragma once
// The process-wide record of the logged-in user, the product titles, the
// paths and the system parameters.

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TSysParas {
    // The logged-in user, written by the login.
    QString UserName;
    QString UserID;
    QString IfAdmin;  // "1" for administrators
    QString Password; // the stored password value

    // Fixed product titles.
    QString SoftName = QStringLiteral("禾岚科技 - 电线行业管理系统");
    QString SimpName = QStringLiteral("禾岚电线行业管理系统");
    QString EngName = QStringLiteral("TORVA WIRE MANAGEMENT");
    QString Version = QStringLiteral("MERLO 2014 电线管理系统");

    // Paths, with a trailing "/".
    QString ExePath;
    QString Sys32Path;
    QString UPDATEDATE;

    // System parameters.
    QString BackUpDate; // "上次保存数据库的日期": day of the last backup, yyyy-MM-dd

    // Number patterns of quantities, prices, amounts and weights.
    QString qtyround = QStringLiteral("#0.00");
    QString priceround = QStringLiteral("#0.00");
    QString jineround = QStringLiteral("#0.00");
    QString weighrround = QStringLiteral("#0.00");

    // The system parameters, each loaded from its pisysparameter row (see
    // sysParamDefs() for the captions). Flags are "0"/"1"; numbers are texts.
    QString UPDATEINF;
    QString IN_VERSION; // InternalVersion()
    QString StandardID; // the default cqstandard row
    QString StandardName;
    QString DefaultUnit; // the default cqunit row
    QString DefaultCS;
    QString DefRowCount;
    QString showdaxie;
    QString xsdqslzy;
    QString cgdqslzy;
    QString cprepeathint;
    QString savepanduan;
    QString printsave;
    QString savehint;
    QString GRCBZERO;
    QString tiaomaweishu;
    QString tiaomastart;
    QString AutoNewBill;
    QString AutoSaveCB;
    QString AutoSaveJH;
    QString AutoGetJH;
    QString AutoFillPrice;
    QString PriceSource;
    QString SSHAUTO;
    QString STHAUTO;
    QString SSHAUTOPRICE;
    QString STHAUTOPRICE;
    QString CRKAUTO;
    QString CTHAUTO;
    QString CRKAUTOPRICE;
    QString CTHAUTOPRICE;
    QString ABC_A;
    QString ABC_B;
    QString ABC_C;
    QString PRICEZHEKOU;
    QString SHOW5CUSPRICE;
    QString SHOWFUNCTION;
    QString CSINFOSOURCE;
    QString AUTOSAVECSINFO;
    QString AutoSearchDay;
    QString SHOWMAINGG;
    QString SHOWPHOTO;
    QString AUTOBACKUP;
    QString USESKIN;
    QString SHOWWEIGHT;
    QString BILLNOSTYLE;
    QString BILLNODECIMAL;
    QString IFSHOW5PRICE;
    QString ONLYMODULE;
    QString GuigeToQty;
    QString GuigeToQtyFG;
    QString GuigeToQtyFM;
    QString SHOWMAINLOGO;
    QString REMSALEMEMO;
    QString BILLSHOWSTYLE;
    QString EJECTSTOCKINFO;
    QString AUTOSAVEMODEL;
    QString STOCKPRICEFROM;
    QString STOCKPRICETOP;
    QString AUTOHINTSKOUKUAN;
    QString TUIDAOSUANFA;
    QString GENERALORDERNO;
    QString BEGINBILLNO;
    QString PRINTERNAME;
    QString DEFAULTSHUILV;
    QString TIAOMAINPUTQTY;
    QString AUTOSAVEMEMO1;
    QString AUTOSAVEMEMO2;
    QString AUTOSAVEMEMO3;
    QString AUTOSAVEMEMO4;
    QString CBPRICEFROM;
    QString AUTOSAVEWULIU;
    QString USEDCOUNT;
    QString AUTOCALQTY;
};

extern TSysParas SysParas;

// What a numeric parameter may hold. A stored value that is not such a number
// is replaced at load time by the settings window's starting value, so no
// reader ever converts a non-number.
enum class ParamKind {
    Text,          // any text (flags, choices, names, folders)
    Whole,         // a whole number
    Number,        // a decimal number
    OptionalNumber // empty, or a decimal number
};

// One row of pisysparameter as a new database holds it.
struct SysParamDef {
    int id;          // fitemid and findex
    QString caption; // fname, the key
    QString field;   // fbianliang, the TSysParas field
    QString TSysParas::*member;
    QString value;   // the starting value of a new database
    int upgradeStep; // > 0: added by UpgradeDatabase in that step when missing
    ParamKind kind = ParamKind::Text;
    QString fallback; // what a non-number of a numeric parameter reads as
};

// Every parameter row: the delivered rows, then the ones UpgradeDatabase adds,
// each group in its own order.
const QList<SysParamDef>& sysParamDefs();
const SysParamDef* sysParamByField(const QString& field);

// The program's internal version: the about box's 版本号 and what
// `merlo --version` reports.
QString InternalVersion();

// The start-up load: bill kinds, working folders, parameters, default
// standard and unit. Database errors reach the caller as DbError.
void LoadSysParas(const QSqlDatabase& db);
void LoadSysParas();

// Writes the value of the parameter row named `name` (pisysparameter.fname),
// in a transaction of its own. Throws DbError.
void SaveSysParameter(const QString& name, const QString& value);

// A numeric parameter field read as a number; a value that is not a number
// (the settings window or another writer may have stored one since the load)
// gives the parameter's fallback.
qint64 SysParaWhole(QString TSysParas::*member);
double SysParaNumber(QString TSysParas::*member);
