#pragma once
// The open delivery-note lines, for the delivery-line picker: the lines
// whose quantity is more than what has gone out against them, and the
// picker's rows (lines grouped by note with a subtotal row per note and the
// footer). No widgets.

#include "SourceLineRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace saleimport {

// ABS(fqty) - foutqty is open.
using SaleLine = orderimport::OpenLine;

// Open lines of cqsalebill rows of `ftype` (1 delivery notes, 2 returns)
// dated from..to (inclusive), of the customer when one is given (letter case
// ignored); by note and line. Notes of any state are listed.
QList<SaleLine> QueryOpenSaleLines(int ftype, const QDate& from, const QDate& to, const QString& customer);
// The read QueryOpenSaleLines runs.
orderimport::OpenLineQuery OpenSaleLineQuery(int ftype, const QDate& from, const QDate& to, const QString& customer);

// The picker's grid has 16 columns.
enum Column {
    ColNo = 0,
    ColInterId,
    ColEntryId,
    ColCheck,
    ColCustomer,
    ColDate,
    ColBillNo,
    ColContract,
    ColModel,
    ColSpec,
    ColColour,
    ColPack,
    ColQty,
    ColFenduan,
    ColUnit,
    ColOpen,
    ColumnCount
};
static_assert(ColInterId == orderimport::kPickInterId && ColEntryId == orderimport::kPickEntryId
              && ColCheck == orderimport::kPickCheck && ColCustomer == orderimport::kPickLabel);
const QStringList& Captions(); // row 0

// The rows from grid row 1 to the footer: each note's lines (customer, date,
// number and contract on its first line only), then its subtotal row
// ("本单小计", both sums in the quantity pattern, a zero sum left blank, no
// row number); the footer "所有合计" with the sums in `footerDecimals`
// decimals. Without lines: one empty row and the footer.
QList<orderimport::PickerRow> LayOutRows(const QList<SaleLine>& lines, const QString& qtyPattern, int footerDecimals);
// What LayOutRows lays out with: a line's cells, figures in `qtyPattern`,
// and the rows' shape.
orderimport::LineCells LineCellsIn(const QString& qtyPattern);
orderimport::RowShape Shape(const QString& qtyPattern, int footerDecimals);

// The distinct customers of the notes `interIds`.
QStringList CustomersOf(const QList<qint64>& interIds);

} // namespace saleimport
