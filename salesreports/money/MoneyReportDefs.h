#pragma once
// The money reports as definitions, without widgets: the account balances
// with the ledger of one account, and the income and expense statistics with
// their voucher lists.
//
// One sign rule everywhere (the balance functions' own): receipts and
// payments count as stored (a refund stored negative lowers what it moved),
// vouchers as stored (income positive, expense negative). So an account's
// balance in the summary, its ledger's final balance and GetAccountBalance
// at the day after the ledger's end always agree.
//
// Filter values (report::Filters): from/to, both days included; words = the
// account (balances, exactly) or the item or handler of a voucher list
// (exactly). Extras of the statistics: "style" and "jingshou", substrings of
// the item and the handler; both apply in either grouping.

#include "Ledger.h"
#include "ReportDef.h"
#include "ReportRunner.h"

#include <QDate>
#include <QString>

namespace moneyrpt {

// Every registered account (in key order) with its balance over all
// bookings of every date, then every account number that only bookings name
// (receipts first, then payments), each once, with empty holder and bank.
// A non-empty words lists that account only.
const report::Definition& AccountBalances();

// An account's ledger over the period: the balance brought forward
// (GetAccountBalance at the start day), then income vouchers ("1"), expense
// vouchers ("2"), receipts ("3", item "应收-收款") and payments ("4", item
// "应付-付款"), each kind by date, a running balance in that order.
report::LedgerLayout AccountLedgerLayout();
report::Table BuildAccountLedger(const QString& account, const QDate& from, const QDate& to,
                                 const report::Patterns& patterns);

enum class Voucher { Income = 1, Expense = 2 };
enum class GroupBy { Item = 1, Handler = 2 };

// The vouchers of a kind in the period totalled by item (fstyle) or by
// handler (fjingshou); each total shown as a positive amount.
const report::Definition& VoucherStatistics(Voucher kind, GroupBy by);
// The vouchers of one item or handler (words, exactly), by date.
const report::Definition& VoucherList(Voucher kind, GroupBy by);

} // namespace moneyrpt
