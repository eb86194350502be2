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

QString FormatNumber(double value, const QString& pattern)
{
    static const QStringList known = {"#0", "#0.0", "#0.00", "#0.000", "#0.0000",
                                      "#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "#,##0.0000"};
    const QString p = known.contains(pattern) ? pattern : QStringLiteral("#0.00");
    // A cell never shows an empty text for a broken figure: it shows zero.
    return numbertext::Format(std::isfinite(value) ? value : 0.0, p);
}

double ParseNumber(const QString& text, bool* ok)
{
    return numbertext::Parse(text, ok);
}
