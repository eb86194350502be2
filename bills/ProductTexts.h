#pragma once
// A typed model and specification that match a product are one item with
// it: the editor matches them without outer blanks or letter case ("BV",
// "bv" and "BV " are one product) and fills the product's code; a picked,
// scanned or code-typed product writes its name. A save stores such a line
// with the product's own model and specification, and with the product's
// name where the line's name is empty, so a line typed by model and
// specification is one item with a picked line. A name the clerk typed is
// kept as typed: stock is kept per name, model and specification, so that
// line is an item of its own.

#include "BillDocument.h"

#include <QList>

namespace bills {

// Sets the model and specification of each line whose model and
// specification match a product (as the editor's look-up matches: trimmed,
// letter case aside) to the product's own texts, trimmed, and an empty (or
// blank) name to the product's name. Lines without a model, or of no
// product, keep what was typed. One look-up per distinct pair.
void TakeProductTexts(QList<BillLine>& lines);

} // namespace bills
