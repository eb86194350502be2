#pragma once
// The line arithmetic of the product stock bills: no discounts, no second
// quantity; the unit price is the product's cost price (FCBPrice) while
// AutoFillPrice is "1". A cell that is not a number ends the step with an
// error text; cells written before it keep their text. The purchase and
// material bills run the same steps with their own price (PriceRule).

#include "BillSettings.h"
#include "LineArithmetic.h"
#include "LineValues.h"
#include "ProductLookup.h"

namespace bills::stockmath {

// Which switch lets a product fill the line's price, and which price of the
// product it fills: the product stock bills take AutoFillPrice and the cost
// price, the purchase and material bills AutoGetJH and the purchase price.
struct PriceRule {
    QString BillSettings::*enabled = &BillSettings::AutoFillPrice;
    QString ProductRow::*price = &ProductRow::cbPrice;
};
inline const PriceRule PurchasePrice{&BillSettings::AutoGetJH, &ProductRow::procurePrice};

// What the edit of `field` (upper-cased) derives on the line.
EditOutcome edited(LineValues& line, const QString& field, const BillSettings& s, ProductLookup& lookup,
                   const PriceRule& price = PriceRule());

} // namespace bills::stockmath
