#pragma once
// Numbers in line cells: a cell is read by trimming it, giving an empty text
// the default of its kind, removing every "," and converting; it is written
// back with the pattern of its kind. Later steps read the rounded texts.
// What the arithmetic multiplies or sums it reads as a figure: the cell's
// number as its 15-digit form, exact decimals from there on, rounded once
// when written, as the reports round the stored lines.

#include "ExactDecimal.h"

#include <QString>

#include <optional>

namespace bills::cellnum {

inline const QString ZeroDefault = QStringLiteral("0.00");      // quantities, prices, amounts
inline const QString DiscountDefault = QStringLiteral("10.00"); // a line discount of full price

// The number of a cell text, or nothing when it is not a number.
std::optional<double> read(const QString& text, const QString& emptyDefault = ZeroDefault);

// The figure of a cell text (its 15-digit form), or nothing when it is not
// a number.
std::optional<numbertext::ExactDecimal> figure(const QString& text, const QString& emptyDefault = ZeroDefault);

// The value in the pattern ("#0.00", "#,##0.00", ...).
QString write(double value, const QString& pattern);
// An exact figure in the pattern, rounded once half away from zero.
QString write(const numbertext::ExactDecimal& value, const QString& pattern);

// The general number form: at most 15 significant digits, no pattern
// (0.9 x 100 gives "90", -1 x 2.5 gives "-2.5").
QString general(double value);

} // namespace bills::cellnum
