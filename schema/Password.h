#pragma once
// How passwords are stored and checked.
//
// Every password that is set is stored as a salted Argon2id hash. Databases
// from the old program hold 32-hex digests made by MD5String; such a value is
// still accepted at login and is replaced by an Argon2id hash right after the
// first successful login (RehashPasswordAfterLogin). MD5String reads only part
// of the password, so it is never used to store anything.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <optional>

// The Argon2id limits new hashes are made with. A stored hash made with other
// limits is replaced at the next successful login.
struct PasswordHashCost {
    unsigned long long ops = 0;
    std::size_t memory = 0;
};

// The program's limits: libsodium's interactive ones (2 passes over 64 MiB).
PasswordHashCost DefaultPasswordHashCost();
PasswordHashCost CurrentPasswordHashCost();
// Sets the limits for the rest of this process. The program keeps its
// default; test programs make hundreds of hashes and lower it, so that a hash
// costs them little more than an insert.
void SetPasswordHashCost(PasswordHashCost cost);

// The stored value for a new password, taken exactly as typed.
QString MakeStoredPassword(const QString& password);

// Does the typed password (taken as typed) match the stored value? A 32-hex
// value is compared with the old digest, anything else is an Argon2id hash.
// An empty or unrecognised stored value matches nothing.
bool CheckPassword(const QString& typed, const QString& stored);

// CheckPassword's check of an Argon2id hash in libsodium's form (version 19,
// one lane), its work area in large pages; nullopt for any other form or when
// the memory could not be had (CheckPassword then asks libsodium).
std::optional<bool> VerifyArgon2id(const QString& typed, const QString& stored);

// The outcome of a login.
struct LoginOutcome {
    bool ok = false;
    QVariant userId; // cq_user.FUserID
    QString ifAdmin; // cq_user.FIfAdmin as stored
    QString stored;  // the password value stored now (after any re-hash)
};

// The login's check: among the valid users whose name equals `name` without
// regard to letter case, the first whose stored value the typed password
// (taken as typed) matches. On success an old digest or a weaker hash of that
// user is replaced, at once or, while the check of a large file goes on,
// once it has passed (dbfault::whenChecked). The name reaches SQL only as a
// bound value. Throws DbError.
LoginOutcome Authenticate(const QString& name, const QString& typed);

// Whether `name` with the typed password is a valid administrator of the
// database behind `db` (a backup's, before it is restored); reads only.
// Throws DbError.
bool IsAdministratorOf(const QSqlDatabase& db, const QString& name, const QString& typed);

// A stored value in the old digest form (32 hexadecimal digits).
bool IsLegacyPasswordValue(const QString& stored);

// After a successful login: when the user's stored value is an old digest (or
// an Argon2id hash made with weaker limits), store a new Argon2id hash of the
// typed password in cq_user. Returns the value now stored; the stored value
// is returned unchanged when nothing needed replacing. Throws DbError.
QString RehashPasswordAfterLogin(const QVariant& userId, const QString& typed, const QString& stored);

// The old program's password digest: 16 bytes, made from the text's UTF-16
// storage in that program's one fixed way (see Password.cpp). Stored digests
// depend on every detail of it.
QByteArray MD5String(const QString& text);

// A digest as 32 lowercase hexadecimal digits.
QString MD5DigestToStr(const QByteArray& digest);
