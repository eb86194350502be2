/*
 * Turns a password into the text stored for it, a libsodium hash that carries its own salt and
 * limits.
 */
#include "Password.h"

#include <sodium.h>

#include <stdexcept>

QString MakeStoredPassword(const QString& password)
{
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}
