// The stock bill finder over a year of stock bills: N bills of 10 lines each
// (default 100,000 bills, 1,000,000 lines) of the four stock kinds, and the
// product stock-in list of one month. Prints the raw query (statement run and
// every row read), the runner (rows formatted, subtotals, footer) and the
// window's search up to its first painted page (goal: under 300 ms), then
// the opening of the window (the drop-down lists, then the first search).
// Asserts nothing.
//
//   bench_stockfinder [bills]       a small count for trying changes
//   MERLO_TEST_PG=...               the same on PostgreSQL
//   MERLO_BENCH_KEEP=file           keep a copy of the generated SQLite database
//   MERLO_BENCH_DB=file             reuse such a copy instead of generating
//   MERLO_BENCH_SQL=1               print the statement
//   MERLO_BENCH_GRAB=file.png       a picture of the window with subtotal rows

#include "BillKinds.h"
#include "ReportRunner.h"
#include "Sql.h"
#include "StockFinderQueries.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "unickcpbillmanagement.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

void generate(int bills)
{
    QRandomGenerator rnd(20240601);
    const QStringList models = {"BV", "BVR", "RVV", "YJV", "KVV", "RVVP", "BVVB", "VV22"};
    const QStringList specs = {"1.5", "2.5", "4", "6", "10", "3*2.5", "3*4+1*2.5", "4*16"};
    const QStringList stocks = {"成品仓库", "成品仓库2", "原材仓库"};
    const QStringList statuses = {"未审核", "已审核", "已作废"};
    const int kinds[] = {1, 2, 2, 1, 11, 12};
    const QDate first(2024, 1, 1);
    Transaction t;
    QSqlQuery q(sql::defaultDb());
    q.prepare("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fstock, fdepartment, fuse, fzhidan, "
              "fjingshou, FBillStatus, fname, fxinghao, fguige, funit, fqty, fprice, famount, FJIANQTY) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int n = 1; n <= bills; ++n) {
        const int ftype = kinds[rnd.bounded(6)];
        const double sign = ftype == 2 || ftype == 12 ? -1 : 1;
        const QDate day = first.addDays(int(qint64(n - 1) * 366 / bills));
        const QString stock = stocks[int(rnd.bounded(stocks.size()))];
        const QString status = statuses[int(rnd.bounded(statuses.size()))];
        for (int e = 1; e <= 10; ++e) {
            const double qty = 1 + rnd.bounded(500);
            const double price = 0.5 + rnd.bounded(2000) / 100.0;
            const QVariantList values = {n,
                                         e,
                                         ftype,
                                         QStringLiteral("JC%1").arg(n, 8, 10, QLatin1Char('0')),
                                         day,
                                         stock,
                                         QStringLiteral("生产部"),
                                         QStringLiteral("生产"),
                                         QStringLiteral("张三"),
                                         QStringLiteral("李四"),
                                         status,
                                         QStringLiteral("电线"),
                                         models[int(rnd.bounded(models.size()))],
                                         specs[int(rnd.bounded(specs.size()))],
                                         QStringLiteral("米"),
                                         sign * qty,
                                         price,
                                         sign * qty * price,
                                         sign};
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
    }
    t.commit();
    if (sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL)
        sql::exec(QStringLiteral("ANALYZE cqstockbill"));
    else
        sql::exec(QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int bills = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;

    const QString reuse = qEnvironmentVariable("MERLO_BENCH_DB");
    std::unique_ptr<TestDb> db;
    TfrmData kept;
    QTemporaryDir home;
    QElapsedTimer t;
    t.start();
    if (!reuse.isEmpty() && QFile::exists(reuse)) {
        qputenv("MERLO_HOME", home.path().toUtf8());
        QString error;
        if (!kept.Open(reuse, &error))
            qFatal("%s", qPrintable(error));
        frmData = &kept;
        std::printf("reusing %s\n", qPrintable(reuse));
    } else {
        db = std::make_unique<TestDb>();
        generate(bills);
        std::printf("generated %d bills (%d lines) in %lld ms on %s\n", bills, bills * 10, t.elapsed(),
                    testOnPostgres() ? "PostgreSQL" : "SQLite");
        const QString keep = qEnvironmentVariable("MERLO_BENCH_KEEP");
        if (!keep.isEmpty() && !testOnPostgres())
            sql::exec(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral("f"), keep}});
    }
    testusers::loginAdmin();
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");

    report::Filters f;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 6, 30);
    const report::Definition& def = stockfinder::DetailOf(bills::ProductStockIn);

    for (int round = 0; round < 3; ++round) {
        t.restart();
        std::clock_t cpu = std::clock();
        const report::Query query = def.query(f);
        if (round == 0 && qEnvironmentVariableIsSet("MERLO_BENCH_SQL"))
            std::printf("%s\n", qPrintable(query.statement));
        QSqlQuery q = sql::exec(query.statement, query.binds);
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < 20; ++i)
                q.value(i);
            ++rows;
        }
        const qint64 rawMs = t.elapsed();
        const long rawCpu = long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);

        t.restart();
        cpu = std::clock();
        const report::Table table = report::Run(def, f, report::Patterns::fromSysParas());
        std::printf("round %d: raw query %lld ms (processor %ld ms, %d rows), runner %lld ms (processor %ld ms, "
                    "%lld rows)\n",
                    round, rawMs, rawCpu, rows, t.elapsed(), long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC),
                    qint64(table.rows.size()));
    }

    // The window: its opening (lists, then the first search of the last
    // days), then a month searched to its first painted page.
    t.restart();
    std::clock_t cpu = std::clock();
    Tfrmckcpbillmanagement w;
    w.resize(1200, 800);
    w.show();
    app.processEvents();
    std::printf("window opened with its lists and first search %lld ms (processor %ld ms)\n", t.elapsed(),
                long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC));
    for (int round = 0; round < 3; ++round) {
        w.setDates(f.from, f.to);
        w.cbshowxiaoji->setChecked(round == 2);
        t.restart();
        cpu = std::clock();
        w.sbsearchClick();
        w.advgrid->view()->viewport()->repaint();
        app.processEvents();
        std::printf("round %d: window search to first painted page %lld ms (processor %ld ms, %d grid rows%s)\n", round,
                    t.elapsed(), long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC), w.advgrid->rowCount(),
                    round == 2 ? ", subtotals" : "");
    }
    if (qEnvironmentVariableIsSet("MERLO_BENCH_GRAB"))
        w.grab().save(qEnvironmentVariable("MERLO_BENCH_GRAB"));
    return 0;
}
