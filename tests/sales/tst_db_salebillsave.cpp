// The delivery-note window through the store: save, load, the state
// commands and copy, driven as a user drives them.
#include "SaleBillKit.h"

#include "../printing/PrintTestKit.h"

#include "BillFields.h"
#include "BillStates.h"
#include "MsgBox.h"

#include <QCoreApplication>
#include <QPrinterInfo>
#include <QRandomGenerator>

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <QMenu>

using namespace salekit;
namespace fld = bills::fld;

namespace {

// Runs a statement and reads its single value as an int. The statements passed in this file are
// SELECT COUNT queries, which give one row even on an empty table, so an expected 0 means that no
// row matched.
int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

// Looks an action of the pm1 menu up by its visible text, compared exactly, and gives nullptr when
// none matches. The tests trigger the result at once, so a changed menu caption has to be changed
// here in the same step.
QAction* menuItem(TfrmSaleBill* w, const QString& text)
{
    for (QAction* a : w->pm1->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Two products on rows 1 and 3 of a new note for 张记, row 2 left empty.
void typeNote(Editor& e)
{
    // The customer has to match the name a test inserted with customer() beforehand. The callers
    // also set DefRowCount to 5 before opening the editor, which covers row 3 used below.
    e.w->ptitle->setValue(fld::FCS, QStringLiteral("张记"));
    e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
    e.type(fld::FGUIGE, 1, QStringLiteral("2.5"));
    e.type(fld::FQTY, 1, QStringLiteral("5"));
    e.type(fld::FPRICE, 1, QStringLiteral("20"));
    e.type(fld::FXINGHAO, 3, QStringLiteral("RVV"));
    e.type(fld::FQTY, 3, QStringLiteral("2"));
    e.type(fld::FPRICE, 3, QStringLiteral("1.5"));
}

} // namespace

// Each slot builds its own Db first, then sets SysParas and customers, and only then opens an
// Editor, because the window reads settings while it opens. A MsgBoxRecorder has to exist before
// the click whose message is checked. QVERIFY and QCOMPARE leave the slot on failure, so later
// steps can rely on the earlier ones.
class TestSaleBillSave : public QObject {
    Q_OBJECT
private slots:
    // Follows one note from typing to the store and back: the first window saves it, the tables
    // are read directly, and a second window loads it by its id.
    void saveStoresTheNoteAndShowsIt()
    {
        Db db;
        SysParas.DefRowCount = QStringLiteral("5");
        customer(2, QStringLiteral("张记"), QStringLiteral("ZJ"));
        Editor e;
        QVERIFY(e.w->spsavebill->isEnabled());
        typeNote(e);
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("送货单保存成功。"));
        // l_InterID is 0 until a note is stored, as the refused save below shows, so a positive
        // value means that the save assigned an id.
        QVERIFY(e.w->l_InterID > 0);
        QVERIFY(e.w->b_IfFirstSave);
        QVERIFY(!e.w->b_IfEdit);
        QCOMPARE(e.w->pResult->text(), QStringLiteral(" 送货单 - 查看"));
        QCOMPARE(e.w->lBillStatus->text(), QStringLiteral("未审核"));
        QVERIFY(!e.w->lzhidantime->text().isEmpty());
        // A note is stored as one row per line with the bill number repeated in each. DISTINCT
        // folds the two rows into the one number that the header has to show.
        const QString number = sql::scalar("SELECT DISTINCT fbillno FROM cqsalebill").toString();
        QCOMPARE(e.header(fld::FBILLNO), number);
        // Row 2 was dropped: the grid shows the stored lines 1 and 2.
        QCOMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("RVV"));
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}), 2);
        // RVV was typed on grid row 3 but is stored as entry 2: entries are numbered without a gap
        // once the empty row is dropped.
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FEntryID = 2 AND fxinghao = 'RVV' AND fqty = 2"), 1);
        // The stock rows point back to the note through fautoid, with 103 as the type, the same
        // number the delete test passes to bills::stateTargetOf. There is one stock row per note
        // line, hence 2.
        QCOMPARE(
            count("SELECT COUNT(*) FROM cqstockbill WHERE fautotypeid = 103 AND fautoid = :i", {{"i", e.w->l_InterID}}),
            2);
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FFunction = '保存' AND FMemo = :n", {{"n", number}}), 1);
        // Showing the stored lines again after the save must not count as an edit.
        QVERIFY(!e.w->isDirty());

        // Saving in view mode is refused.
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        // The button has to stay enabled in view mode for this to pass: a disabled one would
        // ignore the click, and the last text would still be the success message.
        QCOMPARE(boxes.lastText(), QStringLiteral("本单不在编辑状态，不能保存！"));

        // The stored note opens again in a new window.
        Editor again;
        // The id has to be set before GetBillStatus, which loads the note that l_InterID names
        // into the window.
        again.w->l_InterID = e.w->l_InterID;
        again.w->GetBillStatus();
        QCOMPARE(again.header(fld::FCS), QStringLiteral("张记"));
        QCOMPARE(again.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(again.cell(fld::FAMOUNT, 1), QStringLiteral("100.00"));
        QCOMPARE(again.w->pamount->text(), QStringLiteral("103.00"));
        QCOMPARE(again.w->lzhidantime->text(), e.w->lzhidantime->text());
        QVERIFY(!again.w->b_IfEdit);
    }

    // A note without a customer is refused before anything is written: the id stays 0, the table
    // stays empty and the window stays in edit mode so that the user can complete it.
    void aRefusedSaveChangesNothing()
    {
        Db db;
        Editor e;
        // The customer is emptied explicitly, so the refusal does not depend on what a new note
        // starts with.
        e.w->ptitle->setValue(fld::FCS, QString());
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("必须输入【客户名称】！"));
        QCOMPARE(e.w->l_InterID, qint64(0));
        QVERIFY(e.w->b_IfEdit);
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill"), 0);
    }

    // Takes one note through audit, refused void, un-audit and sign back, then copies it and voids
    // the copy. The order matters, since each command is accepted or refused by the state the
    // previous one left.
    void stateCommandsAndCopy()
    {
        Db db;
        SysParas.DefRowCount = QStringLiteral("5");
        customer(2, QStringLiteral("张记"), QStringLiteral("ZJ"));
        SysParas.savehint = QStringLiteral("0"); // read when the editor opens
        Editor e;
        typeNote(e);
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        // The id is kept because the copy below resets l_InterID to 0, and the original's rows are
        // checked again at the end.
        const qint64 id = e.w->l_InterID;
        QVERIFY(id > 0);
        // With savehint at 0 a successful save shows no message, so the positive id above is the
        // evidence that it worked.
        QVERIFY(boxes.shown.empty());

        QTest::mouseClick(e.w->spaudit, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已被成功审核！"));
        QCOMPARE(e.w->lBillStatus->text(), QStringLiteral("已审核"));
        QTest::mouseClick(e.w->spaudit, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能重复审核！"));
        // An audited note cannot be voided directly; it has to go back to 未审核 first, which the
        // next steps do.
        menuItem(e.w.get(), QStringLiteral("作废本单"))->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能作废！请先执行反审操作！"));

        // No to the question changes nothing.
        boxes.answer(false);
        menuItem(e.w.get(), QStringLiteral("反审本单"))->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单反审到【未审核】状态吗？"));
        // The state is read from the table and not from the label, so this proves that the refused
        // question wrote nothing.
        QCOMPARE(sql::scalar("SELECT DISTINCT FBillStatus FROM cqsalebill").toString(), QStringLiteral("已审核"));
        boxes.answer(true);
        menuItem(e.w.get(), QStringLiteral("反审本单"))->trigger();
        QCOMPARE(e.w->lBillStatus->text(), QStringLiteral("未审核"));

        // Sign back asks nothing.
        const size_t shown = boxes.shown.size();
        QTest::mouseClick(e.w->sbqianhui, Qt::LeftButton);
        // The number of messages is compared because lastText would still return the earlier
        // question and could not show that nothing new appeared.
        QCOMPARE(boxes.shown.size(), shown);
        QCOMPARE(sql::scalar("SELECT DISTINCT FBillStatus FROM cqsalebill").toString(), QStringLiteral("已签回"));

        // A copy of the signed-back note is a new note of today.
        const QString oldNumber = e.header(fld::FBILLNO);
        menuItem(e.w.get(), QStringLiteral("拷贝"))->trigger();
        // An id of 0 makes the copy an unsaved note, so the save below inserts it under a new id
        // and leaves the original alone.
        QCOMPARE(e.w->l_InterID, qint64(0));
        QVERIFY(e.w->b_IfEdit);
        QCOMPARE(e.w->lBillStatus->text(), QStringLiteral("未审核"));
        QCOMPARE(e.header(fld::FDATE), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(e.header(fld::FBILLNO) != oldNumber);
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(e.w->pResult->text(), QStringLiteral(" 送货单 - 新增"));
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY(e.w->l_InterID != id);
        QCOMPARE(count("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill"), 2);

        // Void of the copy voids its stock rows too.
        boxes.answer(true);
        menuItem(e.w.get(), QStringLiteral("作废本单"))->trigger();
        QCOMPARE(e.w->lBillStatus->text(), QStringLiteral("已作废"));
        // Both stock rows of the copy, one for each of its two lines, have to follow the note into
        // 已作废.
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE fautoid = :i AND FBillStatus = '已作废'",
                       {{"i", e.w->l_InterID}}),
                 2);
        // The original's stock rows read 已审核 although the note itself is 已签回, so the stock status
        // is not a plain copy of the note status. It also shows that the void touched only the
        // copy.
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE fautoid = :i AND FBillStatus = '已审核'", {{"i", id}}),
                 2);
    }

    // Another machine deletes the note while this window edits it: the save
    // is refused, nothing is stored again, the window keeps what was typed
    // and a copy of it saves as a new note.
    void aNoteDeletedElsewhereIsNotStoredAgain()
    {
        Db db;
        SysParas.DefRowCount = QStringLiteral("5");
        customer(2, QStringLiteral("张记"), QStringLiteral("ZJ"));
        SysParas.savehint = QStringLiteral("0");
        Editor e;
        typeNote(e);
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        const qint64 id = e.w->l_InterID;
        QVERIFY(id > 0);
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QVERIFY(e.w->b_IfEdit);
        e.type(fld::FQTY, 1, QStringLiteral("8"));
        // After the save the grid holds BV on row 1 and RVV on row 2, so row 3 is free again and
        // YJV becomes a third line.
        e.type(fld::FXINGHAO, 3, QStringLiteral("YJV"));

        // The delete goes straight to the store and past the window, which therefore still holds
        // its id and its edit state, as it would when another machine deletes the note.
        QVERIFY(bills::run(bills::stateTargetOf(103), bills::StateCommand::Delete, id, QString()).done);
        // Counted after the delete, so that whatever the delete logs is included and the
        // comparison below sees only what the refused save adds.
        const int logRows = count("SELECT COUNT(*) FROM piOperation");
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("单据不存在，可能已被删除。"));
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation"), logRows);
        QVERIFY(e.w->b_IfEdit);
        // The window keeps the id of the deleted note. The copy below is what drops it and lets
        // the same lines be stored as a new note.
        QCOMPARE(e.w->l_InterID, id);
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("8.00"));
        QCOMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("RVV"));
        QCOMPARE(e.cell(fld::FXINGHAO, 3), QStringLiteral("YJV"));

        menuItem(e.w.get(), QStringLiteral("拷贝"))->trigger();
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY(e.w->l_InterID > 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}), 3);
        // No id filter is needed: the table was empty before this save. The quantity is the 8
        // typed after the first save, not the original 5.
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE fxinghao = 'BV' AND fqty = 8"), 1);
        // YJV was typed without quantity or price and is still stored, as entry 3.
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FEntryID = 3 AND fxinghao = 'YJV'"), 1);
    }

    // Two windows edit one stored note: the second save is refused and the
    // first one's lines stay; the first window saves again and again.
    void theSecondOfTwoEditsIsRefused()
    {
        Db db;
        SysParas.DefRowCount = QStringLiteral("5");
        customer(2, QStringLiteral("张记"), QStringLiteral("ZJ"));
        SysParas.savehint = QStringLiteral("0");
        Editor e;
        typeNote(e);
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        const qint64 id = e.w->l_InterID;
        QVERIFY(id > 0);
        Editor other;
        other.w->l_InterID = id;
        // The second window loads the note before the first one saves again, so both start from
        // the same stored version and the later save is the outdated one.
        other.w->GetBillStatus();
        for (Editor* x : {&e, &other})
            QTest::mouseClick(x->w->speditbill, Qt::LeftButton);

        // Each window is typed into while it is the active one.
        billkit::showActive(*e.w);
        e.type(fld::FQTY, 1, QStringLiteral("6"));
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY(!e.w->b_IfEdit);
        billkit::showActive(*other.w);
        other.type(fld::FQTY, 1, QStringLiteral("7"));
        QTest::mouseClick(other.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("单据已被其他用户修改，请关闭后重新打开再保存。"));
        QVERIFY(other.w->b_IfEdit);
        QCOMPARE(other.cell(fld::FQTY, 1), QStringLiteral("7.00"));
        // The store keeps the 6 of the first window, while the refused window still shows its own
        // 7.00.
        QCOMPARE(
            count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FEntryID = 1 AND fqty = 6", {{"i", id}}), 1);

        // The window that saved edits and saves again, twice.
        const size_t shown = boxes.shown.size();
        billkit::showActive(*e.w);
        // A window's own save must not make its next one look outdated. Two rounds, with 9 and
        // then 10, show that it keeps up with the version it stored itself.
        for (const QString& qty : {QStringLiteral("9"), QStringLiteral("10")}) {
            QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
            e.type(fld::FQTY, 1, qty);
            QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
            QVERIFY(!e.w->b_IfEdit);
            QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FEntryID = 1 AND fqty = :q",
                           {{"i", id}, {"q", qty.toDouble()}}),
                     1);
        }
        // savehint is 0, so any new message here would be a refusal.
        QCOMPARE(boxes.shown.size(), shown);
    }

    // F7 and F8 reach the delivery note's print path: the unsaved refusal,
    // the missing designated template, then a print on the default form
    // through the test queue that shows who printed the note.
    void printKeysPrintTheSavedNote()
    {
        Db db;
        // Printing needs a real queue. The test fails here with a hint when the printer is not
        // configured, instead of timing out later.
        QVERIFY2(!printtest::testPrinter().isEmpty(),
                 "MERLO_TEST_PRINTER is not set: source the test printer settings");
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(printtest::testPrinter()));
        // A customer of this run only: several programs print on the queue.
        QString name = QStringLiteral("滨江电料");
        // Turns each digit of the process id and of a random number from 0 to 999 into a Chinese
        // numeral. Process 4127 with random 35 gives 滨江电料四一二七三五.
        const QString digits = QStringLiteral("零一二三四五六七八九");
        for (const QChar c : QString::number(QCoreApplication::applicationPid())
                                 + QString::number(QRandomGenerator::global()->bounded(1000)))
            name += digits.at(c.digitValue());
        customer(2, name, QStringLiteral("BJ"));
        Editor e;
        e.w->ptitle->setValue(fld::FCS, name);
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        e.type(fld::FQTY, 1, QStringLiteral("5"));
        e.type(fld::FPRICE, 1, QStringLiteral("20"));
        MsgBoxRecorder boxes;
        e.w->advgrid->view()->setFocus();
        e.press(Qt::Key_F8);
        QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));

        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY(e.w->l_InterID > 0);
        // Counts the logged prints. It is evaluated at each call, so it gives 0 after the refusal
        // and 1 after the real print.
        const auto printLogs = [] { return count("SELECT COUNT(*) FROM piOperation WHERE FFunction = '打印'"); };

        SysParas.ONLYMODULE = QStringLiteral("没有这个模板");
        e.w->advgrid->view()->setFocus();
        e.press(Qt::Key_F7);
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。"));
        QCOMPARE(printLogs(), 0);
        // A refused print must not mark the note as printed, neither in the log nor in the header.
        QCOMPARE(e.header(QStringLiteral("fdayin")), QString());

        SysParas.ONLYMODULE = QStringLiteral("送货单(三联241x93)");
        SysParas.PRINTERNAME = printtest::testPrinter();
        QTest::mouseClick(e.w->sbprintbill, Qt::LeftButton);
        // The printed file is looked up by the customer name made for this run, so output of other
        // programs on the queue is not taken for this note.
        QVERIFY2(!printtest::waitForPrintedFile(name).isEmpty(), "the print queue wrote no PDF of this note");
        QCOMPARE(printLogs(), 1);
        QCOMPARE(e.header(QStringLiteral("fdayin")), SysParas.UserName);
        QVERIFY(!e.w->ldayintime->text().isEmpty());
        // The printing user and time have to be in the table as well as in the window, which shows
        // that they were stored and not just displayed.
        QCOMPARE(sql::scalar("SELECT fdayin FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}).toString(),
                 SysParas.UserName);
        QCOMPARE(
            sql::scalar("SELECT fdayintime FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}).toString(),
            e.w->ldayintime->text());
        // SysParas is shared by the whole program and outlives this slot, so the template and
        // printer are cleared again.
        SysParas.ONLYMODULE.clear();
        SysParas.PRINTERNAME.clear();
    }
};

QTEST_MAIN(TestSaleBillSave)
#include "tst_db_salebillsave.moc"
