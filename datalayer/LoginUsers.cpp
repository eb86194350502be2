/*
 * Decides which names the login offers and whether an administrator's password is still empty.
 * ValidLoginUsers and AdministratorPasswords read cq_user; AnyEmptyPassword and OfferedLoginName
 * work only on the lists handed to them, so the slow hashing can run apart from the query.
 */
#include "LoginUsers.h"

#include "Password.h"
#include "Sql.h"

QList<LoginUser> ValidLoginUsers()
{
    QList<LoginUser> out;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FUserName, FIfAdmin FROM cq_user WHERE FValid = 1 ORDER BY FUserID"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toInt() == 1});
    return out;
}

QStringList AdministratorPasswords()
{
    QStringList out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FPassword FROM cq_user WHERE FValid = 1 AND FIfAdmin = 1"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool AnyEmptyPassword(const QStringList& stored)
{
    // Stops at the first hit, since each further check costs another slow hash; an empty list
    // gives false.
    for (const QString& s : stored) {
        if (CheckPassword(QString(), s))
            return true;
    }
    return false;
}

QString OfferedLoginName(const QString& wanted, const QList<LoginUser>& users)
{
    const QString w = wanted.trimmed();
    for (const LoginUser& u : users) {
        // The login compares names without regard to letter case.
        if (u.name.trimmed().compare(w, Qt::CaseInsensitive) == 0)
            return wanted;
    }
    // Reached only when `wanted` matches nobody: with users "clerk" and the administrator "boss",
    // a wanted "guest" gives "boss".
    for (const LoginUser& u : users) {
        if (u.admin)
            return u.name;
    }
    return users.isEmpty() ? wanted : users.first().name;
}
