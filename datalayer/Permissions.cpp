#include "Permissions.h"

#include "DbFaults.h"
#include "DbHealth.h"
#include "LateCheck.h"

#include "FuncLibCommon.h"
#include "Sql.h"
#include "SysParas.h"

#include <QDateTime>

bool HasPermission(qint32 permissionId)
{
    if (SysParas.IfAdmin == QLatin1String("1"))
        return true;
    // A grant row 0 (from a copy, an import, a hand edit) must not open the
    // administrators' functions to anybody else.
    if (permissionId == AdminOnly)
        return false;
    bool ok = false;
    const qint64 userId = SysParas.UserID.trimmed().toLongLong(&ok);
    if (!ok)
        return false; // nobody logged in: no grants
    const QVariant found = sql::scalar(
        QStringLiteral("SELECT 1 FROM cq_UserPermission WHERE FUserID = :user AND FPermissionID = :perm LIMIT 1"),
        {{QStringLiteral("user"), userId}, {QStringLiteral("perm"), permissionId}});
    return found.isValid();
}

void AddOperationLog(const QString& module, const QString& function, const QString& memo)
{
    // A database that can only be read keeps no log; the user was told at
    // the login that nothing is saved, and opening a window still works.
    const QSqlDatabase db = sql::defaultDb();
    if (!sql::readOnlyReason(db).isEmpty())
        return;
    // Stamped now: while the file's check runs the row is kept and written
    // once it has passed, and what was done does not wait for it.
    const Binds row = {{QStringLiteral("at"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                       {QStringLiteral("user"), funclib::text(SysParas.UserName)},
                       {QStringLiteral("module"), funclib::text(module.trimmed())},
                       {QStringLiteral("function"), funclib::text(function.trimmed())},
                       {QStringLiteral("memo"), funclib::text(memo.trimmed())}};
    const auto write = [row] {
        sql::exec(QStringLiteral("INSERT INTO piOperation (FDateTime, FUserName, FModule, FFunction, FMemo) "
                                 "VALUES (:at, :user, :module, :function, :memo)"),
                  row);
    };
    if (dbfault::keptWhileChecking(db, write))
        return;
    try {
        write();
    } catch (const DbError& e) {
        // The storage failed just now (full, unwritable, damaged): the
        // database has turned read-only, told here; what was being opened
        // or done goes on without its log row.
        if (e.kind() != DbError::Kind::Storage && e.kind() != DbError::Kind::Damaged)
            throw;
        dbfault::passedOver(e);
    }
}
