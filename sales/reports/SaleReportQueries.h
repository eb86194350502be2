#pragma once
// The sales statistics window's lists and the receivable statements as
// report definitions and tables, without widgets: the delivery lines of a
// period in blocks per bill, the seven delivery summaries, the receipt list's
// statement, the receivables by customer or contract, and the statement of
// one customer or contract with its opening row and rolling balance.
//
// Filter values: report::Filters from/to (both days included) and words =
// the customer text, matched as a substring of the customer name (or, on the
// contract receivables, of the contract number). Void bills and receipts
// count nowhere.

#include "ReportDef.h"
#include "ReportRunner.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace salereport {

// Page 0: one row per delivery-note (or return) line, a "本单小计" row after
// each bill. A user without the right to see every user's delivery notes
// sees the lines of his own notes only.
const report::Definition& DeliveryRecords();

// The seven groupings of page 1, in the order of their radio buttons.
enum class Summary {
    Customer,
    Product,
    CustomerProduct,
    ProductCustomer,
    CustomerContract,
    CustomerInvoicing,
    CustomerInvoiceNo,
};
inline constexpr int SummaryCount = 7;
const report::Definition& SummaryDefinition(Summary which);
QString SummaryCaption(Summary which);
// Only the first two are sorted by a click on a column header.
bool SummarySortable(Summary which);

// Page 3: every customer (or contract number) with its receivable over all
// time, whatever the dates.
const report::Definition& CustomerReceivables();
const report::Definition& ContractReceivables();

// Page 2: the receipts of the period as the layout "cqsaleshoukuan" lists
// them. `fields` are the layout's field names, each a known column of
// cqsaleshoukuan or empty (an empty column in its place).
report::Query ReceiptRecordsQuery(const report::Filters& f, const QStringList& fields);
inline const QString kReceiptLayout = QStringLiteral("cqsaleshoukuan");

// The day the receivable figures are asked for; the kinds they use read
// no day.
inline const QDate kAnyDay = QDate(2013, 5, 7);

// ---- statements

enum class StatementKey { Customer, Contract };

// Fields of a statement table: TYPE ("1" raises the balance, "2" lowers
// it), ID, FDate, fbillno, finvoiceno, fout, fin, fbalance.
QList<report::Column> StatementColumns();

// The statement of one key over from..to: the opening row (the balance
// brought forward), one row per bill by date, one per receipt by date, and
// the footer ("合计", the sums of fout and fin over every row, the closing
// balance). Rows of bills keep the grid's colour; the opening and receipt
// rows carry theirs.
report::Table BuildStatement(StatementKey kind, const QString& key, const QDate& from, const QDate& to,
                             const report::Patterns& patterns);

// The message of an empty key.
QString StatementKeyMissing(StatementKey kind);

// Row colours of the statements and statistics.
inline const QColor kOpeningColour = QColor(153, 249, 170);
inline const QColor kReceiptColour = QColor(216, 216, 216);
inline const QColor kSubtotalColour = QColor(220, 217, 211);

} // namespace salereport
