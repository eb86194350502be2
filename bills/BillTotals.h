#pragma once
// The totals under a bill's lines: quantity, amount and weight summed over
// every line (empty cells count 0, "," removed) in their patterns, and the
// amount in capital money words.

#include "BillSettings.h"
#include "LineValues.h"

#include <QString>

namespace bills {

struct BillTotals {
    QString qty;    // pqty
    QString amount; // pamount
    QString weight; // pweight
    QString words;  // pdaxie
};

BillTotals ComputeTotals(const LineTable& lines, const BillSettings& s);

// The capital words of an amount text as the totals show it ("1,234.50").
QString AmountWords(const QString& amountText);

} // namespace bills
