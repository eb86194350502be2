// The login's own Argon2id check against libsodium's, without a database:
// every stored value gives the answer libsodium gives, and the values
// libsodium writes are checked by the large-page path, not handed back.

#include "Password.h"

#include <QScopeGuard>
#include <QtTest>

#include <sodium.h>

namespace {

// Compares the answers that CheckPassword, VerifyArgon2id and libsodium itself (through
// sodiumSays) give for one typed password and one stored value. Most rows start from a hash made
// by MakeStoredPassword, and the helpers then change one part of its text. VerifyArgon2id has a
// third answer, no value, for texts it does not judge. The hash cost is a setting shared by the
// whole program, so initTestCase lowers it before any row is built and cleanupTestCase puts it
// back.
bool sodiumSays(const QString& typed, const QString& stored)
{
    const QByteArray hash = stored.toLatin1();
    const QByteArray pwd = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pwd.constData(), static_cast<unsigned long long>(pwd.size()))
           == 0;
}

// The stored value with its part `index` ("$"-separated) replaced.
QString withPart(const QString& stored, int index, const QString& part)
{
    // The text starts with "$", so part 0 is empty; 1 is the algorithm, 2 the version, 3 the
    // limits, 4 the salt and 5 the hash.
    QStringList parts = stored.split(QLatin1Char('$'));
    parts[index] = part;
    return parts.join(QLatin1Char('$'));
}

// The hash part with one decoded byte changed, spelled canonically.
QString withOtherHashByte(const QString& stored)
{
    QStringList parts = stored.split(QLatin1Char('$'));
    QByteArray bytes = QByteArray::fromBase64(parts[5].toLatin1(), QByteArray::OmitTrailingEquals);
    bytes[3] = char(bytes[3] ^ 0x01);
    parts[5] = QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
    return parts.join(QLatin1Char('$'));
}

// The last character of the hash part with the bits it does not use set:
// the same bytes, another spelling.
QString withLooseLastChar(const QString& stored)
{
    QString s = stored;
    const QChar last = s.back();
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // The 32 hash bytes are 256 bits spelled in 43 characters of 6 bits, 258 in all, so the last
    // character has 2 bits to spare. The canonical spelling leaves them 0: E, at index 4, becomes
    // H, at 4 | 3 = 7.
    s.back() = alphabet[alphabet.indexOf(last) | 0x03];
    return s;
}

} // namespace

class TestArgon2Check : public QObject {
    Q_OBJECT

    PasswordHashCost m_original;

private slots:
    void initTestCase()
    {
        QVERIFY(sodium_init() >= 0);
        m_original = CurrentPasswordHashCost();
        SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    }

    void cleanupTestCase() { SetPasswordHashCost(m_original); }

    void sameAnswerAsLibsodium_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("ownPath"); // checked by the large-page path

        const QString pass = QStringLiteral("电线 Pass-1");
        const QString hash = MakeStoredPassword(pass);
        const QString empty = MakeStoredPassword(QString());
        QTest::newRow("right password") << pass << hash << true << true;
        QTest::newRow("wrong password") << QStringLiteral("电线 Pass-2") << hash << false << true;
        QTest::newRow("typed with a blank") << pass + QLatin1Char(' ') << hash << false << true;
        QTest::newRow("empty password") << QString() << empty << true << true;
        QTest::newRow("empty against a set one") << QString() << hash << false << true;
        QTest::newRow("one hash byte changed") << pass << withOtherHashByte(hash) << false << true;
        QTest::newRow("other passes") << pass << withPart(hash, 3, QStringLiteral("m=8,t=2,p=1")) << false << true;
        // Whether the spare bits are tolerated is libsodium's rule, so the expected answer is
        // asked of it; VerifyArgon2id must give no value here.
        QTest::newRow("unused bits set") << pass << withLooseLastChar(hash) << sodiumSays(pass, withLooseLastChar(hash))
                                         << false;
        QTest::newRow("two lanes") << pass << withPart(hash, 3, QStringLiteral("m=8,t=1,p=2")) << false << false;
        QTest::newRow("older version") << pass << withPart(hash, 2, QStringLiteral("v=16")) << false << false;
        QTest::newRow("signed limit") << pass << withPart(hash, 3, QStringLiteral("m=+8,t=1,p=1")) << false << false;
        QTest::newRow("padded salt") << pass << withPart(hash, 4, hash.split(QLatin1Char('$'))[4] + QStringLiteral("=="))
                                     << false << false;
        QTest::newRow("no hash part") << pass << hash.section(QLatin1Char('$'), 0, 4) << false << false;
        QTest::newRow("argon2i") << pass << withPart(hash, 1, QStringLiteral("argon2i")) << false << false;
        QTest::newRow("empty stored value") << pass << QString() << false << false;
    }

    void sameAnswerAsLibsodium()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        QFETCH(bool, ownPath);
        QCOMPARE(CheckPassword(typed, stored), matches);
        // The argon2i and the empty rows skip this comparison and rest on the expected column
        // alone.
        if (stored.startsWith(QLatin1String("$argon2id$")))
            QCOMPARE(CheckPassword(typed, stored), sodiumSays(typed, stored));
        const std::optional<bool> own = VerifyArgon2id(typed, stored);
        // A value wrongly left unjudged would otherwise go unnoticed, since CheckPassword could
        // still give the right answer for it.
        QCOMPARE(own.has_value(), ownPath);
        if (own)
            QCOMPARE(*own, matches);
    }

    // The program's own limits (64 MiB): the work area the login maps.
    void programLimits()
    {
        SetPasswordHashCost(DefaultPasswordHashCost());
        // QVERIFY and QCOMPARE return from the slot when they fail, so a guard lowers the cost
        // again on each way out. It goes back to the low limits of initTestCase, not to
        // m_original.
        const auto lower = qScopeGuard([] { SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}); });
        const QString stored = MakeStoredPassword(QStringLiteral("系统管理员"));
        QVERIFY(stored.contains(QLatin1String("$m=65536,t=2,p=1$")));
        QCOMPARE(VerifyArgon2id(QStringLiteral("系统管理员"), stored), std::optional<bool>(true));
        // An optional holding false does not equal an empty one: the password has to be refused,
        // not left unjudged.
        QCOMPARE(VerifyArgon2id(QStringLiteral("系统管理"), stored), std::optional<bool>(false));
    }
};

QTEST_GUILESS_MAIN(TestArgon2Check)
#include "tst_argon2check.moc"
