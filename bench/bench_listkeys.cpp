// What a key costs on a long list, from the main window as the clerk has
// it: a month of open delivery notes (default 18,000 notes of 10 lines,
// 180,000 lines; 15,000 of the notes, 150,000 lines, on the month's first
// day, the rest today).
//   (a) 销售查单 searched for the month's first day (150,000 lines), then a
//       letter no row starts with ("Z"), "{" and a letter some rows start
//       with ("B") typed into its list: each key timed until the list has
//       painted, with the resident memory it added and the rows it read.
//   (b) 引入's rows of the month's delivery-note lines (180,000) laid out
//       alone, then 引入 clicked in a new 产品出仓单: the pick list timed
//       from the click until it has painted, with the memory it added and
//       the rows still unread.
//   (c) 客户-产品's customer box: the names read off the index and put in
//       order by the program, beside the server's sorted DISTINCT over the
//       lines that filled it before (three times each).
// Each figure with the processor time and the machine's load beside.
// Asserts nothing.
//
//   bench_listkeys [notes]     a small count for trying changes
//   MERLO_TEST_PG=...          the same on PostgreSQL

#include "BenchLoader.h"
#include "BenchWindow.h"
#include "GridLayouts.h"
#include "MainLogin.h"
#include "NameOrder.h"
#include "OpenSaleLines.h"
#include "OpenedWindow.h"
#include "RegisterWindows.h"
#include "ReportRunner.h"
#include "StockBillEditor.h"
#include "SysParas.h"
#include "TestDb.h"
#include "grid/StringGrid.h"
#include "uniImportSale.h"
#include "uniMain.h"
#include "unisalebillmanagement.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTableView>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

void generate(int notes, int onFirstDay, const QDate& firstDay, const QDate& today)
{
    const QStringList customers = {"A电器", "B五金", "C建材", "D机电", "E照明", "F电缆"};
    const QStringList models = {"BV", "BVR", "RVV", "YJV", "KVV", "RVVP"};
    const QStringList specs = {"1.5", "2.5", "4", "6", "10", "3*2.5"};
    Transaction t;
    BenchLoader load(QStringLiteral("cqsalebill"),
                     {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "FBillStatus", "fname", "fxinghao",
                      "fguige", "funit", "fqty", "foutqty", "fprice", "famount"});
    for (int n = 1; n <= notes; ++n) {
        const QDate day = n <= onFirstDay ? firstDay : today;
        for (int e = 1; e <= 10; ++e) {
            const double qty = 10 + (n * 7 + e) % 300;
            load.add({n, e, 1, QStringLiteral("XS%1").arg(n, 8, 10, QLatin1Char('0')), day,
                      customers[n % customers.size()] + QString::number(n % 500), QStringLiteral("未审核"),
                      QStringLiteral("电线"), models[(n + e) % models.size()], specs[e % specs.size()],
                      QStringLiteral("米"), qty, e % 3 == 0 ? 1.0 : 0.0, 2.5, qty * 2.5});
        }
    }
    load.flush();
    t.commit();
}

void print(const char* what, const benchwindow::Timing& r, long addedKib, const QString& rows, double load)
{
    std::printf("%s: %lld ms (processor %ld ms, handler %.1f ms, +%ld KiB resident, %s, load %.1f)\n", what,
                r.wallMs, r.processorMs, r.handlerMs, addedKib, qPrintable(rows), load);
}

// A key's cost: its handling and what it sets off (a repaint where the
// current row moved; a key that finds nothing paints nothing).
benchwindow::Timing costOf(const std::function<void()>& action)
{
    benchwindow::Timing r;
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    action();
    r.handlerMs = double(t.nsecsElapsed()) / 1e6;
    for (int pass = 0; pass < 100 && QApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents); ++pass) {
    }
    r.wallMs = t.elapsed();
    r.processorMs = long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int notes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 18000;
    const int onFirstDay = notes * 5 / 6;
    const QDate today = QDate::currentDate();
    const QDate firstDay(today.year(), today.month(), 1);

    TestDb db;
    QElapsedTimer t;
    t.start();
    generate(notes, onFirstDay, firstDay, today);
    std::printf("%d notes (%d lines, %d of them on %s) loaded in %lld ms\n", notes, notes * 10, onFirstDay * 10,
                qPrintable(firstDay.toString(Qt::ISODate)), t.elapsed());

    RegisterBuiltWindows();
    TfrmMain w;
    testkit::LogInMain(w, db);
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");
    std::printf("%s\n", qPrintable(benchwindow::Platform()));

    // (a) 销售查单's list of the month's first day, then keys typed into it.
    w.dispatch(QStringLiteral("x4"));
    auto* finder = testkit::OpenedWindow<Tfrmsalebillmanagement>(w);
    if (!finder) {
        std::printf("销售查单 did not open\n");
        return 1;
    }
    StringGrid& g = *finder->advgrid;
    QTableView* view = g.view();
    finder->setDates(firstDay, firstDay);
    long rss = benchwindow::StatusKib("VmRSS:");
    double load = benchwindow::LoadAverage();
    benchwindow::Timing r = benchwindow::ClickToPainted(finder->sbsearch, view->viewport());
    print("销售查单 搜索 to the painted list", r, benchwindow::StatusKib("VmRSS:") - rss,
          QStringLiteral("%1 grid rows, %2 unread").arg(g.rowCount()).arg(g.model()->pendingRows()), load);
    const int customer = GetColIndex(g, QStringLiteral("fcs"));
    g.setCurrentCell(customer > 0 ? customer : 1, 1);
    view->setFocus();
    for (const char* key : {"Z", "{", "B"}) {
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // each key a search of its own
        const int unread = g.model()->pendingRows();
        rss = benchwindow::StatusKib("VmRSS:");
        load = benchwindow::LoadAverage();
        r = costOf([view, key] { QTest::keyClicks(view, QString::fromLatin1(key)); });
        print(qPrintable(QStringLiteral("销售查单 key \"%1\" typed into the list").arg(QString::fromLatin1(key))), r,
              benchwindow::StatusKib("VmRSS:") - rss,
              QStringLiteral("%1 rows read, now on row %2").arg(unread - g.model()->pendingRows()).arg(g.row()), load);
    }

    // What a key cost before the grid looked only at the rows read: the
    // item model's own look, which reads every row still waiting.
    {
        const int unread = g.model()->pendingRows();
        rss = benchwindow::StatusKib("VmRSS:");
        load = benchwindow::LoadAverage();
        QAbstractItemModel* m = g.model();
        const QModelIndex from = view->currentIndex();
        r = costOf([m, from] {
            (void)m->QAbstractItemModel::match(from, Qt::DisplayRole, QStringLiteral("Z"), 1,
                                               Qt::MatchStartsWith | Qt::MatchWrap);
        });
        print("销售查单 the whole-list look of a key before (the item model's own)", r,
              benchwindow::StatusKib("VmRSS:") - rss,
              QStringLiteral("%1 rows read").arg(unread - g.model()->pendingRows()), load);
    }

    // (b) 引入 into a new 产品出仓单: the month's open delivery-note lines;
    // first the rows laid out alone (the narrow pass), then the window.
    {
        load = benchwindow::LoadAverage();
        t.restart();
        const std::clock_t cpu = std::clock();
        const orderimport::PagedPickerRows rows(
            saleimport::OpenSaleLineQuery(1, firstDay, firstDay.addMonths(1).addDays(-1), QString()),
            saleimport::Shape(SysParas.qtyround, report::FooterDecimals(SysParas.qtyround, SysParas.priceround)),
            saleimport::LineCellsIn(SysParas.qtyround));
        std::printf("引入's rows laid out alone: %lld ms (processor %ld ms, %d rows, load %.1f)\n", t.elapsed(),
                    long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC), rows.rowCount(), load);
    }
    w.dispatch(QStringLiteral("cpc2"));
    auto* editor = testkit::OpenedWindow<StockBillEditor>(w);
    if (!editor) {
        std::printf("产品出仓单 did not open\n");
        return 1;
    }
    // (c) The customer box of 客户-产品 filled over the month's lines: read
    // off the index and put in order by the program, beside the server's
    // DISTINCT sorted by names that filled it before.
    for (int round = 0; round < 3; ++round) {
        load = benchwindow::LoadAverage();
        t.restart();
        const int walked = int(sql::DistinctNames(QStringLiteral("cqsalebill"), QStringLiteral("fcs")).size());
        const qint64 walkMs = t.elapsed();
        t.restart();
        QSqlQuery q = sql::exec(QStringLiteral("SELECT fcs FROM (SELECT DISTINCT fcs FROM cqsalebill WHERE fcs IS NOT "
                                               "NULL) d ORDER BY ")
                                + sql::byName(QStringLiteral("fcs")));
        int sorted = 0;
        while (q.next())
            ++sorted;
        std::printf("客户-产品's customer box: %lld ms off the index (%d names), %lld ms by the server's sorted "
                    "DISTINCT (%d names), load %.1f\n",
                    walkMs, walked, t.elapsed(), sorted, load);
    }

    std::clock_t cpuAtClick = 0;
    editor->runImportPicker = [&](TfrmImportSale& p) {
        const benchwindow::Timing shown =
            benchwindow::ToPainted(p.advgrid->view()->viewport(), [&p] { p.show(); });
        // From the click: the picker made before it was shown, then shown.
        benchwindow::Timing fromClick = shown;
        fromClick.wallMs = t.elapsed();
        fromClick.processorMs = long((std::clock() - cpuAtClick) * 1000 / CLOCKS_PER_SEC);
        print("引入 clicked to the painted pick list", fromClick, benchwindow::StatusKib("VmRSS:") - rss,
              QStringLiteral("%1 grid rows, %2 unread").arg(p.advgrid->rowCount()).arg(p.advgrid->model()->pendingRows()),
              load);
        QTest::mouseClick(p.spExit, Qt::LeftButton);
    };
    QTest::qWait(200);
    rss = benchwindow::StatusKib("VmRSS:");
    load = benchwindow::LoadAverage();
    t.restart();
    cpuAtClick = std::clock();
    QTest::mouseClick(editor->spImport, Qt::LeftButton);
    return 0;
}
