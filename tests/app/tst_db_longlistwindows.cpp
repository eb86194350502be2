// Long lists opened from the main window read what they show, whatever the
// clerk types: a letter typed into 销售查单's list looks among the rows read
// so far and reads no more, and the pick list of 引入 paints its first page
// before it has read the month, its rows those of the whole read. The name
// boxes of the sales summaries list each name once in reading order, read
// off an index rather than sorted by the server over every line. 存货查询
// reads the rows in sight, the rest as the clerk scrolls, sorts or exports.

#include "BillFinder.h"
#include "GridLayouts.h"
#include "GuardedTestMain.h"
#include "MainLogin.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "OpenSaleLines.h"
#include "onhand/StockOnHand.h"
#include "onhand/StockOnHandPanel.h"
#include "onhand/uniquerystock.h"
#include "OpenedWindow.h"
#include "PagedReads.h"
#include "RegisterWindows.h"
#include "ReportRunner.h"
#include "Sql.h"
#include "StockBillEditor.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "grid/StringGrid.h"
#include "uniImportSale.h"
#include "uniMain.h"
#include "uniRptSales.h"
#include "unisalebillmanagement.h"
#include "workbook/WorkbookReader.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kNotes = 1000;

// 1,000 delivery notes of today, three open lines each; the customers'
// names start with A, B, C and D in turn.
void seedNotes()
{
    Transaction t;
    const QDate today = QDate::currentDate();
    for (int id = 1; id <= kNotes; ++id) {
        for (int e = 1; e <= 3; ++e) {
            sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, "
                                     "FBillStatus, fxinghao, fguige, funit, fqty, foutqty, fprice, famount) "
                                     "VALUES (:i, :e, 1, :no, :d, :c, '未审核', 'BV', '2.5', '米', :q, :o, 2, :a)"),
                      {{QStringLiteral("i"), id},
                       {QStringLiteral("e"), e},
                       {QStringLiteral("no"), QStringLiteral("XS-%1").arg(id, 5, 10, QLatin1Char('0'))},
                       {QStringLiteral("d"), today},
                       {QStringLiteral("c"), QStringLiteral("%1公司%2").arg(QChar(u'A' + id % 4)).arg(id)},
                       {QStringLiteral("q"), 10 + e * 0.125},
                       {QStringLiteral("o"), e == 2 ? 1.005 : 0.0},
                       {QStringLiteral("a"), 2 * (10 + e * 0.125)}});
        }
    }
    t.commit();
}

// 500 stock models, M1001..M1500, in one warehouse; `qty` gives model i's
// quantity.
void seedStockModels(const char* qty)
{
    sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, FBillStatus, fstock, fname, funit, "
                             "fxinghao, fguige, fqty, fbatchno, FStockPlace, fcolor, fpack) "
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                             "SELECT i, 1, 1, '未审核', '成品仓库', '电线', '米', 'M' || (1000 + i), '1', %1, '', '', "
                             "'', '' FROM n")
                  .arg(QLatin1String(qty)));
}

// 存货查询 opened from the 仓存管理 page, as a clerk opens it.
Tfrmquerystock* openStockOnHand(TfrmMain& main)
{
    main.agbClick(2);
    QTest::mouseClick(main.button(QStringLiteral("cpc3")), Qt::LeftButton);
    return testkit::OpenedWindow<Tfrmquerystock>(main);
}

} // namespace

class TestLongListWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }
    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    void aKeyInTheFinderReadsNoRow();
    void importPaintsBeforeReadingTheMonth();
    void summaryBoxesListEachNameOnce();
    void stockOnHandReadsWhatComesIntoSight();
    void stockOnHandTellsALaterReadThatFailed();
};

void TestLongListWindows::aKeyInTheFinderReadsNoRow()
{
    TestDb db;
    seedNotes();
    MsgBoxRecorder boxes;
    TfrmMain w;
    testkit::LogInMain(w, db);
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
    w.dispatch(QStringLiteral("x4"));
    auto* finder = testkit::OpenedWindow<Tfrmsalebillmanagement>(w);
    QVERIFY(finder);
    finder->setDates(QDate::currentDate(), QDate::currentDate());
    QTest::mouseClick(finder->sbsearch, Qt::LeftButton);
    StringGrid& g = *finder->advgrid;
    QTableView* view = g.view();
    view->viewport()->repaint();
    const GridModel& m = *g.model();
    const int waiting = m.pendingRows();
    QVERIFY2(waiting > kNotes * 2, qPrintable(QString::number(waiting)));
    const int customer = GetColIndex(g, QStringLiteral("fcs"));
    QVERIFY(customer > 0);
    g.setCurrentCell(customer, 1);
    view->setFocus();

    pagedreads::PageReads reads;
    // A letter no row read starts with, "{", and one some do: the list
    // reads nothing, and the letter finds its row among those read.
    for (const char* key : {"Z", "{", "B"}) {
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // each key a search of its own
        QTest::keyClicks(view, QString::fromLatin1(key));
        QCOMPARE(reads.count, 0);
        QCOMPARE(m.pendingRows(), waiting);
    }
    QVERIFY(g.row() > 1);
    QVERIFY(m.rowWritten(g.row()));
    QVERIFY2(g.cells(customer, g.row()).startsWith(u'B'), qPrintable(g.cells(customer, g.row())));
    QCOMPARE(boxes.shown.size(), size_t(0));
    w.close();
}

void TestLongListWindows::importPaintsBeforeReadingTheMonth()
{
    TestDb db;
    seedNotes();
    MsgBoxRecorder boxes;
    TfrmMain w;
    testkit::LogInMain(w, db);
    w.dispatch(QStringLiteral("cpc2"));
    auto* editor = testkit::OpenedWindow<StockBillEditor>(w);
    QVERIFY(editor);
    bool seen = false;
    editor->runImportPicker = [&seen](TfrmImportSale& p) {
        pagedreads::PageReads reads;
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        StringGrid& g = *p.advgrid;
        g.view()->viewport()->repaint();
        // Painted with a few pages of the month read (the columns are
        // sized to the first thousand rows at most).
        const GridModel& m = *g.model();
        QVERIFY2(reads.count >= 1 && reads.count <= 4, qPrintable(QString::number(reads.count)));
        QVERIFY2(m.pendingRows() > kNotes * 4 - 1300, qPrintable(QString::number(m.pendingRows())));

        // Every row, read as the grid shows it, is the whole read's, in its order.
        const QDate from = p.dtpfrom->date();
        const QDate to = p.dtpend->date();
        const QList<orderimport::PickerRow> whole = saleimport::LayOutRows(
            saleimport::QueryOpenSaleLines(1, from, to, QString()), SysParas.qtyround,
            report::FooterDecimals(SysParas.qtyround, SysParas.priceround));
        QCOMPARE(g.footerRow(), int(whole.size()));
        for (int r = 0; r < whole.size(); ++r) {
            const int row = r + 1;
            for (int c = 0; c < g.colCount(); ++c)
                QCOMPARE(g.cells(c, row), whole[r].cells.value(c));
            QCOMPARE(g.hasCheckBox(saleimport::ColCheck, row), whole[r].kind == orderimport::PickerRow::Kind::Line);
        }
        // Read a page at a time, never a statement a line.
        QVERIFY2(reads.count <= 1 + kNotes * 3 / orderimport::PagedPickerRows::kPageLines + 1,
                 qPrintable(QString::number(reads.count)));
        seen = true;
        QTest::mouseClick(p.spExit, Qt::LeftButton);
    };
    QTest::mouseClick(editor->spImport, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(boxes.shown.size(), size_t(0));
    w.close();
}

void TestLongListWindows::summaryBoxesListEachNameOnce()
{
    TestDb db;
    {
        Transaction t;
        int id = 0;
        for (const char* customer : {"张记", "长沙建材", "阿里五金", "北方电器", "张记", ""}) {
            ++id;
            int entry = 0;
            for (const char* model : {"YJV", "BV", "RVV"}) {
                ++entry;
                sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, "
                                         "FBillStatus, fname, fxinghao, fguige, fqty, fprice, famount) "
                                         "VALUES (:i, :e, 1, :no, :d, :c, '未审核', '电线', :m, :g, 1, 1, 1)"),
                          {{QStringLiteral("i"), id},
                           {QStringLiteral("e"), entry},
                           {QStringLiteral("no"), QStringLiteral("XS-%1").arg(id)},
                           {QStringLiteral("d"), QDate::currentDate()},
                           {QStringLiteral("c"), QString::fromUtf8(customer)},
                           {QStringLiteral("m"), QString::fromLatin1(model)},
                           {QStringLiteral("g"), QStringList{"4", "10", "2.5"}.at((id + entry) % 3)}});
            }
        }
        t.commit();
    }
    MsgBoxRecorder boxes;
    TfrmMain w;
    testkit::LogInMain(w, db);
    const auto items = [](const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    // What the windows ask at their opening: no statement has the server
    // sort the distinct names of the lines.
    QStringList sorted;
    sql::setStatementObserver([&sorted](const QString& statement, const Binds&) {
        static const QRegularExpression namesOfLines(QStringLiteral("DISTINCT\\s+\\w+\\s+FROM\\s+cq\\w*bill\\b"),
                                                     QRegularExpression::CaseInsensitiveOption);
        if (statement.contains(namesOfLines) && statement.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            sorted << statement;
    });
    const auto observed = qScopeGuard([] { sql::setStatementObserver({}); });
    w.dispatch(QStringLiteral("sr03"));
    w.dispatch(QStringLiteral("sr02"));
    QVERIFY2(sorted.isEmpty(), qPrintable(sorted.join(u'\n')));

    auto* byCustomer = testkit::OpenedWindow<TfrmRptSummary>(w);
    QVERIFY(byCustomer && byCustomer->edcs);
    QCOMPARE(items(byCustomer->edcs),
             (QStringList{QString(), QStringLiteral("阿里五金"), QStringLiteral("北方电器"), QStringLiteral("长沙建材"),
                          QStringLiteral("张记")}));
    TfrmRptSummary* byProduct = nullptr;
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList()) {
        if (auto* s = qobject_cast<TfrmRptSummary*>(sub->widget()); s && s->edxinghao)
            byProduct = s;
    }
    QVERIFY(byProduct);
    QCOMPARE(items(byProduct->edxinghao), (QStringList{"BV", "RVV", "YJV"}));
    QCOMPARE(items(byProduct->edguige), (QStringList{"10", "2.5", "4"}));
    QCOMPARE(boxes.shown.size(), size_t(0));
}


// A stock list longer than a page: the rows in sight first, the rest as
// the clerk scrolls to the end, sorts by a header or exports; every row and
// the footer as the whole list's.
void TestLongListWindows::stockOnHandReadsWhatComesIntoSight()
{
    TestDb db;
    // Quantity n and a half cent, every seventh model issued in full.
    seedStockModels("CASE WHEN i % 7 = 0 THEN 0 ELSE i + 0.005 END");
    int kept = 0;
    qint64 cents = 0; // each shown rounded half away from zero
    for (int i = 1; i <= 500; ++i) {
        if (i % 7 != 0) {
            ++kept;
            cents += i * 100 + 1;
        }
    }
    QVERIFY(kept > stockonhand::Pages::kPageRows);
    TfrmMain main;
    testkit::LogInMain(main, db);
    const int decimals = stockonhand::FooterDecimals(SysParas.qtyround, SysParas.jineround);
    const QString total = QString::number(double(cents) / 100, 'f', decimals);
    auto* w = openStockOnHand(main);
    QVERIFY(w);
    StockOnHandPanel* p = w->panel;
    StringGrid& g = *p->advgrid;
    const auto cell = [&g](const char* field, int row) { return g.cells(GetColIndex(g, QString::fromLatin1(field)), row); };
    QCOMPARE(g.lastDataRow(), kept);
    QCOMPARE(cell("FQTY", g.footerRow()), total);
    QCOMPARE(cell("FXINGHAO", 1), QStringLiteral("M1001"));

    // The end comes into sight: the last model, its figure as shown.
    g.view()->scrollToBottom();
    QTRY_COMPARE(cell("FXINGHAO", g.lastDataRow()), QStringLiteral("M1500"));
    QCOMPARE(cell("FQTY", g.lastDataRow()), QStringLiteral("500.01"));
    QCOMPARE(cell("FXINGHAO", g.lastDataRow() - 1), QStringLiteral("M1499"));

    // Two header clicks sort every row by quantity, largest first; the footer stays.
    QHeaderView* header = g.view()->horizontalHeader();
    const int qty = GetColIndex(g, QStringLiteral("FQTY"));
    const QPoint at(header->sectionViewportPosition(qty) + header->sectionSize(qty) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(cell("FXINGHAO", 1), QStringLiteral("M1500"));
    QCOMPARE(cell("FQTY", 2), QStringLiteral("499.01"));
    QCOMPARE(cell("FQTY", g.lastDataRow()), QStringLiteral("1.01"));
    QCOMPARE(cell("FQTY", g.footerRow()), total);

    // The export holds every row in the sorted order.
    QTemporaryDir dir;
    p->exportFile = dir.filePath(QStringLiteral("存货.xlsx"));
    QTest::mouseClick(p->sbexcel, Qt::LeftButton);
    WorkbookReader book;
    QVERIFY2(book.open(p->exportFile), qPrintable(book.errorText()));
    TextMatrix sheet;
    QVERIFY(book.readSheet(0, &sheet));
    const int model = int(sheet.first().indexOf(QStringLiteral("型号")));
    QVERIFY(model >= 0);
    QCOMPARE(sheet.size(), 1 + kept + 1); // header, rows, footer
    QCOMPARE(sheet[1][model], QStringLiteral("M1500"));
    QCOMPARE(sheet[kept][model], QStringLiteral("M1001"));
    main.mdiArea()->closeAllSubWindows();
}

// A later page that cannot be read leaves its rows blank and says so once,
// as every long list does; the window stays.
void TestLongListWindows::stockOnHandTellsALaterReadThatFailed()
{
    TestDb db;
    seedStockModels("i");
    MsgBoxRecorder boxes;
    TfrmMain main;
    testkit::LogInMain(main, db);
    auto* w = openStockOnHand(main);
    QVERIFY(w);
    StringGrid& g = *w->panel->advgrid;
    const int model = GetColIndex(g, QStringLiteral("FXINGHAO"));
    QCOMPARE(g.lastDataRow(), 500);
    QCOMPARE(g.cells(model, 1), QStringLiteral("M1001"));
    QCOMPARE(boxes.shown.size(), size_t(0));

    sql::exec("ALTER TABLE cqstockonhand RENAME TO cqstockonhand_gone");
    g.view()->scrollToBottom();
    g.view()->viewport()->repaint();
    QTRY_COMPARE(boxes.shown.size(), size_t(1));
    QCOMPARE(boxes.shown[0].text, QStringLiteral("读取其余的行失败，请重新搜索。"));
    QCOMPARE(g.cells(model, g.lastDataRow()), QString());
    // Scrolling on tells nothing more.
    g.view()->scrollToTop();
    g.view()->scrollToBottom();
    g.view()->viewport()->repaint();
    QTest::qWait(50);
    QCOMPARE(boxes.shown.size(), size_t(1));
    QVERIFY(testkit::OpenedWindow<Tfrmquerystock>(main));
    sql::exec("ALTER TABLE cqstockonhand_gone RENAME TO cqstockonhand");
    main.mdiArea()->closeAllSubWindows();
}

MERLO_GUARDED_TEST_MAIN(TestLongListWindows)
#include "tst_db_longlistwindows.moc"
