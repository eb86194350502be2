#pragma once
// Accounts and log rows for the tests of users/.

#include "Password.h"
#include "Sql.h"
#include "SysParas.h"

#include <QDateTime>
#include <QStringList>

namespace userkit {

// Stores a user the way the user editor does and returns his FUserID.
inline qint64 addUser(const QString& name, bool admin, bool valid = true, const QString& password = QString())
{
    sql::exec(QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription) "
                             "VALUES ('', :n, :p, :v, :a, '')"),
              {{QStringLiteral("n"), name},
               {QStringLiteral("p"), MakeStoredPassword(password)},
               {QStringLiteral("v"), valid ? 1 : 0},
               {QStringLiteral("a"), admin ? 1 : 0}});
    return sql::scalar(QStringLiteral("SELECT FUserID FROM cq_user WHERE FUserName = :n"),
                       {{QStringLiteral("n"), name}})
        .toLongLong();
}

inline qint64 userId(const QString& name)
{
    return sql::scalar(QStringLiteral("SELECT FUserID FROM cq_user WHERE FUserName = :n"),
                       {{QStringLiteral("n"), name}})
        .toLongLong();
}

inline QString storedPassword(const QString& name)
{
    return sql::scalar(QStringLiteral("SELECT FPassword FROM cq_user WHERE FUserName = :n"),
                       {{QStringLiteral("n"), name}})
        .toString();
}

// Logs in as the named user the way the login does.
inline void logIn(const QString& name)
{
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FUserID, FIfAdmin, FPassword FROM cq_user WHERE FUserName = :n"),
                            {{QStringLiteral("n"), name}});
    q.next();
    SysParas.UserName = name;
    SysParas.UserID = q.value(0).toString();
    SysParas.IfAdmin = q.value(1).toString();
    SysParas.Password = q.value(2).toString();
}

inline QList<qint64> grants(qint64 user)
{
    QList<qint64> out;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FPermissionID FROM cq_UserPermission WHERE FUserID = :u ORDER BY FPermissionID"),
        {{QStringLiteral("u"), user}});
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

inline void grant(qint64 user, const QList<qint64>& ids)
{
    for (qint64 id : ids)
        sql::exec(QStringLiteral("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (:u, :p)"),
                  {{QStringLiteral("u"), user}, {QStringLiteral("p"), id}});
}

// One log row at a given time.
inline void logRow(const QDateTime& at, const QString& user, const QString& module = QStringLiteral("开送货单"))
{
    sql::exec(
        QStringLiteral(
            "INSERT INTO piOperation (FDateTime, FUserName, FModule, FFunction, FMemo) VALUES (:t, :u, :m, '进入功能', '')"),
        {{QStringLiteral("t"), at}, {QStringLiteral("u"), user}, {QStringLiteral("m"), module}});
}

inline int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

} // namespace userkit
