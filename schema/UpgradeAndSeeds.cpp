#include "UpgradeAndSeeds.h"

#include "DatabaseUpgrade.h"
#include "SeedLayouts.h"

void UpgradeDatabaseAndSeeds(const QSqlDatabase& db)
{
    UpgradeDatabase(db);
    SeedSaleBillHeaderTexts(db);
    // Every layout of the seed list, each a run of its own: a layout added
    // to the list reaches the databases made before it.
    for (const SeedLayout& l : seedLayouts())
        SeedGridLayout(l.name, db);
    SeedAuditPermissions(db);
}
