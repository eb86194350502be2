#pragma once
// Grid layouts "picuslink" (customers and suppliers) and "piperlink" (staff
// and contacts) that a new database starts with.

#include <QSqlDatabase>

// The windows find the record id and the name by field (FItemID, FName), so
// users may reorder these columns. Inserts only the rows a layout lacks.
void SeedPartnerLayouts(const QSqlDatabase& db);
