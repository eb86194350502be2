#pragma once
// A typed model and specification that match a product are one item with
// it: the editor matches them without outer blanks or letter case ("BV",
// "bv" and "BV " are one product) and fills the product's code, but leaves
// the name as typed, where a picked, scanned or code-typed product writes
// its name. A save stores every such line with the product's own name,
// model and specification, so the stock balance, stock on hand and every
// report count the item once, whichever way the line was entered.

#include "BillDocument.h"

#include <QList>

namespace bills {

// Sets the name, model and specification of each line whose model and
// specification match a product (as the editor's look-up matches: trimmed,
// letter case aside) to the product's own texts, trimmed. Lines without a
// model, or of no product, keep what was typed. One look-up per distinct
// pair.
void TakeProductTexts(QList<BillLine>& lines);

} // namespace bills
