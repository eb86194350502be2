#pragma once
// The line arithmetic of the bill editors: what a finished cell edit derives
// on its line. Plain functions over LineValues and a settings snapshot; the
// product master is asked through ProductLookup. The grid commits the typed
// text into its cell before these run, so the edited column's value is the
// line's own text (one rule for every editor). Every product, sum and
// quotient is taken in exact decimals of the cells' figures and rounded once
// to its column's pattern, so a line ending in half a cent shows, totals and
// stores the cent the reports give it.

#include "BillKinds.h"
#include "BillSettings.h"
#include "ExactDecimal.h"
#include "LineValues.h"
#include "ProductLookup.h"

#include <QString>

#include <optional>

namespace bills {

struct EditOutcome {
    bool totals = true; // the totals step follows
    QString warning;    // a message the editor shows (warning icon); "" none
    QString error;      // a cell that is not a number, for kinds that report it (error box)
};

// The error text of a cell that is not a number.
QString notANumberText(const QString& text);

// Everything the cell edit of `field` derives on `line`. `customer` is the
// header's customer name, trimmed.
EditOutcome CellEdited(LineValues& line, const QString& field, const BillSettings& s, ProductLookup& lookup,
                       const QString& customer, LineMath math = LineMath::Discounted,
                       const StockPrices& stockPrices = {});

// The steps, for editors whose dispatch differs. Each returns false when a
// text on its way is not a number (the caller stops there).
namespace step {

// FAMOUNT, FAMOUNTBEFORE, FZHEKOUAMOUNT from quantity, price, discount and
// the second quantity and price.
bool amount(LineValues& line, const BillSettings& s);
// FWEIGHT := q x the product's weight per unit; an unknown weight empties it.
void weight(LineValues& line, const numbertext::ExactDecimal& q, const BillSettings& s, ProductLookup& lookup);
// FGRCB by CBPRICEFROM for the product of `model`/`specification`.
void cost(LineValues& line, const QString& model, const QString& specification, const QString& productCost,
          const BillSettings& s, ProductLookup& lookup);
// FQTY (and FAMOUNT when priced) from the specification's numbers;
// a warning text when a part is not a number.
EditOutcome quantityFromSpecification(LineValues& line, const BillSettings& s);
// FQTY from the derived-quantity factors by TUIDAOSUANFA.
bool derivedQuantity(LineValues& line, const QString& edited, const BillSettings& s);
// FQTY (and FJIANQTY) from the colour quantities.
bool colourQuantities(LineValues& line, const BillSettings& s);
// The ten colour quantities summed into FQTY, or by the pack (AUTOCALQTY
// "1" and a pack that is a number) into FJIANQTY with FQTY the sum times
// the pack; the first colour cell that is not a number, nothing written then.
std::optional<QString> colourSum(LineValues& line, const BillSettings& s);

} // namespace step

// "规格必须由数字和分隔符号[" + separator + "]组成！"
QString badSpecificationText(const QString& separator);

// The weight of `part` of a line whose `quantity` weighs `weight` in all, as
// a line brought in from another bill carries it: in proportion (10 of 30
// rolls weigh a third). A line without a quantity has nothing to share by
// and gives its whole weight.
numbertext::ExactDecimal WeightOfPart(const numbertext::ExactDecimal& weight, const numbertext::ExactDecimal& quantity,
                                      const numbertext::ExactDecimal& part);

} // namespace bills
