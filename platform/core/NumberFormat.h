#pragma once
// Numbers as the program shows them: the precision patterns "#0", "#0.0", ...
// "#,##0.0000", rounding half away from zero on the decimal value the user
// sees (1.005 with "#0.00" is "1.01", not the binary 1.00). Thin calls to
// platform's NumberText, which the report engine formats through as well.

#include <QString>

// Formats `value` with one of the ten patterns; an unknown pattern is "#0.00".
QString FormatNumber(double value, const QString& pattern);

// Rounds to `decimals` places, half away from zero, on the 15-digit decimal form.
double RoundHalfAway(double value, int decimals);

// Parses a cell or parameter text: blanks trimmed, "," removed. ok is false
// for anything that is not a number (the text never reaches SQL as a number).
double ParseNumber(const QString& text, bool* ok = nullptr);

// Number of decimals of a pattern ("#,##0.00" gives 2).
int PatternDecimals(const QString& pattern);

// The decimals FormatNumber shows with a pattern (an unknown one shows 2).
int ShownDecimals(const QString& pattern);

// What the cell FormatNumber writes reads back as, without writing it: the
// figure rounded to the pattern's shown decimals; a broken figure is 0.
double ShownFigure(double value, int shownDecimals);
