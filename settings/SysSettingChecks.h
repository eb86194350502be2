#pragma once
// The tests "确定(&Y)" of the settings window runs before it writes anything,
// and the precision-pattern example. No widgets: the window copies its boxes
// in, shows the first refusal and copies the filled-in defaults back.

#include <QString>

#include <optional>

namespace syssetting {

// The typed texts the save tests; CheckSettings trims them and fills the
// empty ones with their defaults as it goes.
struct Entries {
    QString defRowCount;   // 默认单据行数
    QString autoSearchDay; // 自动查单天数
    QString billNoDecimal; // 单据编号流水号位数
    QString beginBillNo;   // 起始单号
    QString tiaomaLength;  // 条形码最短长度
    QString defaultShuilv; // 默认税率
    QString tiaomaQty;     // 条码自动输入数量
    bool autoBackup = false;
    QString backupFolder;
    bool guigeToQty = false;
    QString guigeSeparator;
    QString guigeDivisor;
    QString stockPriceTop;
};

// The tab and the control a refusal points at.
enum class Tab { Basic = 0, Billing, Other, Print, BillNumbers, Company };

struct Refusal {
    QString message;
    Tab tab;
    QString control; // object name of the box to focus
};

// The first failing test in the window's order, or nothing when every entry
// may be saved. Entries that passed keep their filled-in defaults.
std::optional<Refusal> CheckSettings(Entries& e);

// 1234.56 through the pattern, as the example beside a precision box shows it.
QString PrecisionExample(const QString& pattern);
// Does the example read as a number once its "," are gone?
bool PrecisionPatternOk(const QString& pattern);

// The start number against the largest number of `digits` digits (all
// nines), compared exactly: "99999" fits 5 digits, "100000" does not.
bool BeginBillNoFits(const QString& beginBillNo, qint64 digits);

} // namespace syssetting
