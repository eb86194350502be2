#pragma once
// The cases of the line-arithmetic tables, written like the worked examples:
// "KEY=value;KEY=value" for the settings and the cells of a line.
#include "BillSettings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <algorithm>

namespace linecases {

// "KEY=value;KEY=value" into pairs, in order; a value may be empty.
inline QList<QPair<QString, QString>> pairs(const QString& text)
{
    QList<QPair<QString, QString>> out;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        out.append({item.left(eq), item.mid(eq + 1)});
    }
    return out;
}

// A kind's settings with every switch "0" and "*" between a specification's
// numbers, then the case's "KEY=value" over them. A key the table does not
// know stops the test program: a misspelt setting must not pass unseen.
inline bills::BillSettings settingsFrom(const QString& text)
{
    using S = bills::BillSettings;
    bills::BillSettings s;
    for (QString S::*f : {&S::AutoFillPrice, &S::AutoGetJH, &S::PRICEZHEKOU, &S::CBPRICEFROM, &S::AUTOCALQTY,
                          &S::TUIDAOSUANFA, &S::GuigeToQty})
        s.*f = QStringLiteral("0");
    s.GuigeToQtyFG = QStringLiteral("*");
    static const QList<QPair<const char*, QString S::*>> keys{
        {"AutoFillPrice", &S::AutoFillPrice},  {"AutoGetJH", &S::AutoGetJH},       {"PRICEZHEKOU", &S::PRICEZHEKOU},
        {"CBPRICEFROM", &S::CBPRICEFROM},      {"AUTOCALQTY", &S::AUTOCALQTY},     {"TUIDAOSUANFA", &S::TUIDAOSUANFA},
        {"GuigeToQty", &S::GuigeToQty},        {"GuigeToQtyFG", &S::GuigeToQtyFG}, {"qtyround", &S::qtyround},
        {"priceround", &S::priceround},        {"jineround", &S::jineround},       {"DEFAULTSHUILV", &S::DEFAULTSHUILV},
        {"TIAOMAINPUTQTY", &S::TIAOMAINPUTQTY}};
    for (const auto& [k, v] : pairs(text)) {
        if (k == QLatin1String("divisor")) {
            s.divisor = v.toDouble();
            continue;
        }
        const auto it = std::find_if(keys.begin(), keys.end(),
                                     [&](const auto& e) { return k == QLatin1String(e.first); });
        if (it == keys.end())
            qFatal("unknown setting %s", qPrintable(k));
        s.*(it->second) = v;
    }
    return s;
}

} // namespace linecases
