#pragma once
// The stock reports as definitions, without widgets. They read the stock
// rows of cqstockbill (the stock bills' rows and the automatic rows of
// delivery notes, returns and purchase bills; stock-outs stored negative)
// and, for the alarm, the product master.
//
// Filter values (report::Filters): from/to, both days included; extra
// "xinghao" and "guige" = the model and specification boxes (substrings, any
// letter case; an empty box adds no condition), "stock" = the chosen
// warehouse (matched exactly; empty: every warehouse). Void rows count nowhere.
// Items are told apart by their fields, never by their texts run together,
// so "AB"+"C" and "A"+"BC" stay two items.

#include "ReportDef.h"

#include <QString>

namespace stockrpt {

// One row per item (name, model, specification, unit) that has a row in the
// warehouse at any date: the balance before the period, what came in
// (every stock kind whose numbering row says in) and went out (those that
// say out, as the absolute value of the net sum) during it, and the balance
// at its end. A figure pair stays empty when
// the item had no row of that sort; the closing pair is always written.
// skipIdle leaves out the items whose closing quantity and amount are both 0.
const report::Definition& StockMovement(bool skipIdle);

// Where the movement report's statement takes the balance before the period
// from: the stored balance (cqstockonhand) less the lines from the period's
// first day on, read off the day index; or every line of the items in one
// pass. Choose (the report's own) takes the balance unless more than a
// seventh of a busy year's lines lie from the first day on. Both give the
// same figures, a missing text and the empty text counted as one item.
enum class MovementSource { Choose, Balance, Lines };
report::Query StockMovementQuery(const report::Filters& f, MovementSource source);

// The rows of one stock kind (its type id, which is its ftype) in the period
// summed per item and, unless extra "nocolor" / "nostock" is true, per
// colour / per warehouse and place. extra "kinds" (a list of whole numbers)
// names the kinds ticked; empty: the statistics' own kind. A kind whose
// numbering row says out totals the absolute value of each row; its goods
// name the first column ("产品名称" or "材料名称").
const report::Definition& StockFlow(int typeId);

enum class Alarm { BelowMinimum, AboveMaximum };

// Every product with a minimum (or maximum) stock level, its stock on hand
// (all non-void stock rows of its model and specification, any letter case
// and outer blanks, every kind, warehouse and date) and, marked, the level
// and the stock of the products below their minimum (above their maximum).
const report::Definition& StockAlarm(Alarm mode);

} // namespace stockrpt
