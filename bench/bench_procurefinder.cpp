// The purchase finder over a year of purchases: N bills of 10 lines each
// (default 100,000 bills), searched over one month without words and with
// two words. Prints the raw query (statement run and every row read) beside
// the window's search up to its first painted page (goal: under 300 ms), and
// the scroll to the list's end that reads the rest.
// Asserts nothing.
//
//   bench_procurefinder [bills]     a small count for trying changes
//   MERLO_TEST_PG=...               the same on PostgreSQL
//   MERLO_BENCH_KEEP=file           keep a copy of the generated SQLite database
//   MERLO_BENCH_DB=file             reuse such a copy instead of generating

#include "ProcureFinderQueries.h"
#include "ReportRunner.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniProcureManagement.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QSqlError>
#include <QTableView>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

void generate(int bills)
{
    QRandomGenerator rnd(20240601);
    const QStringList names = {"铜线", "铝线", "绝缘料", "护套料", "线盘", "铜带"};
    const QStringList models = {"T1", "T2", "PVC", "PE", "XLPE", "PN500"};
    const QStringList statuses = {"未审核", "已审核", "已作废"};
    const QDate first(2024, 1, 1);
    Transaction t;
    QSqlQuery q(sql::defaultDb());
    q.prepare("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fzhidan, fyewuyuan, FBillStatus, "
              "fname, fxinghao, fguige, funit, fqty, fprice, famount, fweight) "
              "VALUES (?, ?, ?, ?, ?, ?, '张三', '李四', ?, ?, ?, '1.0', '公斤', ?, ?, ?, ?)");
    for (int n = 1; n <= bills; ++n) {
        const int ftype = rnd.bounded(10) == 0 ? 2 : 1;
        const double sign = ftype == 2 ? -1 : 1;
        const QDate day = first.addDays(int(qint64(n - 1) * 366 / bills));
        const QString supplier = QStringLiteral("供应商%1").arg(rnd.bounded(300));
        const QString status = statuses[int(rnd.bounded(statuses.size()))];
        for (int e = 1; e <= 10; ++e) {
            const double qty = sign * (1 + rnd.bounded(500));
            const double price = 1 + rnd.bounded(5000) / 100.0;
            const QVariantList values = {n,
                                         e,
                                         ftype,
                                         QStringLiteral("CG%1").arg(n, 8, 10, QLatin1Char('0')),
                                         day,
                                         supplier,
                                         status,
                                         names[int(rnd.bounded(names.size()))],
                                         models[int(rnd.bounded(models.size()))],
                                         qty,
                                         price,
                                         qty * price,
                                         qty * 0.9};
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
    }
    t.commit();
    sql::exec(sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL ? QStringLiteral("VACUUM ANALYZE cqcgbill")
                                                                      : QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int bills = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    // MERLO_BENCH_DB: a SQLite file kept by an earlier run (MERLO_BENCH_KEEP),
    // opened as it is instead of generating again.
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
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("load average %s", load.readAll().constData());
    testusers::loginAdmin();
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");

    TfrmProcureManagement w;
    w.resize(1200, 800);
    w.show();
    app.processEvents();
    for (const QString& words : {QString(), QStringLiteral("供应商12 铜线")}) {
        report::Filters f;
        f.from = QDate(2024, 6, 1);
        f.to = QDate(2024, 6, 30);
        f.words = words;
        for (int round = 0; round < 3; ++round) {
            t.restart();
            const report::Query query = procurefinder::QueryProcureInDetail().query(f);
            QSqlQuery q = sql::exec(query.statement, query.binds);
            int rows = 0;
            while (q.next()) {
                for (int i = 0; i < 20; ++i)
                    q.value(i);
                ++rows;
            }
            const qint64 rawMs = t.elapsed();
            // The runner alone: the narrow pass and the first bills' rows.
            t.restart();
            const report::LazyTable lazy = report::RunLazy(procurefinder::QueryProcureInDetail(), f,
                                                           report::Patterns::fromSysParas());
            const qint64 runnerMs = t.elapsed();
            std::printf("words \"%s\" round %d: runner %lld ms (%d rows, %d read)\n", qPrintable(words), round,
                        runnerMs, lazy.rowCount(), lazy.rowsRead());

            w.setDates(f.from, f.to);
            w.edcs->setEditText(words);
            t.restart();
            const std::clock_t cpu = std::clock();
            w.sbsearchClick();
            w.advgrid->view()->viewport()->repaint();
            app.processEvents();
            const qint64 firstMs = t.elapsed();
            const long firstCpu = long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
            // The rest of a paged list is read when the user scrolls to its end.
            t.restart();
            w.advgrid->view()->scrollToBottom();
            w.advgrid->view()->viewport()->repaint();
            app.processEvents();
            std::printf("words \"%s\" round %d: raw query %lld ms (%d rows); window to first painted page %lld ms "
                        "(processor %ld ms); scrolled to the end %lld ms\n",
                        qPrintable(words), round, rawMs, rows, firstMs, firstCpu, t.elapsed());
        }
    }
    return 0;
}
