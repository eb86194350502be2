#pragma once
// What "升级数据库" runs: the upgrade and then the seed runs. Kept apart from
// both so that neither the upgrade nor the seeds call the other.

#include "Sql.h"

// In its order: UpgradeDatabase, the header captions, every layout of seedLayouts(),
// the audit permissions. Stops at the first error.
void UpgradeDatabaseAndSeeds(const QSqlDatabase& db = sql::defaultDb());
