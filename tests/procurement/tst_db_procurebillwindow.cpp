// The purchase stock-in editor driven as a clerk drives it: opening a new
// bill, a stored bill in view mode, typing a line and saving it (with the
// generated material rows), the lock refusals, printing through the chooser
// and paying the supplier from the panel.
#include "BillEditorKit.h"
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "MsgBox.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniBillPrintSelect.h"
#include "uniProcureBill.h"
#include "uniProcureBillTuihuo.h"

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

// Every test builds this before its first editor, so the member db exists when the constructor
// body runs and outlives the editors declared after it. The assignments follow LoadSysParas so
// that loaded values cannot replace them. A test that needs other switches sets them after this
// object and before opening its editor.
struct Db {
    TestDb db;
    Db()
    {
        LoadSysParas();
        testusers::loginAdmin();
        LoadBillTypes();
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.savehint = QStringLiteral("1");
        SysParas.AutoNewBill = QStringLiteral("0");
        SysParas.DefRowCount = QStringLiteral("5");
        SysParas.showdaxie = QStringLiteral("1");
        // The expected quantity and amount texts, such as 111.00 and 21600.00, rest on these
        // two-decimal formats. Changing one here means changing the expected strings in the tests.
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
        // The table is emptied first so that the warehouse list holds exactly these three names.
        // aNewBill picks index 0 and expects 成品仓库, so their order counts.
        sql::exec("DELETE FROM cqstock");
        for (const char* w : {"成品仓库", "原材仓库", "辅料仓库"})
            sql::exec("INSERT INTO cqstock (FName) VALUES (:n)", {{"n", QString::fromUtf8(w)}});
        // One supplier and one customer under the same parent, so a name list that ignored FTYPE
        // would show both and fail the check in aNewBill.
        sql::exec("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) VALUES "
                  "(11, 1, '铜材厂', '供应商', 0), (12, 1, '甲公司', '客户', 0)");
    }
};

// A stored purchase bill of three lines, id 25, entered out of order.
void storedBill(const QString& state = QStringLiteral("未审核"))
{
    // The price is fixed at 2 in the text, so a caller has to bind an amount of twice the
    // quantity. The three lines give 1 + 10 + 100 = 111 pieces and 2 + 20 + 200 = 222 in money;
    // with these quantities a dropped or doubled line changes the total in a recognisable digit.
    const char* insert = "INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, fstock, fcheck, finvoiceno, "
                         "FBillStatus, fxinghao, fguige, fqty, fprice, famount, FCQTY3, FJIANQTY) VALUES "
                         "(25, :e, 1, 'CG-25', '铜材厂', '辅料仓库', '合格', 'FP-1', :s, :m, '8', :q, 2, :a, :c, 0)";
    sql::exec(insert, {{"e", 3}, {"s", state}, {"m", "C"}, {"q", 1.0}, {"a", 2.0}, {"c", 0.0}});
    // This line alone has a colour quantity, 5, so one bill shows both a filled colour cell and
    // the blank that stands for 0.
    sql::exec(insert, {{"e", 1}, {"s", state}, {"m", "A"}, {"q", 10.0}, {"a", 20.0}, {"c", 5.0}});
    sql::exec(insert, {{"e", 2}, {"s", state}, {"m", "B"}, {"q", 100.0}, {"a", 200.0}, {"c", 0.0}});
}

// Counts the operation log rows of the purchase stock-in module for one function. The module name
// is taken from BillParas, so entries logged under another module name do not count.
int logs(const QString& function)
{
    return sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = :f",
                       {{"m", BillParas.name(kindid::ProcureIn)}, {"f", function}})
        .toInt();
}

// Binds the kit's editor to the purchase window and inherits its constructors: without an argument
// it opens a new bill, with an id the stored one.
struct Editor : billkit::Editor<TfrmProcureBill> {
    using billkit::Editor<TfrmProcureBill>::Editor;
    // Looks for a combo box first and falls back to a line edit, so the name must belong to one of
    // the two. An editable combo takes text that is not in its list; in a fixed one an unknown
    // text gives index -1 and so clears the selection.
    void setHeader(const QString& control, const QString& text)
    {
        if (QComboBox* c = w->ptitle->combo(control)) {
            if (c->isEditable())
                c->setEditText(text);
            else
                c->setCurrentIndex(c->findText(text));
        } else {
            w->ptitle->edit(control)->setText(text);
        }
    }
    // The text comes back untrimmed, which is why the expected titles begin with a space.
    QString title() const { return w->pResult->text(); }
};

} // namespace

// Qt Test runs each private slot as a separate test, except the _data slot, which supplies the
// rows for its namesake. The tests share the global SysParas and the login, so each one sets up
// its own Db, which resets the common switches and logs the administrator in again.
class TestProcureBillWindow : public QObject {
    Q_OBJECT

private slots:
    void aNewBill()
    {
        Db db;
        // Asked for before the editor opens and compared with the number the editor shows. This
        // holds only as long as asking for a number without saving a bill does not use it up.
        const QString number = GetNewBillNo(ProcureIn);
        // The line lists follow the purchase switch, not the sales one.
        SysParas.cgdqslzy = QStringLiteral("2");
        // The two switches get different values on purpose: an editor reading the sales one would
        // report 1 instead of 2.
        SysParas.xsdqslzy = QStringLiteral("1");
        Editor e;
        QCOMPARE(e.w->controller().settings().listSwitch, QStringLiteral("2"));
        QCOMPARE(e.w->windowTitle(), QStringLiteral("采购进库单"));
        QCOMPARE(e.title(), QStringLiteral(" ") + BillParas.name(kindid::ProcureIn) + QStringLiteral(" - 新增"));
        QCOMPARE(e.w->header(QStringLiteral("fbillno")), number);
        QVERIFY(number.startsWith(QStringLiteral("CG")));
        QCOMPARE(e.w->ptitle->date(QStringLiteral("fdate"))->date(), QDate::currentDate());
        QCOMPARE(e.w->header(QStringLiteral("fzhidan")), SysParas.UserName);
        // No remembered warehouse: the material warehouse.
        QCOMPARE(e.w->header(QStringLiteral("fstock")), QStringLiteral("原材仓库"));
        QCOMPARE(e.w->advgrid->rowCount(), 5);
        // Suppliers only in the name list.
        QComboBox* cs = e.w->ptitle->combo(QStringLiteral("edcs"));
        // Index 0 asks for more than presence: the supplier must be the first entry, with no blank
        // item ahead of it. An index of -1 means the text is absent.
        QCOMPARE(cs->findText(QStringLiteral("铜材厂")), 0);
        QCOMPARE(cs->findText(QStringLiteral("甲公司")), -1);
        for (const char* c : {"edInvoiceno", "edcheck", "edjingshou", "edyewuyuan", "edzbbillno", "edmemo"})
            QVERIFY2(e.w->ptitle->control(QString::fromLatin1(c)), c);
        // isVisible is true only when the parents are shown too. The positive check on the payment
        // panel below therefore also proves that the window is up, which gives this negative check
        // its meaning.
        QVERIFY(!e.w->spImport->isVisible());
        QVERIFY(e.w->minimumWidth() >= 900 && e.w->minimumHeight() >= 550);
        // The administrator sees the payment panel, nothing to pay yet.
        QVERIFY(e.w->pkuan->isVisible());
        QCOMPARE(e.w->edwei->text(), QStringLiteral("0.00"));
        QCOMPARE(e.w->edstyle->currentText(), QString());

        // Closing remembers the warehouse under "112" only.
        e.w->ptitle->combo(QStringLiteral("edstock"))->setCurrentIndex(0);
        // Recording starts before the close, so the empty list shows that a changed warehouse on
        // an otherwise untouched bill raises no question.
        MsgBoxRecorder boxes;
        // The close has to come before the settings are read, because it is what stores the chosen
        // warehouse. It returns true only if the window accepted it.
        QVERIFY(e.w->close());
        QVERIFY(boxes.shown.empty());
        QCOMPARE(settings::Read(settings::StockSelected(ProcureIn)), QStringLiteral("成品仓库"));
        QCOMPARE(settings::Read(settings::StockSelected(114)), QStringLiteral("原材仓库"));
    }

    // Barcode entry on: the bar with its picker and search buttons above the
    // grid, hiding nothing of the header. The stock-in bill keeps the long
    // captions of its totals, the return the short ones.
    void theBarcodeBarAndTheTotals()
    {
        Db db;
        // Set once, ahead of both editors, since the stock-in bill and the return are each
        // expected to open with the bar.
        SysParas.tiaomastart = QStringLiteral("1");
        {
            // The inner block destroys the stock-in editor before the return is opened.
            Editor e;
            billkit::checkBarcodeBar(*e.w);
            QCOMPARE(billkit::totalCaptions(*e.w), QStringList({"合计数量:", "合计金额:", "合计重量:", "大写金额:"}));
        }
        // The kit's template is named in full because the local Editor is tied to the stock-in
        // window.
        billkit::Editor<TfrmProcureBillTuihuo> r;
        billkit::checkBarcodeBar(*r.w);
        QCOMPARE(billkit::totalCaptions(*r.w), QStringList({"数量:", "金额:", "重量:", "大写:"}));
    }

    void aStoredBillInViewMode()
    {
        Db db;
        storedBill();
        Editor e(25);
        QCOMPARE(e.title(), QStringLiteral(" 采购进库单 - 查看"));
        QCOMPARE(e.w->header(QStringLiteral("fbillno")), QStringLiteral("CG-25"));
        QCOMPARE(e.w->header(QStringLiteral("fcheck")), QStringLiteral("合格"));
        QCOMPARE(e.w->header(QStringLiteral("finvoiceno")), QStringLiteral("FP-1"));
        QCOMPARE(e.w->header(QStringLiteral("fstock")), QStringLiteral("辅料仓库"));
        // Lines in fentryid order, zero colours and pieces empty.
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("A"));
        QCOMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("B"));
        QCOMPARE(e.cell(fld::FXINGHAO, 3), QStringLiteral("C"));
        QCOMPARE(e.cell(fld::colourQty(3), 1), QStringLiteral("5"));
        // A null and an empty QString compare equal, so QString() stands for a blank cell here and
        // in the later checks.
        QCOMPARE(e.cell(fld::colourQty(3), 2), QString());
        QCOMPARE(e.cell(fld::FJIANQTY, 1), QString());
        QCOMPARE(e.cell(fld::FQTY, 2), QStringLiteral("100.00"));
        // The totals over all three lines: 10 + 100 + 1 = 111 and 20 + 200 + 2 = 222. The capital
        // numerals below spell the same 222.
        QCOMPARE(e.w->pqty->text(), QStringLiteral("111.00"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("222.00"));
        QCOMPARE(e.w->pdaxie->text(), QStringLiteral("贰佰贰拾贰元整"));
        // Unpaid: the bill's amount; the panel takes no input in view mode.
        QCOMPARE(e.w->edwei->text(), QStringLiteral("222.00"));
        QVERIFY(!e.w->pkuan->isEnabled());
        QVERIFY(!e.w->b_IfEdit);
        // 新增F2 keeps the warehouse and the salesman, clears the rest.
        e.setHeader(QStringLiteral("edyewuyuan"), QStringLiteral("小李"));
        // Salesman and payment style are filled in just before the new bill is started, so that
        // there is a value to be kept. storedBill supplies neither.
        e.w->edstyle->setEditText(QStringLiteral("现金"));
        e.w->spnewbillClick();
        QCOMPARE(e.title(), QStringLiteral(" 采购进库单 - 新增"));
        QCOMPARE(e.w->header(QStringLiteral("fstock")), QStringLiteral("辅料仓库"));
        QCOMPARE(e.w->header(QStringLiteral("fyewuyuan")), QStringLiteral("小李"));
        QCOMPARE(e.w->edstyle->currentText(), QStringLiteral("现金"));
        for (const char* c : {"fcs", "fcheck", "finvoiceno", "fzbbillno", "fmemo", "fjingshou"})
            QVERIFY2(e.w->header(QString::fromLatin1(c)).isEmpty(), c);
        QCOMPARE(e.w->edwei->text(), QString());
        QCOMPARE(e.w->pqty->text(), QString());
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QString());
        // The id must fall back to 0, the mark of a bill not yet stored. If 25 stayed, the new
        // bill would still carry the identity of the old one.
        QCOMPARE(e.w->l_InterID, qint64(0));
    }

    // The purchase bills know no salesman right: the box follows the mode
    // for a user who holds only opening and editing, as for the administrator.
    void theSalesmanFollowsTheMode()
    {
        Db db;
        storedBill();
        // Has to follow Db, whose constructor logs the administrator in and would otherwise
        // replace this user.
        testusers::loginUser({120210, 120211});
        Editor e(25);
        QWidget* salesman = e.w->ptitle->control(QStringLiteral("edyewuyuan"));
        QVERIFY(salesman);
        // Checked while still in view mode, so that the enabled state after the click can be put
        // down to the change of mode.
        QVERIFY(!salesman->isEnabled());
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QVERIFY(e.w->b_IfEdit);
        QVERIFY(salesman->isEnabled());
        e.setHeader(QStringLiteral("edyewuyuan"), QStringLiteral("小李"));
        QCOMPARE(e.w->header(QStringLiteral("fyewuyuan")), QStringLiteral("小李"));
        // A new bill opens in edit mode with the box open too.
        Editor fresh;
        QVERIFY(fresh.w->ptitle->control(QStringLiteral("edyewuyuan"))->isEnabled());
    }

    void lockedBillsRefuseEditing()
    {
        Db db;
        // All three rows carry the audited state, so the refusal does not depend on which row the
        // window takes its status from.
        storedBill(QStringLiteral("已审核"));
        Editor e(25);
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！"));
        QVERIFY(!e.w->b_IfEdit);
        QCOMPARE(e.title(), QStringLiteral(" 采购进库单 - 查看"));
        // A new, unsaved bill only changes its title word.
        Editor fresh;
        // The handler is called directly here. With no stored bill behind the window there is no
        // audited state to refuse, and the title moves from 新增 to 编辑.
        fresh.w->speditbillClick();
        QCOMPARE(fresh.title(), QStringLiteral(" 采购进库单 - 编辑"));
    }

    void aLineTypedAndSaved()
    {
        Db db;
        // Purchase price 20 and cost price 1 differ, so the price cell shows which of the two was
        // taken. Model TG and specification 8 are the pair typed below to find this product.
        sql::exec(
            "INSERT INTO cqproduct (FModelID, FBianma, FName, FXinghao, FGuige, FUnit, FProcurePrice, FCBPrice, FWeight) "
            "VALUES (501, 'M-1', '铜杆', 'TG', '8', '公斤', 20, 1, 0.5)");
        // These switches must be on before the editor opens. The test then expects the product's
        // price in the line, the changed price written back to the product and a generated
        // material stock row.
        SysParas.AutoGetJH = QStringLiteral("1");
        SysParas.AutoSaveJH = QStringLiteral("1");
        SysParas.CRKAUTO = QStringLiteral("1");
        Editor e;
        e.setHeader(QStringLiteral("edcs"), QStringLiteral("铜材厂"));
        e.setHeader(QStringLiteral("edInvoiceno"), QStringLiteral("FP-7"));
        e.type(fld::FXINGHAO, 1, QStringLiteral("TG"));
        e.type(fld::FGUIGE, 1, QStringLiteral("8"));
        QCOMPARE(e.cell(fld::FBIANMA, 1), QStringLiteral("M-1"));
        QCOMPARE(e.cell(fld::FPRICE, 1), QStringLiteral("20"));
        // Typed with a thousands separator, which must be read as 1200 and not as 1. At the
        // fetched price of 20 the amount becomes 24000.
        e.type(fld::FQTY, 1, QStringLiteral("1,200"));
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("1200.00"));
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("24000.00"));
        // Overwriting the fetched price must recalculate the line: 1200 * 18 = 21600. The save
        // below has to store this typed price, not the 20 from the product.
        e.type(fld::FPRICE, 1, QStringLiteral("18"));
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("21600.00"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("21600.00"));

        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        // On failure the last message box text is printed, so the reason for a refused save
        // appears in the test output.
        QVERIFY2(e.w->l_InterID > 0, qPrintable(boxes.lastText()));
        QCOMPARE(boxes.lastText(), BillParas.name(kindid::ProcureIn) + QStringLiteral("保存成功。"));
        QCOMPARE(e.title(), QStringLiteral(" 采购进库单 - 查看"));
        QSqlQuery q = sql::exec("SELECT fqty, fprice, famount, fcs, finvoiceno, ftype, fbillno FROM cqcgbill "
                                "WHERE FInterID = :i",
                                {{"i", e.w->l_InterID}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 1200.0);
        QCOMPARE(q.value(1).toDouble(), 18.0);
        QCOMPARE(q.value(2).toDouble(), 21600.0);
        QCOMPARE(q.value(3).toString(), QStringLiteral("铜材厂"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("FP-7"));
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toString(), e.w->header(QStringLiteral("fbillno")));
        // A second row would mean that the untouched grid rows were stored as well; only the typed
        // line may be.
        QVERIFY(!q.next());
        // The product takes the purchase price; material stock gets the line.
        QCOMPARE(sql::scalar("SELECT FProcurePrice FROM cqproduct WHERE FModelID = 501").toDouble(), 18.0);
        // The generated row is tied to the bill by the type 112 and the bill's own id. Exactly one
        // must exist, carrying the full 1200.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill WHERE fautotypeid = 112 AND fautoid = :i AND ftype = 11 "
                             "AND fqty = 1200",
                             {{"i", e.w->l_InterID}})
                     .toInt(),
                 1);
        QCOMPARE(logs(QStringLiteral("保存")), 1);
        // After the save the panel shows the unpaid amount of the stored bill.
        QCOMPARE(e.w->edwei->text(), QStringLiteral("21600.00"));
    }

    // The specification gives the quantity: a divisor of 0 is refused with
    // the specification message instead of being taken as 1; a blank
    // specification leaves quantity and amount empty.
    void theSpecificationRuleAndItsDivisor_data()
    {
        // An empty box column means that no message is expected. The qty column holds the cell
        // text after the specification has been entered.
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("box");
        // 2.5 * 4 * 100 = 1000, divided by 1000 gives 1.00.
        QTest::newRow("1000") << "1000"
                              << "2.5*4*100"
                              << "1.00" << QString();
        // The divisor cannot be read as a number and counts as 1, so 3 * 2.5 = 7.5 stays
        // undivided.
        QTest::newRow("no number counts as 1") << "abc"
                                               << "3*2.5"
                                               << "7.50" << QString();
        // The trailing separator leaves an empty last part. It must not turn the product into 0:
        // the result is 3.00.
        QTest::newRow("empty counts as 1") << ""
                                           << "3*"
                                           << "3.00" << QString();
        QTest::newRow("0 is refused") << "0"
                                      << "3*2.5"
                                      << ""
                                      << "规格必须由数字和分隔符号[*]组成！";
        QTest::newRow("blank specification") << "1000"
                                             << ""
                                             << "" << QString();
    }

    void theSpecificationRuleAndItsDivisor()
    {
        QFETCH(QString, divisor);
        QFETCH(QString, spec);
        QFETCH(QString, qty);
        QFETCH(QString, box);
        Db db;
        // Rule, separator and divisor are all in place before the editor is created.
        SysParas.GuigeToQty = QStringLiteral("1");
        SysParas.GuigeToQtyFG = QStringLiteral("*");
        SysParas.GuigeToQtyFM = divisor;
        Editor e;
        // A quantity is put in beforehand, so an empty cell at the end proves that it was cleared
        // and not merely never filled.
        e.w->advgrid->setCells(e.col(fld::FQTY), 1, QStringLiteral("9.00"));
        MsgBoxRecorder boxes;
        if (spec.isEmpty()) {
            // Gives the clerk something to delete; emptying a cell that is already blank would
            // change nothing.
            e.w->advgrid->setCells(e.col(fld::FGUIGE), 1, QStringLiteral("2*3"));
            // Emptied as the clerk empties it: the cell opened, its text deleted.
            QVERIFY(e.w->advgrid->editCell(e.col(fld::FGUIGE), 1));
            // The keys go to whatever widget has the focus, which is the cell's input field once
            // editCell has opened it. Return ends the input, and the cell is checked after that.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(e.cell(fld::FGUIGE, 1).isEmpty());
        } else {
            e.type(fld::FGUIGE, 1, spec);
        }
        QCOMPARE(e.cell(fld::FQTY, 1), qty);
        QCOMPARE(boxes.lastText(), box);
    }

    void saveRefusalsShowTheirTexts()
    {
        Db db;
        Editor e;
        // One line has content, so the refusals that follow concern the header and not an empty
        // bill.
        e.type(fld::FXINGHAO, 1, QStringLiteral("TG"));
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("必须选择【供方名称】！"));
        e.setHeader(QStringLiteral("edcs"), QStringLiteral("铜材厂"));
        // Index -1 removes the preset warehouse. The supplier was filled in just before, so the
        // save now gets past that check and stops at this one.
        e.w->ptitle->combo(QStringLiteral("edstock"))->setCurrentIndex(-1);
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("必须选择【仓库】！"));
        // Neither refused save may leave rows behind, and the window stays in edit mode so that
        // the clerk can complete the bill.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqcgbill").toInt(), 0);
        QVERIFY(e.w->b_IfEdit);
    }

    void printThroughTheChooser()
    {
        Db db;
        storedBill();
        // Stays -1 unless the chooser runs, which is how the unsaved bill is shown to stop before
        // it.
        int function = -1;
        QString detail;
        Binds binds;
        {
            Editor fresh;
            // Replaces the real chooser dialog, which would otherwise wait for input. The lambda
            // writes to locals declared outside this block, so they are still valid when read
            // afterwards.
            fresh.w->runPrintChooser = [&](Tfrmbillprintselect& c) { function = c.l_GongnengID; };
            MsgBoxRecorder boxes;
            fresh.w->sppreviewbill->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        }
        QCOMPARE(function, -1);
        Editor e(25);
        // The query and its binds are copied out because they are run after the chooser call has
        // returned. A failing QCOMPARE in here leaves only the lambda; the failure is recorded but
        // the test continues.
        e.w->runPrintChooser = [&](Tfrmbillprintselect& c) {
            function = c.l_GongnengID;
            detail = c.l_DATASQL;
            binds = c.l_DATABINDS;
            QCOMPARE(c.l_IfPreview, 1);
        };
        e.w->sppreviewbill->click();
        QCOMPARE(function, 112);
        // The detail query reads the stored rows of this bill.
        QSqlQuery q = sql::exec(detail, binds);
        int rows = 0;
        while (q.next())
            ++rows;
        QCOMPARE(rows, 3);
        // One entry after two attempts: the refused print of the unsaved bill must not be logged.
        QCOMPARE(logs(QStringLiteral("打印")), 1);
        QCOMPARE(sql::scalar("SELECT FMemo FROM piOperation WHERE FFunction = '打印'").toString(),
                 QStringLiteral("CG-25"));
    }

    void payingFromThePanel()
    {
        Db db;
        storedBill();
        Editor e(25);
        MsgBoxRecorder boxes;
        // The panel is disabled in view mode, so a payment starts by switching to edit mode.
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QVERIFY(e.w->pkuan->isEnabled());
        // Another bill's number typed into the number box pays nothing on it.
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, famount, FBillStatus) VALUES "
                  "(26, 1, 1, 'CG-26', '铜材厂', 5000, '未审核')");
        e.setHeader(QStringLiteral("edBillNo"), QStringLiteral("CG-26"));
        // 300 lies above the 222 still open on CG-25 but well below the 5000 of CG-26. The refusal
        // therefore proves that the limit comes from the opened bill and not from the typed
        // number.
        e.w->edwei->setText(QStringLiteral("300"));
        QTest::mouseClick(e.w->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("本次付款金额过大，已超出本单剩余未付款，请检查！"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqcgfukuan").toInt(), 0);
        // Within the open amount: 222 - 200 leaves the 22.00 given in the message and in the
        // panel.
        e.w->edwei->setText(QStringLiteral("200"));
        e.w->edstyle->setEditText(QStringLiteral("转账"));
        QTest::mouseClick(e.w->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("成功付款！本次付款后，本单剩余未付款:22.00"));
        QCOMPARE(e.w->edwei->text(), QStringLiteral("22.00"));
        // The payment is booked on the stored number CG-25 although the number box still reads
        // CG-26.
        QCOMPARE(sql::scalar("SELECT finstockno FROM cqcgfukuan").toString(), QStringLiteral("CG-25"));
        QCOMPARE(sql::scalar("SELECT fstyle FROM cqcgfukuan").toString(), QStringLiteral("转账"));
    }

    void panelRights()
    {
        Db db;
        storedBill();
        {
            // Without 120217 the panel never shows.
            testusers::loginUser({120210, 120211});
            Editor e(25);
            QVERIFY(!e.w->pkuan->isVisible());
        }
        // With it but without 120411 a payment is refused.
        testusers::loginUser({120210, 120211, 120217});
        // Opened after the second login and after the first editor is gone, so the panel is
        // decided by the wider set of rights.
        Editor e(25);
        QVERIFY(e.w->pkuan->isVisible());
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        // 10 is far below the open 222, so the amount cannot be the cause of the refusal; what
        // remains is the missing right.
        e.w->edwei->setText(QStringLiteral("10"));
        QTest::mouseClick(e.w->btnshoukuan, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqcgfukuan").toInt(), 0);
    }
};

// Supplies main with a QApplication, which the widgets need. The generated moc source is included
// after it because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestProcureBillWindow)
#include "tst_db_procurebillwindow.moc"
