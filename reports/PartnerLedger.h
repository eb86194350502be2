#pragma once
// What a customer owes us and what we owe a supplier are one design on two
// sides: the balances of every partner at a day (bills minus money rows,
// openings stored negated) and a partner's ledger over a period (the balance
// brought forward, the bills, then the money rows, a running balance).

#include "Ledger.h"
#include "ReportDef.h"
#include "ReportRunner.h"

#include <QDate>
#include <QString>

namespace report {

struct PartnerSide {
    QString key;            // the balances definition's key
    QString partnerType;    // picuslink.FTYPE of the partners
    QString billTable;      // returns stored negative
    QString moneyTable;     // ftype 1 money rows, ftype 2 openings stored negated
    QString moneyInvoice;   // the money table's invoice column
    QString nameCaption;    // header of the name column
    QString balanceField;   // field of the balance column
    QString balanceCaption; // header of the balance column
    // The balance brought forward to a day, formatted (Balances.h).
    QString (*broughtForward)(const QString& name, const QDate& day) = nullptr;
    // The database keeps the bills' exact sums per partner and month (the
    // sale lines', schema/SaleMonthSums.h).
    bool keptByMonth = false;
};

const PartnerSide& CustomerSide();
const PartnerSide& SupplierSide();

// Every partner (registered, hidden ones too, or named in a bill or money
// row, void ones included) with its balance at the end day, in pinyin order;
// the start day plays no part. words: a substring of the name. Columns: the
// name ("fname"), the balance, the "点击查看" column ("fbutton"); footer
// "所有合计" under the name.
Definition PartnerBalances(const PartnerSide& side);

// The ledger's fields: TYPE, ID, FDate, fbillno, finvoiceno, fout, fin,
// fbalance, fmemo.
LedgerLayout PartnerLedgerLayout();
// A partner's ledger over the period: the balance brought forward to the
// start day, the non-void bills of the period (returns negative, kind "1"),
// then its money rows (kind "2", openings left to the brought-forward), a
// running balance and the footer. The name is matched exactly.
Table BuildPartnerLedger(const PartnerSide& side, const QString& name, const QDate& from, const QDate& to,
                         const Patterns& patterns);

} // namespace report
