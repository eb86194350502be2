// A finance bill whose save lost the answer to its COMMIT: the editor keeps
// what that save wrote and, at the next 保存, looks it up before it saves
// again, so one receipt typed once is never stored twice. The connection is
// cut by a proxy between program and server (PostgreSQL); the look-up
// itself runs on both engines.
#include "BillParas.h"
#include "FinanceEditor.h"
#include "FinanceKinds.h"
#include "FinanceStore.h"
#include "LostCommit.h"
#include "MsgBox.h"
#include "SaveStamp.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniData.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QToolButton>
#include <QtTest>

using bills::savestamp::LostSave;
using bills::savestamp::LostState;

namespace {

const QString kUnknown = QStringLiteral("不知道这张单据是否已经保存");

void setUp()
{
    LoadSysParas();
    LoadBillTypes();
    testusers::loginAdmin();
    SysParas.jineround = QStringLiteral("#0.00");
    SysParas.savehint = QStringLiteral("1");
    SysParas.DefaultCS = QStringLiteral("甲");
}

} // namespace

class TestFinanceLostCommit : public QObject {
    Q_OBJECT
private slots:
    // The look-up finds that very save: the kind's row under its key with
    // its stamp.
    void aLostSaveIsFoundByItsKeyAndStamp()
    {
        TestDb db;
        setUp();
        const finance::FinanceKind& receipt = finance::SaleReceipt();
        const finance::SaveResult r = finance::Save(receipt, 0,
                                                    {{QStringLiteral("fbillno"), QStringLiteral("SK-0001")},
                                                     {QStringLiteral("fcs"), QStringLiteral("甲")},
                                                     {QStringLiteral("fdate"), QStringLiteral("2026-12-01")},
                                                     {QStringLiteral("famount"), QStringLiteral("50")}});
        QVERIFY2(r.saved, qPrintable(r.refusal));
        QVERIFY(!r.lost);
        const int ended = lostcommit::endedSession(db);
        const auto look = [&](const finance::FinanceKind& k, qint64 id, const QString& stamp) {
            return finance::LookUpLostSave(k, LostSave{id, r.billNo, stamp, ended, true});
        };
        QCOMPARE(look(receipt, r.id, r.stamp), LostState::Stored);
        QCOMPARE(look(receipt, r.id, bills::savestamp::next(QDateTime::currentDateTime(), r.stamp)),
                 LostState::NotStored);
        QCOMPARE(look(receipt, r.id + 1, r.stamp), LostState::NotStored);
        if (testOnPostgres())
            QCOMPARE(finance::LookUpLostSave(receipt, LostSave{r.id, r.billNo, r.stamp, 0, true}), LostState::NotKnown);
    }

    // The receipt editor after an unknown save: while the server is away
    // nothing is saved; once it is back, a stored receipt is shown with its
    // number and a word that it was saved, one not stored is saved as now.
    // An amount corrected meanwhile stays typed over the stored receipt,
    // for the next save.
    void theNextSaveLooksUpTheLostOne_data()
    {
        QTest::addColumn<bool>("arrives"); // the server got the COMMIT
        QTest::addColumn<QString>("since"); // the amount typed after the lost save
        QTest::newRow("stored") << true << QString();
        QTest::newRow("stored, corrected since") << true << "350";
        QTest::newRow("not stored") << false << QString();
    }
    void theNextSaveLooksUpTheLostOne()
    {
        QFETCH(bool, arrives);
        QFETCH(QString, since);
        if (!testOnPostgres())
            QSKIP("SQLite has no connection to break between the commit and its answer");
        lostcommit::ProxiedDb db;
        QVERIFY2(db.open(), qPrintable(db.error()));
        setUp();
        const QString receipts = QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan");

        TfrmSaleShoukuan w(nullptr, 0);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.edamount, QStringLiteral("300"));
        const QString typedNumber = w.edBillNo->text();

        db.cutAtCommit(arrives, true);
        MsgBoxRecorder boxes;
        QTest::mouseClick(w.spsavebill, Qt::LeftButton);
        QVERIFY(db.hasCut());
        QVERIFY2(boxes.texts().join('\n').contains(kUnknown), qPrintable(boxes.texts().join('\n')));
        QTRY_COMPARE(db.serverCount(receipts), arrives ? 1 : 0);

        boxes.shown.clear();
        QTest::mouseClick(w.spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{bills::savestamp::lostUnknownText(QStringLiteral("这张单据"))});
        QCOMPARE(w.l_InterID, QStringLiteral("0"));
        boxes.shown.clear();
        boxes.answer(false);
        QVERIFY(!w.close());
        QCOMPARE(boxes.texts(), QStringList{bills::savestamp::lostCloseQuestion(QStringLiteral("这张单据"))});
        if (!since.isEmpty()) {
            w.edamount->selectAll();
            QTest::keyClicks(w.edamount, since);
        }

        QVERIFY(db.comeBack());
        boxes.shown.clear();
        QTest::mouseClick(w.spsavebill, Qt::LeftButton);
        QCOMPARE(db.serverCount(receipts), 1);
        const int stored = db.serverCount(QStringLiteral("SELECT MAX(FInterID) FROM cqsaleshoukuan"));
        QCOMPARE(w.l_InterID, QString::number(stored));
        QCOMPARE(db.serverCount(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan WHERE famount = 300")), 1);
        QCOMPARE(w.edamount->text().remove(QLatin1Char(',')).toDouble(), since.isEmpty() ? 300.0 : since.toDouble());
        QVERIFY(w.aptitle->text().endsWith(QStringLiteral("编辑")));
        if (!since.isEmpty()) {
            QCOMPARE(w.edBillNo->text(), typedNumber);
            QCOMPARE(boxes.texts(),
                     QStringList{bills::savestamp::lostFoundKeptText(QStringLiteral("这张单据"), typedNumber)});
        } else if (arrives) {
            QCOMPARE(w.edBillNo->text(), typedNumber);
            QCOMPARE(boxes.texts(),
                     QStringList{bills::savestamp::lostFoundText(QStringLiteral("这张单据"), w.edBillNo->text())});
        } else {
            QCOMPARE(boxes.texts(),
                     QStringList{BillParas.name(kindid::SaleReceiptBill) + QStringLiteral("保存成功。")});
        }
        // A save after it is an ordinary re-save of that receipt.
        boxes.shown.clear();
        QTest::mouseClick(w.spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{BillParas.name(kindid::SaleReceiptBill) + QStringLiteral("保存成功。")});
        QCOMPARE(db.serverCount(receipts), 1);
        QCOMPARE(db.serverCount(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan WHERE famount = :a"),
                                {{QStringLiteral("a"), since.isEmpty() ? 300 : since.toInt()}}),
                 1);
    }
};

QTEST_MAIN(TestFinanceLostCommit)
#include "tst_db_financelostcommit.moc"
