#pragma once
// The line-grid layouts of the bill editors that a new database starts with
// (the rows the upgrade adds to them are written beside, by the creator).

#include <QSqlDatabase>
#include <QStringList>

// The line layouts of the creator's list: "cqsalebill" (the delivery note's
// lines), the other bill layouts and the stock-on-hand grid "QUERYSTOCK".
// A column a layout holds already is not written again.
void SeedBillLayouts(const QSqlDatabase& db);

// An existing database gets every line layout of the creator's list that
// holds only the rows the upgrade adds (or none); a layout of its own is
// left alone. Runs inside the upgrade's transaction. Returns the rows written.
int SeedMissingLineLayouts(const QSqlDatabase& db);

// The names of the creator's line layouts (the list both seed from).
QStringList lineLayoutNames();
