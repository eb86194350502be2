// A payment from the purchase stock-in bill whose connection breaks at its
// COMMIT (PostgreSQL): the window keeps what it sent and, at the next
// 付款, looks it up before it pays again, so an amount typed once is paid
// once. A proxy between program and server cuts the connection.
#include "BillEditorKit.h"
#include "BillParas.h"
#include "LostCommit.h"
#include "MsgBox.h"
#include "SaveStamp.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestUsers.h"
#include "uniProcureBill.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kUnknown = QStringLiteral("不知道这笔付款是否已经保存");
const QString kPaid = QStringLiteral("成功付款！本次付款后，本单剩余未付款:");

// The program's session and a stored purchase bill of 1000, id 25.
void setUp()
{
    LoadSysParas();
    testusers::loginAdmin();
    LoadBillTypes();
    SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
    sql::exec("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) VALUES (11, 1, '铜材厂', '供应商', 0)");
    sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, fxinghao, fqty, fprice, famount, "
              "FBillStatus) VALUES (25, 1, 1, 'CG-25', '铜材厂', 'BV', 500, 2, 1000, '未审核')");
}

} // namespace

class TestPaymentLostCommit : public QObject {
    Q_OBJECT
private slots:
    // While the server is away nothing is paid; once it is back, a stored
    // payment is named with its number and not paid again, one never stored
    // is paid as now. Either way the bill carries one payment, and the next
    // payment after it is an ordinary one.
    void theNextPaymentLooksUpTheLostOne_data()
    {
        QTest::addColumn<bool>("arrives"); // the server got the COMMIT
        QTest::newRow("stored") << true;
        QTest::newRow("not stored") << false;
    }
    void theNextPaymentLooksUpTheLostOne()
    {
        QFETCH(bool, arrives);
        if (!testOnPostgres())
            QSKIP("SQLite has no connection to break between the commit and its answer");
        lostcommit::ProxiedDb db;
        QVERIFY2(db.open(), qPrintable(db.error()));
        setUp();
        const QString payments = QStringLiteral("SELECT COUNT(*) FROM cqcgfukuan WHERE finstockno = 'CG-25'");
        billkit::Editor<TfrmProcureBill> e(25);
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QVERIFY(e.w->pkuan->isEnabled());
        e.w->edwei->setText(QStringLiteral("300"));

        db.cutAtCommit(arrives, true);
        QTest::mouseClick(e.w->btnshoukuan, Qt::LeftButton);
        QVERIFY(db.hasCut());
        QVERIFY2(boxes.lastText().contains(kUnknown), qPrintable(boxes.texts().join('\n')));
        QTRY_COMPARE(db.serverCount(payments), arrives ? 1 : 0);

        // Still away: nobody can tell, so nothing is paid.
        boxes.shown.clear();
        QTest::mouseClick(e.w->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{bills::savestamp::lostUnknownText(QStringLiteral("这笔付款"))});
        QCOMPARE(db.serverCount(payments), arrives ? 1 : 0);

        QVERIFY(db.comeBack());
        boxes.shown.clear();
        QTest::mouseClick(e.w->btnshoukuan, Qt::LeftButton);
        QCOMPARE(db.serverCount(payments), 1);
        QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqcgfukuan WHERE famount = 300"), 1);
        QCOMPARE(e.w->edwei->text(), QStringLiteral("700.00"));
        if (arrives) {
            const QString number = sql::scalar(QStringLiteral("SELECT fbillno FROM cqcgfukuan")).toString();
            QCOMPARE(boxes.texts(), QStringList{bills::savestamp::lostFoundText(QStringLiteral("这笔付款"), number)});
        } else {
            QCOMPARE(boxes.texts(), QStringList{kPaid + QStringLiteral("700.00")});
        }

        // The lost one settled, the next payment is taken as any other.
        e.w->edwei->setText(QStringLiteral("200"));
        boxes.shown.clear();
        QTest::mouseClick(e.w->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{kPaid + QStringLiteral("500.00")});
        QCOMPARE(db.serverCount(payments), 2);
    }
};

QTEST_MAIN(TestPaymentLostCommit)
#include "tst_db_paymentlostcommit.moc"
