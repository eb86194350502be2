#pragma once
// A typed model and specification that match a product are one item with
// it: the editor matches them without outer blanks or letter case ("BV",
// "bv" and "BV " are one product) and fills the product's code. A save
// stores them as the product's own texts, so the stock balance, stock on
// hand and every report count the item once, wherever the text came from.

#include "BillDocument.h"

#include <QList>

namespace bills {

// Sets the model and specification of each line whose model matches a
// product (as the editor's look-up matches: trimmed, letter case aside) to
// the product's own texts, trimmed. Lines without a model, or of no
// product, keep what was typed. One look-up per distinct pair.
void TakeProductTexts(QList<BillLine>& lines);

} // namespace bills
