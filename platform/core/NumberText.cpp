#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace numbertext {

namespace {

bool isDigitChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The usual figure rounded without the text of its 15 digits: while the
// scaled figure stays below 1e9 its 15-digit form and its binary value
// differ by less than 1e-5 of a unit, so a fraction farther than 1e-3 from
// one half rounds the same either way. |value| rounded half away from zero,
// as a whole number of 10^-decimals units; false for anything closer to one
// half (or too large), which the digits must decide.
bool shortUnits(double value, int decimals, qint64* units)
{
    if (!std::isfinite(value) || decimals < 0 || decimals >= int(std::size(kPowers)))
        return false;
    const double scaled = std::fabs(value) * kPowers[decimals];
    if (scaled >= 1e9)
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= 1e-3)
        return false;
    *units = qint64(whole) + (fraction > 0.5 ? 1 : 0);
    return true;
}

// The digits of the usual figure from its whole number of units (shortUnits);
// false leaves it to roundedDigits.
bool quickDigits(double value, int decimals, QString* intPart, QString* fracPart)
{
    qint64 units = 0;
    if (!shortUnits(value, decimals, &units))
        return false;
    const qint64 power = qint64(kPowers[decimals]);
    *intPart = QString::number(units / power);
    *fracPart = decimals == 0 ? QString() : QString::number(units % power).rightJustified(decimals, QLatin1Char('0'));
    return true;
}

// Decimal digits of |value| rounded half away from zero to `decimals` places,
// as an integer-part text (no leading zeros, at least "0") and a fraction
// text of exactly `decimals` digits.
void roundedDigits(double value, int decimals, QString* intPart, QString* fracPart)
{
    // The 15 significant digits a double holds exactly in decimal, correctly
    // rounded by the exponent form: 1.005 is "1.00500000000000e+00" there,
    // where a fixed form would show the binary 1.00499999999999989. Rounding
    // on these digits as text adds no error of its own, even at 1e15.
    const QString e = QString::number(std::fabs(value), 'e', 14);
    const int ePos = int(e.indexOf(QLatin1Char('e')));
    const QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int point = e.mid(ePos + 1).toInt() + 1; // digits before the decimal point
    QString ip, fp;
    if (point <= 0) {
        ip = QStringLiteral("0");
        fp = QString(-point, QLatin1Char('0')) + digits;
    } else if (point >= digits.size()) {
        ip = digits + QString(point - digits.size(), QLatin1Char('0'));
    } else {
        ip = digits.left(point);
        fp = digits.mid(point);
    }
    if (fp.size() < decimals)
        fp += QString(decimals - fp.size(), QLatin1Char('0'));
    const bool roundUp = fp.size() > decimals && fp[decimals] >= QLatin1Char('5');
    fp = fp.left(decimals);
    if (roundUp) {
        QString all = ip + fp;
        int i = int(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
                --i;
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(QLatin1Char('1'));
        ip = all.left(all.size() - decimals);
        fp = all.right(decimals);
    }
    while (ip.size() > 1 && ip[0] == QLatin1Char('0'))
        ip.remove(0, 1);
    if (ip.isEmpty())
        ip = QStringLiteral("0");
    *intPart = ip;
    *fracPart = fp;
}

QString grouped(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

bool allZero(const QString& s)
{
    for (QChar c : s) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

int PatternDecimals(const QString& pattern)
{
    int start = 0;
    while (start < pattern.size() && !isDigitChar(pattern[start]))
        ++start;
    int end = start;
    while (end < pattern.size() && isDigitChar(pattern[end]))
        ++end;
    const QString body = pattern.mid(start, end - start);
    const int dot = int(body.indexOf(QLatin1Char('.')));
    if (dot < 0)
        return 0;
    const QString frac = body.mid(dot + 1);
    return int(frac.count(QLatin1Char('0')) + frac.count(QLatin1Char('#')));
}

double RoundHalfAwayByDigits(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    QString ip, fp;
    roundedDigits(value, std::max(decimals, 0), &ip, &fp);
    const double r = (fp.isEmpty() ? ip : ip + QLatin1Char('.') + fp).toDouble();
    return value < 0 ? -r : r;
}

double RoundHalfAway(double value, int decimals)
{
    // Sums over long reports round every figure they add, so the usual case
    // skips the digit text (shortUnits). The whole number of units divided
    // by an exact power of ten is the double nearest the rounded decimal,
    // which is what reading the digits back gives.
    const int d = std::max(decimals, 0);
    qint64 units = 0;
    if (shortUnits(value, d, &units)) {
        const double r = double(units) / kPowers[d];
        return value < 0 ? -r : r;
    }
    return RoundHalfAwayByDigits(value, decimals);
}

QString Format(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        return QString();
    int start = 0;
    while (start < pattern.size() && !isDigitChar(pattern[start]))
        ++start;
    int end = start;
    while (end < pattern.size() && isDigitChar(pattern[end]))
        ++end;
    const QString prefix = pattern.left(start);
    const QString suffix = pattern.mid(end);
    const QString body = pattern.mid(start, end - start);
    if (body.isEmpty())
        return prefix + QString::number(value, 'g', 15) + suffix;

    const int dot = int(body.indexOf(QLatin1Char('.')));
    const QString intPattern = dot < 0 ? body : body.left(dot);
    const QString fracPattern = dot < 0 ? QString() : body.mid(dot + 1);
    const bool groups = intPattern.contains(QLatin1Char(','));
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const int minDec = int(fracPattern.count(QLatin1Char('0')));
    const int maxDec = minDec + int(fracPattern.count(QLatin1Char('#')));

    QString ip, fp;
    if (!quickDigits(value, maxDec, &ip, &fp))
        roundedDigits(value, maxDec, &ip, &fp);
    const bool negative = value < 0 && !allZero(ip + fp);
    while (fp.size() > minDec && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // "#.##" shows 0.5 as ".5"; a pattern with "0" before the point keeps it.
    if (minInt == 0 && ip == QLatin1String("0") && !fp.isEmpty())
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (groups)
        ip = grouped(ip);
    QString number = ip;
    if (!fp.isEmpty())
        number += QLatin1Char('.') + fp;
    if (number.isEmpty())
        number = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

double Parse(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    // QString::toDouble alone would take "inf", "nan" and "infinity".
    const auto plain = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('+')
               || c == QLatin1Char('-') || c == QLatin1Char('e') || c == QLatin1Char('E');
    };
    bool good = !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), plain);
    double v = good ? t.toDouble(&good) : 0.0;
    good = good && std::isfinite(v);
    if (ok)
        *ok = good;
    // + 0.0 turns -0 into 0: a stored or shown "-0" helps no one.
    return good ? v + 0.0 : 0.0;
}

bool ParseAmount(const QString& text, double* value)
{
    bool ok = false;
    const double v = Parse(text, &ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace numbertext
