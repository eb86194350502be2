#pragma once
// The permission test every action asks first, and the operation log that
// records the action afterwards.

#include "PermissionCatalog.h"

#include <QString>


// True when the logged-in user (SysParas) may perform the action. An
// administrator passes every id without a statement; anybody else passes 0
// never, whatever grant rows exist, and other ids only with a grant row, read
// afresh at every test so a grant given meanwhile counts at once.
bool HasPermission(qint32 permissionId);

// Appends one row to the operation log: the logged-in user's name, the module
// and function trimmed, the memo trimmed (empty stays empty), stamped with
// the moment of the call; the database numbers the row. While the check of
// the database file runs (dbfault::keptWhileChecking) the row is kept and
// written once it has passed, never into a file it finds damaged.
void AddOperationLog(const QString& module, const QString& function, const QString& memo = QString());
