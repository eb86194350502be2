#pragma once
// The purchase reports as definitions, without widgets: supplier supply and
// material purchase summaries with their detail lists, and the supplier
// payables with the supplier's ledger. They read the purchase lines of
// cqcgbill (returns stored negative, so the sums are net purchases) and the
// payments of cqcgfukuan. Void bills count nowhere.
//
// Filter values (report::Filters): from/to, both days included; words = the
// supplier box (a summary: a substring; a detail: the name exactly); extra
// "xinghao" and "guige" = the model and specification boxes (a summary:
// substrings, an empty box adds no condition; a detail: exactly).

#include "ReportDef.h"
#include "ReportRunner.h"

#include <QDate>
#include <QString>

namespace procrpt {

// One row per supplier: quantity and amount, the "点击查看" column ("fbutton").
const report::Definition& SupplierSupply();
// Every purchase line of one supplier over the period, by date.
const report::Definition& SupplierSupplyDetail();
// One row per material (name, model, specification).
const report::Definition& MaterialPurchase();
// Every purchase line of one model and specification, any name.
const report::Definition& MaterialPurchaseDetail();

// Every supplier with its payable at the end day (report::PartnerBalances).
const report::Definition& Payables();
// A supplier's ledger: the payable brought forward, the purchase bills of
// the period (returns negative), then the payments, a running balance.
report::Table BuildPayableLedger(const QString& supplier, const QDate& from, const QDate& to,
                                 const report::Patterns& patterns);

} // namespace procrpt
