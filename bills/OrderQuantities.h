#pragma once
// What the sales order behind a delivery note asked for and what has gone
// out against it, kept on the note's own lines: FOrderQty (the quantity of
// the order line with the same name, model and specification) and
// FOrderOutQty (that product's total on the non-void sales lines of the same
// order number, up to and including this note). The order lines' own
// delivered and open quantities are the data layer's refresh
// (UpdateOrderOutQty of DeliveredQty.h).

#include <QHash>
#include <QString>
#include <QVariant>

namespace bills {

// A product as the lines store it: name, model and specification.
QString productKey(const QString& name, const QString& model, const QString& specification);

// The figures a note's lines take from its order number, read once.
struct OrderFigures {
    QHash<QString, double> ordered;   // product -> the order line's quantity (the later line of two)
    QHash<QString, double> delivered; // product -> sum of fqty on other non-void lines up to this note
    // FOrderQty of a line: NULL when the order has no such product.
    QVariant orderQty(const QString& key) const;
};

// `qty` added to the product's delivered quantity as exact decimals, so a
// total of many lines is the decimal sum of their quantities.
void AddDelivered(OrderFigures& figures, const QString& key, double qty);

// orderNo: the note's trimmed order number; byOwnNumber: GENERALORDERNO "1",
// the number is the order's own number (fzbbillno) rather than its bill
// number. The delivered sums leave out the note's own rows: its save adds
// its lines to them.
OrderFigures ReadOrderFigures(const QString& orderNo, qint64 billInterId, bool byOwnNumber);

// Writes FOrderQty and FOrderOutQty on the stored lines of a note (a save
// writes them with its rows instead). Nothing for an empty order number or
// id. Joins the caller's transaction.
void UpdateOrderQty(const QString& orderNo, qint64 billInterId, bool byOwnNumber);

} // namespace bills
