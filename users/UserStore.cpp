/*
 * Reads and changes the accounts in cq_user. Updating, switching and deleting follow one path:
 * open a transaction, read the row afresh, test it against the logged-in user and the number of
 * other valid administrators, then write and commit. A refusal returns its message before anything
 * is written. SysParas supplies the logged-in user's id, name and stored password, and a change of
 * his own password is written back to it.
 */
#include "UserStore.h"

#include "FuncLibCommon.h"
#include "Password.h"
#include "Sql.h"
#include "SysParas.h"

namespace users {

namespace {

const QString kLoggedInNotDeleted = QStringLiteral("当前登录用户不能删除！");
const QString kAdminNotDeleted = QStringLiteral("系统管理员不能删除！");
const QString kAdminNotSwitched = QStringLiteral("系统管理员不允许进行此设置！");
const QString kLoggedInStaysValid = QStringLiteral("当前登录用户不能设置为失效！");
const QString kKeepOneAdmin = QStringLiteral("系统中至少要保留一个有效的系统管理员！");
const QString kWrongOld = QStringLiteral("原密码有误，请正确输入原来的密码。");
const QString kMismatch = QStringLiteral("两次输入的密码不相同，请重新输入。");

// Reads by position, so the order here must match the columns in kColumns. A flag is true only for
// the value 1; null or another number reads as false.
UserRow rowOf(const QSqlQuery& q)
{
    UserRow u;
    u.id = q.value(0).toLongLong();
    u.code = q.value(1).toString();
    u.name = q.value(2).toString();
    u.valid = q.value(3).toInt() == 1;
    u.admin = q.value(4).toInt() == 1;
    u.description = q.value(5).toString();
    return u;
}

// The trailing space lets callers append WHERE or ORDER BY directly.
const QString kColumns = QStringLiteral(
    "SELECT FUserID, FUsreCode, FUserName, FValid, FIfAdmin, FDescription FROM cq_user ");

// A match by name or by id is enough, so the id can still identify the account after a rename. An
// empty SysParas.UserID matches nobody.
bool isLoggedIn(const UserRow& u)
{
    return IsLoggedInName(u.name) || (!SysParas.UserID.isEmpty() && SysParas.UserID == QString::number(u.id));
}

} // namespace

QList<UserRow> LoadUsers()
{
    QList<UserRow> out;
    QSqlQuery q = sql::exec(kColumns + QStringLiteral("ORDER BY FUserID"));
    while (q.next())
        out << rowOf(q);
    return out;
}

std::optional<UserRow> FindUser(qint64 id)
{
    QSqlQuery q = sql::exec(kColumns + QStringLiteral("WHERE FUserID = :id"), {{QStringLiteral("id"), id}});
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

bool NameTaken(const QString& name, qint64 exceptId)
{
    // The edited user's own row does not count: an edit may keep the name.
    return sql::scalar(QStringLiteral("SELECT 1 FROM cq_user WHERE ")
                           + sql::ciEq(QStringLiteral("FUserName"), QStringLiteral("n"))
                           + QStringLiteral(" AND FUserID <> :id LIMIT 1"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("id"), exceptId}})
        .isValid();
}

// The callers refuse when this is below 1, which means that exceptId is the last valid
// administrator or that there is none.
int ValidAdminsOtherThan(qint64 exceptId)
{
    return sql::scalar(
               QStringLiteral("SELECT COUNT(*) FROM cq_user WHERE FIfAdmin = 1 AND FValid = 1 AND FUserID <> :id"),
               {{QStringLiteral("id"), exceptId}})
        .toInt();
}

qint64 AddUser(const UserRow& user, const QString& password)
{
    Transaction t;
    sql::exec(QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription) "
                             "VALUES (:code, :name, :pw, :valid, :admin, :descr)"),
              {{QStringLiteral("code"), funclib::text(user.code)},
               {QStringLiteral("name"), funclib::text(user.name)},
               {QStringLiteral("pw"), MakeStoredPassword(password)},
               {QStringLiteral("valid"), user.valid ? 1 : 0},
               {QStringLiteral("admin"), user.admin ? 1 : 0},
               {QStringLiteral("descr"), funclib::text(user.description)}});
    // The new id is found by looking the name up again inside the same transaction. This gives the
    // right row only if no other user has the name, hence the need for NameTaken beforehand.
    const qint64 id = sql::scalar(QStringLiteral("SELECT MAX(FUserID) FROM cq_user WHERE ")
                                      + sql::ciEq(QStringLiteral("FUserName"), QStringLiteral("n")),
                                  {{QStringLiteral("n"), user.name}})
                          .toLongLong();
    t.commit();
    return id;
}

QString UpdateUser(const UserRow& user)
{
    Transaction t;
    const std::optional<UserRow> old = FindUser(user.id);
    if (!old)
        return QString(); // gone meanwhile: nothing to write
    // The stored row is tested, not the edited one, so a new name in the same edit does not hide
    // that this is the logged-in user.
    if (old->valid && !user.valid && isLoggedIn(*old))
        return kLoggedInStaysValid;
    const bool wasValidAdmin = old->admin && old->valid;
    const bool staysValidAdmin = user.admin && user.valid;
    // With a single valid administrator, clearing either his admin or his valid flag finds 0
    // others and is refused. With two, 1 other remains and the update goes on. Edits to anybody
    // else skip the count.
    if (wasValidAdmin && !staysValidAdmin && ValidAdminsOtherThan(user.id) < 1)
        return kKeepOneAdmin;
    sql::exec(QStringLiteral("UPDATE cq_user SET FUsreCode = :code, FUserName = :name, FValid = :valid, "
                             "FIfAdmin = :admin, FDescription = :descr WHERE FUserID = :id"),
              {{QStringLiteral("code"), funclib::text(user.code)},
               {QStringLiteral("name"), funclib::text(user.name)},
               {QStringLiteral("valid"), user.valid ? 1 : 0},
               {QStringLiteral("admin"), user.admin ? 1 : 0},
               {QStringLiteral("descr"), funclib::text(user.description)},
               {QStringLiteral("id"), user.id}});
    t.commit();
    return QString();
}

QString DeleteUser(qint64 id)
{
    Transaction t;
    const std::optional<UserRow> u = FindUser(id);
    if (!u)
        return QString();
    if (isLoggedIn(*u))
        return kLoggedInNotDeleted;
    // Only valid administrators keep the program reachable.
    if (u->admin && u->valid && ValidAdminsOtherThan(id) < 1)
        return kAdminNotDeleted;
    const Binds b{{QStringLiteral("id"), id}};
    // Grants and account go in one transaction, so no grants stay behind for an id that no longer
    // exists.
    sql::exec(QStringLiteral("DELETE FROM cq_UserPermission WHERE FUserID = :id"), b);
    sql::exec(QStringLiteral("DELETE FROM cq_user WHERE FUserID = :id"), b);
    t.commit();
    return QString();
}

void ClearPassword(qint64 id)
{
    // The empty password passes through MakeStoredPassword like a typed one, so the column keeps
    // the same form for all users. An unknown id changes no row.
    sql::exec(QStringLiteral("UPDATE cq_user SET FPassword = :pw WHERE FUserID = :id"),
              {{QStringLiteral("pw"), MakeStoredPassword(QString())}, {QStringLiteral("id"), id}});
}

QString SetValid(qint64 id, bool valid)
{
    Transaction t;
    const std::optional<UserRow> u = FindUser(id);
    if (!u)
        return QString();
    // This stands before the direction is looked at, so switching this user on is refused as well
    // as switching him off.
    if (u->name.toUpper() == QStringLiteral("系统管理员"))
        return kAdminNotSwitched;
    // Switching a user on cannot reduce the number of valid administrators, so only switching off
    // needs the checks.
    if (!valid) {
        if (isLoggedIn(*u))
            return kLoggedInStaysValid;
        // An administrator who is already invalid does not count towards the minimum and may pass.
        if (u->admin && u->valid && ValidAdminsOtherThan(id) < 1)
            return kKeepOneAdmin;
    }
    sql::exec(QStringLiteral("UPDATE cq_user SET FValid = :v WHERE FUserID = :id"),
              {{QStringLiteral("v"), valid ? 1 : 0}, {QStringLiteral("id"), id}});
    t.commit();
    return QString();
}

QString ChangeOwnPassword(const QString& oldTyped, const QString& new1, const QString& new2)
{
    if (!CheckPassword(oldTyped, SysParas.Password))
        return kWrongOld;
    if (new1 != new2)
        return kMismatch;
    // Computed once, so that the table row and SysParas.Password receive the same text.
    const QString stored = MakeStoredPassword(new1);
    sql::exec(QStringLiteral("UPDATE cq_user SET FPassword = :pw WHERE ")
                  + sql::ciEq(QStringLiteral("FUserName"), QStringLiteral("n")),
              {{QStringLiteral("pw"), stored}, {QStringLiteral("n"), SysParas.UserName}});
    // Set only after the update has gone through: if it throws, the old value stays and the old
    // password is still the one asked for. After success the next change is checked against the
    // new one.
    SysParas.Password = stored;
    return QString();
}

// Before a name is set in SysParas nobody matches, not even an empty name.
bool IsLoggedInName(const QString& name)
{
    return !SysParas.UserName.isEmpty() && name.toUpper() == SysParas.UserName.toUpper();
}

} // namespace users
