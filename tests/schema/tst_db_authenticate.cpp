// The login's check without a window: good and wrong passwords, names in any
// letter case, an old digest replaced at the first good login, and names
// with quotes that stay values.

#include "Password.h"
#include "TestDb.h"

#include <QtTest>

namespace {

// Runs Authenticate against a test database and compares its outcome with the rows of cq_user.
// initTestCase opens one database and adds the users that the login rows name; the slots share it,
// so a user added by one slot stays for the next. The login slot takes storedValues before and
// after the call to show that nothing was written, while legacyDigestIsReStored expects the digest
// to be replaced by a hash. Expected ids are read back from the table, since the insert does not
// set them.
QVariant addUser(const QString& name, const QString& stored, int valid = 1, int admin = 0)
{
    // The values are bound, not pasted into the statement, so O'Brien arrives whole. The name
    // serves as the code too.
    sql::exec(QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin) "
                             "VALUES (:code, :name, :pw, :valid, :admin)"),
              {{QStringLiteral("code"), name},
               {QStringLiteral("name"), name},
               {QStringLiteral("pw"), stored},
               {QStringLiteral("valid"), valid},
               {QStringLiteral("admin"), admin}});
    // The id is found by name, so the result is meaningful only for a name that no other user has.
    return sql::scalar(QStringLiteral("SELECT FUserID FROM cq_user WHERE FUserName = :name"),
                       {{QStringLiteral("name"), name}});
}

QString legacy(const QString& password)
{
    return MD5DigestToStr(MD5String(password));
}

// Every user's stored value, by name.
QMap<QString, QString> storedValues()
{
    // QMap compares names with their letter case, so bob and BOB keep an entry each.
    QMap<QString, QString> out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FUserName, FPassword FROM cq_user"));
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

} // namespace

class TestDbAuthenticate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void legacyDigestIsReStored();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestDbAuthenticate::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    addUser(QStringLiteral("Admin"), MakeStoredPassword(QStringLiteral("good1")), 1, 1);
    addUser(QStringLiteral("O'Brien"), MakeStoredPassword(QStringLiteral("pw'1")));
    // FValid is 0 while the password x is right, so the refusal expected later cannot be put down
    // to the password.
    addUser(QStringLiteral("停用"), MakeStoredPassword(QStringLiteral("x")), 0);
    addUser(QStringLiteral("bob"), MakeStoredPassword(QStringLiteral("a")));
    // Differs from bob in letter case alone; only the passwords tell the two apart.
    addUser(QStringLiteral("BOB"), MakeStoredPassword(QStringLiteral("b")));
}

void TestDbAuthenticate::cleanupTestCase()
{
    m_db.reset();
}

void TestDbAuthenticate::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("user"); // the user logged in; empty: refused
    QTest::addColumn<QString>("admin");
    QTest::newRow("good password") << "Admin"
                                   << "good1"
                                   << "Admin"
                                   << "1";
    QTest::newRow("name in another case") << "aDMIN"
                                          << "good1"
                                          << "Admin"
                                          << "1";
    QTest::newRow("wrong password") << "Admin"
                                    << "good2"
                                    << ""
                                    << "";
    QTest::newRow("password taken as typed") << "Admin"
                                             << "good1 "
                                             << ""
                                             << "";
    QTest::newRow("empty password") << "Admin"
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("unknown name") << "nobody"
                                  << "good1"
                                  << ""
                                  << "";
    QTest::newRow("a name with a quote") << "O'Brien"
                                         << "pw'1"
                                         << "O'Brien"
                                         << "0";
    // Pasted into a condition, this name would read 'x' OR '1'='1' and hold for every row, and
    // good1 is Admin's right password; the refusal shows that the name is compared as one value.
    QTest::newRow("a quote that would end the text") << "x' OR '1'='1"
                                                     << "good1"
                                                     << ""
                                                     << "";
    QTest::newRow("a quote in both") << "' OR 1=1 --"
                                     << "' OR 1=1 --"
                                     << ""
                                     << "";
    QTest::newRow("a user no longer valid") << "停用"
                                            << "x"
                                            << ""
                                            << "";
    // Bob is spelled like neither user, so the name fits both and the password decides: a gives
    // bob, b gives BOB. Trying only the first name found would refuse one of the two rows.
    QTest::newRow("two names, one password each: first") << "Bob"
                                                         << "a"
                                                         << "bob"
                                                         << "0";
    QTest::newRow("two names, one password each: second") << "Bob"
                                                          << "b"
                                                          << "BOB"
                                                          << "0";
}

void TestDbAuthenticate::login()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, user);
    QFETCH(QString, admin);
    const QMap<QString, QString> before = storedValues();
    const LoginOutcome out = Authenticate(name, typed);
    QCOMPARE(out.ok, !user.isEmpty());
    // Nothing is written for these users: their values are hashes already.
    QCOMPARE(storedValues(), before);
    if (user.isEmpty()) {
        QVERIFY(!out.userId.isValid());
        return;
    }
    const QVariant id = sql::scalar(QStringLiteral("SELECT FUserID FROM cq_user WHERE FUserName = :n"),
                                    {{QStringLiteral("n"), user}});
    // Compared as text, so the number type each variant carries does not matter.
    QCOMPARE(out.userId.toString(), id.toString());
    QCOMPARE(out.ifAdmin, admin);
    // For Bob with password b this is the value of BOB, so the outcome has to come from the row
    // whose password fitted.
    QCOMPARE(out.stored, before.value(user));
}

void TestDbAuthenticate::legacyDigestIsReStored()
{
    const QString digest = legacy(QStringLiteral("abcd"));
    const QVariant id = addUser(QStringLiteral("张三'老"), digest);

    // A wrong password replaces nothing.
    QVERIFY(!Authenticate(QStringLiteral("张三'老"), QStringLiteral("zzzz")).ok);
    QCOMPARE(storedValues().value(QStringLiteral("张三'老")), digest);

    const LoginOutcome out = Authenticate(QStringLiteral("张三'老"), QStringLiteral("abcd"));
    QVERIFY(out.ok);
    QCOMPARE(out.userId.toString(), id.toString());
    const QString now = storedValues().value(QStringLiteral("张三'老"));
    QVERIFY(now.startsWith(QLatin1String("$argon2id$")));
    // The outcome carries the value after the replacement, not the digest that was there when the
    // login began.
    QCOMPARE(out.stored, now);

    // The new value serves the next login and still refuses a wrong one.
    const LoginOutcome again = Authenticate(QStringLiteral("张三'老"), QStringLiteral("abcd"));
    QVERIFY(again.ok);
    // A hash made again would have a new random salt and so another text; equality shows that the
    // second login replaced nothing.
    QCOMPARE(again.stored, now);
    QVERIFY(!Authenticate(QStringLiteral("张三'老"), QStringLiteral("abcD")).ok);
}

QTEST_GUILESS_MAIN(TestDbAuthenticate)
#include "tst_db_authenticate.moc"
