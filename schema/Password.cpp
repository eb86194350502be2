#include "Password.h"

#include "HugeBlocks.h"
#include "LateCheck.h"
#include "Sql.h"

#include <QList>

#include <argon2.h>
#include <sodium.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

std::atomic<unsigned long long> hashOps{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> hashMemory{crypto_pwhash_MEMLIMIT_INTERACTIVE};

void startSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
}

// ---- MD5 block function (RFC 1321) ----

constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr std::array<int, 64> kShift = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

std::uint32_t rotl(std::uint32_t x, int c)
{
    return (x << c) | (x >> (32 - c));
}

void md5Block(std::array<std::uint32_t, 4>& state, const unsigned char* p)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(p[4 * i]) | std::uint32_t(p[4 * i + 1]) << 8 | std::uint32_t(p[4 * i + 2]) << 16
               | std::uint32_t(p[4 * i + 3]) << 24;
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = b + rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Argon2's work area (64 MiB for the program's limits) in huge pages. In
// 4 KiB pages each of its 16,384 pages costs a fault when first written, and
// on a busy PC those faults were most of the wait after Return at the login.
// libsodium maps its own area, so the check runs through libargon2, which
// takes an allocator.
int mapWorkArea(std::uint8_t** memory, std::size_t bytes)
{
    void* p = hugeblocks::map(bytes);
    if (!p)
        return ARGON2_MEMORY_ALLOCATION_ERROR;
    *memory = static_cast<std::uint8_t*>(p);
    return ARGON2_OK;
}

void unmapWorkArea(std::uint8_t* memory, std::size_t bytes)
{
    hugeblocks::unmap(memory, bytes);
}

// A decimal number of the hash's parameters: digits only, no sign or blank.
std::optional<std::uint32_t> parameter(const QByteArray& text, const char* name)
{
    const QByteArray prefix = QByteArray(name) + '=';
    if (!text.startsWith(prefix) || text.size() == prefix.size() || text.size() - prefix.size() > 10)
        return std::nullopt;
    std::uint64_t v = 0;
    for (qsizetype i = prefix.size(); i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        v = v * 10 + std::uint64_t(text[i] - '0');
    }
    if (v > UINT32_MAX)
        return std::nullopt;
    return std::uint32_t(v);
}

std::optional<QByteArray> unpadded64(const QByteArray& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    // Only the one spelling of the bytes, as libsodium reads it.
    if (!decoded || decoded.decoded.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals) != text)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

std::optional<bool> VerifyArgon2id(const QString& typed, const QString& stored)
{
    // "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>", as libsodium
    // writes it; anything else is left to libsodium.
    const QList<QByteArray> parts = stored.toLatin1().split('$');
    if (parts.size() != 6 || !parts[0].isEmpty() || parts[1] != "argon2id" || parts[2] != "v=19")
        return std::nullopt;
    const QList<QByteArray> limits = parts[3].split(',');
    if (limits.size() != 3)
        return std::nullopt;
    const auto m = parameter(limits[0], "m");
    const auto t = parameter(limits[1], "t");
    const auto p = parameter(limits[2], "p");
    const auto salt = unpadded64(parts[4]);
    const auto hash = unpadded64(parts[5]);
    if (!m || !t || !p || !salt || !hash || *p != 1 || *t < 1 || *m < 8 || *m > (1u << 22) || salt->size() < 8
        || salt->size() > 64 || hash->size() < 16 || hash->size() > 64)
        return std::nullopt;

    QByteArray pwd = typed.toUtf8();
    QByteArray saltBytes = *salt;
    QByteArray out(hash->size(), '\0');
    argon2_context ctx{};
    ctx.out = reinterpret_cast<std::uint8_t*>(out.data());
    ctx.outlen = std::uint32_t(out.size());
    ctx.pwd = reinterpret_cast<std::uint8_t*>(pwd.data());
    ctx.pwdlen = std::uint32_t(pwd.size());
    ctx.salt = reinterpret_cast<std::uint8_t*>(saltBytes.data());
    ctx.saltlen = std::uint32_t(saltBytes.size());
    ctx.t_cost = *t;
    ctx.m_cost = *m;
    ctx.lanes = 1;
    ctx.threads = 1;
    ctx.version = ARGON2_VERSION_13;
    ctx.allocate_cbk = mapWorkArea;
    ctx.free_cbk = unmapWorkArea;
    ctx.flags = ARGON2_DEFAULT_FLAGS;
    const int rc = argon2_ctx(&ctx, Argon2_id);
    const bool same = rc == ARGON2_OK && sodium_memcmp(out.constData(), hash->constData(), std::size_t(out.size())) == 0;
    sodium_memzero(out.data(), std::size_t(out.size()));
    sodium_memzero(pwd.data(), std::size_t(pwd.size()));
    if (rc == ARGON2_MEMORY_ALLOCATION_ERROR)
        return std::nullopt;
    return same;
}

// The old program handed the text's UTF-16 storage to its MD5 routine with
// the number of code units as the byte count, and that routine read every
// block after the first from twice its offset. The message and the last
// block below reproduce exactly what it digested:
//  - N code units, B their storage low byte first. Below 64 units the
//    message is the first N bytes of B; from 64 units on it is B's bytes
//    0..63, then 64 bytes from every further 128-byte stretch, then the rest
//    (N - 64m bytes from offset 128m).
//  - Padding and length as RFC 1321, except when N mod 64 is 56..59: the
//    padding then spills into a second block whose bytes before the bit count
//    carry the start of "0123" in UTF-16 (read past the zero padding).
QByteArray MD5String(const QString& text)
{
    const qsizetype n = text.size();
    QByteArray storage;
    storage.reserve(2 * n);
    for (const QChar ch : text) {
        storage.append(char(ch.unicode() & 0xff));
        storage.append(char(ch.unicode() >> 8));
    }

    QByteArray message;
    if (n < 64) {
        message = storage.left(n);
    } else {
        const qsizetype whole = n / 64;
        message = storage.mid(0, 64);
        for (qsizetype k = 1; k < whole; ++k)
            message += storage.mid(128 * k, 64);
        message += storage.mid(128 * whole, n - 64 * whole);
    }

    const qsizetype r = n % 64;
    message.append(char(0x80));
    while (message.size() % 64 != 56)
        message.append(char(0));
    if (r >= 56 && r <= 59) {
        static const char tail[8] = {'0', 0, '1', 0, '2', 0, '3', 0};
        const qsizetype from = 48 + 2 * (r - 56);
        const qsizetype blockStart = message.size() - 56;
        for (qsizetype i = from; i < 56; ++i)
            message[blockStart + i] = tail[i - from];
    }
    const quint64 bits = quint64(n) * 8;
    for (int i = 0; i < 8; ++i)
        message.append(char((bits >> (8 * i)) & 0xff));

    std::array<std::uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (qsizetype off = 0; off < message.size(); off += 64)
        md5Block(state, reinterpret_cast<const unsigned char*>(message.constData() + off));

    QByteArray digest;
    for (const std::uint32_t word : state)
        for (int i = 0; i < 4; ++i)
            digest.append(char((word >> (8 * i)) & 0xff));
    return digest;
}

QString MD5DigestToStr(const QByteArray& digest)
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    out.reserve(2 * digest.size());
    for (const char c : digest) {
        const auto b = static_cast<unsigned char>(c);
        out.append(QLatin1Char(digits[b >> 4]));
        out.append(QLatin1Char(digits[b & 0x0f]));
    }
    return out;
}

PasswordHashCost DefaultPasswordHashCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost CurrentPasswordHashCost()
{
    return {hashOps.load(), hashMemory.load()};
}

void SetPasswordHashCost(PasswordHashCost cost)
{
    if (cost.ops < crypto_pwhash_OPSLIMIT_MIN || cost.memory < crypto_pwhash_MEMLIMIT_MIN)
        throw std::invalid_argument("password hash limits below libsodium's least");
    hashOps = cost.ops;
    hashMemory = cost.memory;
}

QString MakeStoredPassword(const QString& password)
{
    startSodium();
    const QByteArray utf8 = password.toUtf8();
    const PasswordHashCost cost = CurrentPasswordHashCost();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), cost.ops, cost.memory)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool IsLegacyPasswordValue(const QString& stored)
{
    if (stored.size() != 32)
        return false;
    for (const QChar c : stored) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

bool CheckPassword(const QString& typed, const QString& stored)
{
    startSodium();
    if (IsLegacyPasswordValue(stored)) {
        const QByteArray want = stored.toLower().toLatin1();
        const QByteArray have = MD5DigestToStr(MD5String(typed)).toLatin1();
        return sodium_memcmp(want.constData(), have.constData(), 32) == 0;
    }
    if (!stored.startsWith(QLatin1String("$argon2id$")))
        return false;
    if (const std::optional<bool> checked = VerifyArgon2id(typed, stored))
        return *checked;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()))
           == 0;
}

namespace {

// The stronger hash a login's password is to be stored as; empty when the
// stored value is strong enough or the password does not match it.
QString strongerHash(const QString& typed, const QString& stored)
{
    startSodium();
    bool needed = IsLegacyPasswordValue(stored);
    if (!needed && stored.startsWith(QLatin1String("$argon2id$"))) {
        const QByteArray hash = stored.toLatin1();
        const PasswordHashCost cost = CurrentPasswordHashCost();
        needed = crypto_pwhash_str_needs_rehash(hash.constData(), cost.ops, cost.memory) != 0;
    }
    if (!needed || !CheckPassword(typed, stored))
        return QString();
    return MakeStoredPassword(typed);
}

// Only the value that was checked is replaced: a password changed meanwhile
// on another machine stays as that machine set it.
bool storeHash(const QVariant& userId, const QString& fresh, const QString& stored)
{
    return sql::execAffected(
               QStringLiteral("UPDATE cq_user SET FPassword = :fresh WHERE FUserID = :id AND FPassword = :old"),
               {{QStringLiteral("fresh"), fresh}, {QStringLiteral("id"), userId}, {QStringLiteral("old"), stored}})
           > 0;
}

} // namespace

QString RehashPasswordAfterLogin(const QVariant& userId, const QString& typed, const QString& stored)
{
    const QString fresh = strongerHash(typed, stored);
    return !fresh.isEmpty() && storeHash(userId, fresh, stored) ? fresh : stored;
}

namespace {

// The first valid user of `db` named `name` (letter case aside) whose
// stored value the typed password matches; nothing is written.
LoginOutcome matchingUser(const QSqlDatabase& db, const QString& name, const QString& typed)
{
    LoginOutcome out;
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("SELECT FIfAdmin, FUserID, FUserName, FPassword FROM cq_user "
                                           "WHERE FValid = 1 AND ")
                                + sql::ciEq(QStringLiteral("FUserName"), QStringLiteral("name")),
                            {{QStringLiteral("name"), name}});
    while (q.next()) {
        if (CheckPassword(typed, q.value(3).toString())) {
            out.ifAdmin = q.value(0).toString();
            out.userId = q.value(1);
            out.stored = q.value(3).toString();
            out.ok = true;
            break;
        }
    }
    return out;
}

} // namespace

bool IsAdministratorOf(const QSqlDatabase& db, const QString& name, const QString& typed)
{
    const LoginOutcome user = matchingUser(db, name, typed);
    return user.ok && user.ifAdmin == QLatin1String("1");
}

LoginOutcome Authenticate(const QString& name, const QString& typed)
{
    LoginOutcome out = matchingUser(sql::defaultDb(), name, typed);
    if (!out.ok)
        return out;
    const QString fresh = strongerHash(typed, out.stored);
    if (fresh.isEmpty())
        return out;
    // Written once the file's check has passed: the login does not wait for
    // it. A database that takes no write still lets the user in; the
    // stronger hash is written at a later login.
    const auto written = std::make_shared<bool>(false);
    dbfault::whenChecked(sql::defaultDb(), [id = out.userId, fresh, old = out.stored, written] {
        *written = storeHash(id, fresh, old);
    });
    if (*written)
        out.stored = fresh;
    return out;
}
