#pragma once
// What leaving a box of a receipt or payment looks up: the partner's
// salesman and code, the open balances of the debt panels, and the lists of
// contract, invoice and bill numbers that still have money open. No widgets.

#include "FinanceKinds.h"
#include "Sql.h"

#include <QString>
#include <QStringList>

namespace finance {

struct PartnerRow {
    bool found = false;
    QString name;
    QString salesman;
    QString code;
};

// The first master row of that name (letter case ignored) or code.
PartnerRow PartnerByName(const QString& name);
PartnerRow PartnerByCode(const QString& code);

// The open balance of a key (BalanceKind of Balances.h) on the kind's side,
// in the amount pattern; "0" for an empty key.
QString OpenBalance(Partner side, const QString& key, int balanceKind);

// The lists of the boxes, each keeping only the numbers with money open
// (an empty entry stays). Receipts: contracts, invoices and delivery
// numbers of a customer; delivery numbers of a contract; contracts of a
// customer's invoice. Payments: invoices and purchase numbers of a supplier.
QStringList OpenContracts(const QString& customer);
QStringList OpenInvoices(Partner side, const QString& partner);
QStringList OpenBillNumbers(Partner side, const QString& partner);
QStringList OpenBillNumbersOfContract(const QString& contract);
QStringList OpenContractsOfInvoice(const QString& customer, const QString& invoice);

// A list walked from its last entry to its first, dropping every non-empty
// entry whose open balance (by `balanceKind`) is not above zero.
QStringList Pruned(QStringList entries, Partner side, int balanceKind);

// A pick list of the editors and dialogs: the first column of a statement
// written by the program, values bound, in the order the statement gives.
QStringList PickList(const QString& statement, const Binds& binds = {});

} // namespace finance
