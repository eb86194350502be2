#pragma once
// How passwords are stored: a salted Argon2id hash for every password that is set.

#include <QString>

// The stored value for a new password, taken exactly as typed.
QString MakeStoredPassword(const QString& password);
