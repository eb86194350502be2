#include "NumberFormat.h"

#include "NumberText.h"

#include <QStringList>

#include <cmath>

// The screen's patterns are the ten precision patterns; the digits come from
// the one platform formatter that the report engine uses too.

int PatternDecimals(const QString& pattern)
{
    return numbertext::PatternDecimals(pattern);
}

double RoundHalfAway(double value, int decimals)
{
    return numbertext::RoundHalfAway(value, decimals);
}

namespace {

bool knownPattern(const QString& pattern)
{
    static const QStringList known = {"#0",    "#0.0",    "#0.00",    "#0.000",    "#0.0000",
                                      "#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "#,##0.0000"};
    return known.contains(pattern);
}

} // namespace

int ShownDecimals(const QString& pattern)
{
    return knownPattern(pattern) ? PatternDecimals(pattern) : 2;
}

double ShownFigure(double value, int shownDecimals)
{
    return std::isfinite(value) ? RoundHalfAway(value, shownDecimals) : 0;
}

QString FormatNumber(double value, const QString& pattern)
{
    const QString p = knownPattern(pattern) ? pattern : QStringLiteral("#0.00");
    // A cell never shows an empty text for a broken figure: it shows zero.
    return numbertext::Format(std::isfinite(value) ? value : 0.0, p);
}

double ParseNumber(const QString& text, bool* ok)
{
    return numbertext::Parse(text, ok);
}
