#pragma once
// The purchase finder's four lists as report definitions: purchase stock-in
// bills and purchase returns, each one row per bill line (detail) or one row
// per bill (summary), and the finder's two kinds.

#include "ReportDef.h"
#include "window/BillFinder.h"

namespace procurefinder {

const report::Definition& QueryProcureInDetail();
const report::Definition& QueryProcureInSummary();
const report::Definition& QueryProcureReturnDetail();
const report::Definition& QueryProcureReturnSummary();

// The kind box's items, by index.
enum class Kind { StockIn = 0, Return = 1 };

QList<FinderKind> finderKinds();

} // namespace procurefinder
