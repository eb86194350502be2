// The document store window driven as a user drives it: the class tree and
// its dialogs, the viewer lists and what they hide, the two delete refusals.
#include "DocStore.h"
#include "DocTestKit.h"
#include "DocWindowKit.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "TestDb.h"
#include "grid/StringGrid.h"
#include "uniAddDOCClass.h"
#include "uniAddDOCClass2.h"
#include "RegisterWindows.h"
#include "WindowRegistry.h"
#include "uniUserPermissionDOC.h"
#include "unidoc.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace dockit;

namespace {

// Grid columns as passed to cells(column, row), where the column comes first. ColId is one of the
// two columns the window hides, so the tests can read it although a user does not see it.
enum Col { ColId = 1, ColName = 3 };

// Returns the names in row order, so a comparison checks sorting as well as content. Rows with an
// empty id cell are skipped, which makes a grid that keeps one blank data row count as an empty
// list.
QStringList listed(const Tfrmdoc& w)
{
    QStringList out;
    for (int r = 1; r <= w.advgrid->lastDataRow(); ++r)
        if (!w.advgrid->cells(ColId, r).isEmpty())
            out << w.advgrid->cells(ColName, r);
    return out;
}

// Looks through sub-classes as well as top classes and takes the first match, so a test should
// give its classes distinct names. Null means the tree has no such class, which deletingAClass
// uses to prove that a node is gone.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Goes through the tree's current item, so the window reacts as it does to a user's selection. Qt
// signals a change only when the item differs from the current one. A missing name fails the test,
// but the check returns from this helper only.
void select(Tfrmdoc& w, const QString& name)
{
    QTreeWidgetItem* item = node(w.tvdoc, name);
    QVERIFY2(item, qPrintable(name));
    w.tvdoc->setCurrentItem(item);
}

// Counts the operation log entries of the document module for one function and one memo. A null
// memo is turned into an empty string first, because a null could reach the database as SQL NULL,
// and FMemo = NULL matches no row.
int logRows(const QString& function, const QString& memo)
{
    return count(
        QStringLiteral(
            "SELECT COUNT(*) FROM piOperation WHERE FModule = '公司文档管理' AND FFunction = :f AND FMemo = :m"),
        {{QStringLiteral("f"), function}, {QStringLiteral("m"), memo.isNull() ? QStringLiteral("") : memo}});
}

// The one text expected for a refused class as well as for a refused action. It is compared in
// full, so a change of wording in the window has to be made here too.
const QString kRefusal = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

} // namespace

// Each test seeds its rows first and builds the window afterwards, so the window loads them on
// opening. Actions are then started by clicks and triggers. A dialog blocks the click that opens
// it, so its handler has to be armed with whenModal before the click, and the returned flag is
// checked afterwards to prove that the dialog came up.
class TestDocWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    // Qt Test runs this before each test function. Emptying the tables lets the tests reuse fixed
    // class ids and count whole tables, and logging in again undoes a test that left an ordinary
    // user logged in.
    void init()
    {
        // A table name cannot be bound as an SQL parameter, so it is joined into the statement
        // from this fixed list.
        for (const char* table : {"cq_doc_doc", "cq_doc_doc_class", "cq_user", "cq_UserPermission", "piOperation"})
            sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        addUser(QStringLiteral("系统管理员"), true);
        logIn(QStringLiteral("系统管理员"));
    }

    void treeOpensExpandedWithTheFirstTopClassSelected()
    {
        // The ids and the indexes run in opposite order: 合同 has id 1 but index 2, 证书 has id 2 but
        // index 1. Sorting by id would therefore put the wrong class on top and fail the test.
        addClass(1, 0, QStringLiteral("合同"), 2);
        addClass(2, 0, QStringLiteral("证书"), 1);
        addClass(3, 1, QStringLiteral("2024"), 1);
        addDoc(2, QStringLiteral("质检证书"), QStringLiteral("a.pdf"), "a");
        addDoc(3, QStringLiteral("销售合同"), QStringLiteral("b.pdf"), "b");
        Tfrmdoc w;
        w.show();
        // Top classes by FIndex.
        QCOMPARE(w.tvdoc->topLevelItem(0)->text(0), QStringLiteral("证书"));
        QCOMPARE(w.tvdoc->topLevelItem(1)->text(0), QStringLiteral("合同"));
        QVERIFY(w.tvdoc->topLevelItem(1)->isExpanded());
        QCOMPARE(w.selectedClass(), w.tvdoc->topLevelItem(0));
        QCOMPARE(listed(w), QStringList{QStringLiteral("质检证书")});
        QVERIFY(w.advgrid->isColumnHidden(1) && w.advgrid->isColumnHidden(2));

        // Selecting a class clears the search box and lists only what is filed directly under it.
        w.edsearch->setText(QStringLiteral("合同"));
        select(w, QStringLiteral("合同"));
        QCOMPARE(w.edsearch->text(), QString());
        // The contract is filed under 2024, a child of 合同, so the parent lists nothing: documents
        // of sub-classes are not gathered upwards.
        QCOMPARE(listed(w), QStringList());
        select(w, QStringLiteral("2024"));
        QCOMPARE(listed(w), QStringList{QStringLiteral("销售合同")});

        // The caption names what the next click will do, so it reads 收起 (collapse) while the tree
        // is expanded and 展开 (expand) once it is collapsed.
        QCOMPARE(w.sbtvce->text(), QStringLiteral("收起"));
        QTest::mouseClick(w.sbtvce, Qt::LeftButton);
        QCOMPARE(w.sbtvce->text(), QStringLiteral("展开"));
        QVERIFY(!w.tvdoc->topLevelItem(1)->isExpanded());
        QTest::mouseClick(w.sbtvce, Qt::LeftButton);
        QCOMPARE(w.sbtvce->text(), QStringLiteral("收起"));
        QVERIFY(w.tvdoc->topLevelItem(1)->isExpanded());
    }

    // With a single class the window opens without a selection, and the list stays empty although
    // a document is filed there. Tests that rely on a class being selected at the start therefore
    // seed at least two.
    void oneClassOnlyIsNotSelected()
    {
        addClass(1, 0, QStringLiteral("合同"), 1);
        addDoc(1, QStringLiteral("销售合同"), QStringLiteral("b.pdf"), "b");
        Tfrmdoc w;
        w.show();
        QCOMPARE(w.selectedClass(), nullptr);
        QCOMPARE(listed(w), QStringList());
    }

    void viewerListsRefuseAndHide()
    {
        // The user ids come from the database, so the viewer lists below are built from the
        // returned values instead of fixed numbers.
        const qint64 li = addUser(QStringLiteral("李四"));
        const qint64 wang = addUser(QStringLiteral("王五"));
        addClass(1, 0, QStringLiteral("公开"), 1);
        addClass(2, 0, QStringLiteral("机密"), 2, QString::number(wang));
        // The child admits 李四 while its parent 机密 admits only 王五. This is what tells a class's own
        // list from one inherited from the parent.
        addClass(3, 2, QStringLiteral("李四可看"), 1, QStringLiteral("%1,%2").arg(wang).arg(li));
        addDoc(1, QStringLiteral("公开 报价"), QStringLiteral("a.pdf"), "a");
        addDoc(2, QStringLiteral("机密 报价"), QStringLiteral("b.pdf"), "b");
        addDoc(3, QStringLiteral("内部 报价"), QStringLiteral("c.pdf"), "c");
        logIn(QStringLiteral("李四"));
        // Set up before the window, so a refusal shown while the window opens would be recorded as
        // well.
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        // An empty list admits everybody.
        QCOMPARE(listed(w), QStringList{QStringLiteral("公开 报价")});
        QVERIFY(boxes.shown.empty());

        // Outside the list: refused, and the list keeps its rows.
        select(w, QStringLiteral("机密"));
        QCOMPARE(boxes.lastText(), kRefusal);
        QCOMPARE(listed(w), QStringList{QStringLiteral("公开 报价")});
        // A sub-class has its own list.
        select(w, QStringLiteral("李四可看"));
        QCOMPARE(listed(w), QStringList{QStringLiteral("内部 报价")});

        // The search over every class leaves out what he may not view.
        w.edsearch->setText(QStringLiteral("报价"));
        QTest::keyClick(w.edsearch, Qt::Key_Return);
        // All three names contain 报价, so the search term alone would give three rows. The one
        // filed under 机密 is missing because of that class's viewer list.
        QCOMPARE(listed(w), (QStringList{QStringLiteral("公开 报价"), QStringLiteral("内部 报价")}));

        // The administrator sees every class whatever its list.
        logIn(QStringLiteral("系统管理员"));
        boxes.shown.clear();
        select(w, QStringLiteral("机密"));
        QVERIFY(boxes.shown.empty());
        QCOMPARE(listed(w), QStringList{QStringLiteral("机密 报价")});
        // An empty search box searches nothing.
        QTest::mouseClick(w.sbsearch, Qt::LeftButton);
        QCOMPARE(listed(w), QStringList{QStringLiteral("机密 报价")});
        w.edsearch->setText(QStringLiteral("报价"));
        QTest::mouseClick(w.sbsearch, Qt::LeftButton);
        QCOMPARE(listed(w).size(), 3);
    }

    void topClassDialog()
    {
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        // Runs the dialog once with the given name. If it is still visible after the click the
        // name was refused, so the message and the focus are checked and the dialog is rejected to
        // end its modal loop. An accepted name closes the dialog and skips that branch, which is
        // why those calls pass an empty text.
        const auto add = [&](const QString& name, const QString& expectedBox) {
            auto ran = whenModal<TfrmAddDOCClass>([&](TfrmAddDOCClass* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("公司文档大类 - 新增"));
                d->edClass->setText(name);
                QTest::mouseClick(d->btnYES, Qt::LeftButton);
                if (d->isVisible()) {
                    QCOMPARE(boxes.lastText(), expectedBox);
                    QCOMPARE(d->focusWidget(), d->edClass);
                    d->reject();
                }
            });
            QTest::mouseClick(w.sbaddclass, Qt::LeftButton);
            QVERIFY(*ran);
        };
        // Two blanks count as no name at all, so the required-field message is expected.
        add(QStringLiteral("  "), QStringLiteral("必须输入【大类名称】！"));
        add(QStringLiteral("Finance"), QString());
        add(QStringLiteral("Finance"), QStringLiteral("【大类名称】已经使用，请重新输入！"));
        add(QStringLiteral("FINANCE"), QString()); // another letter case is another name
        // Four attempts, two refused, so two rows. This would also catch a refused name that was
        // stored after all, since the helper does not check that the dialog stayed open.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_doc_class WHERE FParentID = 0")), 2);
        QCOMPARE(w.tvdoc->topLevelItemCount(), 2);
        QCOMPARE(logRows(QStringLiteral("新增文档大类"), QString()), 2);

        // Renaming to its own name is accepted; the log names the old name.
        select(w, QStringLiteral("Finance"));
        auto ran = whenModal<TfrmAddDOCClass>([&](TfrmAddDOCClass* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("公司文档大类 - 编辑"));
            QCOMPARE(d->edClass->text(), QStringLiteral("Finance"));
            // The name is confirmed unchanged, so the check for used names has to leave out the
            // class being edited. Otherwise it would find the class itself and refuse.
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbedit, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(logRows(QStringLiteral("编辑文档大类"), QStringLiteral("Finance")), 1);
        QCOMPARE(w.selectedClass(), nullptr); // the rebuilt tree has no selection
    }

    void subClassDialogFilesAndMoves()
    {
        addClass(1, 0, QStringLiteral("合同"), 1);
        addClass(2, 0, QStringLiteral("证书"), 2);
        // Index 4 with no siblings before it leaves a gap, so the largest index plus one (5)
        // differs from the number of sub-classes plus one (2).
        addClass(3, 1, QStringLiteral("2023"), 4);
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        // One dialog takes three clicks: the first two are refused and leave it open, the third
        // stores the class. On the first click both the name and the top class are missing, and
        // the message about the name comes first.
        auto ran = whenModal<TfrmAddDOCClass2>([&](TfrmAddDOCClass2* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("公司文档分类 - 新增"));
            QCOMPARE(d->tvproduct->topLevelItemCount(), 2);
            QCOMPARE(d->tvproduct->currentItem(), nullptr);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("必须输入【文档分类】！"));
            d->edModel->setText(QStringLiteral("2024"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("必须选择【文档大类】！"));
            // Item 0 is 合同, since the dialog's tree is expected in index order too. The parent id
            // checked below is therefore 1.
            d->tvproduct->setCurrentItem(d->tvproduct->topLevelItem(0));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbaddmodel, Qt::LeftButton);
        QVERIFY(*ran);
        // After the largest index among its siblings.
        QCOMPARE(count(QStringLiteral("SELECT FIndex FROM cq_doc_doc_class WHERE FName = '2024'")), 5);
        QCOMPARE(count(QStringLiteral("SELECT FParentID FROM cq_doc_doc_class WHERE FName = '2024'")), 1);
        QCOMPARE(node(w.tvdoc, QStringLiteral("2024"))->parent()->text(0), QStringLiteral("合同"));
        QCOMPARE(logRows(QStringLiteral("新增文档分类"), QString()), 1);

        // A used name under the same top class is refused.
        ran = whenModal<TfrmAddDOCClass2>([&](TfrmAddDOCClass2* d) {
            d->edModel->setText(QStringLiteral("2023"));
            d->tvproduct->setCurrentItem(d->tvproduct->topLevelItem(0));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("【文档分类】已经使用，请重新输入！"));
            d->reject();
        });
        QTest::mouseClick(w.sbaddmodel, Qt::LeftButton);
        QVERIFY(*ran);

        // Editing with another top class moves the sub-class there.
        select(w, QStringLiteral("2023"));
        ran = whenModal<TfrmAddDOCClass2>([&](TfrmAddDOCClass2* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("公司文档分类 - 编辑"));
            QCOMPARE(d->edModel->text(), QStringLiteral("2023"));
            // The present parent is already selected when editing, unlike when adding, so
            // confirming without touching the tree would keep the class where it is.
            QCOMPARE(d->tvproduct->currentItem()->text(0), QStringLiteral("合同"));
            d->tvproduct->setCurrentItem(d->tvproduct->topLevelItem(1));
            d->edModel->setText(QStringLiteral("2023年"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbedit, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(node(w.tvdoc, QStringLiteral("2023年"))->parent()->text(0), QStringLiteral("证书"));
        // Looked up by id because the name has changed. The index 4 travels with the class and is
        // not worked out anew among the children of 证书.
        QCOMPARE(count(QStringLiteral("SELECT FIndex FROM cq_doc_doc_class WHERE FClassID = 3")), 4);
        // The memo holds the name from before the edit, 2023, and not 2023年.
        QCOMPARE(logRows(QStringLiteral("编辑文档分类"), QStringLiteral("2023")), 1);
    }

    void deletingAClass()
    {
        addClass(1, 0, QStringLiteral("合同"), 1);
        addClass(2, 1, QStringLiteral("2024"), 1);
        addClass(3, 0, QStringLiteral("空"), 2);
        addDoc(2, QStringLiteral("销售合同"), QStringLiteral("b.pdf"), "b");
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        select(w, QStringLiteral("合同"));
        // The answer is set before the click, because the question is asked while the click is
        // still being handled. Each deletion below gets its own answer.
        boxes.answer(true);
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        // Two boxes in this order: the question comes first, and only after a yes is the class
        // found to have sub-classes and the deletion refused.
        QCOMPARE(boxes.texts(),
                 (QStringList{QStringLiteral("确实要删除公司文档大类【合同】吗？"),
                              QStringLiteral("公司文档大类【合同】下存在公司文档分类，不能删除此公司文档大类！")}));
        boxes.shown.clear();
        select(w, QStringLiteral("2024"));
        boxes.answer(true);
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        QCOMPARE(boxes.texts(),
                 (QStringList{QStringLiteral("确实要删除公司文档分类【2024】吗？"),
                              QStringLiteral("公司文档分类【2024】下存在公司文档文件，不能删除此公司文档分类！")}));
        // Both refusals came after a yes, so the count shows that nothing had been deleted by
        // then.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_doc_class")), 3);

        // Saying no keeps the class; yes deletes the empty one.
        select(w, QStringLiteral("空"));
        boxes.answer(false);
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_doc_class")), 3);
        select(w, QStringLiteral("空"));
        boxes.answer(true);
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_doc_class WHERE FClassID = 3")), 0);
        QCOMPARE(node(w.tvdoc, QStringLiteral("空")), nullptr);
        // 空 is a top class, yet its deletion is logged under 删除文档分类. The questions tell the two
        // levels apart, this log entry does not.
        QCOMPARE(logRows(QStringLiteral("删除文档分类"), QStringLiteral("空")), 1);
    }

    void classActionsNeedTheirPermissions()
    {
        addUser(QStringLiteral("李四"));
        addClass(1, 0, QStringLiteral("合同"), 1);
        // The second class is needed only so that the window opens with 合同 selected. The refusals
        // then cannot come from a missing selection.
        addClass(2, 0, QStringLiteral("证书"), 2);
        logIn(QStringLiteral("李四"));
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        QCOMPARE(w.selectedClass()->text(0), QStringLiteral("合同"));
        for (QToolButton* b : {w.sbaddclass, w.sbaddmodel, w.sbedit, w.sbdelete}) {
            boxes.shown.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            // The whole list is compared, so exactly one box may appear. A question or a second
            // message around the refusal would fail here.
            QCOMPARE(boxes.texts(), QStringList{kRefusal});
        }
        for (QPushButton* b : {w.sbAddGuige, w.sbexcel}) {
            boxes.shown.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(boxes.texts(), QStringList{kRefusal});
        }
        boxes.shown.clear();
        w.N1->trigger();
        QCOMPARE(boxes.texts(), QStringList{kRefusal});
        // Refused actions leave no trace in the operation log.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM piOperation")), 0);
        // The grant of the class actions does not open the administrators' ones.
        sql::exec(QStringLiteral("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (:u, 101311)"),
                  {{QStringLiteral("u"), SysParas.UserID.toInt()}});
        auto ran = whenModal<TfrmAddDOCClass>([](TfrmAddDOCClass* d) { d->reject(); });
        QTest::mouseClick(w.sbaddclass, Qt::LeftButton);
        QVERIFY(*ran);
        boxes.shown.clear();
        QTest::mouseClick(w.sbAddGuige, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{kRefusal});
    }

    void viewerListDialog()
    {
        // A second administrator beside the one from init. Neither may appear among the users on
        // offer, which is why two rows are expected there and not four.
        addUser(QStringLiteral("管理员二"), true);
        const qint64 li = addUser(QStringLiteral("李四"));
        const qint64 wang = addUser(QStringLiteral("王五"), false, false);
        addClass(1, 0, QStringLiteral("合同"), 1, QStringLiteral("%1,999").arg(wang));
        // Without a second class the window would open with nothing selected, and the dialog would
        // have no class to work on.
        addClass(2, 0, QStringLiteral("证书"), 2);
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        QCOMPARE(w.N1->text(), QStringLiteral("设置浏览权限"));
        QVERIFY(!w.N2->isEnabled());
        auto ran = whenModal<TfrmUserPermissionDOC>([&](TfrmUserPermissionDOC* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("允许查看该目录的用户  【合同】"));
            // Non-administrators only, valid or not; an id of nobody is not shown.
            QCOMPARE(d->NONPRICEGRID->lastDataRow(), 2);
            QCOMPARE(d->NONPRICEGRID->cells(2, 1), QStringLiteral("李四"));
            QCOMPARE(d->NONPRICEGRID->cells(2, 2), QStringLiteral("王五"));
            QVERIFY(d->NONPRICEGRID->isColumnHidden(1));
            QCOMPARE(d->ALLEMPLOYEEGRID->lastDataRow(), 1);
            QCOMPARE(d->ALLEMPLOYEEGRID->cells(2, 1), QStringLiteral("王五"));
            // The grid's signal is emitted directly instead of playing a mouse double click. Row 1
            // is 李四, who joins the allowed users below 王五.
            emit d->NONPRICEGRID->dblClickCell(2, 1);
            emit d->NONPRICEGRID->dblClickCell(2, 1); // twice keeps one row
            QCOMPARE(d->ALLEMPLOYEEGRID->lastDataRow(), 2);
            QCOMPARE(d->ALLEMPLOYEEGRID->cells(1, 2), QString::number(li));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        w.N1->trigger();
        QVERIFY(*ran);
        // Read back from the database. The ids stand in the order of the grid, 王五 before the newly
        // added 李四, and the 999 that matched nobody has dropped out.
        QCOMPARE(docs::LoadClass(1)->permission, QStringLiteral("%1,%2").arg(wang).arg(li));
        QCOMPARE(logRows(QStringLiteral("设置文档分类权限"), QStringLiteral("合同")), 1);

        // Removing every allowed user and confirming lets everybody view the class again.
        ran = whenModal<TfrmUserPermissionDOC>([&](TfrmUserPermissionDOC* d) {
            // Listed in FUserID order: 李四, then 王五.
            QCOMPARE(d->ALLEMPLOYEEGRID->cells(2, 1), QStringLiteral("李四"));
            emit d->ALLEMPLOYEEGRID->dblClickCell(2, 1);
            // Removing row 1 moves 王五 up into it, and column 0, the running number, starts again
            // at 1.
            QCOMPARE(d->ALLEMPLOYEEGRID->lastDataRow(), 1);
            QCOMPARE(d->ALLEMPLOYEEGRID->cells(2, 1), QStringLiteral("王五"));
            QCOMPARE(d->ALLEMPLOYEEGRID->cells(0, 1), QStringLiteral("1"));
            emit d->ALLEMPLOYEEGRID->dblClickCell(2, 1);
            // Removing the last user leaves a blank row with an empty id. Confirming must then
            // store an empty list and not a list with an empty item.
            QCOMPARE(d->ALLEMPLOYEEGRID->cells(1, 1), QString());
            emit d->ALLEMPLOYEEGRID->dblClickCell(2, 1); // an empty row: nothing
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        w.N1->trigger();
        QVERIFY(*ran);
        QCOMPARE(docs::LoadClass(1)->permission, QString());

        // Cancelled: nothing stored, yet logged.
        ran = whenModal<TfrmUserPermissionDOC>([&](TfrmUserPermissionDOC* d) {
            emit d->NONPRICEGRID->dblClickCell(2, 2);
            QTest::mouseClick(d->btnNO, Qt::LeftButton);
        });
        w.N1->trigger();
        QVERIFY(*ran);
        QCOMPARE(docs::LoadClass(1)->permission, QString());
        // The dialog was opened three times and logged each time: two confirmations and one
        // cancellation.
        QCOMPARE(logRows(QStringLiteral("设置文档分类权限"), QStringLiteral("合同")), 3);
    }

    void exportWritesTheListAndLogsTheClass()
    {
        addClass(1, 0, QStringLiteral("合同"), 1);
        // Makes the window open with 合同 selected, whose name the log entry is expected to carry.
        addClass(2, 0, QStringLiteral("证书"), 2);
        addDoc(1, QStringLiteral("销售合同"), QStringLiteral("b.pdf"), "b");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("文档.xlsx"));
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        auto ran = answerFileDialog(target);
        QTest::mouseClick(w.sbexcel, Qt::LeftButton);
        QVERIFY(*ran);
        // Only shows that something was written. The content of the workbook is not checked here.
        QVERIFY(QFileInfo(target).size() > 0);
        // Both must be usable again once the export has ended.
        QVERIFY(w.sbexcel->isEnabled() && w.advgrid->isEnabled());
        QCOMPARE(logRows(QStringLiteral("导出文档列表"), QStringLiteral("合同")), 1);
    }

    void theMainWindowOpensTheStore()
    {
        RegisterBuiltWindows();
        QVERIFY(WindowFactoryFor(QStringLiteral("Tfrmdoc")));
        QWidget* opened = OpenWindow(QStringLiteral("Tfrmdoc"));
        auto* w = qobject_cast<Tfrmdoc*>(opened);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("公司文档管理"));
        QCOMPARE(OpenWindow(QStringLiteral("Tfrmdoc")), opened); // one at a time
        // The test deletes the window itself, so it is gone before cleanupTestCase closes the
        // database.
        delete w;
    }

private:
    // Held by pointer so that the database exists only between initTestCase and cleanupTestCase,
    // not for the whole life of the test object.
    std::unique_ptr<TestDb> m_db;
};

MERLO_GUARDED_TEST_MAIN(TestDocWindow)
#include "tst_db_docwindow.moc"
