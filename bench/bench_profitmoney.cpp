// The profit, commission, ABC and money reports over a year of data: N
// delivery notes of 10 lines each (default 100,000 notes, 1,000,000 lines),
// a stock-in for every fourth note, 64 products with rates, a receipt for
// every fifth note and a payment for every tenth, two vouchers a day. For
// each report: the raw statements (replayed on the bare connection, every
// row read) and the runner (rows formatted, footer); then the windows:
// shown, 搜索 clicked, timed until the list has painted (goal: under 1 s),
// with the machine's load beside. Asserts nothing.
//
//   bench_profitmoney [notes]       a small count for trying changes
//   MERLO_TEST_PG=...               the same on PostgreSQL

#include "BenchLoader.h"
#include "BenchWindow.h"
#include "ReportRunner.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "money/MoneyReportDefs.h"
#include "money/uniRptFinance01.h"
#include "money/uniRptFinance02.h"
#include "profit/ProfitReportDefs.h"
#include "profit/uniRptSale05.h"
#include "profit/uniRptSale10.h"
#include "uniRptSales.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>

#include <cstdio>
#include <functional>

using namespace salesrpt;
using namespace moneyrpt;

namespace {

// Crossed with the specs below this gives 8 x 8 = 64 pairs, and generate() inserts one product for
// each, so every sale and stock line has a product with its model and spec.
const QStringList kModels = {"BV", "BVR", "RVV", "YJV", "KVV", "RVVP", "BVVB", "VV22"};
const QStringList kSpecs = {"1.5", "2.5", "4", "6", "10", "3*2.5", "3*4+1*2.5", "4*16"};
// Only the first two of these get a row with an opening balance in cqcwaccount; the ledger timed
// in main is that of 6222.
const QStringList kAccounts = {"6222", "6228", "现金", "POS"};

// Fills the tables in one transaction. With a count of 0 the note loop is skipped, and with it the
// division by notes, while vouchers, products and accounts are still written.
void generate(int notes)
{
    // The fixed seed makes runs with the same count load the same data. Adding, dropping or moving
    // a draw changes every value drawn after it.
    QRandomGenerator rnd(20240501);
    const QStringList statuses = {"未审核", "已审核", "已签回", "已作废"};
    const QDate first(2024, 1, 1);
    BenchBulkCache cache;
    Transaction t;
    BenchLoader sale("cqsalebill", {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "fyewuyuan",
                                    "FBillStatus", "fxinghao", "fguige", "funit", "fqty", "fprice", "famount"});
    BenchLoader stock("cqstockbill", {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "FBillStatus", "fxinghao",
                                      "fguige", "funit", "fqty", "famount"});
    BenchLoader receipt("cqsaleshoukuan",
                        {"FInterID", "fdate", "fbillno", "fcs", "faccount", "ftype", "FBillStatus", "famount"});
    BenchLoader payment("cqcgfukuan",
                        {"FInterID", "fdate", "fbillno", "fcs", "faccount", "ftype", "FBillStatus", "famount"});
    BenchLoader voucher("piperfinance", {"FItemID", "fdate", "fbillno", "faccount", "ftype", "fstyle", "fjingshou",
                                         "FBillStatus", "famount"});
    const QString unit = QStringLiteral("米");
    const QString unaudited = QStringLiteral("未审核");
    for (int n = 1; n <= notes; ++n) {
        const int customer = int(rnd.bounded(500));
        // Spreads the notes evenly over the 366 days of 2024: of 100,000 notes the first falls on
        // 1 January and the last on day 99,999 * 366 / 100,000 = 365 counted from 0, 31 December.
        // The product is 64-bit because an int would overflow at about 5.9 million notes.
        const QDate day = first.addDays(int(qint64(n - 1) * 366 / notes));
        const QString cs = QStringLiteral("客户%1线缆公司").arg(customer);
        // Every twentieth note has type 2 and negative quantities, so its amounts, its total and
        // the receipt or payment derived from that total are negative too.
        const int ftype = n % 20 == 0 ? 2 : 1;
        const QString status = statuses[int(rnd.bounded(statuses.size()))];
        double total = 0;
        for (int e = 1; e <= 10; ++e) {
            const double qty = (1 + rnd.bounded(500)) * (ftype == 2 ? -1 : 1);
            const double price = 0.5 + rnd.bounded(2000) / 100.0;
            total += qty * price;
            const QString model = kModels[int(rnd.bounded(kModels.size()))];
            const QString spec = kSpecs[int(rnd.bounded(kSpecs.size()))];
            // The salesman follows from the customer number, so a customer keeps one salesman
            // through the year: customers 7, 19, 31 up to 499 belong to 业务员7.
            sale.add({n, e, ftype, QStringLiteral("SS%1").arg(n, 8, 10, QLatin1Char('0')), day, cs,
                      QStringLiteral("业务员%1").arg(customer % 12), status, model, spec, unit, qty, price,
                      qty * price});
        }
        // Notes 4, 8, 12 become stock bills 1, 2, 3, so their ids have no gaps. Odd lines get type
        // 1 and even lines type 11.
        if (n % 4 == 0) {
            for (int e = 1; e <= 10; ++e) {
                const double qty = 1 + rnd.bounded(800);
                const QString model = kModels[int(rnd.bounded(kModels.size()))];
                const QString spec = kSpecs[int(rnd.bounded(kSpecs.size()))];
                // The amount is a flat 4 per unit, while sale prices run from 0.50 to 20.49, so
                // sales fall on both sides of it.
                stock.add({n / 4, e, e % 2 ? 1 : 11, QStringLiteral("RK%1").arg(n / 4), day, unaudited, model, spec,
                           unit, qty, qty * 4.0});
            }
        }
        // Multiples of 5 taken modulo 4 still reach all four accounts: notes 5, 10, 15, 20 give 1,
        // 2, 3, 0.
        if (n % 5 == 0)
            receipt.add({n / 5, day, QStringLiteral("SK%1").arg(n / 5), cs, kAccounts[n % kAccounts.size()], 1,
                         unaudited, total / 2});
        // The account is picked by n / 10, since n itself, a multiple of 10, would give only 0 or
        // 2 modulo 4 and leave two accounts without payments.
        if (n % 10 == 0)
            payment.add({n / 10, day, QStringLiteral("FK%1").arg(n / 10), QStringLiteral("供方"),
                         kAccounts[(n / 10) % kAccounts.size()], 1, unaudited, total / 3});
    }
    // The id runs on across the days, giving 732 vouchers. Type 1 takes the odd ids with 100 and
    // type 2 the even ones with -60, so account 6222 (id divisible by 4) gets only type 2.
    for (int d = 0, id = 1; d < 366; ++d) {
        for (int k = 1; k <= 2; ++k, ++id)
            voucher.add({id, first.addDays(d), QStringLiteral("PZ%1").arg(id), kAccounts[id % kAccounts.size()], k,
                         QStringLiteral("项目%1").arg(id % 9), QStringLiteral("经手%1").arg(id % 5), unaudited,
                         k == 1 ? 100.0 : -60.0});
    }
    int model = 0;
    for (const QString& m : kModels) {
        for (const QString& s : kSpecs) {
            ++model;
            // The rate is stored as text in two notations: products 7, 14, 21 get "5%", the others
            // a decimal such as "0.01" for product 1 or "0.00" for product 9.
            sql::exec(
                QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FTCL) VALUES (:i, :m, :s, :r)"),
                {{QStringLiteral("i"), model},
                 {QStringLiteral("m"), m},
                 {QStringLiteral("s"), s},
                 {QStringLiteral("r"),
                  model % 7 == 0 ? QStringLiteral("5%") : QStringLiteral("0.0%1").arg(model % 9)}});
        }
    }
    // The loaders are flushed before the commit, so that whatever they still hold goes into the
    // same transaction.
    sale.flush();
    stock.flush();
    receipt.flush();
    payment.flush();
    voucher.flush();
    sql::exec(QStringLiteral("INSERT INTO cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) VALUES "
                             "(1, '公司', '工行', '6222', '10000'), (2, '公司', '农行', '6228', '500')"));
    t.commit();
    // Gives the query planner statistics on the filled tables; without them it could choose plans
    // unsuited to their size.
    sql::exec(QStringLiteral("ANALYZE"));
}

// The statements a run sends, replayed on the bare connection with every row read.
void raw(const char* what, const std::function<void()>& run)
{
    // The run is carried out once in full just to collect its statements and binds. That pass is
    // not timed, but it leaves the database caches warm for the replay.
    QList<QPair<QString, Binds>> seen;
    sql::setStatementObserver([&seen](const QString& s, const Binds& b) { seen << qMakePair(s, b); });
    run();
    // The observer holds a reference to the local list, so it must be removed before this function
    // returns.
    sql::setStatementObserver({});
    QElapsedTimer t;
    t.start();
    qint64 rows = 0;
    for (const auto& s : seen) {
        QSqlQuery q(sql::defaultDb());
        // Rows are read once and in order, so the driver need not keep those already passed.
        q.setForwardOnly(true);
        q.prepare(s.first);
        // The binds are keyed by bare names, while Qt expects the placeholder with its colon: key
        // "f" is bound as ":f".
        for (auto it = s.second.cbegin(); it != s.second.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec())
            qFatal("replay failed: %s", qPrintable(q.lastError().text()));
        const int fields = q.record().count();
        while (q.next()) {
            for (int i = 0; i < fields; ++i)
                q.value(i);
            ++rows;
        }
    }
    std::printf("  %-40s raw       %6lld ms (%lld rows, %lld statements)\n", what, t.elapsed(), rows,
                qint64(seen.size()));
}

// Runs the report afresh after the raw replay, so both figures are taken with the same data
// already read once.
void runner(const char* what, const report::Definition& def, const report::Filters& f)
{
    raw(what, [&] { report::Run(def, f, report::Patterns::fromSysParas()); });
    QElapsedTimer t;
    t.start();
    const report::Table table = report::Run(def, f, report::Patterns::fromSysParas());
    std::printf("  %-40s runner    %6lld ms (%lld rows)\n", what, t.elapsed(), qint64(table.rows.size()));
}

// The action (a click on 搜索, as the user does) timed until the list has
// painted.
void timed(const char* what, StringGrid* grid, const std::function<void()>& action)
{
    const double load = benchwindow::LoadAverage();
    const benchwindow::Timing r = benchwindow::ToPainted(grid->view()->viewport(), action);
    std::printf("  %-40s window    %6lld ms (processor %ld ms, %d grid rows, load %.1f) to painted\n", what, r.wallMs,
                r.processorMs, grid->rowCount(), load);
}

// The click is delivered synchronously, so the search runs inside the timed action. Callers show
// the window and set any dates beforehand, which keeps that work out of the figure.
void clicked(const char* what, ReportWindow& window)
{
    timed(what, window.advgrid, [&window] { QTest::mouseClick(window.sbsearch, Qt::LeftButton); });
}

report::Filters period(int fromMonth, int toMonth)
{
    report::Filters f;
    f.from = QDate(2024, fromMonth, 1);
    // The first of the month after toMonth, less one day, gives the month's end without a table:
    // month 12 goes to 1 January 2025 and back to 31 December 2024.
    f.to = QDate(2024, toMonth, 1).addMonths(1).addDays(-1);
    // The same thresholds as main puts in SysParas for the windows; keep them equal, or runner and
    // window figures describe different classes.
    f.extra.insert(QStringLiteral("abcA"), QStringLiteral("70"));
    f.extra.insert(QStringLiteral("abcB"), QStringLiteral("90"));
    f.extra.insert(QStringLiteral("abcC"), QStringLiteral("100"));
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin when constructed. A value set
    // by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Line buffering shows progress when the output goes to a pipe or file, and keeps the lines
    // already printed if qFatal aborts.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int notes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QElapsedTimer t;
    t.start();
    TestDb db;
    generate(notes);
    std::printf("generated %d notes (%d lines) in %lld ms on %s\n", notes, notes * 10, t.elapsed(),
                testOnPostgres() ? "PostgreSQL" : "SQLite");
    testusers::loginAdmin();
    // The ABC windows read the thresholds the administrator set; without
    // usable ones they stop on a message box.
    SysParas.ABC_A = QStringLiteral("70");
    SysParas.ABC_B = QStringLiteral("90");
    SysParas.ABC_C = QStringLiteral("100");

    const report::Filters year = period(1, 12);
    report::Filters salesman = year;
    salesman.words = QStringLiteral("业务员7");
    report::Filters byQty = year;
    byQty.extra.insert(QStringLiteral("direction"), QStringLiteral("qty"));
    report::Filters item = year;
    item.words = QStringLiteral("项目3");

    // def is not owned: it points at the object the definition function returns by reference,
    // which must outlive the list.
    struct Case {
        const char* what;
        const report::Definition* def;
        report::Filters filters;
    };
    const QList<Case> cases = {
        {"sales profit, year", &SalesProfit(), year},
        {"commission summary, year", &CommissionSummary(), year},
        {"commission detail, year, one salesman", &CommissionDetail(), salesman},
        {"customer ABC, year, by amount", &AbcAnalysis(AbcKey::Customer), year},
        {"product ABC, year, by quantity", &AbcAnalysis(AbcKey::Product), byQty},
        {"account balances", &AccountBalances(), year},
        {"income by item, year", &VoucherStatistics(Voucher::Income, GroupBy::Item), year},
        {"expense list, year, one item", &VoucherList(Voucher::Expense, GroupBy::Item), item},
    };
    for (int round = 0; round < 2; ++round) {
        std::printf("round %d\n", round);
        for (const Case& c : cases)
            runner(c.what, *c.def, c.filters);
        // The ledger comes from a builder function and not from a Definition, so runner() cannot
        // take it and both measurements are written out here.
        raw("account ledger, year", [] {
            BuildAccountLedger(QStringLiteral("6222"), QDate(2024, 1, 1), QDate(2024, 12, 31),
                               report::Patterns::fromSysParas());
        });
        QElapsedTimer l;
        l.start();
        const report::Table ledger = BuildAccountLedger(QStringLiteral("6222"), QDate(2024, 1, 1), QDate(2024, 12, 31),
                                                        report::Patterns::fromSysParas());
        std::printf("  %-40s builder   %6lld ms (%lld rows)\n", "account ledger, year", l.elapsed(),
                    qint64(ledger.rows.size()));
    }

    std::printf("windows\n");
    TfrmRptSale10 profit;
    benchwindow::Show(profit); // opened from the menu: its own dates first
    profit.setDates(year.from, year.to);
    clicked("sales profit, year", profit);
    TfrmRptSummary commission(*MemberOf(QStringLiteral("TfrmRptSale22")));
    benchwindow::Show(commission); // opened from the menu: its own dates first
    commission.setDates(year.from, year.to);
    clicked("commission summary, year", commission);
    // One salesman's lines, opened as the summary's button opens them.
    TfrmRptDetail commissionLines(*MemberOf(QStringLiteral("TfrmRptSale22")));
    // Key, dates and size are set before the window is shown, because showing it is the timed
    // action here and no search is clicked.
    commissionLines.l_key = QStringLiteral("业务员7");
    commissionLines.setDates(year.from, year.to);
    commissionLines.resize(1400, 860);
    timed("commission detail, year, one salesman", commissionLines.advgrid, [&] { commissionLines.show(); });
    TfrmRptSale05 abc;
    benchwindow::Show(abc); // opened from the menu: its own dates first
    abc.setDates(year.from, year.to);
    clicked("customer ABC, year", abc);
    TfrmRptSale06 abcProduct;
    benchwindow::Show(abcProduct); // opened from the menu: its own dates first
    abcProduct.setDates(year.from, year.to);
    clicked("product ABC, year", abcProduct);
    TfrmRptFinance01 accounts;
    benchwindow::Show(accounts); // opened from the menu: its own dates first
    clicked("account balances", accounts);
    TfrmRptFinance02 income;
    benchwindow::Show(income); // opened from the menu: its own dates first
    income.setDates(year.from, year.to);
    clicked("income by item, year", income);
    return 0;
}
