#pragma once
// The sales profit report, the salesman commission report and the two ABC
// analyses as definitions, without widgets. None of them writes: every
// figure comes from grouped statements over the bill lines, so two users
// running the same report at once never see each other's rows, and the
// commission rates stay where the product editor keeps them.
//
// Filter values (report::Filters): from/to, both days included; words = the
// salesman (summary: a substring; detail: the name exactly). Extras:
//   "stockin"    the profit report's stock-ins: 0 product (ftype 1),
//                1 material and purchase (ftype 11), 2 both (the default)
//   "direction"  the ABC ranking: "qty" by net quantity, else by net amount
//   "abcA", "abcB", "abcC"  the class thresholds as typed (percentages)
// Void bills count nowhere; returns, stored negative, lower every sum.

#include "ReportDef.h"
#include "ReportRunner.h"

#include <QString>

namespace salesrpt {

// Per model, specification and unit: what was sold and what came into stock
// in the period, and the difference. A stock-in under another unit than the
// sale's is its own row; a missing side counts 0.
const report::Definition& SalesProfit();

// The rate of a product as the commission reads it: a decimal number as
// text; anything else (empty, "5%", "abc") counts 0 and never fails.
double CommissionRate(const QString& text);

// One row per salesman: quantity, amount and commission, the commission of
// a line being its amount times the current rate of the first product
// (lowest key) whose model and specification equal the line's (letter case
// aside).
const report::Definition& CommissionSummary();
// The lines of one salesman with the rate read ("0.00" when no product or
// an empty rate) and the commission of each line.
const report::Definition& CommissionDetail();

enum class AbcKey { Customer, Product };

// The net sales of each customer (or model and specification) of the
// period ranked, running sums of the net quantity and the net amount with
// their shares of the grand total, and the class by the chosen share. A
// grand total of 0 leaves the shares and classes empty; thresholds that
// are not numbers leave the classes empty.
const report::Definition& AbcAnalysis(AbcKey key);

struct AbcThresholds {
    double a = 0;
    double b = 0;
    double c = 0;
    bool ok = false; // all three read as numbers
};
AbcThresholds ReadAbcThresholds(const QString& a, const QString& b, const QString& c);

// The thresholds as SysParas holds them (read at start, kept by the dialog).
AbcThresholds CurrentAbcThresholds();

// Stores the three thresholds (texts trimmed) in their parameter rows, all
// or none, then in SysParas, so the next search of any ABC report uses them.
// A database failure is a DbError and changes nothing.
void SaveAbcThresholds(const QString& a, const QString& b, const QString& c);

// The class of a share (in percent, as shown): "A" up to a, "B" up to b,
// "C" up to c, both ends included; "" above c.
QString AbcClass(double share, const AbcThresholds& t);

} // namespace salesrpt
