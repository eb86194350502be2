// A save whose connection breaks at its COMMIT: the server has stored the
// bill or not, and the clerk is told which after the program looked, or,
// when it cannot look, that it is not known. A proxy between program and
// server cuts the connection at the COMMIT, before or after passing it on.
#include "BillEditorKit.h"
#include "BillFields.h"
#include "BillParas.h"
#include "BillStore.h"
#include "LayoutColumns.h"
#include "LostCommit.h"
#include "MoneyFromBill.h"
#include "MsgBox.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "SaveStamp.h"
#include "uniSaleBill.h"
#include "uniSaleBillTuihuo.h"

#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QtTest>

using namespace bills;

namespace {

const QString kNotSaved = QStringLiteral(
    "保存失败，单据没有任何改动：与数据库服务器的连接已断开，操作没有完成，本次的修改没有保存。");
const QString kUnknown = QStringLiteral("不知道这张单据是否已经保存");

enum class Outcome { Saved, NotSaved, Unknown };

} // namespace

Q_DECLARE_METATYPE(Outcome)

namespace {

const BillKind& returnKind()
{
    return *bills::billKind(SalesReturn);
}

// The program's session, set up for sales returns with their automatic stock rows.
void setUpReturns()
{
    LoadSysParas();
    testusers::loginAdmin();
    LoadBillTypes();
    SysParas.savepanduan = QStringLiteral("1");
    SysParas.STHAUTO = QStringLiteral("1");
    SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
    sql::exec("INSERT INTO cqstock (FItemID, FName) VALUES (901, '退货仓')");
}

BillDocument returned(const QList<QStringList>& lines)
{
    BillDocument d(SalesReturn);
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fcs", QStringLiteral("甲公司"));
    d.setHeader("fzhidan", SysParas.UserName);
    d.setHeader("fstock", QStringLiteral("退货仓"));
    for (const QStringList& l : lines) {
        BillLine& b = d.addLine();
        b.setText("fname", QStringLiteral("电线"));
        b.setText("fxinghao", l[0]);
        b.setText("fguige", QStringLiteral("2.5"));
        b.setText("fqty", l[1]);
        b.setText("fprice", l[2]);
    }
    return d;
}

SaveOutcome save(BillDocument& d)
{
    return BillStore::saveBill(returnKind(), d, gridlayouts::LoadLayout(QStringLiteral("cqsalebill")),
                               SaveOptions::fromSysParas(returnKind()));
}

QString linesOf(const BillDocument& d)
{
    QStringList out;
    for (const BillLine& l : d.lines())
        out << l.text(fld::FXINGHAO) + QLatin1Char('/') + l.text(fld::FQTY);
    return out.join(QLatin1Char(','));
}

bool skipUnlessServer()
{
    return testOnPostgres();
}

} // namespace

class TestLostCommit : public QObject {
    Q_OBJECT

private slots:
    // The save as the controller runs it: new bills and re-saves, the COMMIT
    // passed on or not, the server reachable again or not.
    void theSaveFindsOutWhatTheServerDid_data()
    {
        QTest::addColumn<bool>("resave");
        QTest::addColumn<bool>("arrives"); // the server gets the COMMIT
        QTest::addColumn<bool>("serverAway");
        QTest::addColumn<Outcome>("expected");
        QTest::newRow("new bill, the server got the commit") << false << true << false << Outcome::Saved;
        QTest::newRow("new bill, the commit never arrived") << false << false << false << Outcome::NotSaved;
        QTest::newRow("new bill, the server got the commit and stays away")
            << false << true << true << Outcome::Unknown;
        QTest::newRow("re-save, the server got the commit") << true << true << false << Outcome::Saved;
        QTest::newRow("re-save, the commit never arrived") << true << false << false << Outcome::NotSaved;
    }
    void theSaveFindsOutWhatTheServerDid()
    {
        QFETCH(bool, resave);
        QFETCH(bool, arrives);
        QFETCH(bool, serverAway);
        QFETCH(Outcome, expected);
        if (!skipUnlessServer())
            QSKIP("SQLite has no connection to break between the commit and its answer");
        lostcommit::ProxiedDb db;
        QVERIFY2(db.open(), qPrintable(db.error()));
        setUpReturns();
        BillDocument d = returned({{"BV", "5", "12"}, {"RV", "2", "3"}});
        if (resave) {
            const SaveOutcome first = save(d);
            QVERIFY2(first.saved, qPrintable(first.refusal.text));
            d.lines()[0].setText(fld::FQTY, QStringLiteral("7"));
            d.addLine().setText(fld::FXINGHAO, QStringLiteral("BVR"));
            d.lines().last().setText(fld::FQTY, QStringLiteral("1"));
            d.lines().last().setText(QStringLiteral("fname"), QStringLiteral("电线"));
        }
        const BillDocument before = d;
        const int rowsBefore = db.serverCount("SELECT COUNT(*) FROM cqsalebill");
        const int stockBefore = db.serverCount("SELECT COUNT(*) FROM cqstockbill");

        db.cutAtCommit(arrives, serverAway);
        const SaveOutcome out = save(d);
        QVERIFY(db.hasCut());

        const int lines = before.lines().size();
        switch (expected) {
        case Outcome::Saved: {
            QVERIFY2(out.saved, qPrintable(out.refusal.text));
            QCOMPARE(out.firstSave, !resave);
            // The document is the stored bill, as after any save.
            QVERIFY(d.interId > 0);
            QVERIFY(d.billNo != QStringLiteral("临时号"));
            const Binds id{{"i", d.interId}, {"s", d.stamp}};
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FSaveTime = :s", id),
                     lines);
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill"), lines);
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqstockbill WHERE fautoid = :i", id), lines);
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqstockbill"), lines);
            // A save after it is an ordinary re-save of the same bill.
            const qint64 stored = d.interId;
            const SaveOutcome again = save(d);
            QVERIFY2(again.saved, qPrintable(again.refusal.text));
            QCOMPARE(d.interId, stored);
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill"), lines);
            break;
        }
        case Outcome::NotSaved:
            QVERIFY(!out.saved);
            QVERIFY2(out.refusal.text.startsWith(kNotSaved), qPrintable(out.refusal.text));
            QCOMPARE(d.interId, before.interId);
            QCOMPARE(d.stamp, before.stamp);
            QCOMPARE(linesOf(d), linesOf(before));
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill"), rowsBefore);
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqstockbill"), stockBefore);
            break;
        case Outcome::Unknown:
            QVERIFY(!out.saved);
            QVERIFY2(out.refusal.text.startsWith(kUnknown), qPrintable(out.refusal.text));
            QVERIFY2(out.refusal.text.contains(QStringLiteral("“销售查单”")), qPrintable(out.refusal.text));
            QVERIFY2(!out.refusal.text.contains(QStringLiteral("没有任何改动")), qPrintable(out.refusal.text));
            QVERIFY(out.refusal.warning);
            // The editor keeps what was typed; the server did store it
            // (once its session has finished the COMMIT), which is why
            // "not saved" would have been wrong.
            QCOMPARE(d.interId, before.interId);
            QCOMPARE(linesOf(d), linesOf(before));
            QTRY_COMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill"), lines);
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqstockbill"), lines);
            break;
        }
    }

    // The look-up of a lost save finds that very save only: the kind's
    // rows under its key with its stamp; a session not seen ended tells nothing.
    void aLostSaveIsFoundByItsKeyAndStamp()
    {
        TestDb db;
        LoadSysParas();
        testusers::loginAdmin();
        LoadBillTypes();
        SysParas.savepanduan = QStringLiteral("1");
        sql::exec("INSERT INTO cqstock (FItemID, FName) VALUES (901, '退货仓')");
        BillDocument d = returned({{"BV", "5", "12"}});
        const SaveOutcome out = save(d);
        QVERIFY2(out.saved, qPrintable(out.refusal.text));
        QVERIFY(!out.lost);
        const int ended = lostcommit::endedSession(db);
        using savestamp::LostState;
        const auto look = [&](const BillKind& kind, qint64 id, const QString& stamp, int process) {
            return BillStore::lookUpLostSave(kind, savestamp::LostSave{id, d.billNo, stamp, process, true});
        };
        QCOMPARE(look(returnKind(), d.interId, d.stamp, ended), LostState::Stored);
        QCOMPARE(look(returnKind(), d.interId, savestamp::next(QDateTime::currentDateTime(), d.stamp), ended),
                 LostState::NotStored);
        QCOMPARE(look(returnKind(), d.interId + 1, d.stamp, ended), LostState::NotStored);
        // The delivery note shares the table: a return is not a note.
        QCOMPARE(look(*bills::billKind(DeliveryNote), d.interId, d.stamp, ended), LostState::NotStored);
        if (testOnPostgres())
            QCOMPARE(look(returnKind(), d.interId, d.stamp, 0), LostState::NotKnown);
    }

    // The editor after a COMMIT whose answer was lost: it shows the stored
    // bill when the server had it, and keeps the lines with a plain word
    // when nobody can tell.
    void theEditorAfterALostCommit_data()
    {
        QTest::addColumn<bool>("serverAway");
        QTest::newRow("stored") << false;
        QTest::newRow("not known") << true;
    }
    void theEditorAfterALostCommit()
    {
        QFETCH(bool, serverAway);
        if (!skipUnlessServer())
            QSKIP("SQLite has no connection to break between the commit and its answer");
        lostcommit::ProxiedDb db;
        QVERIFY2(db.open(), qPrintable(db.error()));
        setUpReturns();
        billkit::Editor<TfrmSaleBillTuihuo> e(0, billkit::OpeningErrors::Allowed);
        e.w->ptitle->setValue(QStringLiteral("fcs"), QStringLiteral("甲公司"));
        QComboBox* stock = e.w->ptitle->combo(QStringLiteral("edstock"));
        stock->setCurrentIndex(stock->findText(QStringLiteral("退货仓")));
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        e.type(fld::FQTY, 1, QStringLiteral("5"));
        e.type(fld::FPRICE, 1, QStringLiteral("12"));

        const QStringList typed{e.cell(fld::FXINGHAO, 1), e.cell(fld::FQTY, 1), e.cell(fld::FPRICE, 1),
                                e.cell(fld::FAMOUNT, 1)};
        QCOMPARE(typed.first(), QStringLiteral("BV"));

        db.cutAtCommit(true, serverAway);
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY(db.hasCut());
        const QString shown = boxes.texts().join('\n');
        if (!serverAway) {
            QVERIFY2(e.w->l_InterID > 0, qPrintable(shown));
            QVERIFY(!e.w->b_IfEdit);
            QVERIFY2(!shown.contains(QStringLiteral("保存失败")) && !shown.contains(kUnknown), qPrintable(shown));
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}), 1);
        } else {
            QCOMPARE(e.w->l_InterID, qint64(0));
            QVERIFY(e.w->b_IfEdit);
            QCOMPARE(boxes.shown.size(), size_t(1));
            QVERIFY2(boxes.lastText().contains(kUnknown), qPrintable(shown));
            QVERIFY2(boxes.lastText().contains(QStringLiteral("“销售查单”")), qPrintable(shown));
            QCOMPARE((QStringList{e.cell(fld::FXINGHAO, 1), e.cell(fld::FQTY, 1), e.cell(fld::FPRICE, 1),
                                  e.cell(fld::FAMOUNT, 1)}),
                     typed);
        }
    }

    // Money taken on a delivery note when the COMMIT's answer is lost: the
    // receipt is looked up by its key and number, never taken twice on a
    // wrong "failed".
    void moneyOnABillAfterALostCommit_data()
    {
        QTest::addColumn<bool>("arrives");
        QTest::addColumn<bool>("serverAway");
        QTest::addColumn<int>("outcome");
        QTest::newRow("the server got the commit") << true << false << int(money::Outcome::Written);
        QTest::newRow("the commit never arrived") << false << false << int(money::Outcome::Failed);
        QTest::newRow("the server got it and stays away") << true << true << int(money::Outcome::Unknown);
        QTest::newRow("the commit never arrived and the server stays away")
            << false << true << int(money::Outcome::Unknown);
    }
    void moneyOnABillAfterALostCommit()
    {
        QFETCH(bool, arrives);
        QFETCH(bool, serverAway);
        QFETCH(int, outcome);
        if (!skipUnlessServer())
            QSKIP("SQLite has no connection to break between the commit and its answer");
        lostcommit::ProxiedDb db;
        QVERIFY2(db.open(), qPrintable(db.error()));
        setUpReturns();
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, famount, "
                                 "FBillStatus) VALUES (5, 1, 1, 'JG-0001', '甲', 1000, '未审核')"));
        money::Request q;
        q.side = money::Side::Receipt;
        q.billId = 5;
        q.amount = 400;
        q.user = SysParas.UserName;
        db.cutAtCommit(arrives, serverAway);
        const money::Result r = money::Write(q);
        QVERIFY(db.hasCut());
        QCOMPARE(int(r.outcome), outcome);
        const int stored = arrives ? 1 : 0;
        QTRY_COMPARE(db.serverCount("SELECT COUNT(*) FROM cqsaleshoukuan WHERE foutstockno = 'JG-0001'"), stored);
        if (r.outcome == money::Outcome::Written)
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsaleshoukuan WHERE FInterID = :i AND fbillno = :n",
                                    {{"i", r.id}, {"n", r.number}}),
                     1);
        QCOMPARE(r.lost.has_value(), r.outcome == money::Outcome::Unknown);
        if (!r.lost)
            return;
        // The window keeps the row it sent and looks it up before taking
        // money again: while the server is away nobody can tell; once it is
        // back, a stored receipt is named and not taken twice.
        money::LostWrite kept(money::Side::Receipt);
        kept.keep(5, r.lost);
        const money::LostWrite::Settled away = kept.settle(5);
        QVERIFY(away.settled && !away.done);
        QCOMPARE(away.text, savestamp::lostUnknownText(QStringLiteral("这笔收款")));
        QVERIFY(kept.kept());
        QVERIFY(db.comeBack());
        const money::LostWrite::Settled back = kept.settle(5);
        QCOMPARE(back.settled, arrives);
        QCOMPARE(back.done, arrives);
        if (arrives)
            QCOMPARE(back.text, savestamp::lostFoundText(QStringLiteral("这笔收款"), r.lost->billNo));
        // Settled either way: the next receipt is taken as any other.
        QVERIFY(!kept.kept());
        QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsaleshoukuan WHERE foutstockno = 'JG-0001'"), stored);
    }

    // The delivery note after an unknown save: the next 保存 looks the lost
    // save up first. Stored: the note is shown as saved (its number, 查看)
    // with a word that it was, and nothing is stored again; a quantity
    // corrected since stays typed over the stored note, and the save after
    // stores it; not stored: it is saved as any note. While the server is
    // still away it is not saved, and closing does not say it never was.
    void theNextSaveLooksUpTheLostOne_data()
    {
        QTest::addColumn<bool>("arrives"); // the server got the COMMIT
        QTest::addColumn<QString>("since"); // the quantity typed after the lost save
        QTest::newRow("stored") << true << QString();
        QTest::newRow("stored, corrected since") << true << "95";
        QTest::newRow("not stored") << false << QString();
        QTest::newRow("not stored, corrected since") << false << "95";
    }
    void theNextSaveLooksUpTheLostOne()
    {
        QFETCH(bool, arrives);
        QFETCH(QString, since);
        if (!skipUnlessServer())
            QSKIP("SQLite has no connection to break between the commit and its answer");
        lostcommit::ProxiedDb db;
        QVERIFY2(db.open(), qPrintable(db.error()));
        setUpReturns();
        SysParas.savehint = QStringLiteral("1");
        billkit::Editor<TfrmSaleBill> e(0, billkit::OpeningErrors::Allowed);
        e.w->ptitle->setValue(QStringLiteral("fcs"), QStringLiteral("甲公司"));
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        e.type(fld::FQTY, 1, QStringLiteral("100"));
        e.type(fld::FPRICE, 1, QStringLiteral("2"));
        const QString notes = QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill");

        db.cutAtCommit(arrives, true);
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY(db.hasCut());
        QVERIFY2(boxes.lastText().contains(kUnknown), qPrintable(boxes.texts().join('\n')));
        QTRY_COMPARE(db.serverCount(notes), arrives ? 1 : 0);

        // Still away: nobody can tell, so nothing is saved.
        boxes.shown.clear();
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{savestamp::lostUnknownText(QStringLiteral("这张单据"))});
        QVERIFY(e.w->b_IfEdit);
        QCOMPARE(e.w->l_InterID, qint64(0));
        boxes.shown.clear();
        boxes.answer(false);
        QVERIFY(!e.w->close());
        QCOMPARE(boxes.texts(), QStringList{savestamp::lostCloseQuestion(QStringLiteral("这张单据"))});
        if (!since.isEmpty())
            e.type(fld::FQTY, 1, since);

        QVERIFY(db.comeBack());
        boxes.shown.clear();
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(db.serverCount(notes), 1);
        QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill"), 1);
        const qint64 stored = db.serverCount("SELECT MAX(FInterID) FROM cqsalebill");
        QCOMPARE(e.w->l_InterID, stored);
        const QString number = e.w->ptitle->value(fld::FBILLNO);
        QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill WHERE fbillno = :n", {{"n", number}}), 1);
        const QString qty = since.isEmpty() ? QStringLiteral("100") : since;
        QCOMPARE(e.cell(fld::FQTY, 1).toDouble(), qty.toDouble());
        QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill WHERE fqty = 100"), arrives || since.isEmpty() ? 1 : 0);
        if (arrives && !since.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList{savestamp::lostFoundKeptText(QStringLiteral("这张单据"), number)});
            QVERIFY(e.w->b_IfEdit && e.w->isDirty());
            // The next 保存 stores the correction as a re-save of that note.
            boxes.shown.clear();
            QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
            QVERIFY2(!e.w->isDirty(), qPrintable(boxes.texts().join('\n')));
            QCOMPARE(e.w->l_InterID, stored);
            QCOMPARE(db.serverCount(notes), 1);
            QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND fqty = 95",
                                    {{"i", stored}}),
                     1);
        } else if (arrives) {
            QCOMPARE(boxes.texts(), QStringList{savestamp::lostFoundText(QStringLiteral("这张单据"), number)});
            QVERIFY(!e.w->b_IfEdit);
            QVERIFY2(e.w->pResult->text().endsWith(QStringLiteral("查看")), qPrintable(e.w->pResult->text()));
            QVERIFY(!e.w->isDirty());
        } else {
            QVERIFY2(boxes.texts().contains(bills::billKind(DeliveryNote)->displayNameText() + QStringLiteral("保存成功。")),
                     qPrintable(boxes.texts().join('\n')));
        }
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        // A save after it is an ordinary re-save of that note.
        e.w->speditbillClick();
        e.type(fld::FQTY, 1, QStringLiteral("90"));
        boxes.shown.clear();
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(db.serverCount(notes), 1);
        QCOMPARE(db.serverCount("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND fqty = 90", {{"i", stored}}),
                 1);
    }
};

QTEST_MAIN(TestLostCommit)
#include "tst_db_lostcommit.moc"
