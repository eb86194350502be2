#include "DatabaseCreator.h"

#include "Password.h"

void WriteStartingRows(const QSqlDatabase& db, const QString& adminPassword)
{
    sql::exec(db,
              QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription) "
                             "VALUES (:code, :name, :pw, 1, 1, :desc)"),
              {{QStringLiteral("code"), QStringLiteral("admin")},
               {QStringLiteral("name"), QStringLiteral("系统管理员")},
               {QStringLiteral("pw"), MakeStoredPassword(adminPassword)},
               {QStringLiteral("desc"), QStringLiteral("系统管理员")}});
    // The settings window updates the one company row; it must exist.
    sql::exec(db, QStringLiteral("INSERT INTO cqcompanyinfo (FItemID) VALUES (1)"));
}
