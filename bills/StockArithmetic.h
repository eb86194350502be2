#pragma once
// The line arithmetic of the stock bills: no discounts, no second quantity;
// the unit price is the product's price that the kind names (the cost price
// FCBPrice of the product stock bills, the purchase price FProcurePrice of
// the material bills) while the kind's switch (AutoFillPrice, AutoGetJH) is
// "1". A cell that is not a number ends the step with an error text; cells
// written before it keep their text.

#include "BillSettings.h"
#include "LineArithmetic.h"
#include "LineValues.h"
#include "ProductLookup.h"

namespace bills::stockmath {

// The purchase bills' prices: AutoGetJH and the product's purchase price.
inline const StockPrices PurchasePrice{&BillSettings::AutoGetJH, &ProductRow::procurePrice};

// What the edit of `field` (upper-cased) derives on the line.
EditOutcome edited(LineValues& line, const QString& field, const BillSettings& s, ProductLookup& lookup,
                   const StockPrices& prices = {});

} // namespace bills::stockmath
