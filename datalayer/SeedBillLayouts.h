#pragma once
// The line-grid layouts of the bill editors that a new database starts with
// (the rows the upgrade adds to them are written beside, by the creator).

#include <QSqlDatabase>

// "cqsalebill": the delivery note's lines. Inserts nothing for a layout that
// has rows other than the upgrade's.
void SeedBillLayouts(const QSqlDatabase& db);
