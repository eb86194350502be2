#pragma once
// Sums of shown figures worked out by PostgreSQL. Every figure is rounded as
// its cell shows it (half away from zero on its 15-digit form, ShownFigure)
// and the rounded figures are added as whole units of the last shown
// decimal, so the server's sum is exactly what the program adds up from the
// same rows, in any order.

#include <QString>

namespace sql {

// The most decimals a shown sum takes (the patterns show at most 4).
constexpr int kShownSumMaxDecimals = 8;

// PostgreSQL's aggregate giving the sum of `expression`'s figures shown with
// `decimals` decimals (0 .. kShownSumMaxDecimals), as a whole number of
// 10^-decimals units held by a double; NULL when no figure is there (a sum
// of 0). The expression is a number.
QString ShownUnitsSum(const QString& expression, int decimals);

} // namespace sql
