/*
 * Converts between cell texts and numbers: read and figure take a text in, write and general put a
 * value out. A blank cell takes the caller's default, and a text that does not parse comes back as
 * nullopt.
 */
#include "CellNumbers.h"

#include "NumberFormat.h"

#include <cmath>

namespace bills::cellnum {

std::optional<double> read(const QString& text, const QString& emptyDefault)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        t = emptyDefault;
    bool ok = false;
    const double v = ParseNumber(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<numbertext::ExactDecimal> figure(const QString& text, const QString& emptyDefault)
{
    const auto v = read(text, emptyDefault);
    if (!v)
        return std::nullopt;
    return numbertext::ExactDecimal::FromFigure(*v);
}

QString write(double value, const QString& pattern)
{
    return FormatNumber(value, pattern);
}

QString write(const numbertext::ExactDecimal& value, const QString& pattern)
{
    // The nearest double's 15-digit form is the figure itself, which the
    // formatter rounds.
    return FormatNumber(value.toDouble(), pattern);
}

QString general(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Covers negative zero as well, which would otherwise print as "-0".
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

} // namespace bills::cellnum
