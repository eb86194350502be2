// The sales report windows driven offscreen: a summary's search, footer and
// "点击查看" opening a detail with the same key and dates, the detail's empty
// key and its drill-down into the bill's editor by kind and permission,
// export permission, the order analysis views, the receivables ledger
// window and the statement's print through the chooser.

#include "BillParas.h"
#include "FittedText.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "NumberFormat.h"
#include "RowButtons.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "workbook/WorkbookReader.h"
#include "uniBillPrintSelect.h"
#include "uniRptSale07.h"
#include "uniRptSale08.h"
#include "uniRptSale11.h"
#include "uniRptSales.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The search range takes in both end days: init() puts a delivery on 1 May and a return on 31 May,
// and the expected totals need both.
const QDate kFrom(2024, 5, 1);
const QDate kTo(2024, 5, 31);
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// Adds one line of the fixed product WIRE / BV / 2.5. The bill number comes from the id, so two
// entries of one id share "SS-<id>". The amount is qty * price, while cost is per unit: 10 at 5
// with cost 3 gives an amount of 50 and a profit of 20.
void addLine(int id, int entry, int ftype, const QDate& day, const QString& customer, double qty, double price,
             double cost, const QString& status = QStringLiteral("未审核"))
{
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fname, "
                       "fxinghao, fguige, funit, fqty, fprice, famount, FGRCB) VALUES (:i, :e, :t, :no, :d, :c, "
                       ":s, 'WIRE', 'BV', '2.5', '米', :q, :p, :a, :cost)"),
        {{QStringLiteral("i"), id},
         {QStringLiteral("e"), entry},
         {QStringLiteral("t"), ftype},
         {QStringLiteral("no"), QStringLiteral("SS-%1").arg(id)},
         {QStringLiteral("d"), day},
         {QStringLiteral("c"), customer},
         {QStringLiteral("s"), status},
         {QStringLiteral("q"), qty},
         {QStringLiteral("p"), price},
         {QStringLiteral("a"), qty * price},
         {QStringLiteral("cost"), cost}});
}

// Reads a column as the grid shows it, from row 1 because row 0 holds the captions. The footer is
// the last row, so an expected list ends with the footer's text, or with "" where the footer has
// none.
QStringList columnOf(const StringGrid& g, const char* field)
{
    QStringList out;
    const int c = GetColIndex(g, QString::fromLatin1(field));
    for (int r = 1; r < g.rowCount(); ++r)
        out << g.cells(c, r);
    return out;
}

// Counts the operation log's rows for a module and function. init() empties the log, so a count
// covers the current test alone.
int logRows(const QString& module, const QString& function)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = :f"),
                       {{QStringLiteral("m"), module}, {QStringLiteral("f"), function}})
        .toInt();
}

// Gives the report description a window is constructed from. MemberOf can return null, so a
// mistyped key is caught by the assert before it is dereferenced.
const salesrpt::Member& member(const char* key)
{
    const salesrpt::Member* m = salesrpt::MemberOf(QString::fromLatin1(key));
    Q_ASSERT(m);
    return *m;
}

} // namespace

// Each test starts with an administrator logged in, the same three bill lines of customer A and an
// empty m_opened. The tests drive real windows, then check grid texts, caught messages, log rows
// and the editors that were opened. The database and the registered windows last for the whole
// run, so a test that changes a registration has to take it back.
class TestSalesReportWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void customerSummaryFooterAndButtons();
    void buttonOpensDetailWithKeyAndDates();
    void emptyResultHasNoButton();
    void buttonFollowsSortedRows();
    void detailEmptyKey_data();
    void detailEmptyKey();
    void detailOpensBillByKindAndPermission();
    void leavingTheModelListsItsSpecifications();
    void exportNeedsItsPermission();
    void exportEqualsTheScreen_data();
    void exportEqualsTheScreen();
    void vehicleMenuHasLastMonthAndYear();
    void orderViewsSwitchColumnsAndFilters();
    void receivablesLedgerWindow();
    void statementPrintsLastSearch();
    void statementRowOpensItsBillWithALogRow();
    void statementShowsNumbersAndCaptionsWhole();
    void statementListsCustomersInPinyinOrder();

private:
    std::unique_ptr<TestDb> m_db;
    // Window key and bill id of each editor opened, in order. The registered factories append to
    // it, so a refused or missing editor leaves it unchanged.
    QList<QPair<QString, qint64>> m_opened;
};

void TestSalesReportWindows::initTestCase()
{
    // The database is created once; init() restores its contents before each test.
    m_db = std::make_unique<TestDb>();
    // The editors as the program registers them: plain windows that
    // remember which bill they were asked for. The return editor is not.
    for (const char* key : {"TfrmSaleBill", "TfrmOrderBill"}) {
        // The key is captured by value, because the factory runs long after this loop has ended.
        const QString k = QString::fromLatin1(key);
        RegisterWindow(k, [this, k](QWidget*, const WindowArgs& a) {
            m_opened << qMakePair(k, a.id);
            return new QWidget;
        });
    }
}

// Qt Test calls this before each test function and each data row, so the fixed lines and the empty
// log are there every time.
void TestSalesReportWindows::init()
{
    for (const char* t : {"cqsalebill", "cqorderbill", "cqsaleshoukuan", "piOperation"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    // Tests log in users with few permissions and do not log them out, so the administrator has to
    // be put back here.
    testusers::loginAdmin();
    m_opened.clear();
    // The editor's delivery vector: 10 x 5 cost 3, a return of -2 x 5 cost 3,
    // a void delivery of 100.
    addLine(1, 1, 1, QDate(2024, 5, 1), QStringLiteral("A"), 10, 5, 3);
    // With the delivery above, customer A comes to a quantity of 10 - 2 = 8, an amount of 50 - 10
    // = 40 and a profit of 20 - 4 = 16. These are the totals the summary tests expect.
    addLine(2, 1, 2, QDate(2024, 5, 31), QStringLiteral("A"), -2, 5, 3);
    // If void bills were counted, the quantity would be 108 instead of 8, so a lost status filter
    // shows at once.
    addLine(3, 1, 1, QDate(2024, 5, 15), QStringLiteral("A"), 100, 5, 3, QStringLiteral("已作废"));
}

// Runs after a failed test too. Detail windows are top-level and the tests leave them open, so
// they are closed here before they can take focus or events in the next test.
void TestSalesReportWindows::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
}

void TestSalesReportWindows::customerSummaryFooterAndButtons()
{
    TfrmRptSummary w(member("TfrmRptSale01"));
    QCOMPARE(w.ptitle->text(), QStringLiteral("  客户销售汇总表"));
    w.setDates(kFrom, kTo);
    // Typed in lower case although the stored name is "A": the customer filter has to match in any
    // letter case.
    w.edcs->setEditText(QStringLiteral("a"));
    w.sbsearchClick();
    const StringGrid& g = *w.advgrid;
    QCOMPARE(columnOf(g, "fcs"), (QStringList{"A", "合计"}));
    // Body rows show two decimals and the footer three, so "8.00" and "8.000" are the same
    // quantity.
    QCOMPARE(columnOf(g, "fqty"), (QStringList{"8.00", "8.000"}));
    QCOMPARE(columnOf(g, "famount"), (QStringList{"40.00", "40.000"}));
    QCOMPARE(columnOf(g, "flirun"), (QStringList{"16.00", "16.000"}));
    QCOMPARE(w.rowButton(QStringLiteral("fbutton"), 1), QStringLiteral("点击查看"));
    QVERIFY(w.rowButton(QStringLiteral("fbutton"), 2).isEmpty()); // the footer has none
    // One search writes one log row, under the report's title without the two leading blanks of
    // the label.
    QCOMPARE(logRows(QStringLiteral("客户销售汇总表"), QStringLiteral("查询")), 1);
}

// The clicked row's customer and the summary's dates must arrive in the detail, and the detail
// must have searched already, since no search is clicked there.
void TestSalesReportWindows::buttonOpensDetailWithKeyAndDates()
{
    TfrmRptSummary w(member("TfrmRptSale01"));
    rowbuttons::show(w);
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 1);
    auto* d = qobject_cast<TfrmRptDetail*>(w.lastDetail());
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(d->windowTitle(), QStringLiteral("客户销售明细表"));
    QCOMPARE(d->edcs->currentText(), QStringLiteral("A"));
    QCOMPARE(d->dtpfrom->date(), kFrom);
    QCOMPARE(d->dtpto->date(), kTo);
    // Bill 3 is void and does not appear; the footer has no bill id, so the list ends with an
    // empty text.
    QCOMPARE(columnOf(*d->advgrid, "FInterID"), (QStringList{"1", "2", ""}));
    QCOMPARE(columnOf(*d->advgrid, "fqty"), (QStringList{"10.00", "-2.00", "8.000"}));
    // The bill id and ffenduan columns have zero width: the user does not see them, but their
    // cells can still be read by field name, as columnOf does above.
    QCOMPARE(d->advgrid->colWidth(GetColIndex(*d->advgrid, QStringLiteral("FInterID"))), 0);
    QCOMPARE(d->advgrid->colWidth(GetColIndex(*d->advgrid, QStringLiteral("ffenduan"))), 0);
    QVERIFY(d->advgrid->colWidth(GetColIndex(*d->advgrid, QStringLiteral("fcs"))) > 0);
    // Return on the cell, current with the keyboard in the grid, opens a second window.
    rowbuttons::press(*w.advgrid, QStringLiteral("fbutton"), 1, Qt::Key_Return);
    // The first detail stays open and must not be reused, so the pointer has to differ.
    auto* second = qobject_cast<TfrmRptDetail*>(w.lastDetail());
    QVERIFY(second && second != d);
    QCOMPARE(second->edcs->currentText(), QStringLiteral("A"));
}

// After sorting, the button must take its key from the row as it now stands, not from the row's
// place in the search result.
void TestSalesReportWindows::buttonFollowsSortedRows()
{
    addLine(4, 1, 1, QDate(2024, 5, 2), QStringLiteral("B"), 1, 1, 0);
    TfrmRptSummary w(member("TfrmRptSale01"));
    rowbuttons::show(w);
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fcs"), (QStringList{"A", "B", "合计"}));
    // Descending order moves B from row 2 to row 1. A button still tied to the search order would
    // open A.
    w.advgrid->sortByColumn(GetColIndex(*w.advgrid, QStringLiteral("fcs")), Qt::DescendingOrder);
    QCOMPARE(w.advgrid->cells(GetColIndex(*w.advgrid, QStringLiteral("fcs")), 1), QStringLiteral("B"));
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 1);
    auto* d = qobject_cast<TfrmRptDetail*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->edcs->currentText(), QStringLiteral("B"));
}

// An empty result still has three grid rows: captions, one blank row and the footer. The blank row
// must offer no button, and the footer shows a zero total instead of an empty cell.
void TestSalesReportWindows::emptyResultHasNoButton()
{
    TfrmRptSummary w(member("TfrmRptSale20"));
    w.setDates(QDate(2030, 1, 1), QDate(2030, 1, 31));
    w.sbsearchClick();
    QCOMPARE(w.advgrid->rowCount(), 3);
    QVERIFY(w.rowButton(QStringLiteral("fbutton"), 1).isEmpty());
    QCOMPARE(w.advgrid->cells(GetColIndex(*w.advgrid, QStringLiteral("fqty")), 2), QStringLiteral("0.000"));
    QCOMPARE(w.advgrid->cells(1, 0), QStringLiteral("业务员"));
}

// Each kind of detail names its own missing key. The product detail accepts either of two fields,
// so its message mentions both.
void TestSalesReportWindows::detailEmptyKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::newRow("customer") << "TfrmRptSale01"
                              << "必须输入【客户名称】！";
    QTest::newRow("product") << "TfrmRptSale02"
                             << "必须输入【产品名称】或者【规格】！";
    QTest::newRow("salesman") << "TfrmRptSale20"
                              << "必须输入【业务员】！";
    QTest::newRow("driver") << "TfrmRptSale21"
                            << "必须输入【司机姓名】！";
    QTest::newRow("vehicle") << "TfrmRptSale23"
                             << "必须输入【车牌号码】！";
}

// A detail without a key must refuse the search before it is logged, hence the count of 0 under
// the window's own title.
void TestSalesReportWindows::detailEmptyKey()
{
    QFETCH(QString, key);
    QFETCH(QString, message);
    // The recorder is in place before the search, so that it catches the message the click brings
    // up.
    MsgBoxRecorder rec;
    TfrmRptDetail d(*salesrpt::MemberOf(key));
    d.setDates(kFrom, kTo);
    d.sbsearchClick();
    QCOMPARE(rec.lastText(), message);
    QCOMPARE(logRows(d.windowTitle(), QStringLiteral("查询")), 0);
}

// Walks one detail window through several logins. The permission is looked up at each double
// click, so changing the user between clicks changes the outcome without a new search.
void TestSalesReportWindows::detailOpensBillByKindAndPermission()
{
    TfrmRptDetail d(member("TfrmRptSale01"));
    // With the key set beforehand, showing the window fills the customer box and runs the search.
    // The four rows below are captions, delivery, return and footer.
    d.l_key = QStringLiteral("A");
    d.setDates(kFrom, kTo);
    d.show();
    QCOMPARE(d.edcs->currentText(), QStringLiteral("A"));
    QCOMPARE(d.advgrid->rowCount(), 4);

    MsgBoxRecorder rec;
    testusers::loginUser({115010});
    // Column first, then row: (2, 1) is the delivery line and (2, 2) the return line.
    d.advgrid->setCurrentCell(2, 1);
    d.advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    QVERIFY(m_opened.isEmpty());

    // Here the user holds both permissions: 110210 opens a delivery and 110310 a return, as the
    // single logins further down show.
    testusers::loginUser({110210, 110310});
    d.advgridDblClick();
    QCOMPARE(m_opened, (QList<QPair<QString, qint64>>{{QStringLiteral("TfrmSaleBill"), 1}}));
    // A return line goes to the return editor, not built here.
    d.advgrid->setCurrentCell(2, 2);
    d.advgridDblClick();
    QCOMPARE(rec.lastText(), QStringLiteral("尚未提供"));
    QCOMPARE(m_opened.size(), 1);
    // Once the return editor is there, a return line opens it after 110310.
    RegisterWindow(QStringLiteral("TfrmSaleBillTuihuo"), [this](QWidget*, const WindowArgs& a) {
        m_opened << qMakePair(QStringLiteral("TfrmSaleBillTuihuo"), a.id);
        return new QWidget;
    });
    // The editor exists now, but the delivery permission does not cover a return: the refusal
    // comes and the count stays at 1.
    testusers::loginUser({110210});
    d.advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    QCOMPARE(m_opened.size(), 1);
    testusers::loginUser({110310});
    d.advgridDblClick();
    QCOMPARE(m_opened.last(), qMakePair(QStringLiteral("TfrmSaleBillTuihuo"), qint64(2)));
    // An empty factory takes the return editor away again. The registration would otherwise
    // outlast this test, and statementRowOpensItsBillWithALogRow expects that editor to be absent.
    RegisterWindow(QStringLiteral("TfrmSaleBillTuihuo"), WindowFactory());
    // The one empty row of an empty result opens nothing.
    d.edcs->setEditText(QStringLiteral("nobody"));
    d.sbsearchClick();
    QCOMPARE(d.advgrid->rowCount(), 3);
    // Earlier messages are still in the recorder and have to go before its emptiness can prove
    // anything.
    rec.shown.clear();
    d.advgrid->setCurrentCell(2, 1);
    d.advgridDblClick();
    QVERIFY(rec.shown.empty());
    QCOMPARE(m_opened.size(), 2);
}

// Leaving the model box lists the specifications of every model holding the
// typed text in any letter case, each once, none empty, in their plain order.
void TestSalesReportWindows::leavingTheModelListsItsSpecifications()
{
    // With "v" typed, 'bvr' gives 4 and 'BV' gives 10, besides the 2.5 that init()'s three lines
    // share. The empty and NULL specifications drop out, 'ABC' has no v, and a NULL model matches
    // nothing.
    sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fxinghao, fguige) VALUES "
                             "(9, 1, 1, 'bvr', '4'), (9, 2, 1, 'YJV', ''), (9, 3, 1, 'RVV', NULL), "
                             "(9, 4, 1, 'ABC', '9'), (9, 5, 1, NULL, '7'), (9, 6, 1, 'BV', '10')"));
    TfrmRptSummary w(member("TfrmRptSale02"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The list is filled when the box loses focus, so the test needs an exposed window, real key
    // strokes and Tab; setting the text alone would not leave the box.
    w.edxinghao->setFocus();
    QTest::keyClicks(w.edxinghao, QStringLiteral("v"));
    QTest::keyClick(w.edxinghao, Qt::Key_Tab);
    QStringList listed;
    for (int i = 0; i < w.edguige->count(); ++i)
        listed << w.edguige->itemText(i);
    // Text order puts "10" before "2.5"; sorting by number would put 2.5 first.
    QCOMPARE(listed, (QStringList{"10", "2.5", "4"}));
    // Filling the list must not pick a specification for the user.
    QCOMPARE(w.edguige->currentText(), QString());
}

// A user without the export permission gets the refusal, and the attempt leaves no export row in
// the log.
void TestSalesReportWindows::exportNeedsItsPermission()
{
    MsgBoxRecorder rec;
    testusers::loginUser({115110});
    TfrmRptSummary w(member("TfrmRptSale02"));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    w.sbexcelClick();
    QCOMPARE(rec.lastText(), kRefused);
    QCOMPARE(logRows(QStringLiteral("产品销售汇总表"), QStringLiteral("导出")), 0);
    // The sheet name of a detail is its key followed by the date range in brackets.
    QCOMPARE(salesrpt::DetailSheet(QStringLiteral("BV-2.5"), kFrom, kTo),
             QStringLiteral("BV-2.5(2024-05-01至2024-05-31)"));
}

void TestSalesReportWindows::exportEqualsTheScreen_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("客户") << "TfrmRptSale01";
    QTest::newRow("产品") << "TfrmRptSale02";
    QTest::newRow("客户-产品") << "TfrmRptSale03";
    QTest::newRow("产品-客户") << "TfrmRptSale04";
}

// Each statistic's "导出" writes the figures the grid shows, row for row,
// subtotals and footer too; a milliard sold with a half cent of profit
// counts 0.02 in both.
void TestSalesReportWindows::exportEqualsTheScreen()
{
    QFETCH(QString, key);
    // The profit is 0.015. Near a milliard, neighbouring doubles lie about 0.00000012 apart, so
    // plain subtraction yields slightly less than 0.015 and would round to 0.01 instead of 0.02.
    addLine(4, 1, 1, QDate(2024, 5, 10), QStringLiteral("B"), 1, 1000000000.015, 1000000000);
    TfrmRptSummary w(*salesrpt::MemberOf(key));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    QTemporaryDir dir;
    // The target is set before the click, so the reader below can open the same path. The
    // directory and its file are removed when the test ends.
    w.exportFile = dir.filePath(QStringLiteral("statistic.xlsx"));
    QTest::mouseClick(w.sbexcel, Qt::LeftButton);
    WorkbookReader reader;
    QVERIFY2(reader.open(w.exportFile), qPrintable(reader.errorText()));
    TextMatrix sheet;
    QVERIFY(reader.readSheet(0, &sheet));
    const StringGrid& g = *w.advgrid;
    // Equal sizes mean that captions, body rows, subtotals and footer all reached the sheet, and
    // nothing more.
    QCOMPARE(sheet.size(), g.rowCount());
    for (const char* field : {"fqty", "famount", "flirun"}) {
        const int col = GetColIndex(g, QString::fromLatin1(field));
        QVERIFY(col > 0);
        // The column is found by its caption, so the check holds even if the sheet's columns stand
        // at other positions than the grid's.
        const qsizetype at = sheet[0].indexOf(g.cells(col, 0));
        QVERIFY2(at >= 0, field);
        // A figure is written as the number it shows ("8.00" as 8), a text as it is.
        const auto value = [](const QString& text) {
            // Both sides go through the same conversion: "8.000" on screen and "8" in the sheet
            // both become "8". Fifteen digits are enough to keep the cents of a milliard apart.
            bool ok = false;
            const double v = ParseNumber(text, &ok);
            return ok ? QString::number(v, 'g', 15) : text;
        };
        QStringList exported, shown;
        for (int r = 1; r < sheet.size(); ++r)
            exported << value(sheet[r].value(at));
        for (const QString& text : columnOf(g, field))
            shown << value(text);
        QCOMPARE(exported, shown);
    }
    QCOMPARE(columnOf(g, "flirun").last(), QStringLiteral("16.020")); // 16 of A and B's 0.015
}

// The vehicle report's date menu has nine entries, ending with last month and last year; the
// salesman report's has seven.
void TestSalesReportWindows::vehicleMenuHasLastMonthAndYear()
{
    TfrmRptSummary vehicle(member("TfrmRptSale23"));
    QStringList items;
    for (QAction* a : vehicle.pmdate->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{"今日", "昨天", "近两日", "近三日", "今周", "今月", "今年", "上月", "去年"}));
    TfrmRptSummary salesman(member("TfrmRptSale20"));
    QCOMPARE(salesman.pmdate->actions().size(), 7);
}

void TestSalesReportWindows::orderViewsSwitchColumnsAndFilters()
{
    // 10 ordered and 4 delivered leave 6, the figure the undelivered view has to show.
    sql::exec(QStringLiteral(
                  "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, FBillStatus, fname, fxinghao, "
                  "fguige, fqty, fprice, famount, FGRCB, FOutQty) VALUES "
                  "(9, 1, 'DD-9', :d, 'A', '未审核', 'WIRE', 'BV', '2.5', 10, 5, 50, 3, 4)"),
              {{QStringLiteral("d"), QDate(2024, 5, 3)}});
    TfrmRptSale07 w;
    rowbuttons::show(w);
    w.setDates(kFrom, kTo);
    QVERIFY(!w.edcs->isHidden());
    QVERIFY(w.edxinghao->isHidden());
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fqty"), (QStringList{"10.00", "10.000"}));
    // Switching the view swaps the filter boxes and columns at once but does not search; the old
    // figures must not remain under the new captions.
    w.rbitem->click();
    QVERIFY(w.edcs->isHidden());
    QVERIFY(!w.edxinghao->isHidden());
    QCOMPARE(w.advgrid->rowCount(), 3); // emptied to the view's columns, no search
    QCOMPARE(w.advgrid->cells(2, 0), QStringLiteral("型号"));
    QVERIFY(w.advgrid->cells(GetColIndex(*w.advgrid, QStringLiteral("fqty")), 1).isEmpty());
    w.rbnosale->click();
    w.sbsearchClick();
    // This view shows its body quantity without decimals, while the footer keeps three. Its rows
    // have no detail button.
    QCOMPARE(columnOf(*w.advgrid, "leftqty"), (QStringList{"6", "6.000"}));
    QVERIFY(w.rowButton(QStringLiteral("fbutton"), 1).isEmpty());
    // The by-customer detail opens the order after 110110.
    w.rbcs->click();
    w.sbsearchClick();
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 1);
    auto* d = qobject_cast<TfrmRptDetail*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("销售订单明细表(按客户)"));
    d->advgrid->setCurrentCell(2, 1);
    MsgBoxRecorder rec;
    // Permission 115610 alone does not open the order itself; the double click asks for 110110.
    testusers::loginUser({115610});
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    testusers::loginUser({110110});
    d->advgridDblClick();
    QCOMPARE(m_opened, (QList<QPair<QString, qint64>>{{QStringLiteral("TfrmOrderBill"), 9}}));
}

void TestSalesReportWindows::receivablesLedgerWindow()
{
    // The receipt of 30 lowers what A owes: 50 delivered, less 10 returned, less 30 received,
    // leaves 10.
    sql::exec(QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, ftype, fbillno, FDate, fcs, FBillStatus, famount) "
                             "VALUES (5, 1, 'SK-5', :d, 'A', '未审核', 30)"),
              {{QStringLiteral("d"), QDate(2024, 5, 20)}});
    TfrmRptSale08 w;
    rowbuttons::show(w);
    w.setDates(kFrom, kTo);
    w.edcs->setEditText(QStringLiteral("A"));
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fyingshou"), (QStringList{"10.00", "10.000"}));
    QCOMPARE(w.advgrid->cells(GetColIndex(*w.advgrid, QStringLiteral("fname")), 2), QStringLiteral("所有合计"));
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 1);
    auto* d = qobject_cast<TfrmRptSale08_Det*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("应收款明细表(按客户)"));
    QCOMPARE(columnOf(*d->advgrid, "TYPE"), (QStringList{"1", "1", "1", "2", ""}));
    // The balance runs 0, + 50 = 50, - 10 = 40, - 30 = 10. Bills come before receipts: the receipt
    // of 20 May stands after the return of 31 May, so sorting by date alone would break this
    // sequence.
    QCOMPARE(columnOf(*d->advgrid, "fbalance"), (QStringList{"0.00", "50.00", "40.00", "10.00", "10.000"}));
    QCOMPARE(d->advgrid->cells(GetColIndex(*d->advgrid, QStringLiteral("FDate")), 1),
             QStringLiteral(" 期初(截至2024-05-01)"));
    // Opening and footer rows open nothing; a receipt row asks for the receipt editor, not built here.
    MsgBoxRecorder rec;
    // Row 1 is the opening balance and row 4 the receipt, as the TYPE column above shows.
    d->advgrid->setCurrentCell(3, 1);
    d->advgridDblClick();
    QVERIFY(rec.shown.empty());
    d->advgrid->setCurrentCell(3, 4);
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), QStringLiteral("尚未提供"));
    d->edcs->setEditText(QString());
    d->sbsearchClick();
    QCOMPARE(rec.lastText(), QStringLiteral("必须选择【客户名称】！"));
}

// Printing works from the query kept by the last search, not from what the boxes hold at the time
// of the click.
void TestSalesReportWindows::statementPrintsLastSearch()
{
    MsgBoxRecorder rec;
    TfrmRptSale11 w;
    QString sqlText;
    Binds binds;
    int gongneng = 0;
    int preview = -1;
    // Stands in for the user at the print chooser and copies what the dialog was given, so the
    // test can run the print query itself.
    w.runChooser = [&](Tfrmbillprintselect& dlg) {
        sqlText = dlg.l_DATASQL;
        binds = dlg.l_DATABINDS;
        gongneng = dlg.l_GongnengID;
        preview = dlg.l_IfPreview;
    };
    w.sbprintClick();
    QCOMPARE(rec.lastText(), QStringLiteral("请使用查询功能生成报表，再进行打印。"));
    // Still 0, so the chooser was never reached without a search.
    QCOMPARE(gongneng, 0);

    w.setDates(kFrom, kTo);
    w.edcs->setEditText(QStringLiteral("A"));
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fsalesyle"), (QStringList{"送货", "退货", ""}));
    QCOMPARE(logRows(QStringLiteral("销售对账单"), QStringLiteral("查询")), 1);
    // Changing the words after the search does not change what prints.
    w.edcs->setEditText(QStringLiteral("nobody"));
    w.sbprintClick();
    QCOMPARE(gongneng, 1001);
    QCOMPARE(preview, 1);
    // Runs the print query with its own binds. Two rows prove that it still asks for A, since
    // "nobody" would give none; each row also carries the dates and the user name for the
    // printout.
    QSqlQuery q = sql::exec(sqlText, binds);
    int rows = 0;
    while (q.next()) {
        ++rows;
        QCOMPARE(q.value(QStringLiteral("FBegDate")).toString(), QStringLiteral("2024-05-01"));
        QCOMPARE(q.value(QStringLiteral("FEndDate")).toString(), QStringLiteral("2024-05-31"));
        QCOMPARE(q.value(QStringLiteral("FUserName")).toString(), SysParas.UserName);
    }
    QCOMPARE(rows, 2);
    // Two clicks but one row: the refused print is not logged.
    QCOMPARE(logRows(QStringLiteral("销售对账单"), QStringLiteral("打印")), 1);
}

void TestSalesReportWindows::statementRowOpensItsBillWithALogRow()
{
    LoadBillTypes(); // the kinds' names, as the login loads them
    // A blank name would make the log checks below search for an empty module, so the names are
    // checked first.
    QVERIFY(!BillParas.name(kindid::DeliveryNote).trimmed().isEmpty());
    MsgBoxRecorder rec;
    TfrmRptSale11 w;
    w.setDates(kFrom, kTo);
    w.edcs->setEditText(QStringLiteral("A"));
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fbillno"), (QStringList{"SS-1", "SS-2", ""}));
    // Stricter than logRows: the bill number must match too, so an edit row of another bill is not
    // counted.
    const auto editRows = [](const QString& module, const QString& number) {
        return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = :f "
                                          "AND FMemo = :n"),
                           {{QStringLiteral("m"), module},
                            {QStringLiteral("f"), QStringLiteral("编辑")},
                            {QStringLiteral("n"), number}})
            .toInt();
    };

    // The delivery line opens its note and logs (note's name, "编辑", number).
    w.advgrid->setCurrentCell(GetColIndex(*w.advgrid, QStringLiteral("fcs")), 1);
    w.advgridDblClick();
    QCOMPARE(m_opened, (QList<QPair<QString, qint64>>{{QStringLiteral("TfrmSaleBill"), 1}}));
    QCOMPARE(editRows(BillParas.name(kindid::DeliveryNote), QStringLiteral("SS-1")), 1);

    // The return editor is not there: nothing opens and nothing is logged.
    w.advgrid->setCurrentCell(GetColIndex(*w.advgrid, QStringLiteral("fcs")), 2);
    w.advgridDblClick();
    QCOMPARE(rec.lastText(), QStringLiteral("尚未提供"));
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(editRows(BillParas.name(kindid::SalesReturn), QStringLiteral("SS-2")), 0);

    // Without the note's view permission: refused, no log row.
    testusers::loginUser({110310});
    w.advgrid->setCurrentCell(GetColIndex(*w.advgrid, QStringLiteral("fcs")), 1);
    w.advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    // The 1 is the row from the administrator's opening above; the refused click must not add a
    // second.
    QCOMPARE(editRows(BillParas.name(kindid::DeliveryNote), QStringLiteral("SS-1")), 1);
}

// Bill numbers of any style show whole in the statement's 系统单号 column
// as shipped (64 pixels), and so do a product's model and specification (a
// cut "3*4+1*…" reads as any of several cables); the shipped captions are
// not cut, and a name too long for its column shows whole in its tooltip.
void TestSalesReportWindows::statementShowsNumbersAndCaptionsWhole()
{
    const QString number = QStringLiteral("!!客户甲20240520-000123");
    const QString customer = QStringLiteral("华南电线电缆贸易有限公司华南电线电缆贸易有限公司华南电线电缆贸易");
    QVERIFY(!fittedtext::IsFigure(number)); // its text alone would not keep it whole
    addLine(4, 1, 1, QDate(2024, 5, 20), customer, 1, 5, 3);
    const QString model = QStringLiteral("ZR-YJV22-0.6/1kV");
    const QString spec = QStringLiteral("3*185+2*95+1*70");
    // addLine writes a fixed product and a number made from the id, so the long texts are put in
    // afterwards.
    sql::exec(QStringLiteral("UPDATE cqsalebill SET fbillno = :no, fxinghao = :m, fguige = :g WHERE FInterID = 4"),
              {{QStringLiteral("no"), number}, {QStringLiteral("m"), model}, {QStringLiteral("g"), spec}});
    TfrmRptSale11 w;
    w.resize(1200, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    StringGrid& g = *w.advgrid;
    const int numberCol = GetColIndex(g, QStringLiteral("fbillno"));
    // columnOf leaves out the caption row, hence the + 1. A number that is not found gives -1 + 1
    // = 0, which the next check rejects.
    const int row = int(columnOf(g, "fbillno").indexOf(number)) + 1;
    QVERIFY(row > 0);
    // Rows are written as they come into sight: the column widens once painted.
    QTRY_COMPARE(g.cellShownText(numberCol, row), number);
    QVERIFY(g.cellShownText(GetColIndex(g, QStringLiteral("FDate")), row) == QStringLiteral("2024-05-20"));
    QCOMPARE(g.cellShownText(GetColIndex(g, QStringLiteral("fxinghao")), row), model);
    QCOMPARE(g.cellShownText(GetColIndex(g, QStringLiteral("fguige")), row), spec);

    const int customerCol = GetColIndex(g, QStringLiteral("fcs"));
    // The customer column does not widen like the number column: its text ends in an ellipsis and
    // the tooltip carries the full name.
    QVERIFY(g.cellShownText(customerCol, row).endsWith(QChar(0x2026)));
    // The model numbers its rows differently from the grid's cells, so the row is converted before
    // the tooltip is asked for.
    QCOMPARE(g.model()->index(GridModel::toModelRow(row), customerCol).data(Qt::ToolTipRole).toString(), customer);

    for (const char* field : {"FTDQty1", "FOrderOutQty", "fcontractno"}) {
        const int c = GetColIndex(g, QString::fromLatin1(field));
        QVERIFY2(c > 0 && g.colWidth(c) >= g.header()->captionWidth(c), field);
    }
}

// Over a year, every customer: the customer box and the list show the
// customers as a Chinese reader looks for them (阿, 北, 陈, 张, then Latin names), not in character
// code order (北 5317, 张 5F20, 阿 963F, 陈 9648), and prints them so.
void TestSalesReportWindows::statementListsCustomersInPinyinOrder()
{
    const QStringList byName{QStringLiteral("阿里五金"), QStringLiteral("北京电线"), QStringLiteral("陈记线材"),
                             QStringLiteral("张三电缆")};
    QStringList codeOrder = byName;
    std::sort(codeOrder.begin(), codeOrder.end());
    // If both orders were equal, the test would pass even with a plain sort by character code.
    QVERIFY(codeOrder != byName);
    int id = 10;
    // The bills are inserted in code order, so neither insertion nor id order can give the
    // expected list by accident.
    for (const QString& customer : std::as_const(codeOrder)) {
        for (int month = 1; month <= 12; month += 4) {
            // Ids start at 11 and each customer takes three: 北 11-13, 张 14-16, 阿 17-19, 陈 20-22.
            // That is why the first bill listed further down is SS-17.
            ++id;
            addLine(id, 1, 1, QDate(2024, month, 10), customer, id, 5, 3);
            addLine(id, 2, 1, QDate(2024, month, 10), customer, 1, 5, 3);
        }
    }
    MsgBoxRecorder rec;
    TfrmRptSale11 w;
    QString printSql;
    Binds printBinds;
    w.runChooser = [&](Tfrmbillprintselect& dlg) {
        printSql = dlg.l_DATASQL;
        printBinds = dlg.l_DATABINDS;
    };
    w.resize(1200, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Its customer box: every customer of the lines once, in the same order,
    // the Latin ones after.
    QStringList listed;
    for (int i = 0; i < w.edcs->count(); ++i)
        listed << w.edcs->itemText(i);
    QCOMPARE(listed.mid(0, byName.size()), byName);
    QVERIFY(listed.contains(QStringLiteral("A")));
    // A set drops duplicates, so equal sizes mean that no customer is listed twice.
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    w.setDates(QDate(2024, 1, 1), QDate(2024, 12, 31));
    // The statement accepts an empty customer box and lists everybody; no message may appear.
    w.edcs->setEditText(QString());
    w.sbsearchClick();
    QVERIFY(rec.shown.empty());
    const QStringList shown = columnOf(*w.advgrid, "fcs");
    // Four customers with three bills of two lines make 24, plus two lines of A and the footer:
    // 27.
    QCOMPARE(shown.size(), 4 * 3 * 2 + 2 + 1); // A: the void line is not listed
    QCOMPARE(shown.last(), QStringLiteral("合计"));
    QStringList customers;
    // Only neighbouring repeats are merged. A customer whose lines were split into two groups
    // would appear twice and fail the comparison below.
    for (const QString& c : shown.mid(0, shown.size() - 1)) {
        if (customers.isEmpty() || customers.last() != c)
            customers << c;
    }
    QCOMPARE(customers, byName + QStringList{QStringLiteral("A")});
    // The first lines in sight: 阿里五金's first bill, its lines in order.
    QCOMPARE(columnOf(*w.advgrid, "fbillno").mid(0, 2), (QStringList{"SS-17", "SS-17"}));

    w.sbprintClick();
    QVERIFY(!printSql.isEmpty());
    QSqlQuery q = sql::exec(printSql, printBinds);
    QStringList printed;
    while (q.next())
        printed << q.value(QStringLiteral("fcs")).toString();
    // The print query must deliver the same customers in the same sequence, line for line; the
    // footer is left out because it belongs to the grid.
    QCOMPARE(printed, shown.mid(0, shown.size() - 1));
}

// Unlike the case tests, these need a full widget application, because they open real windows.
QTEST_MAIN(TestSalesReportWindows)
#include "tst_db_salesreportwindows.moc"
