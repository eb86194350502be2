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

// Writes the product into the line, by the kind's rules: code, name, model,
// specification, unit and properties always (an unknown id writes empty
// texts); beside the order's plain lines also the second unit and the tax
// rate; the factory price where the kind takes it; the discount and second
// quantity and price emptied where the kind starts the line afresh. With
// AutoFillPrice "1" also the cost, the prices, the default quantity and the
// amounts. Stock bills (PriceFrom::Cost) take the product's cost price as
// stored for their price and fill no cost column, under the kind's stock
// price switch (AutoFillPrice, or AutoGetJH of the material bills); purchase
// bills (PriceFrom::Purchase) fill under AutoGetJH with the purchase price.
void FillLineFromProduct(LineValues& line, const std::optional<ProductRow>& product, const BillSettings& s,
                         ProductLookup& lookup, const QString& customer, const BillKind& kind);

// The product a barcode box text names, once it is at least the minimum
// length; nothing while it is shorter or unknown.
std::optional<qint32> FindBarcode(const QString& text, const BillSettings& s, ProductLookup& lookup);

} // namespace bills
