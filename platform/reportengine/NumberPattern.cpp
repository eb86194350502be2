#include "NumberPattern.h"

#include <cmath>

namespace report {

namespace {

bool isDigitChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',')
           || c == QLatin1Char('.');
}

QString grouped(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (!std::isfinite(value)) return QString();
    int start = 0;
    while (start < pattern.size() && !isDigitChar(pattern[start]))
        ++start;
    int end = start;
    while (end < pattern.size() && isDigitChar(pattern[end]))
        ++end;
    const QString prefix = pattern.left(start);
    const QString suffix = pattern.mid(end);
    const QString body = pattern.mid(start, end - start);
    if (body.isEmpty()) {
        // No digits in the pattern: the plain number between its texts.
        return prefix + QString::number(value, 'g', 15) + suffix;
    }

    const int dot = int(body.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    const bool groups = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minDec = int(fracPart.count(QLatin1Char('0')));
    const int maxDec = minDec + int(fracPart.count(QLatin1Char('#')));

    // Through 15 significant digits first: the decimal value the user means,
    // not the binary neighbour below it.
    const double decimal = QString::number(value, 'g', 15).toDouble();
    const double scale = std::pow(10.0, maxDec);
    const double scaled = std::fabs(decimal) * scale;
    const double rounded = std::floor(scaled + 0.5 + scaled * 1e-15);
    QString digits = QString::number(rounded, 'f', 0);
    while (digits.size() <= maxDec)
        digits.prepend(QLatin1Char('0'));
    QString ip = digits.left(digits.size() - maxDec);
    QString fp = digits.mid(digits.size() - maxDec);
    while (fp.size() > minDec && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    while (ip.size() > 1 && ip.startsWith(QLatin1Char('0')) && ip.size() > minInt)
        ip.remove(0, 1);
    if (minInt == 0 && ip == QLatin1String("0") && !fp.isEmpty()) ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (groups) ip = grouped(ip);

    const bool negative = decimal < 0 && rounded != 0;
    QString number = ip;
    if (!fp.isEmpty()) number += QLatin1Char('.') + fp;
    if (number.isEmpty()) number = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

bool parseNumber(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && value) *value = v;
    return ok;
}

} // namespace report
