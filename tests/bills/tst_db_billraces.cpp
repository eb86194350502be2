// Two machines on one stored bill, driven through the store as the editor
// calls it: a re-save of a bill deleted elsewhere, or saved elsewhere since
// the editor loaded it, is refused and writes nothing; one editor saving
// again and again goes on.
#include "BillSettings.h"
#include "BillStates.h"
#include "BillTestKit.h"
#include "SaveStamp.h"
#include "StockBalance.h"
#include "TestDb.h"

#include <QProcess>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace bills;
using billkit::count;

namespace {

// Line columns every bill table has, as a plain grid gives them.
GridColumns plainColumns()
{
    const QString f = QStringLiteral("edFloat");
    return {billkit::column("fname", "产品名称"),  billkit::column("fxinghao", "型号"),
            billkit::column("fguige", "规格"),     billkit::column("funit", "单位"),
            billkit::column("fqty", "数量", f),    billkit::column("fprice", "单价", f),
            billkit::column("famount", "金额", f), billkit::column("fdescription", "备注")};
}

SaveOptions plainOptions()
{
    SaveOptions o;
    o.userName = SysParas.UserName;
    return o;
}

// A bill of `kind` as a clerk types it: every header field a save needs, one line.
BillDocument typed(const BillKind& kind, const QString& qty = QStringLiteral("5"))
{
    BillDocument d(kind.typeId);
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fcs", QStringLiteral("客户甲"));
    d.setHeader("fstock", QStringLiteral("成品仓库"));
    d.setHeader("fzhidan", SysParas.UserName);
    d.setHeader(kind.requiredColumn, QStringLiteral("成品仓库"));
    for (const auto& [column, text] : kind.alsoRequired)
        d.setHeader(column, QStringLiteral("成品仓库"));
    BillLine& l = d.addLine();
    l.setText("fname", QStringLiteral("电线"));
    l.setText("fxinghao", QStringLiteral("BV"));
    l.setText("fguige", QStringLiteral("1.5"));
    l.setText("fqty", qty);
    l.setText("fprice", QStringLiteral("2"));
    l.setText("famount", QString::number(qty.toDouble() * 2));
    return d;
}

SaveOutcome save(const BillKind& kind, BillDocument& d, const SaveOptions& o = plainOptions(),
                 const GridColumns& columns = plainColumns())
{
    return BillStore::saveBill(kind, d, columns, o);
}

// The bill as another machine's editor opens it.
BillDocument opened(const BillKind& kind, qint64 id)
{
    const LoadOutcome l = BillStore::loadBill(kind, id, BillSettings::fromSysParas());
    if (!l.found)
        qWarning() << "bill" << id << "not found";
    return l.document;
}

// The finder's 删除 on another machine.
bool deleted(const BillKind& kind, qint64 id)
{
    return run(stateTargetOf(kind.typeId), StateCommand::Delete, id, QString()).done;
}

// Every table a save of any kind writes, as text.
QStringList everything()
{
    QStringList all = billkit::dumpAll();
    for (const QString& t : {QStringLiteral("cqcgbill"), stockbalance::Table()})
        all << t + QLatin1Char(':') + billkit::dump(t).join(QLatin1Char('\n'));
    return all;
}

QString storedQty(const BillKind& kind, qint64 id)
{
    // The stock-out kinds store their figures negative.
    return QString::number(
        std::abs(sql::scalar(QStringLiteral("SELECT fqty FROM %1 WHERE FInterID = :i AND FEntryID = 1").arg(kind.table),
                             {{"i", id}})
                     .toDouble()));
}

void everyKind()
{
    QTest::addColumn<int>("kind");
    for (const BillKind& k : bills::billKinds())
        QTest::newRow(qPrintable(k.displayNameText())) << k.typeId;
}

} // namespace

class TestBillRaces : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deletedNoteStaysDeleted();
    void deletedBillIsNotStoredAgain_data() { everyKind(); }
    void deletedBillIsNotStoredAgain();
    void savedElsewhereIsRefused_data() { everyKind(); }
    void savedElsewhereIsRefused();
    void oneEditorSavesAgainAndAgain_data() { everyKind(); }
    void oneEditorSavesAgainAndAgain();
    void keyTakenByAnotherBill_data();
    void keyTakenByAnotherBill();
    void billStoredWithoutStamp();
    void twoProcessesResaveAtOnce();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestBillRaces::init()
{
    m_db = std::make_unique<TestDb>();
    testusers::loginAdmin();
    LoadBillTypes();
}

void TestBillRaces::cleanup()
{
    m_db.reset();
}

// The reported case: a note quoting an order, with its automatic stock rows,
// deleted on machine A while machine B has it open; B saves.
void TestBillRaces::deletedNoteStaysDeleted()
{
    const BillKind& orderKind = *bills::billKind(SalesOrder);
    BillDocument order = typed(orderKind, QStringLiteral("10"));
    QVERIFY(save(orderKind, order).saved);

    BillDocument note = billkit::note(QStringLiteral("客户甲"), {{"BV", "1.5", "4", "2", "8"}});
    note.setHeader("forderno", order.billNo);
    note.lines()[0].setText("FQuoteInterID", QString::number(order.interId));
    note.lines()[0].setText("FQuoteEntryID", QStringLiteral("1"));
    QVERIFY(save(billkit::deliveryNote(), note, billkit::options(), billkit::noteColumns()).saved);
    const auto delivered = [&] {
        return sql::scalar("SELECT FOutQty FROM cqorderbill WHERE FInterID = :i", {{"i", order.interId}}).toDouble();
    };
    QCOMPARE(delivered(), 4.0);
    QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE fautotypeid = 103 AND fautoid = :i", {{"i", note.interId}}),
             1);

    BillDocument onB = opened(billkit::deliveryNote(), note.interId);
    QVERIFY(deleted(billkit::deliveryNote(), note.interId));
    QCOMPARE(delivered(), 0.0);
    const QStringList before = everything();
    const int logRows = count("SELECT COUNT(*) FROM piOperation");

    onB.lines()[0].setText("fqty", QStringLiteral("6"));
    const BillDocument typedOnB = onB;
    const SaveOutcome r = save(billkit::deliveryNote(), onB, billkit::options(), billkit::noteColumns());
    QVERIFY(!r.saved);
    QCOMPARE(r.refusal.text, QStringLiteral("单据不存在，可能已被删除。"));
    QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i", {{"i", note.interId}}), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE fautotypeid = 103"), 0);
    QCOMPARE(delivered(), 0.0);
    QCOMPARE(count("SELECT COUNT(*) FROM piOperation"), logRows);
    QCOMPARE(everything(), before);
    // The editor keeps what was typed.
    QCOMPARE(onB.interId, typedOnB.interId);
    QCOMPARE(onB.lines().size(), 1);
    QCOMPARE(onB.lines()[0].text("fqty"), QStringLiteral("6"));
    QCOMPARE(onB.stamp, typedOnB.stamp);
}

void TestBillRaces::deletedBillIsNotStoredAgain()
{
    QFETCH(int, kind);
    const BillKind& k = *bills::billKind(kind);
    BillDocument onA = typed(k);
    const SaveOutcome first = save(k, onA);
    QVERIFY2(first.saved, qPrintable(first.refusal.text));
    BillDocument onB = opened(k, onA.interId);
    QCOMPARE(onB.stamp, onA.stamp);
    QVERIFY(deleted(k, onA.interId));
    const QStringList before = everything();

    onB.lines()[0].setText("fqty", QStringLiteral("7"));
    const SaveOutcome r = save(k, onB);
    QVERIFY(!r.saved);
    QCOMPARE(r.refusal.text, savestamp::GoneText);
    QCOMPARE(everything(), before);
    QCOMPARE(onB.lines()[0].text("fqty"), QStringLiteral("7"));
}

void TestBillRaces::savedElsewhereIsRefused()
{
    QFETCH(int, kind);
    const BillKind& k = *bills::billKind(kind);
    BillDocument first = typed(k);
    QVERIFY(save(k, first).saved);
    BillDocument onA = opened(k, first.interId);
    BillDocument onB = opened(k, first.interId);

    onA.lines()[0].setText("fqty", QStringLiteral("6"));
    onA.setHeader("fmemo", QStringLiteral("A 改的"));
    const SaveOutcome a = save(k, onA);
    QVERIFY2(a.saved, qPrintable(a.refusal.text));
    const QStringList afterA = everything();

    onB.lines()[0].setText("fqty", QStringLiteral("7"));
    const SaveOutcome b = save(k, onB);
    QVERIFY(!b.saved);
    QCOMPARE(b.refusal.text, QStringLiteral("单据已被其他用户修改，请关闭后重新打开再保存。"));
    QCOMPARE(everything(), afterA);
    QCOMPARE(storedQty(k, first.interId), QStringLiteral("6"));

    // Opened again, B's editor saves.
    BillDocument reopened = opened(k, first.interId);
    reopened.lines()[0].setText("fqty", QStringLiteral("7"));
    QVERIFY(save(k, reopened).saved);
    QCOMPARE(storedQty(k, first.interId), QStringLiteral("7"));
}

void TestBillRaces::oneEditorSavesAgainAndAgain()
{
    QFETCH(int, kind);
    const BillKind& k = *bills::billKind(kind);
    BillDocument d = typed(k);
    QSet<QString> stamps;
    for (int i = 1; i <= 4; ++i) {
        d.lines()[0].setText("fqty", QString::number(i));
        const SaveOutcome r = save(k, d);
        QVERIFY2(r.saved, qPrintable(r.refusal.text));
        QCOMPARE(storedQty(k, d.interId), QString::number(i));
        // Every row holds the stamp the editor now remembers, new each time.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FInterID = :i AND FSaveTime = :s").arg(k.table),
                       {{"i", d.interId}, {"s", d.stamp}}),
                 1);
        stamps.insert(d.stamp);
    }
    QCOMPARE(stamps.size(), 4);
    // Opened, then saved twice.
    BillDocument again = opened(k, d.interId);
    QVERIFY(save(k, again).saved);
    QVERIFY(save(k, again).saved);
}

void TestBillRaces::keyTakenByAnotherBill_data()
{
    QTest::addColumn<int>("newKind");
    QTest::addColumn<QString>("text");
    // A new note takes the freed key (largest plus one); so does a return,
    // which shares the table.
    QTest::newRow("a new note") << int(DeliveryNote) << savestamp::ChangedText;
    QTest::newRow("a return") << int(SalesReturn) << savestamp::GoneText;
}

void TestBillRaces::keyTakenByAnotherBill()
{
    QFETCH(int, newKind);
    QFETCH(QString, text);
    const BillKind& k = billkit::deliveryNote();
    BillDocument note = typed(k);
    QVERIFY(save(k, note).saved);
    BillDocument onB = opened(k, note.interId);
    QVERIFY(deleted(k, note.interId));
    BillDocument other = typed(*bills::billKind(newKind), QStringLiteral("9"));
    QVERIFY(save(*bills::billKind(newKind), other).saved);
    QCOMPARE(other.interId, note.interId);
    const QStringList before = everything();

    const SaveOutcome r = save(k, onB);
    QVERIFY(!r.saved);
    QCOMPARE(r.refusal.text, text);
    QCOMPARE(everything(), before);
}

// A bill written before the stamp existed (or by another writer) has none:
// its first editor saves it, a second one that loaded it before is refused.
void TestBillRaces::billStoredWithoutStamp()
{
    sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fxinghao, fguige, fqty, FBillStatus) "
              "VALUES (5, 1, 1, 'OLD-1', '客户甲', 'BV', '1.5', 3, '未审核')");
    const BillKind& k = billkit::deliveryNote();
    BillDocument onA = opened(k, 5);
    BillDocument onB = opened(k, 5);
    QCOMPARE(onA.stamp, QString());
    QVERIFY(save(k, onA).saved);
    QVERIFY(!onA.stamp.isEmpty());
    const SaveOutcome r = save(k, onB);
    QVERIFY(!r.saved);
    QCOMPARE(r.refusal.text, savestamp::ChangedText);
}

// Two processes re-save one loaded note at the same instant: the check runs
// under the write lock, so exactly one of them passes.
void TestBillRaces::twoProcessesResaveAtOnce()
{
    const QString worker = qEnvironmentVariable("MERLO_TEST_BIN") + QStringLiteral("/tests/bills/bill_save_worker");
    QVERIFY(QFile::exists(worker));
    const BillKind& k = billkit::deliveryNote();
    // Many lines: each save spends a while between its first reading and
    // its commit, so the two overlap.
    QList<billkit::Line> lines;
    for (int i = 0; i < 300; ++i)
        lines.append(
            {QStringLiteral("BV"), QString::number(i), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("8")});
    BillDocument note = billkit::note(QStringLiteral("客户甲"), lines);
    QVERIFY(save(k, note, billkit::options(), billkit::noteColumns()).saved);
    for (int round = 0; round < 5; ++round) {
        const QString stamp = opened(k, note.interId).stamp;
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(worker, {m_db->address(), QStringLiteral("resave"), QString::number(note.interId), stamp});
            QVERIFY(p->waitForStarted());
        }
        // Both wait for the word; then both save.
        for (QProcess* p : {&a, &b}) {
            while (!p->canReadLine())
                QVERIFY(p->waitForReadyRead(60000));
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        for (QProcess* p : {&a, &b})
            p->write("go\n");
        for (QProcess* p : {&a, &b})
            QVERIFY(p->waitForBytesWritten(60000));
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QByteArray outA = a.readAllStandardOutput().trimmed();
        const QByteArray outB = b.readAllStandardOutput().trimmed();
        QCOMPARE(QList<QByteArray>({outA, outB}).count("saved"), 1);
        QCOMPARE(QList<QByteArray>({outA, outB}).count("changed"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i", {{"i", note.interId}}), 300);
    }
}

QTEST_GUILESS_MAIN(TestBillRaces)
#include "tst_db_billraces.moc"
