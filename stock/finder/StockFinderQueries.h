#pragma once
// The stock bill finder's eight lists as report definitions: the four stock
// kinds (product in and out, material in and out), each one row per bill
// line (detail) or one row per bill (summary), and the table of the kinds
// the finder offers. Stock-out figures are stored negative and listed
// positive.
//
// Filter values the queries read from Filters::extra: "stock" (warehouse),
// "xinghao" (model), "guige" (specification); each a text found anywhere in
// its column, an empty one no condition.

#include "ReportDef.h"
#include "window/BillFinder.h"

#include <QString>

namespace stockfinder {

// The detail and summary lists of any registered stock kind (its registry
// row names its rows, layouts and way), made once per kind; the first key
// asked for names the definition.
const report::Definition& DetailOf(int typeId, const QString& key);
const report::Definition& SummaryOf(int typeId, const QString& key);

const report::Definition& QueryProductInDetail();
const report::Definition& QueryProductInSummary();
const report::Definition& QueryProductOutDetail();
const report::Definition& QueryProductOutSummary();
const report::Definition& QueryMaterialInDetail();
const report::Definition& QueryMaterialInSummary();
const report::Definition& QueryMaterialOutDetail();
const report::Definition& QueryMaterialOutSummary();

// The four kinds of the finder's kind box, by its index.
enum class Kind { ProductIn = 0, ProductOut = 1, MaterialIn = 2, MaterialOut = 3 };

// The kind box's rows: caption, the kind's ftype (also its bill kind),
// permission module, editor key and layouts.
QList<FinderKind> finderKinds();

} // namespace stockfinder
