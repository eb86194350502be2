// The partner browser "商户资料" with its editor and class dialogs, driven
// offscreen as a user drives them.

#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "MsgBox.h"
#include "PartnerStore.h"
#include "PartnerTestKit.h"
#include "TestDb.h"
#include "uniAddCustomerClass.h"
#include "uniChangeCustomerClass.h"
#include "uniCustomer.h"
#include "uniModCustomer.h"
#include "workbook/WorkbookReader.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Class rows (FParentID 0) and partner rows (FParentID = class id) share this table, so a plain
// count over it includes both kinds.
const QString T = QStringLiteral("picuslink");

// Two classes; 华南 holds two customers and a supplier, 华北 one customer.
void twoClasses()
{
    kit::addClass(T, 1, QStringLiteral("华南"));
    kit::addClass(T, 2, QStringLiteral("华北"));
    // The phone gives the search test a word that is not in the name. Index numbers restart in
    // each class, so 广州线缆 and 北京线缆 both have 1.
    kit::addRecord(
        T, 1, QStringLiteral("广州线缆"), 1,
        {{QStringLiteral("FTYPE"), partners::Customer}, {QStringLiteral("fphone"), QStringLiteral("020-1")}});
    kit::addRecord(T, 1, QStringLiteral("深圳电工"), 2, {{QStringLiteral("FTYPE"), partners::Customer}});
    kit::addRecord(T, 1, QStringLiteral("铜材厂"), 3, {{QStringLiteral("FTYPE"), partners::Supplier}});
    kit::addRecord(T, 2, QStringLiteral("北京线缆"), 1, {{QStringLiteral("FTYPE"), partners::Customer}});
}

// Adds row and class selection to the shared browser fixture, whose constructor has already shown
// the window and waited for it, so clicks work at once.
struct Browser : kit::BrowserOf<TfrmCustomer> {
    // Makes the row that shows `name` current.
    int rowOf(const QString& name) const
    {
        // Row 0 holds the captions, hence the + 1: with 华南 listed, 铜材厂 is at position 2 and in row
        // 3. A name that is not listed gives row 0, which is no record.
        const int r = int(names().indexOf(name)) + 1;
        kit::clickCell(w->advgrid, col("FName"), r);
        return r;
    }
    // `index` is the position in the tree from 0, not the class id: after twoClasses(), 1 means
    // 华北, whose id is 2.
    void selectClass(int index) { w->tvcustomer->setCurrentItem(w->tvcustomer->topLevelItem(index)); }
};

// Fills the editor's boxes and clicks "保存"; an empty text leaves a box alone.
void typeAndSave(TfrmModCustomer* d, const QString& name, const QString& code = {}, bool supplier = false,
                 const QString& discount = {})
{
    QCOMPARE(d->PageControl1->currentIndex(), 0);
    // The name is tested for null, the other texts for empty. An empty but non-null name would
    // therefore clear the box, while a null one keeps what the editor loaded.
    if (!name.isNull()) {
        d->fname->clear();
        kit::type(d->fname, name);
    }
    // Code and discount are typed into the box without clearing it first, so they add to any text
    // already there.
    if (!code.isEmpty())
        kit::type(d->fbianma, code);
    if (!discount.isEmpty())
        kit::type(d->edzhekou, discount);
    // False does not choose "customer"; it leaves the radio buttons as they are, including a
    // choice made by an earlier call on the same editor.
    if (supplier)
        d->rbsupplier->click();
    // A refused save leaves the editor open, so this function can be called again on the same
    // dialog.
    QTest::mouseClick(d->btnSave, Qt::LeftButton);
}

} // namespace

// The tests lay out rows in a fresh database, open the browser on them and work its buttons, menu
// actions and dialogs. A click that opens a modal dialog does not return until that dialog closes,
// so whenModal or answerFileDialog has to be called before it. Results are then read from four
// sides: the table, the grid, the messages caught by MsgBoxRecorder and the operation log.
class TestCustomerWindows : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so the restricted users of
    // refusedPermissions do not carry over.
    void init() { kit::loginAdmin(); }

    void showsTheFirstOfSeveralClasses()
    {
        TestDb db;
        twoClasses();
        Browser b;
        QCOMPARE(b.w->windowTitle(), QStringLiteral("商户资料"));
        QCOMPARE(b.w->tvcustomer->topLevelItemCount(), 2);
        QCOMPARE(b.w->tvcustomer->currentItem()->text(0), QStringLiteral("华南"));
        QCOMPARE(b.names(),
                 (QStringList{QStringLiteral("广州线缆"), QStringLiteral("深圳电工"), QStringLiteral("铜材厂")}));
        QCOMPARE(b.w->advgrid->cells(0, 0), QString());
        b.selectClass(1);
        QCOMPARE(b.names(), QStringList{QStringLiteral("北京线缆")});
    }

    void oneClassIsNotSelected()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("唯一"));
        kit::addRecord(T, 1, QStringLiteral("甲"), 1);
        Browser b;
        // With a single class the browser starts without a selection, where two or more start on
        // the first one.
        QVERIFY(!b.w->tvcustomer->currentItem());
        MsgBoxRecorder rec;
        QTest::mouseClick(b.w->sbAddGuige, Qt::LeftButton); // needs a class: it says which
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先在左边选择新商户所属的商户分类！")});
        // This refusal comes before anything is logged. Once the editor opens, the log row is
        // written even if the user then cancels, as editorRefusals shows.
        QVERIFY(kit::logRows().isEmpty());
        // with no class chosen the grid still shows the layout's captions, and no record
        QVERIFY(GetColIndex(*b.w->advgrid, QStringLiteral("FName")) > 0);
        // Asks only that the record is missing, not that the list is empty, because a grid without
        // records can still have a blank data row.
        QVERIFY(!b.names().contains(QStringLiteral("甲")));
    }

    void searchFindsEveryClassAndClassClickEmptiesIt()
    {
        TestDb db;
        twoClasses();
        Browser b;
        b.w->activateWindow();
        b.w->edsearch->setFocus();
        // Focus may arrive a little after setFocus(), so this waits for it; the later check that
        // Enter keeps the focus in the box depends on it.
        QTRY_COMPARE(b.w->focusWidget(), b.w->edsearch);
        // The surrounding blanks must not count as part of the search. 华南 is selected, yet 北京线缆
        // from 华北 is found too, so the search is not limited to the current class.
        kit::type(b.w->edsearch, QStringLiteral(" 线缆  "));
        QTest::keyClick(b.w->edsearch, Qt::Key_Return);
        QCOMPARE(b.names(), (QStringList{QStringLiteral("广州线缆"), QStringLiteral("北京线缆")}));
        QCOMPARE(b.w->tvcustomer->currentItem()->text(0), QStringLiteral("华南")); // the tree stays
        QCOMPARE(b.w->focusWidget(), b.w->edsearch);                               // Enter keeps the box
        // No column holds this text as a whole: 020 is in the phone 020-1 and 广州 in the name. The
        // row is found because the words are looked up separately.
        b.w->edsearch->setText(QStringLiteral("020 广州"));
        QTest::mouseClick(b.w->sbsearch, Qt::LeftButton);
        QCOMPARE(b.names(), QStringList{QStringLiteral("广州线缆")});
        // An emptied box lists the selected class again.
        b.w->edsearch->clear();
        QTest::keyClick(b.w->edsearch, Qt::Key_Return);
        QCOMPARE(b.names(),
                 (QStringList{QStringLiteral("广州线缆"), QStringLiteral("深圳电工"), QStringLiteral("铜材厂")}));
        b.selectClass(1);
        QVERIFY(b.w->edsearch->text().isEmpty());
        QCOMPARE(b.names(), QStringList{QStringLiteral("北京线缆")});
    }

    void addARecordThroughTheEditor()
    {
        TestDb db;
        twoClasses();
        Browser b;
        // The new record goes into the class selected now, so its FParentID is expected to be 2
        // below.
        b.selectClass(1);
        const auto ran = kit::whenModal<TfrmModCustomer>([](TfrmModCustomer* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("商户资料"));
            QVERIFY(d->rbcustomer->isChecked());
            QCOMPARE(d->FPRICESTYLE->currentIndex(), -1);
            QCOMPARE(d->focusWidget(), d->fname);
            // Has to come before typeAndSave, which ends by clicking save and so closes the
            // editor.
            kit::type(d->edit(QStringLiteral("fphone")), QStringLiteral("010-8"));
            typeAndSave(d, QStringLiteral("天津电线"), QStringLiteral("TJ01"), true);
        });
        QTest::mouseClick(b.w->sbAddGuige, Qt::LeftButton);
        QVERIFY(*ran);
        const int id = sql::scalar(QStringLiteral("select FItemID from picuslink where FName = '天津电线'")).toInt();
        QCOMPARE(kit::value(T, QStringLiteral("FTYPE"), id), partners::Supplier);
        QCOMPARE(kit::value(T, QStringLiteral("fphone"), id), QStringLiteral("010-8"));
        // The discount box was never touched; an empty discount is stored as 0.
        QCOMPARE(kit::value(T, QStringLiteral("FZHEKOU"), id), QStringLiteral("0"));
        // kit::value returns an empty text for null as well, so this accepts either a null or an
        // empty price style.
        QCOMPARE(kit::value(T, QStringLiteral("FPRICESTYLE"), id), QString());
        QCOMPARE(kit::value(T, QStringLiteral("FParentID"), id).toInt(), 2);
        // Numbering is per class: 北京线缆 has 1 in 华北, so the new record gets 2, although 华南 already
        // goes up to 3.
        QCOMPARE(kit::value(T, QStringLiteral("findex"), id).toInt(), 2);
        QCOMPARE(kit::value(T, QStringLiteral("fadddate"), id),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(b.names(), (QStringList{QStringLiteral("北京线缆"), QStringLiteral("天津电线")}));
        // The saved record is the current row.
        QCOMPARE(b.w->currentId(), QString::number(id));
        // Row 0 is the captions and row 1 北京线缆, so the added record is in row 2.
        QCOMPARE(b.w->advgrid->row(), 2);
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("商户资料|新增商户|")});
    }

    void editorRefusals()
    {
        TestDb db;
        twoClasses();
        kit::addRecord(T, 2, QStringLiteral("ABC Cable"), 2, {{QStringLiteral("fbianma"), QStringLiteral("K-9")}});
        Browser b;
        MsgBoxRecorder rec;
        // One editor goes through all three refusals. The recorder takes the message boxes, so
        // each click on save returns and the next line can read what was shown.
        const auto ran = kit::whenModal<TfrmModCustomer>([&rec](TfrmModCustomer* d) {
            // A name made only of blanks counts as missing. It is reported as an error, while the
            // duplicates below are shown as information.
            typeAndSave(d, QStringLiteral("   "));
            QCOMPARE(rec.lastText(), QStringLiteral("请输入【商户名称】。"));
            QCOMPARE(int(rec.shown.back().kind), int(MsgBox::Kind::Error));
            QCOMPARE(d->focusWidget(), d->fname);
            // Differs from the stored ABC Cable only in case and still counts as a duplicate.
            typeAndSave(d, QStringLiteral("abc cable"), QString(), true);
            QCOMPARE(rec.lastText(),
                     QStringLiteral("商户名称【abc cable】已经使用，系统不允许有重复的商户名称存在，请重新输入！"));
            QCOMPARE(int(rec.shown.back().kind), int(MsgBox::Kind::Information));
            // The new name gets past the name check, so the code is what is refused; k-9 against
            // the stored K-9 again differs only in case.
            typeAndSave(d, QStringLiteral("新的"), QStringLiteral("k-9"));
            QCOMPARE(rec.lastText(),
                     QStringLiteral("商户编号【k-9】已经使用，系统不允许有重复的商户编号存在，请重新输入！"));
            QCOMPARE(d->focusWidget(), d->fbianma);
            QVERIFY(d->isVisible()); // everything typed stays
            QCOMPARE(d->fname->text(), QStringLiteral("新的"));
            QTest::mouseClick(d->btnExit, Qt::LeftButton);
        });
        QTest::mouseClick(b.w->sbAddGuige, Qt::LeftButton);
        QVERIFY(*ran);
        // Three refusals and nothing more: leaving with the exit button asks no question, even
        // with text typed in.
        QCOMPARE(rec.shown.size(), size_t(3));
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink where FName = '新的'")), 0);
        // The editor was cancelled; the row is written all the same.
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("商户资料|新增商户|")});
    }

    void newRecordIndexAndDiscount()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        // The gap tells two ways of numbering apart: highest index plus one gives 7 + 1 = 8,
        // whereas counting the rows would give 3 + 1 = 4.
        for (int idx : {1, 2, 7})
            kit::addRecord(T, 1, QStringLiteral("第%1").arg(idx), idx);
        Browser b;
        // The flag is not kept, because a missing editor shows up anyway: no row would be found,
        // id would be 0 and the index check would fail. The two blanks are really typed into the
        // discount box, and they too have to be stored as 0.
        kit::whenModal<TfrmModCustomer>(
            [](TfrmModCustomer* d) { typeAndSave(d, QStringLiteral("第八"), {}, false, QStringLiteral("  ")); });
        QTest::mouseClick(b.w->sbAddGuige, Qt::LeftButton);
        const int id = sql::scalar(QStringLiteral("select FItemID from picuslink where FName = '第八'")).toInt();
        QCOMPARE(kit::value(T, QStringLiteral("findex"), id).toInt(), 8);
        QCOMPARE(kit::value(T, QStringLiteral("FZHEKOU"), id), QStringLiteral("0"));
    }

    void editingASearchHitKeepsItsClassAndDate()
    {
        TestDb db;
        twoClasses();
        // Written by SQL before the browser opens. An old date makes it visible if saving an edit
        // were to stamp the current day again.
        sql::exec(QStringLiteral(
            "update picuslink set fadddate = '2020-01-02', FPRICESTYLE = '销售价2' where FName = '北京线缆'"));
        const int id = sql::scalar(QStringLiteral("select FItemID from picuslink where FName = '北京线缆'")).toInt();
        // The hit belongs to 华北 (id 2) while 华南 (id 1) stays selected. Taking the class from the
        // tree on save would move the record to 1.
        Browser b; // 华南 selected
        b.w->edsearch->setText(QStringLiteral("北京"));
        QTest::mouseClick(b.w->sbsearch, Qt::LeftButton);
        const auto ran = kit::whenModal<TfrmModCustomer>([](TfrmModCustomer* d) {
            QCOMPARE(d->fname->text(), QStringLiteral("北京线缆"));
            QCOMPARE(d->FPRICESTYLE->currentText(), QStringLiteral("销售价2"));
            QVERIFY(d->rbcustomer->isChecked());
            typeAndSave(d, QStringLiteral("北京线缆总厂"));
        });
        // rowOf finds the row and makes it current; doubleClickCell then clicks once more and
        // double-clicks, as a mouse would.
        kit::doubleClickCell(b.w->advgrid, b.col("FName"), b.rowOf(QStringLiteral("北京线缆")));
        QVERIFY(*ran);
        QCOMPARE(kit::value(T, QStringLiteral("FName"), id), QStringLiteral("北京线缆总厂"));
        QCOMPARE(kit::value(T, QStringLiteral("FParentID"), id).toInt(), 2);
        QCOMPARE(kit::value(T, QStringLiteral("fadddate"), id), QStringLiteral("2020-01-02"));
        // The search runs again after the editor: the new name still matches.
        QCOMPARE(b.w->edsearch->text(), QStringLiteral("北京"));
        QCOMPARE(b.names(), QStringList{QStringLiteral("北京线缆总厂")});
        // The memo carries the name as saved, not the one the record had when the editor opened.
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("商户资料|编辑商户|北京线缆总厂")});
    }

    void doubleClickOnAnEmptyRowDoesNothing()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("空"));
        Browser b;
        b.selectClass(1);
        // An empty class keeps one blank data row, so the double click below lands on a real row
        // that has no record behind it.
        QCOMPARE(b.w->advgrid->lastDataRow(), 1);
        MsgBoxRecorder rec;
        kit::doubleClickCell(b.w->advgrid, 1, 1);
        // Delete on the blank row has to end silently as well: no question, no message and no log
        // row.
        QTest::mouseClick(b.w->sbdeleteGuige, Qt::LeftButton);
        QVERIFY(rec.shown.empty());
        QVERIFY(kit::logRows().isEmpty());
    }

    void deleteARecord()
    {
        TestDb db;
        twoClasses();
        Browser b;
        MsgBoxRecorder rec;
        // Delete works on the current row, so the record has to be made current first.
        b.rowOf(QStringLiteral("深圳电工"));
        rec.answer(false);
        QTest::mouseClick(b.w->sbdeleteGuige, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("确实要删除商户【深圳电工】吗？"));
        QCOMPARE(b.names().size(), 3);
        // The row is not clicked again: after the "no" it is still current, and the second delete
        // applies to the same record.
        rec.answer(true);
        QTest::mouseClick(b.w->sbdeleteGuige, Qt::LeftButton);
        QCOMPARE(b.names(), (QStringList{QStringLiteral("广州线缆"), QStringLiteral("铜材厂")}));
        // The row is really removed from the table, not just marked as hidden.
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink where FName = '深圳电工'")), 0);
        // One log row for two attempts: the one answered with "no" leaves none.
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("商户资料|删除商户|深圳电工")});
    }

    void classDialogs()
    {
        TestDb db;
        twoClasses();
        Browser b;
        MsgBoxRecorder rec;
        auto ran = kit::whenModal<TfrmAddCustomerClass>([&rec](TfrmAddCustomerClass* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("商户分类 - 新增"));
            // 华北 already exists, so the first attempt is refused and the dialog stays open.
            // setText then replaces the rejected name, where typing would have added to it.
            kit::type(d->edClass, QStringLiteral("华北"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(rec.lastText(), QStringLiteral("【分类名称】已经使用，请重新输入！"));
            d->edClass->setText(QStringLiteral("西南"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(b.w->sbaddclass, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(b.w->tvcustomer->topLevelItemCount(), 3);
        QVERIFY(!b.w->tvcustomer->currentItem()); // rebuilt without a selection
        QCOMPARE(b.names().size(), 3);            // the grid keeps what it showed
        // The new class is placed last, so it is at position 2, after 华南 and 华北.
        b.selectClass(2);
        QCOMPARE(b.w->tvcustomer->currentItem()->text(0), QStringLiteral("西南"));
        // Adding and editing use the same dialog type; the title and the filled-in name tell them
        // apart.
        ran = kit::whenModal<TfrmAddCustomerClass>([](TfrmAddCustomerClass* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("商户分类 - 编辑"));
            QCOMPARE(d->edClass->text(), QStringLiteral("西南"));
            d->edClass->setText(QStringLiteral("西北"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(b.w->sbedit, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(b.w->tvcustomer->topLevelItem(2)->text(0), QStringLiteral("西北"));
        // Adding logs an empty memo, while editing logs the old class name 西南 and not the new 西北.
        // The refused duplicate leaves no row.
        QCOMPARE(kit::logRows(),
                 (QStringList{QStringLiteral("商户资料|新增商户分类|"), QStringLiteral("商户资料|编辑商户分类|西南")}));
    }

    void classDeleteRefusesBeforeAsking()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("只有隐藏"));
        kit::addClass(T, 2, QStringLiteral("空类"));
        // The last argument sets fhide, so this record is in the class but not in the grid. The
        // class must still count as occupied.
        kit::addRecord(T, 1, QStringLiteral("看不见"), 1, {}, 1);
        Browser b;
        QCOMPARE(b.w->advgrid->cells(1, 1), QString()); // the grid shows nothing
        MsgBoxRecorder rec;
        QTest::mouseClick(b.w->sbdelete, Qt::LeftButton);
        // The exact list proves that the refusal is the only box: no confirmation came before it.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("商户分类【只有隐藏】下存在商户名单，不能删除此商户分类！")});
        b.selectClass(1);
        rec.answer(true);
        QTest::mouseClick(b.w->sbdelete, Qt::LeftButton);
        QCOMPARE(b.w->tvcustomer->topLevelItemCount(), 1);
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("商户资料|删除商户分类|空类")});
        // The last class stays: with one class nothing is selected at start.
        b.w->tvcustomer->setCurrentItem(b.w->tvcustomer->topLevelItem(0));
        // Removes the hidden record and keeps the class row, whose FParentID is 0. With the class
        // now empty, only the rule about the last class can refuse the delete.
        sql::exec(QStringLiteral("delete from picuslink where FParentID <> 0"));
        // The recorder still answers "yes" from above, so a question asked here would let the
        // delete go through; the count and the remaining row would both show it.
        const size_t before = rec.shown.size();
        QTest::mouseClick(b.w->sbdelete, Qt::LeftButton);
        QCOMPARE(rec.shown.size(), before + 1); // the refusal, no question
        QCOMPARE(rec.lastText(), QStringLiteral("商户分类必须至少有一个，不能删除最后一个商户分类！"));
        // The one remaining row is the class itself.
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink")), 1);
    }

    void moveToAnotherClass()
    {
        TestDb db;
        twoClasses();
        Browser b;
        b.rowOf(QStringLiteral("铜材厂"));
        MsgBoxRecorder rec;
        const auto ran = kit::whenModal<TfrmChangeCustomerClass>([&rec](TfrmChangeCustomerClass* d) {
            QCOMPARE(d->lbName->text(), QStringLiteral("资料名称：铜材厂"));
            QCOMPARE(d->tvclass->topLevelItemCount(), 2);
            // No class has been chosen in the dialog yet, so this click is refused and the dialog
            // stays open for the second try.
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(rec.lastText(), QStringLiteral("必须选择【资料类别】！"));
            d->tvclass->setCurrentItem(d->tvclass->topLevelItem(1));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        b.w->mniN2->trigger();
        QVERIFY(*ran);
        QCOMPARE(sql::scalar(QStringLiteral("select FParentID from picuslink where FName = '铜材厂'")).toInt(), 2);
        // The record keeps its index 3 although 华北 holds only index 1 so far: moving does not
        // renumber.
        QCOMPARE(sql::scalar(QStringLiteral("select findex from picuslink where FName = '铜材厂'")).toInt(), 3);
        QCOMPARE(b.names(), (QStringList{QStringLiteral("广州线缆"), QStringLiteral("深圳电工")}));
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("商户资料|更改资料分类|铜材厂")});
    }

    void deleteEveryRecordOfAClass()
    {
        TestDb db;
        twoClasses();
        // A hidden record, to show that the command covers the whole class and not just the rows
        // in the grid.
        kit::addRecord(T, 1, QStringLiteral("藏"), 9, {}, 1);
        Browser b;
        MsgBoxRecorder rec;
        rec.answer(false);
        b.w->mniN4->trigger();
        QCOMPARE(rec.lastText(), QStringLiteral("删除该分类【华南】下所有资料，确认继续吗？"));
        // Three records from twoClasses() plus the hidden one, all still there after the "no".
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink where FParentID = 1")), 4);
        rec.answer(true);
        b.w->mniN4->trigger();
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink where FParentID = 1")), 0);
        // FItemID 1 is the class row of 华南. Only its records are deleted, the class stays.
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink where FItemID = 1")), 1);
        QCOMPARE(b.w->advgrid->cells(1, 1), QString());
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("商户资料|删除分类下资料|分类名称:华南")});
    }

    void refusedPermissions_data()
    {
        // `action` is the object name of a button or menu action, and `grants` the rights the user
        // does have. Each row must be refused in spite of its grants; for the last two even all
        // three numbers together are not enough.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("grants");
        QTest::newRow("add") << QStringLiteral("sbAddGuige") << QList<int>{100312, 100313};
        QTest::newRow("delete") << QStringLiteral("sbdeleteGuige") << QList<int>{100311, 100313};
        QTest::newRow("class delete") << QStringLiteral("sbdelete") << QList<int>{100311};
        QTest::newRow("export") << QStringLiteral("sbexcel") << QList<int>{100311, 100312};
        QTest::newRow("delete a class's records") << QStringLiteral("mniN4") << QList<int>{100311, 100312, 100313};
        QTest::newRow("layout editor") << QStringLiteral("mgridsetting") << QList<int>{100311, 100312, 100313};
    }

    void refusedPermissions()
    {
        QFETCH(QString, action);
        QFETCH(QList<int>, grants);
        TestDb db;
        twoClasses();
        kit::loginUser(grants);
        bool opened = false;
        // Set before the browser is created, because the layout action is enabled only if an
        // opener exists by then, and triggering a disabled action does nothing, so no refusal
        // would appear.
        SetGridSettingOpener([&opened](QWidget*, const QString&, const QString&, const QString&) { opened = true; });
        Browser b;
        b.rowOf(QStringLiteral("广州线缆"));
        MsgBoxRecorder rec;
        // If a delete got past the permission check, its question would be answered with "yes" and
        // the row count below would change.
        rec.answer(true);
        // The name is tried as a button first; mniN4 and mgridsetting are menu actions and take
        // the other branch.
        if (auto* button = b.w->findChild<QPushButton*>(action))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            b.w->findChild<QAction*>(action)->trigger();
        // Cleared before the checks, because a failing QCOMPARE returns at once and would leave
        // behind an opener that refers to the local `opened`.
        SetGridSettingOpener({});
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
        QVERIFY(!opened);
        // Two class rows and four partners, so nothing was deleted.
        QCOMPARE(kit::count(QStringLiteral("select count(*) from picuslink")), 6);
        QVERIFY(kit::logRows().isEmpty());
    }

    void layoutEditorIsOpenedWithItsLayout()
    {
        TestDb db;
        twoClasses();
        QStringList seen;
        SetGridSettingOpener([&seen](QWidget*, const QString& caption, const QString& layout, const QString& flag) {
            seen << caption << layout << flag;
        });
        Browser b;
        QVERIFY(b.w->mgridsetting->isEnabled());
        b.w->mgridsetting->trigger();
        SetGridSettingOpener({});
        QCOMPARE(seen, (QStringList{QStringLiteral("表格设置-商户资料"), QStringLiteral("picuslink"),
                                    QStringLiteral("BASE")}));
        // A second browser, made after the opener was removed: its layout action has to be
        // disabled.
        Browser without;
        QVERIFY(!without.w->mgridsetting->isEnabled());
    }

    void exportWritesTheListAndLogs()
    {
        TestDb db;
        twoClasses();
        Browser b;
        QTemporaryDir dir;
        // Given without an extension; the export adds .xlsx itself, as the message and the file
        // opened below show.
        const QString path = dir.filePath(QStringLiteral("商户"));
        const auto ran = kit::answerFileDialog(path);
        MsgBoxRecorder rec;
        QTest::mouseClick(b.w->sbexcel, Qt::LeftButton);
        QVERIFY(*ran);
        // The export says where it wrote the file.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("导出完成，文件已保存为：\n%1.xlsx").arg(path)});
        QVERIFY(b.w->sbexcel->isEnabled());
        QVERIFY(b.w->advgrid->isEnabled());
        WorkbookReader r;
        QVERIFY2(r.open(path + QStringLiteral(".xlsx")), qPrintable(r.errorText()));
        QCOMPARE(r.sheetNames(), QStringList{QStringLiteral("商户清单")});
        TextMatrix m;
        QVERIFY(r.readSheet(0, &m));
        // One caption row and the three partners of 华南, the class selected at the start, so 铜材厂 is
        // in m[3].
        QCOMPARE(m.size(), 4);
        QVERIFY(m[0].contains(QStringLiteral("商户名称")));
        QVERIFY(m[3].contains(QStringLiteral("铜材厂")));
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("商户资料|导出商户资料|")});
    }
};

QTEST_MAIN(TestCustomerWindows)
#include "tst_db_customerwindows.moc"
