#pragma once
// The one number formatter and parser of the program: grid cells, footers,
// finders and printed reports all go through it, so a total on the screen and
// the same total on paper are the same text.
//
// A pattern is a literal prefix and suffix around "#", "0", "," and "."
// ("#,##0.00", "#0.0", "￥#,##0.00", "#0元"): the count of "0" before the
// point is the least number of integer digits, the "0" and "#" after it the
// least and most decimals, a "," groups thousands. Rounding is half away
// from zero on the value written with 15 significant digits, so 1.005 with
// "#0.00" is "1.01" (not the binary 1.00499... below it).

#include <QString>

namespace numbertext {

// `value` through `pattern`. A pattern without digit characters gives the
// plain number (15 significant digits) between its texts; an infinite or
// undefined value gives an empty text. A negative value whose rounded digits
// are all zero loses its sign; otherwise the sign stands before the prefix.
QString Format(double value, const QString& pattern);

// The most decimals of a pattern ("#,##0.00" gives 2, "#0.0##" gives 3).
int PatternDecimals(const QString& pattern);

// Rounds to `decimals` places, half away from zero, on the 15-digit form.
double RoundHalfAway(double value, int decimals);
// The same rounding done on the decimal digits in every case: the figure
// RoundHalfAway must give (it takes a shorter way where no digit can differ).
double RoundHalfAwayByDigits(double value, int decimals);

// Reads a typed, shown or stored number; every reader of a number text in
// the program comes here, so a box, a cell and a report parameter agree.
// Blanks around it are trimmed and every "," removed ("1,000" is 1000);
// what is left is a sign, ASCII digits with at most one point, and an
// exponent ("1e3" is 1000: long figures are stored that way). "-0" reads
// as 0. ok is false (and the result 0) for an empty text, anything else,
// and for "inf", "nan" or a figure too large for a double: such a text
// never reaches a sum or SQL as a number.
double Parse(const QString& text, bool* ok = nullptr);

// An amount box: Parse into `value`, left untouched when the text is not a
// number (the money rows, the vouchers and the opening balances).
bool ParseAmount(const QString& text, double* value);

} // namespace numbertext
