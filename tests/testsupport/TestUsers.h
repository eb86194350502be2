#pragma once
// The logged-in user of a window test, set as the login would set it.

#include "Sql.h"
#include "SysParas.h"

#include <QList>

namespace testusers {

inline void loginAdmin()
{
    SysParas.UserName = QStringLiteral("系统管理员");
    SysParas.UserID = QStringLiteral("1");
    SysParas.IfAdmin = QStringLiteral("1");
}

// An ordinary user (id 7) holding exactly these permission ids.
inline void loginUser(const QList<int>& grants)
{
    SysParas.UserName = QStringLiteral("张三");
    SysParas.UserID = QStringLiteral("7");
    SysParas.IfAdmin = QStringLiteral("0");
    sql::exec(QStringLiteral("DELETE FROM cq_UserPermission WHERE FUserID = 7"));
    for (int id : grants)
        sql::exec(QStringLiteral("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (7, :p)"),
                  {{QStringLiteral("p"), id}});
}

} // namespace testusers
