#include "ShownSums.h"

#include <iterator>

namespace sql {

namespace {

constexpr qint64 kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
static_assert(std::size(kPowers) == kShownSumMaxDecimals + 1);

} // namespace

QString ShownUnitsSum(const QString& expression, int decimals)
{
    // The figure scaled to units is rounded the way RoundHalfAway's short
    // way does, by the double itself, wherever its fraction lies farther
    // than 1e-3 from one half (its 15-digit form rounds the same there); the
    // rest as a numeric, which a double becomes with its 15 significant
    // digits and which ROUND rounds half away from zero. Whole units below
    // 2^53 add up exactly as doubles, in any order. Numerics cost the server
    // several times what doubles do, so only the few near one half take them.
    const QString v = QStringLiteral("CAST((%1) AS DOUBLE PRECISION)").arg(expression);
    const QString power = QString::number(kPowers[decimals]);
    const QString scaled = QStringLiteral("ABS(%1) * %2").arg(v, power);
    // A column that is mostly empty costs one test per line.
    return QStringLiteral("SUM(CASE WHEN %2 IS NULL THEN NULL "
                          "WHEN %1 < 1e9 AND ABS(%1 - FLOOR(%1) - 0.5) > 0.001 THEN SIGN(%2) * FLOOR(%1 + 0.5) "
                          "ELSE CAST(ROUND(CAST(%2 AS NUMERIC), %3) * %4 AS DOUBLE PRECISION) END)")
        .arg(scaled, v)
        .arg(decimals)
        .arg(power);
}

} // namespace sql
