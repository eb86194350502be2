/*
 * Brings an existing database up to date: the upgrade runs first, then the sale bill header texts,
 * the grid layouts and the audit permissions are seeded.
 */
#include "UpgradeAndSeeds.h"

#include "DatabaseUpgrade.h"
#include "SeedLayouts.h"

void UpgradeDatabaseAndSeeds(const QSqlDatabase& db)
{
    UpgradeDatabase(db);
    SeedSaleBillHeaderTexts(db);
    using Proc = int (*)(const QSqlDatabase&);
    // All of these share one signature, so a further layout needs only an entry here. Their int
    // results are not looked at.
    static const Proc layouts[] = {
        SeedGridSaleBillQuery,    SeedGridSaleBillQuery2,     SeedGridSaleReturnQuery,
        SeedGridSaleReturnQuery2, SeedGridOrderQuery,         SeedGridOrderQuery2,
        SeedGridProductOutQuery,  SeedGridProductOutQuery2,   SeedGridProductInQuery,
        SeedGridProductInQuery2,  SeedGridMaterialOutQuery,   SeedGridMaterialOutQuery2,
        SeedGridMaterialInQuery,  SeedGridMaterialInQuery2,   SeedGridProcureInQuery,
        SeedGridProcureInQuery2,  SeedGridProcureReturnQuery, SeedGridProcureReturnQuery2,
        SeedGridSaleStatement,    SeedGridSaleReceipts,       SeedGridSupplierPayments,
        SeedGridVouchers,
    };
    for (Proc p : layouts)
        p(db);
    SeedAuditPermissions(db);
}
