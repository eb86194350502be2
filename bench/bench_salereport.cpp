// The sales statistics window over a year of delivery notes: N notes of 10
// lines each (default 100,000 notes, 1,000,000 lines) and a receipt for
// every fifth note. Prints, for page 0 (the delivery lines of one month, of
// the year for one customer, of the whole year) and the summary "按客户-产品"
// over the year, the raw query (statement run and every row read), the
// runner with every row written and with rows left until read, and the window's build up to its
// first painted page (goal: under 1 s) beside the same window filled whole
// (every row written before the first paint); then the other six summaries
// (raw query, runner, window). Asserts nothing.
//
//   bench_salereport [notes]        a small count for trying changes
//   MERLO_TEST_PG=...               the same on PostgreSQL
//   MERLO_BENCH_KEEP=file           keep a copy of the generated SQLite database
//                                   (on PostgreSQL: keep the database, its address printed)
//   MERLO_BENCH_DB=file|address     reuse such a copy or database instead of generating
//   MERLO_BENCH_EXPLAIN=1           each raw query's statement and plan (BenchPlans.h)
//   MERLO_BENCH_ONLY=text           only the measurements whose label holds the text
//   MERLO_BENCH_ROUNDS=n            rounds per measurement (default 2)
//   MERLO_BENCH_GRAB=prefix         pictures of page 0, the summary and a statement

#include "BenchKeptDb.h"
#include "BenchPlans.h"
#include "ReportRunner.h"
#include "SaleReportQueries.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniSaleReport.h"
#include "uniSaleReportShoukuanDetail.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

void generate(int notes)
{
    QRandomGenerator rnd(20240501);
    const QStringList models = {"BV", "BVR", "RVV", "YJV", "KVV", "RVVP", "BVVB", "VV22"};
    const QStringList specs = {"1.5", "2.5", "4", "6", "10", "3*2.5", "3*4+1*2.5", "4*16"};
    const QStringList statuses = {"未审核", "已审核", "已签回", "已作废"};
    const QStringList makers = {"张三", "李四", "王五", "赵六"};
    const QDate first(2024, 1, 1);
    Transaction t;
    QSqlQuery q(sql::defaultDb());
    q.prepare(
        "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fzhidan, fjingshou, fyewuyuan, "
        "faddress, fmemo, FBillStatus, fname, fxinghao, fguige, fcolor, fpack, funit, fqty, fprice, famount, FGRCB, "
        "fcontractno, finvoiceno, fdescription) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?)");
    QSqlQuery r(sql::defaultDb());
    r.prepare("INSERT INTO cqsaleshoukuan (FInterID, fdate, fbillno, fcs, fcontractno, FInvoiceNo, ftype, FBillStatus, "
              "famount, foutstockno) VALUES (?, ?, ?, ?, ?, ?, 1, '未审核', ?, ?)");
    for (int n = 1; n <= notes; ++n) {
        const int customer = int(rnd.bounded(500));
        const QDate day = first.addDays(int(qint64(n - 1) * 366 / notes));
        const QString cs = QStringLiteral("客户%1线缆公司").arg(customer);
        const QString status = statuses[int(rnd.bounded(statuses.size()))];
        const QString maker = makers[int(rnd.bounded(makers.size()))];
        const QString billNo = QStringLiteral("SS%1").arg(n, 8, 10, QLatin1Char('0'));
        const QString contract = QStringLiteral("HT%1-%2").arg(customer).arg(n % 7);
        double total = 0;
        for (int e = 1; e <= 10; ++e) {
            const double qty = 1 + rnd.bounded(500);
            const double price = 0.5 + rnd.bounded(2000) / 100.0;
            total += qty * price;
            const QVariantList values = {n,
                                         e,
                                         billNo,
                                         day,
                                         cs,
                                         maker,
                                         maker,
                                         maker,
                                         QStringLiteral("工业区%1号").arg(customer),
                                         QString(),
                                         status,
                                         QStringLiteral("电线"),
                                         models[int(rnd.bounded(models.size()))],
                                         specs[int(rnd.bounded(specs.size()))],
                                         QStringLiteral("红"),
                                         QStringLiteral("卷"),
                                         QStringLiteral("米"),
                                         qty,
                                         price,
                                         qty * price,
                                         price * 0.8,
                                         contract,
                                         QStringLiteral("FP%1").arg(n / 10),
                                         QString()};
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
        if (n % 5 == 0) {
            const QVariantList values = {n / 5, day,      QStringLiteral("SK%1").arg(n / 5, 8, 10, QLatin1Char('0')),
                                         cs,    contract, QStringLiteral("FP%1").arg(n / 10),
                                         total, billNo};
            for (int i = 0; i < values.size(); ++i)
                r.bindValue(i, values[i]);
            if (!r.exec())
                qFatal("insert failed: %s", qPrintable(r.lastError().text()));
        }
    }
    t.commit();
    // PostgreSQL: what its autovacuum does a minute after a bulk load (the
    // rows' hint bits and the visibility map set), so the first measurement
    // does not pay for the load.
    sql::exec(sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL ? QStringLiteral("VACUUM ANALYZE")
                                                                      : QStringLiteral("ANALYZE"));
}

long cpuMs(std::clock_t since)
{
    return long((std::clock() - since) * 1000 / CLOCKS_PER_SEC);
}

// The raw query: the statement run and every field of every row read.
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
    const std::clock_t cpu = std::clock();
    const report::Query query = def.query(f);
    QSqlQuery q = sql::exec(query.statement, query.binds);
    const int fields = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < fields; ++i)
            q.value(i);
        ++rows;
    }
    std::printf("  %-34s raw query %6lld ms (processor %5ld ms, %d rows)\n", what, t.elapsed(), cpuMs(cpu), rows);
    BenchExplain(query.statement, query.binds);
}

void runner(const char* what, const report::Definition& def, const report::Filters& f, bool whole = true)
{
    if (!wanted(what))
        return;
    QElapsedTimer t;
    t.start();
    if (whole) {
        const std::clock_t cpu = std::clock();
        const report::Table table = report::Run(def, f, report::Patterns::fromSysParas());
        std::printf("  %-34s runner    %6lld ms (processor %5ld ms, %lld rows)\n", what, t.elapsed(), cpuMs(cpu),
                    qint64(table.rows.size()));
    }
    t.restart();
    const std::clock_t lazyCpu = std::clock();
    const report::LazyTable lazy = report::RunLazy(def, f, report::Patterns::fromSysParas());
    std::printf("  %-34s lazy run  %6lld ms (processor %5ld ms, %d rows)\n", what, t.elapsed(), cpuMs(lazyCpu),
                lazy.rowCount());
}

// The window as it was filled before: every row written, then the grid.
void wholeFill(QApplication& app, TfrmSaleReport& w, const char* what, const report::Definition& def, report::Filters f,
               StringGrid* grid)
{
    if (!wanted(what))
        return;
    f.subtotals = true;
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    w.showTable(def.columns, report::Run(def, f, report::Patterns::fromSysParas()), grid);
    FitColumns(*grid);
    grid->view()->viewport()->repaint();
    app.processEvents();
    std::printf("  %-34s whole     %6lld ms (processor %5ld ms, %d grid rows) to first painted page\n", what,
                t.elapsed(), cpuMs(cpu), grid->rowCount());
}

void window(QApplication& app, TfrmSaleReport& w, const char* what, StringGrid* grid)
{
    if (!wanted(what))
        return;
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    w.sbsearchClick();
    grid->view()->viewport()->repaint();
    app.processEvents();
    std::printf("  %-34s window    %6lld ms (processor %5ld ms, %d grid rows) to first painted page\n", what,
                t.elapsed(), cpuMs(cpu), grid->rowCount());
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

    const benchkept::Database database(QStringLiteral("cqsalebill"), [notes] {
        generate(notes);
        std::printf("%d notes (%d lines)\n", notes, notes * 10);
    });
    testusers::loginAdmin();

    report::Filters month;
    month.from = QDate(2024, 6, 1);
    month.to = QDate(2024, 6, 30);
    month.subtotals = true;
    report::Filters customerYear = month;
    customerYear.from = QDate(2024, 1, 1);
    customerYear.to = QDate(2024, 12, 31);
    customerYear.words = QStringLiteral("客户123线缆");
    report::Filters year = customerYear;
    year.words.clear();

    const report::Definition& records = salereport::DeliveryRecords();
    const report::Definition& byCustomerProduct = salereport::SummaryDefinition(salereport::Summary::CustomerProduct);

    TfrmSaleReport w;
    w.resize(1200, 800);
    w.show();
    app.processEvents();
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d\n", round);
        raw("page 0, one month", records, month);
        runner("page 0, one month", records, month);
        w.setCurrentPage(TfrmSaleReport::DeliveryPage);
        w.setDates(month.from, month.to);
        w.edcs->setEditText(QString());
        window(app, w, "page 0, one month", w.advgrid1);
        wholeFill(app, w, "page 0, one month", records, month, w.advgrid1);

        // The whole year: too long to write whole, so no whole run beside.
        raw("page 0, a year", records, year);
        runner("page 0, a year", records, year, false);
        w.setDates(year.from, year.to);
        window(app, w, "page 0, a year", w.advgrid1);

        raw("page 0, a year of one customer", records, customerYear);
        runner("page 0, a year of one customer", records, customerYear);
        w.setDates(customerYear.from, customerYear.to);
        w.edcs->setEditText(customerYear.words);
        window(app, w, "page 0, a year of one customer", w.advgrid1);
        wholeFill(app, w, "page 0, a year of one customer", records, customerYear, w.advgrid1);

        raw("按客户-产品, a year", byCustomerProduct, year);
        runner("按客户-产品, a year", byCustomerProduct, year);
        w.setCurrentPage(TfrmSaleReport::SummaryPage);
        w.summaryButtons[int(salereport::Summary::CustomerProduct)]->setChecked(true);
        w.edcs->setEditText(QString());
        window(app, w, "按客户-产品, a year", w.advgrid2);
        wholeFill(app, w, "按客户-产品, a year", byCustomerProduct, year, w.advgrid2);

        // The other summaries: the first four over the year, the last three
        // over all time (their dates are not read).
        for (int i = 0; i < salereport::SummaryCount; ++i) {
            const auto which = salereport::Summary(i);
            if (which == salereport::Summary::CustomerProduct)
                continue;
            const QByteArray what = salereport::SummaryCaption(which).toUtf8() + ", a year";
            raw(what.constData(), salereport::SummaryDefinition(which), year);
            runner(what.constData(), salereport::SummaryDefinition(which), year);
            w.summaryButtons[i]->setChecked(true);
            window(app, w, what.constData(), w.advgrid2);
        }
    }
    const QString grab = qEnvironmentVariable("MERLO_BENCH_GRAB");
    if (!grab.isEmpty()) {
        w.grab().save(grab + QStringLiteral("-summary.png"));
        w.setCurrentPage(TfrmSaleReport::DeliveryPage);
        w.setDates(customerYear.from, customerYear.to);
        w.edcs->setEditText(customerYear.words);
        w.sbsearchClick();
        app.processEvents();
        w.grab().save(grab + QStringLiteral("-page0.png"));
        auto* s = TfrmSaleReportShoukuanDetail::create(salereport::StatementKey::Customer,
                                                       QStringLiteral("客户123线缆公司"), QDate(2024, 6, 1),
                                                       QDate(2024, 12, 31));
        s->show();
        app.processEvents();
        s->grab().save(grab + QStringLiteral("-statement.png"));
        delete s;
    }
    return 0;
}
