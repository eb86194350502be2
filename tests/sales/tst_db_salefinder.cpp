// The sales finder "查找历史单据(销售)" driven offscreen as a user drives it:
// opening, searching with words and quick dates, subtotal rows and footer,
// the refusals, and the commands that wait for windows not built yet.

#include "FinderDriver.h"
#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "MsgBox.h"
#include "SaleFinderQueries.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "workbook/WorkbookReader.h"
#include "unisalebillmanagement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include "WindowRegistry.h"

#include <QtTest>

#include <memory>

namespace {

// Inserts one line of a bill. The header fields are repeated on each line, so two calls with the
// same id and different entry numbers make one bill of two lines. The number is always "SS-" plus
// the id, and the amount is worked out here: 3 at 4 gives 12. The default ftype 1 is a delivery
// note; tests pass 2 for a return.
void noteLine(int id, int entry, const QDate& day, const QString& customer, const QString& maker, const QString& status,
              const QString& model, double qty, double price, int ftype = 1)
{
    sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fzhidan, "
                             "FBillStatus, fname, fxinghao, fqty, fprice, famount) "
                             "VALUES (:i, :e, :t, :no, :d, :c, :m, :s, '电线', :x, :q, :p, :a)"),
              {{QStringLiteral("i"), id},
               {QStringLiteral("e"), entry},
               {QStringLiteral("t"), ftype},
               {QStringLiteral("no"), QStringLiteral("SS-%1").arg(id)},
               {QStringLiteral("d"), day},
               {QStringLiteral("c"), customer},
               {QStringLiteral("m"), maker},
               {QStringLiteral("s"), status},
               {QStringLiteral("x"), model},
               {QStringLiteral("q"), qty},
               {QStringLiteral("p"), price},
               {QStringLiteral("a"), qty * price}});
}

// An automatic stock-out row of delivery note `note`.
void stockRow(int id, int note)
{
    // The row is tied to its note through fautoid, the column the void and delete tests look it up
    // by. It starts as 已审核, so a later change to 已作废 can only come from the command under test.
    sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fqty, fautotypeid, fautoid, "
                             "FBillStatus) VALUES (:i, 1, 2, :no, -1, 103, :n, '已审核')"),
              {{QStringLiteral("i"), id},
               {QStringLiteral("no"), QStringLiteral("PO-%1").arg(id)},
               {QStringLiteral("n"), note}});
}

QString billState(int id)
{
    // A bill keeps its state on every line, so the lowest entry is read to get the same line each
    // time. After a command given on the second line, a changed first line shows that the whole
    // bill was written.
    return sql::scalar(
               QStringLiteral("SELECT FBillStatus FROM cqsalebill WHERE FInterID = :i ORDER BY FEntryID LIMIT 1"),
               {{QStringLiteral("i"), id}})
        .toString();
}

// Counts log rows by their function text. init() empties the table, but opening a finder may
// already log a search, so several tests take a count first and compare the difference.
int logRows(const QString& function)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FFunction = :f"),
                       {{QStringLiteral("f"), function}})
        .toInt();
}

using Finder = FinderDriver<Tfrmsalebillmanagement>;

} // namespace

// Qt Test calls the private slots in the order declared here, with init() before each test and
// before each data row. One database serves the whole run; what separates the tests is the
// clearing and the settings in init(). Most tests first store bills, then build a Finder, whose
// constructor already searches, and then compare grid cells, message boxes, log rows and stored
// rows.
class TestSaleFinder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init();
    // Releases the database when the last test is done instead of leaving it to the destructor of
    // the test object.
    void cleanupTestCase() { m_db.reset(); }

    void opensOnDeliveryNotesOfRecentDays();
    void quickDatesSetRangeAndSearch_data();
    void quickDatesSetRangeAndSearch();
    void wordsAndSubtotalsOnScreen();
    void makerSeesOnlyHisNotes();
    void searchRefusedWithoutPermission();
    void summaryStyleAndUnknownStyle();
    void actionsOnSubtotalAndFooterRowsDoNothing();
    void commandsNotBuiltAreOffered();
    void stateCommandsReadTheStoredState();
    void deleteTakesStockRowsAndOrderQuantities();
    void billsOpenByKeyOfTheirOwnKind();
    void layoutCommands();
    void exportWritesTheListAndItsLogRow();
    void summedFiguresWorkedOutInCodeNameTheirFields();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestSaleFinder::init()
{
    // Children of one test must not show up in the next list or count. The grid layout table
    // picxGridsetting is not in this list, so a width saved by a test is not taken back here.
    for (const char* t : {"cqsalebill", "cqorderbill", "cqstockbill", "piOperation"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    // The user has to be logged in before a Finder is built, because opening the window searches
    // under that user's permissions. Tests for a limited user log in again over this one.
    testusers::loginAdmin();
    // SysParas is global and some tests change it, so both values are set anew each time: the
    // opening range starts 7 days back, and style "0" lists a row for each bill line.
    SysParas.AutoSearchDay = QStringLiteral("7");
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
}

void TestSaleFinder::opensOnDeliveryNotesOfRecentDays()
{
    const QDate today = QDate::currentDate();
    // The two dates lie on either side of the limit: with 7 days the range starts at today minus
    // 7, which counts, while today minus 8 falls just outside.
    noteLine(1, 1, today.addDays(-7), QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"),
             QStringLiteral("BV"), 2, 3);
    noteLine(2, 1, today.addDays(-8), QStringLiteral("乙商行"), QStringLiteral("张三"), QStringLiteral("未审核"),
             QStringLiteral("BV"), 1, 1);
    noteLine(3, 1, today, QStringLiteral("丙"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("RVV"),
             1, 1, 2);

    // No search is asked for below; the rows and the single log row come from the search that
    // opening the window makes.
    Finder f;
    QCOMPARE(f.w->windowTitle(), QStringLiteral("查找历史单据(销售)"));
    QCOMPARE(f.w->edtype->currentText(), QStringLiteral("销售送货单"));
    QCOMPARE(f.w->dtpfrom->date(), today.addDays(-7));
    QCOMPARE(f.w->dtpto->date(), today);
    // The note of seven days ago is in, the older one and the return are not.
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("甲公司"), QStringLiteral("所有合计")}));
    // Cells are addressed as column, then row. Row 0 is the header, so the first bill line is row
    // 1, and column 0 holds the running number.
    QCOMPARE(f.grid().cells(0, 1), QStringLiteral("1"));
    QCOMPARE(logRows(QStringLiteral("查询")), 1);

    // The kind box searches again at once: the return is listed positive.
    f.w->edtype->setCurrentIndex(1);
    // Qt sends activated() when a user picks an entry, not when the index is set from code, so the
    // signal is sent by hand to act as the user's choice.
    emit f.w->edtype->activated(1);
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("丙"), QStringLiteral("所有合计")}));
    QCOMPARE(logRows(QStringLiteral("查询")), 2);
}

void TestSaleFinder::quickDatesSetRangeAndSearch_data()
{
    // The column names must match the names given to QFETCH in the test, and the types must match
    // too.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    const QDate t = QDate::currentDate();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. On a Wednesday this adds 1 - 3 = -2
    // days, on a Sunday 1 - 7 = -6, so the week always starts on the Monday at or before today.
    const QDate monday = t.addDays(1 - t.dayOfWeek());
    QTest::newRow("今周") << "今周" << monday << monday.addDays(6);
    // The last day is found as the first of the next month minus one day, which suits months of
    // any length: 1 February 2024 leads to 1 March and back to 29 February.
    QTest::newRow("今月") << "今月" << QDate(t.year(), t.month(), 1)
                          << QDate(t.year(), t.month(), 1).addMonths(1).addDays(-1);
    QTest::newRow("今年") << "今年" << QDate(t.year(), 1, 1) << QDate(t.year(), 12, 31);
    QTest::newRow("昨天") << "昨天" << t.addDays(-1) << t.addDays(-1);
}

void TestSaleFinder::quickDatesSetRangeAndSearch()
{
    QFETCH(QString, item);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // The note is dated on the first day of the range, so finding it also shows that the start day
    // is included.
    noteLine(1, 1, from, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"),
             QStringLiteral("BV"), 2, 3);
    Finder f;
    // The range is moved to days without bills first. Otherwise the opening search might already
    // list the note, for example yesterday's, and the last check would prove nothing.
    f.w->setDates(QDate(2000, 1, 1), QDate(2000, 1, 2));
    QTest::mouseClick(f.w->sbsearch, Qt::LeftButton);
    // An empty result still leaves one blank row above the footer, so the first value is an empty
    // string and first() has something to return.
    QCOMPARE(f.column("fcs").first(), QString());
    // Opening the window and the click above have logged searches already, so only the growth from
    // here on counts.
    const int before = logRows(QStringLiteral("查询"));
    QAction* a = nullptr;
    for (QAction* x : f.w->pmdate->actions()) {
        if (x->text() == item)
            a = x;
    }
    // QVERIFY leaves the test when it fails, so a menu without this entry ends here and the null
    // pointer is not used below.
    QVERIFY(a);
    QCOMPARE(f.w->pmdate->actions().size(), 7);
    a->trigger();
    QCOMPARE(f.w->dtpfrom->date(), from);
    QCOMPARE(f.w->dtpto->date(), to);
    // A quick date sets two date boxes but must search once, not once for each box.
    QCOMPARE(logRows(QStringLiteral("查询")), before + 1);
    QCOMPARE(f.column("fcs").first(), QStringLiteral("甲公司"));
}

void TestSaleFinder::wordsAndSubtotalsOnScreen()
{
    const QDate d = QDate::currentDate();
    noteLine(1, 1, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("BV"),
             3, 4);
    noteLine(2, 1, d, QStringLiteral("乙商行"), QStringLiteral("张三"), QStringLiteral("已作废"), QStringLiteral("BV"),
             10, 5);
    noteLine(2, 2, d, QStringLiteral("乙商行"), QStringLiteral("张三"), QStringLiteral("已作废"), QStringLiteral("RVV"),
             2, 20);
    Finder f;
    // The last row is the footer. Its amount is kept from the list without subtotals, to be
    // compared once they are switched on.
    const QString footerPlain = f.cell("famount", f.grid().rowCount() - 1);

    f.w->cbshowxiaoji->setChecked(true);
    f.search(QString());
    // line 1, line 2 (header blank), subtotal, line 3 (No. 4), subtotal, footer
    QCOMPARE(f.grid().rowCount(), 7);
    // The running number follows the row position: the subtotal in row 3 shows no number but still
    // uses one up, so the next bill line is No. 4.
    QCOMPARE(f.grid().cells(0, 1), QStringLiteral("1"));
    QCOMPARE(f.grid().cells(0, 2), QStringLiteral("2"));
    QCOMPARE(f.grid().cells(0, 3), QString());
    QCOMPARE(f.grid().cells(0, 4), QStringLiteral("4"));
    // The bill with the higher id comes first. Its customer stands on its first line and is blank
    // on the second, and the subtotal and footer captions are put in the same column.
    QCOMPARE(f.column("fcs"),
             (QStringList{QStringLiteral("乙商行"), QString(), QStringLiteral("本单小计"), QStringLiteral("甲公司"),
                          QStringLiteral("本单小计"), QStringLiteral("所有合计")}));
    QCOMPARE(f.cell("FBillStatus", 2), QString());
    // The void note is listed, but neither its subtotal nor the footer sums it.
    QCOMPARE(f.cell("famount", 3), QString());
    // Bill 1 gives 3 x 4 = 12. The void bill would have given 10 x 5 + 2 x 20 = 90, and the footer
    // 102, if it were summed. Subtotals show two decimals here and the footer three.
    QCOMPARE(f.cell("famount", 5), QStringLiteral("12.00"));
    QCOMPARE(f.grid().cellColor(f.col("fcs"), 3), QColor(255, 128, 255));
    QCOMPARE(f.grid().cellColor(f.col("fcs"), 5), QColor(255, 128, 255));
    QCOMPARE(f.cell("famount", 6), QStringLiteral("12.000"));
    // Equal to the footer taken before, so the subtotal rows themselves are not added into the
    // total.
    QCOMPARE(f.cell("famount", 6), footerPlain);

    // Two words, two blanks between: only the line holding both.
    f.search(QStringLiteral("乙商行  rvv"));
    // The word is typed in small letters and the model is stored in capitals, so the match ignores
    // case.
    QCOMPARE(f.column("fxinghao").first(), QStringLiteral("RVV"));
    // Header, the one matching line, its subtotal and the footer.
    QCOMPARE(f.grid().rowCount(), 4);
    // "作废" finds the void note by its state.
    f.w->cbshowxiaoji->setChecked(false);
    f.search(QStringLiteral("作废"));
    // The bill number is repeated on the second line, unlike the customer, and is blank in the
    // footer.
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("SS-2"), QStringLiteral("SS-2"), QString()}));
}

void TestSaleFinder::makerSeesOnlyHisNotes()
{
    const QDate d = QDate::currentDate();
    noteLine(1, 1, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("BV"),
             1, 1);
    noteLine(2, 1, d, QStringLiteral("乙商行"), QStringLiteral("李四"), QStringLiteral("未审核"), QStringLiteral("BV"),
             1, 1);
    noteLine(3, 1, d, QStringLiteral("丙"), QStringLiteral("李四"), QStringLiteral("未审核"), QStringLiteral("BV"), 1,
             1, 2);
    // Logged in before the window is built, so the opening search is already limited to the maker
    // 张三.
    testusers::loginUser({110210, 110310});
    Finder f;
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("甲公司"), QStringLiteral("所有合计")}));
    // The word holds a quote, brackets and an OR. Taken as plain text it matches no line; taken as
    // part of the SQL it would lift the maker limit and bring up 李四's note.
    f.search(QStringLiteral("x%') or (1=1 or fcs like '%"));
    QCOMPARE(f.column("fcs"), (QStringList{QString(), QStringLiteral("所有合计")}));
    // Returns of every maker.
    f.w->edtype->setCurrentIndex(1);
    // The return was made by 李四 and is listed all the same, so the maker limit applies to delivery
    // notes and not to returns.
    f.search(QString());
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("丙"), QStringLiteral("所有合计")}));
}

void TestSaleFinder::searchRefusedWithoutPermission()
{
    noteLine(1, 1, QDate::currentDate(), QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"),
             QStringLiteral("BV"), 1, 1);
    testusers::loginUser({110310});
    // The recorder must exist before the Finder, since the refusal is shown by the search made
    // while the window opens.
    MsgBoxRecorder boxes;
    Finder f;
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
    // A refused search is not logged.
    QCOMPARE(logRows(QStringLiteral("查询")), 0);
    QVERIFY(!f.column("fcs").contains(QStringLiteral("甲公司")));
}

void TestSaleFinder::summaryStyleAndUnknownStyle()
{
    const QDate d = QDate::currentDate();
    noteLine(1, 1, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("BV"),
             1, 2);
    noteLine(1, 2, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("RVV"),
             3, 2);
    // Set before the window is built, so that the opening search already uses the summary layout.
    SysParas.BILLSHOWSTYLE = QStringLiteral("1");
    Finder f;
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("甲公司"), QStringLiteral("所有合计")}));
    // Both lines are folded into one row with the quantity 1 + 3 = 4.
    QCOMPARE(f.cell("fqty", 1), QStringLiteral("4.00"));
    QCOMPARE(f.col("fxinghao"), 0); // the one-row-per-bill layout

    // Neither "0" nor "1": the list stays as it was, the search is logged.
    SysParas.BILLSHOWSTYLE = QStringLiteral("2");
    const int before = logRows(QStringLiteral("查询"));
    // This word matches no bill. Had the list been filled again it would be blank, so the
    // unchanged rows below show that it was left alone.
    f.search(QStringLiteral("nothing-like-this"));
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("甲公司"), QStringLiteral("所有合计")}));
    QCOMPARE(logRows(QStringLiteral("查询")), before + 1);
}

void TestSaleFinder::actionsOnSubtotalAndFooterRowsDoNothing()
{
    const QDate d = QDate::currentDate();
    noteLine(1, 1, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("BV"),
             1, 2);
    Finder f;
    f.w->cbshowxiaoji->setChecked(true);
    f.search(QString());
    QCOMPARE(f.column("fcs"),
             (QStringList{QStringLiteral("甲公司"), QStringLiteral("本单小计"), QStringLiteral("所有合计")}));
    MsgBoxRecorder boxes;
    // Counts log rows of every function, so that a row of whatever kind would be noticed.
    const int logs = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation")).toInt();
    f.doubleClick(2);
    // Row 3 is the footer. The handler takes no row of its own but works on the current cell, so
    // that is set first.
    f.w->advgrid->setCurrentCell(f.col("fcs"), 3);
    f.w->advgridDblClick();
    QVERIFY(boxes.shown.empty());
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation")).toInt(), logs);

    // A bill row: its editor is not there yet, and the user is told so.
    f.doubleClick(1);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("尚未提供")});
    // Opening a bill without an editor leaves no log row either.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation")).toInt(), logs);
}

void TestSaleFinder::commandsNotBuiltAreOffered()
{
    Finder f;
    // The print chooser and the batch window are not built yet.
    for (QAction* a : {f.w->nprint, f.w->nbatchprint, f.w->nbatchqianhui}) {
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        QCOMPARE(a->toolTip(), QStringLiteral("尚未提供"));
    }
    // No editor is registered for delivery notes in this test, so there is nothing a new bill
    // could open in. billsOpenByKeyOfTheirOwnKind() registers one and finds the button enabled.
    QVERIFY(!f.w->sbnewbill->isEnabled());
    for (QAction* a :
         {f.w->nAUDIT, f.w->nfanshen, f.w->nzuofei, f.w->nqianhui, f.w->ngridsetting, f.w->nsavegridproperty})
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    QVERIFY(f.w->sbdelete->isEnabled());
    QVERIFY(f.w->sbexcel->isEnabled());

    // Export without its permission is refused and writes no row.
    testusers::loginUser({110210});
    MsgBoxRecorder boxes;
    QTest::mouseClick(f.w->sbexcel, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
    QCOMPARE(logRows(QStringLiteral("导出")), 0);
    // A refusal must leave the button usable for another try.
    QVERIFY(f.w->sbexcel->isEnabled());
}

void TestSaleFinder::stateCommandsReadTheStoredState()
{
    const QDate d = QDate::currentDate();
    noteLine(1, 1, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("BV"),
             1, 2);
    noteLine(1, 2, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("RVV"),
             1, 2);
    stockRow(50, 1);
    Finder f;
    f.w->cbshowxiaoji->setChecked(true);
    f.search(QString());
    MsgBoxRecorder boxes;

    // The second line of the bill (status cell blank) audits the whole bill.
    f.w->advgrid->setCurrentCell(f.col("fcs"), 2);
    f.w->nAUDIT->trigger();
    // Auditing asks no question, unlike un-auditing and voiding further down.
    QVERIFY(boxes.shown.empty());
    QCOMPARE(f.cell("FBillStatus", 2), QStringLiteral("已审核"));
    // Only the cell of the current row is refreshed. Row 1 keeps its old text, and the next step
    // relies on that difference between screen and database.
    QCOMPARE(f.cell("FBillStatus", 1), QStringLiteral("未审核"));
    QCOMPARE(billState(1), QStringLiteral("已审核"));
    QCOMPARE(logRows(QStringLiteral("审核")), 1);

    // The first line still says "未审核": the stored state decides.
    f.w->advgrid->setCurrentCell(f.col("fcs"), 1);
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能重复审核！"));
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能删除！请先执行反审操作！"));
    QCOMPARE(billState(1), QStringLiteral("已审核"));

    // Un-audit and void ask first; No changes nothing.
    boxes.answer(false);
    f.w->nfanshen->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单反审到【未审核】状态吗？"));
    QCOMPARE(billState(1), QStringLiteral("已审核"));
    boxes.answer(true);
    f.w->nfanshen->trigger();
    QCOMPARE(billState(1), QStringLiteral("未审核"));
    boxes.answer(true);
    f.w->nzuofei->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单设置为【已作废】状态吗？"));
    QCOMPARE(billState(1), QStringLiteral("已作废"));
    QCOMPARE(f.cell("FBillStatus", 1), QStringLiteral("已作废"));
    // Voiding the note carries over to the stock row that belongs to it, which started as 已审核.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FBillStatus FROM cqstockbill WHERE fautoid = 1")).toString(),
             QStringLiteral("已作废"));
    f.w->nqianhui->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单在【已作废】状态，不能签回！"));

    // On a subtotal row an action does nothing, but a refused permission still speaks.
    const int shown = int(boxes.shown.size());
    f.w->advgrid->setCurrentCell(f.col("fcs"), 3);
    f.w->nAUDIT->trigger();
    QCOMPARE(int(boxes.shown.size()), shown);
    testusers::loginUser({110210});
    // The current row is still the subtotal, so the permission is checked before the row is looked
    // at.
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    // The one extra box is the refused audit; the delete click on the subtotal row adds none.
    QCOMPARE(int(boxes.shown.size()), shown + 1);
}

void TestSaleFinder::deleteTakesStockRowsAndOrderQuantities()
{
    const QDate d = QDate::currentDate();
    // The order starts in step with the note below: of 100 ordered, 30 are out and 70 remain.
    sql::exec(
        QStringLiteral("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, fqty, FOutQty, FNoOutQty, "
                       "FBillStatus) VALUES (7, 1, 'SD-7', :d, '甲公司', 100, 30, 70, '未审核')"),
        {{QStringLiteral("d"), d}});
    noteLine(1, 1, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("已作废"), QStringLiteral("BV"),
             30, 2);
    // noteLine() does not fill the link to the order line. It is set here, as the deletion needs
    // it to know which order gets its quantity back.
    sql::exec(QStringLiteral("UPDATE cqsalebill SET FQuoteInterID = 7, FQuoteEntryID = 1 WHERE FInterID = 1"));
    noteLine(2, 1, d, QStringLiteral("乙商行"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("BV"),
             5, 2);
    stockRow(50, 1);
    // A second note's stock row is there to show that the deletion takes the rows of its own note
    // alone.
    stockRow(51, 2);
    Finder f;
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("SS-2"), QStringLiteral("SS-1"), QString()}));
    MsgBoxRecorder boxes;

    // No: nothing goes, the list is searched again.
    const int searches = logRows(QStringLiteral("查询"));
    f.w->advgrid->setCurrentCell(f.col("fcs"), 2);
    // No answer has been set yet, and the recorder then answers No, as the bill still being there
    // shows.
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除销售(送货)单【SS-1-甲公司】吗？"));
    QCOMPARE(logRows(QStringLiteral("查询")), searches + 1);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = 1")).toInt(), 1);

    boxes.answer(true);
    // The search after the refused deletion filled the grid again, so the row is chosen anew.
    f.w->advgrid->setCurrentCell(f.col("fcs"), 2);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = 1")).toInt(), 0);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE fautoid = 1")).toInt(), 0);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE fautoid = 2")).toInt(), 1);
    // The note's 30 go back to the order: delivered 30 - 30 = 0, still open 70 + 30 = 100.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FOutQty FROM cqorderbill WHERE FInterID = 7")).toDouble(), 0.0);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FNoOutQty FROM cqorderbill WHERE FInterID = 7")).toDouble(), 100.0);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FMemo FROM piOperation WHERE FFunction = '删除'")).toString(),
             QStringLiteral("SS-1"));
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("SS-2"), QString()}));

    // Sign back is for delivery notes only: on returns it does nothing at all.
    f.w->edtype->setCurrentIndex(1);
    const int shown = int(boxes.shown.size());
    f.w->nqianhui->trigger();
    QCOMPARE(int(boxes.shown.size()), shown);
}

void TestSaleFinder::billsOpenByKeyOfTheirOwnKind()
{
    const QDate d = QDate::currentDate();
    noteLine(1, 1, d, QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("BV"),
             1, 2);
    noteLine(2, 1, d, QStringLiteral("乙商行"), QStringLiteral("张三"), QStringLiteral("未审核"), QStringLiteral("BV"),
             1, 2, 2);
    // Holds, in order, the key and the arguments of each window asked for, so both the choice of
    // editor and the bill passed to it can be checked.
    QList<QPair<QString, QVariantMap>> opened;
    // Two editors registered by key stand in for the real ones.
    QList<QWidget*> windows;
    sql::exec(QStringLiteral("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, fqty, FBillStatus) "
                             "VALUES (7, 1, 'SD-7', :d, '丙公司', 10, '未审核')"),
              {{QStringLiteral("d"), d}});
    for (const QString& key :
         {QStringLiteral("TfrmSaleBill"), QStringLiteral("TfrmSaleBillTuihuo"), QStringLiteral("TfrmOrderBill")}) {
        // The key is captured by value because the loop variable changes; the two lists are
        // captured by reference. The factories must therefore be taken out again before this
        // function ends.
        RegisterWindow(key, [&opened, &windows, key](QWidget*, const WindowArgs& a) {
            opened.append({key, a.values});
            windows << new QWidget;
            return windows.last();
        });
    }
    {
        Finder f;
        QVERIFY(f.w->sbnewbill->isEnabled());
        f.doubleClick(1);
        // The size is checked first, since a failed QCOMPARE leaves the test before opened[0]
        // could reach past the end.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].first, QStringLiteral("TfrmSaleBill"));
        QCOMPARE(opened[0].second.value(QStringLiteral("l_InterID")).toString(), QStringLiteral("1"));
        // Read now, while there is a single edit row; the bills opened below may add more, and the
        // query does not say which one it wants.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FMemo FROM piOperation WHERE FFunction = '编辑'")).toString(),
                 QStringLiteral("SS-1"));

        // A return opens in the return editor, never in the delivery note's.
        f.w->edtype->setCurrentIndex(1);
        f.search(QString());
        f.doubleClick(1);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[1].first, QStringLiteral("TfrmSaleBillTuihuo"));

        // An order opens in the order editor; "新增" opens a new order.
        f.w->edtype->setCurrentIndex(2);
        f.search(QString());
        f.doubleClick(1);
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[2].first, QStringLiteral("TfrmOrderBill"));
        QCOMPARE(opened[2].second.value(QStringLiteral("l_InterID")).toString(), QStringLiteral("7"));
        QVERIFY(f.w->sbnewbill->isEnabled());
        QTest::mouseClick(f.w->sbnewbill, Qt::LeftButton);
        QCOMPARE(opened.size(), 4);
        QCOMPARE(opened[3].first, QStringLiteral("TfrmOrderBill"));

        f.w->edtype->setCurrentIndex(0);
        QTest::mouseClick(f.w->sbnewbill, Qt::LeftButton);
        QCOMPARE(opened.size(), 5);
        // A new bill is opened with the id "0", where an existing one passes its own FInterID.
        QCOMPARE(opened[4].second.value(QStringLiteral("l_InterID")).toString(), QStringLiteral("0"));
        QCOMPARE(logRows(QStringLiteral("新增")), 2);
    }
    // An empty factory takes the key out again. The lambdas refer to local lists, and other tests
    // expect these editors to be absent.
    RegisterWindow(QStringLiteral("TfrmSaleBill"), WindowFactory());
    RegisterWindow(QStringLiteral("TfrmSaleBillTuihuo"), WindowFactory());
    RegisterWindow(QStringLiteral("TfrmOrderBill"), WindowFactory());
    qDeleteAll(windows);
}

void TestSaleFinder::exportWritesTheListAndItsLogRow()
{
    noteLine(1, 1, QDate::currentDate(), QStringLiteral("甲公司"), QStringLiteral("张三"), QStringLiteral("未审核"),
             QStringLiteral("BV"), 3, 2);
    QTemporaryDir dir;
    Finder f;
    // The target is given in advance on the window, and the workbook is read back from this same
    // path. The temporary directory removes it when the test ends.
    f.w->exportFile = dir.filePath(QStringLiteral("list.xlsx"));
    QTest::mouseClick(f.w->sbexcel, Qt::LeftButton);
    WorkbookReader reader;
    QVERIFY2(reader.open(f.w->exportFile), qPrintable(reader.errorText()));
    QCOMPARE(reader.sheetNames(), QStringList{QStringLiteral("销售送货单单据列表")});
    TextMatrix m;
    QVERIFY(reader.readSheet(0, &m));
    // Looks through all rows, so the check does not depend on where the title, header or columns
    // are placed in the sheet.
    bool found = false;
    for (const QStringList& row : m)
        found = found || row.contains(QStringLiteral("甲公司"));
    QVERIFY(found);
    // The log names the kind of bill as its module, not the finder window.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '导出'")).toString(),
             QStringLiteral("销售送货单"));
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FMemo FROM piOperation WHERE FFunction = '导出'")).toString(),
             QStringLiteral("单据查询界面导出查询结果"));
    QVERIFY(f.w->sbexcel->isEnabled());
    QVERIFY(f.w->advgrid->isEnabled());
}

void TestSaleFinder::layoutCommands()
{
    QList<QStringList> calls;
    // The opener writes to a local list by reference, so it is taken out at the end, after the
    // block has closed the window.
    SetGridSettingOpener([&](QWidget*, const QString& caption, const QString& layout, const QString& flag) {
        calls << QStringList{caption, layout, flag};
    });
    {
        Finder f;
        MsgBoxRecorder boxes;
        f.w->ngridsetting->trigger();
        f.w->edtype->setCurrentIndex(2);
        SysParas.BILLSHOWSTYLE = QStringLiteral("1");
        f.w->ngridsetting->trigger();
        SysParas.BILLSHOWSTYLE = QStringLiteral("9");
        f.w->ngridsetting->trigger();
        // Three triggers give two calls: style "9" has no layout, so nothing is opened and no box
        // is shown. Style "1" picks the summary layout, whose name ends in 2.
        QCOMPARE(calls, (QList<QStringList>{{QStringLiteral("表格设置 - 查询送货单"), QStringLiteral("销售查单-送货单"),
                                             QStringLiteral("REPORT")},
                                            {QStringLiteral("表格设置 - 查询订单2"), QStringLiteral("销售查单-订单2"),
                                             QStringLiteral("REPORT")}}));
        QVERIFY(boxes.shown.empty());

        // Widths go back to the layout of the last search, with a log row.
        f.w->edtype->setCurrentIndex(0);
        SysParas.BILLSHOWSTYLE = QStringLiteral("0");
        // Saving writes to the layout of the last search, so the kind and style set above take
        // effect for it only after this search.
        f.search(QString());
        f.w->advgrid->setColWidth(f.col("fcs"), 99);
        f.w->nsavegridproperty->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("表格的宽度和列顺序保存成功。"));
        // Field names may be stored in any case, so the comparison is made in capitals.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT fwidth FROM picxGridsetting WHERE ftablename = :t AND "
                                            "UPPER(ffieldname) = 'FCS'"),
                             {{QStringLiteral("t"), QStringLiteral("销售查单-送货单")}})
                     .toInt(),
                 99);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FMemo = '保存表格宽度和列顺序'"))
                     .toString(),
                 QStringLiteral("销售查单"));

        // Administrators only.
        testusers::loginUser({110210});
        f.w->ngridsetting->trigger();
        // Still the two calls from before: the refused command did not reach the opener.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    }
    SetGridSettingOpener({});
}

// A long list's first pass reads only the key and the fields the footer
// sums; a figure worked out in code that does not name the fields it reads
// makes that pass read every column of every line (a month of lines took
// four times as long to list).
void TestSaleFinder::summedFiguresWorkedOutInCodeNameTheirFields()
{
    // The queries are only built and looked at, not run, so any valid range will do and no bills
    // are stored.
    report::Filters f;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 6, 30);
    int checked = 0;
    for (const FinderKind& kind : salefinder::finderKinds()) {
        for (const auto& builder : kind.builders) {
            const report::Definition& def = builder();
            const report::Query q = def.query(f);
            // Checked before the loop, because q.parts is dereferenced below.
            QVERIFY2(q.parts, qPrintable(def.key));
            for (const report::Field& field : def.fields) {
                // Only fields that are both summed in the footer and worked out in code have to
                // name what they read; the others are skipped.
                if (!field.footer || !field.compute)
                    continue;
                ++checked;
                QVERIFY2(!field.reads.isEmpty(), qPrintable(def.key + QLatin1Char(' ') + field.name));
                for (const QString& name : field.reads) {
                    // Whole words only, so that a name such as fcs is not taken as found inside a
                    // longer one. Case is ignored because the SQL mixes both ways of writing
                    // names.
                    const QRegularExpression item(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)),
                                                  QRegularExpression::CaseInsensitiveOption);
                    QVERIFY2(item.match(q.parts->select).hasMatch(),
                             qPrintable(def.key + QLatin1Char(' ') + field.name + QLatin1Char(' ') + name));
                }
            }
        }
    }
    // Without this the test would pass with nothing checked if no field met the condition above.
    QVERIFY(checked > 0); // the delivery notes' margin at least
}

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSaleFinder)
#include "tst_db_salefinder.moc"
