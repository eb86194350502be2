// Times the save of a 200-line delivery note (new, and saved again) with its
// automatic stock rows and the refresh of the order lines it quotes, on a
// database of 100,000 stored notes, beside the same 200 inserts run as raw
// prepared statements in one transaction. SQLite always; PostgreSQL too when
// MERLO_TEST_PG names a server. Goal: under 50 ms on SQLite and 100 ms on
// PostgreSQL, within 2x of the raw inserts. Not a test.
//
// On PostgreSQL:
//   MERLO_BENCH_DB=address     a kept database in place of the generated one, such as
//                              bench/load-pg-sales makes from a kept SQLite file (the
//                              saves stay in it: run on a copy)
//   BENCH_PG_ROW_TRIGGERS=1    also times the save with the stock balance kept per line,
//                              as databases had it before the upgrade made it per
//                              statement: per statement, per line, per statement again
//   MERLO_BENCH_TRACE=1        also shows one new save and one save again statement by
//                              statement from the server's statistics (a server that
//                              preloads pg_stat_statements; the bench adds the extension
//                              to the database), with the log the save wrote and beside
//                              it the commit of a transaction that writes one row
//
// On SQLite:
//   MERLO_BENCH_DB=file        saves into a copy of a kept database instead (the file
//                              itself is never opened): upgraded as the program does,
//                              with the orders the note quotes and every line's
//                              automatic stock row added
//   BENCH_RUNS=n               saves of each kind (11): every run is listed with the pages
//                              the write-ahead log held after it, where the log was copied
//                              into the file (in its commit, or after it when the event
//                              loop turns, timed apart), its time in SQLite and in its
//                              commit, and its slowest statement
//   BENCH_SQLITE_CHECKPOINTS=1 the log is copied into the file by SQLite's own rule,
//                              inside the commit that takes it past 1000 pages
//   MERLO_BENCH_TRACE=1        also shows one new save and one save again statement by
//                              statement: each run of the same statement text with its
//                              count, the time SQLite spent in it and the time our code
//                              spent before it

#include "../tests/bills/BillTestKit.h"
#include "BenchLoader.h"
#include "BillStore.h"
#include "StockBalance.h"
#include "LogCheckpoints.h"
#include "SqliteConnection.h"
#include "UpgradeAndSeeds.h"
#include "TestDb.h"
#include "uniData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int kNotes = 100000;
constexpr int kNoteLines = 2;
constexpr int kOrders = 1000;
constexpr int kOrderLines = 10;
constexpr int kLines = 200;
constexpr int kRuns = 11;

QTextStream out(stdout);

// The bench's orders come after the highest order a kept database holds
// (another bench's among them), so their ids and numbers never meet.
int orderBase = 0;

QString orderNo(int order)
{
    return QStringLiteral("XD-%1").arg(orderBase + order, 6, 10, QLatin1Char('0'));
}

void addOrders()
{
    orderBase = sql::scalar(QStringLiteral("SELECT COALESCE(MAX(FInterID), 0) FROM cqorderbill")).toInt();
    Transaction t;
    {
        BenchLoader o("cqorderbill", {"FInterID", "FEntryID", "fbillno", "FDate", "fcs", "fname", "fxinghao", "fguige",
                                      "fqty", "FOutQty", "FNoOutQty", "FBillStatus"});
        for (int n = 1; n <= kOrders; ++n)
            for (int e = 1; e <= kOrderLines; ++e)
                o.add({orderBase + n, e, orderNo(n), "2025-01-01", QStringLiteral("客户%1").arg(n % 100), "电线",
                       QStringLiteral("型号%1").arg(e), "2.5", 1000.0, 0.0, 1000.0, "已审核"});
    }
    t.commit();
}

void generate()
{
    addOrders();
    Transaction t;
    {
        BenchLoader s("cqsalebill",
                      {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "fname", "fxinghao", "fguige",
                       "fqty", "fprice", "famount", "FBillStatus", "forderno", "FQuoteInterID", "FQuoteEntryID"});
        BenchLoader k("cqstockbill",
                      {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fxinghao", "fguige", "fqty", "FBillStatus",
                       "fautotypeid", "fautoid", "FSaleInterID", "FSaleEntryID", "FStyle"});
        for (int n = 1; n <= kNotes; ++n) {
            const int order = 1 + n % kOrders;
            const QString day = QDate(2025, 1, 1).addDays(n / 100).toString(QStringLiteral("yyyy-MM-dd"));
            for (int e = 1; e <= kNoteLines; ++e) {
                s.add({n, e, 1, QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')), day,
                       QStringLiteral("客户%1").arg(n % 100), "电线", QStringLiteral("型号%1").arg(e), "2.5", 2.0, 3.0,
                       6.0, "已审核", orderNo(order), orderBase + order, e});
                k.add({n, e, 2, QStringLiteral("CC-%1").arg(n, 7, 10, QLatin1Char('0')), day,
                       QStringLiteral("型号%1").arg(e), "2.5", -2.0, "已审核", 103, n, n, e, "销售出库"});
            }
        }
    }
    t.commit();
    if (sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL)
        sql::exec(QStringLiteral("ANALYZE"));
    else
        sql::exec(QStringLiteral("ANALYZE"));
}

// Makes the stock balance per line (true), as databases had it before the
// upgrade, or per statement (false); the balance itself stays as it is.
void balancePerLine(bool perLine)
{
    Transaction t;
    const QStringList now = stockbalance::TriggerNames(Dialect::PostgreSQL);
    const QStringList before = stockbalance::RowTriggerNames();
    for (const QString& name : perLine ? now : before) {
        if (!name.endsWith(QLatin1String("_truncate")))
            sql::exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON cqstockbill").arg(name));
    }
    for (const QString& s :
         perLine ? stockbalance::RowTriggerStatements() : stockbalance::CreateStatements(Dialect::PostgreSQL)) {
        const bool trigger = s.startsWith(QLatin1String("CREATE TRIGGER"));
        if ((trigger && !s.contains(QLatin1String("_truncate")))
            || s.contains(QLatin1String("CREATE OR REPLACE FUNCTION")))
            sql::exec(s);
    }
    t.commit();
}

// A note of 200 lines quoting the lines of orders first..first+19.
bills::BillDocument bigNote(int first = 1)
{
    QList<billkit::Line> lines;
    for (int i = 0; i < kLines; ++i)
        lines.append({QStringLiteral("型号%1").arg(1 + i % kOrderLines), "2.5", QString::number(1 + i % 7), "3.5",
                      QString::number((1 + i % 7) * 3.5, 'f', 2), "电线", "0.5", QStringLiteral("第%1行").arg(i)});
    bills::BillDocument d = billkit::note(QStringLiteral("客户1"), lines);
    d.setHeader("forderno", orderNo(first));
    for (int i = 0; i < kLines; ++i) {
        d.lines()[i].setText("FQuoteInterID", QString::number(orderBase + first + i / kOrderLines));
        d.lines()[i].setText("FQuoteEntryID", QString::number(1 + i % kOrderLines));
    }
    return d;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor time in ms: this process's, and (PostgreSQL on this machine) the
// server process of the connection's, from its scheduler figures; -1 when
// that cannot be read (a server on another machine: the number names no
// process here, or another program's).
struct Processor {
    double ours = 0;
    double server = -1;
};

Processor processorNow(qint64 serverPid)
{
    Processor p;
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    p.ours = t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(serverPid));
    const bool server = serverPid > 0 && comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("postgres");
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(serverPid));
    if (server && f.open(QIODevice::ReadOnly))
        p.server = QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0).toDouble() / 1e6;
    return p;
}

QString spread(const QList<double>& v)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("%1-%2").arg(*lo, 0, 'f', 1).arg(*hi, 0, 'f', 1);
}

double timed(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Every statement SQLite finished while a save ran, in order, with the time
// it took and the time between the end of the one before and its own start
// (our code, the driver, binding).
class StatementTrace {
public:
    explicit StatementTrace(const QSqlDatabase& db) : m_db(sql::SqliteHandle(db))
    {
        if (m_db)
            sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, &StatementTrace::profiled, this);
        m_clock.start();
        m_last = 0;
    }
    ~StatementTrace()
    {
        if (m_db)
            sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }

    void print(const QString& what, double wall)
    {
        out << what << ": " << wall << " ms wall, " << m_count << " statements, " << m_sqlNs / 1e6 << " ms in SQLite, "
            << (m_clock.nsecsElapsed() - m_sqlNs) / 1e6 << " ms outside\n";
        for (const Run& r : std::as_const(m_runs))
            out << QStringLiteral("  %1 x %2 ms sqlite, %3 ms before: %4\n")
                       .arg(r.count, 4)
                       .arg(r.sqlNs / 1e6, 7, 'f', 2)
                       .arg(r.gapNs / 1e6, 7, 'f', 2)
                       .arg(text(r));
        out.flush();
    }

    // One line for a save among many: the time in SQLite, in its commit,
    // and its slowest statement text.
    QString summary() const
    {
        const Run* slowest = nullptr;
        qint64 commitNs = 0;
        for (const Run& r : m_runs) {
            if (r.raw == "COMMIT")
                commitNs += r.sqlNs;
            else if (!slowest || r.sqlNs > slowest->sqlNs)
                slowest = &r;
        }
        QString t = QStringLiteral("sqlite %1, commit %2").arg(m_sqlNs / 1e6, 0, 'f', 0).arg(commitNs / 1e6, 0, 'f', 0);
        if (slowest)
            t += QStringLiteral(", slowest %1: %2").arg(slowest->sqlNs / 1e6, 0, 'f', 0).arg(text(*slowest).left(40));
        return t;
    }

private:
    struct Run {
        QByteArray raw;
        int count = 0;
        qint64 sqlNs = 0;
        qint64 gapNs = 0;
    };

    static QString text(const Run& r) { return QString::fromUtf8(r.raw).simplified().left(150); }

    static int profiled(unsigned type, void* self, void* statement, void* ns)
    {
        if (type == SQLITE_TRACE_PROFILE)
            static_cast<StatementTrace*>(self)->add(static_cast<sqlite3_stmt*>(statement),
                                                    *static_cast<sqlite3_int64*>(ns));
        return 0;
    }

    void add(sqlite3_stmt* statement, qint64 ns)
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 gap = qMax<qint64>(0, now - ns - m_last);
        m_last = now;
        ++m_count;
        m_sqlNs += ns;
        // The text is copied only where a new run of statements begins, so
        // that watching a save costs it next to nothing.
        const char* sqlText = sqlite3_sql(statement);
        if (m_runs.isEmpty() || qstrcmp(m_runs.last().raw.constData(), sqlText) != 0)
            m_runs.append({QByteArray(sqlText)});
        Run& r = m_runs.last();
        ++r.count;
        r.sqlNs += ns;
        r.gapNs += gap;
    }

    sqlite3* m_db;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_sqlNs = 0;
    int m_count = 0;
    QList<Run> m_runs;
};

// PostgreSQL: the statements a save ran as the server counts them (with
// those the triggers ran), the server's time in each, and how much log the
// save wrote, which the commit waits to have on disk.
class ServerTrace {
public:
    ServerTrace()
    {
        m_on = sql::scalar(QStringLiteral("SELECT current_setting('shared_preload_libraries') LIKE "
                                          "'%pg_stat_statements%'"))
                   .toBool();
        if (!m_on)
            return;
        sql::exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
        m_wal = sql::scalar(QStringLiteral("SELECT pg_current_wal_insert_lsn()::text")).toString();
        sql::exec(QStringLiteral("SELECT pg_stat_statements_reset()"));
    }

    void print(const QString& what, double wall)
    {
        if (!m_on) {
            out << what << ": the server does not preload pg_stat_statements\n";
            out.flush();
            return;
        }
        const double wal = sql::scalar(QStringLiteral("SELECT pg_current_wal_insert_lsn() - :lsn::pg_lsn"),
                                       {{QStringLiteral("lsn"), m_wal}})
                               .toDouble();
        QSqlQuery q = sql::exec(QStringLiteral(
            "SELECT calls, total_exec_time, rows, toplevel, regexp_replace(query, '\\s+', ' ', 'g') FROM "
            "pg_stat_statements WHERE dbid = (SELECT oid FROM pg_database WHERE datname = current_database()) "
            "AND query NOT LIKE '%pg_stat_statements%' AND query NOT LIKE '%pg_current_wal%' "
            "ORDER BY total_exec_time DESC"));
        QStringList lines;
        double server = 0;
        int calls = 0;
        while (q.next()) {
            const bool top = q.value(3).toBool();
            if (top) {
                server += q.value(1).toDouble();
                calls += q.value(0).toInt();
            }
            lines << QStringLiteral("  %1 x %2 ms, %3 rows%4: %5")
                         .arg(q.value(0).toInt(), 4)
                         .arg(q.value(1).toDouble(), 7, 'f', 2)
                         .arg(q.value(2).toLongLong(), 4)
                         .arg(top ? QString() : QStringLiteral(" (in a trigger)"))
                         .arg(q.value(4).toString().left(150));
        }
        out << what << ": " << wall << " ms wall, " << calls << " statements, " << server
            << " ms in the server (the commit's flush not counted), " << wal / 1024.0 << " KiB of log\n"
            << lines.join(QLatin1Char('\n')) << '\n';
        out.flush();
    }

private:
    bool m_on = false;
    QString m_wal;
};

// The commit of a transaction that writes one row: what a save's commit
// costs at the least, the flush of its log to disk.
QList<double> commitFloor()
{
    sql::exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_commit (n integer)"));
    QList<double> v;
    for (int r = 0; r < kRuns; ++r) {
        Transaction t;
        sql::exec(QStringLiteral("INSERT INTO bench_commit VALUES (1)"));
        v << timed([&] { t.commit(); });
    }
    sql::exec(QStringLiteral("DROP TABLE bench_commit"));
    return v;
}

// The inserts of the save alone: the same columns and values, one prepared
// statement, one transaction; with `withStock` also the note's stock rows in
// one INSERT ... SELECT (their balance triggers fire), the floor of a save
// that makes them.
double rawInserts(bool withStock = false)
{
    const bills::GridColumns cols = billkit::noteColumns();
    QStringList names = bills::BillStore::headerColumns();
    for (const TCols& c : cols) {
        if (c.FIsSave == 0 && c.ffieldname != "fstock") {
            names << c.ffieldname;
        }
    }
    names << QStringLiteral("FOrderQty") << QStringLiteral("FOrderOutQty");
    const bills::BillDocument d = bigNote();
    const qint64 id = sql::scalar("SELECT MAX(FInterID) FROM cqsalebill").toLongLong() + 1;
    const qint64 stockId = sql::scalar("SELECT MAX(FInterID) FROM cqstockbill").toLongLong() + 1;
    const double ms = timed([&] {
        Transaction t;
        QSqlQuery q(sql::defaultDb());
        q.prepare(QStringLiteral("INSERT INTO cqsalebill (%1) VALUES (%2)")
                      .arg(names.join(','), QStringList(names.size(), QStringLiteral("?")).join(',')));
        for (int i = 0; i < kLines; ++i) {
            int p = 0;
            for (const QString& h : bills::BillStore::headerColumns()) {
                if (h == "FInterID")
                    q.bindValue(p++, id);
                else if (h == "FEntryID")
                    q.bindValue(p++, i + 1);
                else if (h == "ftype")
                    q.bindValue(p++, 1);
                else if (h == "FSelfShoukuanAmount")
                    q.bindValue(p++, 0.0);
                else if (h == "FDate")
                    q.bindValue(p++, QStringLiteral("2026-12-01"));
                else if (h == "FSelfShoukuanDate")
                    q.bindValue(p++, QVariant(QMetaType::fromType<QString>()));
                else
                    q.bindValue(p++, d.header(h));
            }
            for (const TCols& c : cols) {
                if (c.FIsSave != 0 || c.ffieldname == "fstock")
                    continue;
                const QString v = d.lines()[i].text(c.ffieldname);
                if (c.FEDITORTYPE == "edFloat" || c.ffieldname.startsWith("FQuote"))
                    q.bindValue(p++, v.toDouble());
                else
                    q.bindValue(p++, v);
            }
            q.bindValue(p++, 1000.0);
            q.bindValue(p++, 300.0);
            if (!q.exec())
                throw DbError(q.lastError().text(), QStringLiteral("raw"));
        }
        q.finish();
        if (withStock)
            sql::exec(
                QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, FStyle, Fname, "
                               "fxinghao, fguige, funit, fstock, fbatchno, fqty, FSaleInterID, FSaleEntryID, "
                               "fautoid, fautotypeid, FBillStatus, fmemo) "
                               "SELECT :sid, FEntryID, 2, 'CC-RAW', FDate, '销售出库', TRIM(COALESCE(fname, '')), "
                               "COALESCE(fxinghao, ''), COALESCE(fguige, ''), COALESCE(funit, ''), '', '', 0 - fqty, "
                               "FInterID, FEntryID, FInterID, 103, '已审核', '' FROM cqsalebill WHERE FInterID = :id"),
                {{QStringLiteral("sid"), stockId}, {QStringLiteral("id"), id}});
        t.commit();
    });
    sql::exec(QStringLiteral("DELETE FROM cqsalebill WHERE FInterID = :id"), {{QStringLiteral("id"), id}});
    sql::exec(QStringLiteral("DELETE FROM cqstockbill WHERE FInterID = :id"), {{QStringLiteral("id"), stockId}});
    return ms;
}

// Opens a kept database and upgrades it as the program does.
void openKept(const QString& address, TfrmData& data)
{
    QString error;
    if (!data.Open(address, &error))
        throw DbError(error, address);
    frmData = &data;
    UpgradeDatabaseAndSeeds();
}

// The write-ahead log on SQLite while saves run, as the program's connection
// keeps it (LogCheckpoints): the pages each commit left in it and whether it
// was copied into the file inside the commit. After each save the event
// loop turns, as it does in the window, and the copy made then is timed
// apart from the save.
class WalWatch {
public:
    WalWatch() : m_log(frmData ? frmData->findChild<sql::LogCheckpoints*>() : nullptr)
    {
        if (m_log) {
            m_inCommits = m_log->copiedInCommits();
            m_later = m_log->copiedLater();
        }
    }

    explicit operator bool() const { return m_log != nullptr; }

    QString take()
    {
        QString t = QStringLiteral("%1 pages").arg(m_log->pages());
        if (m_log->copiedInCommits() != m_inCommits)
            t += QStringLiteral(", copied in its commit");
        m_inCommits = m_log->copiedInCommits();
        QElapsedTimer after;
        after.start();
        QCoreApplication::processEvents();
        if (m_log->copiedLater() != m_later)
            t += QStringLiteral(", copied after it in %1 ms").arg(after.nsecsElapsed() / 1e6, 0, 'f', 1);
        m_later = m_log->copiedLater();
        return t;
    }

private:
    sql::LogCheckpoints* m_log;
    int m_inCommits = 0;
    int m_later = 0;
};

// A kept SQLite file's copy gets the orders the bench's notes quote and an
// automatic stock row for every stored line.
void addKeptRows()
{
    addOrders();
    Transaction t;
    sql::exec(QStringLiteral("DELETE FROM cqstockbill"));
    sql::exec(QStringLiteral(
        "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, FStyle, Fname, fxinghao, fguige, funit, "
        "fstock, fbatchno, fqty, FSaleInterID, FSaleEntryID, fautoid, fautotypeid, FBillStatus, fmemo) "
        "SELECT FInterID, FEntryID, 2, 'CC-' || fbillno, FDate, '销售出库', TRIM(COALESCE(fname, '')), "
        "COALESCE(fxinghao, ''), COALESCE(fguige, ''), COALESCE(funit, ''), '', '', 0 - fqty, FInterID, FEntryID, "
        "FInterID, 103, '已审核', '' FROM cqsalebill WHERE ftype = 1"));
    t.commit();
    sql::exec(QStringLiteral("ANALYZE"));
}

void measure(const QString& label);

void run(const QString& engine)
{
    // MERLO_BENCH_DB names a kept database of either engine: a SQLite file is
    // copied and the copy saved into; a PostgreSQL address is saved into as it is.
    const QString named = qEnvironmentVariable("MERLO_BENCH_DB");
    const bool pg = engine == QLatin1String("PostgreSQL");
    const QString kept = !named.isEmpty() && isPostgresAddress(named) == pg ? named : QString();
    std::unique_ptr<TestDb> db;
    QTemporaryDir folder;
    TfrmData keptData;
    QElapsedTimer gen;
    gen.start();
    if (kept.isEmpty()) {
        db = std::make_unique<TestDb>();
    } else {
        qputenv("MERLO_HOME", folder.path().toUtf8());
        QString address = kept;
        if (!pg) {
            address = folder.filePath(QStringLiteral("bench.db"));
            if (!QFile::copy(kept, address))
                throw DbError(QStringLiteral("cannot copy ") + kept, QString());
        }
        openKept(address, keptData);
    }
    testusers::loginAdmin();
    LoadBillTypes();
    if (!kept.isEmpty() && !pg)
        addKeptRows();
    // BENCH_CACHE_KIB tries another page cache than the program's own.
    const bool lite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    if (lite && !qEnvironmentVariableIsEmpty("BENCH_CACHE_KIB"))
        sql::exec(QStringLiteral("PRAGMA cache_size = -%1").arg(qEnvironmentVariableIntValue("BENCH_CACHE_KIB")));
    if (kept.isEmpty())
        generate();
    out << engine << ": " << sql::scalar(QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toLongLong()
        << " notes, " << sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toLongLong() << " lines, "
        << sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqstockbill")).toLongLong() << " stock rows, "
        << (kept.isEmpty() ? QStringLiteral("generated") : kept) << " in " << gen.elapsed() / 1000.0 << " s\n";
    // BENCH_DROP_INDEXES (names, comma-separated) weighs indexes against the save.
    for (const QString& name : qEnvironmentVariable("BENCH_DROP_INDEXES").split(',', Qt::SkipEmptyParts)) {
        sql::exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(name.trimmed()));
        out << engine << ": without " << name.trimmed() << '\n';
    }
    out.flush();

    measure(engine);
    if (!lite && qEnvironmentVariableIntValue("BENCH_PG_ROW_TRIGGERS") == 1) {
        balancePerLine(true);
        measure(engine + QStringLiteral(", balance per line"));
        balancePerLine(false);
        measure(engine + QStringLiteral(", balance per statement again"));
    }
    if (!kept.isEmpty())
        frmData = nullptr; // the kept connection closes with `kept`
}

void measure(const QString& label)
{
    const bool lite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    const bills::BillKind& kind = billkit::deliveryNote();
    const bills::GridColumns cols = billkit::noteColumns();
    const bills::SaveOptions opts = billkit::options();
    QList<double> fresh, again, raw, rawStock;
    // Each round saves notes of its own after the ones before.
    static int round = 0;
    // BENCH_RUNS saves of each, to see their spread.
    const int runs = qEnvironmentVariableIsEmpty("BENCH_RUNS") ? kRuns : qEnvironmentVariableIntValue("BENCH_RUNS");
    const int first = 1 + (round++) * runs * kLines / kOrderLines;
    bills::BillDocument last;
    const qint64 serverPid = lite ? 0 : sql::scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    const Processor before = processorNow(serverPid);
    // Every run's figure, with what the write-ahead log did in it.
    // BENCH_SQLITE_CHECKPOINTS=1: SQLite's own rule, the log copied inside
    // the commit that fills it, as the connection had it before; still
    // watched, so each run shows where its log went.
    if (lite && qEnvironmentVariableIntValue("BENCH_SQLITE_CHECKPOINTS") == 1 && frmData) {
        qDeleteAll(frmData->findChildren<sql::LogCheckpoints*>(Qt::FindDirectChildrenOnly));
        const int ownLimit = sql::CheckpointLimits{}.deferAt;
        new sql::LogCheckpoints(sql::defaultDb(), {ownLimit, ownLimit}, frmData);
    }
    WalWatch wal;
    QStringList freshRuns, againRuns;
    // Each run's statements are watched (on SQLite) for its line of figures.
    std::unique_ptr<StatementTrace> watch;
    const auto note = [&](QStringList& list, double ms) {
        QString t = QString::number(ms, 'f', 1);
        if (wal)
            t += QStringLiteral(" (%1; %2)").arg(wal.take(), watch->summary());
        list << t;
    };
    const auto save = [&](bills::BillDocument& d) {
        // the one before lets go of the connection's trace first
        watch.reset();
        if (lite)
            watch = std::make_unique<StatementTrace>(sql::defaultDb());
        return timed([&] {
            if (!bills::BillStore::saveBill(kind, d, cols, opts).saved)
                throw DbError(QStringLiteral("save refused"), QString());
        });
    };
    for (int r = 0; r < runs; ++r) {
        // each new note draws on orders of its own
        bills::BillDocument d = bigNote(first + r * kLines / kOrderLines);
        fresh << save(d);
        note(freshRuns, fresh.last());
        last = d;
    }
    for (int r = 0; r < runs; ++r) {
        last.lines()[r % kLines].setText("fqty", QString::number(9 + r));
        again << save(last);
        note(againRuns, again.last());
    }
    const Processor after = processorNow(serverPid);
    watch.reset();
    out << label << ": each new save, ms"
        << (wal ? QStringLiteral(" (the log's pages after it, where it was copied into the file; in SQLite)")
                : QString())
        << ":\n  " << freshRuns.join(QStringLiteral("\n  ")) << '\n';
    out << label << ": each save again, ms:\n  " << againRuns.join(QStringLiteral("\n  ")) << '\n';
    if (lite && !qEnvironmentVariableIsEmpty("MERLO_BENCH_TRACE")) {
        bills::BillDocument d = bigNote(1 + runs * kLines / kOrderLines);
        {
            StatementTrace trace(sql::defaultDb());
            const double ms = timed([&] { bills::BillStore::saveBill(kind, d, cols, opts); });
            trace.print(label + QStringLiteral(", one new save traced"), ms);
        }
        d.lines()[0].setText("fqty", QStringLiteral("8"));
        {
            StatementTrace trace(sql::defaultDb());
            const double ms = timed([&] { bills::BillStore::saveBill(kind, d, cols, opts); });
            trace.print(label + QStringLiteral(", saved again traced"), ms);
        }
    }
    if (!lite && !qEnvironmentVariableIsEmpty("MERLO_BENCH_TRACE")) {
        bills::BillDocument d = bigNote(1 + runs * kLines / kOrderLines);
        {
            ServerTrace trace;
            const double ms = timed([&] { bills::BillStore::saveBill(kind, d, cols, opts); });
            trace.print(label + QStringLiteral(", one new save traced"), ms);
        }
        d.lines()[0].setText("fqty", QStringLiteral("8"));
        {
            ServerTrace trace;
            const double ms = timed([&] { bills::BillStore::saveBill(kind, d, cols, opts); });
            trace.print(label + QStringLiteral(", saved again traced"), ms);
        }
        const QList<double> commits = commitFloor();
        out << label << ": commit of a one-row transaction " << median(commits) << " ms (" << spread(commits) << ")\n";
    }
    for (int r = 0; r < runs; ++r) {
        raw << rawInserts();
        rawStock << rawInserts(true);
    }
    if (lite)
        out << label << ": page cache " << sql::scalar(QStringLiteral("PRAGMA cache_size")).toString() << '\n';
    out << QStringLiteral("%1: save of a new 200-line note %2 ms (%8), saved again %3 ms (%9); raw prepared "
                          "inserts %4 ms (%10) (medians of %5, least-most; ratio %6 / %7); raw with its stock rows "
                          "%11 ms (%12)\n")
               .arg(label)
               .arg(median(fresh), 0, 'f', 1)
               .arg(median(again), 0, 'f', 1)
               .arg(median(raw), 0, 'f', 1)
               .arg(runs)
               .arg(median(fresh) / median(raw), 0, 'f', 2)
               .arg(median(again) / median(raw), 0, 'f', 2)
               .arg(spread(fresh), spread(again), spread(raw))
               .arg(median(rawStock), 0, 'f', 1)
               .arg(spread(rawStock));
    if (!lite && before.server >= 0)
        out << QStringLiteral("%1: processor time a save (new and again): ours %2 ms, the server process's %3 ms\n")
                   .arg(label)
                   .arg((after.ours - before.ours) / (2 * runs), 0, 'f', 1)
                   .arg((after.server - before.server) / (2 * runs), 0, 'f', 1);
    out.flush();
}

} // namespace

int runEngines()
{
    try {
        const QByteArray pg = qgetenv("MERLO_TEST_PG");
        qunsetenv("MERLO_TEST_PG");
        if (qEnvironmentVariableIsEmpty("BENCH_PG_ONLY"))
            run(QStringLiteral("SQLite"));
        if (!pg.isEmpty()) {
            qputenv("MERLO_TEST_PG", pg);
            run(QStringLiteral("PostgreSQL"));
        }
    } catch (const DbError& e) {
        out << "failed: " << e.message() << " " << e.statement() << '\n';
        return 1;
    } catch (const std::exception& e) {
        out << "failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The saves run inside the event loop, as the window's do.
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(runEngines()); });
    return app.exec();
}
