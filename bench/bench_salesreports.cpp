// The sales reports over a year of data: N delivery notes of 10 lines each
// (default 100,000 notes, 1,000,000 lines), a receipt for every fifth note
// and N/10 orders of 10 lines. For each report: the raw query (statement
// run, every row read) and the runner (rows formatted, blocks, footer);
// then the windows: shown, 搜索 clicked, timed until the list has painted
// (goal: under 1 s), with the machine's load beside, and whether the busy
// pointer was up when the search sent its first statement.
// The statement of account over a year of lines is too long to write
// whole: its runner line shows the lazy run only. Last, what the driver and
// vehicle index and the statement's order index cost a 10-line save (label
// "save"). Asserts nothing.
//
//   bench_salesreports [notes]      a small count for trying changes
//   MERLO_TEST_PG=...               the same on PostgreSQL
//   MERLO_BENCH_KEEP=file           keep a copy of the generated SQLite database
//                                   (on PostgreSQL: keep the database, its address printed)
//   MERLO_BENCH_DB=file|address     reuse such a copy or database instead of generating
//   MERLO_BENCH_EXPLAIN=1           each raw query's statement and plan (BenchPlans.h)
//   MERLO_BENCH_ONLY=text           only the measurements whose label holds the text
//   MERLO_BENCH_ROUNDS=n            rounds of the runner measurements (default 2)
//   MERLO_BENCH_STATEMENTS=1        each window's statements with their times from the click
//   MERLO_BENCH_GRAB=prefix         pictures of the year's statement scrolled to its end and sorted
//   BENCH_CACHE_KIB=n               another SQLite page cache than the program's own (SQLite's default: 2000)

#include "BenchLoader.h"
#include "BenchSalesData.h"
#include "BenchWindow.h"
#include "BenchPlans.h"
#include "DatabaseUpgrade.h"
#include "GridLayouts.h"
#include "NameOrder.h"
#include "ReportRunner.h"
#include "SalesMembers.h"
#include "SalesReportDefs.h"
#include "Schema.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniRptSale08.h"
#include "uniRptSale11.h"
#include "uniRptSales.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace salesrpt;

namespace {

// MERLO_BENCH_ONLY=text: only the measurements whose label holds the text.
bool wanted(const char* what)
{
    static const QString only = qEnvironmentVariable("MERLO_BENCH_ONLY");
    return only.isEmpty() || QString::fromUtf8(what).contains(only);
}

void raw(const char* what, const report::Definition& def, const report::Filters& f)
{
    if (!wanted(what))
        return;
    QElapsedTimer t;
    t.start();
    const report::Query query = def.query(f);
    QSqlQuery q = sql::exec(query.statement, query.binds);
    const int fields = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < fields; ++i)
            q.value(i);
        ++rows;
    }
    std::printf("  %-40s raw query %6lld ms (%d rows, load %.1f)\n", what, t.elapsed(), rows,
                benchwindow::LoadAverage());
    BenchExplain(query.statement, query.binds);
}

void runner(const char* what, const report::Definition& def, const report::Filters& f, bool whole = true)
{
    if (!wanted(what))
        return;
    QElapsedTimer t;
    t.start();
    if (whole) {
        const report::Table table = report::Run(def, f, report::Patterns::fromSysParas());
        std::printf("  %-40s runner    %6lld ms (%lld rows)\n", what, t.elapsed(), qint64(table.rows.size()));
    }
    t.restart();
    const report::LazyTable lazy = report::RunLazy(def, f, report::Patterns::fromSysParas());
    std::printf("  %-40s lazy run  %6lld ms (%d rows)\n", what, t.elapsed(), lazy.rowCount());
}

// The window shown (once), then the action (a click on 搜索, as the user
// does) timed until the list has painted.
void timed(const char* what, QWidget& window, StringGrid* grid, const std::function<void()>& action)
{
    if (!wanted(what))
        return;
    if (!window.isVisible())
        benchwindow::Show(window);
    const double load = benchwindow::LoadAverage();
    const benchwindow::Timing r = benchwindow::ToPainted(grid->view()->viewport(), action);
    std::printf("  %-40s window    %6lld ms (processor %ld ms, %d paints, %d grid rows, load %.1f) to painted; "
                "first statement at %.1f ms, busy pointer %s\n",
                what, r.wallMs, r.processorMs, r.paints, grid->rowCount(), load, r.firstStatementMs,
                r.busyByThen ? "up" : "not up");
    if (qEnvironmentVariableIsSet("MERLO_BENCH_STATEMENTS")) {
        std::printf("    handler done at %.0f ms, first paint at %.0f ms, %ld pages faulted in\n", r.handlerMs,
                    r.firstPaintMs, r.pageFaults);
        for (const auto& [at, statement] : r.statements)
            std::printf("    %7.1f ms  %s\n", at, qPrintable(statement.left(110)));
    }
}

void clicked(const char* what, ReportWindow& window)
{
    timed(what, window, window.advgrid, [&window] { QTest::mouseClick(window.sbsearch, Qt::LeftButton); });
}

// A 10-line delivery note rewritten as a save writes it (its rows deleted
// and inserted again, one transaction), median of 21 runs.
double tenLineSave(int id)
{
    QList<double> runs;
    for (int r = 0; r < 21; ++r) {
        QElapsedTimer t;
        t.start();
        Transaction tr;
        sql::exec(QStringLiteral("DELETE FROM cqsalebill WHERE FInterID = :id"), {{QStringLiteral("id"), id}});
        BenchLoader rows(QStringLiteral("cqsalebill"),
                         {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "fyewuyuan", "fsiji", "fchepai",
                          "FBillStatus", "fname", "fxinghao", "fguige", "funit", "fqty", "fprice", "famount", "FGRCB"});
        for (int e = 1; e <= 10; ++e)
            rows.add({id, e, 1, QStringLiteral("SS%1").arg(id), QDate(2024, 12, 31),
                      QStringLiteral("客户%1线缆公司").arg((id + r) % 500), QStringLiteral("业务员%1").arg(r % 12),
                      QStringLiteral("司机%1").arg(r % 20),
                      QStringLiteral("粤A%1").arg(r % 30, 5, 10, QLatin1Char('0')), QStringLiteral("未审核"),
                      QStringLiteral("电线"), QStringLiteral("BV"), QStringLiteral("2.5"), QStringLiteral("米"),
                      double(e + r), 5.0, double(5 * (e + r)), 4.0});
        rows.flush();
        tr.commit();
        runs << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// What one index costs a 10-line save: the save with every index, then
// with that index dropped (and made again).
void indexCosts(int notes, const QString& columns)
{
    const QString create = BenchIndexStatement(QStringLiteral("cqsalebill"), columns);
    if (create.isEmpty()) {
        std::printf("  no index on cqsalebill (%s)\n", qPrintable(columns));
        return;
    }
    const QString name = create.section(QLatin1Char(' '), 2, 2);
    const int id = notes / 2;
    // Measured with, without, then with again: the first saves also warm
    // the pages they touch.
    const double with = tenLineSave(id);
    sql::exec(QStringLiteral("DROP INDEX %1").arg(name));
    const double without = tenLineSave(id);
    sql::exec(create);
    const double again = tenLineSave(id);
    std::printf("  %s 10-line save %6.2f / %6.2f ms with %s, %6.2f ms without\n",
                sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL ? "PostgreSQL" : "SQLite", with, again,
                qPrintable(name), without);
}

report::Filters period(int fromMonth, int toMonth, const QString& words = {})
{
    report::Filters f;
    f.from = QDate(2024, fromMonth, 1);
    f.to = QDate(2024, toMonth, 1).addMonths(1).addDays(-1);
    f.words = words;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int notes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int rounds = qEnvironmentVariableIsSet("MERLO_BENCH_ROUNDS")
                           ? qEnvironmentVariableIntValue("MERLO_BENCH_ROUNDS")
                           : 2;
    const benchsales::Database database(notes);
    testusers::loginAdmin();
    if (sql::dialectOf(sql::defaultDb()) == Dialect::SQLite && !qEnvironmentVariableIsEmpty("BENCH_CACHE_KIB")) {
        sql::exec(QStringLiteral("PRAGMA cache_size = -%1").arg(qEnvironmentVariableIntValue("BENCH_CACHE_KIB")));
        std::printf("page cache %d KiB\n", qEnvironmentVariableIntValue("BENCH_CACHE_KIB"));
    }

    const report::Filters year = period(1, 12);
    const report::Filters month = period(6, 6);
    report::Filters product = year;
    product.extra.insert(QStringLiteral("xinghao"), QStringLiteral("BV"));
    product.extra.insert(QStringLiteral("guige"), QStringLiteral("2.5"));
    report::Filters cross = year;
    cross.subtotals = true;

    struct Case {
        const char* what;
        const report::Definition* def;
        report::Filters filters;
        bool whole = true; // the whole run too (too long for the year's statement)
    };
    const QList<Case> cases = {
        {"customer summary, year", &KeySummary(Key::Customer, Source::Sales), year},
        {"customer detail, year, one customer", &KeyDetail(Key::Customer, Source::Sales),
         period(1, 12, QStringLiteral("客户123线缆公司"))},
        {"product summary, year, BV 2.5", &ProductSummary(Source::Sales), product},
        {"product detail, year, BV 2.5", &ProductDetail(Source::Sales), product},
        {"customer-product, year", &CustomerProduct(), cross},
        {"product-customer, year", &ProductCustomer(), cross},
        {"salesman summary, year", &KeySummary(Key::Salesman, Source::Sales), year},
        {"driver detail, month, one driver", &KeyDetail(Key::Driver, Source::Sales),
         period(6, 6, QStringLiteral("司机7"))},
        {"driver summary, year", &KeySummary(Key::Driver, Source::Sales), year},
        {"vehicle summary, year", &KeySummary(Key::Vehicle, Source::Sales), year},
        {"order summary by customer, year", &KeySummary(Key::Customer, Source::Orders), year},
        {"open order lines, year", &OpenOrderLines(), year},
        {"receivables at year end", &Receivables(), year},
        {"statement, month, all lines", &Statement(), month},
        {"statement, year, words \"BV 红\"", &Statement(), period(1, 12, QStringLiteral("BV 红"))},
        {"statement, year, all lines", &Statement(), year, false},
    };
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d\n", round);
        for (const Case& c : cases) {
            raw(c.what, *c.def, c.filters);
            runner(c.what, *c.def, c.filters, c.whole);
        }
        QElapsedTimer l;
        l.start();
        const report::Table ledger = BuildReceivableLedger(QStringLiteral("客户123线缆公司"), QDate(2024, 6, 1),
                                                           QDate(2024, 6, 30), report::Patterns::fromSysParas());
        std::printf("  %-40s builder   %6lld ms (%lld rows)\n", "receivable ledger, month", l.elapsed(),
                    qint64(ledger.rows.size()));
    }

    std::printf("windows\n");
    TfrmRptSummary customers(*MemberOf(QStringLiteral("TfrmRptSale01")));
    benchwindow::Show(customers); // opened from the menu: its own dates first
    customers.setDates(year.from, year.to);
    clicked("customer summary, year", customers);
    // The same window filled as before: every row written first.
    timed("customer summary, year, whole fill", customers, customers.advgrid, [&] {
        customers.showTable(
            KeySummary(Key::Customer, Source::Sales).columns,
            report::Run(KeySummary(Key::Customer, Source::Sales), year, report::Patterns::fromSysParas()));
        FitColumns(*customers.advgrid);
    });
    TfrmRptSummary drivers(*MemberOf(QStringLiteral("TfrmRptSale21")));
    benchwindow::Show(drivers); // opened from the menu: its own dates first
    drivers.setDates(year.from, year.to);
    clicked("driver summary, year", drivers);
    TfrmRptSummary vehicles(*MemberOf(QStringLiteral("TfrmRptSale23")));
    benchwindow::Show(vehicles); // opened from the menu: its own dates first
    vehicles.setDates(year.from, year.to);
    clicked("vehicle summary, year", vehicles);
    TfrmRptSummary cp(*MemberOf(QStringLiteral("TfrmRptSale03")));
    benchwindow::Show(cp); // opened from the menu: its own dates first
    cp.setDates(year.from, year.to);
    clicked("customer-product, year", cp);
    clicked("customer-product, year, again", cp);
    timed("customer-product, year, whole fill", cp, cp.advgrid, [&] {
        cp.showTable(CustomerProduct().columns,
                     report::Run(CustomerProduct(), cross, report::Patterns::fromSysParas()));
        FitColumns(*cp.advgrid);
    });
    // Opened for one customer, as the summary opens it.
    const report::Filters oneCustomer = period(1, 12, QStringLiteral("客户123线缆公司"));
    TfrmRptDetail detailWindow(*MemberOf(QStringLiteral("TfrmRptSale01")), nullptr);
    detailWindow.l_key = oneCustomer.words;
    detailWindow.setDates(oneCustomer.from, oneCustomer.to);
    benchwindow::Show(detailWindow);
    timed("customer detail, year, lazy fill", detailWindow, detailWindow.advgrid, [&] {
        detailWindow.showDefinition(&KeyDetail(Key::Customer, Source::Sales), oneCustomer, nullptr);
        FitColumns(*detailWindow.advgrid);
    });
    timed("customer detail, year, whole fill", detailWindow, detailWindow.advgrid, [&] {
        detailWindow.showTable(
            KeyDetail(Key::Customer, Source::Sales).columns,
            report::Run(KeyDetail(Key::Customer, Source::Sales), oneCustomer, report::Patterns::fromSysParas()));
        FitColumns(*detailWindow.advgrid);
    });
    TfrmRptSale08 receivables;
    benchwindow::Show(receivables); // opened from the menu: its own dates first
    receivables.setDates(year.from, year.to);
    clicked("receivables at year end", receivables);
    if (wanted("statement, customer list")) {
        // The statement window's customer list: one index seek a name, put
        // in order by the program, beside the DISTINCT over every line
        // ordered by the sort forms on the server.
        QElapsedTimer t;
        t.start();
        const qsizetype walked = sql::DistinctNames(QStringLiteral("cqsalebill"), QStringLiteral("fcs")).size();
        const qint64 walkMs = t.elapsed();
        t.restart();
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT fcs FROM (SELECT DISTINCT fcs FROM cqsalebill WHERE fcs IS NOT NULL) d ORDER BY ")
            + sql::byName(QStringLiteral("fcs")));
        int distinct = 0;
        while (q.next())
            ++distinct;
        std::printf("  %-40s %6lld ms walked, ordered by the program (%lld names); %lld ms by DISTINCT and sort "
                    "forms (%d); load %.1f\n",
                    "statement, customer list", walkMs, qint64(walked), t.elapsed(), distinct,
                    benchwindow::LoadAverage());
    }
    TfrmRptSale11 statement;
    QElapsedTimer opening;
    opening.start();
    benchwindow::Show(statement); // opened from the menu: its own dates first
    std::printf("  %-40s window    %6lld ms to shown (its list and its first search of the default days)\n",
                "statement, opened", opening.elapsed());
    statement.setDates(month.from, month.to);
    clicked("statement, month", statement);
    statement.setDates(year.from, year.to);
    clicked("statement, year", statement);
    clicked("statement, year, again", statement);
    // MERLO_BENCH_GRAB=prefix: the year's statement at its end, then sorted
    // by a header click on its amounts, as pictures to look at.
    if (const QString grab = qEnvironmentVariable("MERLO_BENCH_GRAB"); !grab.isEmpty() && wanted("statement")) {
        statement.advgrid->view()->scrollToBottom();
        QApplication::processEvents();
        statement.grab().save(grab + QStringLiteral("-statement-end.png"));
        const int amount = GetColIndex(*statement.advgrid, QStringLiteral("famount"));
        if (amount > 0) {
            statement.advgrid->sortByColumn(amount, Qt::DescendingOrder);
            QApplication::processEvents();
            statement.grab().save(grab + QStringLiteral("-statement-sorted.png"));
        }
    }
    statement.edcs->setEditText(QStringLiteral("BV 红"));
    clicked("statement, year, words \"BV 红\"", statement);
    if (wanted("save")) {
        // The driver and vehicle index; the statement's order index (SQLite).
        indexCosts(notes, QStringLiteral("fsiji,fchepai,FDate,FBillStatus,fqty,famount,fprice,FGRCB"));
        indexCosts(notes, QStringLiteral("fcs,ftype,FDate,fbillno,FEntryID,FInterID,FBillStatus,fqty,famount,fweight,"
                                         "FTDQty1,FTDQty2,FTDQty3,FTDQty4,FZhekouAmount,FAmountBefore"));
    }
    return 0;
}
