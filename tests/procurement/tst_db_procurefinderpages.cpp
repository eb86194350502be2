// The purchase finder over a list longer than its first page: the grid shows
// what a grid filled from the whole read shows — every row below the first
// page, the subtotal rows, the footer, the rows sorted by a column, and the
// exported workbook — while the search itself reads only the first bills.

#include "FinderDriver.h"
#include "GridLayouts.h"
#include "PagedReads.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniProcureManagement.h"
#include "workbook/WorkbookReader.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QDate kFrom(2024, 6, 1);
const QDate kTo(2024, 6, 30);

// 640 bills of each kind, 1 to 5 lines, over June; a few in May stay out.
void seed()
{
    sql::exec(QStringLiteral("DELETE FROM cqcgbill"));
    QRandomGenerator rnd(3);
    const double odd[] = {1.005, 2.675, -0.005, 12.5};
    // Models that sort as a reader expects: ties, empty cells, numbers
    // before texts (9 before 12), Chinese texts in pinyin order.
    const QVariant models[] = {
        QStringLiteral("T1"),   QVariant(),          QStringLiteral("12"), QStringLiteral("9"), QStringLiteral("铝芯"),
        QStringLiteral("铜芯"), QStringLiteral("T1")};
    Transaction t;
    for (int id = 1; id <= 1300; ++id) {
        const int ftype = id % 2 ? 1 : 2;
        const double sign = ftype == 2 ? -1 : 1;
        const QDate day = id <= 20 ? QDate(2024, 5, 20) : kFrom.addDays(id % 30);
        const int lines = 1 + int(rnd.bounded(5));
        // A bill's header is the same on each of its lines.
        const QString supplier = QStringLiteral("供应商%1").arg(rnd.bounded(9));
        for (int e = 1; e <= lines; ++e) {
            const double qty = sign * (rnd.bounded(4) == 0 ? odd[rnd.bounded(4)] : 1 + rnd.bounded(400) / 4.0);
            const double price = 1 + rnd.bounded(3000) / 100.0;
            sql::exec(
                QStringLiteral("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, "
                               "fname, fxinghao, fqty, fprice, famount, fweight, FJIANQTY, fzhidan) "
                               "VALUES (:i, :e, :t, :no, :d, :c, :s, :n, :m, :q, :p, :a, :w, 1, '张三')"),
                {{QStringLiteral("i"), id},
                 {QStringLiteral("e"), e},
                 {QStringLiteral("t"), ftype},
                 {QStringLiteral("no"), QStringLiteral("CG-%1").arg(id, 5, 10, QLatin1Char('0'))},
                 {QStringLiteral("d"), day},
                 {QStringLiteral("c"), supplier},
                 {QStringLiteral("s"), id % 3 ? QStringLiteral("未审核") : QStringLiteral("已审核")},
                 {QStringLiteral("n"), e % 2 ? QStringLiteral("铜线") : QStringLiteral("铝线")},
                 {QStringLiteral("m"), models[(id + e) % 7]},
                 {QStringLiteral("q"), qty},
                 {QStringLiteral("p"), price},
                 {QStringLiteral("a"), qty * price},
                 {QStringLiteral("w"), qty * 0.9}});
        }
    }
    t.commit();
}

using Finder = FinderDriver<TfrmProcureManagement>;

// The list the window shows, filled from the whole read onto a grid laid out
// by the same layout.
std::unique_ptr<StringGrid> wholeGrid(TfrmProcureManagement& w)
{
    const report::Definition& def = w.kindRow().builders[SysParas.BILLSHOWSTYLE == QLatin1String("1") ? 1 : 0]();
    auto grid = std::make_unique<StringGrid>();
    grid->setFloatingFooter(true);
    LoadGridSetting(*grid, def.layout, 3);
    QStringList layoutFields;
    for (int c = 1; c < grid->colCount(); ++c)
        layoutFields << grid->colRecord(c)->ffieldname.trimmed();
    FillGridFromTable(*grid, report::Run(def, w.filters(), report::Patterns::fromSysParas(), layoutFields));
    return grid;
}

// Every cell, row colours included, of two grids.
void compareGrids(const StringGrid& got, const StringGrid& expected)
{
    QCOMPARE(got.rowCount(), expected.rowCount());
    QCOMPARE(got.colCount(), expected.colCount());
    QCOMPARE(got.footerRow(), expected.footerRow());
    for (int r = expected.rowCount() - 1; r >= 1; --r) {
        for (int c = 0; c < expected.colCount(); ++c) {
            if (got.cells(c, r) != expected.cells(c, r))
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: \"%3\", expected \"%4\"")
                                     .arg(r)
                                     .arg(c)
                                     .arg(got.cells(c, r), expected.cells(c, r))));
        }
        QCOMPARE(got.cellColor(1, r), expected.cellColor(1, r));
    }
}

TextMatrix readSheet(const QString& file)
{
    WorkbookReader reader;
    TextMatrix m;
    if (!reader.open(file) || !reader.readSheet(0, &m))
        qWarning("%s", qPrintable(reader.errorText()));
    return m;
}

// Every row of two exported sheets.
void compareSheets(const TextMatrix& got, const TextMatrix& expected)
{
    QCOMPARE(got.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(got[r], expected[r]);
}

} // namespace

class TestProcureFinderPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        seed();
    }
    void init()
    {
        testusers::loginAdmin();
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
    }
    void cleanupTestCase() { m_db.reset(); }

    void longListShowsTheWholeRead_data();
    void longListShowsTheWholeRead();
    void sortBeforeScrolling();
    void everyColumnSortsAsTheWholeRead_data();
    void everyColumnSortsAsTheWholeRead();
    void exportBeforeScrolling();
    void exportKeepsOnlyTheReadPages_data();
    void exportKeepsOnlyTheReadPages();
    void sortedPagePaintsWithOneRead();

private:
    void searchJune(Finder& f, int kind, bool subtotals);
    std::unique_ptr<TestDb> m_db;
};

void TestProcureFinderPages::searchJune(Finder& f, int kind, bool subtotals)
{
    f.w->setKindIndex(kind);
    f.w->setDates(kFrom, kTo);
    f.w->cbshowxiaoji->setChecked(subtotals);
    QTest::mouseClick(f.w->sbsearch, Qt::LeftButton);
    QApplication::processEvents();
}

void TestProcureFinderPages::longListShowsTheWholeRead_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("subtotals");
    QTest::newRow("stock-in lines with subtotals") << QStringLiteral("0") << 0 << true;
    QTest::newRow("stock-in lines") << QStringLiteral("0") << 0 << false;
    QTest::newRow("returns' lines with subtotals") << QStringLiteral("0") << 1 << true;
    QTest::newRow("stock-in bills") << QStringLiteral("1") << 0 << false;
}

void TestProcureFinderPages::longListShowsTheWholeRead()
{
    QFETCH(QString, style);
    QFETCH(int, kind);
    QFETCH(bool, subtotals);
    SysParas.BILLSHOWSTYLE = style;
    Finder f;
    // Statements that read a run of bills by their keys.
    pagedreads::PageReads reads(QLatin1String(":page_lo"));
    searchJune(f, kind, subtotals);
    // The search and the first page painted read the first bills (and the
    // last few, which the row header measures).
    f.w->advgrid->view()->viewport()->repaint();
    const int firstReads = reads.count;
    QVERIFY2(firstReads >= 1 && firstReads <= 2, qPrintable(QString::number(firstReads)));

    const std::unique_ptr<StringGrid> whole = wholeGrid(*f.w);
    QVERIFY(whole->rowCount() > 350);
    // The footer before any row below the first page is read.
    const int footer = whole->footerRow();
    QVERIFY(footer > 0);
    for (int c = 0; c < whole->colCount(); ++c)
        QCOMPARE(f.grid().cells(c, footer), whole->cells(c, footer));
    QCOMPARE(reads.count, firstReads);
    QCOMPARE(f.grid().cells(f.col("fcs"), footer), QStringLiteral("所有合计"));

    // Scrolled to the middle, the bills there are read; then every row.
    QScrollBar* bar = f.grid().view()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    f.grid().view()->viewport()->repaint();
    QVERIFY(reads.count > firstReads);
    compareGrids(f.grid(), *whole);
}

void TestProcureFinderPages::sortBeforeScrolling()
{
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
    Finder f;
    searchJune(f, 0, true);
    const std::unique_ptr<StringGrid> whole = wholeGrid(*f.w);
    for (const char* field : {"famount", "fcs"}) {
        const int col = f.col(field);
        QVERIFY(col > 0);
        f.grid().sortByColumn(col, Qt::DescendingOrder);
        // The first sort keeps the column's texts, not every row's.
        if (col == f.col("famount"))
            QVERIFY2(f.grid().model()->rowsStored() < 100, qPrintable(QString::number(f.grid().model()->rowsStored())));
        whole->sortByColumn(col, Qt::DescendingOrder);
        compareGrids(f.grid(), *whole);
    }
    // Sorted by amount, the largest line leads and subtotal rows sit among the lines.
    f.grid().sortByColumn(f.col("famount"), Qt::AscendingOrder);
    whole->sortByColumn(f.col("famount"), Qt::AscendingOrder);
    compareGrids(f.grid(), *whole);
}

void TestProcureFinderPages::everyColumnSortsAsTheWholeRead_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("subtotals");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("lines with subtotals") << QStringLiteral("0") << true << false;
    QTest::newRow("lines with subtotals, middle read first") << QStringLiteral("0") << true << true;
    QTest::newRow("bills") << QStringLiteral("1") << false << false;
}

void TestProcureFinderPages::everyColumnSortsAsTheWholeRead()
{
    // A header click on any column, either way, gives the rows the whole
    // read gives sorted the same way: texts, days, figures, empty cells,
    // ties kept in the list's order, and the rows read before the sort.
    QFETCH(QString, style);
    QFETCH(bool, subtotals);
    QFETCH(bool, scrolled);
    SysParas.BILLSHOWSTYLE = style;
    Finder f;
    // A search before each column: comparing the grids reads every row, so
    // only a fresh search sorts what is still unread.
    const auto search = [&] {
        searchJune(f, 0, subtotals);
        if (scrolled) {
            QScrollBar* bar = f.grid().view()->verticalScrollBar();
            bar->setValue(bar->maximum() / 2);
            f.grid().view()->viewport()->repaint();
        }
    };
    search();
    const int columns = f.grid().colCount();
    for (int col = 1; col < columns; ++col) {
        // Each column one way, the ways taken in turn.
        for (const Qt::SortOrder order : {col % 2 ? Qt::AscendingOrder : Qt::DescendingOrder}) {
            // Ties keep the order before the sort: both start from the list's.
            search();
            const std::unique_ptr<StringGrid> whole = wholeGrid(*f.w);
            QVERIFY(whole->rowCount() > 350);
            QVERIFY(f.grid().model()->rowsStored() < whole->rowCount() / 2);
            f.grid().sortByColumn(col, order);
            whole->sortByColumn(col, order);
            compareGrids(f.grid(), *whole);
            if (QTest::currentTestFailed())
                QFAIL(
                    qPrintable(QStringLiteral("column %1 (%2), %3")
                                   .arg(col)
                                   .arg(whole->colRecord(col)->ffieldname,
                                        order == Qt::AscendingOrder ? QStringLiteral("up") : QStringLiteral("down"))));
        }
    }
    // Numbers before texts, names in pinyin order (铝 lü before 铜 tong,
    // though its code is higher).
    if (const int model = f.col("fxinghao"); model > 0) {
        search();
        f.grid().sortByColumn(model, Qt::AscendingOrder);
        QStringList seen;
        for (int r = 1; r < f.grid().rowCount(); ++r) {
            const QString text = f.grid().cells(model, r);
            if (!text.isEmpty() && (seen.isEmpty() || seen.last() != text))
                seen << text;
        }
        QCOMPARE(seen.size(), 5);
        QCOMPARE(seen.mid(0, 2), QStringList({"9", "12"}));
        QVERIFY2(seen.indexOf(QStringLiteral("铝芯")) < seen.indexOf(QStringLiteral("铜芯")),
                 qPrintable(seen.join(u' ')));
    }
}

void TestProcureFinderPages::exportBeforeScrolling()
{
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
    QTemporaryDir dir;
    Finder f;
    searchJune(f, 1, true);
    f.w->exportFile = dir.filePath(QStringLiteral("paged.xlsx"));
    QTest::mouseClick(f.w->sbexcel, Qt::LeftButton);
    const std::unique_ptr<StringGrid> whole = wholeGrid(*f.w);
    const QString wholeFile = dir.filePath(QStringLiteral("whole.xlsx"));
    ExportGridToExcel(*whole, {wholeFile, QStringLiteral("采购退货单单据列表")});
    QVERIFY(QFile::exists(wholeFile));
    const TextMatrix got = readSheet(f.w->exportFile);
    const TextMatrix expected = readSheet(wholeFile);
    QVERIFY(expected.size() > 350);
    compareSheets(got, expected);
}

void TestProcureFinderPages::exportKeepsOnlyTheReadPages_data()
{
    QTest::addColumn<QString>("before"); // what the user did before 导出
    QTest::newRow("nothing") << QString();
    QTest::newRow("scrolled to the middle") << QStringLiteral("scroll");
    QTest::newRow("sorted by amount") << QStringLiteral("sort");
}

void TestProcureFinderPages::exportKeepsOnlyTheReadPages()
{
    // The export reads the bills not read yet a block at a time and lets
    // them go: the file is what the whole read exports, and afterwards the
    // grid and the list hold only what the window had read before.
    QFETCH(QString, before);
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
    QTemporaryDir dir;
    Finder f;
    searchJune(f, 0, true);
    const std::unique_ptr<StringGrid> whole = wholeGrid(*f.w);
    if (before == QLatin1String("scroll")) {
        QScrollBar* bar = f.grid().view()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
    } else if (before == QLatin1String("sort")) {
        f.grid().sortByColumn(f.col("famount"), Qt::DescendingOrder);
        whole->sortByColumn(f.col("famount"), Qt::DescendingOrder);
    }
    f.grid().view()->viewport()->repaint();
    const GridModel& m = *f.grid().model();
    const int stored = m.rowsStored();
    const int waiting = m.pendingRows();
    QVERIFY2(waiting > 200, qPrintable(QString::number(waiting)));
    int reads = 0;
    sql::setStatementObserver([&reads](const QString& statement, const Binds&) {
        if (statement.contains(QLatin1String(":page_")))
            ++reads;
    });
    const auto observed = qScopeGuard([] { sql::setStatementObserver({}); });
    f.w->exportFile = dir.filePath(QStringLiteral("paged.xlsx"));
    QTest::mouseClick(f.w->sbexcel, Qt::LeftButton);
    QVERIFY(reads > 0);
    QCOMPARE(m.rowsStored(), stored);
    QCOMPARE(m.pendingRows(), waiting);
    // A row below what was read is read again when it comes into sight: the
    // list did not keep the bills the export read.
    int last = m.lastDataRow();
    while (last > 0 && m.rowWritten(last))
        --last;
    QVERIFY(last > 0);
    reads = 0;
    QCOMPARE(f.grid().cells(1, last), whole->cells(1, last));
    QVERIFY(reads > 0);

    const QString wholeFile = dir.filePath(QStringLiteral("whole.xlsx"));
    ExportGridToExcel(*whole, {wholeFile, QStringLiteral("采购退货单单据列表")});
    const TextMatrix got = readSheet(f.w->exportFile);
    const TextMatrix expected = readSheet(wholeFile);
    QCOMPARE(got.size(), whole->rowCount());
    compareSheets(got, expected);
}

void TestProcureFinderPages::sortedPagePaintsWithOneRead()
{
    // After a header click the rows in sight come from bills far apart: the
    // paint reads their bills in one statement, not one a row, and shows
    // what the whole read sorted shows.
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
    Finder f;
    searchJune(f, 0, true);
    const int col = f.col("famount");
    QVERIFY(col > 0);
    const QPoint at(f.grid().view()->horizontalHeader()->sectionViewportPosition(col) + 5, 5);
    QTest::mouseClick(f.grid().view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, at);
    int reads = 0;
    sql::setStatementObserver([&reads](const QString& statement, const Binds&) {
        if (statement.contains(QLatin1String(":page_")))
            ++reads;
    });
    const auto stopCounting = qScopeGuard([] { sql::setStatementObserver({}); });
    QTableView* view = f.grid().view();
    view->viewport()->repaint();
    const int inSight = view->rowAt(view->viewport()->height() - 1) - view->rowAt(0) + 1;
    QVERIFY2(inSight > 10, qPrintable(QString::number(inSight)));
    QCOMPARE(reads, 1);
    // Scrolled a page down: the rows brought into sight, one statement more.
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->value() + bar->pageStep());
    view->viewport()->repaint();
    QCOMPARE(reads, 2);
    sql::setStatementObserver({});

    const std::unique_ptr<StringGrid> whole = wholeGrid(*f.w);
    whole->sortByColumn(col, f.grid().view()->horizontalHeader()->sortIndicatorOrder());
    compareGrids(f.grid(), *whole);
}

QTEST_MAIN(TestProcureFinderPages)
#include "tst_db_procurefinderpages.moc"
