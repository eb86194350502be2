// The program's memory over one search repeated on the same window, as a
// clerk clicks 搜索 again: the customer-product summary over a year of a busy
// shop (100,000 notes, 1,000,000 lines by default) shown at a user's size,
// then searched ten times. After each search: the wall clock to the painted
// list, the process's resident memory, the heap in use and the heap the
// allocator holds (mallinfo2), and on SQLite the memory SQLite itself holds
// (its page cache among it). Beside it, the raw statement read row by row
// the same number of times, and what the process holds after that. A search
// repeated should leave the memory where the first one left it. Asserts
// nothing.
//
//   bench_searchmemory [notes]      a small count for trying changes
//   MERLO_TEST_PG=...               the same on PostgreSQL
//   MERLO_BENCH_KEEP=file           keep a copy of the generated SQLite database
//                                   (on PostgreSQL: keep the database, its address printed)
//   MERLO_BENCH_DB=file|address     reuse such a copy or database (bench_salesreports' too)
//   MERLO_BENCH_SEARCHES=n          searches (default 10)
//   MERLO_BENCH_WINDOW=key          another sales summary window (default TfrmRptSale03)

#include "BenchSalesData.h"
#include "BenchWindow.h"
#include "DatabaseUpgrade.h"
#include "RowArrays.h"
#include "SalesMembers.h"
#include "Sql.h"
#include "SqliteConnection.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniData.h"
#include "uniRptSales.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

struct Memory {
    long rssKib = 0;
    size_t heapInUse = 0; // bytes handed out by malloc and not freed
    size_t heapHeld = 0;  // bytes malloc holds from the system
};

Memory now()
{
    Memory m;
    m.rssKib = benchwindow::StatusKib("VmRSS:");
    const struct mallinfo2 mi = mallinfo2();
    m.heapInUse = mi.uordblks + mi.hblkhd;
    m.heapHeld = mi.arena + mi.hblkhd;
    return m;
}

void print(const char* what, int n, const Memory& m, const QString& extra = {})
{
    const bool lite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    std::printf("  %-22s %2d  RSS %6.1f MiB  heap in use %6.1f MiB  heap held %6.1f MiB", what, n, m.rssKib / 1024.0,
                m.heapInUse / 1048576.0, m.heapHeld / 1048576.0);
    // The program counts no SQLite allocation (ConfigureSqlite); the page
    // cache of its connection is most of what SQLite holds.
    int cacheUsed = 0;
    int highest = 0;
    if (lite
        && sqlite3_db_status(sql::SqliteHandle(sql::defaultDb()), SQLITE_DBSTATUS_CACHE_USED, &cacheUsed, &highest, 0)
               == SQLITE_OK)
        std::printf("  SQLite page cache %5.1f MiB", cacheUsed / 1048576.0);
    std::printf("%s\n", qPrintable(extra));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int notes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int searches = qEnvironmentVariableIsSet("MERLO_BENCH_SEARCHES")
                             ? qEnvironmentVariableIntValue("MERLO_BENCH_SEARCHES")
                             : 10;
    const QString key = qEnvironmentVariableIsEmpty("MERLO_BENCH_WINDOW") ? QStringLiteral("TfrmRptSale03")
                                                                          : qEnvironmentVariable("MERLO_BENCH_WINDOW");
    const benchsales::Database database(notes);
    testusers::loginAdmin();
    const salesrpt::Member* member = salesrpt::MemberOf(key);
    if (!member)
        qFatal("no sales summary window %s", qPrintable(key));
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    std::printf("%s, %s to %s, %s\n", qPrintable(key), qPrintable(from.toString(Qt::ISODate)),
                qPrintable(to.toString(Qt::ISODate)),
                sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL ? "PostgreSQL" : "SQLite");
    print("before the window", 0, now());
    {
        TfrmRptSummary window(*member);
        benchwindow::Show(window); // opened from the menu: its own dates first
        window.setDates(from, to);
        print("window shown", 0, now());
        for (int n = 1; n <= searches; ++n) {
            const size_t reusedBefore = rowarrays::reusedBytes();
            const benchwindow::Timing r = benchwindow::ClickToPainted(window.sbsearch, window.advgrid);
            print("search", n, now(),
                  QStringLiteral("  %1 ms (processor %2 ms), %3 grid rows, %4 pages mapped afresh, row blocks "
                                 "taken again %5 MiB (load %6)")
                      .arg(r.wallMs)
                      .arg(r.processorMs)
                      .arg(window.advgrid->rowCount())
                      .arg(r.pageFaults)
                      .arg(double(rowarrays::reusedBytes() - reusedBefore) / (1 << 20), 0, 'f', 1)
                      .arg(benchwindow::LoadAverage(), 0, 'f', 1));
        }
        window.close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    print("window closed", 0, now());

    // The raw statement read whole, as often: what the driver and the
    // database keep without the window.
    report::Filters filters;
    filters.from = from;
    filters.to = to;
    filters.subtotals = member->crossTable;
    const report::Query query = salesrpt::SummaryOf(*member).query(filters);
    for (int n = 1; n <= searches; ++n) {
        QElapsedTimer q;
        q.start();
        QSqlQuery result = sql::exec(query.statement, query.binds);
        const int fields = result.record().count();
        int rows = 0;
        while (result.next()) {
            for (int i = 0; i < fields; ++i)
                result.value(i);
            ++rows;
        }
        if (n == 1 || n == searches)
            print("raw statement", n, now(), QStringLiteral("  %1 ms, %2 rows").arg(q.elapsed()).arg(rows));
    }
    return 0;
}
