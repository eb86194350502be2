#pragma once
// The sale lines of a period that count (void bills out), as a grouping by
// customer and goods texts reads them: fcs, fname, fxinghao, fguige, funit
// (an empty text for none: NULL and '' are one empty name), and the exact
// sums fqty, famount and the profit flirun (salemonthsums::LineProfit). The
// caller adds its filters on those texts, the grouping and the order.
//
// On PostgreSQL a period's whole months are read from the sums the database
// keeps per customer, goods texts and month (schema/SaleMonthSums.h), the
// days of a part month before or after them from the lines: a year is some
// 320,000 kept rows instead of 750,000 lines. Both are exact decimals, so
// the figures are those of summing the lines one by one, and a figure none
// of a row's lines has stays empty (NULL) as it does from the lines. SQLite
// keeps no sums and reads the lines through the program's exact sums.

#include "SelectBuilder.h"

namespace report {

// `keys`: the select list before the sums, ending in ", ".
SelectBuilder SaleGoodsSums(const QString& keys, const QDate& from, const QDate& to);

} // namespace report
