// "辅助资料" and "财务资料设置" with their dialogs, driven offscreen as a
// user drives them.

#include "MsgBox.h"
#include "PartnerTestKit.h"
#include "TestDb.h"
#include "grid/StringGrid.h"
#include "uniAssistant.h"
#include "uniCwset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Shows a window of type W for the length of a test and deletes it at the end. W needs a tree and
// an advgrid, which both windows tested here have, so the helpers work on either.
template <class W>
struct Shown {
    W* w = new W;
    Shown()
    {
        // Cells are hit by real mouse events, so the window gets a workable size and must be
        // exposed before a test goes on.
        w->resize(900, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    ~Shown() { delete w; }
    // A copy would delete the same window a second time.
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    void select(const QString& node)
    {
        const auto items = w->tree->findItems(node, Qt::MatchExactly);
        // QVERIFY returns from the function when it fails, which keeps first() from being called
        // on an empty list.
        QVERIFY(!items.isEmpty());
        w->tree->setCurrentItem(items.first());
    }
    QStringList col(int c) const { return kit::column(w->advgrid, c); }
};

// Adds an entry through "新增": types the name, picks the list entry
// (when given) and presses "确定". The dialog's texts are collected.
void addEntry(TfrmAssistant* w, const QString& name, const QString& pick = {}, bool cancelAfter = false)
{
    // The arguments are captured by value because the handler runs later, during the click at the
    // end.
    kit::whenModal<TfrmAddAssistant>([name, pick, cancelAfter](TfrmAddAssistant* d) {
        kit::type(d->edName, name);
        // Leaving pick out gives a null string, and the selection in the dialog then stays as it
        // was opened.
        if (!pick.isNull())
            d->edstock->setCurrentIndex(d->edstock->findText(pick));
        QTest::mouseClick(d->btnYES, Qt::LeftButton);
        // A refused entry leaves the dialog open, and the click below would not return until
        // someone closes it. Pass cancelAfter wherever a refusal is expected.
        if (cancelAfter && d->isVisible())
            QTest::mouseClick(d->btnNO, Qt::LeftButton);
    });
    QTest::mouseClick(w->sbAddLinker, Qt::LeftButton);
}

// Reads the names straight from the table, so a test can check what was stored apart from what the
// grid shows. A table name cannot be a bound parameter, hence the arg().
QStringList names(const QString& table)
{
    QStringList out;
    QSqlQuery q = sql::exec(QStringLiteral("select FName from %1 order by FItemID").arg(table));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Tests both windows the same way: seed a table, show the window, pick a list in the tree, work
// the dialog from a handler registered beforehand, then compare grid, table, messages and log.
// Tables are emptied first where a whole grid column is compared, so that only the seeded rows
// count.
class TestListWindows : public QObject {
    Q_OBJECT

private slots:
    // Puts the administrator back before each test, which matters after the one that logs in a
    // user with few rights.
    void init() { kit::loginAdmin(); }

    void aColourNameIsUniqueInItsOwnListOnly()
    {
        TestDb db;
        Shown<TfrmAssistant> s;
        QCOMPARE(s.w->windowTitle(), QStringLiteral("辅助资料"));
        QCOMPARE(s.w->tvAssist->topLevelItemCount(), 6);
        QCOMPARE(s.w->tvAssist->currentItem()->text(0), QStringLiteral("计量单位"));
        s.select(QStringLiteral("颜色设置"));
        // The column comes first in cells: (2, 0) is the heading of column 2. Column 1 exists but
        // has width 0 and is out of sight.
        QCOMPARE(s.w->advgrid->cells(2, 0), QStringLiteral("名称"));
        QCOMPARE(s.w->advgrid->colWidth(1), 0);
        MsgBoxRecorder rec;
        addEntry(s.w, QStringLiteral("红色"));
        QCOMPARE(names(QStringLiteral("cqcolor")).count(QStringLiteral("红色")), 1);
        QVERIFY(s.col(2).contains(QStringLiteral("红色")));
        // The name is compared without its outer blanks, so " 红色 " collides with the "红色" just
        // saved.
        addEntry(s.w, QStringLiteral(" 红色 "), {}, true);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("【名称】已经使用，请重新输入！")});
        QCOMPARE(names(QStringLiteral("cqcolor")).count(QStringLiteral("红色")), 1);
        s.select(QStringLiteral("包装设置"));
        addEntry(s.w, QStringLiteral("红色"));
        // Still the one message from before: each list has its own table, and the name is checked
        // only within it.
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY(names(QStringLiteral("cqpack")).contains(QStringLiteral("红色")));
        // Three rows for two saved entries, since the refused one is logged too. Only the end of
        // the log is compared.
        QCOMPARE(kit::logRows().mid(kit::logRows().size() - 3),
                 (QStringList{QStringLiteral("辅助资料|新增辅助资料|颜色设置"),
                              QStringLiteral("辅助资料|新增辅助资料|颜色设置"),
                              QStringLiteral("辅助资料|新增辅助资料|包装设置")}));
    }

    void aWarehouseNeedsItsType()
    {
        TestDb db;
        sql::exec(QStringLiteral("delete from cqstock"));
        // The type is deliberately neither of the two that the dialog offers, so that editing
        // starts with nothing chosen.
        sql::exec(QStringLiteral("insert into cqstock (FItemID, FName, FType) values (1, '老仓', '其它')"));
        Shown<TfrmAssistant> s;
        s.select(QStringLiteral("仓库设置"));
        QCOMPARE(s.w->advgrid->cells(3, 0), QStringLiteral("仓库类别"));
        QCOMPARE(s.col(3), QStringList{QStringLiteral("其它")});
        MsgBoxRecorder rec;
        auto ran = kit::whenModal<TfrmAddAssistant>([](TfrmAddAssistant* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("仓库设置 - 编辑"));
            QCOMPARE(d->edName->text(), QStringLiteral("老仓"));
            QCOMPARE(d->edstock->currentIndex(), -1); // a type of neither kind chooses nothing
            // Saving without a type is refused and the dialog stays open, so the second press
            // below can succeed in the same dialog.
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QVERIFY(d->isVisible());
            // Entry 1 is 材料类型, as the stored value shows afterwards.
            d->edstock->setCurrentIndex(1);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        kit::doubleClickCell(s.w->advgrid, 2, 1);
        QVERIFY(*ran);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("必须选择【仓库类型】！")});
        QCOMPARE(kit::value(QStringLiteral("cqstock"), QStringLiteral("FType"), 1), QStringLiteral("材料类型"));
        QCOMPARE(kit::logRows().last(), QStringLiteral("辅助资料|编辑辅助资料|仓库设置"));
    }

    // The name alone must be unique among storage places, whatever the warehouse: A-01 in 一号仓
    // blocks A-01 in 二号仓.
    void twoStoragePlacesCannotShareAName()
    {
        TestDb db;
        sql::exec(QStringLiteral("delete from cqstock"));
        sql::exec(QStringLiteral("insert into cqstock (FItemID, FName, FType) values (1, '一号仓', '产品类型'), "
                                 "(2, '二号仓', '材料类型')"));
        Shown<TfrmAssistant> s;
        s.select(QStringLiteral("仓位设置"));
        MsgBoxRecorder rec;
        addEntry(s.w, QStringLiteral("A-01"), QStringLiteral("一号仓"));
        addEntry(s.w, QStringLiteral("A-01"), QStringLiteral("二号仓"), true);
        // A place without a warehouse is accepted, and its third column stays empty.
        addEntry(s.w, QStringLiteral("无仓位"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("【名称】已经使用，请重新输入！")});
        QCOMPARE(s.col(2), (QStringList{QStringLiteral("A-01"), QStringLiteral("无仓位")}));
        QCOMPARE(s.col(3), (QStringList{QStringLiteral("一号仓"), QString()}));
    }

    void deleteAsksAndAnEmptyListDoesNothing()
    {
        TestDb db;
        sql::exec(QStringLiteral("delete from cqdepartment"));
        sql::exec(QStringLiteral("insert into cqdepartment (FItemID, FName) values (3, '销售部')"));
        Shown<TfrmAssistant> s;
        s.select(QStringLiteral("部门设置"));
        kit::clickCell(s.w->advgrid, 2, 1);
        MsgBoxRecorder rec;
        // Agrees to the question in advance, since it comes up while the click is still being
        // handled.
        rec.answer(true);
        QTest::mouseClick(s.w->sbdeleteLinker, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要删除部门设置【销售部】吗？")});
        QVERIFY(names(QStringLiteral("cqdepartment")).isEmpty());
        QCOMPARE(kit::logRows().last(), QStringLiteral("辅助资料|删除辅助资料|部门设置-销售部"));
        // One empty row remains; neither a double click nor "删除" acts on it.
        QCOMPARE(s.w->advgrid->lastDataRow(), 1);
        QCOMPARE(s.w->advgrid->cells(1, 1), QString());
        // Should a dialog open after all, the handler closes it so that the test cannot hang, and
        // the flag then reports it.
        auto opened = kit::whenModal<TfrmAddAssistant>([](TfrmAddAssistant* d) { d->reject(); });
        kit::doubleClickCell(s.w->advgrid, 2, 1);
        QTest::mouseClick(s.w->sbdeleteLinker, Qt::LeftButton);
        // Leaves the event loop some time, so a dialog that opens late is noticed before the flag
        // is read.
        QTest::qWait(50);
        QVERIFY(!*opened);
        // Only the earlier question is there: the empty row was not asked about.
        QCOMPARE(rec.texts().size(), 1);
    }

    void aRefusedUserIsToldSo()
    {
        TestDb db;
        // This single number does not permit adding an entry.
        kit::loginUser({100910});
        Shown<TfrmAssistant> s;
        MsgBoxRecorder rec;
        QTest::mouseClick(s.w->sbAddLinker, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
    }

    // Qt Test runs accountChecks once for each row. An empty refusal means that the save must go
    // through, and a null stored means that no new account may exist afterwards.
    void accountChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        // "1,000" is refused and not read as 1000.
        QTest::newRow("thousands separator") << QStringLiteral("622-2") << QStringLiteral("1,000")
                                             << QStringLiteral("【初始余额】输入有误！") << QString();
        QTest::newRow("letters") << QStringLiteral("622-2") << QStringLiteral("abc")
                                 << QStringLiteral("【初始余额】输入有误！") << QString();
        QTest::newRow("blank balance") << QStringLiteral("622-2") << QStringLiteral("  ") << QString()
                                       << QStringLiteral("0");
        // The balance is kept as it was typed, without the outer blanks: " 1200.50 " is stored as
        // "1200.50", and the last zero must survive.
        QTest::newRow("as typed") << QStringLiteral("622-2") << QStringLiteral(" 1200.50 ") << QString()
                                  << QStringLiteral("1200.50");
        QTest::newRow("number in use") << QStringLiteral("622-1") << QString()
                                       << QStringLiteral("【银行账号】已经使用，请重新输入！") << QString();
    }
    void accountChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, balance);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        TestDb db;
        // The seeded id 4 makes the next account number 5, which the query below relies on.
        sql::exec(QStringLiteral("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) "
                                 "values (4, '公司', '工行', '622-1', '10')"));
        Shown<Tfrmcwset> s;
        QCOMPARE(s.w->tvcwset->currentItem()->text(0), QStringLiteral("银行账户"));
        QCOMPARE(s.col(5), QStringList{QStringLiteral("10")});
        MsgBoxRecorder rec;
        // Capturing by reference works because the handler runs during the click below, while the
        // locals still exist.
        auto ran = kit::whenModal<Tfrmaddcwaccount>([&](Tfrmaddcwaccount* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("银行账户 - 新增"));
            // The name is the same as that of the seeded account. The rows that expect a save show
            // that only the account number has to be unique.
            kit::type(d->edname, QStringLiteral("公司"));
            kit::type(d->edbank, QStringLiteral("农行"));
            kit::type(d->edaccount, number);
            d->edbalance->setText(balance);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            // After a refusal the dialog is still open and has to be cancelled, or the click that
            // opened it would never return.
            if (d->isVisible())
                QTest::mouseClick(d->btnNO, Qt::LeftButton);
        });
        QTest::mouseClick(s.w->sbAddLinker, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(rec.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        const QVariant v = sql::scalar(QStringLiteral("select FBALANCE from cqcwaccount where FItemID = 5"));
        // A refused account gives an invalid QVariant, which is turned into a null string to match
        // the stored column.
        QCOMPARE(v.isValid() ? v.toString() : QString(), stored);
        // This row is expected in all cases, so the attempt is logged even when the account is
        // refused.
        QCOMPARE(kit::logRows().last(), QStringLiteral("财务资料设置|新增财务资料|银行账户"));
    }

    // The check for a number in use must leave out the account being edited, or 622-1 would
    // collide with itself and no other field could be changed.
    void anAccountSavedUnchangedKeepsItsNumber()
    {
        TestDb db;
        sql::exec(QStringLiteral("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) "
                                 "values (4, '公司', '工行', '622-1', '10')"));
        Shown<Tfrmcwset> s;
        MsgBoxRecorder rec;
        auto ran = kit::whenModal<Tfrmaddcwaccount>([](Tfrmaddcwaccount* d) {
            QCOMPARE(d->edaccount->text(), QStringLiteral("622-1"));
            QTest::keyClick(d->edname, Qt::Key_Return); // Enter moves on and never saves
            QVERIFY(d->isVisible());
            d->edbank->setText(QStringLiteral("建行"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        kit::doubleClickCell(s.w->advgrid, 2, 1);
        QVERIFY(*ran);
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(kit::value(QStringLiteral("cqcwaccount"), QStringLiteral("FBANK"), 4), QStringLiteral("建行"));
    }

    // Income and expense items share one table and one set of names, so 运费 as income rules out 运费
    // as expense.
    void incomeAndExpenseItemsCannotShareAName()
    {
        TestDb db;
        sql::exec(QStringLiteral("delete from cqcwszitem"));
        sql::exec(QStringLiteral("insert into cqcwszitem (FItemID, FNAME, FTYPE) values (1, '运费', '收入')"));
        Shown<Tfrmcwset> s;
        s.select(QStringLiteral("收支项目"));
        QCOMPARE(s.col(3), QStringList{QStringLiteral("收入")});
        MsgBoxRecorder rec;
        auto ran = kit::whenModal<Tfrmaddcwszitem>([](Tfrmaddcwszitem* d) {
            // A new item starts as income; entry 1 chosen below is expense.
            QCOMPARE(d->edtype->currentText(), QStringLiteral("收入"));
            kit::type(d->edname, QStringLiteral("运费"));
            d->edtype->setCurrentIndex(1);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QVERIFY(d->isVisible());
            // The name is corrected in the same dialog after the refusal, and the type chosen
            // before has to be kept: 支出 is expected in the grid.
            d->edname->setText(QStringLiteral("运费支出"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(s.w->sbAddLinker, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("【项目名称】已经使用，请重新输入！")});
        QCOMPARE(s.col(2), (QStringList{QStringLiteral("运费"), QStringLiteral("运费支出")}));
        QCOMPARE(s.col(3), (QStringList{QStringLiteral("收入"), QStringLiteral("支出")}));
        // Deleting asks with the name and logs it after a blank.
        kit::clickCell(s.w->advgrid, 2, 2);
        rec.answer(true);
        QTest::mouseClick(s.w->sbdeleteLinker, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("确实要删除收支项目【运费支出】吗？"));
        QCOMPARE(kit::logRows().last(), QStringLiteral("财务资料设置|删除财务资料|收支项目 运费支出"));
        QCOMPARE(s.col(2), QStringList{QStringLiteral("运费")});
    }
};

// Provides main() for this test program, which runs every private slot of the class except init
// and the data function as a test.
QTEST_MAIN(TestListWindows)
#include "tst_db_listwindows.moc"
