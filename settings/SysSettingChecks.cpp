#include "SysSettingChecks.h"

#include "NumberText.h"

#include <QDir>
#include <QFileInfo>

namespace syssetting {

namespace {

// A number as every reader takes it (numbertext::Parse: "1,000" is 1000,
// "inf" is none).
bool isNumber(const QString& t, double* v = nullptr)
{
    bool ok = false;
    const double d = numbertext::Parse(t, &ok);
    if (v)
        *v = d;
    return ok;
}

// A number box's text is saved without its commas: the bill numbers and
// the line cells read the setting as a plain figure.
bool numberBox(QString& t)
{
    if (!isNumber(t))
        return false;
    t.remove(QLatin1Char(','));
    return true;
}

// The spin-backed counts are whole numbers; a fraction would be replaced
// by its default at the next start, a value the user never saw.
bool isWhole(const QString& t, qint64* v = nullptr)
{
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (v)
        *v = n;
    return ok;
}

QString filled(const QString& text, const char* fallback)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

Refusal refuse(const char* text, Tab tab, const char* control)
{
    return {QString::fromUtf8(text), tab, QString::fromUtf8(control)};
}

} // namespace

std::optional<Refusal> CheckSettings(Entries& e)
{
    qint64 n = 0;
    e.defRowCount = filled(e.defRowCount, "11");
    if (!isWhole(e.defRowCount, &n))
        return refuse("默认单据行数输入错误，请更正!", Tab::Basic, "edDefRowCount");
    if (n < 3)
        return refuse("默认单据行数必须大于3，请更正!", Tab::Basic, "edDefRowCount");

    e.autoSearchDay = filled(e.autoSearchDay, "7");
    if (!isWhole(e.autoSearchDay, &n))
        return refuse("自动查单天数输入错误，请更正!", Tab::Basic, "edAutoSearchDay");
    if (n < 2)
        return refuse("自动查单天数必须大于2，请更正!", Tab::Basic, "edAutoSearchDay");

    qint64 digits = 0;
    e.billNoDecimal = filled(e.billNoDecimal, "3");
    if (!isWhole(e.billNoDecimal, &digits))
        return refuse("流水编号位数输入错误，请更正!", Tab::BillNumbers, "edBILLNODECIMAL");
    if (digits < 2)
        return refuse("流水编号位数必须大于2，请更正!", Tab::BillNumbers, "edBILLNODECIMAL");

    e.beginBillNo = filled(e.beginBillNo, "0");
    if (!numberBox(e.beginBillNo))
        return refuse("起始单号设置错误，必须输入数字!", Tab::BillNumbers, "edBEGINBILLNO");
    if (e.beginBillNo != QLatin1String("0") && !BeginBillNoFits(e.beginBillNo, digits))
        return refuse("起始单号设置过大，请重新设置!", Tab::BillNumbers, "edBEGINBILLNO");

    e.tiaomaLength = filled(e.tiaomaLength, "3");
    if (!isWhole(e.tiaomaLength, &n))
        return refuse("条码最少位数输入错误，请更正!", Tab::Basic, "edtiaomaqty");
    if (n < 3)
        return refuse("条码最少位数必须大于3，请更正!", Tab::Basic, "edtiaomaqty");

    e.defaultShuilv = e.defaultShuilv.trimmed();
    if (!e.defaultShuilv.isEmpty() && !numberBox(e.defaultShuilv))
        return refuse("默认税率输入错误，请更正!", Tab::Basic, "edDEFAULTSHUILV");

    e.tiaomaQty = e.tiaomaQty.trimmed();
    if (!e.tiaomaQty.isEmpty() && !numberBox(e.tiaomaQty))
        return refuse("“条码开单自动输入数量”输入错误，请更正!", Tab::Basic, "edTIAOMAINPUTQTY");

    e.backupFolder = e.backupFolder.trimmed();
    if (e.autoBackup && (e.backupFolder.isEmpty() || !QFileInfo(e.backupFolder).isDir()))
        return refuse("数据备份存放目录不正确，请选择正确的存放目录!", Tab::Basic, "AUTOBACKUPDirectory");

    if (e.guigeToQty) {
        e.guigeSeparator = e.guigeSeparator.trimmed();
        if (e.guigeSeparator.isEmpty())
            return refuse("根据规格推导计算数量时，必须输入数字间的分隔符号!", Tab::Billing, "edGuigeToQtyFG");
        e.guigeDivisor = filled(e.guigeDivisor, "1");
        if (!numberBox(e.guigeDivisor))
            return refuse("分母参数设置错误，必须输入数字!", Tab::Billing, "edGuigeToQtyFM");
    }
    // Saved also when the rule is off, so turning it on later starts sound.
    e.guigeSeparator = filled(e.guigeSeparator, "*");
    e.guigeDivisor = filled(e.guigeDivisor, "1");

    e.stockPriceTop = filled(e.stockPriceTop, "5");
    if (!isWhole(e.stockPriceTop))
        return refuse("【存货价格取均价时，默认取最近发生次数】输入错误，请更正!", Tab::Other, "edSTOCKPRICETOP");
    return std::nullopt;
}

QString PrecisionExample(const QString& pattern)
{
    return numbertext::Format(1234.56, pattern.trimmed());
}

bool PrecisionPatternOk(const QString& pattern)
{
    QString example = PrecisionExample(pattern);
    example.remove(QLatin1Char(','));
    return isNumber(example);
}

bool BeginBillNoFits(const QString& beginBillNo, qint64 digits)
{
    const QString t = beginBillNo.trimmed();
    if (digits <= 0)
        return false;
    // Up to 18 nines fit a 64-bit whole number; compare whole numbers exactly.
    qint64 start = 0;
    if (digits <= 18 && isWhole(t, &start)) {
        qint64 limit = 0;
        for (qint64 i = 0; i < digits; ++i)
            limit = limit * 10 + 9;
        return start <= limit;
    }
    double value = 0;
    if (!isNumber(t, &value))
        return false;
    // A fraction, or more digits than a whole number holds: the limit as a
    // decimal number is 10^digits - 1.
    QString nines(int(qMin<qint64>(digits, 400)), QLatin1Char('9'));
    return value <= nines.toDouble();
}

} // namespace syssetting
