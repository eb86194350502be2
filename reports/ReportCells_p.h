#pragma once
// How the runner writes and reads back one cell; shared by the whole read
// (ReportRunner.cpp) and the paged read (LazyPages.cpp) so both give the
// same texts and sums.

#include "ReportRunner.h"

namespace report::detail {

QString plainNumber(double d);
// A stored value as a figure: NULL 0, text through ParseNumber.
double number(const QVariant& v);
QString cellText(const Field& f, const QVariant& v, const Patterns& patterns);
// A written cell as the sums read it: blanks trimmed, "," removed; anything else 0.
double cellNumber(const QString& cell);
// The decimals a figure shows with a pattern (an unknown pattern as "#0.00").
int shownDecimals(const QString& pattern);
// ShownFigure with the decimals worked out once.
double shownFigure(double value, int decimals);

} // namespace report::detail
