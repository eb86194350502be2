#pragma once
// The accounts of cq_user and what may be done to them. The checks that keep
// the program reachable (one valid administrator at least, the logged-in user
// stays) are made here, inside the writing transaction, so two machines
// cannot both remove the last administrator.
//
// Functions that refuse return the text to show; an empty text means done.
// Every function throws DbError when a statement fails.

#include <QList>
#include <QString>

#include <optional>

namespace users {

struct UserRow {
    qint64 id = 0;       // FUserID; 0 for a user not stored yet
    QString code;        // FUsreCode
    QString name;        // FUserName
    bool valid = true;   // FValid
    bool admin = false;  // FIfAdmin
    QString description; // FDescription
};

// Every user in FUserID order.
QList<UserRow> LoadUsers();
std::optional<UserRow> FindUser(qint64 id);

// Does another user (not `exceptId`) have this name, letter case aside?
bool NameTaken(const QString& name, qint64 exceptId);

// Valid administrators other than `exceptId`.
int ValidAdminsOtherThan(qint64 exceptId);

// Stores a new user with the password taken as typed (Argon2id) and returns
// its FUserID. The name must have passed NameTaken.
qint64 AddUser(const UserRow& user, const QString& password);

// Writes code, name, validity, type and description of an existing user;
// never the password. Refuses to take the last valid administrator away or
// to make the logged-in user invalid.
QString UpdateUser(const UserRow& user);

// Deletes a user and his grants. Refuses the logged-in user and the last
// valid administrator.
QString DeleteUser(qint64 id);

// Stores the empty password: the user logs in with an empty box.
void ClearPassword(qint64 id);

// Switches a user valid or invalid. The user named "系统管理员" is never
// switched; making the logged-in user or the last valid administrator
// invalid is refused.
QString SetValid(qint64 id, bool valid);

// The logged-in user's own password change: `oldTyped` must match the value
// read at login (SysParas.Password), the two new texts must agree. On success
// the new value is stored for the user of that name and SysParas.Password
// takes it. Passwords are taken as typed.
QString ChangeOwnPassword(const QString& oldTyped, const QString& new1, const QString& new2);

// Is `name` the logged-in user's, letter case aside?
bool IsLoggedInName(const QString& name);

} // namespace users
