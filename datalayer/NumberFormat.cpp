#include "NumberFormat.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

// Decimal digits of |value| rounded half away from zero to `decimals` places,
// as an integer-part text and a fraction text.
void roundedDigits(double value, int decimals, QString* intPart, QString* fracPart)
{
    // 15 significant digits is what a double holds exactly in decimal.
    QString s = QString::number(std::fabs(value), 'f', 17);
    {
        // Re-express through 15 significant digits to drop binary noise.
        const QString g = QString::number(std::fabs(value), 'g', 15);
        bool ok = false;
        const double back = g.toDouble(&ok);
        if (ok)
            s = QString::number(back, 'f', 17);
        // 'f' of the 15-digit value still carries noise past the 15th digit:
        // cut it at 15 significant digits.
        int sig = 0;
        int cut = s.size();
        bool started = false;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('.'))
                continue;
            if (s[i] != QLatin1Char('0'))
                started = true;
            if (started && ++sig == 15) {
                cut = i + 1;
                break;
            }
        }
        for (int i = cut; i < s.size(); ++i) {
            if (s[i] != QLatin1Char('.'))
                s[i] = QLatin1Char('0');
        }
    }
    const int dot = s.indexOf(QLatin1Char('.'));
    QString ip = s.left(dot);
    QString fp = s.mid(dot + 1);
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
