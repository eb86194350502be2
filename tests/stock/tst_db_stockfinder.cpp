// The stock bill finder "查找历史单据" driven offscreen as a user drives it:
// opening, the warehouse, model and specification boxes, subtotal rows and
// footer, the bill commands with the listed kind's permissions, and a list
// that a refused search leaves empty so no command reaches bills of another
// kind.

#include "BillKinds.h"
#include "BillParas.h"
#include "DeliveredQty.h"
#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "MsgBox.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "unickcpbillmanagement.h"
#include "workbook/WorkbookReader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <QtTest>

#include <memory>
#include <tuple>

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// One stored stock row, filled by position, so the order of the fields matters to every caller.
// The quantity is signed as stored: stock-out lines pass a negative one. The texts are UTF-8
// literals.
struct Line {
    int id;
    int entry;
    int ftype;
    const char* status;
    const char* stock;
    const char* model;
    const char* spec;
    double qty;
    double price;
};

// The amount is quantity times price and so takes the sign of the quantity: -4 at 3 is stored as
// -12. An autoId above 0 also sets an automatic type, which marks the bill as made by the system.
// The number is JC- and the id for each kind.
void stockLine(const Line& l, const QDate& day, int autoId = 0)
{
    sql::exec(
        QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fstock, fdepartment, "
                       "fzhidan, FBillStatus, fname, fxinghao, fguige, fqty, fprice, famount, fautoid, fautotypeid) "
                       "VALUES (:i, :e, :t, :no, :d, :s, '生产部', '张三', :st, '电线', :x, :g, :q, :p, :a, :ai, :at)"),
        {{QStringLiteral("i"), l.id},
         {QStringLiteral("e"), l.entry},
         {QStringLiteral("t"), l.ftype},
         {QStringLiteral("no"), QStringLiteral("JC-%1").arg(l.id)},
         {QStringLiteral("d"), day},
         {QStringLiteral("s"), QString::fromUtf8(l.stock)},
         {QStringLiteral("st"), QString::fromUtf8(l.status)},
         {QStringLiteral("x"), QString::fromUtf8(l.model)},
         {QStringLiteral("g"), QString::fromUtf8(l.spec)},
         {QStringLiteral("q"), l.qty},
         {QStringLiteral("p"), l.price},
         {QStringLiteral("a"), l.qty * l.price},
         {QStringLiteral("ai"), autoId},
         {QStringLiteral("at"), autoId > 0 ? 103 : 0}});
}

// Reads the lowest entry alone, which stands for the bill because its rows change state together.
// The kind is not part of the filter, so the bill is still found after its ftype was changed.
QString billState(int id)
{
    return sql::scalar(
               QStringLiteral("SELECT FBillStatus FROM cqstockbill WHERE FInterID = :i ORDER BY FEntryID LIMIT 1"),
               {{QStringLiteral("i"), id}})
        .toString();
}

int rowsOf(int id)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = :i"),
                       {{QStringLiteral("i"), id}})
        .toInt();
}

int logRows(const QString& function)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FFunction = :f"),
                       {{QStringLiteral("f"), function}})
        .toInt();
}

// The highest FItemID is taken as the latest log row, so this gives the bill number or text logged
// by the last such command.
QString logMemo(const QString& function)
{
    return sql::scalar(
               QStringLiteral("SELECT FMemo FROM piOperation WHERE FFunction = :f ORDER BY FItemID DESC LIMIT 1"),
               {{QStringLiteral("f"), function}})
        .toString();
}

// Owns the finder window for the length of a block. A test that registers its own factories wraps
// this in an inner block, so the window is gone before those factories are taken back.
struct Finder {
    Tfrmckcpbillmanagement* w = new Tfrmckcpbillmanagement;
    Finder()
    {
        w->resize(1200, 600);
        w->show();
        // Waits until the window is on screen, since the mouse events below need laid out widgets.
        // A failure here returns from the constructor alone; the test itself goes on and is marked
        // as failed.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    ~Finder() { delete w; }
    StringGrid& grid() const { return *w->advgrid; }
    // Looks the column up by field name, so tests do not depend on the column order of the layout.
    // A field that the layout lacks gives 0, which summaryStyle uses as its check.
    int col(const char* field) const { return GetColIndex(grid(), QString::fromLatin1(field)); }
    QString cell(const char* field, int row) const { return grid().cells(col(field), row); }
    // Skips the heading in row 0 but includes subtotal rows and the footer, so an expected list
    // ends with the footer's value, often an empty string.
    QStringList column(const char* field) const
    {
        QStringList out;
        for (int r = 1; r < grid().rowCount(); ++r)
            out << cell(field, r);
        return out;
    }
    // Sends the text one character at a time, as typing does, so that whatever the box does on
    // each key takes part. The box is emptied first, otherwise the new text would be added to the
    // old. The key code is left unknown because Chinese characters have none.
    static void type(QComboBox* box, const QString& text)
    {
        box->setEditText(QString());
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, box->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    void search() { QTest::mouseClick(w->sbsearch, Qt::LeftButton); }
    // The kind box's item of a stock kind, wherever the registry puts it.
    void chooseKind(int typeId)
    {
        // The caption comes from the registry, so a missing kind shows up as index -1 and stops
        // here.
        const int index = w->edtype->findText(bills::billKind(typeId)->finder.caption);
        QVERIFY(index >= 0);
        w->edtype->setCurrentIndex(index);
        // Changing the index by code does not emit activated, which Qt reserves for a choice by
        // the user. It is emitted by hand so that the finder searches as it would after a real
        // choice.
        emit w->edtype->activated(index);
    }
    void select(int row) { grid().setCurrentCell(col("fstock"), row); }
    void doubleClick(int row)
    {
        // The rectangle belongs to the viewport, which is why the events go there and not to the
        // view. The single click first makes the row current, as a real double click would.
        const QPoint p = grid().cellRect(col("fstock"), row).center();
        QTest::mouseClick(grid().view()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid().view()->viewport(), Qt::LeftButton, {}, p);
    }
};

} // namespace

class TestStockFinder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        LoadBillTypes();
    }
    void init();
    void cleanupTestCase() { m_db.reset(); }

    void opensOnProductStockInOfRecentDays();
    void boxesNarrowTheListAsTyped_data();
    void boxesNarrowTheListAsTyped();
    void subtotalsOnScreen();
    void summaryStyle();
    void refusedSearchLeavesNothingToActOn();
    void stateCommandsReadTheStoredState();
    void automaticBillIsNeitherUnAuditedVoidedNorDeleted();
    void deleteAsksAndSearchesAgain();
    void deletingStockOutRefreshesEveryNoteItShipped();
    void materialKindsUseTheirOwnPermissions();
    void billsOpenInTheirKindsEditor();
    void billOfAnotherKindIsRefused();
    void exportAndLayoutCommands();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestStockFinder::init()
{
    // QtTest runs this before each data row too, so bills of an earlier row cannot turn up in the
    // next list. The log is emptied as well, because many tests compare absolute counts of it.
    for (const char* t : {"cqstockbill", "cqsalebill", "piOperation"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    testusers::loginAdmin();
    // The finder opens with a range starting this many days ago; the display style is put back to
    // detail rows because some tests change it.
    SysParas.AutoSearchDay = QStringLiteral("7");
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
}

void TestStockFinder::opensOnProductStockInOfRecentDays()
{
    // The three bills probe the limits of the first search: one exactly on the first day, one a
    // day too old, and one recent but of another kind.
    const QDate today = QDate::currentDate();
    stockLine({1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 10, 2}, today.addDays(-7));
    stockLine({2, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, 1}, today.addDays(-8));
    stockLine({3, 1, 2, "已审核", "成品仓库2", "BVR", "4", -4, 3}, today);

    Finder f;
    QCOMPARE(f.w->windowTitle(), QStringLiteral("查找历史单据"));
    QCOMPARE(f.w->aptitle->text(), QStringLiteral(" 仓存历史单据 - 查找"));
    QCOMPARE(f.w->edtype->currentText(), QStringLiteral("产品进仓单"));
    // The kind box offers the stock kinds of the registry, in its order.
    QStringList offered;
    // The captions are read from the box and from the registry and compared as lists, so a
    // missing, extra or misplaced kind fails.
    for (int i = 0; i < f.w->edtype->count(); ++i)
        offered << f.w->edtype->itemText(i);
    QStringList stockKinds;
    for (const bills::BillKind* k : bills::stockKinds())
        stockKinds << k->finder.caption;
    QCOMPARE(offered, stockKinds);
    QCOMPARE(f.w->dtpfrom->date(), today.addDays(-7));
    QCOMPARE(f.w->dtpto->date(), today);
    // The bill of seven days ago is in; the older one and the stock-out are not.
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("JC-1"), QString()}));
    QCOMPARE(f.column("fstock"), (QStringList{QStringLiteral("成品仓库"), QStringLiteral("所有合计")}));
    QCOMPARE(f.grid().cells(0, 1), QStringLiteral("1"));
    // One search is logged although nothing was clicked: opening the window runs it.
    QCOMPARE(logRows(QStringLiteral("查询")), 1);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '查询'")).toString(),
             QStringLiteral("产品进仓单"));
    // The boxes list every warehouse and the models of all stock bills.
    QCOMPARE(f.w->edstock->count(), int(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqstock")).toInt()));
    // BVR occurs on the stock-out bill alone, yet it is offered while the box says stock-in, so
    // the models are not limited to the chosen kind.
    QVERIFY(f.w->edxinghao->findText(QStringLiteral("BVR")) >= 0);
    // The warehouse box starts empty, so the first list is not narrowed to one warehouse.
    QCOMPARE(f.w->edstock->currentText(), QString());

    // A new kind searches at once; stock-out figures are shown positive.
    f.chooseKind(bills::ProductStockOut);
    // Stored as -4 at 3 with amount -12, the line is shown as 4.00, 3.00 and 12.00.
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("JC-3"), QString()}));
    QCOMPARE(f.cell("fqty", 1), QStringLiteral("4.00"));
    QCOMPARE(f.cell("famount", 1), QStringLiteral("12.00"));
    QCOMPARE(f.cell("fprice", 1), QStringLiteral("3.00"));
    QCOMPARE(logRows(QStringLiteral("查询")), 2);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '查询' "
                                        "ORDER BY FItemID DESC LIMIT 1"))
                 .toString(),
             QStringLiteral("产品出仓单"));
}

void TestStockFinder::boxesNarrowTheListAsTyped_data()
{
    // Each row holds the text for the three boxes and the bill numbers expected, highest id first.
    // An empty text sets no condition, and the conditions typed together must all hold.
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("bills");
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "" << QStringList{"JC-5", "JC-4", "JC-3", "JC-2", "JC-1"};
    QTest::newRow("spec anywhere inside") << ""
                                          << ""
                                          << "2.5" << QStringList{"JC-2", "JC-1"};
    QTest::newRow("warehouse part") << "仓库2"
                                    << ""
                                    << "" << QStringList{"JC-3"};
    QTest::newRow("model any case, blanks trimmed") << ""
                                                    << "  bvr "
                                                    << "" << QStringList{"JC-3"};
    // The warehouse part and the model both fit bills 1 and 2; the specification 3x then leaves
    // bill 2 alone.
    QTest::newRow("all three") << "成品"
                               << "BV"
                               << "3x" << QStringList{"JC-2"};
    // If % were a wildcard, all five bills would be listed. Taken literally, it fits only the
    // model 100%.
    QTest::newRow("percent is no wildcard") << ""
                                            << "%"
                                            << "" << QStringList{"JC-4"};
    // As a pattern, B_ would match the BV bills. Taken literally it matches no model here, so the
    // list is empty.
    QTest::newRow("underscore is no wildcard") << ""
                                               << "B_"
                                               << "" << QStringList{};
    // The lower-case text finds O'K, so the quote is passed on unharmed and the case is ignored.
    QTest::newRow("quote found as typed") << ""
                                          << "o'k"
                                          << "" << QStringList{"JC-5"};
    QTest::newRow("injection finds nothing") << "' or '1'='1"
                                             << ""
                                             << "" << QStringList{};
}

void TestStockFinder::boxesNarrowTheListAsTyped()
{
    QFETCH(QString, stock);
    QFETCH(QString, model);
    QFETCH(QString, spec);
    QFETCH(QStringList, bills);
    const QDate d = QDate::currentDate();
    // The bills are made so that each condition separates them: two warehouse names where one
    // contains the other, models that start alike, and models holding a percent sign and a quote.
    stockLine({1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, 1}, d);
    stockLine({2, 1, 1, "未审核", "成品仓库", "BV", "3x2.5", 1, 1}, d);
    stockLine({3, 1, 1, "未审核", "成品仓库2", "BVR", "4", 1, 1}, d);
    stockLine({4, 1, 1, "未审核", "原材仓库", "100%", "6", 1, 1}, d);
    stockLine({5, 1, 1, "未审核", "原材仓库", "O'K", "6", 1, 1}, d);
    Finder f;
    MsgBoxRecorder boxes;
    Finder::type(f.w->edstock, stock);
    Finder::type(f.w->edxinghao, model);
    Finder::type(f.w->edguige, spec);
    f.search();
    // A search that failed would report it in a box, so no box may appear; its text is printed if
    // one does.
    QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
    QStringList shown = f.column("fbillno");
    QCOMPARE(shown.takeLast(), QString()); // the footer
    // A search without a hit still leaves one blank line above the footer, so the expected list
    // needs one empty string in place of no entries.
    if (bills.isEmpty())
        bills << QString(); // the one empty row
    QCOMPARE(shown, bills);
}

void TestStockFinder::subtotalsOnScreen()
{
    const QDate d = QDate::currentDate();
    // Bill 1 amounts to 3 * 4 = 12. Bill 2 has lines of 10 * 5 = 50 and 2 * 20 = 40 plus a line of
    // zeros, which shows how empty figures are displayed.
    stockLine({1, 1, 1, "已审核", "成品仓库", "BV", "2.5", 3, 4}, d);
    stockLine({2, 1, 1, "未审核", "成品仓库2", "BV", "2.5", 10, 5}, d);
    stockLine({2, 2, 1, "未审核", "成品仓库2", "RVV", "4", 2, 20}, d);
    stockLine({2, 3, 1, "未审核", "成品仓库2", "RVV", "6", 0, 0}, d);
    Finder f;
    // "显示小计" alone does not search.
    f.w->cbshowxiaoji->setChecked(true);
    // Heading, four lines and footer make 6 rows. The two subtotal rows are added by the next
    // search and bring it to 8.
    QCOMPARE(f.grid().rowCount(), 6);
    f.search();
    // lines 1-3 of the newer bill, its subtotal, the older bill's line (No. 5), subtotal, footer
    QCOMPARE(f.grid().rowCount(), 8);
    QCOMPARE(f.grid().cells(0, 1), QStringLiteral("1"));
    // A subtotal row has no number of its own but still takes up a place in the count, so the line
    // after it in grid row 5 is numbered 5 and not 4.
    QCOMPARE(f.grid().cells(0, 4), QString());
    QCOMPARE(f.grid().cells(0, 5), QStringLiteral("5"));
    QCOMPARE(f.column("fstock"),
             (QStringList{QStringLiteral("成品仓库2"), QString(), QString(), QStringLiteral("本单小计"),
                          QStringLiteral("成品仓库"), QStringLiteral("本单小计"), QStringLiteral("所有合计")}));
    // Header values on a bill's first line only; its id stays on every line.
    QCOMPARE(f.column("fbillno").mid(0, 3), (QStringList{QStringLiteral("JC-2"), QString(), QString()}));
    QCOMPARE(f.column("FBillStatus").mid(0, 3), (QStringList{QStringLiteral("未审核"), QString(), QString()}));
    // The id is repeated on each line because the commands need to know the bill of whichever line
    // is chosen. Subtotal rows and the footer have no id, and so there is no bill to act on.
    QCOMPARE(f.column("FInterID"), (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"),
                                                QString(), QStringLiteral("1"), QString(), QString()}));
    // A zero quantity, price or amount is an empty cell.
    QCOMPARE(f.cell("fqty", 3), QString());
    QCOMPARE(f.cell("fprice", 3), QString());
    // The subtotal covers the bill above it: 10 + 2 + 0 = 12 in quantity and 50 + 40 + 0 = 90 in
    // amount.
    QCOMPARE(f.cell("fqty", 4), QStringLiteral("12.00"));
    QCOMPARE(f.cell("famount", 4), QStringLiteral("90.00"));
    // Rows 4 and 6 are the two subtotal rows, which are set apart by their colour.
    QCOMPARE(f.grid().cellColor(f.col("fstock"), 4), QColor(255, 128, 255));
    QCOMPARE(f.grid().cellColor(f.col("fstock"), 6), QColor(255, 128, 255));
    // The footer sums the lines, never the subtotals.
    QCOMPARE(f.cell("fqty", 7), QStringLiteral("15.000"));
    // The amounts of the bills give 90 + 12 = 102. Had the subtotals been added in, it would be
    // twice that. The footer shows three decimals where the lines show two.
    QCOMPARE(f.cell("famount", 7), QStringLiteral("102.000"));

    // Nothing found: one empty row and the footer, no subtotal row.
    f.w->setDates(d.addDays(1), d);
    // The range now runs from tomorrow to today, so no date can fall into it.
    f.search();
    QCOMPARE(f.column("fstock"), (QStringList{QString(), QStringLiteral("所有合计")}));
    QCOMPARE(f.cell("fqty", 2), QStringLiteral("0.000"));
}

void TestStockFinder::summaryStyle()
{
    const QDate d = QDate::currentDate();
    // The first bill has two lines, so that joining them into a single row can be told apart from
    // listing them.
    stockLine({1, 1, 2, "未审核", "成品仓库", "BV", "2.5", -1, 2}, d);
    stockLine({1, 2, 2, "未审核", "成品仓库", "RVV", "4", -3, 2}, d);
    stockLine({2, 1, 2, "未审核", "成品仓库", "BV", "2.5", -5, 1}, d);
    SysParas.BILLSHOWSTYLE = QStringLiteral("1");
    Finder f;
    f.chooseKind(bills::ProductStockOut);
    // One row per bill, oldest stock-out first, figures positive.
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("JC-1"), QStringLiteral("JC-2"), QString()}));
    // The first bill adds up to 1 + 3 = 4 and the second has 5, so the footer shows 9.
    QCOMPARE(f.column("fqty"), (QStringList{QStringLiteral("4.00"), QStringLiteral("5.00"), QStringLiteral("9.000")}));
    // Index 0 means the field is not in the grid: a row standing for a whole bill has no single
    // model to show.
    QCOMPARE(f.col("fxinghao"), 0);
    f.w->cbshowxiaoji->setChecked(true);
    f.search();
    // Heading, two bills and footer. Ticking the subtotals adds no rows in this style, as each row
    // is already a bill's sum.
    QCOMPARE(f.grid().rowCount(), 4);

    // Neither "0" nor "1": the list stays, the search is logged.
    SysParas.BILLSHOWSTYLE = QStringLiteral("5");
    const int before = logRows(QStringLiteral("查询"));
    f.chooseKind(bills::ProductStockIn);
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("JC-1"), QStringLiteral("JC-2"), QString()}));
    QCOMPARE(logRows(QStringLiteral("查询")), before + 1);
    // The rows shown are still the stock-out bills: commands act on them as such.
    QCOMPARE(f.w->listedKind()->ftype, 2);
}

void TestStockFinder::refusedSearchLeavesNothingToActOn()
{
    const QDate d = QDate::currentDate();
    stockLine({1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, 1}, d);
    stockLine({2, 1, 2, "未审核", "成品仓库", "BV", "2.5", -1, 1}, d);
    // Every right of the stock-in kind, none of the stock-out kind.
    testusers::loginUser({130010, 130012, 130014, 130015, 130030});
    // The first search is for stock-in, which this user may see, so a filled list is there to be
    // cleared by the refusal that follows.
    Finder f;
    QCOMPARE(f.column("fbillno").first(), QStringLiteral("JC-1"));
    MsgBoxRecorder boxes;
    // A Yes is kept ready, so a command that did reach the bill would carry out its change and be
    // caught by the checks on state and rows.
    boxes.answer(true);
    const int searches = logRows(QStringLiteral("查询"));
    f.chooseKind(bills::ProductStockOut);
    QCOMPARE(boxes.texts(), QStringList{kRefused});
    // The permission is tested before the search is logged, so the refused one leaves no trace in
    // the log.
    QCOMPARE(logRows(QStringLiteral("查询")), searches);
    QVERIFY(!f.column("fbillno").contains(QStringLiteral("JC-1")));
    // With no kind listed, the commands have nothing to work on, whatever is left in the grid.
    QVERIFY(!f.w->listedKind());

    // Whatever row is chosen, no command reaches the stock-in bill.
    for (int row = 1; row < f.grid().rowCount(); ++row) {
        // The footer is part of the loop too, so each row below the heading is tried with each of
        // the four commands.
        f.select(row);
        f.w->nAUDITClick();
        f.w->nzuofeiClick();
        f.w->sbdeleteClick();
        f.w->advgridDblClick();
    }
    // Still the one box from the refused search: the commands return without a question and
    // without a refusal of their own.
    QCOMPARE(int(boxes.shown.size()), 1);
    QCOMPARE(billState(1), QStringLiteral("未审核"));
    QCOMPARE(rowsOf(1), 1);

    // Back on the kind the user may see, the commands work again.
    f.chooseKind(bills::ProductStockIn);
    f.select(1);
    f.w->nAUDITClick();
    QCOMPARE(billState(1), QStringLiteral("已审核"));
}

void TestStockFinder::stateCommandsReadTheStoredState()
{
    const QDate d = QDate::currentDate();
    // Bill 1 has two lines, so a command given on one of them shows what happens to the status
    // cell of the other.
    stockLine({1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, 2}, d);
    stockLine({1, 2, 1, "未审核", "成品仓库", "RVV", "4", 1, 2}, d);
    stockLine({2, 1, 1, "已作废", "成品仓库", "BV", "2.5", 1, 2}, d);
    Finder f;
    f.w->cbshowxiaoji->setChecked(true);
    f.search();
    // rows: bill 2, subtotal, bill 1 line 1, bill 1 line 2, subtotal, footer
    QCOMPARE(f.column("FInterID").mid(0, 4),
             (QStringList{QStringLiteral("2"), QString(), QStringLiteral("1"), QStringLiteral("1")}));
    MsgBoxRecorder boxes;

    // Audit asks nothing; the status cell of the chosen line changes, no search runs.
    const int searches = logRows(QStringLiteral("查询"));
    f.select(4);
    // The menu is opened and closed by hand before its action is triggered, the way a user would
    // get to the command.
    QTest::mouseClick(f.w->sbmore, Qt::LeftButton);
    f.w->pmmore->close();
    f.w->nAUDIT->trigger();
    QVERIFY(boxes.shown.empty());
    QCOMPARE(billState(1), QStringLiteral("已审核"));
    QCOMPARE(f.cell("FBillStatus", 4), QStringLiteral("已审核"));
    QCOMPARE(f.cell("FBillStatus", 3), QStringLiteral("未审核"));
    QCOMPARE(logRows(QStringLiteral("查询")), searches);
    QCOMPARE(logMemo(QStringLiteral("审核")), QStringLiteral("JC-1"));
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '审核'")).toString(),
             QStringLiteral("产品进仓单"));

    // The first line still says "未审核": the stored state decides.
    f.select(3);
    // Row 3 shows 未审核, so a test against the cell would let this audit pass. The refusal shows
    // that the state is read from the table.
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能重复审核！"));
    f.w->nzuofei->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能作废！请先执行反审操作！"));

    // Un-audit asks; No changes nothing, Yes goes back to "未审核".
    boxes.answer(false);
    // The first un-audit is answered with No and must leave the stored state alone. The second is
    // answered with Yes and returns the bill to 未审核.
    f.w->nfanshen->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单反审到【未审核】状态吗？"));
    QCOMPARE(billState(1), QStringLiteral("已审核"));
    boxes.answer(true);
    f.w->nfanshen->trigger();
    QCOMPARE(billState(1), QStringLiteral("未审核"));
    QCOMPARE(f.cell("FBillStatus", 3), QStringLiteral("未审核"));
    // Now that the bill is open again, a further un-audit is refused before any question is asked.
    f.w->nfanshen->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单还在【未审核】状态，不能反审！"));

    // A void bill is neither audited nor voided again, nor un-audited.
    f.select(1);
    // Row 1 is bill 2, stored as void. All three state commands refuse it, each with its own text.
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已经作废，不能审核！"));
    f.w->nzuofei->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已经作废，不能再次作废！"));
    f.w->nfanshen->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已经作废，不能反审！"));
    QCOMPARE(billState(2), QStringLiteral("已作废"));

    // Void asks first.
    f.select(3);
    // The answer is queued before the command, since the question is put and answered while
    // trigger() is still running.
    boxes.answer(true);
    f.w->nzuofei->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单设置为【已作废】状态吗？"));
    QCOMPARE(billState(1), QStringLiteral("已作废"));
    QCOMPARE(logMemo(QStringLiteral("作废")), QStringLiteral("JC-1"));

    // On a subtotal row nothing happens, but a refused permission still speaks.
    const int shown = int(boxes.shown.size());
    const int logs = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation")).toInt();
    // Row 2 is the subtotal of bill 2. As administrator, each command ends there without a box,
    // since the row has no id.
    f.select(2);
    f.w->nAUDIT->trigger();
    f.w->sbdeleteClick();
    f.w->advgridDblClick();
    QCOMPARE(int(boxes.shown.size()), shown);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation")).toInt(), logs);
    // The same row, but with a user who may only look at the list: the refusal appears, so the
    // permission is asked before the row is examined.
    testusers::loginUser({130010});
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), kRefused);

    // A bill deleted elsewhere is refused; no cell changes and no log row.
    testusers::loginAdmin();
    sql::exec(QStringLiteral("DELETE FROM cqstockbill WHERE FInterID = 2"));
    f.select(1);
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("单据不存在，可能已被删除。"));
    // The status cell keeps its old text, as the grid is changed only after the command has
    // succeeded.
    QCOMPARE(f.cell("FBillStatus", 1), QStringLiteral("已作废"));
    // One audit in the whole test succeeded; none of the refused ones was logged.
    QCOMPARE(logRows(QStringLiteral("审核")), 1);
}

void TestStockFinder::automaticBillIsNeitherUnAuditedVoidedNorDeleted()
{
    const QDate d = QDate::currentDate();
    // Two automatic bills, one audited and one void, to show which reason for refusal comes first
    // when several apply.
    stockLine({8, 1, 2, "已审核", "成品仓库", "BV", "2.5", -1, 2}, d, 50);
    stockLine({9, 1, 2, "已作废", "成品仓库", "BV", "2.5", -1, 2}, d, 51);
    Finder f;
    f.chooseKind(bills::ProductStockOut);
    QCOMPARE(f.column("FInterID"), (QStringList{QStringLiteral("9"), QStringLiteral("8"), QString()}));
    MsgBoxRecorder boxes;
    // Two Yes answers are queued and must both be left at the end, which proves that each command
    // was refused without asking.
    boxes.answer(true);
    boxes.answer(true);
    // The higher id is listed first, so row 2 is the audited bill 8 and row 1 the void bill 9.
    f.select(2);
    f.w->nfanshen->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单是系统自动生成的单据，不能反审！"));
    f.w->nzuofei->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能作废！请先执行反审操作！"));
    // The state is refused before the permission is asked.
    testusers::loginUser({130110});
    // This user lacks the delete right as well, so two refusals are possible. The one about the
    // state appears, since it is tested first.
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已在【已审核】状态，不能删除！请先执行反审操作！"));
    QCOMPARE(billState(8), QStringLiteral("已审核"));
    QCOMPARE(rowsOf(8), 1);
    // A void automatic bill: the state speaks before the automatic test.
    testusers::loginAdmin();
    f.select(1);
    f.w->nfanshen->trigger();
    QCOMPARE(boxes.lastText(), QStringLiteral("本单已经作废，不能反审！"));
    QCOMPARE(boxes.answers.size(), size_t(2)); // no question was asked
    QCOMPARE(logRows(QStringLiteral("反审")) + logRows(QStringLiteral("作废")) + logRows(QStringLiteral("删除")), 0);
}

void TestStockFinder::deleteAsksAndSearchesAgain()
{
    const QDate d = QDate::currentDate();
    // Two lines in bill 1 make it possible to see that a delete given on one line removes the
    // whole bill.
    stockLine({1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, 2}, d);
    stockLine({1, 2, 1, "未审核", "成品仓库", "RVV", "4", 1, 2}, d);
    stockLine({2, 1, 1, "已作废", "成品仓库2", "BV", "2.5", 1, 2}, d);
    // Without the delete right: refused after the state test.
    testusers::loginUser({130010});
    Finder f;
    MsgBoxRecorder boxes;
    // The list holds bill 2 in row 1 and the two lines of bill 1 below it, so row 3 is the second
    // line of an unaudited bill. Its state permits the delete and only the right is missing.
    f.select(3);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{kRefused});
    testusers::loginAdmin();

    // No: nothing goes, the list is searched again.
    const int searches = logRows(QStringLiteral("查询"));
    // No answer is queued for this question, which then counts as No.
    f.select(2);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除产品进仓单【JC-1-成品仓库】吗？"));
    // The search runs after the question was answered, even with No, so the row has to be chosen
    // again for the next command.
    QCOMPARE(logRows(QStringLiteral("查询")), searches + 1);
    QCOMPARE(rowsOf(1), 2);

    // Yes: every row of the bill goes, with a log row of its number.
    boxes.answer(true);
    f.select(2);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(rowsOf(1), 0);
    QCOMPARE(logMemo(QStringLiteral("删除")), QStringLiteral("JC-1"));
    // The new search already leaves the deleted bill out: only bill 2 and the footer remain.
    QCOMPARE(f.column("fbillno"), (QStringList{QStringLiteral("JC-2"), QString()}));
    // A void bill may be deleted too.
    boxes.answer(true);
    // The void bill has moved up as the one row left, and it is deleted without being brought back
    // to 未审核 first.
    f.select(1);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除产品进仓单【JC-2-成品仓库2】吗？"));
    QCOMPARE(rowsOf(2), 0);
}

void TestStockFinder::deletingStockOutRefreshesEveryNoteItShipped()
{
    const QDate d = QDate::currentDate();
    // Note, entry and ordered quantity. The shipped quantity of each line starts at 0 and is
    // worked out from the stock-out rows once those are linked.
    const std::tuple<int, int, int> lines[] = {{12, 1, 50}, {12, 2, 30}, {13, 1, 20}, {14, 2, 10}};
    for (const auto& [note, entry, qty] : lines)
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fqty, FOutQty, "
                                 "FBillStatus) VALUES (:i, :e, 1, :no, :d, :q, 0, '未审核')"),
                  {{QStringLiteral("i"), note},
                   {QStringLiteral("e"), entry},
                   {QStringLiteral("q"), qty},
                   {QStringLiteral("no"), QStringLiteral("XS-%1").arg(note)},
                   {QStringLiteral("d"), d}});
    // Records on a stock row which line of which sale note it draws from. The shipped quantities
    // are added up along this link.
    const auto link = [](int id, int entry, int note, int noteEntry) {
        sql::exec(QStringLiteral("UPDATE cqstockbill SET FSaleInterID = :n, FSaleEntryID = :ne WHERE FInterID = :i "
                                 "AND FEntryID = :e"),
                  {{QStringLiteral("n"), note},
                   {QStringLiteral("ne"), noteEntry},
                   {QStringLiteral("i"), id},
                   {QStringLiteral("e"), entry}});
    };
    // Bill 100 draws from two notes: 40 and 30 from the two lines of note 12, and 20 from note 13.
    // Bill 101 takes another 10 from the first line of note 12.
    stockLine({100, 1, 2, "未审核", "成品仓库", "BV", "2.5", -40, 1}, d);
    stockLine({100, 2, 2, "未审核", "成品仓库", "BV", "2.5", -30, 1}, d);
    stockLine({100, 3, 2, "未审核", "成品仓库", "BV", "2.5", -20, 1}, d);
    link(100, 1, 12, 1);
    link(100, 2, 12, 2);
    link(100, 3, 13, 1);
    stockLine({101, 1, 2, "未审核", "成品仓库", "BV", "2.5", -10, 1}, d);
    link(101, 1, 12, 1);
    stockLine({102, 1, 2, "未审核", "成品仓库", "BV", "2.5", -10, 1}, d);
    link(102, 1, 14, 2);
    // A material stock-out drawing from note 14 ships nothing of it.
    stockLine({103, 1, 12, "未审核", "原材仓库", "T1", "8", -5, 1}, d);
    link(103, 1, 14, 2);
    // Rows and links were written by plain SQL, so the shipped quantities have to be worked out
    // once before the test starts.
    for (int note : {12, 13, 14})
        UpdateSaleOutQty(note);
    const auto shipped = [](int note, int entry) {
        return sql::scalar(QStringLiteral("SELECT FOutQty FROM cqsalebill WHERE FInterID = :i AND FEntryID = :e"),
                           {{QStringLiteral("i"), note}, {QStringLiteral("e"), entry}})
            .toDouble();
    };
    QCOMPARE(shipped(12, 1), 50.0);
    QCOMPARE(shipped(14, 2), 10.0);

    Finder f;
    f.chooseKind(bills::ProductStockOut);
    MsgBoxRecorder boxes;
    boxes.answer(true);
    // The list starts at 0 and the grid lines at 1, hence the added 1. An id that is not listed
    // gives -1 + 1 = 0, which the next check catches.
    const int row = f.column("FInterID").indexOf(QStringLiteral("100")) + 1;
    QVERIFY(row > 0);
    f.select(row);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除产品出仓单【JC-100-成品仓库】吗？"));
    QCOMPARE(rowsOf(100), 0);
    // Both notes the bill drew from, not only the one of its first row.
    QCOMPARE(shipped(12, 1), 10.0);
    // Bill 101 still ships 10 of the first line of note 12. The second line and note 13 were
    // served by bill 100 alone and fall to 0. Note 14 was not touched by the bill and keeps its
    // 10.
    QCOMPARE(shipped(12, 2), 0.0);
    QCOMPARE(shipped(13, 1), 0.0);
    QCOMPARE(shipped(14, 2), 10.0);

    // A void stock-out ships nothing: voiding refreshes its note.
    boxes.answer(true);
    // The delete refilled the list, so the row of bill 101 is looked up afresh.
    f.select(f.column("FInterID").indexOf(QStringLiteral("101")) + 1);
    f.w->nzuofei->trigger();
    QCOMPARE(billState(101), QStringLiteral("已作废"));
    // The row of bill 101 still exists with its -10, so the change from 10 to 0 comes from its
    // void state alone.
    QCOMPARE(shipped(12, 1), 0.0);

    // Deleting the material stock-out recomputes nothing.
    sql::exec(QStringLiteral("UPDATE cqsalebill SET FOutQty = 99 WHERE FInterID = 14"));
    // The 99 planted above is a value no recalculation would give, since bill 102 would bring the
    // line back to 10. If it survives the delete, note 14 was left alone.
    f.chooseKind(bills::MaterialStockOut);
    boxes.answer(true);
    f.select(1);
    QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除材料出库单【JC-103-原材仓库】吗？"));
    QCOMPARE(rowsOf(103), 0);
    QCOMPARE(shipped(14, 2), 99.0);
}

void TestStockFinder::materialKindsUseTheirOwnPermissions()
{
    const QDate d = QDate::currentDate();
    // The stock-in line is stored positive and the stock-out line negative, as with the product
    // kinds.
    stockLine({20, 1, 11, "未审核", "原材仓库", "T1", "8", 5, 10}, d);
    stockLine({21, 1, 12, "未审核", "原材仓库", "T1", "8", -2, 10}, d);
    // The material stock-in rights, and only the product stock-in's audit.
    testusers::loginUser({130210, 130230, 130030, 130310});
    // The recorder has to exist before the finder, because the finder's first search is for
    // product stock-in and is refused while the window opens.
    MsgBoxRecorder boxes;
    Finder f;
    QCOMPARE(boxes.texts(), QStringList{kRefused}); // product stock-in is not to be seen
    f.chooseKind(bills::MaterialStockIn);
    // The list fills as soon as a permitted kind is chosen, so the refusal at the start does not
    // block the window.
    QCOMPARE(f.column("FInterID"), (QStringList{QStringLiteral("20"), QString()}));
    QCOMPARE(f.cell("fqty", 1), QStringLiteral("5.00"));
    f.select(1);
    f.w->nAUDIT->trigger();
    // Right 130230 is the audit of module 1302, the one that belongs to the material stock-in.
    QCOMPARE(billState(20), QStringLiteral("已审核"));
    QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '审核'")).toString(),
             QStringLiteral("材料进库单"));

    // Material stock-out: listed positive; the product stock-in's audit right does not serve it.
    f.chooseKind(bills::MaterialStockOut);
    QCOMPARE(f.cell("fqty", 1), QStringLiteral("2.00"));
    QCOMPARE(f.cell("famount", 1), QStringLiteral("20.00"));
    f.select(1);
    // Right 130310 allows the list of module 1303, but the audit would need 130330. The user's
    // 130030 and 130230 are the same action in other modules and do not count.
    f.w->nAUDIT->trigger();
    QCOMPARE(boxes.lastText(), kRefused);
    QCOMPARE(billState(21), QStringLiteral("未审核"));

    // Their editors are not built: "新增" waits, a double click says so.
    QVERIFY(!f.w->sbnewbill->isEnabled());
    QCOMPARE(f.w->sbnewbill->toolTip(), QStringLiteral("尚未提供"));
    f.doubleClick(1);
    QCOMPARE(boxes.lastText(), QStringLiteral("尚未提供"));
    // Nothing was opened, so the double click was not logged as an edit.
    QCOMPARE(logRows(QStringLiteral("编辑")), 0);
}

void TestStockFinder::billsOpenInTheirKindsEditor()
{
    const QDate d = QDate::currentDate();
    stockLine({1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, 2}, d);
    stockLine({2, 1, 2, "未审核", "成品仓库", "BV", "2.5", -1, 2}, d);
    // Keeps the key and the arguments of each opened window in order, so the checks can tell which
    // editor was asked for and with which id.
    QList<QPair<QString, QVariantMap>> opened;
    QList<QWidget*> windows;
    // Two editors registered by key stand in for the real ones.
    for (const QString& key : {QStringLiteral("TfrmInStockBill"), QStringLiteral("TfrmOutStockBill")}) {
        // The factory refers to local lists, so it must not stay registered after this test; the
        // empty factories at the end replace it.
        RegisterWindow(key, [&opened, &windows, key](QWidget*, const WindowArgs& a) {
            opened.append({key, a.values});
            windows << new QWidget;
            return windows.last();
        });
    }
    {
        Finder f;
        QVERIFY(f.w->sbnewbill->isEnabled());
        // The same bill twice: two windows, each logged.
        f.doubleClick(1);
        // A bill that is already open is opened again in a window of its own, not brought to the
        // front.
        f.doubleClick(1);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].first, QStringLiteral("TfrmInStockBill"));
        QCOMPARE(opened[1].second.value(QStringLiteral("l_InterID")).toString(), QStringLiteral("1"));
        QCOMPARE(logRows(QStringLiteral("编辑")), 2);
        QCOMPARE(logMemo(QStringLiteral("编辑")), QStringLiteral("JC-1"));
        // The footer row opens nothing.
        f.doubleClick(2);
        QCOMPARE(opened.size(), 2);

        f.chooseKind(bills::ProductStockOut);
        f.doubleClick(1);
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[2].first, QStringLiteral("TfrmOutStockBill"));
        // The id handed to the editor is that of the double-clicked row, here the one stock-out
        // bill.
        QCOMPARE(opened[2].second.value(QStringLiteral("l_InterID")).toString(), QStringLiteral("2"));

        // "新增": a new bill of the kind in the box, with its own right.
        QTest::mouseClick(f.w->sbnewbill, Qt::LeftButton);
        QCOMPARE(opened.size(), 4);
        QCOMPARE(opened[3].first, QStringLiteral("TfrmOutStockBill"));
        // An id of 0 tells the editor to start a new bill; stored bills have ids above 0.
        QCOMPARE(opened[3].second.value(QStringLiteral("l_InterID")).toString(), QStringLiteral("0"));
        QCOMPARE(logRows(QStringLiteral("新增")), 1);
        MsgBoxRecorder boxes;
        // The user may see stock-out bills (130110), but the right to add is the stock-in's
        // (130011). The stock-out would need 130111, so the command is refused.
        testusers::loginUser({130110, 130011});
        QTest::mouseClick(f.w->sbnewbill, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{kRefused});
        QCOMPARE(opened.size(), 4);
    }
    // Empty factories take the place of the recording ones, whose references end with this
    // function. The finder is already gone by then, so nothing can call them in between.
    RegisterWindow(QStringLiteral("TfrmInStockBill"), WindowFactory());
    RegisterWindow(QStringLiteral("TfrmOutStockBill"), WindowFactory());
    // The plain widgets have no parent, so they are deleted here.
    qDeleteAll(windows);
}

void TestStockFinder::billOfAnotherKindIsRefused()
{
    const QDate d = QDate::currentDate();
    stockLine({1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 1, 2}, d);
    QList<QString> opened;
    QList<QWidget*> windows;
    for (const QString& key : {QStringLiteral("TfrmInStockBill"), QStringLiteral("TfrmOutStockBill")}) {
        // The factories only record that they were called; the list must stay empty, because an
        // editor opened for the wrong kind would show and save the bill as something it is not.
        RegisterWindow(key, [&opened, &windows, key](QWidget*, const WindowArgs&) {
            opened << key;
            windows << new QWidget;
            return windows.last();
        });
    }
    {
        Finder f;
        // The finder has the bill in its list as stock-in before the table is changed behind its
        // back, which leaves an outdated row to act on.
        QCOMPARE(f.column("FInterID").first(), QStringLiteral("1"));
        // Meanwhile the rows of id 1 became a stock-out bill.
        sql::exec(QStringLiteral("UPDATE cqstockbill SET ftype = 2, fqty = -1, famount = -2 WHERE FInterID = 1"));
        MsgBoxRecorder boxes;
        boxes.answer(true);
        // The kind is looked up in the table again before an editor opens, so the outdated row is
        // refused even though its id exists.
        f.doubleClick(1);
        QCOMPARE(boxes.lastText(), QStringLiteral("此单据不是产品进仓单，不能在此打开！"));
        QVERIFY(opened.isEmpty());
        f.select(1);
        // Commands search for the id together with the listed kind. Id 1 is now stock-out, so for
        // stock-in the bill counts as not existing.
        f.w->nAUDIT->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("单据不存在，可能已被删除。"));
        QCOMPARE(billState(1), QStringLiteral("未审核"));
        f.w->nzuofei->trigger();
        QCOMPARE(billState(1), QStringLiteral("未审核"));
        // The delete is held to the listed kind as well, so the stock-out row survives it.
        QTest::mouseClick(f.w->sbdelete, Qt::LeftButton);
        QCOMPARE(rowsOf(1), 1);
        // Added together, the four counts are 0 only if each of them is, so no refused command was
        // logged.
        QCOMPARE(logRows(QStringLiteral("审核")) + logRows(QStringLiteral("作废")) + logRows(QStringLiteral("删除"))
                     + logRows(QStringLiteral("编辑")),
                 0);
    }
    RegisterWindow(QStringLiteral("TfrmInStockBill"), WindowFactory());
    RegisterWindow(QStringLiteral("TfrmOutStockBill"), WindowFactory());
    qDeleteAll(windows);
}

void TestStockFinder::exportAndLayoutCommands()
{
    stockLine({1, 1, 1, "未审核", "成品仓库", "BV", "2.5", 3, 2}, QDate::currentDate());
    QTemporaryDir dir;
    QList<QStringList> calls;
    // The opener records its arguments in place of showing the layout editor. It refers to the
    // local list, so it is taken back at the end of the test.
    SetGridSettingOpener([&](QWidget*, const QString& caption, const QString& layout, const QString& flag) {
        calls << QStringList{caption, layout, flag};
    });
    {
        Finder f;
        // The target path is set beforehand, in a temporary folder that is removed together with
        // dir.
        f.w->exportFile = dir.filePath(QStringLiteral("list.xlsx"));
        QTest::mouseClick(f.w->sbexcel, Qt::LeftButton);
        WorkbookReader reader;
        QVERIFY2(reader.open(f.w->exportFile), qPrintable(reader.errorText()));
        QCOMPARE(reader.sheetNames(), QStringList{QStringLiteral("产品进仓单单据列表")});
        TextMatrix m;
        QVERIFY(reader.readSheet(0, &m));
        bool found = false;
        // The position of the bill in the sheet is not assumed: it is enough that one cell in some
        // row holds its number.
        for (const QStringList& row : m)
            found = found || row.contains(QStringLiteral("JC-1"));
        QVERIFY(found);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FFunction = '导出'")).toString(),
                 QStringLiteral("产品进仓单"));
        QCOMPARE(logMemo(QStringLiteral("导出")), QStringLiteral("单据查询界面导出查询结果"));
        // Button and grid must be usable after an export, so that the user can go on working with
        // the list.
        QVERIFY(f.w->sbexcel->isEnabled());
        QVERIFY(f.w->advgrid->isEnabled());

        MsgBoxRecorder boxes;
        // Export needs the kind's right 13.
        testusers::loginUser({130010});
        QTest::mouseClick(f.w->sbexcel, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), kRefused);
        // Still the one log row from the first export, so the refused one was not logged.
        QCOMPARE(logRows(QStringLiteral("导出")), 1);

        // The layout editor: administrators only, detail or summary layout by style.
        f.w->ngridsetting->trigger();
        QCOMPARE(boxes.lastText(), kRefused);
        testusers::loginAdmin();
        f.w->ngridsetting->trigger();
        // This changes the index without emitting activated, so no search runs. The layout editor
        // goes by the kind in the box, not by the rows listed.
        f.w->edtype->setCurrentIndex(f.w->edtype->findText(QStringLiteral("材料出库单")));
        SysParas.BILLSHOWSTYLE = QStringLiteral("1");
        f.w->ngridsetting->trigger();
        // Two entries for three triggers, as the refused one did not reach the opener. Style 0
        // names the detail layout by the kind, and style 1 adds a 2 to the name for the summary
        // layout.
        QCOMPARE(calls, (QList<QStringList>{{QStringLiteral("表格设置 - 查询产品进仓单"),
                                             QStringLiteral("仓存查单-产品进仓单"), QStringLiteral("REPORT")},
                                            {QStringLiteral("表格设置 - 查询材料出库单2"),
                                             QStringLiteral("仓存查单-材料出库单2"), QStringLiteral("REPORT")}}));

        // Widths go back to the layout shown, with a log row.
        f.w->edtype->setCurrentIndex(f.w->edtype->findText(QStringLiteral("产品进仓单")));
        SysParas.BILLSHOWSTYLE = QStringLiteral("0");
        // The search brings the grid back to the detail layout of the product stock-in, so the
        // width set next is saved under that layout's name.
        f.search();
        // A width unlikely to be there by chance, so finding 97 in the table shows that it came
        // from this grid.
        f.grid().setColWidth(f.col("fstock"), 97);
        f.w->nsavegridproperty->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("表格的宽度和列顺序保存成功。"));
        // The field name is compared in upper case, so the check does not depend on how the layout
        // table spells it.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT fwidth FROM picxGridsetting WHERE ftablename = :t AND "
                                            "UPPER(ffieldname) = 'FSTOCK'"),
                             {{QStringLiteral("t"), QStringLiteral("仓存查单-产品进仓单")}})
                     .toInt(),
                 97);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FModule FROM piOperation WHERE FMemo = '保存表格宽度和列顺序'"))
                     .toString(),
                 QStringLiteral("仓存查单"));
    }
    // An empty opener takes the place of the recording one before the list it refers to goes out
    // of scope.
    SetGridSettingOpener({});
}

QTEST_MAIN(TestStockFinder)
#include "tst_db_stockfinder.moc"
