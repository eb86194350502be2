#pragma once
// How the runner writes and reads back one cell; shared by the whole read
// (ReportRunner.cpp) and the paged read (PagedRun.cpp, LazyPages.cpp) so both give the
// same texts and sums.

#include "ReportRunner.h"

#include "ExactDecimal.h"

namespace report::detail {

QString plainNumber(double d);
// A stored value as a figure: NULL 0, text through ParseNumber.
double number(const QVariant& v);
QString cellText(const Field& f, const QVariant& v, const Patterns& patterns);
// A written cell as the sums read it: blanks trimmed, "," removed; anything else 0.
double cellNumber(const QString& cell);

// `figure` added to `sum` as exact decimals, the sum kept as its double: a
// bill's figures held this way are the same whatever order they came in.
void addExactly(double& sum, double figure);

// A footer sum of shown figures. A figure its pattern rounds to d decimals
// is a whole number of 10^-d units, and those add up exactly, so the sum is
// the same whatever order the rows come in; other figures add as exact
// decimals, so those too give one sum in any order.
class FigureSum {
public:
    // decimals: the decimals the figure was rounded to, -1 when it was not.
    void add(double figure, int decimals);
    // A sum of figures rounded to `decimals`, as a whole number of units.
    void addUnits(qint64 units, int decimals);
    double value() const;

private:
    qint64 m_units = 0;
    int m_decimals = -1; // of m_units; one field's figures all share theirs
    numbertext::ExactDecimal m_rest;
};

} // namespace report::detail
