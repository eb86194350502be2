#pragma once
// The sales finder's six lists as report definitions: delivery notes,
// returns and orders, each one row per bill line (detail) or one row per
// bill (summary), and the table of the three kinds the finder offers.

#include "ReportDef.h"
#include "BillKinds.h"
#include "window/BillFinder.h"

#include <QString>

namespace salefinder {

const report::Definition& QueryDeliveryDetail();
const report::Definition& QueryDeliverySummary();
const report::Definition& QueryReturnDetail();
const report::Definition& QueryReturnSummary();
const report::Definition& QueryOrderDetail();
const report::Definition& QueryOrderSummary();

// The three kinds of the finder's kind box, by its index.
enum class Kind { Delivery = 0, Return = 1, Order = 2 };

// The finder's kinds, in the kind box's order.
QList<FinderKind> finderKinds();

// The permission that lets a user see every user's delivery notes; without
// it a user finds only the notes he made.
inline qint32 SeeAllDeliveryNotes()
{
    return bills::kindPermission(bills::DeliveryNote, bills::action::SeeAll);
}

} // namespace salefinder
