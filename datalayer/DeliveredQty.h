#pragma once
// Quantities that bills keep of what has gone out since: an order line's
// delivered (FOutQty) and open (FNoOutQty) quantity, and a delivery-note
// line's shipped quantity (FOutQty). They are recomputed from the referring
// lines, never adjusted step by step, and void bills count nowhere; running a
// refresh twice gives the same figures, and any refresh repairs stale ones.
//
// A save refreshes what it touched: the orders its delivery note quoted before
// the save and after it (OrdersQuotedBy both times), the delivery notes its
// stock-out bill drew from before and after (SaleBillsShippedBy). The
// refreshes join a caller's open Transaction.

#include <QSet>

// Every order line: FOutQty = the signed sum of fqty of the non-void sales
// lines quoting it (FQuoteInterID, FQuoteEntryID), FNoOutQty = fqty - FOutQty.
void UpdateOrderOutQty();
// The same for the lines of the given orders only.
void UpdateOrderOutQty(const QSet<qint64>& orderInterIds);
// The orders (FInterID of cqorderbill) that a sales bill's lines quote.
QSet<qint64> OrdersQuotedBy(qint64 saleInterId);

// The lines of one delivery note: FOutQty = the shipped quantity of the
// non-void product stock-out lines (ftype 2) that point at the line
// (FSaleInterID, FSaleEntryID); 0 when none does.
void UpdateSaleOutQty(qint64 saleInterId);
// The same for every sales line.
void UpdateAllSaleOutQty();
// The delivery notes whose lines a product stock-out bill draws from.
QSet<qint64> SaleBillsShippedBy(qint64 stockInterId);
