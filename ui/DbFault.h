#pragma once
// A handler's database work: a failed statement is reported in a message box
// and the handler returns; the program keeps running.

#include "GuardedApplication.h"
#include "Sql.h"

#include <utility>

inline QString DbFaultText(const DbError& e)
{
    return QStringLiteral("数据库操作失败：\n") + e.message();
}

// Runs `work`; false when it failed on the database (already reported).
template <typename F>
bool catchDbError(QWidget* parent, F&& work)
{
    try {
        std::forward<F>(work)();
        return true;
    } catch (const DbError& e) {
        ReportFault(parent, DbFaultText(e));
        return false;
    }
}
