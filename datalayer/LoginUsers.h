#pragma once
// The names the login offers: the valid users of cq_user, and the one name
// the user box starts with; whether its first-start hint holds.

#include <QList>
#include <QString>
#include <QStringList>

struct LoginUser {
    QString name;
    bool admin = false;
};

// The valid users (FValid = 1) in FUserID order.
QList<LoginUser> ValidLoginUsers();

// The stored passwords of the valid administrators. Throws DbError.
QStringList AdministratorPasswords();

// Whether one of them is the empty password's (a new database's
// administrator, until a password is set). Each is a deliberately slow
// hash: a tenth of a second and more apiece, no database touched.
bool AnyEmptyPassword(const QStringList& stored);

// The name the user box starts with: `wanted` (the last user, or the
// setting's default) when it names a valid user, letter case aside, blanks
// trimmed; otherwise the first valid administrator, else the first valid
// user. With no valid user at all `wanted` stays.
QString OfferedLoginName(const QString& wanted, const QList<LoginUser>& users);
