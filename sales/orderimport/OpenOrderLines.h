#pragma once
// The open lines of the sales orders, for the order-line picker: the lines
// whose ordered quantity is more than what has gone out against them, and
// the picker's rows (lines grouped by order with a subtotal row per order
// and the footer). No widgets.

#include "SourceLineRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace orderimport {

// fqty - foutqty is open.
using OrderLine = OpenLine;

// The columns the search words are looked for in, in the picker's order.
const QStringList& SearchColumns();

// Open lines of the orders dated from..to (inclusive) whose every search
// word appears in one of SearchColumns(); by order and line. Orders of any
// state are listed.
QList<OrderLine> QueryOpenOrderLines(const QDate& from, const QDate& to, const QString& words);
// The read QueryOpenOrderLines runs.
OpenLineQuery OpenOrderLineQuery(const QDate& from, const QDate& to, const QString& words);

// The picker's grid has 18 columns.
enum Column {
    ColNo = 0,
    ColInterId,
    ColEntryId,
    ColCheck,
    ColCustomer,
    ColDate,
    ColBillNo,
    ColOwnNo,
    ColContract,
    ColModel,
    ColSpec,
    ColColour,
    ColPack,
    ColQty,
    ColFenduan,
    ColDeliveryDate,
    ColUnit,
    ColOpen,
    ColumnCount
};
const QStringList& Captions(); // row 0

static_assert(ColInterId == kPickInterId && ColEntryId == kPickEntryId && ColCheck == kPickCheck
              && ColCustomer == kPickLabel);

// The rows from grid row 1 to the footer: each order's lines (its customer,
// date and numbers on its first line only), then its subtotal row ("本单小
// 计", the sums in the quantity and the price pattern, a zero sum left
// blank); the footer "所有合计" with the sums in `footerDecimals` decimals.
// Without lines: one empty row and the footer.
QList<PickerRow> LayOutRows(const QList<OrderLine>& lines, const QString& qtyPattern, const QString& pricePattern,
                            int footerDecimals);
// What LayOutRows lays out with: a line's cells, figures in `qtyPattern`,
// and the rows' shape.
LineCells LineCellsIn(const QString& qtyPattern);
RowShape Shape(const QString& qtyPattern, const QString& pricePattern, int footerDecimals);

// The distinct customers of the orders `interIds`.
QStringList CustomersOf(const QList<qint64>& interIds);

// The visible customers' names, for the search box's list.
QStringList CustomerNames();

} // namespace orderimport
