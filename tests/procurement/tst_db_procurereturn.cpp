// The purchase return through the bill store and its window on both
// engines: the figures stored negative and shown positive, the material
// stock-out rows with the stored signs, no purchase price written back, one
// number range shared with the stock-in bills, void taking its own rows.
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillStates.h"
#include "BillStore.h"
#include "LayoutColumns.h"
#include "MsgBox.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniBillPrintSelect.h"
#include "uniProcureBillTuihuo.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// Drives purchase returns through the bill store, the state commands and the return window, and
// reads the tables back with plain SQL to check what was written. Each test starts with a Db,
// which sets up the database, the user and the switches. It then saves a document made by
// returned(), or inserts rows directly where it needs fixed ids or signs. The switches live in the
// global SysParas, so a test that needs other values sets them after its Db and before options(),
// which builds the save options from them.
const BillKind& returnKind()
{
    return *bills::billKind(ProcureReturn);
}

// The db member is constructed before the constructor body runs, so the loads and the SQL in the
// body already have a database to work on.
struct Db {
    TestDb db;
    // The order matters: the switches are assigned after LoadSysParas, so the test's values stand
    // over whatever was loaded. The patterns "#0.00" are what make a quantity of 5 read "5.00" in
    // the tests.
    Db()
    {
        LoadSysParas();
        testusers::loginAdmin();
        LoadBillTypes();
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.savehint = QStringLiteral("0");
        SysParas.AutoNewBill = QStringLiteral("0");
        SysParas.DefRowCount = QStringLiteral("4");
        SysParas.showdaxie = QStringLiteral("1");
        SysParas.SHOWWEIGHT = QStringLiteral("1");
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
        // Leaves exactly one warehouse, the one returned() and the window test put on their bills.
        sql::exec("DELETE FROM cqstock");
        sql::exec("INSERT INTO cqstock (FName) VALUES ('原材仓库')");
    }
};

// An unsaved return with one line, its figures positive as a user types them. Quantity and amount
// come in as texts so that a test can pass "1,200" or nothing at all. The amount is not worked out
// here: it is up to the caller whether it agrees with the price of 12.5, as 5 and 62.5 do.
BillDocument returned(const QString& qty, const QString& amount)
{
    BillDocument d(ProcureReturn);
    // Only a placeholder: after the save the stored number starts with CT.
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 2);
    d.status = QStringLiteral("未审核");
    d.setHeader("fcs", QStringLiteral("铜材厂"));
    d.setHeader("fstock", QStringLiteral("原材仓库"));
    BillLine& l = d.addLine();
    l.setText("fname", QStringLiteral("铜杆"));
    l.setText("fxinghao", QStringLiteral("TG"));
    l.setText("fguige", QStringLiteral("8"));
    l.setText("fqty", qty);
    l.setText("fprice", QStringLiteral("12.5"));
    l.setText("famount", amount);
    l.setText("FWeight", QStringLiteral("3.2"));
    l.setText("FCQty1", QStringLiteral("2"));
    l.setText("FCQty2", QStringLiteral("3"));
    l.setText("FJIANQTY", QStringLiteral("1"));
    return d;
}

SaveOutcome save(BillDocument& d, const SaveOptions& o)
{
    return BillStore::saveBill(returnKind(), d, gridlayouts::LoadLayout(QStringLiteral("cqcgbill")), o);
}

// Call it again after changing a switch; a SaveOptions made earlier still holds the former values.
SaveOptions options()
{
    SaveOptions o = SaveOptions::fromSysParas(returnKind());
    o.savepanduan = QStringLiteral("1");
    return o;
}

} // namespace

class TestProcureReturn : public QObject {
    Q_OBJECT

private slots:
    // Checks both directions of the sign change: first the raw columns after a save, then the
    // texts after a load. The price is the one figure that keeps its sign, so -5 at 12.5 gives
    // -62.5.
    void storedNegativeShownPositive()
    {
        Db db;
        BillDocument d = returned(QStringLiteral("5"), QStringLiteral("62.5"));
        QVERIFY(save(d, options()).saved);
        QSqlQuery q = sql::exec(
            "SELECT ftype, FQTY, FPRICE, FAMOUNT, FWEIGHT, FCQTY1, FCQTY2, FCQTY3, FCQTY10, FJIANQTY, "
            "fbillno FROM cqcgbill WHERE FInterID = :i",
            {{"i", d.interId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toDouble(), -5.0);
        QCOMPARE(q.value(2).toDouble(), 12.5);
        QCOMPARE(q.value(3).toDouble(), -62.5);
        QCOMPARE(q.value(4).toDouble(), -3.2);
        QCOMPARE(q.value(5).toDouble(), -2.0);
        QCOMPARE(q.value(6).toDouble(), -3.0);
        QCOMPARE(q.value(7).toDouble(), 0.0);
        QCOMPARE(q.value(8).toDouble(), 0.0);
        QCOMPARE(q.value(9).toDouble(), -1.0);
        QVERIFY(q.value(10).toString().startsWith(QStringLiteral("CT")));

        BillSettings s;
        // Loading turns the signs back. Quantity, price, amount and weight come out in the
        // two-decimal pattern, the colour quantities and pieces as plain "2", "3" and "1", and a
        // colour quantity that was not entered as an empty text instead of "0".
        const LoadOutcome r = BillStore::loadBill(returnKind(), d.interId, s);
        QVERIFY(r.found);
        const BillLine& l = r.document.lines().first();
        QCOMPARE(l.text("fqty"), QStringLiteral("5.00"));
        QCOMPARE(l.text("fprice"), QStringLiteral("12.50"));
        QCOMPARE(l.text("famount"), QStringLiteral("62.50"));
        QCOMPARE(l.text("FWeight"), QStringLiteral("3.20"));
        QCOMPARE(l.text("FCQty1"), QStringLiteral("2"));
        QCOMPARE(l.text("FCQty2"), QStringLiteral("3"));
        QCOMPARE(l.text("FCQty3"), QString());
        QCOMPARE(l.text("FJIANQTY"), QStringLiteral("1"));
        // A stock-in bill is not opened as a return.
        QVERIFY(!BillStore::loadBill(*bills::billKind(ProcureIn), d.interId, s).refusal.text.isEmpty());
    }

    void groupedFiguresAndEmptyAmount_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("storedQty");
        QTest::addColumn<double>("storedAmount");
        // 1,200 at the price of 12.5 would be 15000, yet 0 is expected: the save stores the amount
        // the line carries and does not calculate a missing one.
        QTest::newRow("1,200 and an empty amount") << "1,200"
                                                   << "" << -1200.0 << 0.0;
        // The thousands separators must be dropped before the sign is turned: "1,250.50" becomes
        // -1250.5 and "1,000" becomes -1000.
        QTest::newRow("1,250.50") << "1,250.50"
                                  << "1,000" << -1250.5 << -1000.0;
    }

    void groupedFiguresAndEmptyAmount()
    {
        QFETCH(QString, qty);
        QFETCH(QString, amount);
        QFETCH(double, storedQty);
        QFETCH(double, storedAmount);
        Db db;
        BillDocument d = returned(qty, amount);
        QVERIFY(save(d, options()).saved);
        QCOMPARE(sql::scalar("SELECT fqty FROM cqcgbill WHERE FInterID = :i", {{"i", d.interId}}).toDouble(),
                 storedQty);
        QCOMPARE(sql::scalar("SELECT famount FROM cqcgbill WHERE FInterID = :i", {{"i", d.interId}}).toDouble(),
                 storedAmount);
    }

    void stockOutRowsAndNoPriceWriteBack()
    {
        Db db;
        // The product's purchase price is 3 while the line's is 12.5, so a price written back by
        // the save would show.
        sql::exec("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FProcurePrice) VALUES (1, 'TG', '8', 3)");
        SysParas.AutoSaveJH = QStringLiteral("1");
        SysParas.CTHAUTO = QStringLiteral("1");
        SysParas.CRKAUTO = QStringLiteral("1");
        // Taken after the three switches are set. Even with AutoSaveJH on, the options of a return
        // must leave purchasePrice off.
        const SaveOptions o = options();
        QVERIFY(!o.purchasePrice);
        QVERIFY(o.autoStock);
        // The amount of 50 deliberately differs from 5 at 12.5, so the -50 found in the stock row
        // can only come from the line's amount.
        BillDocument d = returned(QStringLiteral("5"), QStringLiteral("50"));
        QVERIFY(save(d, o).saved);
        QCOMPARE(sql::scalar("SELECT FProcurePrice FROM cqproduct WHERE FModelID = 1").toDouble(), 3.0);
        QSqlQuery q = sql::exec("SELECT ftype, FStyle, fautotypeid, fqty, famount, fmemo, FBillStatus FROM cqstockbill "
                                "WHERE fautoid = :i",
                                {{"i", d.interId}});
        // One row is read here and the second next() below must fail, so the save made exactly one
        // stock row for the bill.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 12);
        QCOMPARE(q.value(1).toString(), QStringLiteral("采购退货"));
        QCOMPARE(q.value(2).toInt(), 114);
        QCOMPARE(q.value(3).toDouble(), -5.0);
        QCOMPARE(q.value(4).toDouble(), -50.0);
        QCOMPARE(q.value(5).toString(), QStringLiteral("由采购退货单:") + d.billNo + QStringLiteral("自动生成"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("已审核"));
        QVERIFY(!q.next());
        // The outgoing quantity must equal the bill's own negative quantity. A NULL in FOutQty
        // would not satisfy the comparison, and the count would be 0.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = :i AND FOutQty = fqty", {{"i", d.interId}})
                     .toInt(),
                 1);

        // Any other switch value neither makes nor touches stock rows.
        SysParas.CTHAUTO = QStringLiteral("2");
        // CRKAUTO is still "1" here, so CTHAUTO alone decides that this second bill gets no stock
        // row.
        BillDocument other = returned(QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(save(other, options()).saved);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill WHERE fautoid = :i", {{"i", other.interId}}).toInt(), 0);
    }

    void numbersAreSharedWithStockInBills()
    {
        Db db;
        // Puts CG-9 on a bill with ftype 1, while the return is stored with ftype 2. A number
        // check limited to the bill's own ftype would miss the clash.
        sql::exec(
            "INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, FBillStatus) VALUES (9, 1, 1, 'CG-9', '未审核')");
        // The first save succeeds under a generated number. The second saves the same document
        // with the taken number, so the refusal covers changing a stored bill as well.
        BillDocument d = returned(QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(save(d, options()).saved);
        d.billNo = QStringLiteral("CG-9");
        const SaveOutcome r = save(d, options());
        QVERIFY(!r.saved);
        QCOMPARE(r.refusal.text, QStringLiteral("单号已被使用。单号不允许重复，请更改！"));
    }

    void voidTakesOnlyItsOwnRows()
    {
        Db db;
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, FBillStatus) VALUES "
                  "(30, 1, 2, 'CT-30', '铜材厂', '未审核')");
        // All three rows carry fautoid 30 and differ in ftype and fautotypeid. Matching on fautoid
        // alone would void all of them; only row 70, with 12 and 114, belongs to the return.
        sql::exec(
            "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fautotypeid, fautoid, FBillStatus) VALUES "
            "(70, 1, 12, 'CK-70', 114, 30, '已审核'), (71, 1, 11, 'CJ-71', 112, 30, '已审核'), "
            "(72, 1, 2, 'CC-72', 103, 30, '已审核')");
        const StateTarget t = stateTargetOf(ProcureReturn);
        QCOMPARE(t.permissionModule, 1203);
        // The check comes first because run() is handed the bill number that the check found.
        const StateCheck c = check(t, StateCommand::Void, 30);
        QVERIFY2(c.allowed, qPrintable(c.refusal));
        QVERIFY(run(t, StateCommand::Void, 30, c.billNo).done);
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqcgbill WHERE FInterID = 30").toString(),
                 QStringLiteral("已作废"));
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 70").toString(),
                 QStringLiteral("已作废"));
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 71").toString(),
                 QStringLiteral("已审核"));
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 72").toString(),
                 QStringLiteral("已审核"));
        // One void must leave one entry in the operation log, under the return's own name.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = '作废'",
                             {{"m", BillParas.name(kindid::ProcureReturn)}})
                     .toInt(),
                 1);
    }

    void theWindow()
    {
        Db db;
        // The figures go in negative, as a saved return holds them, so the window has to turn the
        // signs itself to show 5.00 and 62.50.
        sql::exec(
            "INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, fstock, FBillStatus, fxinghao, fguige, "
            "fqty, fprice, famount, FWEIGHT, FCQTY1, FJIANQTY) VALUES "
            "(25, 1, 2, 'CT-25', '铜材厂', '原材仓库', '未审核', 'TG', '8', -5, 12.5, -62.5, -3.2, -2, -1)");
        std::unique_ptr<TfrmProcureBillTuihuo> w;
        {
            // The recorder lives only for this block and catches message boxes raised while the
            // window opens; none may appear. The window is declared outside the block so that it
            // outlives the recorder.
            MsgBoxRecorder opening;
            w = std::make_unique<TfrmProcureBillTuihuo>(nullptr, 25);
            QVERIFY2(opening.shown.empty(), qPrintable(opening.lastText()));
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->windowTitle(), QStringLiteral("采购退货单"));
        QCOMPARE(w->pResult->text(),
                 QStringLiteral(" ") + BillParas.name(kindid::ProcureReturn) + QStringLiteral(" - 查看"));
        // Finds the column by its field name, so the checks do not depend on the column order of
        // the layout.
        const auto cell = [&](const QString& f, int row) { return w->advgrid->cells(w->advgrid->column(f), row); };
        QCOMPARE(cell(fld::FQTY, 1), QStringLiteral("5.00"));
        QCOMPARE(cell(fld::FAMOUNT, 1), QStringLiteral("62.50"));
        QCOMPARE(cell(fld::colourQty(1), 1), QStringLiteral("2"));
        QCOMPARE(w->pqty->text(), QStringLiteral("5.00"));
        QCOMPARE(w->pamount->text(), QStringLiteral("62.50"));
        // The amount in words, sixty-two yuan and five jiao, must be made from the positive 62.50
        // and not from the stored -62.5.
        QCOMPARE(w->pdaxie->text(), QStringLiteral("陆拾贰元伍角整"));
        // The short captions, and no payment panel.
        auto* caption = qobject_cast<QLabel*>(w->pqty->parentWidget()->layout()->itemAt(0)->widget());
        QCOMPARE(caption->text(), QStringLiteral("数量:"));
        QVERIFY(!w->findChild<QWidget*>(QStringLiteral("pkuan")));

        // Starts at -1 so that a click that never reaches the chooser fails the comparison with
        // 114.
        int function = -1;
        w->runPrintChooser = [&](Tfrmbillprintselect& c) { function = c.l_GongnengID; };
        w->sppreviewbill->click();
        QCOMPARE(function, 114);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = '打印'",
                             {{"m", BillParas.name(kindid::ProcureReturn)}})
                     .toInt(),
                 1);

        // Closing remembers the warehouse under "114"; "112" is untouched.
        settings::Write(settings::StockSelected(ProcureIn), QStringLiteral("辅料仓库"));
        // The stock-in key was given another warehouse just before, so a close that wrote to the
        // wrong key would replace that value and show in the last check.
        QVERIFY(w->close());
        QCOMPARE(settings::Read(settings::StockSelected(ProcureReturn)), QStringLiteral("原材仓库"));
        QCOMPARE(settings::Read(settings::StockSelected(ProcureIn)), QStringLiteral("辅料仓库"));
    }
};

// QTEST_MAIN creates the QApplication that the window test needs for its widgets.
QTEST_MAIN(TestProcureReturn)
#include "tst_db_procurereturn.moc"
