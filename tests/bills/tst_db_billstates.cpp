// The state commands of a stored bill: refusals, questions, the update with
// its automatic stock rows and order quantities, the log row.
#include "BillParas.h"
#include "BillStates.h"
#include "DeliveredQty.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QSqlRecord>
#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// The value goes through toInt, so a result that is not a number also reads as 0. The callers pass
// COUNT statements, where 0 can only mean that no row matched.
int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

// Takes a snapshot of four tables as text, one string for each row in the form table:cell|cell.
// Two equal snapshots mean that nothing was added, changed or removed in these tables. NULL and an
// empty text look the same here, and a table outside the list is not watched.
QStringList dumpAll()
{
    QStringList rows;
    for (const char* t : {"cqsalebill", "cqstockbill", "cqorderbill", "piOperation"}) {
        // A table name cannot be a bind value, so it is put into the statement text from the fixed
        // list above.
        QSqlQuery q = sql::exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(t)));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << QString::fromLatin1(t) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    // The SELECT has no ORDER BY and a database may return rows in another order after an update.
    // Sorting leaves only differences of content.
    rows.sort();
    return rows;
}

// The two values a test needs to run a command on a stored bill and to find its log row, whose
// FMemo holds the number.
struct Note {
    qint64 interId = 0;
    QString billNo;
};

// A stored delivery note of two lines as a save leaves it: its rows, its
// automatic stock-out rows, and the order line (7, 2) it may quote.
Note storedNote(qint64 id, double qty = 5, bool quotesOrder = false)
{
    const QString no = QStringLiteral("XS-%1").arg(id);
    // With storedNote(1, 30, true) this writes sale rows (1, 1) and (1, 2) of 30 each under XS-1,
    // and stock rows (101, 1) and (101, 2) of -30 each under CC-1.
    for (int e = 1; e <= 2; ++e) {
        // Only entry 1 can quote the order, so the order line counts the quantity once although
        // the note has two lines.
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fqty, FBillStatus, FQuoteInterID, "
                  "FQuoteEntryID) VALUES (:i, :e, 1, :n, '客户甲', :q, '未审核', :oi, :oe)",
                  {{"i", id},
                   {"e", e},
                   {"n", no},
                   {"q", qty},
                   {"oi", quotesOrder && e == 1 ? 7 : 0},
                   {"oe", quotesOrder && e == 1 ? 2 : 0}});
        // The stock rows belong to the note through fautoid and fautotypeid. Their own FInterID is
        // shifted by 100, so a lookup that confused it with the note's id would find nothing.
        sql::exec(
            "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fqty, fautoid, fautotypeid, FBillStatus) "
            "VALUES (:i, :e, 2, :n, :q, :a, 103, '已审核')",
            {{"i", id + 100}, {"e", e}, {"n", QStringLiteral("CC-%1").arg(id)}, {"q", -qty}, {"a", id}});
    }
    // The rows above were written by plain SQL, so the delivered quantities are brought up to date
    // here, after the inserts. A test that looks at an order line must insert that line before it
    // calls storedNote.
    UpdateOrderOutQty();
    return {id, no};
}

} // namespace

// QVariant has to know the enum before addColumn and QFETCH can carry it. The macro must stand at
// global scope, which is why the unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(bills::StateCommand)

namespace {
// Must stay equal to the 103 that storedNote writes as fautotypeid, since the void test expects
// the stock rows to be found under this kind.
constexpr qint32 DeliveryNoteKind = 103;
}

// Qt Test calls init and cleanup around each test function and around each row of a data table, so
// a case cannot see what an earlier one stored.
class TestBillStates : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void table_data();
    void table();
    void unsavedBills_data();
    void unsavedBills();
    void withoutPermission();
    void stateChangedBetweenCheckAndRun();
    void voidTakesOnlyItsStockRows();
    void voidRefreshesOrders();
    void deleteTakesStockRowsAndOrders();

private:
    // Writes the state to all lines of the note past the commands, so stock rows, order quantities
    // and log stay as they were.
    void setState(qint64 id, const QString& s)
    {
        sql::exec("UPDATE cqsalebill SET FBillStatus = :s WHERE FInterID = :i", {{"s", s}, {"i", id}});
    }
    QString state(qint64 id) { return storedState(QStringLiteral("cqsalebill"), id); }
    std::unique_ptr<TestDb> m_db;
};

void TestBillStates::init()
{
    // The database comes first, so that whatever the login and the bill types read or write goes
    // to the new one.
    m_db = std::make_unique<TestDb>();
    testusers::loginAdmin();
    LoadBillTypes();
}

void TestBillStates::cleanup()
{
    m_db.reset();
}

// Each row pairs a command with the state it starts from. A refused row leaves question, to and
// log empty, because table() returns before it compares them.
void TestBillStates::table_data()
{
    QTest::addColumn<StateCommand>("command");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("refusal"); // empty: allowed
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("log");
    const QString unAuditQ = QStringLiteral("确实要要将本单反审到【未审核】状态吗？");
    const QString voidQ = QStringLiteral("确实要要将本单设置为【已作废】状态吗？");
    using C = StateCommand;
    QTest::newRow("audit open") << C::Audit << "未审核"
                                << ""
                                << ""
                                << "已审核"
                                << "审核";
    // 草稿 is none of the other states in this table. Audit accepts it, so it refuses by particular
    // states and does not insist on 未审核.
    QTest::newRow("audit other") << C::Audit << "草稿"
                                 << ""
                                 << ""
                                 << "已审核"
                                 << "审核";
    QTest::newRow("audit audited") << C::Audit << "已审核"
                                   << "本单已在【已审核】状态，不能重复审核！"
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("audit signed") << C::Audit << "已签回"
                                  << "本单已在【已签回】状态，不能审核！请先执行反审操作！"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("audit void") << C::Audit << "已作废"
                                << "本单已经作废，不能审核！"
                                << ""
                                << ""
                                << "";
    // Signing back does not need an audit first: 未审核 and 已审核 both lead straight to 已签回.
    QTest::newRow("sign open") << C::SignBack << "未审核"
                               << ""
                               << ""
                               << "已签回"
                               << "签回";
    QTest::newRow("sign audited") << C::SignBack << "已审核"
                                  << ""
                                  << ""
                                  << "已签回"
                                  << "签回";
    QTest::newRow("sign signed") << C::SignBack << "已签回"
                                 << "本单已经在【已签回】，无须再次签回！"
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("sign void") << C::SignBack << "已作废"
                               << "本单在【已作废】状态，不能签回！"
                               << ""
                               << ""
                               << "";
    QTest::newRow("unaudit audited") << C::UnAudit << "已审核"
                                     << "" << unAuditQ << "未审核"
                                     << "反审";
    // A signed note falls back to 未审核 in one step and does not stop at 已审核.
    QTest::newRow("unaudit signed") << C::UnAudit << "已签回"
                                    << "" << unAuditQ << "未审核"
                                    << "反审";
    QTest::newRow("unaudit open") << C::UnAudit << "未审核"
                                  << "本单还在【未审核】状态，不能反审！"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("unaudit void") << C::UnAudit << "已作废"
                                  << "本单已经作废，不能反审！"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("void open") << C::Void << "未审核"
                               << "" << voidQ << "已作废"
                               << "作废";
    QTest::newRow("void audited") << C::Void << "已审核"
                                  << "本单已在【已审核】状态，不能作废！请先执行反审操作！"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("void signed") << C::Void << "已签回"
                                 << "本单已在【已签回】状态，不能作废！请先执行反审操作！"
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("void void") << C::Void << "已作废"
                               << "本单已经作废，不能再次作废！"
                               << ""
                               << ""
                               << "";
    // Only refusals stand here. An allowed delete asks a question that names the bill and leaves
    // no row to compare, so deleteTakesStockRowsAndOrders follows it instead.
    QTest::newRow("delete audited") << C::Delete << "已审核"
                                    << "本单已在【已审核】状态，不能删除！请先执行反审操作！"
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("delete signed") << C::Delete << "已签回"
                                   << "本单已在【已签回】状态，不能删除！请先执行反审操作！"
                                   << ""
                                   << ""
                                   << "";
}

// Plays one row twice, first through check and then through run. Both must agree on the refusal,
// and only an allowed run may change the tables.
void TestBillStates::table()
{
    QFETCH(StateCommand, command);
    QFETCH(QString, from);
    QFETCH(QString, refusal);
    QFETCH(QString, question);
    QFETCH(QString, to);
    QFETCH(QString, log);
    const Note d = storedNote(1);
    setState(d.interId, from);
    const StateTarget target = stateTargetOf(DeliveryNoteKind);
    // Taken after setState, so the forced state is part of the comparison base.
    const QStringList before = dumpAll();
    const StateCheck c = check(target, command, d.interId);
    QCOMPARE(c.refusal, refusal);
    QCOMPARE(c.allowed, refusal.isEmpty());
    QCOMPARE(dumpAll(), before); // asking changes nothing
    if (!c.allowed) {
        // Run refuses as well, by the state it reads itself.
        const StateResult r = run(target, command, d.interId, d.billNo);
        QVERIFY(!r.done);
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(dumpAll(), before);
        return;
    }
    // The question is only handed over. run below executes without an answer, so asking the user
    // is the caller's duty before it calls run.
    QCOMPARE(c.question, question);
    const StateResult r = run(target, command, d.interId, d.billNo);
    QVERIFY2(r.done, qPrintable(r.refusal));
    QCOMPARE(r.newState, to);
    // Comparing with the number of all rows of the note proves that both lines carry the new
    // state, not just the first.
    QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FBillStatus = :s",
                   {{"i", d.interId}, {"s", to}}),
             count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i", {{"i", d.interId}}));
    // One command writes one log row, although the note has two lines.
    QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = :f AND FMemo = :n",
                   {{"m", BillParas.name(kindid::DeliveryNote)}, {"f", log}, {"n", d.billNo}}),
             1);
}

void TestBillStates::unsavedBills_data()
{
    QTest::addColumn<StateCommand>("command");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("audit") << StateCommand::Audit << "单据还未有保存，不能审核！";
    QTest::newRow("sign back") << StateCommand::SignBack << "本单还未有保存，不能签回！";
    QTest::newRow("un-audit") << StateCommand::UnAudit << "单据还未有保存，不能反审！";
    QTest::newRow("void") << StateCommand::Void << "单据还未有保存，不能作废！";
}

void TestBillStates::unsavedBills()
{
    QFETCH(StateCommand, command);
    QFETCH(QString, refusal);
    // The id 0 stands for a bill not yet saved. The administrator from init is logged in, so a
    // missing permission cannot be the reason for the refusal.
    const StateCheck c = check(stateTargetOf(DeliveryNoteKind), command, 0);
    QVERIFY(!c.allowed);
    QCOMPARE(c.refusal, refusal);
}

void TestBillStates::withoutPermission()
{
    const Note d = storedNote(1);
    // With these three rights signing back is allowed and auditing is not, so the commands are
    // checked against separate rights.
    testusers::loginUser({110210, 110211, 110216});
    const StateTarget t = stateTargetOf(DeliveryNoteKind);
    QCOMPARE(check(t, StateCommand::Audit, d.interId).refusal, NoPermission);
    QVERIFY(check(t, StateCommand::SignBack, d.interId).allowed);
    // Returns are never signed back: nothing to say, nothing allowed.
    testusers::loginAdmin();
    // With allowed false and an empty refusal, a caller must decide by allowed and not by whether
    // there is a text to show.
    const StateCheck r = check(stateTargetOf(105), StateCommand::SignBack, d.interId);
    QVERIFY(!r.allowed);
    QVERIFY(r.refusal.isEmpty());
}

// An earlier check gives run no licence: run reads the state again and must refuse with the text
// that check would give now.
void TestBillStates::stateChangedBetweenCheckAndRun()
{
    const Note d = storedNote(1);
    const StateTarget t = stateTargetOf(DeliveryNoteKind);
    QVERIFY(check(t, StateCommand::Audit, d.interId).allowed);
    setState(d.interId, QStringLiteral("已审核")); // another user, meanwhile
    const QStringList before = dumpAll();
    const StateResult r = run(t, StateCommand::Audit, d.interId, d.billNo);
    QVERIFY(!r.done);
    QCOMPARE(r.refusal, QStringLiteral("本单已在【已审核】状态，不能重复审核！"));
    QCOMPARE(dumpAll(), before);
}

void TestBillStates::voidTakesOnlyItsStockRows()
{
    const Note d = storedNote(1);
    // Each foreign row shares just one key with the note. Row 90 has its fautoid 1 but type 105,
    // row 91 has type 103 but fautoid 2. Matching on one column alone would void one of them.
    sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fautoid, fautotypeid, FBillStatus) "
              "VALUES (90, 1, 1, 'JC-9', :i, 105, '已审核'), (91, 1, 2, 'CC-9', :o, 103, '已审核')",
              {{"i", d.interId}, {"o", d.interId + 1}});
    QVERIFY(run(stateTargetOf(DeliveryNoteKind), StateCommand::Void, d.interId, d.billNo).done);
    QCOMPARE(
        count("SELECT COUNT(*) FROM cqstockbill WHERE fautotypeid = 103 AND fautoid = :i AND FBillStatus = '已作废'",
              {{"i", d.interId}}),
        2);
    // Counted over the whole table, so neither foreign row was voided.
    QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE FBillStatus = '已作废'"), 2);
    QCOMPARE(state(d.interId), QStringLiteral("已作废"));
}

void TestBillStates::voidRefreshesOrders()
{
    // The order line has to exist before storedNote, whose UpdateOrderOutQty fills its quantities.
    sql::exec("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fqty, FOutQty, FNoOutQty, FBillStatus) "
              "VALUES (7, 2, 'XD-7', 100, 0, 100, '未审核')");
    const Note first = storedNote(1, 30, true);
    storedNote(2, 20, true);
    const auto delivered = [] {
        QSqlQuery q = sql::exec("SELECT FOutQty, FNoOutQty FROM cqorderbill WHERE FInterID = 7 AND FEntryID = 2");
        // A query stands before its first record, so next() is needed before value() can read
        // anything.
        q.next();
        return qMakePair(q.value(0).toDouble(), q.value(1).toDouble());
    };
    // Both notes quote the line once: 30 + 20 = 50 delivered, and 100 - 50 = 50 still open.
    QCOMPARE(delivered(), qMakePair(50.0, 50.0));
    QVERIFY(run(stateTargetOf(DeliveryNoteKind), StateCommand::Void, first.interId, first.billNo).done);
    // A voided note no longer counts, which leaves 20 delivered and 80 open. The test makes no
    // refresh call of its own, so run has to do it.
    QCOMPARE(delivered(), qMakePair(20.0, 80.0));
}

void TestBillStates::deleteTakesStockRowsAndOrders()
{
    sql::exec("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fqty, FOutQty, FNoOutQty, FBillStatus) "
              "VALUES (7, 2, 'XD-7', 100, 0, 100, '未审核')");
    const Note d = storedNote(1, 30, true);
    QCOMPARE(sql::scalar("SELECT FOutQty FROM cqorderbill").toDouble(), 30.0);
    const StateCheck c = check(stateTargetOf(DeliveryNoteKind), StateCommand::Delete, d.interId);
    QVERIFY(c.allowed);
    // Only the id was passed in, so number and customer in the question come from the stored rows.
    QCOMPARE(c.question, QStringLiteral("确实要删除销售(送货)单【XS-1-客户甲】吗？"));
    // No number is given here, yet the log row below must name XS-1. It has to be read from the
    // note before its rows are gone.
    QVERIFY(run(stateTargetOf(DeliveryNoteKind), StateCommand::Delete, d.interId, QString()).done);
    QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill"), 0);
    QCOMPARE(sql::scalar("SELECT FOutQty FROM cqorderbill").toDouble(), 0.0);
    QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FFunction = '删除' AND FMemo = 'XS-1'"), 1);
}

QTEST_GUILESS_MAIN(TestBillStates)
#include "tst_db_billstates.moc"
