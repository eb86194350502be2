#pragma once
// Number patterns of the templates ("#,##0.00", "#0.0", "￥#,##0.00",
// "#0元"): a literal prefix and suffix around "#", "0", "," and "."; the
// count of "0" and "#" after the point gives the least and most decimals.
// Rounding is half away from zero on the value as written with 15
// significant digits, so 1.005 with "#0.00" gives "1.01". Both are the
// platform's NumberText, the formatter the screen uses too.

#include <QString>

namespace report {

QString formatNumber(double value, const QString& pattern);

// Reads a number from a field value's text: blanks trimmed, "," removed.
// False for anything else (an empty text, infinity and NaN included).
bool parseNumber(const QString& text, double* value);

} // namespace report
