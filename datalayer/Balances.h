#pragma once
// Money figures computed from the bill tables, formatted with the amount
// pattern SysParas.jineround. Every figure is a signed sum over the non-void
// rows under the stored sign conventions: returns and refunds are stored
// negative and lower a balance, opening receivables/payables are stored
// negated and raise it, expense vouchers are stored negative.
//
// Customer and supplier names are compared without letter case; bill,
// contract, invoice and account numbers exactly.

#include <QDate>
#include <QString>

// Kinds of the key-based functions.
enum BalanceKind : int {
    BalanceAll = 0,           // all rows up to and including the day
    BalanceCustomer = 1,      // fcs = key
    BalanceContract = 2,      // fcontractno = key (sales side only)
    BalanceInvoice = 3,       // finvoiceno = key
    BalanceBill = 4,          // the bill's number / receipts or payments naming it
    BalanceCustomerUpTo = 11, // fcs = key, up to and including the day
};

// "0" for an empty key (no statement runs) or a kind the function does not
// offer; otherwise the formatted figure ("0.00" when nothing matches). The
// day is used by kinds 0 and 11 only; an invalid day there is a DbError.
QString GetSaleBalance(const QString& key, int kind, const QDate& day);     // bills - receipts
QString GetSaleShoukuanSum(const QString& key, int kind, const QDate& day); // receipts
QString GetSaleBillSum(const QString& key, int kind, const QDate& day);     // bills
QString GetProcureBalance(const QString& key, int kind, const QDate& day);  // bills - payments
QString GetProcureBillSum(const QString& key, int kind);                    // kinds 1, 3, 4

// Balances brought forward: rows strictly before the day count; opening
// receivables/payables count whatever their date.
QString GetCustomerBalanceAt(const QString& customer, const QDate& day);
QString GetSupplierBalanceAt(const QString& supplier, const QDate& day);
QString GetContractBalance(const QString& contractNo, const QDate& day);

// Opening balance of the account plus receipts, minus payments, plus income
// and expense vouchers, all before the day.
QString GetAccountBalance(const QString& account, const QDate& day);
