/*
 * Turns the texts of the global SysParas into one value that no longer follows them. Pattern,
 * separator, tax rate and customer texts go over untouched, switch texts are trimmed, and counts
 * and the divisor are parsed with a fallback, so a badly typed parameter cannot stop an editor
 * from opening.
 */
#include "BillSettings.h"

#include "Lookups.h"
#include "NumberFormat.h"
#include "SysParas.h"

namespace bills {

namespace {

// The whole text must be an integer: " 12 " gives 12, while "2.5" and "" give the fallback.
int wholeOr(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

BillSettings BillSettings::fromSysParas()
{
    const TSysParas& p = SysParas;
    BillSettings s;
    s.qtyround = p.qtyround;
    s.priceround = p.priceround;
    s.jineround = p.jineround;
    s.weighrround = p.weighrround;
    s.AutoFillPrice = p.AutoFillPrice.trimmed();
    s.AutoGetJH = p.AutoGetJH.trimmed();
    s.PRICEZHEKOU = p.PRICEZHEKOU.trimmed();
    s.CBPRICEFROM = p.CBPRICEFROM.trimmed();
    s.stockPriceTop = qMax(0, wholeOr(p.STOCKPRICETOP, 0));
    s.DEFAULTSHUILV = p.DEFAULTSHUILV;
    s.AUTOCALQTY = p.AUTOCALQTY.trimmed();
    s.TUIDAOSUANFA = p.TUIDAOSUANFA.trimmed();
    s.GuigeToQty = p.GuigeToQty.trimmed();
    s.GuigeToQtyFG = p.GuigeToQtyFG;
    bool ok = false;
    const double d = ParseNumber(p.GuigeToQtyFM, &ok);
    // A 0 and an unreadable text both give divisor 1; divisorZero tells them apart, being true
    // just for the 0.
    s.divisor = ok && d != 0 ? d : 1;
    s.divisorZero = ok && d == 0;
    s.TIAOMAINPUTQTY = IsNumeric(p.TIAOMAINPUTQTY) ? p.TIAOMAINPUTQTY.trimmed() : QString();
    // "abc" falls back to 2, and "1" is raised to 2.
    s.defRowCount = qMax(2, wholeOr(p.DefRowCount, 2));
    s.DefaultCS = p.DefaultCS;
    s.barcode = p.tiaomastart.trimmed() == QLatin1String("1");
    s.barcodeMinLength = qMax(0, wholeOr(p.tiaomaweishu, 0));
    s.showRecentPrices = p.IFSHOW5PRICE.trimmed() == QLatin1String("1");
    s.showWords = p.showdaxie.trimmed() == QLatin1String("1");
    s.showWeight = p.SHOWWEIGHT.trimmed() == QLatin1String("1");
    s.listSwitch = p.xsdqslzy.trimmed();
    s.memoMemory = p.REMSALEMEMO.trimmed() == QLatin1String("1");
    return s;
}

} // namespace bills
