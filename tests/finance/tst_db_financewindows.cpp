// The finance windows driven offscreen as a user drives them: the receipt,
// payment and voucher editors, the finance finder and the opening balances.

#include "Balances.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "FinanceEditor.h"
#include "FinanceTestKit.h"
#include "FittedText.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "uniBillPrintSelect.h"
#include "uniINIyingshou.h"
#include "unifinancebillmanagement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace fintest;

namespace {

// Builds an editor for the record id and hands it to the caller as owner. The default 0 opens a
// new document; any other id loads that record.
template <class W>
std::unique_ptr<W> shown(qint64 id = 0)
{
    auto w = std::make_unique<W>(nullptr, id);
    // The unique_ptr owns the window. If closing deleted it too, the pointer would free it a
    // second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    // Only a warning, because QVERIFY leaves the function with a bare return and cannot be used in
    // one that returns a value.
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

// Finds the column by field name, so a changed column order does not break the tests. The grid
// takes the column first and the row second; row 0 holds the headers and footerRow() the sums.
QString gridCell(const StringGrid& g, const QString& field, int row)
{
    return g.cells(GetColIndex(g, field), row);
}

// Reads one value straight from the database, so a check does not depend on what a window
// displays. Table, column and key name are put into the text because SQL cannot bind identifiers;
// the id is bound. Vouchers in piperfinance need "FItemID" as the key.
QVariant stored(const QString& table, const QString& column, qint64 id, const QString& key = QStringLiteral("FInterID"))
{
    return sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(column, table, key),
                       {{QStringLiteral("id"), id}});
}

// First row whose text equals the value exactly, or -1. The scan starts at 1 to pass over the
// header, so a found row is greater than 0.
int rowOf(const StringGrid& g, const QString& field, const QString& value)
{
    for (int r = 1; r < g.rowCount(); ++r) {
        if (gridCell(g, field, r) == value)
            return r;
    }
    return -1;
}

// The figures a grid holds but does not show whole: each "column,row: text
// (shown)"; the footer's as row "footer".
QStringList cutFigures(const StringGrid& g)
{
    QStringList cut;
    const int footer = g.footerRow();
    // Column 0 is left out, and so are hidden columns, which have no visible text to compare.
    for (int c = 1; c < g.colCount(); ++c) {
        if (g.isColumnHidden(c))
            continue;
        for (int r = 1; r < footer; ++r) {
            const QString t = g.cells(c, r);
            // A cell counts as cut when its shown text differs from its held text. Only figures
            // are tested, so a shortened name is not reported.
            if (fittedtext::IsFigure(t) && g.cellShownText(c, r) != t)
                cut << QStringLiteral("%1,%2: %3 (%4)").arg(c).arg(r).arg(t, g.cellShownText(c, r));
        }
        const QString t = g.cells(c, footer);
        if (fittedtext::IsFigure(t) && g.footerShownText(c) != t)
            cut << QStringLiteral("%1,footer: %2 (%3)").arg(c).arg(t, g.footerShownText(c));
    }
    return cut;
}

} // namespace

// Each test starts from a new database and makes its own windows as locals. They are gone when the
// test function returns, before cleanup() drops the database they worked on.
class TestFinanceWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function. The SysParas fields are assigned after
    // LoadSysParas(), so the tests' values stand whatever was loaded.
    void init()
    {
        m_db = std::make_unique<TestDb>();
        LoadSysParas();
        LoadBillTypes();
        testusers::loginAdmin();
        // Expected list texts such as "1234.50" rest on this two-decimal pattern.
        SysParas.jineround = QStringLiteral("#0.00");
        SysParas.savehint = QStringLiteral("1");
        // With no default customer a new receipt opens with an empty customer box, which the first
        // refusal in receiptRefusalsOnScreen needs. Tests that want a default set it before they
        // make the window.
        SysParas.DefaultCS = QString();
        // finderListsDeletesAndKeepsKinds expects the finder's start date to lie this many days
        // before today.
        SysParas.AutoSearchDay = QStringLiteral("7");
    }
    void cleanup() { m_db.reset(); }

    void newReceiptTypedAndSaved();
    void receiptRefusalsOnScreen();
    void auditedReceiptRefusesTheSave();
    void lookupsFillPanelsListsAndAmount();
    void loadKeepsStoredSalesmanOfAGoneCustomer();
    void printGoesThroughTheChooser();
    void paymentStartsEmptyAndFillsFromPurchase();
    void expenseVoucherShownPositive();
    void recentListsShowEveryFigureWhole();
    void finderListsDeletesAndKeepsKinds();
    void finderOpensTheEditorOfTheListedKind();
    void finderActsOnVouchersByTheirKeyAndAsksTheKindsRights();
    void openingsAddedInTheDialog();

private:
    std::unique_ptr<TestDb> m_db;
};

// Takes one receipt through typing, saving, the recent list and the step to the next new receipt,
// all in the same window.
void TestFinanceWindows::newReceiptTypedAndSaved()
{
    SysParas.DefaultCS = QStringLiteral("甲");
    // Asked for before the window opens, yet the window must show the same number: asking alone
    // does not use a number up.
    const QString number = GetNewBillNo(104);
    MsgBoxRecorder boxes;
    auto w = shown<TfrmSaleShoukuan>();
    QCOMPARE(w->aptitle->text(),
             QLatin1Char(' ') + BillParas.name(kindid::SaleReceiptBill) + QStringLiteral(" - 新增"));
    QCOMPARE(w->edBillNo->text(), number);
    QVERIFY(w->edBillNo->isReadOnly());
    QCOMPARE(w->edcs->currentText(), QStringLiteral("甲"));
    QCOMPARE(w->edzhidan->currentText(), SysParas.UserName);
    QVERIFY(!w->edzhidan->isEnabled());
    QCOMPARE(w->dtpfrom->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // The thousands comma must be accepted and dropped: "1,234.50" is stored as 1234.5.
    QTest::keyClicks(w->edamount, QStringLiteral("1,234.50"));
    // The quote and the percent sign would spoil a statement assembled from plain text; the memo
    // has to come back unchanged.
    QTest::keyClicks(w->edmemo, QStringLiteral("O'Neil 100%"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), BillParas.name(kindid::SaleReceiptBill) + QStringLiteral("保存成功。"));
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 1);
    // l_InterID is text. It reads "0" for an unsaved document and takes the new key on saving,
    // which also turns the title from "新增" to "编辑".
    const qint64 id = w->l_InterID.toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(stored("cqsaleshoukuan", "famount", id).toDouble(), 1234.5);
    QCOMPARE(stored("cqsaleshoukuan", "ftype", id).toInt(), 1);
    QCOMPARE(stored("cqsaleshoukuan", "FBillStatus", id).toString(), QStringLiteral("未审核"));
    QCOMPARE(stored("cqsaleshoukuan", "fmemo", id).toString(), QStringLiteral("O'Neil 100%"));
    QCOMPARE(w->aptitle->text(),
             QLatin1Char(' ') + BillParas.name(kindid::SaleReceiptBill) + QStringLiteral(" - 编辑"));
    // The recent list shows it with the amount pattern and sums it.
    const StringGrid& g = *w->advgrid;
    const int row = rowOf(g, QStringLiteral("FInterID"), QString::number(id));
    QVERIFY(row > 0);
    QCOMPARE(gridCell(g, QStringLiteral("famount"), row), QStringLiteral("1234.50"));
    // The footer is compared as a number, so this check leaves its text format open.
    QCOMPARE(gridCell(g, QStringLiteral("famount"), g.footerRow()).toDouble(), 1234.5);

    // "新增" starts the next receipt at the default customer with a new
    // number, once the question allows giving up a customer typed since.
    w->edcs->setEditText(QStringLiteral("O'Neil"));
    // Drops the boxes of the save, so that texts() below holds the question alone.
    boxes.shown.clear();
    QTest::mouseClick(w->spnewbill, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并新增一张")
                                        + BillParas.name(kindid::SaleReceiptBill) + QStringLiteral("吗？")});
    // No answer was given beforehand, and the question then counts as refused: the typed customer
    // is still there.
    QCOMPARE(w->edcs->currentText(), QStringLiteral("O'Neil"));
    // The answer has to be set before the click, because the question is asked and settled while
    // the click is being handled.
    boxes.answer(true);
    QTest::mouseClick(w->spnewbill, Qt::LeftButton);
    QCOMPARE(w->l_InterID, QStringLiteral("0"));
    QCOMPARE(w->edcs->currentText(), QStringLiteral("甲"));
    QVERIFY(w->edamount->text().isEmpty());
    QVERIFY(w->edBillNo->text() != number);
}

// The checks come one at a time in a fixed order: customer, missing amount, unreadable amount.
// Each step mends just the fault last reported, so the next message shows which check follows.
void TestFinanceWindows::receiptRefusalsOnScreen()
{
    MsgBoxRecorder boxes;
    auto w = shown<TfrmSaleShoukuan>();
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("必须输入【客户名称】！"));
    w->edcs->setEditText(QStringLiteral("甲"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("必须输入【收款金额】！"));
    // The letter has to reach the box. If it were swallowed while typing, "12" would be left and
    // the save would succeed.
    QTest::keyClicks(w->edamount, QStringLiteral("12a"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("【收款金额】输入有误！"));
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 0);
    // Unsaved: the status commands and the print say so.
    w->spauditClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("单据还未有保存，不能审核！"));
    w->nfanshenClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("单据还未有保存，不能反审！"));
    w->nzuofeiClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("单据还未有保存，不能作废！"));
    // Without 110411 nothing is saved.
    testusers::loginUser({110410});
    // setText replaces the "12a" left in the box, where key clicks would add to it. With customer
    // and amount now valid, only the missing right can stop the save.
    w->edamount->setText(QStringLiteral("5"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 0);
}

// Follows one receipt from unaudited to audited, back to unaudited and on to voided, checking the
// stored row after each step and not just the message.
void TestFinanceWindows::auditedReceiptRefusesTheSave()
{
    MsgBoxRecorder boxes;
    auto w = shown<TfrmSaleShoukuan>();
    w->edcs->setEditText(QStringLiteral("甲"));
    w->edamount->setText(QStringLiteral("100"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    const qint64 id = w->l_InterID.toLongLong();
    QTest::mouseClick(w->spaudit, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已被成功审核！"));
    QCOMPARE(stored("cqsaleshoukuan", "FBillStatus", id).toString(), QStringLiteral("已审核"));
    // The refused save leaves 100 in the database but 999 in the box. That is why the save after
    // the un-audit stores 999 without anything being typed again.
    w->edamount->setText(QStringLiteral("999"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！"));
    QCOMPARE(stored("cqsaleshoukuan", "famount", id).toDouble(), 100.0);
    boxes.answer(true);
    w->nfanshenClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单反审到【未审核】状态吗？"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(stored("cqsaleshoukuan", "famount", id).toDouble(), 999.0);
    // Still one row: saving a receipt that has a key updates it and does not insert another.
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 1);
    boxes.answer(true);
    w->nzuofeiClick();
    QCOMPARE(stored("cqsaleshoukuan", "FBillStatus", id).toString(), QStringLiteral("已作废"));
    w->nzuofeiClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已经作废，不能再次作废！"));
    // One log row for two attempts, so the refused second voiding was not logged.
    QCOMPARE(logRows(BillParas.name(kindid::SaleReceiptBill), QStringLiteral("作废")), 1);
}

// The figures expected here come from customerFixture(). The exit and double-click handlers are
// called directly, since setEditText by itself neither moves the focus nor clicks anything.
void TestFinanceWindows::lookupsFillPanelsListsAndAmount()
{
    customerFixture();
    auto w = shown<TfrmSaleShoukuan>();
    w->edcs->setEditText(QStringLiteral("甲"));
    w->edcsExit();
    QCOMPARE(w->pcs->text(), QStringLiteral("500.00"));
    QCOMPARE(w->edyewuyuan->currentText(), QStringLiteral("王五"));
    QCOMPARE(w->edcsbianma->currentText(), QStringLiteral("C001"));
    // The whole list is compared, so a further note offered for this customer would fail the test
    // as surely as a missing one.
    QStringList numbers;
    for (int i = 0; i < w->edoutstockno->count(); ++i)
        numbers << w->edoutstockno->itemText(i);
    QCOMPARE(numbers, QStringList({"SD001"}));
    QCOMPARE(w->edInvoiceNo->count(), 1);
    w->edoutstockno->setEditText(QStringLiteral("SD001"));
    w->edoutstocknoDblClick();
    QCOMPARE(w->edamount->text(), QStringLiteral("700.00"));
    // Double-clicking a panel copies its figure to the amount, replacing the 700.00 taken from the
    // delivery note.
    w->pcsDblClick();
    QCOMPARE(w->edamount->text(), QStringLiteral("500.00"));
    // An empty panel leaves the amount; an empty number box gives "0".
    QVERIFY(w->pht->text().isEmpty());
    w->phtDblClick();
    QCOMPARE(w->edamount->text(), QStringLiteral("500.00"));
    w->edoutstockno->setEditText(QString());
    w->edoutstocknoDblClick();
    QCOMPARE(w->edamount->text(), QStringLiteral("0"));
    w->edcontractno->setEditText(QStringLiteral("HT1"));
    w->edcontractnoExit();
    QCOMPARE(w->pht->text(), QStringLiteral("1000.00")); // the receipt names the note, not the contract
    w->edInvoiceNo->setEditText(QStringLiteral("FP1"));
    w->edInvoiceNoExit();
    QCOMPARE(w->pfp->text(), QStringLiteral("1000.00"));
    // The code box finds the customer.
    w->edcs->setEditText(QString());
    // The name was emptied first, so "甲" can only have come back through the code.
    w->edcsbianma->setEditText(QStringLiteral("C001"));
    w->edcsbianmaExit();
    QCOMPARE(w->edcs->currentText(), QStringLiteral("甲"));
}

// Both receipts store a salesman and a code that differ from the customer master, so the texts
// shown tell which source the editor used.
void TestFinanceWindows::loadKeepsStoredSalesmanOfAGoneCustomer()
{
    customerFixture();
    sql::exec(QStringLiteral("UPDATE cqsaleshoukuan SET fyewuyuan = '老王', fcsbianma = 'X9' WHERE FInterID = 1"));
    // No customer of this name is registered, so there is no master record to take the salesman
    // and code from, and the stored "老李" and "Z1" must survive loading.
    money(QStringLiteral("cqsaleshoukuan"), 2, 1, QStringLiteral("已删客户"), 20);
    sql::exec(QStringLiteral("UPDATE cqsaleshoukuan SET fyewuyuan = '老李', fcsbianma = 'Z1' WHERE FInterID = 2"));
    auto gone = shown<TfrmSaleShoukuan>(2);
    QCOMPARE(gone->aptitle->text(),
             QLatin1Char(' ') + BillParas.name(kindid::SaleReceiptBill) + QStringLiteral(" - 编辑"));
    QCOMPARE(gone->edcs->currentText(), QStringLiteral("已删客户"));
    // The editor shows the plain number, "20"; the pattern with two decimals belongs to the lists.
    QCOMPARE(gone->edamount->text(), QStringLiteral("20"));
    QCOMPARE(gone->edyewuyuan->currentText(), QStringLiteral("老李"));
    QCOMPARE(gone->edcsbianma->currentText(), QStringLiteral("Z1"));
    // A customer still registered brings the master's salesman and code.
    auto known = shown<TfrmSaleShoukuan>(1);
    QCOMPARE(known->edyewuyuan->currentText(), QStringLiteral("王五"));
    QCOMPARE(known->edcsbianma->currentText(), QStringLiteral("C001"));
    QCOMPARE(known->edoutstockno->currentText(), QStringLiteral("SD001"));
    QCOMPARE(known->pcs->text(), QStringLiteral("500.00"));
}

// Checks what the editors hand to the print chooser, and that an unsaved document or a missing
// right stops them before the chooser is reached.
void TestFinanceWindows::printGoesThroughTheChooser()
{
    MsgBoxRecorder boxes;
    auto w = shown<TfrmSaleShoukuan>();
    int calls = 0;
    // Takes the place of running the chooser, so no dialog waits for a user. A failed QCOMPARE in
    // here leaves only the lambda, though the test is still marked as failed; the counter goes up
    // first, so the call is counted even then.
    w->runChooser = [&](Tfrmbillprintselect& c) {
        ++calls;
        QCOMPARE(c.l_GongnengID, 104);
        QCOMPARE(c.l_IfPreview, 1);
        // The receipt passes no statement of its own, while the payment below passes a select that
        // ends in its own key.
        QVERIFY(c.l_DATASQL.isEmpty());
        QCOMPARE(c.l_InterID, w->l_InterID);
    };
    // Nothing is saved yet, so the click must end in the message with the counter still at 0.
    QTest::mouseClick(w->sppreviewbill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
    QCOMPARE(calls, 0);
    w->edcs->setEditText(QStringLiteral("甲"));
    w->edamount->setText(QStringLiteral("1"));
    w->spsavebillClick();
    w->sppreviewbillClick();
    QCOMPARE(calls, 1);

    auto p = shown<TfrmProcureFukuan>();
    p->edcs->setEditText(QStringLiteral("乙"));
    p->edamount->setText(QStringLiteral("1"));
    p->spsavebillClick();
    p->runChooser = [&](Tfrmbillprintselect& c) {
        ++calls;
        QCOMPARE(c.l_GongnengID, 113);
        QCOMPARE(c.l_IfPreview, 0);
        QCOMPARE(c.l_DATASQL, QStringLiteral("select * from cqcgfukuan where FInterID = ") + p->l_InterID);
    };
    p->sbprintbillClick();
    QCOMPARE(calls, 2);
    // w holds a saved receipt, so the missing print right is the only reason left to refuse; the
    // counter stays at 2.
    testusers::loginUser({110410, 110411});
    w->sbprintbillClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    QCOMPARE(calls, 2);
}

void TestFinanceWindows::paymentStartsEmptyAndFillsFromPurchase()
{
    // A default customer is set on purpose: the payment editor must not take it for its supplier,
    // and its name box has to start empty.
    SysParas.DefaultCS = QStringLiteral("甲");
    supplierFixture();
    MsgBoxRecorder boxes;
    auto w = shown<TfrmProcureFukuan>();
    QCOMPARE(w->aptitle->text(),
             QLatin1Char(' ') + BillParas.name(kindid::SupplierPaymentBill) + QStringLiteral(" - 新增"));
    QVERIFY(w->edcs->currentText().isEmpty());
    QVERIFY(w->edyewuyuan->isEnabled());
    // The payment uses the same member as the receipt for its number box, but under another object
    // name, matching the finstockno column checked below.
    QCOMPARE(w->edoutstockno->objectName(), QStringLiteral("edinstockno"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("必须输入【供方名称】！"));
    w->edcs->setEditText(QStringLiteral("乙"));
    // Leaving the supplier box fills the balance panel, the list of open purchase notes and the
    // salesman. "赵六" is never typed here, yet it is found in the saved row.
    w->edcsExit();
    QCOMPARE(w->pcs->text(), QStringLiteral("500.00"));
    QCOMPARE(w->edoutstockno->itemText(0), QStringLiteral("PI001"));
    w->edoutstockno->setEditText(QStringLiteral("PI001"));
    w->edoutstocknoDblClick();
    QCOMPARE(w->edamount->text(), QStringLiteral("600.00"));
    w->edInvoiceNo->setEditText(QStringLiteral("FPX"));
    w->edInvoiceNoExit();
    QCOMPARE(w->pfp->text(), QStringLiteral("1000.00"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    const qint64 id = w->l_InterID.toLongLong();
    QCOMPARE(id, qint64(2));
    QCOMPARE(stored("cqcgfukuan", "famount", id).toDouble(), 600.0);
    QCOMPARE(stored("cqcgfukuan", "finstockno", id).toString(), QStringLiteral("PI001"));
    QCOMPARE(stored("cqcgfukuan", "fyewuyuan", id).toString(), QStringLiteral("赵六"));
    // Fully paid now: PI001 leaves the list, the supplier owes -100.
    QCOMPARE(w->edoutstockno->count(), 0);
    // The panel is refreshed by the save itself: 500.00 owed less the 600.00 just paid gives
    // -100.00.
    QCOMPARE(w->pcs->text(), QStringLiteral("-100.00"));
}

// An expense is typed and shown as a positive amount but stored as a negative one: "1,234.50"
// becomes -1234.5 with ftype 2, and list, footer and a reopened editor turn the sign back.
void TestFinanceWindows::expenseVoucherShownPositive()
{
    MsgBoxRecorder boxes;
    auto w = shown<TfrmZhiChuDan>();
    QCOMPARE(w->aptitle->text(), QLatin1Char(' ') + BillParas.name(kindid::ExpenseBill) + QStringLiteral(" - 新增"));
    QVERIFY(w->edcs->isHidden());
    // Vouchers have no customer panel at all, so the pointer is null. Code shared by the editors
    // has to test it before use.
    QVERIFY(w->pcs == nullptr);
    w->edstyle->setEditText(QStringLiteral("房租"));
    QTest::keyClicks(w->edamount, QStringLiteral("1,234.50"));
    QTest::mouseClick(w->spsavebill, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), BillParas.name(kindid::ExpenseBill) + QStringLiteral("保存成功。"));
    const qint64 id = w->l_InterID.toLongLong();
    QCOMPARE(stored("piperfinance", "famount", id, "FItemID").toDouble(), -1234.5);
    QCOMPARE(stored("piperfinance", "ftype", id, "FItemID").toInt(), 2);
    const StringGrid& g = *w->advgrid;
    QCOMPARE(gridCell(g, QStringLiteral("famount"), 1), QStringLiteral("1234.50"));
    QCOMPARE(gridCell(g, QStringLiteral("famount"), g.footerRow()).toDouble(), 1234.5);
    // After "新增" the item stays, the amount goes.
    w->spnewbillClick();
    QCOMPARE(w->edstyle->currentText(), QStringLiteral("房租"));
    QVERIFY(w->edamount->text().isEmpty());
    // A second window loads the voucher by its key, which proves that the sign is turned back on
    // loading and not merely kept in the first window.
    auto again = shown<TfrmZhiChuDan>(id);
    QCOMPARE(again->edamount->text(), QStringLiteral("1234.5"));
    QCOMPARE(again->edstyle->currentText(), QStringLiteral("房租"));
    // The income editor lists only income.
    auto income = shown<TfrmShouRuDan>();
    // The expense saved above is the only voucher, so an empty first row shows that the income
    // list leaves it out.
    QCOMPARE(income->advgrid->cells(GetColIndex(*income->advgrid, QStringLiteral("FItemID")), 1), QString());
}

// Days, numbers, ids and the largest amounts with their sum stand whole in
// every kind's recent list at the widths of the shipped layouts.
void TestFinanceWindows::recentListsShowEveryFigureWhole()
{
    const QDate today = QDate::currentDate();
    // Two rows of the largest amount make the sum 199999999.98, one digit wider than either row,
    // so the footer is the tightest fit.
    for (qint64 id : {1, 2}) {
        money(QStringLiteral("cqsaleshoukuan"), id, 1, QStringLiteral("甲"), 99999999.99, QString(), today);
        money(QStringLiteral("cqcgfukuan"), id, 1, QStringLiteral("乙"), 99999999.99, QString(), today);
    }
    voucher(1, 1, 99999999.99, today);
    voucher(2, 1, 99999999.99, today);
    // Expenses go in negative, as their editor stores them, yet check() expects the same positive
    // text in all four lists.
    voucher(3, 2, -99999999.99, today);
    voucher(4, 2, -99999999.99, today);
    MsgBoxRecorder boxes;
    const auto check = [&today](const StringGrid& g) {
        // Both rows must be listed: they take rows 1 and 2, which puts the footer at 3 or below.
        QVERIFY(g.footerRow() > 2);
        QCOMPARE(gridCell(g, QStringLiteral("famount"), 1), QStringLiteral("99999999.99"));
        QCOMPARE(gridCell(g, QStringLiteral("fdate"), 1), today.toString(QStringLiteral("yyyy-MM-dd")));
        // Compared with an empty list so that a failure prints the cut cells by column and row.
        QCOMPARE(cutFigures(g), QStringList());
    };
    // The temporary window lives until the end of the full statement, so the grid reference stays
    // valid for the whole of check().
    check(*shown<TfrmSaleShoukuan>()->advgrid);
    check(*shown<TfrmProcureFukuan>()->advgrid);
    check(*shown<TfrmShouRuDan>()->advgrid);
    check(*shown<TfrmZhiChuDan>()->advgrid);
}

// Drives one finder window through three kinds: income vouchers when it opens, receipts at index
// 2, and income again at index 0 under a user with fewer rights.
void TestFinanceWindows::finderListsDeletesAndKeepsKinds()
{
    const QDate today = QDate::currentDate();
    voucher(1, 1, 50, today);
    voucher(2, 2, -30, today);
    money(QStringLiteral("cqsaleshoukuan"), 1, 1, QStringLiteral("甲"), 300, QString(), today,
          QStringLiteral("已审核"));
    money(QStringLiteral("cqsaleshoukuan"), 2, 1, QStringLiteral("甲"), 40, QString(), today, QStringLiteral("已作废"));
    money(QStringLiteral("cqsaleshoukuan"), 3, 2, QStringLiteral("甲"), -900, QString(),
          today); // opening: never listed
    MsgBoxRecorder boxes;
    Tfrmfinancebillmanagement w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.dtpfrom->date(), today.addDays(-7));
    // Compared by address, so IncomeVoucher() has to return the same object on each call. The
    // finder has already searched for this kind when it opens.
    QCOMPARE(w.listedKind(), &finance::IncomeVoucher());
    const StringGrid& g = *w.advgrid;
    QCOMPARE(gridCell(g, QStringLiteral("FItemID"), 1), QStringLiteral("1"));
    // Voucher 2 is an expense and must not follow voucher 1 in the income list.
    QCOMPARE(gridCell(g, QStringLiteral("FItemID"), 2), QString());

    w.setKindIndex(2);
    w.sbsearchClick();
    QCOMPARE(rowOf(g, QStringLiteral("FInterID"), QStringLiteral("3")), -1);
    const int audited = rowOf(g, QStringLiteral("FInterID"), QStringLiteral("1"));
    // The commands act on the current row, so each one is preceded by choosing its row, looked up
    // afresh because a delete searches again.
    w.advgrid->setCurrentCell(2, audited);
    w.sbdeleteClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能删除！请先执行反审操作！"));
    // All three receipts are still stored, the unlisted opening included.
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 3);
    const int voided = rowOf(g, QStringLiteral("FInterID"), QStringLiteral("2"));
    w.advgrid->setCurrentCell(2, voided);
    boxes.answer(true);
    w.sbdeleteClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除销售收款单【M-2-甲】吗？"));
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 2);
    QCOMPARE(rowOf(g, QStringLiteral("FInterID"), QStringLiteral("2")), -1); // searched again

    // Un-audit from the finder leaves the list as it was.
    w.advgrid->setCurrentCell(2, rowOf(g, QStringLiteral("FInterID"), QStringLiteral("1")));
    boxes.answer(true);
    w.nfanshenClick();
    QCOMPARE(stored("cqsaleshoukuan", "FBillStatus", 1).toString(), QStringLiteral("未审核"));
    // The database already says "未审核" while the list still shows the old status until the next
    // search.
    QCOMPARE(gridCell(g, QStringLiteral("FBillStatus"), rowOf(g, QStringLiteral("FInterID"), QStringLiteral("1"))),
             QStringLiteral("已审核"));

    // A user who may list and delete vouchers but not list receipts: the
    // refused search empties the list, so the voucher keys are not taken
    // for receipt keys (receipt 1 and voucher 1 share a number).
    testusers::loginUser({160010, 160012, 110412, 110414, 110415});
    w.setKindIndex(0);
    w.sbsearchClick();
    QCOMPARE(gridCell(g, QStringLiteral("FItemID"), 1), QStringLiteral("1"));
    w.setKindIndex(2);
    w.sbsearchClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    QVERIFY(w.listedKind() == nullptr);
    // The headers have changed to the receipt columns although no rows are listed: the refused
    // search switches the layout and drops the old voucher rows.
    QCOMPARE(g.cells(1, 0), QStringLiteral("FInterID"));
    w.advgrid->setCurrentCell(1, 1);
    const int shownBoxes = int(boxes.shown.size());
    // Agreement is given in advance, so if either command did ask and go ahead, the counts and the
    // status below would reveal it.
    boxes.answer(true);
    w.sbdeleteClick();
    boxes.answer(true);
    w.nzuofeiClick();
    QCOMPARE(int(boxes.shown.size()), shownBoxes); // nothing asked, nothing done
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 2);
    QCOMPARE(count(QStringLiteral("piperfinance")), 2);
    QCOMPARE(stored("cqsaleshoukuan", "FBillStatus", 1).toString(), QStringLiteral("未审核"));
}

void TestFinanceWindows::finderOpensTheEditorOfTheListedKind()
{
    // The finder opens editors through the window registry, so the class has to be registered here
    // before the double click can make one.
    RegisterWindow(QStringLiteral("TfrmZhiChuDan"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmZhiChuDan(owner, a.id); });
    voucher(4, 2, -75, QDate::currentDate());
    Tfrmfinancebillmanagement w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setKindIndex(1);
    w.sbsearchClick();
    const StringGrid& g = *w.advgrid;
    // Stored as -75; the finder turns the sign for expenses, as their editor does.
    QCOMPARE(gridCell(g, QStringLiteral("famount"), 1), QStringLiteral("75.00"));
    w.advgrid->setCurrentCell(2, 1);
    w.advgridDblClick();
    const QList<QWidget*> open = OpenWindowsOf(QStringLiteral("TfrmZhiChuDan"));
    QCOMPARE(open.size(), 1);
    auto* editor = qobject_cast<TfrmZhiChuDan*>(open.first());
    QVERIFY(editor);
    QCOMPARE(editor->l_InterID, QStringLiteral("4"));
    QCOMPARE(editor->edamount->text(), QStringLiteral("75"));
    // Opening a document from the finder is logged once as "编辑" under the name of its kind.
    QCOMPARE(logRows(BillParas.name(kindid::ExpenseBill), QStringLiteral("编辑")), 1);
    // The finder made this window and no unique_ptr here holds it, so it is closed by hand.
    editor->close();
}

void TestFinanceWindows::finderActsOnVouchersByTheirKeyAndAsksTheKindsRights()
{
    RegisterWindow(QStringLiteral("TfrmShouRuDan"),
                   [](QWidget* owner, const WindowArgs& a) { return new TfrmShouRuDan(owner, a.id); });
    const QDate today = QDate::currentDate();
    voucher(1, 1, 50, today);
    voucher(2, 1, 60, today);
    // An open receipt under the same number as voucher 2: the delete must
    // take the voucher's own key column.
    money(QStringLiteral("cqsaleshoukuan"), 2, 1, QStringLiteral("甲"), 300, QString(), today);
    MsgBoxRecorder boxes;
    Tfrmfinancebillmanagement w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const StringGrid& g = *w.advgrid;
    // No search is needed first, because the finder lists income vouchers as soon as it opens.
    w.advgrid->setCurrentCell(2, rowOf(g, QStringLiteral("FItemID"), QStringLiteral("2")));
    boxes.answer(true);
    w.sbdeleteClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除收入单【V-2-6222】吗？"));
    QCOMPARE(count(QStringLiteral("piperfinance")), 1);
    // Receipt 2 is untouched, which shows that the delete used the table and key column of the
    // voucher.
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan")), 1);
    QCOMPARE(rowOf(g, QStringLiteral("FItemID"), QStringLiteral("2")), -1);

    // Listed, but the user now lacks the view right: opening is refused.
    testusers::loginUser({160012});
    w.advgrid->setCurrentCell(2, rowOf(g, QStringLiteral("FItemID"), QStringLiteral("1")));
    w.advgridDblClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    QVERIFY(OpenWindowsOf(QStringLiteral("TfrmShouRuDan")).isEmpty());

    // Nothing listed after a refused search for another kind: void still
    // answers a user without its right, and does nothing for one with it.
    w.setKindIndex(1);
    w.sbsearchClick();
    QVERIFY(w.listedKind() == nullptr);
    // Removes the refusal of the search, so that the only text left is the one from voiding.
    boxes.shown.clear();
    w.nzuofeiClick();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
    testusers::loginUser({160115});
    boxes.shown.clear();
    w.nzuofeiClick();
    QVERIFY(boxes.shown.empty());
    QCOMPARE(stored("piperfinance", "FBillStatus", 1, QStringLiteral("FItemID")).toString(), QStringLiteral("未审核"));
}

// Openings live in the receipt table under ftype 2, so the counts filter on that to leave the
// fixture's ordinary receipts out.
void TestFinanceWindows::openingsAddedInTheDialog()
{
    customerFixture();
    MsgBoxRecorder boxes;
    TfrmINIyingshou w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const StringGrid& g = *w.advgrid;
    QCOMPARE(g.cells(2, 0), QStringLiteral("客户"));
    QCOMPARE(g.cells(4, 0), QStringLiteral("初始应收余额"));
    QCOMPARE(g.colWidth(1), 0);
    QCOMPARE(g.cells(4, g.footerRow()), QStringLiteral("0.00"));
    // The fixture already gives this customer a balance, so the effect of the opening is measured
    // as a difference.
    const double before = GetSaleBalance(QStringLiteral("甲"), BalanceCustomer, QDate::currentDate()).toDouble();
    // "inf" is no amount; "1,000" is the 1000 the editors read it as.
    QString typed = QStringLiteral("inf");
    w.runDialog = [&](finance::OpeningDialog& d) {
        d.show();
        d.edcs->setEditText(QStringLiteral("甲"));
        d.edamount->setText(typed);
        d.btnYESClick();
    };
    w.spnewbillClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("【初始余额】输入有误！"));
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan"), QStringLiteral("ftype = 2")), 0);
    typed = QStringLiteral("1,000");
    w.spnewbillClick();
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan"), QStringLiteral("ftype = 2")), 1);
    QCOMPARE(g.cells(2, 1), QStringLiteral("甲"));
    QCOMPARE(g.cells(4, 1), QStringLiteral("1000.00"));
    QCOMPARE(g.cells(4, g.footerRow()), QStringLiteral("1000.00"));
    QCOMPARE(GetSaleBalance(QStringLiteral("甲"), BalanceCustomer, QDate::currentDate()).toDouble() - before, 1000.0);
    // The edit dialog shows the amount as entered; delete asks with the stored texts.
    w.advgrid->setCurrentCell(2, 1);
    QString shownAmount;
    // This replacement only reads the amount and leaves by the No button, so the stored opening is
    // not changed.
    w.runDialog = [&](finance::OpeningDialog& d) {
        d.show();
        shownAmount = d.edamount->text();
        d.btnNOClick();
    };
    w.advgridDblClickCell(2, 1);
    QCOMPARE(shownAmount, QStringLiteral("1000.00"));
    // The question is declined, and the opening must still be counted afterwards.
    boxes.answer(false);
    w.sbdeleteClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除客户初始应收款【甲-】吗？"));
    QCOMPARE(count(QStringLiteral("cqsaleshoukuan"), QStringLiteral("ftype = 2")), 1);
    // The supplier mode has its own list; no log rows were written.
    w.rbgys->click();
    QCOMPARE(g.cells(2, 0), QStringLiteral("供应商"));
    QVERIFY(g.cells(2, 1).isEmpty());
    QCOMPARE(count(QStringLiteral("piOperation"), QStringLiteral("FModule LIKE '%初始%'")), 0);
    // The lambda set for editing is still in place, but the refusal has to come from the missing
    // right before a new opening is made.
    testusers::loginUser({170210});
    w.spnewbillClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestFinanceWindows)
#include "tst_db_financewindows.moc"
