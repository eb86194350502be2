// The user list, the user editor, the permission windows and the password
// change, driven as an administrator and a clerk drive them.
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "Password.h"
#include "PermissionStore.h"
#include "RegisterWindows.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UserTestKit.h"
#include "WindowTestKit.h"
#include "WindowRegistry.h"
#include "uniMain.h"
#include "uniModPWD.h"
#include "uniModule.h"
#include "uniPermissionCopy.h"
#include "uniUser.h"
#include "uniUserEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace userkit;
using namespace windowkit;

namespace {

// Operates the user list, the dialogs opened from it, the password change and the main window
// through clicks and menu actions, then compares the grids, the recorded message texts and the
// tables. Every test has a database of its own. A modal dialog blocks the click that opens it, so
// its steps are handed to onModal() beforehand and have to end by closing the dialog. Likewise
// boxes.answer() is called before the step that asks a question. The enum numbers the columns of
// the user grid, in the order the grid shows them.
enum UserCol { ColId = 1, ColCode, ColName, ColValid, ColType, ColDescription };

// An empty type leaves the combo box as the dialog set it. For a new user that is 系统管理员, so a test
// that wants an ordinary user has to name the type.
void fillEditor(TfrmUserEdit* d, const QString& name, const QString& pw1, const QString& pw2,
                const QString& type = QString())
{
    d->edusername->setText(name);
    d->edpw1->setText(pw1);
    d->edpw2->setText(pw2);
    if (!type.isEmpty())
        d->cbtype->setCurrentText(type);
}

// Searches all levels of the tree; without the recursive flag only the top-level groups would be
// compared. Returns null if no node has exactly this name, and the first one if several do.
QTreeWidgetItem* moduleNode(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestUserWindows : public QObject {
    Q_OBJECT
private slots:
    // Done once for the class, before the first TfrmMain is built, because the main window tests
    // open registered windows from its buttons.
    void initTestCase() { RegisterBuiltWindows(); }

    void init()
    {
        // cleanup() has already emptied the pointer at this point. Without that, the new database
        // would be created while the old one was still open, since an assignment builds first and
        // destroys afterwards.
        m_db = std::make_unique<TestDb>();
        SysParas = TSysParas();
        logIn(QStringLiteral("系统管理员"));
    }
    // Runs after the test function has returned, also when it failed, so the windows declared in
    // it are gone before their database is.
    void cleanup() { m_db.reset(); }

    void newUserAndItsChecks()
    {
        MsgBoxRecorder boxes;
        TfrmUser w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("用户权限管理"));
        // Data rows count from 1 in this grid. A new database holds one administrator, so he is in
        // the first row.
        QCOMPARE(w.advgrid->cells(ColName, 1), QStringLiteral("系统管理员"));
        QVERIFY(w.advgrid->isColumnHidden(ColId));

        // A mismatch is refused and nothing is stored.
        bool seen = false;
        onModal<TfrmUserEdit>([&](TfrmUserEdit* d) {
            // Set before the checks, because a failed check leaves only the lambda and not the
            // test. The QVERIFY(seen) after the click shows that the dialog opened at all.
            seen = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("新增用户"));
            QCOMPARE(d->cbtype->currentText(), QStringLiteral("系统管理员"));
            fillEditor(d, QStringLiteral("张三"), QStringLiteral("a"), QStringLiteral("b"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            // A refused entry keeps the dialog open with its input, so the step has to end with
            // the cancel button or the click that opened the dialog would not return.
            QVERIFY(d->isVisible());
            QCOMPARE(boxes.lastText(), QStringLiteral("两次输入的密码不相同，请重新输入。"));
            QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Error);
            QTest::mouseClick(d->btnNO, Qt::LeftButton);
        });
        QTest::mouseClick(w.snnew, Qt::LeftButton);
        QVERIFY(seen);
        // Only the administrator is there, so the refused entry left no row behind.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_user")), 1);

        // Both boxes empty: the clerk logs in with an empty password.
        onModal<TfrmUserEdit>([&](TfrmUserEdit* d) {
            fillEditor(d, QStringLiteral("张三"), QString(), QString(), QStringLiteral("普通用户"));
            d->eddescription->setText(QStringLiteral("门市"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.snnew, Qt::LeftButton);
        const int row = rowOf(w.advgrid, ColName, QStringLiteral("张三"));
        // rowOf gives -1 for a name it does not find, and the checks below need a real row.
        QVERIFY(row > 0);
        QCOMPARE(w.advgrid->cells(ColType, row), QStringLiteral("普通用户"));
        QVERIFY(w.advgrid->checkBoxState(ColValid, row));
        QVERIFY(Authenticate(QStringLiteral("张三"), QString()).ok);
        QVERIFY(storedPassword(QStringLiteral("张三")).startsWith(QLatin1String("$argon2id$")));

        // A name used by another user in other letter case is refused.
        addUser(QStringLiteral("Alice"), false);
        onModal<TfrmUserEdit>([&](TfrmUserEdit* d) {
            fillEditor(d, QStringLiteral("ALICE"), QString(), QString());
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("【用户名称】已经使用，请重新输入！"));
            // Focus can only be checked in an active window, and a test platform may not activate
            // one. In that case the check passes.
            QVERIFY(d->edusername->hasFocus() || !d->isActiveWindow());
            QTest::mouseClick(d->btnNO, Qt::LeftButton);
        });
        QTest::mouseClick(w.snnew, Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_user WHERE UPPER(FUserName) = 'ALICE'")), 1);
    }

    void editingTheDescriptionKeepsTheName()
    {
        addUser(QStringLiteral("张三"), false, true, QStringLiteral("pw"));
        MsgBoxRecorder boxes;
        TfrmUser w;
        w.show();
        // The menu actions work on the selected row, so the user has to be clicked before
        // nmodiusername is triggered.
        clickRow(w.advgrid, ColName, rowOf(w.advgrid, ColName, QStringLiteral("张三")));
        onModal<TfrmUserEdit>([&](TfrmUserEdit* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("编辑用户"));
            QCOMPARE(d->edusername->text(), QStringLiteral("张三"));
            QCOMPARE(d->cbtype->currentText(), QStringLiteral("普通用户"));
            // The editor cannot change a password. The box is disabled and shows a hint, and that
            // text must not end up as the password, which is why the test logs in with "pw" at the
            // end.
            QVERIFY(!d->edpw1->isEnabled());
            QCOMPARE(d->edpw1->text(), QStringLiteral("如需更改,请使用清空密码功能"));
            d->eddescription->setText(QStringLiteral("仓库"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        w.nmodiusername->trigger();
        // No message at all may appear. The unchanged name is in the table already, but it belongs
        // to the edited user and does not count as taken.
        QCOMPARE(boxes.texts(), QStringList());
        // Looked up again and not kept from before, so the check does not depend on the row
        // staying in its place after the save.
        const int row = rowOf(w.advgrid, ColName, QStringLiteral("张三"));
        QCOMPARE(w.advgrid->cells(ColDescription, row), QStringLiteral("仓库"));
        // The password is untouched by an edit.
        QVERIFY(Authenticate(QStringLiteral("张三"), QStringLiteral("pw")).ok);
    }

    // Goes through both refusals of a deletion, then clears a password and deletes the clerk.
    // Refusals only inform, so no answer is prepared for them; clearing and deleting ask first.
    void deletionAndClearing()
    {
        const qint64 clerk = addUser(QStringLiteral("张三"), false, true, QStringLiteral("pw"));
        grant(clerk, {110210, 110211});
        MsgBoxRecorder boxes;
        TfrmUser w;
        w.show();

        // The logged-in administrator is also the last one.
        SysParas.UserName = QStringLiteral("系统管理员");
        clickRow(w.advgrid, ColName, rowOf(w.advgrid, ColName, QStringLiteral("系统管理员")));
        // Both rules apply to this row, and the message shows that the logged-in user is checked
        // before the last administrator.
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("当前登录用户不能删除！"));
        // Logged in as somebody else, the last valid administrator stays all the same.
        logIn(QStringLiteral("张三"));
        // The administrator's row is still selected from the click above. Only the login has
        // changed, so now the second rule answers.
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("系统管理员不能删除！"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_user")), 2);
        // The clerk is deleted below, which would be refused as long as he is the logged-in user.
        logIn(QStringLiteral("系统管理员"));

        // Clearing asks, then the clerk logs in with an empty box.
        clickRow(w.advgrid, ColName, rowOf(w.advgrid, ColName, QStringLiteral("张三")));
        boxes.answer(true);
        w.N4->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要清除用户【张三】的密码吗？"));
        QVERIFY(Authenticate(QStringLiteral("张三"), QString()).ok);
        QVERIFY(!Authenticate(QStringLiteral("张三"), QStringLiteral("pw")).ok);

        // Deleting asks and takes the grants along.
        clickRow(w.advgrid, ColName, rowOf(w.advgrid, ColName, QStringLiteral("张三")));
        boxes.answer(true);
        QTest::mouseClick(w.sbdelete, Qt::LeftButton);
        // The question is still the last text, so no further message follows a successful
        // deletion.
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除用户【张三】吗？"));
        QCOMPARE(rowOf(w.advgrid, ColName, QStringLiteral("张三")), -1);
        QCOMPARE(grants(clerk), QList<qint64>());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_user")), 1);
    }

    void validityAndPermissionRefusals()
    {
        // With a second valid administrator present, the refusal for 系统管理员 below cannot come from
        // the rule about the last one; it goes by his name.
        addUser(QStringLiteral("Root2"), true);
        addUser(QStringLiteral("张三"), false);
        MsgBoxRecorder boxes;
        TfrmUser w;
        w.show();
        clickRow(w.advgrid, ColName, rowOf(w.advgrid, ColName, QStringLiteral("系统管理员")));
        w.N7->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("系统管理员不允许进行此设置！"));
        clickRow(w.advgrid, ColName, rowOf(w.advgrid, ColName, QStringLiteral("Root2")));
        w.nfenpeiper->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("系统管理员无须分配权限。"));
        // Root2 stays selected from the click above. Grants can be neither set nor copied for an
        // administrator, and each action gives its own message without opening a dialog.
        w.ncopyper->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("系统管理员权限不允许复制！"));
        // Another administrator can be switched.
        boxes.answer(true);
        // N7 asks before it switches a valid user off. Root2 may be switched although he is an
        // administrator, because 系统管理员 remains valid.
        w.N7->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要使用户【Root2】失效吗？"));
        QVERIFY(!w.advgrid->checkBoxState(ColValid, rowOf(w.advgrid, ColName, QStringLiteral("Root2"))));
    }

    // Follows one path from the generator to the stored grants: show the hidden panel, generate
    // the items of a module, tick one and save it. The clerk begins with 100010 from another
    // module, which has to survive.
    void generatorAndGrantsThroughThePermissionWindow()
    {
        const qint64 clerk = addUser(QStringLiteral("张三"), false);
        // Gives the module a known name, as the test finds its tree node by it and the generated
        // items begin with it.
        sql::exec(QStringLiteral("UPDATE cq_Module SET FName = '开送货单' WHERE FModuleID = 1102"));
        grant(clerk, {100010});
        MsgBoxRecorder boxes;
        TfrmUser list;
        list.show();
        clickRow(list.advgrid, ColName, rowOf(list.advgrid, ColName, QStringLiteral("张三")));
        bool seen = false;
        onModal<TfrmModule>([&](TfrmModule* d) {
            seen = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("权限设置 - 【张三】"));
            // Nothing is listed until a module is chosen in the tree.
            QCOMPARE(d->advgrid->cells(1, 1), QString());
            QVERIFY(!d->pqxgn->isVisible());
            // The generator panel is hidden at first and appears with a double click on the title.
            QTest::mouseDClick(d->lbTitle, Qt::LeftButton);
            QVERIFY(d->pqxgn->isVisible());
            d->tvproduct->setCurrentItem(moduleNode(d->tvproduct, QStringLiteral("开送货单")));
            // Box i stands for action 10 + i, so boxes 0 and 2 give 110210 and 110212. Box 4 is
            // action 14, which has no name and yields no item, so two rows appear.
            for (int i : {0, 2, 4}) // 查看, 删除, and 特殊项1 without a name
                d->P[i]->setChecked(true);
            QTest::mouseClick(d->Button1, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("权限子项生成成功。"));
            QCOMPARE(d->advgrid->lastDataRow(), 2);
            QCOMPARE(d->advgrid->cells(1, 1), QStringLiteral("110210"));
            QCOMPARE(d->advgrid->cells(3, 1), QStringLiteral("开送货单-查看"));
            QCOMPARE(d->advgrid->cells(1, 2), QStringLiteral("110212"));
            QCOMPARE(d->advgrid->cells(3, 2), QStringLiteral("开送货单-删除"));

            // A tick is stored only by "授权".
            d->advgrid->setCheckBoxState(2, 1, true);
            // Choosing another module refills the grid from the stored grants, so the tick just
            // set is lost. It is gone when the first module is chosen again and has to be set a
            // second time before saving.
            d->tvproduct->setCurrentItem(moduleNode(d->tvproduct, QStringLiteral("物料资料")));
            QVERIFY(d->advgrid->checkBoxState(2, 1)); // 100010 held
            d->tvproduct->setCurrentItem(moduleNode(d->tvproduct, QStringLiteral("开送货单")));
            QVERIFY(!d->advgrid->checkBoxState(2, 1));
            // Only the tick column can be edited; the item name next to it cannot.
            QVERIFY(d->advgrid->canEditCell(2, 1));
            QVERIFY(!d->advgrid->canEditCell(3, 1));
            d->advgrid->setCheckBoxState(2, 1, true);
            QTest::mouseClick(d->sbedit, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("权限分配成功。"));
            QTest::mouseClick(d->sbexit, Qt::LeftButton);
        });
        list.nfenpeiper->trigger();
        QVERIFY(seen);
        // 110210 was ticked and saved. 100010 is still held because its module was not in the grid
        // at that moment.
        QCOMPARE(grants(clerk), (QList<qint64>{100010, 110210}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_ModulePermission WHERE FModuleID = 1102")), 2);
    }

    void copyOffersOrdinaryUsersOnly()
    {
        const qint64 src = addUser(QStringLiteral("张三"), false);
        // Not valid, yet still offered as a target, so grants can be prepared before the user is
        // switched on.
        const qint64 dst = addUser(QStringLiteral("李四"), false, false);
        addUser(QStringLiteral("Root2"), true);
        grant(src, {110210, 110212});
        grant(dst, {100010});
        MsgBoxRecorder boxes;
        TfrmUser list;
        list.show();
        clickRow(list.advgrid, ColName, rowOf(list.advgrid, ColName, QStringLiteral("张三")));
        onModal<TfrmPermissionCopy>([&](TfrmPermissionCopy* d) {
            QCOMPARE(d->lHINT->text(), QStringLiteral("将用户【张三】的权限复制到:"));
            QStringList offered;
            for (int i = 0; i < d->LB->count(); ++i)
                offered << d->LB->item(i)->text();
            // The source user and both administrators are left out of the list, which leaves one
            // name.
            QCOMPARE(offered, QStringList{QStringLiteral("李四")});
            // Without a selection the button only shows a message and the dialog stays open, so
            // the same dialog can be used for the real copy below.
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("请选择一个用户！"));
            d->LB->setCurrentRow(0);
            boxes.answer(true);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        list.ncopyper->trigger();
        // Only the last two texts are compared, because the request to choose a user was recorded
        // before them.
        QCOMPARE(
            boxes.texts().mid(boxes.texts().size() - 2),
            (QStringList{
                QStringLiteral(
                    "将用户【张三】的权限复制到用户【李四】。\n注意：复制过程将清空用户【李四】原有的权限！\n确实要复制吗？"),
                QStringLiteral("权限复制成功。")}));
        // 100010 is gone: the target ends with the source's grants alone, as the question had
        // announced.
        QCOMPARE(grants(dst), (QList<qint64>{110210, 110212}));
    }

    void grantDecidesWhetherTheDeliveryNoteOpens()
    {
        const qint64 clerk = addUser(QStringLiteral("张三"), false, true, QStringLiteral("pw"));
        addUser(QStringLiteral("李四"), false, true, QStringLiteral("pw"));
        // 110210 is action 10 of module 1102. It is written before the clerk logs in, while 李四
        // gets no grants at all; otherwise the two users are set up alike.
        users::WriteGrants(clerk, {{110210, true}});
        testkit::UseDatabase(*m_db);
        MsgBoxRecorder boxes;
        {
            // Each login has a block of its own, so the first main window is destroyed before the
            // second one is built.
            TfrmMain w;
            testkit::LogInMain(w, QStringLiteral("张三"), QStringLiteral("pw"));
            QTest::mouseClick(w.button(QStringLiteral("x1")), Qt::LeftButton);
            QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
            // Compared by class name, so the test needs no header of the delivery note window.
            QCOMPARE(QString::fromLatin1(w.mdiArea()->subWindowList().first()->widget()->metaObject()->className()),
                     QStringLiteral("TfrmSaleBill"));
            boxes.answer(true);
        }
        // LoginOK is global and outlives the first window. Cleared here, the second login cannot
        // pass on the success of the first.
        LoginOK = false;
        {
            TfrmMain w;
            testkit::LogInMain(w, QStringLiteral("李四"), QStringLiteral("pw"));
            QTest::mouseClick(w.button(QStringLiteral("x1")), Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
            // The message alone would not be enough: the window must not have been opened behind
            // it either.
            QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
            boxes.answer(true);
        }
    }

    void mainWindowOpensTheUserWindows()
    {
        testkit::UseDatabase(*m_db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        testkit::LogInMain(w, QStringLiteral("系统管理员"), QString());
        for (const char* control : {"sys2", "sys4", "j11"}) {
            QToolButton* b = w.button(QString::fromLatin1(control));
            // The control name is passed as the message, so a failure tells which of the three
            // buttons is missing or disabled.
            QVERIFY2(b && b->isEnabled(), control);
            QVERIFY(b->toolTip() != QStringLiteral("尚未提供"));
        }
        bool seen = false;
        onModal<TfrmModPWD>([&](TfrmModPWD* d) {
            seen = true;
            QCOMPARE(d->edusername->text(), QStringLiteral("系统管理员"));
            QTest::mouseClick(d->btnNO, Qt::LeftButton);
        });
        w.agbClick(0);
        QTest::mouseClick(w.button(QStringLiteral("sys4")), Qt::LeftButton);
        QVERIFY(seen);
        // Opening the window writes exactly one log entry, and it stays although the dialog was
        // cancelled.
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM piOperation WHERE FModule = '修改登录用户密码' AND FFunction = '进入功能'")),
                 1);
        boxes.answer(true);
    }

    void passwordChangeWindow()
    {
        addUser(QStringLiteral("张三"), false, true, QStringLiteral("old"));
        logIn(QStringLiteral("张三"));
        MsgBoxRecorder boxes;
        {
            TfrmModPWD d;
            // Shown with show() and not run as a modal dialog, so the test can work on it directly
            // and read its result afterwards.
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("更改密码"));
            d.foldpw->setText(QStringLiteral("wrong"));
            d.edpw1->setText(QStringLiteral("new"));
            d.edpw2->setText(QStringLiteral("new"));
            QTest::mouseClick(d.btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("原密码有误，请正确输入原来的密码。"));
            QVERIFY(d.isVisible());
            d.foldpw->setText(QStringLiteral("old"));
            // Differs from "new" in the last letter's case only, so the two entries are compared
            // exactly.
            d.edpw2->setText(QStringLiteral("neW"));
            QTest::mouseClick(d.btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("两次输入的密码不相同，请重新输入。"));
            d.edpw2->setText(QStringLiteral("new"));
            // edpw1 is not filled in again: it must have kept "new" through both refusals, or this
            // attempt would fail.
            QTest::mouseClick(d.btnYES, Qt::LeftButton);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // Only the two refusals showed a message; a successful change closes the window silently.
        // The cast matches the unsigned size, as QCOMPARE wants the same type on both sides.
        QCOMPARE(boxes.shown.size(), size_t(2));
        QVERIFY(storedPassword(QStringLiteral("张三")).startsWith(QLatin1String("$argon2id$")));
        QVERIFY(Authenticate(QStringLiteral("张三"), QStringLiteral("new")).ok);
        QVERIFY(!Authenticate(QStringLiteral("张三"), QStringLiteral("old")).ok);
    }

private:
    // Replaced for every test, unlike a database shared by the whole class, so these tests may
    // change any table without putting it back.
    std::unique_ptr<TestDb> m_db;
};

MERLO_GUARDED_TEST_MAIN(TestUserWindows)
#include "tst_db_userwindows.moc"
