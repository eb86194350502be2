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

QString write(double value, const QString& pattern)
{
    return FormatNumber(value, pattern);
}

QString general(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

} // namespace bills::cellnum
