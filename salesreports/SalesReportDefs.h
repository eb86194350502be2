#pragma once
// The sales reports as definitions, without widgets: the summaries by a key
// column (customer, salesman, driver, vehicle) or by product, their detail
// lists of lines, the customer-product and product-customer statistics, the
// order analysis, the customer receivables with their ledger and the
// statement of account.
//
// Filter values (report::Filters): from/to, both days included; words = the
// key text (a summary: a substring of the key; a detail: the key exactly);
// extra "xinghao" and "guige" = the model and specification texts of the
// product reports. Void bills count nowhere; returns, stored negative,
// lower every sum.

#include "Ledger.h"
#include "ReportDef.h"
#include "ReportRunner.h"

#include <QDate>
#include <QString>

namespace salesrpt {

// The tables a report reads its lines from.
enum class Source { Sales, Orders };

// The key columns of the summaries by name.
enum class Key { Customer, Salesman, Driver, Vehicle };

// The key column (fcs, fyewuyuan, fsiji, fchepai) and its header.
QString KeyColumn(Key key);
QString KeyHeader(Key key);

// One row per key value: the key, quantity, amount, profit and the
// "点击查看" column (field "fbutton"); footer "合计" under the key.
const report::Definition& KeySummary(Key key, Source source);
// Every line of one key value (words, matched exactly) over the period, by date.
const report::Definition& KeyDetail(Key key, Source source);
// One row per product (description, model, specification): model and
// specification are matched as substrings and always tested, so a line
// without either is counted nowhere.
const report::Definition& ProductSummary(Source source);
// Every line of one model and specification (both matched exactly).
const report::Definition& ProductDetail(Source source);

// Customer by customer what each bought, a "客户小计" row after each.
const report::Definition& CustomerProduct();
// Product by product who bought it, a "产品小计" row after each.
const report::Definition& ProductCustomer();

// Order lines not yet fully delivered (a line never delivered is fully
// open), by order and line.
const report::Definition& OpenOrderLines();

// Every customer (registered, hidden ones too, or named in bills or
// receipts) with its receivable at the end day; the start day plays no part.
const report::Definition& Receivables();

// A customer's ledger over the period: the balance brought forward, the
// bills (returns negative), then the receipts, a running balance.
report::LedgerLayout ReceivableLedgerLayout();
report::Table BuildReceivableLedger(const QString& customer, const QDate& from, const QDate& to,
                                    const report::Patterns& patterns);

// The statement of account: every non-void line of the period where each
// search word occurs in at least one of its searchable columns, ordered by
// customer, kind, day, bill and line. Laid out by the layout "销售对账单".
const report::Definition& Statement();
inline const QString kStatementLayout = QStringLiteral("销售对账单");
// The statement's print data: the same rows with the letterhead fields, the
// period and the user as columns (what the template of function 1001 reads).
report::Query StatementPrintQuery(const report::Filters& f);

// Row colours.
inline const QColor kSubtotalColour = QColor(220, 217, 211);
// Return lines of the statement: the classic button-shadow grey.
inline const QColor kReturnColour = QColor(160, 160, 160);

} // namespace salesrpt
