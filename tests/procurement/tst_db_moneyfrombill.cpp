// Money taken on a delivery note and paid on a purchase bill while another
// machine takes money on the same bill between the offer and the write: both
// paths read the open amount again under the money table's lock, write an
// amount still within it and refuse one over it or a bill settled meanwhile.
#include "BillParas.h"
#include "ProcurePayment.h"
#include "ReceiptFromBill.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniData.h"

#include <QSqlDatabase>
#include <QtTest>

#include <memory>

namespace {

const QString kOther = QStringLiteral("another_machine");

enum Path { ReceiptPath, PaymentPath };

struct SideRows {
    QString moneyTable;
    QString billColumn;
    QString billNo;
    qint64 billId;
};

SideRows rowsOf(int path)
{
    return path == ReceiptPath
               ? SideRows{QStringLiteral("cqsaleshoukuan"), QStringLiteral("foutstockno"), QStringLiteral("JG-0001"), 5}
               : SideRows{QStringLiteral("cqcgfukuan"), QStringLiteral("finstockno"), QStringLiteral("CG-40"), 40};
}

int rowsNaming(const SideRows& s)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :no").arg(s.moneyTable, s.billColumn),
                       {{QStringLiteral("no"), s.billNo}})
        .toInt();
}

} // namespace

class TestMoneyFromBill : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        LoadSysParas();
        LoadBillTypes();
        testusers::loginAdmin();
        SysParas.jineround = QStringLiteral("#0.00");
        // A delivery note and a purchase bill of 1200 each, in two lines.
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, famount, "
                                 "FBillStatus) VALUES (5, 1, 1, 'JG-0001', '甲', 1000, '未审核'), "
                                 "(5, 2, 1, 'JG-0001', '甲', 200, '未审核')"));
        sql::exec(QStringLiteral("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, famount, "
                                 "FBillStatus) VALUES (40, 1, 1, 'CG-40', '铜材厂', 1000, '未审核'), "
                                 "(40, 2, 1, 'CG-40', '铜材厂', 200, '未审核')"));
        QString error;
        QVERIFY2(openConnection(kOther, m_db->address(), false, &error), qPrintable(error));
    }
    void cleanup()
    {
        QSqlDatabase::database(kOther, false).close();
        QSqlDatabase::removeDatabase(kOther);
        m_db.reset();
    }

    void openAmountChangedBetweenOfferAndWrite_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("meanwhile"); // taken on the bill by the other machine; 0: nothing
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("text");

        QTest::newRow("receipt still within")
            << int(ReceiptPath) << "500" << 300.0 << true << "成功收款！本次收款后，本单剩余未收款:400.00";
        QTest::newRow("payment still within")
            << int(PaymentPath) << "500" << 300.0 << true << "成功付款！本次付款后，本单剩余未付款:400.00";
        QTest::newRow("receipt over what is open now") << int(ReceiptPath) << "1000" << 300.0 << false
                                                       << "本单剩余未收款已变为:900.00，本次收款金额过大，请检查！";
        QTest::newRow("payment over what is open now")
            << int(PaymentPath) << "1000" << 300.0 << false << "本次付款金额过大，已超出本单剩余未付款，请检查！";
        QTest::newRow("receipt on a note settled meanwhile")
            << int(ReceiptPath) << "500" << 1200.0 << false << "此单已经收款完毕，不能继续收款了！";
        QTest::newRow("payment on a bill settled meanwhile")
            << int(PaymentPath) << "500" << 1200.0 << false << "此单已经付款完毕，不能继续付款了！";
        // The clerk agreed to take more than the 1200 open; that agreement
        // holds for 1200 only.
        QTest::newRow("receipt over an agreed balance that changed")
            << int(ReceiptPath) << "1500" << 100.0 << false
            << "本单剩余未收款已变为:1100.00，本次收款金额过大，请检查！";
        QTest::newRow("receipt over an agreed balance that stayed")
            << int(ReceiptPath) << "1500" << 0.0 << true << "成功收款！本次收款后，本单剩余未收款:-300.00";
    }

    void openAmountChangedBetweenOfferAndWrite()
    {
        QFETCH(int, path);
        QFETCH(QString, typed);
        QFETCH(double, meanwhile);
        QFETCH(bool, done);
        QFETCH(QString, text);
        const SideRows side = rowsOf(path);

        // The offer: the receipt's check (and the question the clerk
        // answers Yes), or the unpaid amount the payment panel shows.
        bills::ReceiptCheck offer;
        if (path == ReceiptPath) {
            offer = bills::receipt::CheckReceipt(side.billId, typed);
            QVERIFY(offer.refusal.isEmpty());
            QCOMPARE(offer.open, QStringLiteral("1200.00"));
        } else {
            QCOMPARE(procure::payment::Unpaid(side.billNo), QStringLiteral("1200.00"));
        }

        if (meanwhile > 0) {
            sql::exec(QSqlDatabase::database(kOther),
                      QStringLiteral("INSERT INTO %1 (FInterID, fdate, fbillno, %2, fcs, famount, ftype, FBillStatus) "
                                     "VALUES (900, :d, 'M-900', :no, 'X', :a, 1, '未审核')")
                          .arg(side.moneyTable, side.billColumn),
                      {{QStringLiteral("d"), QDate::currentDate()},
                       {QStringLiteral("no"), side.billNo},
                       {QStringLiteral("a"), meanwhile}});
        }
        const int before = rowsNaming(side);

        QString shown;
        bool written = false;
        bool focusAmount = false;
        if (path == ReceiptPath) {
            const bills::ReceiptWritten w = bills::receipt::WriteReceipt(side.billId, offer, QStringLiteral("现金"),
                                                                         SysParas.UserName);
            shown = w.text;
            written = w.done;
            focusAmount = w.focusAmount;
            if (w.done)
                QCOMPARE(w.receiptId, meanwhile > 0 ? qint64(901) : qint64(1));
        } else {
            const procure::payment::Outcome o = procure::payment::Pay(side.billId, typed, QStringLiteral("现金"),
                                                                      SysParas.UserName);
            shown = o.text;
            written = o.done;
            focusAmount = o.focusAmount;
            if (o.done)
                QCOMPARE(o.paymentId, meanwhile > 0 ? qint64(901) : qint64(1));
        }
        QCOMPARE(shown, text);
        QCOMPARE(written, done);
        QCOMPARE(rowsNaming(side), before + (done ? 1 : 0));
        // A refused amount sends the clerk back to the amount box, a settled
        // bill does not.
        QCOMPARE(focusAmount, !done && meanwhile < 1200);
    }

private:
    std::unique_ptr<TestDb> m_db;
};

QTEST_GUILESS_MAIN(TestMoneyFromBill)
#include "tst_db_moneyfrombill.moc"
