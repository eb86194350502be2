// The one-row finance bills without windows: saving, loading and the locks of
// receipts, payments and vouchers, the recent lists, the lookups of the debt
// panels, the state commands on their tables and the opening balances.

#include "Balances.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillStates.h"
#include "FinanceKinds.h"
#include "FinanceLookups.h"
#include "FinanceStore.h"
#include "FinanceTestKit.h"
#include "Lookups.h"
#include "OpeningStore.h"
#include "PgProxy.h"
#include "ReportRunner.h"
#include "SaveStamp.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using namespace finance;
using namespace fintest;

namespace {

// Values are keyed by column name and hold text as an editor would pass it, so the amount may
// carry separators, blanks or nonsense.
Values receiptValues(const QString& customer, const QString& amount, const QString& memo = QString())
{
    // SK-X is just a typed number; the first save replaces it with one it draws.
    return {{QStringLiteral("fdate"), QStringLiteral("2024-05-10")},
            {QStringLiteral("fbillno"), QStringLiteral("SK-X")},
            {QStringLiteral("fcs"), customer},
            {QStringLiteral("famount"), amount},
            {QStringLiteral("fmemo"), memo},
            {QStringLiteral("fstyle"), QStringLiteral("现金")}};
}

// Column, table and key go into the statement as text, and just the id is bound. Vouchers are
// keyed by FItemID, so tests on piperfinance must pass that instead of the default.
QVariant stored(const QString& table, const QString& column, qint64 id, const QString& key = QStringLiteral("FInterID"))
{
    return sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(column, table, key),
                       {{QStringLiteral("id"), id}});
}

double amount(const QString& formatted)
{
    QString t = formatted;
    t.remove(QLatin1Char(','));
    return t.toDouble();
}

// Forces the next insert of a row whose memo is "FAIL" to fail, on either engine.
void failInsertsOf(const QString& table)
{
    // The PostgreSQL constraint is checked against the rows already there, so no stored memo may
    // be FAIL when this is called. The SQLite trigger fires on inserts alone, which is enough
    // because a re-save inserts its row anew.
    if (testOnPostgres())
        sql::exec(
            QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT forced_failure CHECK (fmemo IS NULL OR fmemo <> 'FAIL')")
                .arg(table));
    else
        sql::exec(QStringLiteral("CREATE TRIGGER forced_failure BEFORE INSERT ON %1 WHEN NEW.fmemo = 'FAIL' "
                                 "BEGIN SELECT RAISE(ABORT, 'forced'); END")
                      .arg(table));
}

// One data row for each finance kind, shared by several tests. The kind travels as its number and
// the test finds the object again with financeKind().
void everyKind()
{
    QTest::addColumn<int>("kind");
    for (const FinanceKind* k : financeKinds())
        QTest::newRow(qPrintable(k->billName())) << k->billKind;
}

// A bill of any kind as typed: number, day, amount and memo, the partner where it has one.
Values typedBill(const FinanceKind& kind, const QString& memo)
{
    // The amount is typed positive for each kind; an expense voucher turns it into -100 when it is
    // stored.
    Values v{{QStringLiteral("fdate"), QStringLiteral("2024-05-10")},
             {QStringLiteral("fbillno"), QStringLiteral("X-1")},
             {QStringLiteral("famount"), QStringLiteral("100")},
             {QStringLiteral("fmemo"), memo}};
    // Vouchers have no partner, so fcs is left out for them rather than sent empty.
    if (kind.partner != Partner::None)
        v.insert(QStringLiteral("fcs"), QStringLiteral("甲"));
    return v;
}

// The kind's table and the log, as text.
QStringList tableAndLog(const FinanceKind& kind)
{
    // Taken before and after an action, this snapshot shows whether the action wrote anything at
    // all, a log entry included.
    QStringList rows;
    // Each line starts with its table's name, so a row of the bill table can't be mistaken for one
    // of the log.
    for (const QString& t : {kind.table, QStringLiteral("piOperation")}) {
        QSqlQuery q = sql::exec(QStringLiteral("SELECT * FROM %1").arg(t));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    // A SELECT without ORDER BY promises no order, so the lines are sorted to make two snapshots
    // comparable.
    rows.sort();
    return rows;
}

} // namespace

// The tests pass typed values to Save and compare its result with the row it left. A first save
// passes key 0. A re-save passes the key and the stamp of the last save or load, and that stamp is
// how the store notices that somebody else wrote the bill meanwhile.
class TestFinanceStore : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again for each data row, so keys and bill
    // numbers start afresh and no row depends on another.
    void init()
    {
        m_db = std::make_unique<TestDb>();
        LoadSysParas();
        LoadBillTypes();
        testusers::loginAdmin();
        // Set after LoadSysParas, so that the balances compared as text, such as "500.00", have
        // two decimals whatever the loaded parameters say.
        SysParas.jineround = QStringLiteral("#0.00");
    }
    // Without this reset, the assignment in init would construct the next TestDb while the last
    // one still exists.
    void cleanup() { m_db.reset(); }

    void newReceiptTakesKeyNumberAndState();
    void receiptValidationInOrder_data();
    void receiptValidationInOrder();
    void amountsStoredAsTyped_data();
    void amountsStoredAsTyped();
    void auditedReceiptIsLocked();
    void stateCommandsOnFinanceTables_data();
    void stateCommandsOnFinanceTables();
    void failedResaveKeepsTheStoredRow();
    void lostCommitIsLookedUp_data();
    void lostCommitIsLookedUp();
    void lostCommitOfOpeningsAndStateCommands_data();
    void lostCommitOfOpeningsAndStateCommands();
    void resaveOfABillDeletedElsewhere_data() { everyKind(); }
    void resaveOfABillDeletedElsewhere();
    void resaveOfABillSavedElsewhere_data() { everyKind(); }
    void resaveOfABillSavedElsewhere();
    void voucherKeyTakenByTheOtherKind();
    void quotesAndWildcardsRoundTrip();
    void voucherSigns_data();
    void voucherSigns();
    void vouchersShareOneKeySequence();
    void paymentWritesItsSeventeenColumns();
    void recentListListsVoidAndAbsoluteAmounts();
    void recentListSumReadsLikeTheAmounts();
    void recentListTiesGoByNameThenBill();
    void receiptLookups();
    void paymentLookups();
    void finderDeleteOfReceipts();
    void openings();
    void openingAmountTexts_data();
    void openingAmountTexts();
    void openingListSumReadsLikeItsCells_data();
    void openingListSumReadsLikeItsCells();

private:
    // The proxy tests also need its address and its connection, to lead the program's traffic
    // through the proxy.
    std::unique_ptr<TestDb> m_db;
};

// The row seeded under key 5 is an opening (ftype 2), yet the first receipt gets 6: the next key
// comes from the whole table, not from the receipts in it.
void TestFinanceStore::newReceiptTakesKeyNumberAndState()
{
    // An opening receivable holds the largest key: receipts share its sequence.
    money(QStringLiteral("cqsaleshoukuan"), 5, 2, QStringLiteral("甲"), -100);
    // Asking for the next number does not use it up: the save that follows draws this very one, so
    // it has to be read before the save.
    const QString expected = GetNewBillNo(104);
    const SaveResult r = Save(SaleReceipt(), 0, receiptValues(QStringLiteral("甲"), QStringLiteral("1,234.50")));
    QVERIFY2(r.saved, qPrintable(r.refusal));
    QCOMPARE(r.id, qint64(6));
    QCOMPARE(r.billNo, expected); // drawn at the save, not the number typed

    // The separator is gone from the stored amount, and ftype 1 and the state 未审核 come from the
    // save itself, since the typed values hold neither.
    QCOMPARE(stored("cqsaleshoukuan", "fbillno", 6).toString(), r.billNo);
    QCOMPARE(stored("cqsaleshoukuan", "famount", 6).toDouble(), 1234.5);
    QCOMPARE(stored("cqsaleshoukuan", "ftype", 6).toInt(), 1);
    QCOMPARE(stored("cqsaleshoukuan", "FBillStatus", 6).toString(), QStringLiteral("未审核"));
    QCOMPARE(stored("cqsaleshoukuan", "fstyle", 6).toString(), QStringLiteral("现金"));
    QCOMPARE(logRows(BillParas.name(kindid::SaleReceiptBill), QStringLiteral("保存")), 1);
    // A second receipt draws the next number, not the same one.
    const SaveResult second = Save(SaleReceipt(), 0, receiptValues(QStringLiteral("甲"), QStringLiteral("1")));
    // The key goes from 6 to 7, and the number moves on because the first save has used the one
    // before.
    QCOMPARE(second.id, qint64(7));
    QVERIFY(second.billNo != r.billNo);
}

// The customer is checked before the amount: with both empty, the first row expects the message
// about the customer. A blank text counts as empty, whereas ",," is something typed that can't be
// read, so it gets the other message.
void TestFinanceStore::receiptValidationInOrder_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("nothing") << ""
                             << ""
                             << "必须输入【客户名称】！"
                             << "fcs";
    QTest::newRow("no customer") << " "
                                 << "100"
                                 << "必须输入【客户名称】！"
                                 << "fcs";
    QTest::newRow("no amount") << "甲"
                               << "  "
                               << "必须输入【收款金额】！"
                               << "famount";
    QTest::newRow("not a number") << "甲"
                                  << "12a"
                                  << "【收款金额】输入有误！"
                                  << "famount";
    QTest::newRow("only commas") << "甲"
                                 << ",,"
                                 << "【收款金额】输入有误！"
                                 << "famount";
}

// The focus names the column whose box the editor should go to, so it has to agree with the
// message.
void TestFinanceStore::receiptValidationInOrder()
{
    QFETCH(QString, customer);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const SaveResult r = Save(SaleReceipt(), 0, receiptValues(customer, typed));
    QVERIFY(!r.saved);
    QCOMPARE(r.refusal, message);
    QCOMPARE(r.focus, focus);
    // A refusal comes before any write, so neither a row nor a log entry may exist.
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 0);
    QCOMPARE(logRows(BillParas.name(kindid::SaleReceiptBill), QStringLiteral("保存")), 0);
}

// Zero and negative amounts are valid for a receipt and keep their sign; just an empty or
// unreadable text is refused.
void TestFinanceStore::amountsStoredAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("separator") << "1,234.50" << 1234.5;
    QTest::newRow("negative") << "-100" << -100.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("blanks") << "  12.25 " << 12.25;
}

// The stored number is compared, not a text, so the display pattern plays no part here.
void TestFinanceStore::amountsStoredAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    const SaveResult r = Save(SaleReceipt(), 0, receiptValues(QStringLiteral("甲"), typed));
    QVERIFY(r.saved);
    QCOMPARE(stored("cqsaleshoukuan", "famount", r.id).toDouble(), value);
}

// One receipt goes through audit, refused save, un-audit, accepted save and void. The steps build
// on each other: the stamp used at the end is that of the accepted save in the middle.
void TestFinanceStore::auditedReceiptIsLocked()
{
    const SaveResult r = Save(SaleReceipt(), 0, receiptValues(QStringLiteral("甲"), QStringLiteral("100")));
    const bills::StateTarget t = bills::stateTargetOf(104);
    QCOMPARE(t.table, QStringLiteral("cqsaleshoukuan"));
    QVERIFY(bills::run(t, bills::StateCommand::Audit, r.id, r.billNo).done);
    // The stamp passed is the current one, so the refusal can come from the state alone and not
    // from a bill changed elsewhere.
    const SaveResult locked = Save(SaleReceipt(), r.id, receiptValues(QStringLiteral("乙"), QStringLiteral("999")),
                                   r.stamp);
    QVERIFY(!locked.saved);
    QCOMPARE(locked.refusal, QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！"));
    QCOMPARE(stored("cqsaleshoukuan", "fcs", r.id).toString(), QStringLiteral("甲"));
    QCOMPARE(stored("cqsaleshoukuan", "famount", r.id).toDouble(), 100.0);

    // check() decides and words the question to ask; run() then carries the command out. A caller
    // is expected to put the question in between.
    const bills::StateCheck unAudit = bills::check(t, bills::StateCommand::UnAudit, r.id);
    QVERIFY(unAudit.allowed);
    QCOMPARE(unAudit.question, QStringLiteral("确实要要将本单反审到【未审核】状态吗？"));
    QVERIFY(bills::run(t, bills::StateCommand::UnAudit, r.id, r.billNo).done);
    // The stamp of the first save is still accepted here, after an audit and an un-audit: the
    // state commands leave the stamp as it was, and an open editor need not reload after them.
    const SaveResult again = Save(SaleReceipt(), r.id, receiptValues(QStringLiteral("乙"), QStringLiteral("999")),
                                  r.stamp);
    QVERIFY(again.saved);
    QCOMPARE(again.id, r.id);
    QCOMPARE(again.billNo, r.billNo); // a saved receipt keeps its number
    QCOMPARE(stored("cqsaleshoukuan", "famount", r.id).toDouble(), 999.0);
    QCOMPARE(stored("cqsaleshoukuan", "FBillStatus", r.id).toString(), QStringLiteral("未审核"));

    QVERIFY(bills::run(t, bills::StateCommand::Void, r.id, r.billNo).done);
    // The re-save gave the bill a new stamp, so again.stamp is needed; r.stamp would be outdated
    // by now.
    QCOMPARE(Save(SaleReceipt(), r.id, receiptValues(QStringLiteral("乙"), QStringLiteral("1")), again.stamp).refusal,
             QStringLiteral("本单在【已作废】状态，不能再次编辑并保存！"));
    // A voided bill can't be voided a second time, and check() says so without changing anything.
    QCOMPARE(bills::check(t, bills::StateCommand::Void, r.id).refusal, QStringLiteral("本单已经作废，不能再次作废！"));
    QCOMPARE(LockText(QStringLiteral("已签回")),
             QStringLiteral("本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！"));
    // A status outside the four passes.
    QVERIFY(LockText(QString()).isEmpty());
    // An empty text from LockText means the bill may be edited, so an unknown state does not lock
    // it.
    QVERIFY(LockText(QStringLiteral("其它")).isEmpty());
}

// An empty state stands for a bill not yet saved, and an empty refusal for a command that is
// allowed. Nine cases for each of four kinds make 36 rows.
void TestFinanceStore::stateCommandsOnFinanceTables_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("refusal");
    using C = bills::StateCommand;
    // 104 is the receipt, 113 the payment, 150 the income voucher and 151 the expense voucher. The
    // texts are the same for all four, since they speak of 本单 and not of a kind.
    for (int k : {104, 113, 150, 151}) {
        const QByteArray n = QByteArray::number(k);
        QTest::newRow(n + " audit unsaved") << k << int(C::Audit) << ""
                                            << "单据还未有保存，不能审核！";
        QTest::newRow(n + " unaudit unsaved") << k << int(C::UnAudit) << ""
                                              << "单据还未有保存，不能反审！";
        QTest::newRow(n + " void unsaved") << k << int(C::Void) << ""
                                           << "单据还未有保存，不能作废！";
        QTest::newRow(n + " audit audited") << k << int(C::Audit) << "已审核"
                                            << "本单已在【已审核】状态，不能重复审核！";
        QTest::newRow(n + " unaudit open") << k << int(C::UnAudit) << "未审核"
                                           << "本单还在【未审核】状态，不能反审！";
        QTest::newRow(n + " unaudit void") << k << int(C::UnAudit) << "已作废"
                                           << "本单已经作废，不能反审！";
        QTest::newRow(n + " void audited") << k << int(C::Void) << "已审核"
                                           << "本单已在【已审核】状态，不能作废！请先执行反审操作！";
        QTest::newRow(n + " delete audited") << k << int(C::Delete) << "已审核"
                                             << "本单已在【已审核】状态，不能删除！请先执行反审操作！";
        // The one allowed case: a state the commands do not know does not stop an audit.
        QTest::newRow(n + " audit odd state") << k << int(C::Audit) << "其它"
                                              << "";
    }
}

// The row is written straight into its table because the store itself would not save a bill in a
// state such as 其它.
void TestFinanceStore::stateCommandsOnFinanceTables()
{
    QFETCH(int, kind);
    QFETCH(int, command);
    QFETCH(QString, state);
    QFETCH(QString, refusal);
    const bills::StateTarget t = bills::stateTargetOf(kind);
    // Key 0 is how the commands recognise a bill that has not been saved.
    qint64 id = 0;
    if (!state.isEmpty()) {
        id = 3;
        // Both voucher kinds live in one table and are told apart by ftype, 1 for income and 2 for
        // expense, so they need the other row helper.
        if (kind == 150 || kind == 151)
            voucher(id, kind == 150 ? 1 : 2, 10, QDate(2024, 5, 1), state);
        else
            money(t.table, id, 1, QStringLiteral("甲"), 10, QString(), QDate(2024, 5, 1), state);
    }
    const bills::StateCheck c = bills::check(t, bills::StateCommand(command), id);
    QCOMPARE(c.refusal, refusal);
    QCOMPARE(c.allowed, refusal.isEmpty());
    // Of all the data rows just the audit of an odd state gets this far, which is why the audited
    // state and its log entry can be expected outright.
    if (c.allowed) {
        QVERIFY(bills::run(t, bills::StateCommand(command), id, c.billNo).done);
        // The key column comes from the target: FItemID for vouchers, FInterID for receipts and
        // payments.
        QCOMPARE(stored(t.table, "FBillStatus", id, t.keyColumn).toString(), QStringLiteral("已审核"));
        QCOMPARE(logRows(financeKind(kind)->billName(), QStringLiteral("审核")), 1);
    }
}

// A re-save replaces the stored row inside one transaction. If its insert fails, the old row must
// come back whole, or the user would lose a bill that was already saved.
void TestFinanceStore::failedResaveKeepsTheStoredRow()
{
    const SaveResult r = Save(SaleReceipt(), 0,
                              receiptValues(QStringLiteral("甲"), QStringLiteral("1,234.50"), QStringLiteral("首次")));
    QVERIFY(r.saved);
    // Armed after the first save, whose memo is 首次. Just the second save carries the memo FAIL
    // that sets the failure off.
    failInsertsOf(QStringLiteral("cqsaleshoukuan"));
    const SaveResult failed = Save(
        SaleReceipt(), r.id, receiptValues(QStringLiteral("乙"), QStringLiteral("5"), QStringLiteral("FAIL")), r.stamp);
    QVERIFY(!failed.saved);
    // The failed flag marks a database error, as distinct from a refusal by the store's own rules,
    // where it stays false.
    QVERIFY(failed.failed);
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 1);
    QCOMPARE(stored("cqsaleshoukuan", "fcs", r.id).toString(), QStringLiteral("甲"));
    QCOMPARE(stored("cqsaleshoukuan", "famount", r.id).toDouble(), 1234.5);
    QCOMPARE(stored("cqsaleshoukuan", "fmemo", r.id).toString(), QStringLiteral("首次"));
    // The single entry is that of the first save: the log is written in the same transaction and
    // is rolled back with the row.
    QCOMPARE(logRows(BillParas.name(kindid::SaleReceiptBill), QStringLiteral("保存")), 1);
}

// The connection breaks at the COMMIT of a save, after the server got it or
// before: the bill is looked up and the save told as it went.
void TestFinanceStore::lostCommitIsLookedUp_data()
{
    // Each kind is tried with a COMMIT that arrived, since each has to find its own row again by
    // table, key and stamp. The case where it did not arrive is run with the receipt.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("arrives");
    for (const FinanceKind* k : financeKinds())
        QTest::newRow(qPrintable(k->billName() + QStringLiteral(", stored"))) << k->billKind << true;
    QTest::newRow("receipt, not stored") << SaleReceipt().billKind << false;
}

// When the server can be reached again at once, Save settles the question itself: it looks for the
// row it wrote and answers with a plain saved or not saved, so the caller sees no unknown outcome.
void TestFinanceStore::lostCommitIsLookedUp()
{
    QFETCH(int, kind);
    QFETCH(bool, arrives);
    if (!testOnPostgres())
        QSKIP("SQLite has no connection to break between the commit and its answer");
    const FinanceKind& k = *financeKind(kind);
    // The proxy sits in front of the test database, and reopening the program's connection through
    // it is what makes the cut possible. Statements run before this point go straight to the
    // server.
    PgProxy proxy(m_db->address());
    QString error;
    QVERIFY2(m_db->data().Open(proxy.through(m_db->address()), &error), qPrintable(error));
    // Armed after the connection is open and right before the save, so the COMMIT it meets is the
    // one of that save.
    proxy.cutAt(QStringLiteral("COMMIT"), arrives ? PgProxy::Cut::AfterForwarding : PgProxy::Cut::BeforeForwarding);
    const SaveResult r = Save(k, 0, typedBill(k, QStringLiteral("首次")));
    QVERIFY(proxy.hasCut());
    if (arrives) {
        QVERIFY2(r.saved, qPrintable(r.refusal));
        QVERIFY(r.id > 0);
        // The stamp in the row equals the one returned. That proves the bill found is the one this
        // save wrote and not merely one with the same key.
        QCOMPARE(stored(k.table, bills::savestamp::Column, r.id, k.keyColumn).toString(), r.stamp);
        QCOMPARE(count(k.table), 1);
        // The next save is an ordinary re-save of that bill.
        const SaveResult again = Save(k, r.id, typedBill(k, QStringLiteral("再次")), r.stamp);
        QVERIFY2(again.saved, qPrintable(again.refusal));
        // Still one row: had the lost save been answered wrongly or run again, a second bill would
        // stand beside the first.
        QCOMPARE(count(k.table), 1);
    } else {
        // Not stored and known not to be stored: the user is told that nothing was changed and may
        // save again without making a duplicate.
        QVERIFY(!r.saved);
        QVERIFY(r.failed);
        QVERIFY2(r.refusal.startsWith(QStringLiteral(
                     "保存失败，本单没有任何改动：与数据库服务器的连接已断开，操作没有完成，本次的修改没有保存。")),
                 qPrintable(r.refusal));
        // This count also shows that the connection works again after the cut.
        QCOMPARE(count(k.table), 0);
    }
}

// The same for an opening balance and for state commands on a receipt.
void TestFinanceStore::lostCommitOfOpeningsAndStateCommands_data()
{
    // Three actions, each with a COMMIT that arrived and one that did not, make six rows. An
    // opening is looked for as a new row, an audit as a changed state and a delete as a row that
    // is gone.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("arrives");
    for (const char* action : {"opening", "audit", "delete"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, stored").arg(QLatin1String(action)))) << action << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, not stored").arg(QLatin1String(action)))) << action << false;
    }
}

void TestFinanceStore::lostCommitOfOpeningsAndStateCommands()
{
    QFETCH(QString, action);
    QFETCH(bool, arrives);
    if (!testOnPostgres())
        QSKIP("SQLite has no connection to break between the commit and its answer");
    // Saved over the direct connection, before the proxy exists, so this COMMIT can't be the one
    // that is cut. The audit and the delete work on this receipt.
    const SaveResult receipt = Save(SaleReceipt(), 0, receiptValues(QStringLiteral("甲"), QStringLiteral("100")));
    QVERIFY(receipt.saved);
    PgProxy proxy(m_db->address());
    QString error;
    QVERIFY2(m_db->data().Open(proxy.through(m_db->address()), &error), qPrintable(error));
    // Taken after the receipt is stored and before the cut, so it holds exactly what must be left
    // if the action does not arrive.
    const QStringList before = tableAndLog(SaleReceipt());

    proxy.cutAt(QStringLiteral("COMMIT"), arrives ? PgProxy::Cut::AfterForwarding : PgProxy::Cut::BeforeForwarding);
    bool done = false;
    QString refusal;
    if (action == QLatin1String("opening")) {
        // A customer's opening goes into the same table as the receipts, under ftype 2, which is
        // why one snapshot serves all three actions.
        const OpeningSaveResult r = SaveOpening(OpeningSide::Customer, 0, QStringLiteral("甲"), QStringLiteral("王五"),
                                                QStringLiteral("1000"), QDate(2024, 1, 1), QStringLiteral("旧账"));
        done = r.saved;
        refusal = r.refusal;
    } else {
        const bills::StateResult r = bills::run(bills::stateTargetOf(SaleReceipt().billKind),
                                                action == QLatin1String("audit") ? bills::StateCommand::Audit
                                                                                 : bills::StateCommand::Delete,
                                                receipt.id, receipt.billNo);
        done = r.done;
        refusal = r.refusal;
    }
    QVERIFY(proxy.hasCut());
    // The answer has to match what the server did in both directions: done if the COMMIT arrived,
    // not done if it was cut before.
    QVERIFY2(done == arrives, qPrintable(refusal));
    if (!arrives) {
        QVERIFY2(refusal.contains(QStringLiteral("与数据库服务器的连接已断开，操作没有完成，本次的修改没有保存。")),
                 qPrintable(refusal));
        // The log is compared too, so an action that did not happen leaves no trace of having been
        // tried.
        QCOMPARE(tableAndLog(SaleReceipt()), before);
    } else if (action == QLatin1String("opening")) {
        // The receipt saved at the start is in this table as well, so the count is narrowed to the
        // openings.
        QCOMPARE(count(QStringLiteral("cqsaleshoukuan"), QStringLiteral("ftype = 2")), 1);
    } else if (action == QLatin1String("audit")) {
        QCOMPARE(stored("cqsaleshoukuan", "FBillStatus", receipt.id).toString(), QStringLiteral("已审核"));
    } else {
        QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 0);
    }
}

// Editor B holds a bill that is deleted elsewhere. Its re-save must not bring the bill back under
// the old key, so a save with a key requires the row to be there still.
void TestFinanceStore::resaveOfABillDeletedElsewhere()
{
    QFETCH(int, kind);
    const FinanceKind& k = *financeKind(kind);
    const SaveResult r = Save(k, 0, typedBill(k, QStringLiteral("首次")));
    QVERIFY(r.saved);
    const Loaded onB = Load(k, r.id);
    // Load hands out the stamp of the last save, which the editor has to keep and pass back.
    QCOMPARE(onB.stamp, r.stamp);
    QVERIFY(bills::run(bills::stateTargetOf(kind), bills::StateCommand::Delete, r.id, r.billNo).done);
    const QStringList before = tableAndLog(k);

    const SaveResult again = Save(k, r.id, typedBill(k, QStringLiteral("B 改的")), onB.stamp);
    QVERIFY(!again.saved);
    // This is a refusal by rule and not a database error, so the failed flag stays down.
    QVERIFY(!again.failed);
    QCOMPARE(again.refusal, QStringLiteral("单据不存在，可能已被删除。"));
    QCOMPARE(tableAndLog(k), before);
}

// Two editors load one bill and hold the same stamp. The first to save replaces the stamp, and the
// second is refused instead of overwriting the other's work unseen.
void TestFinanceStore::resaveOfABillSavedElsewhere()
{
    QFETCH(int, kind);
    const FinanceKind& k = *financeKind(kind);
    const SaveResult r = Save(k, 0, typedBill(k, QStringLiteral("首次")));
    QVERIFY(r.saved);
    const Loaded onA = Load(k, r.id);
    const Loaded onB = Load(k, r.id);
    const SaveResult a = Save(k, r.id, typedBill(k, QStringLiteral("A 改的")), onA.stamp);
    QVERIFY(a.saved);
    // Each save has to give a new stamp; if it stayed the same, the save of B below would go
    // through.
    QVERIFY(a.stamp != onA.stamp);
    const QStringList afterA = tableAndLog(k);

    const SaveResult b = Save(k, r.id, typedBill(k, QStringLiteral("B 改的")), onB.stamp);
    QVERIFY(!b.saved);
    QCOMPARE(b.refusal, QStringLiteral("单据已被其他用户修改，请关闭后重新打开再保存。"));
    // Neither the bill nor the log differs from what A left, so the refused save wrote nothing.
    QCOMPARE(tableAndLog(k), afterA);

    // A's editor saves again and again with the stamp of its last save.
    const SaveResult a2 = Save(k, r.id, typedBill(k, QStringLiteral("A 又改")), a.stamp);
    QVERIFY(a2.saved);
    // Each save in the chain passes the stamp returned by the one before it; a2 has already
    // replaced the stamp of a.
    const SaveResult a3 = Save(k, r.id, typedBill(k, QStringLiteral("A 再改")), a2.stamp);
    QVERIFY(a3.saved);
    QCOMPARE(stored(k.table, "fmemo", r.id, k.keyColumn).toString(), QStringLiteral("A 再改"));
    // The stamp in a SaveResult is the stored one, so an editor can go on saving without loading
    // the bill again.
    QCOMPARE(Load(k, r.id).stamp, a3.stamp);
}

// Income and expense vouchers share one table and one key sequence: an
// expense voucher saved after an income voucher was deleted takes its key.
void TestFinanceStore::voucherKeyTakenByTheOtherKind()
{
    // The voucher table is empty at first. Once the income voucher is deleted its key is free, and
    // the expense voucher gets the same one.
    const SaveResult income = Save(IncomeVoucher(), 0, typedBill(IncomeVoucher(), QStringLiteral("收入")));
    QVERIFY(income.saved);
    // Loaded before the delete, as by an editor that stays open on another machine.
    const Loaded onB = Load(IncomeVoucher(), income.id);
    QVERIFY(bills::run(bills::stateTargetOf(150), bills::StateCommand::Delete, income.id, income.billNo).done);
    const SaveResult expense = Save(ExpenseVoucher(), 0, typedBill(ExpenseVoucher(), QStringLiteral("支出")));
    QVERIFY(expense.saved);
    QCOMPARE(expense.id, income.id);

    // The key exists again but belongs to an expense voucher, so the row must be looked for by
    // kind as well as by key. The message says that the bill is gone and not that it was changed,
    // because the income voucher no longer exists.
    const SaveResult again = Save(IncomeVoucher(), income.id, typedBill(IncomeVoucher(), QStringLiteral("B")),
                                  onB.stamp);
    QCOMPARE(again.refusal, QStringLiteral("单据不存在，可能已被删除。"));
    // Without the check of the kind, the memo of the expense voucher would have been replaced by
    // B.
    QCOMPARE(stored("piperfinance", "fmemo", expense.id, "FItemID").toString(), QStringLiteral("支出"));
}

// Quotes would end an SQL literal, and % and _ are wildcards of LIKE. As the values are bound, all
// of them must come back unchanged.
void TestFinanceStore::quotesAndWildcardsRoundTrip()
{
    const QString customer = QStringLiteral("O'Neil");
    const QString memo = QStringLiteral("100% 的_货 ' \" ;--");
    const SaveResult r = Save(SaleReceipt(), 0, receiptValues(customer, QStringLiteral("5"), memo));
    QVERIFY(r.saved);
    const Loaded l = Load(SaleReceipt(), r.id);
    QVERIFY(l.found);
    QCOMPARE(l.values.value(QStringLiteral("fcs")), customer);
    QCOMPARE(l.values.value(QStringLiteral("fmemo")), memo.trimmed());
    // Load gives the amount plain, as "5" and not "5.00", and the date in ISO form, so that both
    // can be put back into an editor and saved again.
    QCOMPARE(l.values.value(QStringLiteral("famount")), QStringLiteral("5"));
    QCOMPARE(l.values.value(QStringLiteral("fdate")), QStringLiteral("2024-05-10"));
    QCOMPARE(l.state, QStringLiteral("未审核"));
}

void TestFinanceStore::voucherSigns_data()
{
    QTest::addColumn<bool>("income");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("expense separator") << false << "1,234.50" << -1234.5 << "1234.5";
    QTest::newRow("expense negative") << false << "-80" << -80.0 << "80";
    QTest::newRow("expense zero") << false << "0" << 0.0 << "0";
    QTest::newRow("income negative") << true << "-80" << -80.0 << "-80";
    QTest::newRow("income positive") << true << "1,000" << 1000.0 << "1000";
}

// Beyond the signs, this checks that each kind has its own wording for a missing or unreadable
// field, 收入 for income and 支出 for expense.
void TestFinanceStore::voucherSigns()
{
    QFETCH(bool, income);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    const FinanceKind& k = income ? IncomeVoucher() : ExpenseVoucher();
    const SaveResult r = Save(k, 0,
                              {{QStringLiteral("fdate"), QStringLiteral("2024-05-10")},
                               {QStringLiteral("fbillno"), QStringLiteral("V")},
                               {QStringLiteral("famount"), typed},
                               {QStringLiteral("faccount"), QStringLiteral("6222")}});
    QVERIFY2(r.saved, qPrintable(r.refusal));
    QCOMPARE(stored("piperfinance", "famount", r.id, "FItemID").toDouble(), value);
    // The sign alone can't tell the kinds apart, since an income may be negative too; ftype does.
    QCOMPARE(stored("piperfinance", "ftype", r.id, "FItemID").toInt(), income ? 1 : 2);
    QCOMPARE(Load(k, r.id).values.value(QStringLiteral("famount")), shown);
    // No partner is asked of a voucher; its own texts are.
    const SaveResult noAmount = Save(k, 0, {{QStringLiteral("fbillno"), QStringLiteral("V")}});
    QCOMPARE(noAmount.refusal,
             income ? QStringLiteral("必须输入【收入金额】！") : QStringLiteral("必须输入【支出金额】！"));
    // Each of these calls leaves out or spoils one of the checked fields, so the refusal can be
    // traced to that field. A missing date is not what is complained of.
    const SaveResult noNumber = Save(k, 0, {{QStringLiteral("famount"), QStringLiteral("1")}});
    QCOMPARE(noNumber.refusal,
             income ? QStringLiteral("必须输入【收入单号】！") : QStringLiteral("必须输入【支出单号】！"));
    const SaveResult bad = Save(
        k, 0, {{QStringLiteral("fbillno"), QStringLiteral("V")}, {QStringLiteral("famount"), QStringLiteral("x")}});
    QCOMPARE(bad.refusal, income ? QStringLiteral("【收入金额】输入有误！") : QStringLiteral("【支出金额】输入有误！"));
}

// The seeded row is an expense voucher with key 7, and the income voucher gets 8: the next key is
// taken over both kinds.
void TestFinanceStore::vouchersShareOneKeySequence()
{
    voucher(7, 2, -50, QDate(2024, 5, 1));
    // The number is drawn per kind by its own rule, so it is asked for kind 150 even though the
    // key is shared.
    const QString expected = GetNewBillNo(150);
    const SaveResult r = Save(IncomeVoucher(), 0,
                              {{QStringLiteral("fdate"), QStringLiteral("2024-05-10")},
                               {QStringLiteral("fbillno"), QStringLiteral("V")},
                               {QStringLiteral("famount"), QStringLiteral("10")}});
    QCOMPARE(r.id, qint64(8));
    QCOMPARE(r.billNo, expected);
}

// Each column is filled with its own name plus 值, so a value that landed in the wrong column, or
// was dropped, shows up by name.
void TestFinanceStore::paymentWritesItsSeventeenColumns()
{
    const QStringList expected = {"FInterID", "fdate",     "fbillno",    "fzbbillno",   "faccount",  "finstockno",
                                  "fcs",      "fcsbianma", "FInvoiceNo", "fzhidan",     "fjingshou", "fyewuyuan",
                                  "fmemo",    "ftype",     "fstyle",     "FBillStatus", "famount"};
    // The order matters as well as the set, because the list is compared element by element.
    QCOMPARE(SupplierPayment().columns, expected);
    QVERIFY(!SupplierPayment().columns.contains(QStringLiteral("fcontractno")));
    money(QStringLiteral("cqcgfukuan"), 9, 1, QStringLiteral("乙"), 1);
    Values v;
    for (const QString& c : expected)
        v.insert(c, c + QStringLiteral("值"));
    // The date and the amount are the two typed values that must be readable, so they get real
    // ones in place of the filler text.
    v[QStringLiteral("fdate")] = QStringLiteral("2024-05-11");
    v[QStringLiteral("famount")] = QStringLiteral("2,500");
    const QString expectedNo = GetNewBillNo(113);
    const SaveResult r = Save(SupplierPayment(), 0, v);
    QVERIFY2(r.saved, qPrintable(r.refusal));
    QCOMPARE(r.id, qint64(10));
    // Selected in the order of the expected list, so that index i means the same column in both.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM cqcgfukuan WHERE FInterID = 10").arg(expected.join(',')));
    QVERIFY(q.next());
    for (int i = 0; i < expected.size(); ++i) {
        const QString& c = expected[i];
        // Key, number, ftype and state were typed as filler too, yet the stored ones are the
        // store's own: 10, the drawn number, 1 and 未审核. Whatever an editor sends in these columns
        // is replaced on a first save.
        if (c == QLatin1String("FInterID"))
            QCOMPARE(q.value(i).toLongLong(), qint64(10));
        else if (c == QLatin1String("fdate"))
            QCOMPARE(sql::toDate(q.value(i)), QDate(2024, 5, 11));
        else if (c == QLatin1String("fbillno"))
            QCOMPARE(q.value(i).toString(), r.billNo);
        else if (c == QLatin1String("ftype"))
            QCOMPARE(q.value(i).toInt(), 1);
        else if (c == QLatin1String("FBillStatus"))
            QCOMPARE(q.value(i).toString(), QStringLiteral("未审核"));
        else if (c == QLatin1String("famount"))
            QCOMPARE(q.value(i).toDouble(), 2500.0);
        else
            QCOMPARE(q.value(i).toString(), c + QStringLiteral("值"));
    }
    QCOMPARE(r.billNo, expectedNo);
    // Each of the three calls fills in one field more, which shows the order of the checks:
    // supplier, then number, then amount.
    QCOMPARE(Save(SupplierPayment(), 0, {}).refusal, QStringLiteral("必须输入【供方名称】！"));
    QCOMPARE(Save(SupplierPayment(), 0, {{QStringLiteral("fcs"), QStringLiteral("乙")}}).refusal,
             QStringLiteral("必须输入【收款单号】！"));
    QCOMPARE(Save(SupplierPayment(), 0,
                  {{QStringLiteral("fcs"), QStringLiteral("乙")}, {QStringLiteral("fbillno"), QStringLiteral("F")}})
                 .refusal,
             QStringLiteral("必须输入【付款金额】！"));
}

// The five receipts each test one rule of the list: an ordinary one, a void negative one, one on
// an earlier day, an opening and one outside the range.
void TestFinanceStore::recentListListsVoidAndAbsoluteAmounts()
{
    money(QStringLiteral("cqsaleshoukuan"), 1, 1, QStringLiteral("乙"), 300, QString(), QDate(2024, 5, 10));
    money(QStringLiteral("cqsaleshoukuan"), 2, 1, QStringLiteral("甲"), -50, QString(), QDate(2024, 5, 10),
          QStringLiteral("已作废"));
    money(QStringLiteral("cqsaleshoukuan"), 3, 1, QStringLiteral("丙"), 20, QString(), QDate(2024, 5, 2),
          QStringLiteral("已审核"));
    money(QStringLiteral("cqsaleshoukuan"), 4, 2, QStringLiteral("甲"), -1000, QString(), QDate(2024, 5, 3)); // opening
    money(QStringLiteral("cqsaleshoukuan"), 5, 1, QStringLiteral("甲"), 7, QString(), QDate(2024, 6, 1)); // next month
    report::Filters f;
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    const report::Definition d = RecentList(SaleReceipt());
    const report::Table t = report::Run(d, f, report::Patterns{});
    // The opening (key 4) is left out for its ftype and the June receipt (key 5) for its date.
    QCOMPARE(t.rows.size(), 4); // three receipts and the footer
    const auto dump = report::Dump(t, {QStringLiteral("FInterID"), QStringLiteral("fcs"), QStringLiteral("famount")});
    // Each dumped row begins with D and the running number, followed by the three columns asked
    // for. The first row is key 3, since the list starts with the oldest day.
    QCOMPARE(dump[0], QStringList({"D", "1", "3", "丙", "20.00"}));
    // Same day: by customer name as read (甲, jia, before 乙, yi).
    QCOMPARE(dump[1], QStringList({"D", "2", "2", "甲", "50.00"}));
    // The footer comes to 20 + 300 = 320; the 50 of the void receipt is not in it.
    QCOMPARE(dump[2], QStringList({"D", "3", "1", "乙", "300.00"}));
    // The void receipt is listed but summed nowhere.
    QCOMPARE(amount(t.cell(3, QStringLiteral("famount"))), 320.0);
    // The finder lists newest first, a day's customers still by name.
    const report::Table newest = report::Run(RecentList(SaleReceipt(), true), f, report::Patterns{});
    // Only the days are turned round: 10 May comes before 2 May, but within 10 May 甲 with key 2
    // still precedes 乙 with key 1.
    QCOMPARE(newest.cell(0, QStringLiteral("FInterID")), QStringLiteral("2"));
    QCOMPARE(newest.cell(1, QStringLiteral("FInterID")), QStringLiteral("1"));
    QCOMPARE(newest.cell(2, QStringLiteral("FInterID")), QStringLiteral("3"));
    // A range without receipts: one empty row, a footer of 0.
    f.from = f.to = QDate(2023, 1, 1);
    const report::Table none = report::Run(d, f, report::Patterns{});
    // A list without hits still has one blank row besides the footer, so code that counts receipts
    // can't simply take the row count less one.
    QCOMPARE(none.rows.size(), 2);
    QVERIFY(none.cell(0, QStringLiteral("FInterID")).isEmpty());
    QCOMPARE(amount(none.footer().cells.value(none.fieldIndex(QStringLiteral("famount")))), 0.0);

    // Expense vouchers show positive amounts and a positive sum; a void one
    // is listed, not summed.
    voucher(1, 2, -80, QDate(2024, 5, 4));
    // Stored as -20 and void: it is listed as 20.00 but left out of the sum, which stays at 80.
    // Voucher 3 is an income and does not appear at all.
    voucher(2, 2, -20, QDate(2024, 5, 5), QStringLiteral("已作废"));
    voucher(3, 1, 999, QDate(2024, 5, 5));
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    const report::Table e = report::Run(RecentList(ExpenseVoucher()), f, report::Patterns{});
    QCOMPARE(e.rows.size(), 3);
    QCOMPARE(e.cell(0, QStringLiteral("famount")), QStringLiteral("80.00"));
    QCOMPARE(e.cell(1, QStringLiteral("famount")), QStringLiteral("20.00"));
    QCOMPARE(amount(e.cell(2, QStringLiteral("famount"))), 80.0);
}

// The sum of a recent list has the decimals its amounts show, whatever the
// quantity and price patterns that set the decimals of report footers; in
// the finder's order too.
void TestFinanceStore::recentListSumReadsLikeTheAmounts()
{
    // The receipts add up to 1234.5 + 0.25 = 1234.75 and the expenses to 80.5 + 0.25 = 80.75,
    // amounts that lose digits if a footer is cut to too few decimals.
    money(QStringLiteral("cqsaleshoukuan"), 1, 1, QStringLiteral("甲"), 1234.5, QString(), QDate(2024, 5, 10));
    money(QStringLiteral("cqsaleshoukuan"), 2, 1, QStringLiteral("乙"), 0.25, QString(), QDate(2024, 5, 11));
    voucher(1, 2, -80.5, QDate(2024, 5, 4));
    voucher(2, 2, -0.25, QDate(2024, 5, 5));
    report::Filters f;
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    // The first three members are the patterns fed in; the other three are the texts expected for
    // one receipt, for the sum of the receipts and for the sum of the expenses.
    struct Case {
        const char* qty;
        const char* price;
        const char* amount;
        const char* receipt; // the 1234.5 receipt as listed
        const char* receipts;
        const char* expenses;
    };
    // Quantity and price patterns vary while the expected sums follow the amount pattern alone.
    // The separator of "#,##0.00" appears in the cells but not in the footer: 1,234.50 in the
    // list, 1234.75 as the sum.
    const Case cases[] = {
        {"#0.00", "#0.00", "#0.00", "1234.50", "1234.75", "80.75"},
        {"#0.0000", "#0.000", "#0.00", "1234.50", "1234.75", "80.75"},
        {"#0.00", "#0.00", "#0.000", "1234.500", "1234.750", "80.750"},
        {"#0.00", "#0.00", "#,##0.00", "1,234.50", "1234.75", "80.75"},
        // Whole amounts: the sum of the amounts as shown (1235 + 0).
        {"#0.000", "#0.00", "#0", "1235", "1235", "81"},
    };
    for (const Case& c : cases) {
        const report::Patterns p{QString::fromLatin1(c.qty), QString::fromLatin1(c.price),
                                 QString::fromLatin1(c.amount), QStringLiteral("#0.00")};
        for (bool finderOrder : {false, true}) {
            // The label carries the patterns and the order into the failure message, as all the
            // cases run inside one test function.
            const QString at = QStringLiteral("%1 %2 %3 %4").arg(c.qty, c.price, c.amount).arg(finderOrder);
            const report::Table r = report::Run(RecentList(SaleReceipt(), finderOrder), f, p);
            // The 1234.5 receipt is a day older than the other one, so it is the first row in the
            // plain order and the second in the finder's.
            const int row = finderOrder ? 1 : 0;
            QVERIFY2(r.cell(row, QStringLiteral("FInterID")) == QLatin1String("1"), qPrintable(at));
            QCOMPARE(r.cell(row, QStringLiteral("famount")), QString::fromLatin1(c.receipt));
            QCOMPARE(r.footer().cells.value(r.fieldIndex(QStringLiteral("famount"))), QString::fromLatin1(c.receipts));
            const report::Table e = report::Run(RecentList(ExpenseVoucher(), finderOrder), f, p);
            QCOMPARE(e.footer().cells.value(e.fieldIndex(QStringLiteral("famount"))), QString::fromLatin1(c.expenses));
        }
    }
}

// Receipts of one day: by customer, a NULL and an empty one as one empty
// name first, then by bill (the finder's newest first): one order on both
// engines, none left to either.
void TestFinanceStore::recentListTiesGoByNameThenBill()
{
    // In both groups the higher key is inserted first, so a list that merely returned the rows as
    // stored would not match the plain order expected below.
    for (const int id : {5, 3})
        money(QStringLiteral("cqsaleshoukuan"), id, 1, QStringLiteral("甲"), 10);
    for (const int id : {6, 4})
        money(QStringLiteral("cqsaleshoukuan"), id, 1, QStringLiteral(""), 10);
    // Key 6 now has a NULL customer and key 4 an empty one. Databases may sort these two apart, so
    // the list has to treat them as equal before it compares keys.
    sql::exec(QStringLiteral("UPDATE cqsaleshoukuan SET fcs = NULL WHERE FInterID = 6"));
    report::Filters f;
    // One day serves as both ends of the range, so both ends are inclusive.
    f.from = f.to = QDate(2024, 5, 10);
    for (const bool finderOrder : {false, true}) {
        const report::Table t = report::Run(RecentList(SaleReceipt(), finderOrder), f, report::Patterns{});
        QStringList ids;
        // Stops before the last row, which is the footer and has no key.
        for (int r = 0; r + 1 < t.rows.size(); ++r)
            ids << t.cell(r, QStringLiteral("FInterID"));
        // By name the empty ones (4 and 6) come first in both orders. Within a name the keys rise
        // in the plain list and fall in the finder's: 4, 6, 3, 5 against 6, 4, 5, 3.
        QCOMPARE(ids, finderOrder ? QStringList({"6", "4", "5", "3"}) : QStringList({"4", "6", "3", "5"}));
    }
}

// The lookups offer what is still open for a customer, so each receipt added along the way changes
// the lists that follow; the order of the steps matters.
void TestFinanceStore::receiptLookups()
{
    customerFixture();
    // A second note fully received drops from the list; one overpaid too.
    billLine(QStringLiteral("cqsalebill"), 3, 1, QStringLiteral("SD002"), QStringLiteral("甲"), 100, QString(),
             QStringLiteral("FP2"));
    money(QStringLiteral("cqsaleshoukuan"), 2, 1, QStringLiteral("甲"), 100, QStringLiteral("SD002"));
    // The row helper writes no invoice number, so it is added here. That settles FP2 as well as
    // SD002, each 100 less 100.
    sql::exec(QStringLiteral("UPDATE cqsaleshoukuan SET FInvoiceNo = 'FP2' WHERE FInterID = 2"));
    // SD002 and its receipt cancel out, so the balance is still the fixture's 1000 - 200 - 300 =
    // 500. SD001 counts its own receipt alone and gives 700.
    QCOMPARE(OpenBalance(Partner::Customer, QStringLiteral("甲"), BalanceCustomer), QStringLiteral("500.00"));
    QCOMPARE(OpenBalance(Partner::Customer, QStringLiteral("SD001"), BalanceBill), QStringLiteral("700.00"));
    // With no name to look up the answer is a bare "0", unlike the "0.00" style of a computed
    // balance.
    QCOMPARE(OpenBalance(Partner::Customer, QString(), BalanceBill), QStringLiteral("0"));
    QCOMPARE(OpenBillNumbers(Partner::Customer, QStringLiteral("甲")), QStringList({"SD001"}));
    QCOMPARE(OpenInvoices(Partner::Customer, QStringLiteral("甲")), QStringList({"FP1"}));
    QCOMPARE(OpenContracts(QStringLiteral("甲")), QStringList({"HT1"}));
    QCOMPARE(OpenBillNumbersOfContract(QStringLiteral("HT1")), QStringList({"SD001"}));
    QCOMPARE(OpenContractsOfInvoice(QStringLiteral("甲"), QStringLiteral("FP1")), QStringList({"HT1"}));
    // Empty entries stay; numbers without money open go.
    QCOMPARE(Pruned({"", "SD002", "SD001"}, Partner::Customer, BalanceBill), QStringList({"", "SD001"}));
    const PartnerRow p = PartnerByName(QStringLiteral("甲"));
    QVERIFY(p.found);
    QCOMPARE(p.salesman, QStringLiteral("王五"));
    QCOMPARE(p.code, QStringLiteral("C001"));
    QCOMPARE(PartnerByCode(QStringLiteral("C001")).name, QStringLiteral("甲"));
    // An unknown name is reported through the found flag, so callers have to test it before using
    // the other members.
    QVERIFY(!PartnerByName(QStringLiteral("无此人")).found);
    // A customer whose invoices are all paid gets an empty list.
    money(QStringLiteral("cqsaleshoukuan"), 3, 1, QStringLiteral("甲"), 1000, QString());
    // The receipt of 1000 names the invoice but no bill, so it closes FP1 and leaves SD001 open.
    sql::exec(QStringLiteral("UPDATE cqsaleshoukuan SET FInvoiceNo = 'FP1' WHERE FInterID = 3"));
    QVERIFY(OpenInvoices(Partner::Customer, QStringLiteral("甲")).isEmpty());
    // The customer's own contracts, each once, a line without one left out.
    billLine(QStringLiteral("cqsalebill"), 4, 1, QStringLiteral("SD003"), QStringLiteral("甲"), 50, QStringLiteral("HT0"));
    // HT0 is now on two bills and must be listed once. HT9 belongs to 乙 and SD006 has no contract,
    // so neither adds an entry.
    billLine(QStringLiteral("cqsalebill"), 5, 1, QStringLiteral("SD004"), QStringLiteral("甲"), 20, QStringLiteral("HT0"));
    billLine(QStringLiteral("cqsalebill"), 6, 1, QStringLiteral("SD005"), QStringLiteral("乙"), 80, QStringLiteral("HT9"));
    billLine(QStringLiteral("cqsalebill"), 7, 1, QStringLiteral("SD006"), QStringLiteral("甲"), 30, QString());
    // HT0 was added after HT1 yet comes first: the list is sorted and does not follow the order of
    // the bills.
    QCOMPARE(OpenContracts(QStringLiteral("甲")), QStringList({"HT0", "HT1"}));
}

// The same lookups for the supplier side, which read cqcgbill and cqcgfukuan; the partner argument
// chooses the tables.
void TestFinanceStore::paymentLookups()
{
    supplierFixture();
    QCOMPARE(OpenBalance(Partner::Supplier, QStringLiteral("乙"), BalanceCustomer), QStringLiteral("500.00"));
    QCOMPARE(OpenBalance(Partner::Supplier, QStringLiteral("PI001"), BalanceBill), QStringLiteral("600.00"));
    QCOMPARE(OpenBillNumbers(Partner::Supplier, QStringLiteral("乙")), QStringList({"PI001"}));
    QCOMPARE(OpenInvoices(Partner::Supplier, QStringLiteral("乙")), QStringList({"FPX"}));
    // The payment of 400 names PI001 and not FPX. Money counts against the reference it names, so
    // the bill is down to 600 while the invoice is still open at 1000.
    QCOMPARE(OpenBalance(Partner::Supplier, QStringLiteral("FPX"), BalanceInvoice), QStringLiteral("1000.00"));
    // 400 + 600 settles the 1000 of PI001, and a bill with nothing left to pay is no longer
    // offered.
    money(QStringLiteral("cqcgfukuan"), 2, 1, QStringLiteral("乙"), 600, QStringLiteral("PI001"));
    QVERIFY(OpenBillNumbers(Partner::Supplier, QStringLiteral("乙")).isEmpty());
}

// The balance is compared before and after, so the test checks what the deleted receipt
// contributed, whatever else the account holds.
void TestFinanceStore::finderDeleteOfReceipts()
{
    customerFixture();
    const bills::StateTarget t = bills::stateTargetOf(104);
    const double before = amount(GetSaleBalance(QStringLiteral("甲"), BalanceCustomer, QDate::currentDate()));
    bills::StateCheck c = bills::check(t, bills::StateCommand::Delete, 1);
    QVERIFY(c.allowed);
    // The question names the bill by number and customer; M-1 is the number the row helper makes
    // from key 1.
    QCOMPARE(c.question, QStringLiteral("确实要删除销售收款单【M-1-甲】吗？"));
    QVERIFY(bills::run(t, bills::StateCommand::Delete, 1, c.billNo).done);
    // With its receipt of 300 gone, the customer owes 300 more.
    QCOMPARE(amount(GetSaleBalance(QStringLiteral("甲"), BalanceCustomer, QDate::currentDate())) - before, 300.0);
    QCOMPARE(count(QStringLiteral("cqsalebill")), 2); // nothing else touched
    QCOMPARE(logRows(BillParas.name(kindid::SaleReceiptBill), QStringLiteral("删除")), 1);
    // Void may go, audited may not; vouchers name their account.
    money(QStringLiteral("cqsaleshoukuan"), 4, 1, QStringLiteral("甲"), 5, QString(), QDate(2024, 5, 1),
          QStringLiteral("已作废"));
    QVERIFY(bills::check(t, bills::StateCommand::Delete, 4).allowed);
    voucher(6, 1, 5, QDate(2024, 5, 1));
    // A voucher has no partner, so the account 6222 takes the place of the name in the question.
    QCOMPARE(bills::check(bills::stateTargetOf(150), bills::StateCommand::Delete, 6).question,
             QStringLiteral("确实要删除收入单【V-6-6222】吗？"));
    QCOMPARE(bills::check(bills::stateTargetOf(151), bills::StateCommand::Delete, 6).allowed, true);
}

// An opening shares the table and the key sequence with the receipts, and ftype 2 sets it apart.
// It is stored with the sign reversed because money in this table lowers what the customer owes,
// while an opening balance raises it.
void TestFinanceStore::openings()
{
    customerFixture();
    // Raises the largest key to 9, so the opening is expected under 10. The same receipt is used
    // at the end as a key that is not an opening.
    money(QStringLiteral("cqsaleshoukuan"), 9, 1, QStringLiteral("乙"), 1);
    const double before = amount(GetSaleBalance(QStringLiteral("甲"), BalanceCustomer, QDate::currentDate()));
    const OpeningSaveResult r = SaveOpening(OpeningSide::Customer, 0, QStringLiteral("甲"), QStringLiteral("王五"),
                                            QStringLiteral("1000"), QDate(2024, 1, 1), QStringLiteral("旧账"));
    QVERIFY(r.saved);
    QCOMPARE(r.id, qint64(10));
    QCOMPARE(stored("cqsaleshoukuan", "famount", 10).toDouble(), -1000.0);
    QCOMPARE(stored("cqsaleshoukuan", "ftype", 10).toInt(), 2);
    QVERIFY(stored("cqsaleshoukuan", "FBillStatus", 10).toString() != QLatin1String("已作废"));
    // Stored as -1000, the opening adds 1000 to the debt: subtracting a negative receipt raises
    // the balance.
    QCOMPARE(amount(GetSaleBalance(QStringLiteral("甲"), BalanceCustomer, QDate::currentDate())) - before, 1000.0);
    const QList<OpeningRow> rows = LoadOpenings(OpeningSide::Customer);
    QCOMPARE(rows.size(), 1);
    // Loading turns the sign back, so the editor shows 1000 as it was typed.
    QCOMPARE(rows[0].amount, 1000.0);
    QCOMPARE(rows[0].name, QStringLiteral("甲"));
    // Editing keeps the key; the opening never shows in the receipts' lists.
    QVERIFY(SaveOpening(OpeningSide::Customer, 10, QStringLiteral("甲"), QString(), QStringLiteral("-200"),
                        QDate(2024, 1, 1), QStringLiteral("改"))
                .saved);
    // The reversal works both ways: -200 typed, an advance in the customer's favour, is stored as
    // 200 and loaded as -200.
    QCOMPARE(stored("cqsaleshoukuan", "famount", 10).toDouble(), 200.0);
    QCOMPARE(LoadOpening(OpeningSide::Customer, 10).amount, -200.0);
    // The fixture's receipt, the receipt under key 9 and the opening make three: the edit replaced
    // the row and did not add one.
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 3);
    // The supplier side keeps its own table.
    QVERIFY(SaveOpening(OpeningSide::Supplier, 0, QStringLiteral("乙"), QString(), QStringLiteral("50"),
                        QDate(2024, 1, 1), QString())
                .saved);
    QCOMPARE(count(QStringLiteral("cqcgfukuan"), QStringLiteral("ftype = 2")), 1);
    DeleteOpening(OpeningSide::Customer, 10);
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan"), QStringLiteral("ftype = 2")), 0);
    // Delete of an opening never touches a receipt under that key.
    DeleteOpening(OpeningSide::Customer, 9);
    // Key 9 is an ordinary receipt, so the delete has to test ftype as well as the key. The
    // fixture's receipt and this one remain.
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 2);
}

void TestFinanceStore::openingAmountTexts_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("infinity") << 0 << "甲"
                              << "inf"
                              << "【初始余额】输入有误！";
    QTest::newRow("not a number") << 1 << "乙"
                                  << "nan"
                                  << "【初始余额】输入有误！";
    QTest::newRow("empty amount") << 0 << "甲"
                                  << ""
                                  << "【初始余额】输入有误！";
    QTest::newRow("no customer") << 0 << " "
                                 << "10"
                                 << "必须输入【客户名称】！";
    QTest::newRow("no supplier") << 1 << ""
                                 << "10"
                                 << "必须输入【供方名称】！";
}

// Each data row has a single thing wrong, so the refusal does not depend on the order of the
// checks.
void TestFinanceStore::openingAmountTexts()
{
    QFETCH(int, side);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    const OpeningSaveResult r = SaveOpening(OpeningSide(side), 0, name, QString(), typed, QDate(2024, 1, 1), QString());
    QVERIFY(!r.saved);
    QCOMPARE(r.refusal, refusal);
    // The table is chosen by side, so the count looks where a wrongly accepted opening would have
    // gone.
    QCOMPARE(count(OpeningTable(OpeningSide(side))), 0);
}

// The openings' footer adds the amounts as their cells show them, with the
// decimals they show: two amounts of 1.234 shown as "1.23" sum to "2.46",
// not the "2.47" of the stored values, and three decimals stay three.
void TestFinanceStore::openingListSumReadsLikeItsCells_data()
{
    // Halves are rounded away from zero: 2.5 is shown as 3, and two of them sum to 6, not to the 5
    // of the stored values. A grouped pattern gives "1,234.50" in a cell, but the footer is
    // written without separators. With no openings, one blank row and a footer of 0.00 are
    // expected.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("footer");
    QTest::newRow("two decimals") << QStringLiteral("#0.00") << QList<double>{1.234, 1.234}
                                  << QStringList{"1.23", "1.23"} << QStringLiteral("2.46");
    QTest::newRow("three decimals") << QStringLiteral("#0.000") << QList<double>{1.2345, -0.5}
                                    << QStringList{"1.235", "-0.500"} << QStringLiteral("0.735");
    QTest::newRow("grouped") << QStringLiteral("#,##0.00") << QList<double>{1234.5, 1000000}
                             << QStringList{"1,234.50", "1,000,000.00"} << QStringLiteral("1001234.50");
    QTest::newRow("whole") << QStringLiteral("#0") << QList<double>{2.5, 2.5} << QStringList{"3", "3"}
                           << QStringLiteral("6");
    QTest::newRow("none") << QStringLiteral("#0.00") << QList<double>{} << QStringList{""} << QStringLiteral("0.00");
}

// The list is built from rows made in memory, so the rounding is tested apart from storing and
// loading.
void TestFinanceStore::openingListSumReadsLikeItsCells()
{
    QFETCH(QString, pattern);
    QFETCH(QList<double>, amounts);
    QFETCH(QStringList, cells);
    QFETCH(QString, footer);
    QList<OpeningRow> rows;
    for (double a : amounts) {
        OpeningRow r;
        // Keys start at 7, so that the key column and the running number, which starts at 1, can't
        // be confused.
        r.id = rows.size() + 7;
        r.name = QStringLiteral("甲");
        r.amount = a;
        r.date = QDate(2024, 1, 2);
        rows << r;
    }
    report::Patterns patterns;
    patterns.amount = pattern;
    const report::Table t = OpeningList(rows, patterns);
    // One row for each expected cell and one for the footer; the case without amounts has a single
    // blank cell and so also gives two.
    QCOMPARE(t.rows.size(), cells.size() + 1);
    for (int i = 0; i < cells.size(); ++i)
        QCOMPARE(t.cell(i, QStringLiteral("famount")), cells[i]);
    // The blank row of an empty list has no key, date or number worth comparing.
    if (!amounts.isEmpty()) {
        QCOMPARE(t.cell(0, QStringLiteral("FInterID")), QStringLiteral("7"));
        QCOMPARE(t.cell(0, QStringLiteral("fdate")), QStringLiteral("2024-01-02"));
        QCOMPARE(t.rows.first().number, QStringLiteral("1"));
    }
    QCOMPARE(t.footer().kind, report::Row::Kind::Footer);
    QCOMPARE(t.cell(int(t.rows.size()) - 1, QStringLiteral("famount")), footer);
    // The footer holds a sum over all partners, so its name cell stays empty.
    QCOMPARE(t.cell(int(t.rows.size()) - 1, QStringLiteral("fcs")), QString());
}

// Runs with a QCoreApplication and needs no display, so widgets such as the finance editors can't
// be created in this test.
QTEST_GUILESS_MAIN(TestFinanceStore)
#include "tst_db_financestore.moc"
