// The permission test and the operation log, on the engine the test runs on.
#include "FuncLibFixtures.h"
#include "Permissions.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

using namespace fixtures;

// Checks that permissions follow the stored grants of the logged-in user, that administrators need
// none, and that the operation log keeps its texts. logInAs() sets the current user, which
// HasPermission() and AddOperationLog() pick up without being passed it. init() clears the grants
// and the log but not the login, so each test has to log in before it calls either of them.
class TestPermissions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init() { clear({"cq_UserPermission", "piOperation"}); }
    void cleanupTestCase() { m_db.reset(); }

    void administratorPassesEveryIdWithoutStatement_data();
    void administratorPassesEveryIdWithoutStatement();
    void ordinaryUserFailsZeroEvenWithGrantRowZero();
    void grantCountsAtNextTest();
    void grantOfAnotherUserDoesNotCount();
    void noUserIdHasNoGrants();
    void logRowTrimmedAndStamped();
    void logKeepsHostileTexts();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestPermissions::administratorPassesEveryIdWithoutStatement_data()
{
    QTest::addColumn<qint32>("id");
    QTest::newRow("0") << 0;
    QTest::newRow("110213") << 110213;
    QTest::newRow("never granted") << 999999;
}

void TestPermissions::administratorPassesEveryIdWithoutStatement()
{
    QFETCH(qint32, id);
    logInAs("1", true);
    // With the connection closed any statement would throw: none runs.
    m_db->data().Close();
    bool passed = false;
    try {
        passed = HasPermission(id);
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.message()));
    }
    // Reopened before passed is checked: a failing QVERIFY leaves the function at once, and the
    // tests that follow share this connection.
    QVERIFY(m_db->data().Open(m_db->address()));
    QVERIFY(passed);
}

void TestPermissions::ordinaryUserFailsZeroEvenWithGrantRowZero()
{
    logInAs("7", false);
    // Even a stored grant for id 0 must not let an ordinary user through; that id passes for
    // administrators alone.
    sql::exec("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (7, 0)");
    QVERIFY(!HasPermission(0));
    QVERIFY(!HasPermission(AdminOnly));
}

void TestPermissions::grantCountsAtNextTest()
{
    logInAs("7", false);
    QVERIFY(!HasPermission(110210));
    sql::exec("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (7, 110210)");
    // The same login now passes, so a grant takes effect without logging in again. The
    // neighbouring id below must still fail, and the delete after it works just as promptly.
    QVERIFY(HasPermission(110210));
    QVERIFY(!HasPermission(110211));
    sql::exec("DELETE FROM cq_UserPermission WHERE FUserID = 7");
    QVERIFY(!HasPermission(110210));
}

void TestPermissions::grantOfAnotherUserDoesNotCount()
{
    logInAs("7", false);
    sql::exec("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (8, 110210)");
    QVERIFY(!HasPermission(110210));
}

void TestPermissions::noUserIdHasNoGrants()
{
    // User 7 does hold the grant. The text "7 or 1=1" would find it if the id were pasted into the
    // SQL or read only up to its first non-digit.
    sql::exec("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (7, 110210)");
    for (const QString& id : {QString(), QStringLiteral("7 or 1=1"), QStringLiteral("abc")}) {
        logInAs(id, false);
        QVERIFY(!HasPermission(110210));
    }
}

void TestPermissions::logRowTrimmedAndStamped()
{
    logInAs("1", true, QStringLiteral(" 系统管理员 "));
    // Two seconds of slack on either side allow for a stamp stored without fractions of a second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    AddOperationLog("  开送货单  ", " 进入功能 ", QString());
    QSqlQuery q = sql::exec("SELECT FItemID, FUserName, FModule, FFunction, FMemo, FDateTime FROM piOperation");
    QVERIFY(q.next());
    QVERIFY(q.value(0).toLongLong() > 0);
    QCOMPARE(q.value(1).toString(), QString(" 系统管理员 ")); // the user name is taken unchanged
    QCOMPARE(q.value(2).toString(), QString("开送货单"));
    QCOMPARE(q.value(3).toString(), QString("进入功能"));
    QVERIFY(!q.value(4).isNull()); // an empty memo is an empty text
    QCOMPARE(q.value(4).toString(), QString(""));
    const QDateTime stamp = sql::toDateTime(q.value(5));
    QVERIFY(stamp.isValid());
    QVERIFY(stamp >= before && stamp <= QDateTime::currentDateTime().addSecs(2));
    QVERIFY(!q.next());

    AddOperationLog("送货单", "保存", "SS-2");
    QCOMPARE(count("piOperation"), 2);
    // With two rows, MAX above MIN means that the second entry got an id of its own.
    QVERIFY(sql::scalar("SELECT MAX(FItemID) FROM piOperation").toLongLong()
            > sql::scalar("SELECT MIN(FItemID) FROM piOperation").toLongLong());
}

void TestPermissions::logKeepsHostileTexts()
{
    // This grant is a marker: it has to survive all the logged texts, as the count at the end
    // checks.
    sql::exec("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (3, 100010)");
    for (const QString& text : hostileTexts()) {
        logInAs("3", false, text);
        AddOperationLog(text, text, text);
    }
    // Module and function are trimmed on saving, yet the comparison uses the texts as they are. A
    // text with outer spaces added to hostileTexts() would therefore fail here.
    const QStringList texts = hostileTexts();
    // Sorting by FItemID matches the rows to the list only while ids grow from one entry to the
    // next.
    QSqlQuery q = sql::exec("SELECT FUserName, FModule, FFunction, FMemo FROM piOperation ORDER BY FItemID");
    int i = 0;
    while (q.next()) {
        for (int c = 0; c < 4; ++c)
            QCOMPARE(q.value(c).toString(), texts[i]);
        ++i;
    }
    // Without this check the loop above would also pass on an empty or shortened log.
    QCOMPARE(i, texts.size());
    QCOMPARE(count("cq_UserPermission"), 1);
    // The single cq_user row is neither added nor cleared by these tests, so any other count means
    // a text ran as SQL.
    QCOMPARE(count("cq_user"), 1);
}

QTEST_GUILESS_MAIN(TestPermissions)
#include "tst_db_permissions.moc"
