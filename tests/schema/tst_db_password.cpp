// Stored passwords in cq_user: an old digest is replaced after the first
// successful login, and new passwords are never stored as digests.

#include "Password.h"
#include "TestDb.h"

#include <QScopeGuard>
#include <QtTest>

namespace {

// Follows a stored value through RehashPasswordAfterLogin, which takes the user's id, the typed
// password and the value the login read, and returns the new hash, or the value passed in when it
// wrote nothing. Each slot makes its own TestDb, so no user is left over for the next. The
// returned value and the row are checked separately, the row through storedOf. The hash cost is
// shared by the whole program, so the slot that changes it also restores it.
QVariant addUser(const QString& name, const QString& storedPassword)
{
    sql::exec(QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin) "
                             "VALUES (:code, :name, :pw, 1, 0)"),
              {{QStringLiteral("code"), name}, {QStringLiteral("name"), name}, {QStringLiteral("pw"), storedPassword}});
    return sql::scalar(QStringLiteral("SELECT FUserID FROM cq_user WHERE FUserName = :name"),
                       {{QStringLiteral("name"), name}});
}

QString storedOf(const QVariant& id)
{
    return sql::scalar(QStringLiteral("SELECT FPassword FROM cq_user WHERE FUserID = :id"),
                       {{QStringLiteral("id"), id}})
        .toString();
}

} // namespace

class TestDbPassword : public QObject {
    Q_OBJECT
private slots:
    void legacyDigestIsReplacedAfterLogin()
    {
        TestDb db;
        const QString legacy = MD5DigestToStr(MD5String(QStringLiteral("abcd")));
        const QVariant id = addUser(QStringLiteral("张三"), legacy);

        QVERIFY(CheckPassword(QStringLiteral("abcd"), storedOf(id)));
        const QString now = RehashPasswordAfterLogin(id, QStringLiteral("abcd"), legacy);
        QCOMPARE(storedOf(id), now);
        QVERIFY(now.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(CheckPassword(QStringLiteral("abcd"), storedOf(id)));
        QVERIFY(!CheckPassword(QStringLiteral("abXY"), storedOf(id)));

        // A second login finds nothing to replace.
        QCOMPARE(RehashPasswordAfterLogin(id, QStringLiteral("abcd"), now), now);
        // The row still holds the first hash; a needless second one would differ by its salt.
        QCOMPARE(storedOf(id), now);
    }

    void wrongPasswordReplacesNothing()
    {
        TestDb db;
        const QString legacy = MD5DigestToStr(MD5String(QStringLiteral("secret")));
        const QVariant id = addUser(QStringLiteral("李四"), legacy);
        // The password is checked inside this call too: without that, a hash of the mistyped text
        // would be stored and the user's own password would stop working.
        QCOMPARE(RehashPasswordAfterLogin(id, QStringLiteral("wrong!"), legacy), legacy);
        QCOMPARE(storedOf(id), legacy);
    }

    void valueChangedMeanwhileIsKept()
    {
        TestDb db;
        const QString legacy = MD5DigestToStr(MD5String(QStringLiteral("old")));
        const QVariant id = addUser(QStringLiteral("王五"), legacy);
        // Another machine sets a new password between our check and our write.
        const QString other = MakeStoredPassword(QStringLiteral("new"));
        sql::exec(QStringLiteral("UPDATE cq_user SET FPassword = :pw WHERE FUserID = :id"),
                  {{QStringLiteral("pw"), other}, {QStringLiteral("id"), id}});
        // The typed password still fits the digest passed in, so only a comparison with the row
        // itself can stop the write. Writing regardless would undo the new password set above.
        QCOMPARE(RehashPasswordAfterLogin(id, QStringLiteral("old"), legacy), legacy);
        QCOMPARE(storedOf(id), other);
    }

    void emptyLegacyPassword()
    {
        TestDb db;
        const QString legacy = MD5DigestToStr(MD5String(QString()));
        // An empty password still has a digest of 32 lower-case hex digits, so it is not the same
        // as an empty column.
        QCOMPARE(legacy, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        const QVariant id = addUser(QStringLiteral("赵六"), legacy);
        const QString now = RehashPasswordAfterLogin(id, QString(), legacy);
        QVERIFY(now.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(CheckPassword(QString(), storedOf(id)));
        QVERIFY(!CheckPassword(QStringLiteral(" "), storedOf(id)));
    }

    // A hash made with other limits than the ones in use is made again at the
    // next login: stronger limits replace a lighter hash (as the program's
    // own do), and lighter ones a stronger hash. Both limits here are light
    // ones; the program's own are checked without a database (tst_md5).
    void hashWithOtherLimitsIsReplaced_data()
    {
        QTest::addColumn<bool>("storedLighter");
        QTest::newRow("lighter hash stored") << true;
        QTest::newRow("stronger hash stored") << false;
    }
    void hashWithOtherLimitsIsReplaced()
    {
        QFETCH(bool, storedLighter);
        TestDb db;
        const PasswordHashCost original = CurrentPasswordHashCost();
        // Runs also when a failed check returns early; otherwise later slots would hash with the
        // limits set here.
        const auto restore = qScopeGuard([original] { SetPasswordHashCost(original); });
        // Passes come first, then memory in bytes: this one is written as m=8,t=1 and the stronger
        // one as m=16,t=2.
        const PasswordHashCost lighter{1, 8192};
        const PasswordHashCost stronger{2, 16384};
        const PasswordHashCost stored = storedLighter ? lighter : stronger;
        const PasswordHashCost inUse = storedLighter ? stronger : lighter;
        const auto limitsOf = [](const PasswordHashCost& c) {
            // The stored text counts memory in KiB, so 8192 bytes become m=8. The closing comma
            // keeps t=1 from also fitting t=10.
            return QStringLiteral("$m=%1,t=%2,").arg(c.memory / 1024).arg(c.ops);
        };

        // A hash takes the limits in force when it is made, so the stored kind is set before
        // MakeStoredPassword and the ones in use only after it; with one setting for both there
        // would be nothing to replace.
        SetPasswordHashCost(stored);
        const QString before = MakeStoredPassword(QStringLiteral("abcd"));
        QVERIFY(before.contains(limitsOf(stored)));
        SetPasswordHashCost(inUse);
        const QVariant id = addUser(QStringLiteral("孙七"), before);

        // A wrong password replaces nothing.
        QCOMPARE(RehashPasswordAfterLogin(id, QStringLiteral("abcD"), before), before);
        QCOMPARE(storedOf(id), before);

        const QString now = RehashPasswordAfterLogin(id, QStringLiteral("abcd"), before);
        QCOMPARE(storedOf(id), now);
        QVERIFY2(now.contains(limitsOf(inUse)), qPrintable(now));
        QVERIFY(CheckPassword(QStringLiteral("abcd"), now));
        QVERIFY(!CheckPassword(QStringLiteral("abcD"), now));
        // The next login finds nothing to replace.
        QCOMPARE(RehashPasswordAfterLogin(id, QStringLiteral("abcd"), now), now);
        QCOMPARE(storedOf(id), now);
    }

    void creatorStoresNoDigest()
    {
        TestDb db;
        // This slot adds no user: the row comes with the new database, and its empty password has
        // to be kept as a hash as well.
        const QString admin = sql::scalar(QStringLiteral("SELECT FPassword FROM cq_user WHERE FUserName = :n"),
                                          {{QStringLiteral("n"), QStringLiteral("系统管理员")}})
                                  .toString();
        QVERIFY(!IsLegacyPasswordValue(admin));
        QVERIFY(CheckPassword(QString(), admin));
    }
};

QTEST_GUILESS_MAIN(TestDbPassword)
#include "tst_db_password.moc"
