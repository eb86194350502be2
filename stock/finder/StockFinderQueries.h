#pragma once
// The stock bill finder's lists as report definitions: two for every stock
// kind of the registry (bills::stockKinds()), one row per bill line (detail)
// or one row per bill (summary), and the table of the kinds the finder
// offers. Stock-out figures are stored negative and listed positive.
//
// Filter values the queries read from Filters::extra: "stock" (warehouse),
// "xinghao" (model), "guige" (specification); each a text found anywhere in
// its column, an empty one no condition.

#include "ReportDef.h"
#include "window/BillFinder.h"

#include <QString>

namespace stockfinder {

// The detail and summary lists of any registered stock kind (its registry
// row names its rows, layouts and way), made once per kind, under the keys
// "StockDetail_<type id>" and "StockSummary_<type id>".
const report::Definition& DetailOf(int typeId);
const report::Definition& SummaryOf(int typeId);

// The kind box's rows, one per stock kind in the registry's order: caption,
// the kind's ftype (also its bill kind), permission module, editor key and
// layouts.
QList<FinderKind> finderKinds();

} // namespace stockfinder
