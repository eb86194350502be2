// The state commands of the four stock kinds, without windows: each kind's
// permission module, delete wording and log module, and every read, update
// and delete limited to the kind's own rows of cqstockbill.

#include "BillParas.h"
#include "BillStates.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// The bill number is built from the id, so row(5, ...) stores NO-5, which is the number the
// expected delete questions quote. An autoId of 0 leaves an ordinary bill; a nonzero one marks it
// as made by the system.
void row(int id, int entry, int ftype, const QString& status, int autoId = 0)
{
    sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FBillStatus, fqty, "
                             "fautoid) VALUES (:i, :e, :t, :no, '原材仓库', :s, 1, :a)"),
              {{QStringLiteral("i"), id},
               {QStringLiteral("e"), entry},
               {QStringLiteral("t"), ftype},
               {QStringLiteral("no"), QStringLiteral("NO-%1").arg(id)},
               {QStringLiteral("s"), status},
               {QStringLiteral("a"), autoId}});
}

// The query does not filter by ftype, so it can look at rows of two kinds that share one id. A
// deleted row reads as an empty string, which the delete test relies on.
QString stateOf(int id, int entry)
{
    return sql::scalar(QStringLiteral("SELECT FBillStatus FROM cqstockbill WHERE FInterID = :i AND FEntryID = :e"),
                       {{QStringLiteral("i"), id}, {QStringLiteral("e"), entry}})
        .toString();
}

} // namespace

class TestStockBillStates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        LoadBillTypes();
    }
    // QtTest calls this before each data row as well as each test, so ids 5, 30 and 31 can be
    // inserted again every time. The admin login also undoes the restricted user that
    // targetsOfTheFourKinds leaves behind.
    void init()
    {
        sql::exec(QStringLiteral("DELETE FROM cqstockbill"));
        sql::exec(QStringLiteral("DELETE FROM piOperation"));
        testusers::loginAdmin();
    }
    void cleanupTestCase() { m_db.reset(); }

    void targetsOfTheFourKinds_data();
    void targetsOfTheFourKinds();
    void commandsTouchOnlyTheKindsRows_data();
    void commandsTouchOnlyTheKindsRows();
    void automaticMaterialRowIsLocked();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestStockBillStates::targetsOfTheFourKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("logModule");
    QTest::newRow("product in") << 1 << 1300 << "确实要删除产品进仓单【NO-5-原材仓库】吗？"
                                << "产品进仓单";
    QTest::newRow("product out") << 2 << 1301 << "确实要删除产品出仓单【NO-5-原材仓库】吗？"
                                 << "产品出仓单";
    QTest::newRow("material in") << 11 << 1302 << "确实要删除材料进库单【NO-5-原材仓库】吗？"
                                 << "材料进库单";
    QTest::newRow("material out") << 12 << 1303 << "确实要删除材料出库单【NO-5-原材仓库】吗？"
                                  << "材料出库单";
}

void TestStockBillStates::targetsOfTheFourKinds()
{
    QFETCH(int, kind);
    QFETCH(int, module);
    QFETCH(QString, question);
    QFETCH(QString, logModule);
    const StateTarget t = stateTargetOf(kind);
    QCOMPARE(t.kind, kind);
    QCOMPARE(t.permissionModule, module);
    QCOMPARE(t.logModule, logModule);
    QCOMPARE(t.shipsSales, kind == 2);
    // The row has to be stored before check() is called, because a bill with no row of the kind is
    // refused as not existing, whatever the rights are.
    row(5, 1, kind, QStringLiteral("未审核"));
    const StateCheck c = check(t, StateCommand::Delete, 5);
    QVERIFY(c.allowed);
    QCOMPARE(c.question, question);

    // The kind's own rights, not another kind's.
    testusers::loginUser({module * 100 + 12});
    QVERIFY(check(t, StateCommand::Delete, 5).allowed);
    QCOMPARE(check(t, StateCommand::Audit, 5).refusal, NoPermission);
    // The right of another module: kind 1 gets 130112, and the other three kinds get 130012, so
    // the user never holds the delete right of the kind under test.
    testusers::loginUser({(kind == 1 ? 1301 : 1300) * 100 + 12});
    QCOMPARE(check(t, StateCommand::Delete, 5).refusal, NoPermission);
}

void TestStockBillStates::commandsTouchOnlyTheKindsRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("other");
    QTest::newRow("product in beside product out") << 1 << 2;
    QTest::newRow("product out beside product in") << 2 << 1;
    QTest::newRow("material in beside material out") << 11 << 12;
    QTest::newRow("material out beside product in") << 12 << 1;
}

void TestStockBillStates::commandsTouchOnlyTheKindsRows()
{
    QFETCH(int, kind);
    QFETCH(int, other);
    // One id holding rows of two kinds: a command of one kind leaves the other's rows.
    row(30, 1, kind, QStringLiteral("未审核"));
    row(30, 2, other, QStringLiteral("未审核"));
    const StateTarget t = stateTargetOf(kind);
    QVERIFY(run(t, StateCommand::Audit, 30, QString()).done);
    QCOMPARE(stateOf(30, 1), QStringLiteral("已审核"));
    QCOMPARE(stateOf(30, 2), QStringLiteral("未审核"));
    // The un-audit has to come between audit and delete, since an audited bill is refused for
    // deletion.
    QVERIFY(run(t, StateCommand::UnAudit, 30, QString()).done);
    QVERIFY(run(t, StateCommand::Delete, 30, QString()).done);
    QCOMPARE(stateOf(30, 1), QString());
    QCOMPARE(stateOf(30, 2), QStringLiteral("未审核"));

    // A bill only of the other kind is not there for this kind's commands.
    row(31, 1, other, QStringLiteral("未审核"));
    const StateCheck c = check(t, StateCommand::Void, 31);
    QVERIFY(!c.allowed);
    QCOMPARE(c.refusal, QStringLiteral("单据不存在，可能已被删除。"));
    // run() is called although check() has already refused, to show that it refuses by itself and
    // does not depend on the caller asking first.
    const StateResult r = run(t, StateCommand::Void, 31, QString());
    QVERIFY(!r.done);
    QCOMPARE(r.refusal, QStringLiteral("单据不存在，可能已被删除。"));
    QCOMPARE(stateOf(31, 1), QStringLiteral("未审核"));
    // init() emptied the log, so a count of 0 means the refused void wrote no log row.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FFunction = '作废'")).toInt(), 0);
}

void TestStockBillStates::automaticMaterialRowIsLocked()
{
    // The row is stored as audited, the state an un-audit applies to, so the refusal can come only
    // from the automatic id 7.
    row(40, 1, 11, QStringLiteral("已审核"), 7);
    const StateTarget t = stateTargetOf(11);
    QCOMPARE(check(t, StateCommand::UnAudit, 40).refusal, AutomaticNoUnAudit);
    QCOMPARE(run(t, StateCommand::UnAudit, 40, QString()).refusal, AutomaticNoUnAudit);
    QCOMPARE(stateOf(40, 1), QStringLiteral("已审核"));
}

// The guiless main creates a QCoreApplication, so these tests need no display; a widget could not
// be created here.
QTEST_GUILESS_MAIN(TestStockBillStates)
#include "tst_db_stockbillstates.moc"
