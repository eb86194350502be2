#pragma once
// The sales finder's six lists as report definitions: delivery notes,
// returns and orders, each one row per bill line (detail) or one row per
// bill (summary), and the table of the three kinds the finder offers.

#include "ReportDef.h"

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

struct KindRow {
    Kind kind;
    QString caption;      // the kind box's text
    QString table;        // where the bill's rows live
    int module;           // permission ids are module * 100 + action
    QString editorKey;    // the window that opens a bill of the kind
    int billKind;         // 103, 105, 102: the kind its state commands and prints work by
    QString layouts[2];   // by BILLSHOWSTYLE "0" / "1"
    QString settingCaptions[2];
    const report::Definition& (*builders[2])();
    QString deleteQuestion; // the delete question's beginning
    QString billKindName() const; // BillParas name: the module text of log rows
};

const KindRow& kindRow(Kind kind);

// The permission that lets a user see every user's delivery notes; without
// it a user finds only the notes he made.
inline constexpr int SeeAllDeliveryNotes = 110218;

} // namespace salefinder
