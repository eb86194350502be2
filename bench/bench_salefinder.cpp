// The sales finder over a year of delivery notes: N notes of 10 lines each
// (default 100,000 notes, 1,000,000 lines), a search with two words over one
// month, then the month without words. Prints the raw query (statement run
// and every row read), the runner (rows formatted, subtotals, footer) and the
// window's search: the window shown, 搜索 clicked, timed until the list has
// painted (goal: under 300 ms), with the machine's load beside; then the
// month's search taken apart: the statements its first pass runs, each raw
// (run, every row and column read; MERLO_BENCH_EXPLAIN=1 adds its plan),
// and its stages. Asserts nothing.
//
//   bench_salefinder [notes]        a small count for trying changes
//   MERLO_TEST_PG=...               the same on PostgreSQL
//   MERLO_BENCH_KEEP=file           keep a copy of the generated SQLite database
//   MERLO_BENCH_DB=file             reuse such a copy instead of generating
//                                   (opened in place and written: upgraded,
//                                   the searches logged; give it a copy)
//   MERLO_BENCH_DB=address          a PostgreSQL database of the program's,
//                                   filled on the first run and kept
//   MERLO_BENCH_ALL=1               also the month without words sorted by a
//                                   header click on 送货数量 and on 金额 (time
//                                   and memory grown)
//   MERLO_BENCH_GRAB=file.png       a picture of the window with subtotal rows
//   MERLO_BENCH_WINDOW=1            the window's searches and the month taken
//                                   apart only, no raw query of the whole list
//   MERLO_BENCH_MAIN=1              the month searched in the finder opened
//                                   from the main window only (as the clerk
//                                   has it), MERLO_BENCH_RUNS times (3)
//   MERLO_BENCH_SHARES=n[,m...]     SQLite: the footer shared over n read
//                                   connections (1: none, 0: as the machine's
//                                   free cores say) whatever the machine's
//                                   free cores; several: the main window's
//                                   searches take turns with each
//   MERLO_BENCH_DAYS=n              the period searched: n days from 1 June
//                                   (30)
//   MERLO_BENCH_PERF_CTL=fifo       perf's control fifo (MERLO_BENCH_PERF_ACK
//                                   its answers): `perf record -D -1
//                                   --control fifo:CTL,ACK` records the main
//                                   window's first search alone
//                                   (MERLO_BENCH_PERF_ROUND=n the n-th, 0 first)
//
// The finder opened from the main window (a maximised MDI child of the
// logged-in program) is timed in every run; on a display (QT_QPA_PLATFORM=xcb
// under bench/window-session, which can start the assistive technology bus)
// it paints as on a desktop, and each figure says whether Qt's accessibility
// bridge was on.

#include "BenchKeptDb.h"
#include "BenchMainWindow.h"
#include "BenchPlans.h"
#include "BenchWindow.h"
#include "GridLayouts.h"
#include "LateCheck.h"
#include "OpenedWindow.h"
#include "Permissions.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "ReportRunner.h"
#include "RowsFoundFirst.h"
#include "SaleFinderQueries.h"
#include "ShownSums.h"
#include "Sql.h"
#include "SqlSession.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniData.h"
#include "uniMain.h"
#include "unisalebillmanagement.h"
#include "window/ReportWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <QSqlError>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <ctime>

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
    q.prepare("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fcsbianma, fcsphone, "
              "faddress, fzhidan, fyewuyuan, fmemo, FBillStatus, fname, fxinghao, fguige, fcolor, funit, fqty, "
              "fprice, famount, FGRCB, fweight, fdescription) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int n = 1; n <= notes; ++n) {
        const int customer = int(rnd.bounded(500));
        const QDate day = first.addDays(int(qint64(n - 1) * 366 / notes));
        const QString cs = QStringLiteral("客户%1线缆公司").arg(customer);
        const QString status = statuses[int(rnd.bounded(statuses.size()))];
        const QString maker = makers[int(rnd.bounded(makers.size()))];
        for (int e = 1; e <= 10; ++e) {
            const double qty = 1 + rnd.bounded(500);
            const double price = 0.5 + rnd.bounded(2000) / 100.0;
            const QVariantList values = {n,
                                         e,
                                         QStringLiteral("SS%1").arg(n, 8, 10, QLatin1Char('0')),
                                         day,
                                         cs,
                                         QStringLiteral("C%1").arg(customer),
                                         QStringLiteral("138%1").arg(customer, 8, 10, QLatin1Char('0')),
                                         QStringLiteral("工业区%1号").arg(customer),
                                         maker,
                                         maker,
                                         QString(),
                                         status,
                                         QStringLiteral("电线"),
                                         models[int(rnd.bounded(models.size()))],
                                         specs[int(rnd.bounded(specs.size()))],
                                         QStringLiteral("红"),
                                         QStringLiteral("米"),
                                         qty,
                                         price,
                                         qty * price,
                                         price * 0.8,
                                         qty * 0.02,
                                         QString()};
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
    }
    t.commit();
    if (sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL)
        sql::exec(QStringLiteral("ANALYZE cqsalebill"));
    else
        sql::exec(QStringLiteral("ANALYZE"));
}

} // namespace

namespace {

// The process's resident memory in MB (Linux), 0 where unknown.
double residentMb()
{
    return std::max(0L, benchwindow::StatusKib("VmRSS:")) / 1024.0;
}

// The window's search of a month taken apart: each stage the click runs,
// in its order, timed on the shown window's own grid. The first page is
// the difference between a run that reads 300 rows and one that reads a
// single bill.
// The statements the search runs before it paints (the first pass: the
// footer summed with every bill's lines counted, or the lines read for their
// keys, then the first page's bills), each run raw beside the stages: every
// row read, every column of it.
void firstPassStatements(const report::Definition& def, const report::Filters& filters)
{
    struct Ran {
        QString statement;
        Binds binds;
    };
    std::vector<Ran> ran;
    sql::setStatementObserver([&ran](const QString& statement, const Binds& binds) {
        ran.push_back({statement, binds});
    });
    (void)report::RunPaged(def, filters, report::Patterns::fromSysParas(), 300);
    sql::setStatementObserver(nullptr);
    // SQLite's footer sums each bill apart too (later pages are held against
    // it): the same statement without, to weigh what that costs.
    static const QRegularExpression keyed(QStringLiteral("(%1\\('[^']*)k'(.*), ([^,()]+)\\) AS merlo_footer")
                                              .arg(QLatin1String(sql::kFooterSumsFunction)));
    // PostgreSQL's count of each bill's lines sums its figures too.
    static const QRegularExpression summed(QStringLiteral("(COUNT\\(\\*\\) AS merlo_lines), SUM\\(.*\n(FROM)"));
    for (size_t i = 0, n = ran.size(); i < n; ++i) {
        if (keyed.match(ran[i].statement).hasMatch())
            ran.push_back({QString(ran[i].statement).replace(keyed, QStringLiteral("\\1'\\2) AS merlo_footer")),
                           ran[i].binds});
        else if (summed.match(ran[i].statement).hasMatch() && ran[i].statement.contains(QLatin1String("GROUP BY")))
            ran.push_back({QString(ran[i].statement).replace(summed, QStringLiteral("\\1\n\\2")), ran[i].binds});
    }
    for (const Ran& r : ran) {
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            const std::clock_t cpu = std::clock();
            QSqlQuery q = sql::execStreaming(r.statement, r.binds);
            const int columns = q.record().count();
            int rows = 0;
            while (q.next()) {
                for (int i = 0; i < columns; ++i)
                    q.value(i);
                ++rows;
            }
            std::printf("  raw first-pass statement %lld ms (processor %ld ms, %d rows of %d columns, load %.1f): "
                        "%s\n",
                        t.elapsed(), long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC), rows, columns,
                        benchwindow::LoadAverage(), qPrintable(r.statement.left(round == 0 ? 160 : 60)));
        }
        BenchExplain(r.statement, r.binds);
    }
}

void stages(Tfrmsalebillmanagement& w, const report::Definition& def, const report::Filters& filters)
{
    StringGrid& grid = *w.advgrid;
    const report::Patterns patterns = report::Patterns::fromSysParas();
    std::printf("the month's search, the statements of its first pass raw:\n");
    firstPassStatements(def, filters);
    for (int round = 0; round < 3; ++round) {
        const double load = benchwindow::LoadAverage();
        QElapsedTimer t;
        t.start();
        LoadGridSetting(grid, def.layout, 3);
        QStringList layoutFields;
        for (int c = 1; c < grid.colCount(); ++c) {
            if (const TCols* rec = grid.colRecord(c))
                layoutFields << rec->ffieldname.trimmed();
        }
        const qint64 layout = t.restart();
        (void)report::RunPaged(def, filters, patterns, 1);
        const qint64 counted = t.restart();
        auto table = std::make_shared<const report::LazyTable>(report::RunLazy(def, filters, patterns, layoutFields));
        const qint64 run = t.restart();
        grid.setFitFigureColumns(false);
        FillGridLazily(grid, table);
        const qint64 fill = t.restart();
        grid.setFitFigureColumns(true);
        grid.changeColumns([&grid] { grid.widenFigureColumns(); });
        const qint64 fit = t.restart();
        grid.view()->viewport()->repaint();
        grid.view()->horizontalHeader()->viewport()->repaint();
        grid.view()->verticalHeader()->viewport()->repaint();
        grid.footerWidget()->repaint();
        const qint64 paint = t.restart();
        AddOperationLog(QStringLiteral("销售查单"), QStringLiteral("查询"));
        const qint64 log = t.restart();
        std::printf("round %d: stages, layout %lld ms, run %lld ms (count and totals with one bill %lld ms, so the "
                    "first page %lld ms), model fill %lld ms, column fitting %lld ms, paint %lld ms, log row %lld ms "
                    "(load %.1f)\n",
                    round, layout, run, counted, run - counted, fill, fit, paint, log, load);
    }
}

// What a search pays to read one state of the database: the snapshot begun
// and ended (on SQLite with its read connections pinned, as many as the
// machine has cores free); on PostgreSQL a statement read aside on the
// connection kept for it, beside a connection made afresh, which every
// search paid before one was kept.
void snapshotCost()
{
    const bool pg = sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL;
    for (int round = 0; round < 3; ++round) {
        const double load = benchwindow::LoadAverage();
        QElapsedTimer t;
        t.start();
        int pinned = 0;
        {
            sql::ReadSnapshot snapshot(pg ? 0 : sql::ReadShares());
            pinned = snapshot.readers();
            if (pg)
                (void)snapshot.exported();
        }
        const qint64 held = t.nsecsElapsed() / 1000;
        t.restart();
        (void)sql::RowAside(QStringLiteral("SELECT 1 AS one"), {}).row();
        const qint64 aside = t.nsecsElapsed() / 1000;
        qint64 fresh = 0;
        if (pg) {
            t.restart();
            {
                QSqlDatabase c = QSqlDatabase::cloneDatabase(sql::defaultDb().connectionName(),
                                                             QStringLiteral("bench_fresh"));
                if (c.open())
                    sql::setUpSession(c);
                c.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench_fresh"));
            fresh = t.nsecsElapsed() / 1000;
        }
        std::printf("round %d: snapshot begun and ended %lld us (%d read connections pinned); a row read aside %lld "
                    "us; a connection made afresh %lld us (load %.1f)\n",
                    round, held, pinned, aside, fresh, load);
    }
}


// One search's figures as the user waits for them, with where the time went:
// the statements of the program's thread (each from the click), the click's
// handler returned, the first paint.
void printTiming(int round, const char* what, const benchwindow::Timing& r, int rows, double load)
{
    std::printf("round %d: %s %lld ms (processor %ld ms, handler done at %.0f ms, first paint at %.0f ms, %d paints, "
                "%ld pages faulted in, %d grid rows, %s, load %.1f)\n",
                round, what, r.wallMs, r.processorMs, r.handlerMs, r.firstPaintMs, r.paints, r.pageFaults, rows,
                qPrintable(benchwindow::Platform()), load);
    for (const auto& [at, statement] : r.statements)
        std::printf("    %7.1f ms  %s\n", at, qPrintable(statement.left(110)));
}

// The finder as the clerk has it: the main window logged in on the same
// database, 销售查单 clicked on its sales page (the finder opens as a
// maximised MDI child and lists its own days at once), then the month
// searched, 搜索 to the painted list.
void fromMainWindow(const report::Filters& month, int runs, const QList<int>& shareCounts)
{
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, ConnectionString);
    RegisterBuiltWindows();
    TfrmMain main;
    QElapsedTimer t;
    t.start();
    if (!benchmain::LogIn(main)) {
        std::printf("main window: the login failed\n");
        return;
    }
    std::printf("main window: logged in %lld ms (%s)\n", t.elapsed(), qPrintable(benchwindow::Platform()));
    // A large file is checked whole after the login; the clerk's search
    // comes later.
    t.restart();
    while (frmData && dbfault::stillChecking(*frmData))
        QTest::qWait(100);
    if (t.elapsed() > 200)
        std::printf("main window: the file's check after the login ended %lld ms later\n", t.elapsed());
    QTest::qWait(200);
    // The check's end starts the first-use questions on a file used once before.
    main.TimerFirst->stop();

    QTest::mouseClick(main.navButton(1), Qt::LeftButton);
    QTest::qWait(100);
    const double openLoad = benchwindow::LoadAverage();
    t.restart();
    const std::clock_t cpu = std::clock();
    QTest::mouseClick(main.button(QStringLiteral("x4")), Qt::LeftButton);
    auto* finder = testkit::OpenedWindow<Tfrmsalebillmanagement>(main);
    if (!finder) {
        std::printf("main window: 销售查单 did not open\n");
        return;
    }
    benchwindow::PaintCount opened;
    finder->advgrid->view()->viewport()->installEventFilter(&opened);
    benchwindow::Settle(opened, t);
    finder->advgrid->view()->viewport()->removeEventFilter(&opened);
    std::printf("main window: 销售查单 clicked to its painted list %lld ms (processor %ld ms, %d grid rows, %s, "
                "load %.1f)\n",
                t.elapsed(), long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC), finder->advgrid->rowCount(),
                qPrintable(benchwindow::Platform()), openLoad);

    for (int round = 0; round < runs; ++round) {
        for (int shares : shareCounts) {
            sql::SetReadShares(shares);
            finder->setDates(month.from, month.to);
            finder->edcs->setEditText(month.words);
            QTest::qWait(50);
            const double load = benchwindow::LoadAverage();
            const int sharesNow = sql::ReadShares();
            // MERLO_BENCH_PERF_CTL: perf records the session's first search
            // alone (MERLO_BENCH_PERF_ROUND another one, to set beside it).
            const bool recorded = round == qEnvironmentVariableIntValue("MERLO_BENCH_PERF_ROUND");
            if (recorded)
                benchwindow::PerfRecording(true);
            const benchwindow::Timing r =
                benchwindow::ClickToPainted(finder->sbsearch, finder->advgrid->view()->viewport());
            if (recorded)
                benchwindow::PerfRecording(false);
            const QString what = QStringLiteral("main window's finder, %1 days without words, footer shares %2%3, "
                                                "搜索 to painted")
                                     .arg(month.from.daysTo(month.to) + 1)
                                     .arg(sharesNow)
                                     .arg(shares == 0 ? QStringLiteral(" (the machine's)") : QString());
            printTiming(round, qPrintable(what), r, finder->advgrid->rowCount(), load);
        }
    }
    sql::SetReadShares(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int notes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;

    const benchkept::Database database(QStringLiteral("cqsalebill"), [notes] {
        generate(notes);
        std::printf("%d notes (%d lines)\n", notes, notes * 10);
    });
    QElapsedTimer t;
    testusers::loginAdmin();
    SysParas.BILLSHOWSTYLE = QStringLiteral("0");

    report::Filters f;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 6, 30);
    f.words = QStringLiteral("客户12  BV");
    const report::Definition& def = salefinder::QueryDeliveryDetail();

    // The raw statement: run, every row read.
    const auto raw = [&](const report::Filters& filters, int round) {
        t.restart();
        const std::clock_t cpu = std::clock();
        const report::Query query = def.query(filters);
        if (round == 0 && qEnvironmentVariableIsSet("MERLO_BENCH_SQL"))
            std::printf("%s\n", qPrintable(query.statement));
        QSqlQuery q = sql::exec(query.statement, query.binds);
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < 20; ++i)
                q.value(i);
            ++rows;
        }
        std::printf("  raw query %lld ms (processor %ld ms, %d rows, load %.1f)\n", t.elapsed(),
                    long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC), rows, benchwindow::LoadAverage());
    };
    report::Filters month = f;
    month.words.clear();
    if (const int days = qEnvironmentVariableIntValue("MERLO_BENCH_DAYS"); days > 0)
        month.to = month.from.addDays(days - 1);
    QList<int> shareCounts;
    for (const QString& n : qEnvironmentVariable("MERLO_BENCH_SHARES").split(QLatin1Char(','), Qt::SkipEmptyParts))
        shareCounts << std::max(0, n.toInt());
    if (shareCounts.isEmpty())
        shareCounts << 0;
    sql::SetReadShares(shareCounts.first());
    const int runs = qEnvironmentVariableIntValue("MERLO_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("MERLO_BENCH_RUNS") : 3;
    if (qEnvironmentVariableIsSet("MERLO_BENCH_MAIN")) {
        fromMainWindow(month, runs, shareCounts);
        return 0;
    }
    const int rawRounds = qEnvironmentVariableIsSet("MERLO_BENCH_WINDOW") ? 0 : 3;
    for (int round = 0; round < rawRounds; ++round) {
        std::printf("round %d, words \"%s\"\n", round, qPrintable(f.words));
        raw(f, round);
        t.restart();
        const std::clock_t cpu = std::clock();
        const report::Table table = report::Run(def, f, report::Patterns::fromSysParas());
        std::printf("  runner %lld ms (processor %ld ms, %lld rows)\n", t.elapsed(),
                    long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC), qint64(table.rows.size()));
        std::printf("round %d, month without words\n", round);
        raw(month, round);
    }

    // The window as the user has it: shown, the words typed, 搜索 clicked,
    // timed until the list has painted.
    Tfrmsalebillmanagement w;
    benchwindow::Show(w);
    const auto search = [&](const report::Filters& filters, const char* what) {
        for (int round = 0; round < 3; ++round) {
            w.setDates(filters.from, filters.to);
            w.edcs->setEditText(filters.words);
            const double load = benchwindow::LoadAverage();
            const benchwindow::Timing r = benchwindow::ClickToPainted(w.sbsearch, w.advgrid->view()->viewport());
            // Processor time beside the wall clock: on a shared machine the
            // wall clock counts the waits for a processor too.
            printTiming(round, qPrintable(QStringLiteral("window alone, %1, 搜索 to painted").arg(QLatin1String(what))),
                        r, w.advgrid->rowCount(), load);
        }
    };
    search(f, "two words");
    search(month, "month without words");
    stages(w, def, month);
    snapshotCost();

    // MERLO_BENCH_GRAB=file.png: a picture of the window after the search.
    if (qEnvironmentVariableIsSet("MERLO_BENCH_GRAB")) {
        w.cbshowxiaoji->setChecked(true);
        w.setDates(f.from, f.to);
        w.edcs->setEditText(f.words);
        w.sbsearchClick();
        app.processEvents();
        QTest::qWait(500);
        w.grab().save(qEnvironmentVariable("MERLO_BENCH_GRAB"));
    }
    if (!qEnvironmentVariableIsSet("MERLO_BENCH_ALL")) {
        w.hide();
        fromMainWindow(month, runs, shareCounts);
        return 0;
    }
    // The month without words, then sorted.
    w.edcs->setEditText(QString());
    w.sbsearchClick();
    app.processEvents();
    // A click on a column's header sorts the whole month, as the user does.
    for (const char* field : {"fqty", "famount"}) {
        const int col = GetColIndex(*w.advgrid, QString::fromLatin1(field));
        if (col <= 0)
            continue;
        const double before = residentMb();
        t.restart();
        const std::clock_t cpu = std::clock();
        const QPoint at(w.advgrid->view()->horizontalHeader()->sectionViewportPosition(col) + 5, 5);
        QTest::mouseClick(w.advgrid->view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, at);
        w.advgrid->view()->viewport()->repaint();
        app.processEvents();
        std::printf("sort by %s: %lld ms (processor %ld ms), memory %.0f -> %.0f MB, %d of %d rows stored\n", field,
                    t.elapsed(), long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC), before, residentMb(),
                    w.advgrid->model()->rowsStored(), w.advgrid->rowCount());
        // Beside it the raw statement: the month's keys and the field, in
        // the field's order, every row read.
        report::Filters month = f;
        month.words.clear();
        if (const report::Query mq = def.query(month); mq.parts) {
            report::SelectParts raw = *mq.parts;
            raw.select = QStringLiteral("FInterID, FEntryID, %1").arg(QString::fromLatin1(field));
            raw.orderBy = QString::fromLatin1(field);
            t.restart();
            QSqlQuery q = sql::exec(raw.statement(), mq.binds);
            int rows = 0;
            while (q.next()) {
                q.value(0);
                q.value(2);
                ++rows;
            }
            std::printf("  raw: keys and %s in its order %lld ms (%d rows)\n", field, t.elapsed(), rows);
        }
    }
    // MERLO_BENCH_GRAB: the sorted month at its end too.
    if (qEnvironmentVariableIsSet("MERLO_BENCH_GRAB")) {
        w.advgrid->view()->scrollToBottom();
        app.processEvents();
        w.grab().save(qEnvironmentVariable("MERLO_BENCH_GRAB")
                          .replace(QStringLiteral(".png"), QStringLiteral("-sorted-end.png")));
    }
    // For comparison, what a sort cost when it wrote every row first.
    {
        const double before = residentMb();
        t.restart();
        const std::clock_t cpu = std::clock();
        w.advgrid->model()->fillPendingRows();
        w.advgrid->sortByColumn(GetColIndex(*w.advgrid, QStringLiteral("fqty")), Qt::AscendingOrder);
        w.advgrid->view()->viewport()->repaint();
        app.processEvents();
        std::printf("every row written, then sorted: %lld ms (processor %ld ms), memory %.0f -> %.0f MB\n", t.elapsed(),
                    long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC), before, residentMb());
    }
    return 0;
}
