#pragma once
// What the sales order behind a delivery note asked for and what has gone
// out against it, kept on the note's own lines: FOrderQty (the quantity of
// the order line with the same name, model and specification) and
// FOrderOutQty (that product's total on the non-void sales lines of the same
// order number, up to and including this note). The order lines' own
// delivered and open quantities are the data layer's refresh
// (UpdateOrderOutQty of DeliveredQty.h).

#include <QString>

namespace bills {

// orderNo: the note's trimmed order number; byOwnNumber: GENERALORDERNO "1",
// the number is the order's own number (fzbbillno) rather than its bill
// number. Nothing happens for an empty order number or id. Joins the
// caller's transaction.
void UpdateOrderQty(const QString& orderNo, qint64 billInterId, bool byOwnNumber);

} // namespace bills
