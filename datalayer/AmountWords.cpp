/*
 * Turns amounts into capital Chinese money words, either as one running text or as a list of digit
 * and position pairs. Both functions first get whole fen from wholeFen, where -1 marks an amount
 * that cannot be handled, and then work on integer digits alone.
 */
#include "AmountWords.h"

#include "NumberFormat.h"

#include <cmath>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// Whole fen of |amount|, or -1 when not finite.
qint64 wholeFen(double amount)
{
    if (!std::isfinite(amount))
        return -1;
    const double rounded = RoundHalfAway(std::fabs(amount), 2);
    // Below this limit the product with 100 stays under 1e18 and so fits into qint64.
    if (rounded >= 1e16)
        return -1;
    return std::llround(rounded * 100.0);
}

} // namespace

QString AmountToChinese(double amount)
{
    const qint64 fen = wholeFen(amount);
    if (fen < 0 || fen > 999999999999999LL)
        return QString();
    if (fen == 0)
        return QStringLiteral("零元");

    static const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");
    const QString digits = QString::number(fen);
    const qsizetype n = digits.size();
    const QChar ling(u'零'), zheng(u'整'), yi(u'亿'), wan(u'万'), yuan(u'元');
    QString r;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits[i].digitValue();
        // Units are counted from the right, so the last digit is always 分. The 15 units match the
        // 15 digits allowed above. 1001.00 becomes 100100 fen and gives 壹仟零壹元整.
        const QChar unit = units[n - 1 - i];
        if (d != 0) {
            r += kDigits[d];
            r += unit;
        } else if (unit == yi || unit == wan || unit == yuan) {
            if (r.endsWith(ling))
                r.chop(1);
            // A 万 group of only zeros after 亿 gets no 万 of its own: 100000000 yuan becomes 壹亿元整.
            if (r.endsWith(yi) && unit != yuan)
                r += ling;
            else
                r += QString(unit) + ling;
        } else if (unit == QChar(u'分')) {
            if (r.endsWith(ling))
                r[r.size() - 1] = zheng;
            else
                r += zheng;
        } else if (!r.endsWith(ling)) {
            r += ling;
        }
    }
    if (r.endsWith(QStringLiteral("零整")))
        r.replace(r.size() - 2, 2, QString(zheng));
    return r;
}

QStringList GetAmountDigits(double amount)
{
    const qint64 fen = wholeFen(amount);
    if (fen <= 0)
        return {QStringLiteral("零,个位"), QStringLiteral("零,角位"), QStringLiteral("零,分位")};
    static const char16_t* places[] = {u"个位",   u"十位",   u"百位",   u"千位", u"万位",
                                       u"十万位", u"百万位", u"千万位", u"亿位"};
    const auto word = [](qint64 d) { return QString(kDigits[int(d)]); };
    QStringList out;
    out << word(fen % 10) + QStringLiteral(",分位");
    out << word(fen / 10 % 10) + QStringLiteral(",角位");
    const QString whole = QString::number(fen / 100);
    // Read from the right, as places starts at 个位: 12.30 gives 零,分位, then 叁,角位, 贰,个位 and 壹,十位.
    for (qsizetype i = 0; i < whole.size() && i < 9; ++i) {
        const int d = whole[whole.size() - 1 - i].digitValue();
        out << word(d) + QLatin1Char(',') + QString::fromUtf16(places[i]);
    }
    return out;
}
