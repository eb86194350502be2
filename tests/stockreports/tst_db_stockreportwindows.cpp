// The stock and purchase report windows driven offscreen: the stock
// movement's warehouse and idle rows, the statistics' kind box and ignore
// boxes, the stock alarm's marks on the grid, the purchase summaries'
// drill-down into their details and the purchase editor, and the supplier
// payables with their ledger.

#include "BillKinds.h"
#include "../reports/ReportCases.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "RowButtons.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/GridBands.h"
#include "grid/StringGrid.h"
#include "uniRptCKCP.h"
#include "uniRptProcure.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Drives the real report windows against a seeded test database and checks what a user would see:
// cells, column widths, marks, messages and the windows opened. Each test seeds a fixture folder,
// builds a window, searches by slot, click or key, and reads the grid back through the helpers
// below, which find columns by field name. One database and the list of opened editors are shared
// by the whole run, so init() empties both and logs in as admin before each test. Tests about
// permissions then log in as a narrower user, after seeding.
const QDate kFrom(2024, 5, 1);
const QDate kTo(2024, 5, 31);
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
const QString kSeeds = QStringLiteral(MERLO_FIXTURES "/stockreports/seeds/");

// Starts at row 1 because row 0 holds the captions. A footer counts as a row, so the list ends
// with its cell: the movement's models read back as A, AB, BV, 合计, while the alarm grid, without a
// footer, gives items only.
QStringList columnOf(const StringGrid& g, const char* field)
{
    QStringList out;
    const int c = GetColIndex(g, QString::fromLatin1(field));
    for (int r = 1; r < g.rowCount(); ++r)
        out << g.cells(c, r);
    return out;
}

// Counts the logged operations of one module and function. The callers pass the title trimmed,
// since the title labels begin with blanks that the logged name does not have.
int logRows(const QString& module, const QString& function)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = :f"),
                       {{QStringLiteral("m"), module}, {QStringLiteral("f"), function}})
        .toInt();
}

// True only if bold, italic and pure blue all hold for the cell. A check that a cell is not marked
// therefore also passes when just one of the three is missing.
bool marked(const StringGrid& g, const char* field, int row)
{
    const int c = GetColIndex(g, QString::fromLatin1(field));
    return g.cellBold(c, row) && g.cellItalic(c, row) && g.cellTextColor(c, row) == QColor(0, 0, 255);
}

// A width of 0 is how the tests recognise a hidden column: it remains in the grid and can still be
// found by its field name.
int widthOf(const StringGrid& g, const char* field)
{
    return g.colWidth(GetColIndex(g, QString::fromLatin1(field)));
}

} // namespace

class TestStockReportWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void alarmMarksBelowMinimumOnTheGrid();
    void alarmAboveMaximumShowsTheOtherLevel();
    void movementByWarehouseWithoutIdleRows();
    void enterInToDateSearches();
    void flowKindBoxAndIgnoreBoxes();
    void flowWithoutItsKindRowStillSearches();
    void exportNeedsItsPermission_data();
    void exportNeedsItsPermission();
    void supplySummaryOpensDetailAndPurchaseBill();
    void materialDetailNeedsModelAndSpec();
    void payablesLedgerMatchesSummary();
    void purchaseDetailAndLedgerFooters();

private:
    // Set once and kept for all tests; it is released with the test object, which QTEST_MAIN
    // destroys before the application object.
    std::unique_ptr<TestDb> m_db;
    // Window key and bill id of every editor asked for, in order. Tests compare the whole list, so
    // one opening too many fails as surely as a missing one.
    QList<QPair<QString, qint64>> m_opened;
};

void TestStockReportWindows::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    // The editors as the program registers them: plain windows that
    // remember which bill they were asked for. The return editor is not.
    for (const char* key : {"TfrmProcureBill", "TfrmProcureFukuan"}) {
        const QString k = QString::fromLatin1(key);
        // The key is captured by value because k ends with its loop pass while the registered
        // function is called much later, from within the tests.
        RegisterWindow(k, [this, k](QWidget*, const WindowArgs& a) {
            m_opened << qMakePair(k, a.id);
            return new QWidget;
        });
    }
}

void TestStockReportWindows::init()
{
    // Rows left by the test before would add to the sums, and old piOperation rows to the log
    // counts, so both kinds of table are emptied here.
    for (const char* t : {"cqstockbill", "cqproduct", "cqcgbill", "cqcgfukuan", "cqstock", "piOperation"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    // The rows with parent 0 stay; only the entries below them are removed, to be seeded again by
    // the test.
    sql::exec(QStringLiteral("DELETE FROM picuslink WHERE FParentID <> 0"));
    // A test may end logged in as a restricted user, so the next one has to get the admin back
    // here, before it opens a window.
    testusers::loginAdmin();
    m_opened.clear();
}

void TestStockReportWindows::cleanup()
{
    // Details and editors are windows of their own and can outlive the test that opened them, so
    // whatever is still open is closed here.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    // Lets events posted by the closing run now rather than in the middle of the next test.
    QApplication::processEvents();
}

void TestStockReportWindows::alarmMarksBelowMinimumOnTheGrid()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("alarm")));
    // No search is called in this test: building and showing the window is enough to fill the
    // grid, and the single log row checked at the end is that first search.
    TfrmRptCKCP04 w;
    w.show();
    QCOMPARE(w.ptitle->text(), QStringLiteral("  产品库存存货警戒"));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // No period: no date boxes, and no labels of date boxes either.
    QVERIFY(!w.dtpfrom->isVisible());
    QVERIFY(!w.dtpto->isVisible());
    QVERIFY(!w.spkuaijie->isVisible());
    // The date captions are looked for by their text among all labels at any depth. A hidden label
    // passes whatever it says; a visible one fails if it reads 从 or 到.
    for (const QLabel* l : w.findChildren<QLabel*>())
        QVERIFY2(!l->isVisible() || (l->text() != QStringLiteral("从") && l->text() != QStringLiteral("到")),
                 qPrintable(l->text()));
    const StringGrid& g = *w.advgrid;
    QVERIFY(!g.hasFloatingFooter());
    // Minimum 50, on hand 40 (30 in a warehouse, 10 of a material under the
    // same model in other letter case; the void 100 counts nowhere).
    QCOMPARE(columnOf(g, "fxinghao"), (QStringList{"BV", "RVV", "bv", "YJV"}));
    QCOMPARE(columnOf(g, "fstockqty"), (QStringList{"40.00", "0.00", "40.00", "-3.00"}));
    QVERIFY(marked(g, "fminstock", 1));
    QVERIFY(marked(g, "fstockqty", 1));
    QVERIFY(!marked(g, "fmaxstock", 1));
    QVERIFY(!marked(g, "fxinghao", 1));
    // A minimum of 0 with nothing on hand is not below it.
    QVERIFY(!marked(g, "fminstock", 2));
    QVERIFY(!marked(g, "fstockqty", 2));
    // Row 4 is YJV at -3.00: a negative balance is marked, unlike the plain 0.00 of row 2.
    QVERIFY(marked(g, "fstockqty", 4));
    // Only the level being tested is shown. The other column is narrowed to 0, not removed, which
    // is why its cells could still be asked for marks above.
    QCOMPARE(widthOf(g, "fmaxstock"), 0);
    QVERIFY(widthOf(g, "fminstock") > 0);
    QCOMPARE(logRows(QStringLiteral("产品库存存货警戒"), QStringLiteral("查询")), 1);
}

void TestStockReportWindows::alarmAboveMaximumShowsTheOtherLevel()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("alarm")));
    TfrmRptCKCP04 w;
    w.show();
    QVERIFY(marked(*w.advgrid, "fstockqty", 1));
    // Changing the mode waits for the next search.
    w.edxx->setCurrentIndex(1);
    QCOMPARE(columnOf(*w.advgrid, "fxinghao").size(), 4);
    // Both modes list four rows, so the count above cannot tell them apart. The mark can: BV in
    // row 1 loses it once the search for the maximum has run.
    QVERIFY(marked(*w.advgrid, "fstockqty", 1));
    w.sbsearchClick();
    const StringGrid& g = *w.advgrid;
    QCOMPARE(columnOf(g, "fxinghao"), (QStringList{"BV", "RVV", "KVV", "bv"}));
    QCOMPARE(widthOf(g, "fminstock"), 0);
    QVERIFY(widthOf(g, "fmaxstock") > 0);
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(marked(g, "fstockqty", row), row == 3); // KVV: 12 above 5; bv: 40 equals 40
    QVERIFY(marked(g, "fmaxstock", 3));
    QVERIFY(!marked(g, "fminstock", 3));
}

void TestStockReportWindows::movementByWarehouseWithoutIdleRows()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("stock")));
    // The names have different lengths, yet std::pair deduces const char* for each, so the three
    // pairs share one type and can stand in one list.
    for (const auto& [id, name] : {std::pair{1, "仓库1"}, std::pair{2, "仓库10"}, std::pair{3, "仓库2"}})
        sql::exec(QStringLiteral("INSERT INTO cqstock (FItemID, FName, FType) VALUES (:i, :n, '产品')"),
                  {{QStringLiteral("i"), id}, {QStringLiteral("n"), QString::fromUtf8(name)}});
    TfrmRptCKCP01 w;
    w.show();
    QCOMPARE(w.ptitle->text(), QStringLiteral(" 物料收发存汇总表"));
    QVERIFY(w.cb11->isChecked());
    // Three warehouses and a blank first entry make 4, so the warehouses must be inserted before
    // the window opens.
    QCOMPARE(w.edstock->count(), 4);
    QCOMPARE(w.edstock->itemText(0), QString());
    w.setDates(kFrom, kTo);
    w.edstock->setCurrentIndex(w.edstock->findText(QStringLiteral("仓库1")));
    QTest::mouseClick(w.sbsearch, Qt::LeftButton);
    const StringGrid& g = *w.advgrid;
    // "仓库1" is not "仓库10"; the item whose balance is 0 and the one with
    // rows after the period only are left out.
    QCOMPARE(columnOf(g, "fxinghao"), (QStringList{"A", "AB", "BV", "合计"}));
    // Column 0 carries the running row number, and BV, third in the list above, stands in grid row
    // 3.
    QCOMPARE(g.cells(0, 3), QStringLiteral("3"));
    const int bv = 3;
    // The eight figures must close: 100 + 20 - 30 = 90 in quantity and 500 + 100 - 150 = 450 in
    // amount, each amount being 5 times its quantity.
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("fqty0")), bv), QStringLiteral("100.00"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("famount0")), bv), QStringLiteral("500.00"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("fqtyin")), bv), QStringLiteral("20.00"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("famountin")), bv), QStringLiteral("100.00"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("fqtyout")), bv), QStringLiteral("30.00"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("famountout")), bv), QStringLiteral("150.00"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("fqty1")), bv), QStringLiteral("90.00"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("famount1")), bv), QStringLiteral("450.00"));
    // Two header rows: a band over each pair, the item columns across both rows.
    const QList<HeaderBand>& bands = g.headerBands();
    QCOMPARE(bands.size(), 4);
    QCOMPARE(bands.first().caption, QStringLiteral("上期结存"));
    QCOMPARE(bands.first().firstCol, GetColIndex(g, QStringLiteral("fqty0")));
    QCOMPARE(bands.first().lastCol, GetColIndex(g, QStringLiteral("famount0")));
    QCOMPARE(bands[1].caption, QStringLiteral("本期收入"));
    QCOMPARE(bands[2].caption, QStringLiteral("本期发出"));
    QCOMPARE(bands.last().caption, QStringLiteral("本期结存"));
    QCOMPARE(bands.last().firstCol, GetColIndex(g, QStringLiteral("fqty1")));
    QCOMPARE(bands.last().lastCol, GetColIndex(g, QStringLiteral("famount1")));
    const GridHeader& h = *g.header();
    // A column under no band has its caption over the full header height, while a banded one
    // starts below its band, so its top is above 0.
    QCOMPARE(h.captionRect(GetColIndex(g, QStringLiteral("fname"))).height(), h.viewport()->height());
    QVERIFY(h.captionRect(GetColIndex(g, QStringLiteral("fqty0"))).top() > 0);
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("fqty0")), 0), QStringLiteral("数量"));
    // With the box unticked the idle items come back.
    w.cb11->setChecked(false);
    w.sbsearchClick();
    QCOMPARE(columnOf(g, "fxinghao"), (QStringList{"A", "AB", "BV", "KVV", "RVV", "合计"}));
    // The search button must be usable again once a search has ended.
    QVERIFY(w.sbsearch->isEnabled());
}

void TestStockReportWindows::enterInToDateSearches()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("stock")));
    TfrmRptCKCP01 w;
    w.show();
    // Showing the window may already have logged a search, so the test compares with this count
    // instead of expecting exactly 1.
    const int before = logRows(w.ptitle->text().trimmed(), QStringLiteral("查询"));
    w.setDates(QDate(2024, 4, 1), QDate(2024, 4, 30));
    QTest::keyClick(w.dtpto, Qt::Key_Return);
    // Lets anything the key press has queued run before the log is counted.
    QCoreApplication::processEvents();
    QCOMPARE(logRows(w.ptitle->text().trimmed(), QStringLiteral("查询")), before + 1);
    QCOMPARE(columnOf(*w.advgrid, "fxinghao"), (QStringList{"BV", "合计"}));
}

void TestStockReportWindows::flowKindBoxAndIgnoreBoxes()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("stock")));
    TfrmRptCKCP02 w(bills::ProductStockOut);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("产品出仓统计表"));
    // The box lists the one kind of this direction; with nothing ticked it reads [所有], and the
    // search takes every kind.
    QCOMPARE(w.cmbStock->count(), 1);
    QCOMPARE(w.cmbStock->currentText(), QStringLiteral("[所有]"));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    const StringGrid& g = *w.advgrid;
    // The last, empty entry is the footer's warehouse cell.
    QCOMPARE(columnOf(g, "fstock"), (QStringList{"仓库1", "仓库2", "仓库1", ""}));
    // Stock-outs total as positive figures, a correction row adding its size.
    QCOMPARE(columnOf(g, "fqty"), (QStringList{"30.00", "8.00", "10.00", "48.000"}));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("fxinghao")), 4), QStringLiteral("合计"));
    // Ticking the kind names it in the box; the figures are the same.
    auto* model = static_cast<QStandardItemModel*>(w.cmbStock->model());
    model->item(0)->setCheckState(Qt::Checked);
    w.cb22->setChecked(true);
    w.sbsearchClick();
    QCOMPARE(w.cmbStock->currentText(), QLatin1Char('[') + model->item(0)->text() + QLatin1Char(']'));
    // Leaving out the warehouse merges the first two rows, 30 + 8 = 38, and keeps the 10 apart;
    // the total stays 48.
    QCOMPARE(columnOf(g, "fqty"), (QStringList{"38.00", "10.00", "48.000"}));
    QCOMPARE(widthOf(g, "fstock"), 0);
    QCOMPARE(widthOf(g, "fstockplace"), 0);
    QVERIFY(widthOf(g, "fcolor") > 0);
    // cb22 is still ticked here, so this search leaves out colour as well as warehouse and place.
    w.cb21->setChecked(true);
    w.sbsearchClick();
    QCOMPARE(widthOf(g, "fcolor"), 0);
}

void TestStockReportWindows::flowWithoutItsKindRowStillSearches()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("stock")));
    // Without this row the kind box has no entry at all, and the search must then run without a
    // kind to choose from.
    sql::exec(QStringLiteral("DELETE FROM cqStockBillType WHERE FTypeID = 11"));
    // Created before the window so that a message from its very first search would be caught too.
    MsgBoxRecorder rec;
    TfrmRptCKCP02 w(bills::MaterialStockIn);
    w.show();
    QCOMPARE(w.cmbStock->count(), 0);
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    QVERIFY(rec.shown.empty());
    // The rows are still found and add up: 7 + 2 = 9.
    QCOMPARE(columnOf(*w.advgrid, "fqty"), (QStringList{"7.00", "2.00", "9.000"}));
}

void TestStockReportWindows::exportNeedsItsPermission_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("view");
    // Each row pairs a window key with the one permission its user is given.
    QTest::newRow("movement") << "TfrmRptCKCP01" << 135010;
    QTest::newRow("product out") << "TfrmRptCKCP03" << 135210;
    QTest::newRow("alarm") << "TfrmRptCKCP04" << 135310;
}

void TestStockReportWindows::exportNeedsItsPermission()
{
    QFETCH(QString, key);
    QFETCH(int, view);
    // This runs for each data row, so registering the same keys again has to be accepted.
    stockrpt::RegisterStockReportWindows();
    MsgBoxRecorder rec;
    testusers::loginUser({view});
    QWidget* made = WindowFactoryFor(key)(nullptr, WindowArgs());
    // The three keys make different reports, but all share this base, which has the export slot
    // and the title.
    auto* w = qobject_cast<TfrmRptStock*>(made);
    QVERIFY(w);
    w->sbexcelClick();
    QCOMPARE(rec.lastText(), kRefused);
    // A refused export must leave no trace in the log.
    QCOMPARE(logRows(w->ptitle->text().trimmed(), QStringLiteral("导出")), 0);
    // The window was made without a parent, so the test has to delete it itself.
    delete made;
}

void TestStockReportWindows::supplySummaryOpensDetailAndPurchaseBill()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("purchase")));
    TfrmRptSummary w(procrpt::SupplyMember());
    rowbuttons::show(w);
    QCOMPARE(w.ptitle->text(), QStringLiteral("  供应商供货汇总表"));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    // Suppliers in pinyin order: 丙 (bing), 甲乙 (jia), 乙 (yi).
    QCOMPARE(columnOf(*w.advgrid, "fcs"), (QStringList{"丙", "甲乙", "乙", "合计"}));
    // The footer is the sum of the rows, 0 + 6 + 500 = 506, shown with three decimals where the
    // rows have two.
    QCOMPARE(columnOf(*w.advgrid, "famount"), (QStringList{"0.00", "6.00", "500.00", "506.000"}));
    QCOMPARE(w.advgrid->colCount(), 5);
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 3);
    auto* d = qobject_cast<TfrmRptDetail*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("供应商供货明细表"));
    QCOMPARE(d->edcs->currentText(), QStringLiteral("乙"));
    QCOMPARE(d->advgrid->colCount(), 20);
    // The detail's two lines, 400 + 100, give the 500 that the summary shows for 乙.
    QCOMPARE(columnOf(*d->advgrid, "famount"), (QStringList{"400.00", "100.00", "500.000"}));
    QCOMPARE(widthOf(*d->advgrid, "FInterID"), 0);
    // A purchase line opens its bill after the purchase editor's permission.
    MsgBoxRecorder rec;
    // The login changes while the detail stays open: the permission is looked up at each double
    // click, not when the window was opened.
    testusers::loginUser({125010});
    // Column first, then row: this is the first line of 乙.
    d->advgrid->setCurrentCell(3, 1);
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    QVERIFY(m_opened.isEmpty());
    testusers::loginUser({120210});
    d->advgridDblClick();
    QCOMPARE(m_opened, (QList<QPair<QString, qint64>>{{QStringLiteral("TfrmProcureBill"), 3}}));
    // A return line goes to the return editor, not built here.
    d->edcs->setEditText(QStringLiteral("丙"));
    d->sbsearchClick();
    d->advgrid->setCurrentCell(3, 2);
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), QStringLiteral("尚未提供"));
    // The count is still 1, so the return line opened no editor, not even the purchase one.
    QCOMPARE(m_opened.size(), 1);
    // Export sheet and refusal.
    d->sbexcelClick();
    // The user logged in last has only the purchase editor's permission, so the export is refused.
    QCOMPARE(rec.lastText(), kRefused);
}

void TestStockReportWindows::materialDetailNeedsModelAndSpec()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("purchase")));
    TfrmRptSummary w(procrpt::MaterialMember());
    rowbuttons::show(w);
    QVERIFY(w.edxinghao);
    QCOMPARE(w.lxinghao->text(), QStringLiteral("材料型号:"));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    // Materials in pinyin order: 铝线 (lü), 其它 (qi), 铜线 (tong).
    QCOMPARE(columnOf(*w.advgrid, "fname"), (QStringList{"铝线", "其它", "铜线", "合计"}));
    QCOMPARE(columnOf(*w.advgrid, "fxinghao"), (QStringList{"BLV", "", "BV", ""}));
    // The line without model and specification opens nothing.
    QCOMPARE(w.rowButton(QStringLiteral("fbutton"), 2), QStringLiteral("点击查看"));
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 2);
    QVERIFY(!w.lastDetail());
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 3);
    auto* d = qobject_cast<TfrmRptDetail*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("材料采购明细表"));
    QCOMPARE(columnOf(*d->advgrid, "fcs"), (QStringList{"乙", "丙", "丙", "合计"}));
    MsgBoxRecorder rec;
    d->edguige->setEditText(QString());
    d->sbsearchClick();
    // The model is still filled here, so the message is about the specification. Below, with both
    // empty, the model is named: it is checked first.
    QCOMPARE(rec.lastText(), QStringLiteral("必须输入【规格】！"));
    d->edxinghao->setEditText(QString());
    d->sbsearchClick();
    QCOMPARE(rec.lastText(), QStringLiteral("必须输入【材料型号】！"));
}

void TestStockReportWindows::payablesLedgerMatchesSummary()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("purchase")));
    TfrmRptProcure1256 w;
    rowbuttons::show(w);
    QCOMPARE(w.ptitle->text(), QStringLiteral("  供应商应付款统计表"));
    QVERIFY(!w.advgrid->sortOnHeaderClick());
    w.setDates(kFrom, kTo);
    w.edcs->setEditText(QStringLiteral("乙"));
    w.sbsearchClick();
    // Suppliers in pinyin order: 甲乙 (jia) before 乙 (yi).
    QCOMPARE(columnOf(*w.advgrid, "fname"), (QStringList{"甲乙", "乙", "所有合计"}));
    QCOMPARE(columnOf(*w.advgrid, "fyingfu"), (QStringList{"6.00", "1500.00", "1506.000"}));
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 2);
    auto* d = qobject_cast<TfrmRptProcure1256_Det*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("应付款明细表(按供应商)"));
    QCOMPARE(d->edcs->currentText(), QStringLiteral("乙"));
    // Opening 1200, the bill of 500, then the payment of 200: 1500 as in the summary.
    QCOMPARE(columnOf(*d->advgrid, "TYPE"), (QStringList{"1", "1", "2", ""}));
    // A running balance: 1200, then 1200 + 500 = 1700, then 1700 - 200 = 1500. The footer repeats
    // the closing balance and does not add up the column.
    QCOMPARE(columnOf(*d->advgrid, "fbalance"), (QStringList{"1200.00", "1700.00", "1500.00", "1500.000"}));
    QCOMPARE(d->advgrid->cells(1, 0), QStringLiteral("TYPE"));
    // fout holds the purchases, which raise the balance, and fin the payments, which lower it.
    QCOMPARE(d->advgrid->cells(GetColIndex(*d->advgrid, QStringLiteral("fout")), 0), QStringLiteral("入库(采购)金额"));
    QCOMPARE(d->advgrid->cells(GetColIndex(*d->advgrid, QStringLiteral("fin")), 0), QStringLiteral("付款金额"));
    QCOMPARE(logRows(QStringLiteral("应付款明细表(按供应商)"), QStringLiteral("查询")), 1);
    // The opening row opens nothing; a payment row the payment editor.
    MsgBoxRecorder rec;
    // The admin is still logged in here, so it is the opening row itself, not a missing
    // permission, that keeps the editor shut.
    d->advgrid->setCurrentCell(3, 1);
    d->advgridDblClick();
    QVERIFY(m_opened.isEmpty());
    // As with the purchase bill, the permission to view the report does not open the editor;
    // 120410 does.
    testusers::loginUser({125610});
    d->advgrid->setCurrentCell(3, 3);
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    testusers::loginUser({120410});
    d->advgridDblClick();
    QCOMPARE(m_opened, (QList<QPair<QString, qint64>>{{QStringLiteral("TfrmProcureFukuan"), 2}}));
    d->edcs->setEditText(QString());
    d->sbsearchClick();
    QCOMPARE(rec.lastText(), QStringLiteral("必须选择【供方名称】！"));
}

void TestStockReportWindows::purchaseDetailAndLedgerFooters()
{
    reportcases::seed(QDir(kSeeds + QStringLiteral("purchase")));
    // The supply detail: the cells over bill number and own number one,
    // "合计" centred under the supplier.
    TfrmRptSummary w(procrpt::SupplyMember());
    w.show(); // the first search runs over the default period
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    QCOMPARE(w.rowButton(QStringLiteral("fbutton"), 2), QStringLiteral("点击查看"));
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 2);
    auto* d = qobject_cast<TfrmRptDetail*>(w.lastDetail());
    QVERIFY(d);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const StringGrid& g = *d->advgrid;
    const int no = GetColIndex(g, QStringLiteral("fbillno"));
    const int own = GetColIndex(g, QStringLiteral("fzbbillno"));
    const int cs = GetColIndex(g, QStringLiteral("fcs"));
    QCOMPARE(g.footerSpans(), (QList<StringGrid::ColumnSpan>{{no, own}}));
    // Either column of a span gives the rectangle of the whole merged cell.
    QCOMPARE(g.footerCellRect(no), g.footerCellRect(own));
    QCOMPARE(g.footerCellRect(no).width(), g.colWidth(no) + g.colWidth(own));
    QCOMPARE(g.cells(cs, g.footerRow()), QStringLiteral("合计"));
    // The alignment also carries vertical flags, so the mask keeps just the horizontal part for
    // the comparison.
    QCOMPARE(g.model()->effectiveAlignment(cs, g.footerRow()) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QImage shot = g.footerWidget()->grab().toImage();
    // The last pixel of the first column, where a dividing line would show: with left 100 and
    // width 80 it is 179, compared with 175 inside the same cell. Equal colours mean that no line
    // crosses the merged cell.
    const int meet = g.footerCellRect(no).left() + g.colWidth(no) - 1;
    QCOMPARE(shot.pixelColor(meet, 2), shot.pixelColor(meet - 4, 2));

    // The payables ledger: "合计" centred across day and number.
    TfrmRptProcure1256 p;
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    p.setDates(kFrom, kTo);
    p.edcs->setEditText(QStringLiteral("乙"));
    p.sbsearchClick();
    QCOMPARE(p.rowButton(QStringLiteral("fbutton"), 1), QStringLiteral("点击查看"));
    rowbuttons::click(*p.advgrid, QStringLiteral("fbutton"), 1);
    auto* ledger = qobject_cast<TfrmRptProcure1256_Det*>(p.lastDetail());
    QVERIFY(ledger);
    QVERIFY(QTest::qWaitForWindowExposed(ledger));
    const StringGrid& l = *ledger->advgrid;
    const int day = GetColIndex(l, QStringLiteral("FDate"));
    QCOMPARE(l.footerSpans(), (QList<StringGrid::ColumnSpan>{{day, GetColIndex(l, QStringLiteral("fbillno"))}}));
    QCOMPARE(l.cells(day, l.footerRow()), QStringLiteral("合计"));
    QCOMPARE(l.model()->effectiveAlignment(day, l.footerRow()) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The bill number column directly follows the day, so day + 1 is the span's second column.
    QCOMPARE(l.footerCellRect(day).width(), l.colWidth(day) + l.colWidth(day + 1));
    // The opening caption stands centred across its three columns.
    QCOMPARE(l.view()->columnSpan(0, day), 3);
    QCOMPARE(l.model()->effectiveAlignment(day, 1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Widgets need a QApplication, which this macro creates; the guiless variant would give only a
// QCoreApplication.
QTEST_MAIN(TestStockReportWindows)
#include "tst_db_stockreportwindows.moc"
