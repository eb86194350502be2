#pragma once
// A product chosen in the picker, scanned or typed as a barcode reaches a
// bill as one add-product event carrying its id; these steps choose the line
// and fill it.

#include "BillKinds.h"
#include "BillSettings.h"
#include "LineValues.h"
#include "ProductLookup.h"

#include <optional>

namespace bills {

// The line a new product goes to: the one after the last line holding a
// model or a specification (line 0 when none does). When that last line is
// the table's last, one line is appended first. Lines holding only a name
// or a code count as empty; an empty line between products is never used.
int TargetLine(LineTable& lines);

// Writes the product into the line: code, name, model, specification, units,
// tax rate and properties always (an unknown id writes empty texts), the
// discount and second quantity and price emptied; with AutoFillPrice "1"
// also the cost, the prices, the default quantity and the amounts.
// With PriceFrom::Cost (stock bills) the price is the product's cost price,
// written as stored, and no cost column is filled; the stock kind's switch
// (AutoFillPrice, or AutoGetJH of the material bills) decides.
void FillLineFromProduct(LineValues& line, const std::optional<ProductRow>& product, const BillSettings& s,
                         ProductLookup& lookup, const QString& customer, PriceFrom prices = PriceFrom::Sales,
                         const StockPrices& stockPrices = {});

// The product a barcode box text names, once it is at least the minimum
// length; nothing while it is shorter or unknown.
std::optional<qint32> FindBarcode(const QString& text, const BillSettings& s, ProductLookup& lookup);

} // namespace bills
