// The purchase finder "查找历史单据(采购)" driven offscreen: opening, the two
// views with subtotal rows and footer, words matched per line and literally,
// returns shown positive, refusals, and the bill commands.

#include "FinderDriver.h"
#include "GridLayouts.h"
#include "BillParas.h"
#include "GridSettingOpener.h"
#include "MsgBox.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "workbook/WorkbookReader.h"
#include "uniProcureManagement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <QtTest>

#include <memory>

namespace {

// One row of cqcgbill. The tests fill it by position, so the member order must not change, and
// weight and memo come last because many calls leave them out. Lines that share an id belong to
// one bill and differ in entry.
struct Line {
    int id;
    int entry;
    // 1 is a stock-in bill and 2 a return, matching entries 0 and 1 of the finder's kind box.
    int ftype;
    QString supplier;
    QString status;
    QString name;
    QString model;
    // Stored with its sign: the returns in these tests carry a negative quantity, and what the
    // finder makes of that sign is part of what is checked.
    double qty;
    double price;
    double weight = 0;
    QString memo = {};
};

// Several columns are derived rather than passed. The bill number comes from the id, so every line
// with id 5 gets "CG-5"; the amount is quantity times price, so 10 at 2 stores 20; and the piece
// count is 1 or -1 after the sign of the quantity. The default day is today, which lies inside the
// finder's opening date range.
void addLine(const Line& l, const QDate& day = QDate::currentDate())
{
    sql::exec(
        QStringLiteral("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fname, "
                       "fxinghao, fqty, fprice, famount, fweight, FJIANQTY, fmemo, fzhidan) "
                       "VALUES (:i, :e, :t, :no, :d, :c, :s, :n, :x, :q, :p, :a, :w, :j, :m, '张三')"),
        {{QStringLiteral("i"), l.id},
         {QStringLiteral("e"), l.entry},
         {QStringLiteral("t"), l.ftype},
         {QStringLiteral("no"), QStringLiteral("CG-%1").arg(l.id)},
         {QStringLiteral("d"), day},
         {QStringLiteral("c"), l.supplier},
         {QStringLiteral("s"), l.status},
         {QStringLiteral("n"), l.name},
         {QStringLiteral("x"), l.model},
         {QStringLiteral("q"), l.qty},
         {QStringLiteral("p"), l.price},
         {QStringLiteral("a"), l.qty * l.price},
         {QStringLiteral("w"), l.weight},
         {QStringLiteral("j"), l.qty < 0 ? -1 : 1},
         {QStringLiteral("m"), l.memo}});
}

// An automatic material stock row made by purchase bill `bill` of kind `kind`.
void autoRow(int id, int kind, int bill)
{
    // The pair fautotypeid and fautoid is the link back to the purchase bill; the id alone is
    // ambiguous, since a stock-in bill and a return may carry the same number. The row starts as
    // 已审核, so a later change to 已作废 can be seen.
    sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fqty, fautotypeid, fautoid, "
                             "FBillStatus) VALUES (:i, 1, 11, :no, 1, :k, :b, '已审核')"),
              {{QStringLiteral("i"), id},
               {QStringLiteral("no"), QStringLiteral("CI-%1").arg(id)},
               {QStringLiteral("k"), kind},
               {QStringLiteral("b"), bill}});
}

int count(const QString& sqlText)
{
    return sql::scalar(sqlText).toInt();
}

// Counts over all modules, so searches of both kinds add up. init empties the log table, which
// makes every count start from zero in each test.
int logRows(const QString& function)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FFunction = :f"),
                       {{QStringLiteral("f"), function}})
        .toInt();
}

using Finder = FinderDriver<TfrmProcureManagement>;

} // namespace

// Qt Test runs the private slots in the order declared here, with init before each of them. The
// tests share one database, the global SysParas and the logged-in user, so a test that changes a
// setting or the login relies on init to put it back for the next one.
class TestProcureFinder : public QObject {
    Q_OBJECT
private slots:
    // Built once for the whole class. Rows in tables that init does not empty, such as picuslink
    // and cqcgfukuan, therefore stay for the tests that follow.
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init();
    void cleanupTestCase() { m_db.reset(); }

    void opensOnRecentStockInBills();
    void subtotalRowsAndFooter();
    void wordsMatchPerLineAndLiterally_data();
    void wordsMatchPerLineAndLiterally();
    void returnsShowEveryFigurePositive();
    void refusalsAndStyles();
    void billsOpenInTheEditorOfTheirKind();
    void deleteTakesTheBillsOwnAutomaticRows();
    void stateCommandsChangeTheSelectedRow();
    void exportNamesTheKind();
    void layoutCommands();

private:
    std::unique_ptr<TestDb> m_db;
};

// Runs before every test, and before every data row of the word test, so each starts with no
// bills, no stock rows and an empty log.
void TestProcureFinder::init()
{
    for (const char* t : {"cqcgbill", "cqstockbill", "piOperation"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    testusers::loginAdmin();
    // Gives the opening range its start: with 7, the from date is today minus seven days.
    SysParas.AutoSearchDay = QStringLiteral("7");
    // "0" shows one row per bill line and "1" one row per bill. The finder picks up a new value at
    // its next search, so tests change it while the window is open.
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
    // Explains the two decimals expected in line and subtotal cells. The footer of the line view
    // shows three, as in "40.000".
    SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
}

void TestProcureFinder::opensOnRecentStockInBills()
{
    // The three bills sit on the edges of the opening filter: seven days old is still listed,
    // eight days old is not, and today's return is left out because of its kind.
    const QDate today = QDate::currentDate();
    addLine({1, 1, 1, QStringLiteral("铜材厂"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"),
             2, 3},
            today.addDays(-7));
    addLine(
        {2, 1, 1, QStringLiteral("旧厂"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), 1, 1},
        today.addDays(-8));
    addLine({3, 1, 2, QStringLiteral("退货厂"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"),
             -1, 1});
    // One supplier and one customer, so that the search box has something to leave out.
    sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FTYPE, fname, FHide) VALUES "
                             "(901, 1, '供应商', '铜材厂', 0), (902, 1, '客户', '某客户', 0)"));

    // Opening the window already runs a search; the columns below are read without one being asked
    // for.
    Finder f;
    QCOMPARE(f.w->windowTitle(), QStringLiteral("查找历史单据(采购)"));
    QCOMPARE(f.w->edtype->count(), 2);
    QCOMPARE(f.w->edtype->currentText(), QStringLiteral("采购入库单"));
    QCOMPARE(f.w->dtpfrom->date(), today.addDays(-7));
    // A column read through the driver ends with the footer, whose label 所有合计 stands in the
    // supplier column.
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("铜材厂"), QStringLiteral("所有合计")}));
    QCOMPARE(f.grid().cells(0, 1), QStringLiteral("1"));
    // Only the opening search has been logged so far, so this query can find no other row.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '查询'")).toString(),
             BillParas.name(kindid::ProcureIn));
    // The search box lists suppliers only.
    QStringList listed;
    for (int i = 0; i < f.w->edcs->count(); ++i)
        listed << f.w->edcs->itemText(i);
    QVERIFY(listed.contains(QStringLiteral("铜材厂")));
    QVERIFY(!listed.contains(QStringLiteral("某客户")));

    // Choosing a kind searches by itself, which accounts for the second log row checked below.
    f.chooseKind(1);
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("退货厂"), QStringLiteral("所有合计")}));
    QCOMPARE(logRows(QStringLiteral("查询")), 2);
}

void TestProcureFinder::subtotalRowsAndFooter()
{
    // The totals below follow from these lines. Bill 5 has quantity 10 + 3 = 13, amount 10 × 2 + 3
    // × 0 = 20 and weight 1.5. Bill 9 has quantity 4, amount 4 × 5 = 20 and weight 0. Together
    // that is quantity 17 and amount 40.
    addLine({5, 1, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), 10,
             2, 1.5});
    addLine({5, 2, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("胶料"), QStringLiteral("P"), 3,
             0}); // price 0: empty
    addLine(
        {9, 1, 1, QStringLiteral("甲"), QStringLiteral("已审核"), QStringLiteral("铜线"), QStringLiteral("T2"), 4, 5});
    Finder f;
    // Without subtotals: newest bill first, every line with its header fields.
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("乙"),
                                           QStringLiteral("所有合计")}));
    QCOMPARE(f.column("fbillno").mid(0, 3),
             (QStringList{QStringLiteral("CG-9"), QStringLiteral("CG-5"), QStringLiteral("CG-5")}));
    // Row 3 is the second line of bill 5, whose price of 0 is shown as an empty cell.
    QCOMPARE(f.cell("fprice", 3), QString());
    QCOMPARE(f.cell("famount", 4), QStringLiteral("40.000"));

    // The grid now has six rows: 1 is bill 9, 2 its subtotal, 3 and 4 the lines of bill 5, 5 its
    // subtotal and 6 the footer. The second line of a bill leaves the supplier and bill number
    // empty.
    f.w->cbshowxiaoji->setChecked(true);
    f.search(QString());
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("甲"), QStringLiteral("本单小计"), QStringLiteral("乙"),
                                           QString(), QStringLiteral("本单小计"), QStringLiteral("所有合计")}));
    // The first column numbers by grid row, not by line: the subtotal in row 2 shows no number,
    // yet the next line is 3 and not 2.
    QCOMPARE(f.grid().cells(0, 1), QStringLiteral("1"));
    QCOMPARE(f.grid().cells(0, 2), QString());
    QCOMPARE(f.grid().cells(0, 3), QStringLiteral("3"));
    QCOMPARE(f.grid().cells(0, 4), QStringLiteral("4"));
    QCOMPARE(f.cell("fbillno", 4), QString());
    QCOMPARE(f.cell("famount", 5), QStringLiteral("20.00"));
    QCOMPARE(f.cell("fweight", 5), QStringLiteral("1.50"));
    QCOMPARE(f.cell("fweight", 2), QString()); // a zero subtotal shows nothing
    // The fill colour marks a subtotal row, and the check on the empty result further down uses it
    // to prove that none was added.
    QCOMPARE(f.grid().cellColor(f.col("fcs"), 2), QColor(255, 128, 255));
    QCOMPARE(f.cell("fqty", 6), QStringLiteral("17.000"));
    // Nothing found: one empty row and the footer, no subtotal row.
    f.search(QStringLiteral("无此供应商"));
    QCOMPARE(f.column("fcs"), (QStringList{QString(), QStringLiteral("所有合计")}));
    // A default QColor is invalid, meaning the cell has no colour of its own.
    QCOMPARE(f.grid().cellColor(f.col("fcs"), 1), QColor());

    // One row per bill: "显示小计" changes nothing there.
    SysParas.BILLSHOWSTYLE = QStringLiteral("1");
    f.search(QString());
    QCOMPARE(f.column("fcs"), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("所有合计")}));
    // Row 2 is bill 5, its two lines summed to 10 + 3.
    QCOMPARE(f.cell("fqty", 2), QStringLiteral("13.00"));
    // The model belongs to a single line, so the view by bill has no such column and the lookup
    // gives 0.
    QCOMPARE(f.col("fxinghao"), 0);
}

void TestProcureFinder::wordsMatchPerLineAndLiterally_data()
{
    // The rows pair the typed words with the models expected from the three lines that the test
    // function inserts. Blanks separate words, and two blanks in a row add no empty word.
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("models");
    // Both words on the same line: a word found only on another line of the
    // bill does not qualify a line.
    QTest::newRow("two words") << QStringLiteral("铜线  未审核") << QStringList{QStringLiteral("T1")};
    QTest::newRow("word on another line") << QStringLiteral("胶料 T1") << QStringList{};
    // The match is in the memo 含50%铜 of line P, so the memo is searched along with name, model and
    // status.
    QTest::newRow("percent is literal") << QStringLiteral("50%") << QStringList{QStringLiteral("P")};
    // The quote must reach the query as plain text; as part of the SQL it would end the string
    // early and the search would fail instead of finding nothing.
    QTest::newRow("quote is literal") << QStringLiteral("x'") << QStringList{};
    // The memo "axb" is there for this row: with the underscore as a LIKE wildcard, bill 2 would
    // match and T9 would appear.
    QTest::newRow("underscore is literal") << QStringLiteral("a_b") << QStringList{};
}

void TestProcureFinder::wordsMatchPerLineAndLiterally()
{
    QFETCH(QString, words);
    QFETCH(QStringList, models);
    addLine(
        {1, 1, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), 1, 1});
    addLine({1, 2, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("胶料"), QStringLiteral("P"), 1, 1,
             0, QStringLiteral("含50%铜")});
    addLine({2, 1, 1, QStringLiteral("丙"), QStringLiteral("已审核"), QStringLiteral("铜线"), QStringLiteral("T9"), 1,
             1, 0, QStringLiteral("axb")});
    Finder f;
    f.search(words);
    QStringList shown = f.column("fxinghao");
    // The footer has to go first, while it is still the last entry. The empty row of a search
    // without result is dropped next, so that such a search compares equal to an empty list.
    shown.removeLast(); // the footer
    shown.removeAll(QString());
    QCOMPARE(shown, models);
}

void TestProcureFinder::returnsShowEveryFigurePositive()
{
    // Stored amounts are -5 × 10 = -50 and -1 × 10 = -10, the weights are -2 and 0, and each line
    // has -1 piece.
    addLine({4, 1, 2, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), -5,
             10, -2});
    addLine({4, 2, 2, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T2"), -1,
             10});
    Finder f;
    f.chooseKind(1);
    // One row per line: every figure positive, as the return's editor shows
    // it, so quantity, amount, weight and pieces never disagree in sign.
    QCOMPARE(f.cell("fqty", 1), QStringLiteral("5.00"));
    QCOMPARE(f.cell("famount", 1), QStringLiteral("50.00"));
    QCOMPARE(f.cell("fweight", 1), QStringLiteral("2.00"));
    QCOMPARE(f.cell("FJIANQTY", 1), QStringLiteral("1"));
    // Row 3 is the footer, after two lines: 50 + 10.
    QCOMPARE(f.cell("famount", 3), QStringLiteral("60.000"));
    QCOMPARE(f.grid().cells(f.col("fweight"), f.grid().footerRow()), QStringLiteral("2.000"));
    // One row per bill: the sums positive too, like its lines.
    SysParas.BILLSHOWSTYLE = QStringLiteral("1");
    // The new style takes effect with this search, which folds both lines into one row: quantity 5
    // + 1, amount 50 + 10, weight 2 + 0.
    f.search(QString());
    QCOMPARE(f.cell("fqty", 1), QStringLiteral("6.00"));
    QCOMPARE(f.cell("famount", 1), QStringLiteral("60.00"));
    QCOMPARE(f.cell("fweight", 1), QStringLiteral("2.00"));
}

void TestProcureFinder::refusalsAndStyles()
{
    addLine(
        {1, 1, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), 1, 1});
    addLine(
        {2, 1, 2, QStringLiteral("丙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), -1, 1});
    {
        // Without the stock-in bills' search right: the message at once, an empty list, no log row.
        testusers::loginUser({120310});
        // Created before the finder so that it catches the message raised while the window opens.
        MsgBoxRecorder boxes;
        Finder f;
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
        QVERIFY(!f.column("fcs").contains(QStringLiteral("乙")));
        QCOMPARE(logRows(QStringLiteral("查询")), 0);
        f.chooseKind(1);
        QCOMPARE(f.column("fcs").first(), QStringLiteral("丙"));
    }
    {
        // Returns listed, then the stock-in kind refused: the return's rows go,
        // so no command can take a return for a stock-in bill.
        testusers::loginUser({120310, 120212});
        MsgBoxRecorder boxes;
        Finder f;
        f.chooseKind(1);
        QCOMPARE(f.column("fcs").first(), QStringLiteral("丙"));
        f.chooseKind(0);
        // One refusal comes from opening on the stock-in kind, the other from switching back to
        // it.
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"),
                                             QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")}));
        QVERIFY(!f.column("fcs").contains(QStringLiteral("丙")));
        // Row 1 is now the empty row. Delete must do nothing there: no further message, and both
        // bills still stored.
        f.w->advgrid->setCurrentCell(1, 1);
        QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), size_t(2));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqcgbill")).toInt(), 2);
    }
    testusers::loginAdmin();
    Finder f;
    // A day range running backwards lists nothing; an unknown style loads nothing but logs.
    f.w->setDates(QDate::currentDate(), QDate::currentDate().addDays(-1));
    f.search(QString());
    QCOMPARE(f.column("fcs"), (QStringList{QString(), QStringLiteral("所有合计")}));
    f.w->setDates(QDate::currentDate(), QDate::currentDate());
    SysParas.BILLSHOWSTYLE = QStringLiteral("2");
    // The log already holds searches from the blocks above, so only the increase is compared.
    const int before = logRows(QStringLiteral("查询"));
    f.search(QString());
    QCOMPARE(f.column("fcs"), (QStringList{QString(), QStringLiteral("所有合计")}));
    QCOMPARE(logRows(QStringLiteral("查询")), before + 1);
}

void TestProcureFinder::billsOpenInTheEditorOfTheirKind()
{
    addLine(
        {1, 1, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), 1, 2});
    addLine(
        {2, 1, 2, QStringLiteral("丙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), -1, 2});
    QList<QPair<QString, QVariantMap>> opened;
    QList<QWidget*> windows;
    for (const QString& key : {QStringLiteral("TfrmProcureBill"), QStringLiteral("TfrmProcureBillTuihuo")}) {
        // Stands in for the real editors: each factory records its key and arguments and returns a
        // plain widget. The lambdas hold references to locals of this test, so they must be
        // unregistered before it returns.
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
        f.doubleClick(1); // a further window each time
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].first, QStringLiteral("TfrmProcureBill"));
        QCOMPARE(opened[1].second.value(QStringLiteral("l_InterID")).toString(), QStringLiteral("1"));
        // Both double clicks logged the same bill number, so it does not matter which of the two
        // rows is read.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FMemo FROM piOperation WHERE FFunction = '编辑'")).toString(),
                 QStringLiteral("CG-1"));
        // The footer row opens nothing.
        f.doubleClick(2);
        QCOMPARE(opened.size(), 2);

        f.chooseKind(1);
        f.doubleClick(1);
        QCOMPARE(opened.last().first, QStringLiteral("TfrmProcureBillTuihuo"));
        // New follows the chosen kind as well, and the id "0" tells the editor to start a new
        // bill.
        QTest::mouseClick(f.w->sbnewbill, Qt::LeftButton);
        QCOMPARE(opened.last().first, QStringLiteral("TfrmProcureBillTuihuo"));
        QCOMPARE(opened.last().second.value(QStringLiteral("l_InterID")).toString(), QStringLiteral("0"));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '新增'")).toString(),
                 BillParas.name(kindid::ProcureReturn));
    }
    // An empty factory removes the reference to the local lists. The widgets are deleted here,
    // after the finder's block has ended.
    RegisterWindow(QStringLiteral("TfrmProcureBill"), WindowFactory());
    RegisterWindow(QStringLiteral("TfrmProcureBillTuihuo"), WindowFactory());
    qDeleteAll(windows);
}

void TestProcureFinder::deleteTakesTheBillsOwnAutomaticRows()
{
    addLine(
        {1, 1, 1, QStringLiteral("乙"), QStringLiteral("已作废"), QStringLiteral("铜线"), QStringLiteral("T1"), 5, 2});
    addLine(
        {1, 2, 1, QStringLiteral("乙"), QStringLiteral("已作废"), QStringLiteral("铜线"), QStringLiteral("T2"), 1, 2});
    addLine(
        {2, 1, 1, QStringLiteral("丙"), QStringLiteral("已审核"), QStringLiteral("铜线"), QStringLiteral("T1"), 1, 2});
    addLine(
        {3, 1, 2, QStringLiteral("丁"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), -1, 2});
    // Kind 112 marks rows made by a stock-in bill, kind 114 those made by a return.
    autoRow(50, 112, 1);
    autoRow(51, 112, 3); // a stock-in bill's row that happens to share the return's id
    autoRow(52, 114, 3);
    // A payment refers to the bill by its number, not its id. It is there to show that deleting
    // CG-1 leaves it alone.
    sql::exec(QStringLiteral(
        "INSERT INTO cqcgfukuan (FInterID, fbillno, finstockno, famount) VALUES (70, 'FK-70', 'CG-1', 10)"));
    Finder f;
    MsgBoxRecorder boxes;
    // An audited bill is refused; nothing goes.
    f.w->advgrid->setCurrentCell(f.col("fcs"), 1);
    QCOMPARE(f.cell("fbillno", 1), QStringLiteral("CG-2"));
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能删除！请先执行反审操作！"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = 2")), 1);

    // The void bill: No keeps it and searches again; Yes takes its lines and its own automatic rows.
    const int searches = logRows(QStringLiteral("查询"));
    // Newest bill first puts CG-2 in row 1 and the first line of CG-1 in row 2. No answer has been
    // set, and the recorder then takes the question as No.
    f.w->advgrid->setCurrentCell(f.col("fcs"), 2);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除采购入库单【CG-1-乙】吗？"));
    QCOMPARE(logRows(QStringLiteral("查询")), searches + 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = 1")), 2);
    boxes.answer(true);
    // The cell is chosen again because the search after No has filled the list anew.
    f.w->advgrid->setCurrentCell(f.col("fcs"), 2);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    // One line was selected, but the delete works on the bill id, so both lines are gone.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = 1")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 50")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcgfukuan")), 1); // payments stay
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FMemo FROM piOperation WHERE FFunction = '删除'")).toString(),
             QStringLiteral("CG-1"));
    // The list has been searched again after the delete: only CG-2 and the footer, which has no
    // bill number, are left.
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("CG-2"), QString()}));

    // A return takes the rows of kind 114 only.
    f.chooseKind(1);
    f.w->advgrid->setCurrentCell(f.col("fcs"), 1);
    boxes.answer(true);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除采购退货单【CG-3-丁】吗？"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = 3")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 52")), 0);
    // Row 51 has the same fautoid 3 but kind 112, so it survives. Deleting by id alone would take
    // it too.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 51")), 1);
}

void TestProcureFinder::stateCommandsChangeTheSelectedRow()
{
    addLine(
        {1, 1, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), 5, 2});
    addLine(
        {1, 2, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T2"), 1, 2});
    autoRow(50, 112, 1);
    Finder f;
    MsgBoxRecorder boxes;
    // Audit: the selected row only shows the new state; the other line after the next search.
    f.w->advgrid->setCurrentCell(f.col("fcs"), 1);
    f.w->nAUDIT->trigger();
    QCOMPARE(f.cell("FBillStatus", 1), QStringLiteral("已审核"));
    QCOMPARE(f.cell("FBillStatus", 2), QStringLiteral("未审核"));
    // Both lines are changed in the database, although the grid still shows the old state in row 2
    // until it is searched again.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcgbill WHERE FBillStatus = '已审核'")), 2);
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能重复审核！"));

    // Un-audit asks; then void asks and takes the automatic rows with it.
    boxes.answer(true);
    f.w->nfanshen->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单反审到【未审核】状态吗？"));
    QCOMPARE(f.cell("FBillStatus", 1), QStringLiteral("未审核"));
    // Un-auditing leaves the automatic row audited; only voiding, below, changes it.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 50")).toString(),
             QStringLiteral("已审核"));
    // The answer is set anew before each command that asks.
    boxes.answer(true);
    f.w->nzuofei->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单设置为【已作废】状态吗？"));
    QCOMPARE(f.cell("FBillStatus", 1), QStringLiteral("已作废"));
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 50")).toString(),
             QStringLiteral("已作废"));
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已经作废，不能审核！"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cqcgbill WHERE FBillStatus = '已作废'")), 2);
    // The audit was triggered three times, but the two refusals, already audited and void, left no
    // log row.
    QCOMPARE(logRows(QStringLiteral("审核")), 1);
    QCOMPARE(logRows(QStringLiteral("作废")), 1);

    // Without the void right of the stock-in kind: refused, nothing changes.
    testusers::loginUser({120210, 120315});
    f.w->nzuofei->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    QCOMPARE(logRows(QStringLiteral("作废")), 1);
}

void TestProcureFinder::exportNamesTheKind()
{
    addLine(
        {1, 1, 1, QStringLiteral("乙"), QStringLiteral("未审核"), QStringLiteral("铜线"), QStringLiteral("T1"), 5, 2});
    // Declared before the finder and the reader, so it is destroyed after them and removes the
    // exported workbook last.
    QTemporaryDir dir;
    Finder f;
    f.w->exportFile = dir.filePath(QStringLiteral("list.xlsx"));
    QTest::mouseClick(f.w->sbexcel, Qt::LeftButton);
    WorkbookReader reader;
    QVERIFY2(reader.open(f.w->exportFile), qPrintable(reader.errorText()));
    // The sheet name is the name of the kind followed by 单据列表.
    QCOMPARE(reader.sheetNames(), QStringList{QStringLiteral("采购入库单单据列表")});
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '导出'")).toString(),
             QStringLiteral("采购入库单"));
    // The export must leave the button and the grid usable again.
    QVERIFY(f.w->sbexcel->isEnabled());
    QVERIFY(f.w->advgrid->isEnabled());
}

void TestProcureFinder::layoutCommands()
{
    QList<QStringList> calls;
    // Takes the place of the real settings dialog and notes what it would be opened with. It
    // refers to a local list, so it is cleared at the end of the test.
    SetGridSettingOpener([&](QWidget*, const QString& caption, const QString& layout, const QString& flag) {
        calls << QStringList{caption, layout, flag};
    });
    {
        Finder f;
        QStringList items;
        for (QAction* a : f.w->pmmore->actions())
            items << a->text();
        // The empty text is the separator between the state commands and the layout commands.
        QCOMPARE(items, (QStringList{QStringLiteral("审核"), QStringLiteral("反审"), QStringLiteral("作废"), QString(),
                                     QStringLiteral("表格属性设置"), QStringLiteral("保存表格宽度和列顺序")}));
        MsgBoxRecorder boxes;
        f.w->ngridsetting->trigger();
        SysParas.BILLSHOWSTYLE = QStringLiteral("1");
        f.w->ngridsetting->trigger();
        SysParas.BILLSHOWSTYLE = QStringLiteral("2");
        f.w->ngridsetting->trigger();
        // Three triggers give two calls. Style "1" has a layout of its own, named with a trailing
        // 2, so the columns of the two views are kept apart; the unknown style "2" opens nothing.
        QCOMPARE(calls, (QList<QStringList>{{QStringLiteral("表格设置 - 查询采购入库单"),
                                             QStringLiteral("采购查单-采购入库单"), QStringLiteral("REPORT")},
                                            {QStringLiteral("表格设置 - 查询采购入库单2"),
                                             QStringLiteral("采购查单-采购入库单2"), QStringLiteral("REPORT")}}));
        SysParas.BILLSHOWSTYLE = QStringLiteral("0");
        // Brings the grid back to the line view before its layout is saved.
        f.search(QString());
        f.w->nsavegridproperty->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("表格的宽度和列顺序保存成功。"));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FMemo = '保存表格宽度和列顺序'"))
                     .toString(),
                 QStringLiteral("采购查单"));
        testusers::loginUser({120210});
        f.w->ngridsetting->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        // The refused command did not reach the opener.
        QCOMPARE(calls.size(), 2);
    }
    SetGridSettingOpener({});
}

// Supplies main with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestProcureFinder)
#include "tst_db_procurefinder.moc"
