#pragma once
// The line-grid layouts of the bill editors that a new database starts with
// (the rows the upgrade adds to them are written beside, by the creator).

#include <QSqlDatabase>

// "cqsalebill": the delivery note's lines (and the other bill layouts, and
// the stock-on-hand grid "QUERYSTOCK"). Inserts nothing for a layout that
// has rows other than the upgrade's.
void SeedBillLayouts(const QSqlDatabase& db);

// An existing database whose "cqorderbill" layout holds only the rows the
// upgrade adds (or none) gets the order's columns; a layout of its own is
// left alone. Runs inside the upgrade's transaction. Returns the rows written.
int SeedOrderBillLayout(const QSqlDatabase& db);

// The same for the stock-on-hand grid "QUERYSTOCK" and the purchase bills'
// lines "cqcgbill".
int SeedQueryStockLayout(const QSqlDatabase& db);
int SeedProcureBillLayout(const QSqlDatabase& db);
