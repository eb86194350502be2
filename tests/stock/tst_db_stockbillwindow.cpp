// The product stock editors driven as a user drives them: opening, the
// bill commands with their refusals and questions, typing a stock-out line
// and saving it, products in view mode, printing through the chooser.
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "MsgBox.h"
#include "ProductEvents.h"
#include "Settings.h"
#include "Sql.h"
#include "StockBillPrint.h"
#include "StockBillEditor.h"
#include "StockWindowKit.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniBillPrintSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// Each test declares this first, so it is destroyed after the editors declared later, and they can
// still use the database while closing. The member db is built before the constructor body runs,
// so the loads below already find it.
struct Db {
    TestDb db;
    Db()
    {
        LoadSysParas();
        testusers::loginAdmin();
        LoadBillTypes();
        // Prefixed numbers: the four stock kinds share one table of numbers.
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.savehint = QStringLiteral("0");
        SysParas.AutoNewBill = QStringLiteral("0");
        // The five rows here are the row count that aNewStockInBill expects in an empty grid.
        SysParas.DefRowCount = QStringLiteral("5");
        // One format for quantity, price, amount and weight: a typed 5 reads back as 5.00 in the
        // cells and totals.
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
        // The warehouse list is replaced so that its content is known. aNewStockInBill picks index
        // 0 and expects 成品仓库.
        sql::exec("DELETE FROM cqstock");
        for (const char* w : {"成品仓库", "成品仓库2", "原材仓库"})
            sql::exec("INSERT INTO cqstock (FName) VALUES (:n)", {{"n", QString::fromUtf8(w)}});
    }
};

// A stored stock-in bill of two lines, id 25.
void storedBill(const QString& state = QStringLiteral("未审核"), int autoId = 0)
{
    // Status and warehouse are repeated on both rows, as each row carries the bill's header
    // values. Each line is 10 * 2 = 20, so the quantity total of the bill is 10 + 10 = 20.
    for (int e : {1, 2})
        sql::exec(
            "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FStyle, FBillStatus, fautoid, "
            "fxinghao, fguige, fqty, fprice, famount) VALUES (25, :e, 1, 'JC-25', '成品仓库2', '其他入库', :s, :a, "
            "'BV', '2.5', 10, 2, 20)",
            {{"e", e}, {"s", state}, {"a", autoId}});
}

// Counts the function over all modules and bills, so it suits tests in which one kind alone writes
// that function.
int logs(const QString& function)
{
    return sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FFunction = :f", {{"f", function}}).toInt();
}

using stockkit::Editor;

} // namespace

class TestStockBillWindow : public QObject {
    Q_OBJECT

private slots:
    void aNewStockInBill()
    {
        Db db;
        // Written before the editor is built, since the editor takes its starting warehouse from
        // this setting when it opens.
        settings::Write(settings::StockSelected(1), QStringLiteral("成品仓库2"));
        // Asked for before the editor opens, and the editor then shows the same number: asking for
        // the next number does not use it up.
        const QString number = GetNewBillNo(ProductStockIn);
        Editor<bills::ProductStockIn> e;
        QCOMPARE(BillParas.name(kindid::ProductStockIn), QStringLiteral("产品进仓单"));
        QCOMPARE(e.title(), QStringLiteral(" 产品进仓单 - 新增"));
        QCOMPARE(e.w->header(QStringLiteral("fbillno")), number);
        QCOMPARE(e.w->ptitle->date(QStringLiteral("fdate"))->date(), QDate::currentDate());
        QCOMPARE(e.w->header(QStringLiteral("fzhidan")), SysParas.UserName);
        QCOMPARE(e.w->advgrid->rowCount(), 5);
        QCOMPARE(e.w->cbstyle->currentText(), QStringLiteral("正常入库"));
        QCOMPARE(e.w->cbstyle->count(), 4);
        QCOMPARE(e.w->header(QStringLiteral("fstock")), QStringLiteral("成品仓库2"));
        QVERIFY(e.w->ptitle->control(QStringLiteral("edcs")));
        QVERIFY(!e.w->spImport->isVisible());
        QVERIFY(e.w->minimumWidth() >= 900 && e.w->minimumHeight() >= 550);
        // The bottom bar holds maker, handler and movement kind.
        QVERIFY(e.w->pfunction->isAncestorOf(e.w->cbstyle));
        QVERIFY(e.w->pfunction->isAncestorOf(e.w->ptitle->control(QStringLiteral("edjingshou"))));

        // Closing with a line typed asks first; closed, the window remembers
        // the warehouse under "1".
        e.w->ptitle->combo(QStringLiteral("edstock"))->setCurrentIndex(0);
        // A typed line is what makes closing ask. The warehouse is changed just before, so the
        // value remembered at the end differs from the one the test wrote at the start.
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        MsgBoxRecorder boxes;
        // Answers are queued ahead of the question. The No given here must keep the window open
        // with the typed text still in the grid.
        boxes.answer(false);
        QVERIFY(!e.w->close());
        QCOMPARE(e.w->advgrid->cells(e.w->advgrid->column(fld::FXINGHAO), 1), QStringLiteral("BV"));
        boxes.answer(true);
        QVERIFY(e.w->close());
        // Exactly two boxes, one for each attempt to close, so closing does not ask a second time
        // after the Yes.
        QCOMPARE(boxes.texts(),
                 QStringList(2, QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并关闭窗口吗？")));
        // The setting started as 成品仓库2; it now holds the warehouse selected when the window
        // closed.
        QCOMPARE(settings::Read(settings::StockSelected(1)), QStringLiteral("成品仓库"));
    }

    // Barcode entry on: the bar with its picker and search buttons above the
    // grid, hiding nothing of the header; the totals carry the short captions.
    void theBarcodeBarAndTheTotals()
    {
        Db db;
        // Set before either editor is built, so both open with barcode entry already on.
        SysParas.tiaomastart = QStringLiteral("1");
        {
            // The inner block closes the stock-in editor before the stock-out editor opens. The
            // two share bar and totals and differ in the import button, which only stock-out
            // shows.
            Editor<bills::ProductStockIn> e;
            billkit::checkBarcodeBar(*e.w);
            QCOMPARE(billkit::totalCaptions(*e.w), QStringList({"数量:", "金额:", "重量:", "大写:"}));
            QVERIFY(!e.w->spImport->isVisible());
        }
        Editor<bills::ProductStockOut> e;
        billkit::checkBarcodeBar(*e.w);
        QCOMPARE(billkit::totalCaptions(*e.w), QStringList({"数量:", "金额:", "重量:", "大写:"}));
        QVERIFY(e.w->spImport->isVisible());
    }

    void aRememberedWarehouseThatIsGoneSelectsNone()
    {
        Db db;
        // The name is none of the three warehouses that Db inserts, so the box has to stay without
        // a selection instead of falling back to the first entry.
        settings::Write(settings::StockSelected(2), QStringLiteral("旧仓库"));
        Editor<bills::ProductStockOut> e;
        QCOMPARE(e.title(), QStringLiteral(" 产品出仓单 - 新增"));
        QCOMPARE(e.w->header(QStringLiteral("fstock")), QString());
        QCOMPARE(e.w->cbstyle->currentText(), QStringLiteral("正常出库"));
        QVERIFY(!e.w->ptitle->control(QStringLiteral("edcs")));
        // The delivery-line import is the stock-out editor's first command.
        QVERIFY(e.w->spImport->isVisible() && e.w->spImport->isEnabled());
        QCOMPARE(e.w->spImport->toolTip(), QStringLiteral("从订单引入"));
    }

    void auditUnAuditAndVoid()
    {
        Db db;
        {
            // This editor holds a bill that was never stored; it lives in its own block so that it
            // is closed before the stored bill is opened.
            Editor<bills::ProductStockIn> fresh;
            MsgBoxRecorder boxes;
            fresh.w->spauditClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("单据还未有保存，不能审核！"));
        }
        storedBill();
        // An editor given an id opens that stored bill in view mode, while the one without an id
        // started a new bill.
        Editor<bills::ProductStockIn> e(25);
        QCOMPARE(e.title(), QStringLiteral(" 产品进仓单 - 查看"));
        QCOMPARE(e.w->header(QStringLiteral("fstock")), QStringLiteral("成品仓库2"));
        QCOMPARE(e.w->cbstyle->currentText(), QStringLiteral("其他入库"));
        QCOMPARE(e.cell(fld::FQTY, 2), QStringLiteral("10.00"));
        QCOMPARE(e.w->pqty->text(), QStringLiteral("20.00"));
        // Editing is switched on first so that the audit has a mode to leave: afterwards the title
        // is back to 查看 and b_IfEdit is false.
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QCOMPARE(e.title(), QStringLiteral(" 产品进仓单 - 编辑"));
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spaudit, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已被成功审核！"));
        // The state is stored on each row of the bill, so both rows must have changed, not just
        // the first.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 25 AND FBillStatus = '已审核'").toInt(),
                 2);
        QCOMPARE(e.title(), QStringLiteral(" 产品进仓单 - 查看"));
        QVERIFY(!e.w->b_IfEdit);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = '产品进仓单' AND FFunction = '审核' "
                             "AND FMemo = 'JC-25'")
                     .toInt(),
                 1);
        // The slots are called directly here, so the refusals have to come from the commands
        // themselves, whether or not the buttons are enabled.
        e.w->spauditClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能重复审核！"));
        e.w->speditbillClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！"));
        QVERIFY(!e.w->b_IfEdit);
        e.w->nzuofeiClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能作废！请先执行反审操作！"));

        // Un-audit: No changes nothing, Yes reopens and logs.
        boxes.answer(false);
        e.w->nfanshenClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单反审到【未审核】状态吗？"));
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 25").toString(),
                 QStringLiteral("已审核"));
        boxes.answer(true);
        e.w->nfanshenClick();
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 25 AND FBillStatus = '未审核'").toInt(),
                 2);
        // Two un-audits were tried and one was logged: the one answered with No left no log row.
        QCOMPARE(logs(QStringLiteral("反审")), 1);

        // The void refused above goes through now, because the un-audit has put the bill back to
        // 未审核. The void state is final for this window: edit, audit and un-audit are all refused
        // after it.
        boxes.answer(true);
        e.w->nzuofeiClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单设置为【已作废】状态吗？"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 25 AND FBillStatus = '已作废'").toInt(),
                 2);
        e.w->speditbillClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单在【已作废】状态，不能再次编辑！"));
        e.w->spauditClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已经作废，不能审核！"));
        e.w->nfanshenClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已经作废，不能反审！"));
    }

    void commandsOnABillGoneOrMadeByAnotherBill()
    {
        Db db;
        // Audited and with automatic id 7: the state alone would permit an un-audit, so the
        // refusal comes from the automatic id.
        storedBill(QStringLiteral("已审核"), 7);
        Editor<bills::ProductStockIn> e(25);
        MsgBoxRecorder boxes;
        e.w->nfanshenClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单是系统自动生成的单据，不能反审！"));
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 25").toString(),
                 QStringLiteral("已审核"));
        // Deleted elsewhere: refused, no cell changed, no log row.
        sql::exec("DELETE FROM cqstockbill WHERE FInterID = 25");
        // Counted after the window has opened and the first refusal is over, so only the two
        // commands below could raise the number.
        const int before = sql::scalar("SELECT COUNT(*) FROM piOperation").toInt();
        e.w->spauditClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("单据不存在，可能已被删除。"));
        e.w->nzuofeiClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("单据不存在，可能已被删除。"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation").toInt(), before);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill").toInt(), 0);
    }

    void aStockOutLineTypedAndSaved()
    {
        Db db;
        // Model BV and specification 2.5 are the pair typed below to find this product. Its
        // FCBPrice of 20 is the price expected in the line.
        sql::exec("INSERT INTO cqproduct (FModelID, FBianma, FName, FXinghao, FGuige, FUnit, FCBPrice, FWeight) "
                  "VALUES (501, 'P-1', '电线', 'BV', '2.5', '米', 20, 0.5)");
        // With this switched on, finding the product also fills the price of the line.
        SysParas.AutoFillPrice = QStringLiteral("1");
        Editor<bills::ProductStockOut> e;
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        e.type(fld::FGUIGE, 1, QStringLiteral("2.5"));
        QCOMPARE(e.cell(fld::FBIANMA, 1), QStringLiteral("P-1"));
        QCOMPARE(e.cell(fld::FPRICE, 1), QStringLiteral("20"));
        // The amount follows from the typed quantity and the filled price: 5 * 20 = 100.00, and
        // the total matches as this is the only line.
        e.type(fld::FQTY, 1, QStringLiteral("5"));
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("5.00"));
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("100.00"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("100.00"));
        e.type(fld::colourQty(1), 1, QStringLiteral("3"));
        // The quantity is typed again after the colour quantity, so the line holds the 5 that the
        // stored row is compared with, whatever the colour entry did to it.
        e.type(fld::FQTY, 1, QStringLiteral("5"));
        e.type(fld::FWEIGHT, 1, QStringLiteral("2.5"));
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        // The id becomes positive once the bill is stored. On failure the text of the last message
        // box is printed, which names the reason for the refused save.
        QVERIFY2(e.w->l_InterID > 0, qPrintable(boxes.lastText()));
        QCOMPARE(e.title(), QStringLiteral(" 产品出仓单 - 查看"));
        QSqlQuery q = sql::exec("SELECT fqty, fprice, famount, FWeight, FCQty1, FStyle, fstock FROM cqstockbill "
                                "WHERE FInterID = :i",
                                {{"i", e.w->l_InterID}});
        QVERIFY(q.next());
        // Stock-out is stored with negative figures: quantity -5, amount -100, weight -2.5 and
        // colour quantity -3. The price stays positive at 20, so quantity times price still gives
        // the amount.
        QCOMPARE(q.value(0).toDouble(), -5.0);
        QCOMPARE(q.value(1).toDouble(), 20.0);
        QCOMPARE(q.value(2).toDouble(), -100.0);
        QCOMPARE(q.value(3).toDouble(), -2.5);
        QCOMPARE(q.value(4).toDouble(), -3.0);
        QCOMPARE(q.value(5).toString(), QStringLiteral("正常出库"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("成品仓库"));
        // One stored row in all: the empty lines of the five-row grid are not saved.
        QVERIFY(!q.next());

        // Opening the stored bill turns the signs round again, so the user sees 5.00 where the
        // table holds -5.
        Editor<bills::ProductStockOut> again(e.w->l_InterID);
        QCOMPARE(again.cell(fld::FQTY, 1), QStringLiteral("5.00"));
        QCOMPARE(again.cell(fld::FAMOUNT, 1), QStringLiteral("100.00"));
        QCOMPARE(again.cell(fld::FWEIGHT, 1), QStringLiteral("2.50"));
        QCOMPARE(again.cell(fld::colourQty(1), 1), QStringLiteral("3"));

        // In view mode a chosen product never reaches the bill.
        PostAddProduct(again.w.get(), 501);
        QCoreApplication::processEvents();
        QCOMPARE(again.cell(fld::FXINGHAO, 2), QString());
        // In edit mode it goes to the line after the last product.
        QTest::mouseClick(again.w->speditbill, Qt::LeftButton);
        PostAddProduct(again.w.get(), 501);
        QCoreApplication::processEvents();
        QCOMPARE(again.cell(fld::FXINGHAO, 2), QStringLiteral("BV"));
        QCOMPARE(again.cell(fld::FPRICE, 2), QStringLiteral("20"));
    }

    void saveRefusesWithoutAWarehouse()
    {
        Db db;
        Editor<bills::ProductStockIn> e;
        // Index -1 clears the box, which may have opened with a warehouse selected. The line typed
        // next gives the bill content, so the missing warehouse is what stops the save.
        e.w->ptitle->combo(QStringLiteral("edstock"))->setCurrentIndex(-1);
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("必须选择【仓库】！"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill").toInt(), 0);
        // The refusal leaves the editor in edit mode, so the user can choose a warehouse and save
        // again.
        QVERIFY(e.w->b_IfEdit);
    }

    void printThroughTheChooser()
    {
        Db db;
        storedBill();
        // Starting values that the chooser call replaces, so the checks below can tell whether it
        // was opened at all.
        int function = -1;
        QString detail = QStringLiteral("unset");
        // The hook takes the place of running the chooser and records what it was set up with. It
        // refers to local variables, so it is cleared further down before they go out of scope.
        stockBillPrintHooks().runChooser = [&](Tfrmbillprintselect& c) {
            function = c.l_GongnengID;
            detail = c.l_DATASQL;
        };
        {
            Editor<bills::ProductStockIn> fresh;
            MsgBoxRecorder boxes;
            fresh.w->sppreviewbill->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        }
        // Still -1, so the unsaved bill was refused before any chooser was opened.
        QCOMPARE(function, -1);
        Editor<bills::ProductStockIn> e(25);
        e.w->sppreviewbill->click();
        stockBillPrintHooks().runChooser = nullptr;
        QCOMPARE(function, 1);
        // The text was "unset" before, so the empty string comes from the chooser and is not left
        // over.
        QCOMPARE(detail, QString());
        // Logged although the chooser printed nothing.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = '产品进仓单' AND FFunction = '打印' "
                             "AND FMemo = 'JC-25'")
                     .toInt(),
                 1);
    }

    void aUserWithoutTheStockOutRights()
    {
        Db db;
        // Both rights belong to module 1300, the product stock-in. The stock-out editor asks for
        // rights of module 1301, so they do not help here.
        testusers::loginUser({130010, 130011});
        Editor<bills::ProductStockOut> e;
        MsgBoxRecorder boxes;
        e.w->spnewbillClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        e.w->ngripropertysetClick();
        // Both refusals have the same text, so the count of boxes is what shows that the second
        // command was refused as well.
        QCOMPARE(boxes.texts().size(), 2);
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    }
};

QTEST_MAIN(TestStockBillWindow)
#include "tst_db_stockbillwindow.moc"
