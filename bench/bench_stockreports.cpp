// The stock and purchase reports over a year of data: N stock bills of 10
// rows each (default 100,000 bills, 1,000,000 rows) over 60 items and three
// warehouses (the last hundredth of the bills in the days the movement
// summary opens on: today minus the automatic search days to today), N
// purchase bills of 10 lines, a payment for every fifth bill and 1,000
// products with stock levels. For each report: the raw query (statement run,
// every row read) and the runner (rows formatted, footer); then the movement
// summary's opening, as the user waits for it (the window made and shown, its
// lists filled and its first report painted), beside its statements alone;
// then the windows to their first painted page (goal: under 1 s).
// Asserts nothing.
//
//   bench_stockreports [bills]      a small count for trying changes
//   MERLO_TEST_PG=...               the same on PostgreSQL
//   MERLO_BENCH_KEEP=file           keep the generated database (BenchKeptDb.h)
//   MERLO_BENCH_DB=file|address     run on a kept one; the index costs at the
//                                   end rewrite one bill of it
//   MERLO_BENCH_OPENING=1           the movement summary's opening alone
//   MERLO_BENCH_OPENINGS=n          then n more openings, each beside its
//                                   raw statement: the least and middle
//                                   figures (and a run for a profiler)

#include "BillKinds.h"
#include "BenchKeptDb.h"
#include "BenchLoader.h"
#include "BenchPlans.h"
#include "BenchWindow.h"
#include "NameOrder.h"
#include "Permissions.h"
#include "ProcureReportDefs.h"
#include "ReportRunner.h"
#include "Sql.h"
#include "StockReportDefs.h"
#include "Schema.h"
#include "StockBalance.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniRptCKCP.h"
#include "uniRptProcure.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QStringList kModels = {"BV", "BVR", "RVV", "YJV", "KVV", "RVVP", "BVVB", "VV22", "BLV", "RV"};
const QStringList kSpecs = {"1.5", "2.5", "4", "6", "10", "16"};
const QStringList kStocks = {"仓库1", "仓库2", "仓库10"};

void generate(int bills)
{
    QRandomGenerator rnd(20240501);
    const QStringList statuses = {"未审核", "已审核", "已签回", "已作废"};
    const QDate first(2024, 1, 1);
    // The movement summary opens on the days up to today: the last bills
    // fall in them, so its first report has rows inside its period too.
    const int recent = bills - bills / 100;
    const QDate recentFrom = QDate::currentDate().addDays(-SysParas.AutoSearchDay.trimmed().toInt());
    const int recentDays = int(recentFrom.daysTo(QDate::currentDate())) + 1;
    BenchBulkCache cache;
    Transaction t;
    BenchLoader k("cqstockbill", {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fstock", "FStockPlace",
                                  "FBillStatus", "fname", "fxinghao", "fguige", "funit", "fcolor", "fqty", "famount"});
    BenchLoader c("cqcgbill", {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "FBillStatus", "fname",
                               "fxinghao", "fguige", "funit", "fqty", "fprice", "famount"});
    BenchLoader f("cqcgfukuan", {"FInterID", "fdate", "fbillno", "fcs", "ftype", "FBillStatus", "famount"});
    BenchLoader p("cqproduct", {"FModelID", "FName", "FXinghao", "FGuige", "FUnit", "FMinStock", "FMaxStock"});
    const QString wire = QStringLiteral("电线");
    const QString copper = QStringLiteral("铜线");
    const QString unit = QStringLiteral("米");
    static const int kinds[] = {1, 2, 11, 12};
    for (int n = 1; n <= bills; ++n) {
        const QDate day = n > recent ? recentFrom.addDays(int(qint64(n - recent - 1) * recentDays / (bills - recent)))
                                     : first.addDays(int(qint64(n - 1) * 366 / recent));
        const int ftype = kinds[n % 4];
        const double sign = ftype == 2 || ftype == 12 ? -1 : 1;
        const QString status = statuses[int(rnd.bounded(statuses.size()))];
        const QString stock = kStocks[int(rnd.bounded(kStocks.size()))];
        for (int e = 1; e <= 10; ++e) {
            const double qty = (1 + rnd.bounded(200)) * sign;
            const QString model = kModels[int(rnd.bounded(kModels.size()))];
            const QString spec = kSpecs[int(rnd.bounded(kSpecs.size()))];
            k.add({n, e, ftype, QStringLiteral("RK%1").arg(n), day, stock, QStringLiteral("A1"), status, wire, model,
                   spec, unit, e % 3 == 0 ? QVariant(QStringLiteral("红")) : QVariant(), qty, qty * 5});
        }
        const QString supplier = QStringLiteral("供应商%1").arg(int(rnd.bounded(300)));
        const int ctype = n % 20 == 0 ? 2 : 1;
        double total = 0;
        for (int e = 1; e <= 10; ++e) {
            const double qty = (1 + rnd.bounded(300)) * (ctype == 2 ? -1 : 1);
            total += qty * 4;
            const QString model = kModels[int(rnd.bounded(kModels.size()))];
            const QString spec = kSpecs[int(rnd.bounded(kSpecs.size()))];
            c.add({n, e, ctype, QStringLiteral("CG%1").arg(n), day, supplier, status, copper, model, spec, unit, qty,
                   4.0, qty * 4});
        }
        if (n % 5 == 0)
            f.add({n / 5, day, QStringLiteral("FK%1").arg(n / 5), supplier, 1, QStringLiteral("未审核"), total / 2});
    }
    for (int m = 1; m <= 1000; ++m)
        p.add({m, wire,
               kModels[m % kModels.size()] + (m > kModels.size() * kSpecs.size() ? QString::number(m) : QString()),
               kSpecs[(m / kModels.size()) % kSpecs.size()], unit, 100 + m % 50, 5000});
    k.flush();
    c.flush();
    f.flush();
    p.flush();
    t.commit();
    sql::exec(QStringLiteral("ANALYZE"));
}

// A statement run and every value of every row read, as the window reads it.
qint64 rawStatement(const QString& statement, const Binds& binds, int* rowsRead = nullptr)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = sql::exec(statement, binds);
    const int fields = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < fields; ++i)
            q.value(i);
        ++rows;
    }
    if (rowsRead)
        *rowsRead = rows;
    return t.elapsed();
}

void raw(const char* what, const report::Definition& def, const report::Filters& f)
{
    const report::Query query = def.query(f);
    int rows = 0;
    const qint64 ms = rawStatement(query.statement, query.binds, &rows);
    std::printf("  %-42s raw query %6lld ms (%d rows)\n", what, ms, rows);
}

void runner(const char* what, const report::Definition& def, const report::Filters& f)
{
    QElapsedTimer t;
    t.start();
    const report::Table table = report::Run(def, f, report::Patterns::fromSysParas());
    std::printf("  %-42s runner    %6lld ms (%lld rows)\n", what, t.elapsed(), qint64(table.rows.size()));
}

void timed(QApplication& app, const char* what, const std::function<StringGrid*()>& search)
{
    QElapsedTimer t;
    t.start();
    StringGrid* grid = search();
    grid->view()->viewport()->repaint();
    app.processEvents();
    std::printf("  %-42s window    %6lld ms (%d grid rows) to first painted page\n", what, t.elapsed(),
                grid->rowCount());
}

using benchwindow::Timeline;

// The application, telling the timeline of each event whose handling took a
// millisecond or more (outermost deliveries only).
Timeline* g_events = nullptr;
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override
    {
        if (!g_events || m_depth > 0)
            return QApplication::notify(receiver, e);
        const int type = int(e->type());
        const QString who = QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(' ')
                            + receiver->objectName();
        const qint64 from = g_events->clock.nsecsElapsed();
        ++m_depth;
        const bool done = QApplication::notify(receiver, e);
        --m_depth;
        const qint64 took = g_events->clock.nsecsElapsed() - from;
        if (took >= 1000000)
            g_events->marks.append(
                {from / 1000,
                 QStringLiteral("event %1 to %2 took %3 ms").arg(type).arg(who).arg(took / 1e6, 0, 'f', 1)});
        return done;
    }

private:
    int m_depth = 0;
};

class PaintMarks : public QObject {
public:
    PaintMarks(Timeline& line, QString what) : m_line(line), m_what(std::move(what)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            m_line.mark(m_what);
        return false;
    }

private:
    Timeline& m_line;
    QString m_what;
};

// 物料收发存汇总表 opened as the user opens it: the window made and shown,
// which fills its lists and runs its first report on its own period, timed
// until its list has painted and nothing is left to do.
benchwindow::Timing openMovement(int* gridRows, report::Filters* shown, Timeline* line)
{
    benchwindow::PaintCount count;
    QElapsedTimer t;
    t.start();
    line->clock.start();
    sql::setStatementObserver([line](const QString& statement, const Binds&) {
        line->mark(QStringLiteral("statement ") + statement.simplified().left(70));
    });
    const std::clock_t cpu = std::clock();
    auto* w = new TfrmRptCKCP01;
    line->mark(QStringLiteral("window made"));
    PaintMarks window(*line, QStringLiteral("window paint"));
    PaintMarks grid(*line, QStringLiteral("grid paint"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->installEventFilter(&window);
    w->advgrid->view()->viewport()->installEventFilter(&count);
    w->advgrid->view()->viewport()->installEventFilter(&grid);
    w->resize(1400, 860);
    w->show();
    line->mark(QStringLiteral("show() returned (lists filled, report run, grid filled)"));
    g_events = line;
    benchwindow::Settle(count, t);
    g_events = nullptr;
    benchwindow::Timing r;
    r.wallMs = t.elapsed();
    r.processorMs = long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
    r.paints = count.paints;
    line->mark(QStringLiteral("settled"));
    sql::setStatementObserver(nullptr);
    w->removeEventFilter(&window);
    w->advgrid->view()->viewport()->removeEventFilter(&grid);
    w->advgrid->view()->viewport()->removeEventFilter(&count);
    *gridRows = w->advgrid->rowCount();
    *shown = w->filters();
    shown->extra.insert(QStringLiteral("stock"), QString());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
}

// The first report's search on an open window taken apart: the run (its
// statements, the rows formatted), the grid laid out with its header bands,
// the rows written (the columns of figures sized to the rows in sight as
// the update ends), the window painted and the log row, each timed alone.
void movementStages(const report::Filters& f)
{
    using namespace stockrpt;
    TfrmRptCKCP01 w;
    benchwindow::Show(w);
    StringGrid& grid = *w.advgrid;
    const report::Definition& def = StockMovement(true);
    for (int round = 0; round < 3; ++round) {
        const double load = benchwindow::LoadAverage();
        QElapsedTimer t;
        t.start();
        (void)StockMovementQuery(f, MovementSource::Choose);
        const qint64 choose = t.restart();
        const report::Table table = report::Run(def, f, report::Patterns::fromSysParas());
        const qint64 run = t.restart();
        LayOutColumns(grid, def.columns, 3);
        ApplyHeaderBands(grid, def.headerBands);
        const qint64 layout = t.restart();
        FillGridFromTable(grid, table);
        const qint64 fill = t.restart();
        w.repaint();
        const qint64 paint = t.restart();
        AddOperationLog(QStringLiteral("物料收发存汇总表"), QStringLiteral("查询"), QStringLiteral("报表查询"));
        const qint64 log = t.restart();
        std::printf("  stages: run %lld ms (the count choosing the way %lld ms), layout with header bands %lld ms, "
                    "rows written and columns sized %lld ms, window paint %lld ms, log row %lld ms (load %.1f)\n",
                    run, choose, layout, fill, paint, log, load);
    }
}

// The opening, three times, each beside the statements it runs alone.
void movementOpening()
{
    using namespace stockrpt;
    std::printf("opening 物料收发存汇总表 (today minus the automatic search days to the month's end)\n");
    for (int run = 0; run < 3; ++run) {
        const double load = benchwindow::LoadAverage();
        int gridRows = 0;
        report::Filters f;
        Timeline line;
        const benchwindow::Timing open = openMovement(&gridRows, &f, &line);
        const report::Query query = StockMovement(true).query(f);
        int rows = 0;
        const qint64 statement = rawStatement(query.statement, query.binds, &rows);
        if (run == 0)
            BenchExplain(query.statement, query.binds);
        // The same figures read from every line, as a period that begins
        // long ago reads them.
        const report::Query whole = StockMovementQuery(f, MovementSource::Lines);
        const qint64 everyLine = rawStatement(whole.statement, whole.binds);
        const qint64 lists =
            rawStatement(QStringLiteral("SELECT fxinghao FROM (SELECT DISTINCT fxinghao FROM %1 WHERE "
                                        "fxinghao IS NOT NULL) d ORDER BY %2")
                             .arg(stockbalance::Table(), sql::byGoodsName(QStringLiteral("fxinghao"))),
                         {})
            + rawStatement(QStringLiteral("SELECT DISTINCT fguige FROM %1 WHERE fguige IS NOT NULL ORDER BY fguige")
                               .arg(stockbalance::Table()),
                           {})
            + rawStatement(QStringLiteral("SELECT fname FROM cqstock WHERE fname IS NOT NULL ORDER BY FItemID"), {});
        std::printf("  %s to %s: window %5lld ms (processor %ld ms, %d grid rows, %d grid paints, load %.1f); raw "
                    "statement %5lld ms (%d rows), from every line %5lld ms, model, specification and warehouse lists "
                    "%4lld ms\n",
                    qPrintable(f.from.toString(Qt::ISODate)), qPrintable(f.to.toString(Qt::ISODate)), open.wallMs,
                    open.processorMs, gridRows, open.paints, load, statement, rows, everyLine, lists);
        line.print();
        if (run == 2)
            movementStages(f);
    }
}

// A 10-line bill rewritten as a save writes it (its rows deleted and
// inserted again, one transaction), median of 21 runs.
double tenLineSave(const QString& table, int id)
{
    QList<double> runs;
    for (int r = 0; r < 21; ++r) {
        QElapsedTimer t;
        t.start();
        Transaction tr;
        sql::exec(QStringLiteral("DELETE FROM %1 WHERE FInterID = :id").arg(table), {{QStringLiteral("id"), id}});
        if (table == QLatin1String("cqstockbill")) {
            BenchLoader rows(table,
                             {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fstock", "FStockPlace",
                              "FBillStatus", "fname", "fxinghao", "fguige", "funit", "fcolor", "fqty", "famount"});
            for (int e = 1; e <= 10; ++e)
                rows.add({id, e, 1, QStringLiteral("RK%1").arg(id), QDate(2024, 12, 31), kStocks[e % kStocks.size()],
                          QStringLiteral("A1"), QStringLiteral("未审核"), QStringLiteral("电线"),
                          kModels[(id + e) % kModels.size()], kSpecs[(r + e) % kSpecs.size()], QStringLiteral("米"),
                          e % 3 == 0 ? QVariant(QStringLiteral("红")) : QVariant(), double(e + r),
                          double(5 * (e + r))});
        } else {
            BenchLoader rows(table, {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "FBillStatus", "fname",
                                     "fxinghao", "fguige", "funit", "fqty", "fprice", "famount"});
            for (int e = 1; e <= 10; ++e)
                rows.add({id, e, 1, QStringLiteral("CG%1").arg(id), QDate(2024, 12, 31),
                          QStringLiteral("供应商%1").arg((id + r) % 300), QStringLiteral("未审核"),
                          QStringLiteral("铜线"), kModels[(id + e) % kModels.size()], kSpecs[(r + e) % kSpecs.size()],
                          QStringLiteral("米"), double(e + r), 4.0, double(4 * (e + r))});
        }
        tr.commit();
        runs << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// What each of the report indexes costs a 10-line bill's save: the save with
// every index, then with that index alone dropped (and made again).
void indexCosts(int bills)
{
    struct Idx {
        const char* table;
        const char* columns;
    };
    const QList<Idx> indexes = {
        {"cqstockbill", "fxinghao,fguige,funit,fname,fcolor,fstock,FStockPlace,FDate,ftype,FBillStatus,fqty,famount"},
        {"cqcgbill", "fcs,FDate,FBillStatus,fqty,famount"},
        {"cqcgbill", "fxinghao,fguige,fname,FDate,FBillStatus,fqty,famount"},
    };
    const QString db = testOnPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
    for (const Idx& i : indexes) {
        const QString table = QString::fromLatin1(i.table);
        const QString create = BenchIndexStatement(table, QString::fromLatin1(i.columns));
        if (create.isEmpty()) {
            std::printf("  no index on %s (%s)\n", i.table, i.columns);
            continue;
        }
        const QString name = create.section(QLatin1Char(' '), 2, 2);
        const int id = bills / 2;
        const double with = tenLineSave(table, id);
        sql::exec(QStringLiteral("DROP INDEX %1").arg(name));
        const double without = tenLineSave(table, id);
        sql::exec(create);
        std::printf("  %s %-12s 10-line save %6.2f ms with %s, %6.2f ms without (%s)\n", qPrintable(db), i.table, with,
                    qPrintable(name), without, i.columns);
    }
}

report::Filters period(int fromMonth, int toMonth)
{
    report::Filters f;
    f.from = QDate(2024, fromMonth, 1);
    f.to = QDate(2024, toMonth, 1).addMonths(1).addDays(-1);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int bills = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const benchkept::Database database(QStringLiteral("cqstockbill"), [bills] {
        generate(bills);
        std::printf("%d stock bills and %d purchase bills (%d rows each)\n", bills, bills, bills * 10);
    });
    testusers::loginAdmin();

    using namespace stockrpt;
    const report::Filters year = period(1, 12);
    const report::Filters june = period(6, 6);
    report::Filters oneStock = june;
    oneStock.extra.insert(QStringLiteral("stock"), QStringLiteral("仓库1"));
    report::Filters merged = year;
    merged.extra.insert(QStringLiteral("nocolor"), true);
    merged.extra.insert(QStringLiteral("nostock"), true);
    report::Filters product = year;
    product.extra.insert(QStringLiteral("xinghao"), QStringLiteral("BV"));
    product.extra.insert(QStringLiteral("guige"), QStringLiteral("2.5"));
    report::Filters supplier = year;
    supplier.words = QStringLiteral("供应商123");

    struct Case {
        const char* what;
        const report::Definition* def;
        report::Filters filters;
    };
    const QList<Case> cases = {
        {"stock movement, June, all warehouses", &StockMovement(true), june},
        {"stock movement, June, 仓库1", &StockMovement(true), oneStock},
        {"product stock-in, year", &StockFlow(bills::ProductStockIn), year},
        {"material stock-out, year, merged", &StockFlow(bills::MaterialStockOut), merged},
        {"stock alarm, below minimum", &StockAlarm(Alarm::BelowMinimum), year},
        {"supplier supply, year", &procrpt::SupplierSupply(), year},
        {"supplier supply detail, year", &procrpt::SupplierSupplyDetail(), supplier},
        {"material purchase, year", &procrpt::MaterialPurchase(), year},
        {"material purchase detail, year, BV 2.5", &procrpt::MaterialPurchaseDetail(), product},
        {"payables at year end", &procrpt::Payables(), year},
    };
    const bool openingOnly = !qEnvironmentVariableIsEmpty("MERLO_BENCH_OPENING");
    for (int round = 0; round < (openingOnly ? 0 : 2); ++round) {
        std::printf("round %d\n", round);
        for (const Case& c : cases) {
            raw(c.what, *c.def, c.filters);
            runner(c.what, *c.def, c.filters);
        }
        QElapsedTimer l;
        l.start();
        const report::Table ledger = procrpt::BuildPayableLedger(QStringLiteral("供应商123"), june.from, june.to,
                                                                 report::Patterns::fromSysParas());
        std::printf("  %-42s builder   %6lld ms (%lld rows)\n", "payable ledger, June", l.elapsed(),
                    qint64(ledger.rows.size()));
    }

    movementOpening();
    if (const int n = qEnvironmentVariableIntValue("MERLO_BENCH_OPENINGS"); n > 0) {
        // Each opening beside its raw statement, the least and the middle
        // figure of each: a shared machine's noise only ever adds.
        QList<double> window, processor, statement;
        const double load = benchwindow::LoadAverage();
        for (int i = 0; i < n; ++i) {
            int gridRows = 0;
            report::Filters f;
            Timeline line;
            const benchwindow::Timing open = openMovement(&gridRows, &f, &line);
            window << double(open.wallMs);
            processor << double(open.processorMs);
            const report::Query query = stockrpt::StockMovement(true).query(f);
            statement << double(rawStatement(query.statement, query.binds));
        }
        for (QList<double>* l : {&window, &processor, &statement})
            std::sort(l->begin(), l->end());
        std::printf("%d openings (load %.1f before, %.1f after): window least %.0f ms, middle %.0f ms (processor "
                    "%.0f, %.0f ms); raw statement least %.0f ms, middle %.0f ms; window / statement %.2f (least), "
                    "%.2f (middle)\n",
                    n, load, benchwindow::LoadAverage(), window.first(), window[n / 2], processor.first(),
                    processor[n / 2], statement.first(), statement[n / 2], window.first() / statement.first(),
                    window[n / 2] / statement[n / 2]);
    }
    if (openingOnly)
        return 0;

    std::printf("windows\n");
    TfrmRptCKCP01 movement;
    movement.resize(1200, 800);
    movement.setDates(june.from, june.to);
    timed(app, "stock movement, June", [&] {
        movement.sbsearchClick();
        return movement.advgrid;
    });
    TfrmRptCKCP02 flow(bills::ProductStockIn);
    flow.resize(1200, 800);
    flow.setDates(year.from, year.to);
    timed(app, "product stock-in, year", [&] {
        flow.sbsearchClick();
        return flow.advgrid;
    });
    TfrmRptCKCP04 alarm;
    alarm.resize(1200, 800);
    timed(app, "stock alarm", [&] {
        alarm.sbsearchClick();
        return alarm.advgrid;
    });
    TfrmRptSummary supply(procrpt::SupplyMember());
    supply.resize(1200, 800);
    supply.setDates(year.from, year.to);
    timed(app, "supplier supply, year", [&] {
        supply.sbsearchClick();
        return supply.advgrid;
    });
    TfrmRptProcure1256 payables;
    payables.resize(1200, 800);
    payables.setDates(year.from, year.to);
    timed(app, "payables at year end", [&] {
        payables.sbsearchClick();
        return payables.advgrid;
    });

    std::printf("index costs\n");
    indexCosts(bills);
    return 0;
}
