#include "NumberFormat.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

// Decimal digits of |value| rounded half away from zero to `decimals` places,
// as an integer-part text and a fraction text.
void roundedDigits(double value, int decimals, QString* intPart, QString* fracPart)
{
    // The 15 significant digits a double holds exactly in decimal, correctly
    // rounded by the exponent form: 1.005 is "1.00500000000000e+00" there,
    // where a fixed form would show the binary 1.00499999999999989.
    const QString e = QString::number(std::fabs(value), 'e', 14);
    const int ePos = e.indexOf(QLatin1Char('e'));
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
        int i = all.size() - 1;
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
    *intPart = ip;
    *fracPart = fp;
}

} // namespace

int PatternDecimals(const QString& pattern)
{
    const int dot = pattern.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(pattern.size() - dot - 1);
}

double RoundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    QString ip, fp;
    roundedDigits(value, decimals, &ip, &fp);
    const double r = (ip + QLatin1Char('.') + fp).toDouble();
    return value < 0 ? -r : r;
}

QString FormatNumber(double value, const QString& pattern)
{
    static const QStringList known = {"#0", "#0.0", "#0.00", "#0.000", "#0.0000",
                                      "#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "#,##0.0000"};
    const QString p = known.contains(pattern) ? pattern : QStringLiteral("#0.00");
    if (!std::isfinite(value))
        value = 0;
    const int decimals = PatternDecimals(p);
    QString ip, fp;
    roundedDigits(value, decimals, &ip, &fp);
    if (p.contains(QLatin1Char(','))) {
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char(','));
    }
    QString out = decimals > 0 ? ip + QLatin1Char('.') + fp : ip;
    const bool zero = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

double ParseNumber(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good && std::isfinite(v) ? v : 0.0;
}
