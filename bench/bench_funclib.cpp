// Times the shared functions that every bill calls, on a large database made
// here: 100,000 delivery notes of 10 lines, 2,000 returns, 10,000 orders of
// 10 lines, 2,000 customers, 20,000 products, 1,000,000 stock rows (the
// delivery notes' automatic stock-out rows) and 20,000 receipts.
// MERLO_BENCH_SCALE (0.01 .. 1, default 1) shrinks the bills for a quick run.
// SQLite always; PostgreSQL too when MERLO_TEST_PG names a server
// (bench/run-funclib starts one that flushes every commit to disk).
// MERLO_BENCH_ONLY=text measures only the functions whose label holds it.
// MERLO_BENCH_KEEP=file keeps a copy of the generated SQLite database;
// MERLO_BENCH_DB=file or postgresql address uses a kept one instead.
// MERLO_BENCH_SAVE_STEPS=1 shows where a save's time goes, step by step;
// MERLO_BENCH_INDEX_COST=1 what each index of the note and stock tables
// costs a save (each dropped in turn and built again: minutes at full size).
//
// Every call asks for a different key (another customer, another month, a
// new note for each refresh, so every refresh writes). Each function is
// shown three ways: its first call after the connection opens, its later
// calls, and "raw": the very statements it ran, with the same values, on the
// same connection through statements prepared once, without our data layer.
// Goals: every one-bill function under 5 ms median and 10 ms worst; the
// recompute of every order line under 1 s. Not a test.

#include "Balances.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "DeliveredQty.h"
#include "Schema.h"
#include "Sql.h"
#include "SysParas.h"
#include "BenchLoader.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The bill counts at full size; main() scales them.
int kNotes = 100000;
constexpr int kLines = 10;
int kReturns = 2000;
int kOrders = 10000;
constexpr int kCustomers = 2000;
constexpr int kProducts = 20000;
int kReceipts = 20000;
const QDate kFirstDay(2022, 1, 1);
constexpr int kNotesPerDay = 100;

QTextStream out(stdout);

QString customerName(int i)
{
    return QStringLiteral("客户%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The indexes of the big tables are dropped while they are loaded and built
// again afterwards: building an index from the loaded rows is far quicker
// than growing it row by row in random order.
QStringList bigTableIndexes()
{
    QStringList out;
    const QRegularExpression re(
        QStringLiteral("^CREATE (UNIQUE )?INDEX (\\w+) ON (cqsalebill|cqstockbill|cqorderbill) "));
    for (const QString& s : schema::createStatements(sql::dialectOf(sql::defaultDb()))) {
        if (re.match(s).hasMatch())
            out << s;
    }
    return out;
}

void generate()
{
    QRandomGenerator rnd(20240501);
    Transaction t;
    const QStringList indexes = bigTableIndexes();
    for (const QString& s : indexes) {
        const int nameAt = s.startsWith(QLatin1String("CREATE UNIQUE")) ? 3 : 2;
        sql::exec(QStringLiteral("DROP INDEX ") + s.section(QLatin1Char(' '), nameAt, nameAt));
    }
    // The bill kinds (delivery note prefix "XS-") are starting rows of a new database.

    {
        // A new database starts with its own partner classes; the benchmark's
        // class tree replaces them.
        sql::exec(QStringLiteral("DELETE FROM picuslink"));
        BenchLoader cs("picuslink", {"FItemID", "FParentID", "FName", "fbianma", "FTYPE", "fhide", "findex"});
        cs.add({1, 0, "客户", "", "", 0, 1});
        for (int i = 1; i <= kCustomers; ++i)
            cs.add({i + 1, 1, customerName(i), QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), "客户", 0, i});
    }
    {
        BenchLoader p("cqproduct", {"FModelID", "FClassID", "FBianma", "FXinghao", "FGuige", "FSalePrice1", "FHide"});
        for (int i = 1; i <= kProducts; ++i)
            p.add({i, 1, QStringLiteral("P%1").arg(i), QStringLiteral("型号%1").arg(i % 500),
                   QStringLiteral("规格%1").arg(i / 500), 10 + i % 90, 0});
    }
    const QStringList lineCols = {"FInterID", "FEntryID",    "ftype",         "fbillno",      "FDate",
                                  "fcs",      "fxinghao",    "fguige",        "fqty",         "fprice",
                                  "famount",  "FBillStatus", "FQuoteInterID", "FQuoteEntryID"};
    {
        BenchLoader o("cqorderbill", {"FInterID", "FEntryID", "fbillno", "FDate", "fcs", "fxinghao", "fguige", "fqty",
                                      "FOutQty", "FNoOutQty", "FBillStatus"});
        for (int n = 1; n <= kOrders; ++n) {
            const QDate d = kFirstDay.addDays(n / 10);
            for (int e = 1; e <= kLines; ++e)
                o.add({n, e, QStringLiteral("DD-%1").arg(n, 7, 10, QLatin1Char('0')), dayText(d),
                       customerName(1 + n % kCustomers), "型号1", QStringLiteral("规格%1").arg(e), 1000, 0, 1000,
                       "已审核"});
        }
    }
    {
        BenchLoader s("cqsalebill", lineCols);
        BenchLoader k("cqstockbill",
                      {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fxinghao", "fguige", "fqty", "FBillStatus",
                       "fautotypeid", "fautoid", "FSaleInterID", "FSaleEntryID", "FStyle"});
        QHash<QString, int> monthSerial;
        int interId = 0;
        int returns = 0;
        for (int n = 0; n < kNotes; ++n) {
            const QDate d = kFirstDay.addDays(n / kNotesPerDay);
            // a return now and then, among the notes
            if (returns < kReturns && n % (kNotes / kReturns) == 7) {
                ++interId;
                ++returns;
                for (int e = 1; e <= 3; ++e)
                    s.add({interId, e, 2, QStringLiteral("%1").arg(returns, 7, 10, QLatin1Char('0')), dayText(d),
                           customerName(1 + int(rnd.bounded(kCustomers))), "型号2", "规格1", -5, 10, -50, "已审核", 0,
                           0});
            }
            ++interId;
            const QString month = d.toString(QStringLiteral("yyyyMM"));
            const QString billNo = QStringLiteral("XS-%1%2").arg(month).arg(++monthSerial[month], 5, 10,
                                                                            QLatin1Char('0'));
            const QString cs = customerName(1 + int(rnd.bounded(kCustomers)));
            const QString status = n % 50 == 0 ? QStringLiteral("已作废") : QStringLiteral("已审核");
            const bool quotes = n % 10 < 3;
            const int order = 1 + n % kOrders;
            for (int e = 1; e <= kLines; ++e) {
                const int p = 1 + int(rnd.bounded(kProducts));
                const double qty = 1 + rnd.bounded(100);
                const double price = 10 + p % 90;
                s.add({interId, e, 1, billNo, dayText(d), cs, QStringLiteral("型号%1").arg(p % 500),
                       QStringLiteral("规格%1").arg(p / 500), qty, price, qty * price, status, quotes ? order : 0,
                       quotes ? e : 0});
                k.add({interId, e, 2, billNo, dayText(d), QStringLiteral("型号%1").arg(p % 500),
                       QStringLiteral("规格%1").arg(p / 500), -qty, status, 103, interId, interId, e, "销售出库"});
            }
        }
    }
    {
        BenchLoader r("cqsaleshoukuan",
                      {"FInterID", "ftype", "fbillno", "fdate", "fcs", "famount", "faccount", "FBillStatus"});
        for (int i = 1; i <= kReceipts; ++i)
            r.add({i, 1, QStringLiteral("SK%1").arg(i), dayText(kFirstDay.addDays(i % 1000)),
                   customerName(1 + int(rnd.bounded(kCustomers))), 100 + i % 1000, "6222", "已审核"});
    }
    for (const QString& s : indexes)
        sql::exec(s);
    t.commit();
}

struct Timing {
    double median = 0, worst = 0;
};

Timing summary(QList<double> ms)
{
    if (ms.isEmpty())
        return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.last()};
}

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// The statements one call of a function ran, with their values.
using Trace = QList<QPair<QString, Binds>>;

// Runs a trace on the bare connection: every statement prepared once per
// connection (transaction control run as it is), every row read.
class RawRunner {
public:
    void reset() { m_prepared.clear(); }

    void run(const Trace& trace)
    {
        const QSqlDatabase db = sql::defaultDb();
        const bool sqlite = sql::dialectOf(db) == Dialect::SQLite;
        for (const auto& [statement, binds] : trace) {
            if (binds.isEmpty() && !statement.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
                QSqlQuery q(db);
                if (!q.exec(statement))
                    throw DbError(q.lastError().text(), statement);
                continue;
            }
            auto it = m_prepared.find(statement);
            if (it == m_prepared.end()) {
                auto q = std::make_shared<QSqlQuery>(db);
                q->setForwardOnly(true);
                if (!q->prepare(statement))
                    throw DbError(q->lastError().text(), statement);
                it = m_prepared.insert(statement, q);
            }
            QSqlQuery& q = **it;
            for (auto b = binds.cbegin(); b != binds.cend(); ++b) {
                QVariant v = b.value();
                // SQLite keeps days as text, as the data layer binds them.
                if (sqlite && v.typeId() == QMetaType::QDate)
                    v = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                else if (sqlite && v.typeId() == QMetaType::QDateTime)
                    v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                q.bindValue(QLatin1Char(':') + b.key(), v);
            }
            if (!q.exec())
                throw DbError(q.lastError().text(), statement);
            while (q.next()) {
            }
            q.finish();
        }
    }

private:
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
};

struct Figures {
    Timing first, helper, raw, rawFirst, again;
};

// Measures `call(i)` for i = 0 .. runs-1 (each i a different key), and the
// same statements raw; `prepare(i)`, untimed, sets up call i (a new note to
// refresh). The first calls after connecting are measured on fresh
// connections with their own keys.
// `undo`, untimed, takes back what a call inserted before the raw statements
// insert it again.
Figures measure(const QString& address, const std::function<void(int)>& call, int runs,
                const std::function<void(int)>& prepare = {}, int firstRuns = 5, const std::function<void()>& undo = {})
{
    Figures f;
    RawRunner raw;
    QList<double> first, rawFirst, helper, rawMs, again;
    Trace trace;
    sql::setStatementObserver([&trace](const QString& s, const Binds& b) { trace.append({s, b}); });
    const auto reconnect = [&] {
        QString error;
        raw.reset();
        if (!frmData->Open(address, &error))
            throw DbError(error, QString());
    };
    int key = 0;
    for (int i = 0; i < firstRuns; ++i) {
        reconnect();
        if (prepare)
            prepare(key);
        trace.clear();
        QElapsedTimer t;
        t.start();
        call(key++);
        first << msSince(t);
        const Trace recorded = trace;
        if (undo)
            undo();
        reconnect();
        t.restart();
        raw.run(recorded);
        rawFirst << msSince(t);
    }
    reconnect();
    // The first call on this connection is a first call after connecting,
    // shown in its own column: it runs untimed here, raw statements too, so
    // that "later calls" are later calls.
    {
        if (prepare)
            prepare(key);
        trace.clear();
        call(key++);
        const Trace recorded = trace;
        if (undo)
            undo();
        raw.run(recorded);
    }
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare(key);
        trace.clear();
        QElapsedTimer t;
        t.start();
        call(key++);
        helper << msSince(t);
        const Trace recorded = trace;
        if (undo)
            undo();
        t.restart();
        raw.run(recorded);
        rawMs << msSince(t);
        // The raw statements found the pages the call had just read; the
        // call once more on the same key finds them too.
        if (undo)
            undo();
        t.restart();
        call(key - 1);
        again << msSince(t);
    }
    sql::setStatementObserver({});
    return {summary(first), summary(helper), summary(rawMs), summary(rawFirst), summary(again)};
}

// MERLO_BENCH_ONLY=text: only the functions whose label holds the text (a
// short run on a shared machine; the database is generated all the same).
bool wanted(const QString& what)
{
    const QString only = qEnvironmentVariable("MERLO_BENCH_ONLY");
    return only.isEmpty() || what.contains(only, Qt::CaseInsensitive);
}

void report(const QString& what, const std::function<Figures()>& measured, const QString& result = QString())
{
    if (!wanted(what))
        return;
    const Figures f = measured();
    const auto cell = [](const Timing& t) {
        return QStringLiteral("%1 / %2").arg(t.median, 7, 'f', 3).arg(t.worst, 8, 'f', 3);
    };
    out << QStringLiteral("  %1 | %2 | %3 | %4 | %5 | %6")
               .arg(what, -44)
               .arg(cell(f.first), cell(f.helper), cell(f.again), cell(f.raw), cell(f.rawFirst));
    if (!result.isEmpty())
        out << "  (" << result << ")";
    out << Qt::endl;
}

// A new delivery note of ten lines quoting one order, written straight into
// the table (untimed): what a refresh after its save has to count.
int quotedOrder = 0;

qint64 addQuotingNote(int i, const QDate& day)
{
    const qint64 id = sql::scalar(QStringLiteral("SELECT MAX(FInterID) FROM cqsalebill")).toLongLong() + 1;
    const int order = 1 + (i * 7919) % kOrders;
    quotedOrder = order;
    Transaction t;
    for (int e = 1; e <= kLines; ++e)
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fqty, "
                                 "FBillStatus, FQuoteInterID, FQuoteEntryID) VALUES (:i, :e, 1, :no, :d, :cs, :q, "
                                 "'已审核', :qi, :qe)"),
                  {{"i", id},
                   {"e", e},
                   {"no", QStringLiteral("XS-N%1").arg(id)},
                   {"d", day},
                   {"cs", customerName(1 + i % kCustomers)},
                   {"q", 1 + (i + e) % 9},
                   {"qi", order},
                   {"qe", e}});
    t.commit();
    return id;
}

void addStockOut(qint64 note, const QDate& day)
{
    const qint64 id = sql::scalar(QStringLiteral("SELECT MAX(FInterID) FROM cqstockbill")).toLongLong() + 1;
    Transaction t;
    for (int e = 1; e <= kLines; ++e)
        sql::exec(
            QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fqty, FBillStatus, "
                           "FSaleInterID, FSaleEntryID, FStyle) VALUES (:i, :e, 2, :no, :d, :q, '已审核', :si, :se, "
                           "'销售出库')"),
            {{"i", id},
             {"e", e},
             {"no", QStringLiteral("CK-N%1").arg(id)},
             {"d", day},
             {"q", -e},
             {"si", note},
             {"se", e}});
    t.commit();
}

// The whole save of a new ten-line delivery note quoting an order: its key
// and number, its lines and stock-out rows, and the refreshed order and
// shipped quantities, in one transaction.
qint64 savedNote = 0, savedStock = 0;

void saveNote(int i, const QDateTime& now)
{
    Transaction t;
    const qint64 id = t.nextKey(QStringLiteral("cqsalebill"), QStringLiteral("FInterID"));
    const qint64 stockId = t.nextKey(QStringLiteral("cqstockbill"), QStringLiteral("FInterID"));
    savedNote = id;
    savedStock = stockId;
    const QString no = GetNewBillNo(kindid::DeliveryNote, QString(), now);
    const int order = 1 + (i * 104729) % kOrders;
    const QString cs = customerName(1 + (i * 31) % kCustomers);
    for (int e = 1; e <= kLines; ++e) {
        const Binds line{{"i", id},
                         {"e", e},
                         {"no", no},
                         {"d", now.date()},
                         {"cs", cs},
                         {"m", QStringLiteral("型号%1").arg((i + e) % 500)},
                         {"g", QStringLiteral("规格%1").arg(e)},
                         {"q", 1 + (i + e) % 9},
                         {"p", 12.5},
                         {"a", 12.5 * (1 + (i + e) % 9)},
                         {"qi", order},
                         {"qe", e}};
        sql::exec(
            QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fxinghao, fguige, "
                           "fqty, fprice, famount, FBillStatus, FQuoteInterID, FQuoteEntryID) VALUES (:i, :e, 1, "
                           ":no, :d, :cs, :m, :g, :q, :p, :a, '未审核', :qi, :qe)"),
            line);
        sql::exec(
            QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fxinghao, fguige, "
                           "fqty, FBillStatus, fautotypeid, fautoid, FSaleInterID, FSaleEntryID, FStyle) VALUES "
                           "(:si, :e, 2, :no, :d, :m, :g, :nq, '未审核', 103, :i, :i, :e, '销售出库')"),
            {{"si", stockId},
             {"e", e},
             {"no", no},
             {"d", now.date()},
             {"m", line["m"]},
             {"g", line["g"]},
             {"nq", -line["q"].toDouble()},
             {"i", id}});
    }
    UpdateOrderOutQty(OrdersQuotedBy(id));
    UpdateSaleOutQty(id);
    t.commit();
}

// Where a save's time goes: the time from each statement the helper is given
// to the next one (or to the end of the save) counts for that statement's
// step. Median per save of each step, over `runs` saves of new notes.
void saveSteps(const QString& address, int runs, const QDateTime& now)
{
    QString error;
    if (!frmData->Open(address, &error))
        throw DbError(error, QString());
    const auto stepOf = [](const QString& s) -> QString {
        const QString t = s.simplified();
        if (t.startsWith(QLatin1String("BEGIN")))
            return QStringLiteral("BEGIN");
        if (t == QLatin1String("COMMIT"))
            return QStringLiteral("COMMIT");
        if (t.contains(QLatin1String("SAVEPOINT")))
            return QStringLiteral("savepoints");
        if (t.contains(QLatin1String("pg_advisory")) || t.startsWith(QLatin1String("SELECT MAX(FInterID) FROM")))
            return QStringLiteral("two keys (lock, largest id)");
        if (t.contains(QLatin1String("cqStockBillType"))
            || (t.contains(QLatin1String("fbillno")) && t.startsWith(QLatin1String("SELECT"))))
            return QStringLiteral("number");
        if (t.startsWith(QLatin1String("INSERT INTO cqsalebill")))
            return QStringLiteral("10 line inserts");
        if (t.startsWith(QLatin1String("INSERT INTO cqstockbill")))
            return QStringLiteral("10 stock-row inserts");
        if (t.startsWith(QLatin1String("SELECT DISTINCT FQuoteInterID")))
            return QStringLiteral("orders quoted");
        if (t.startsWith(QLatin1String("UPDATE cqorderbill")))
            return QStringLiteral("order refresh");
        if (t.startsWith(QLatin1String("UPDATE cqsalebill")))
            return QStringLiteral("shipped refresh");
        return t.left(40);
    };
    QHash<QString, QList<double>> perStep;
    QList<double> whole;
    QElapsedTimer clock;
    QString current;
    double since = 0;
    QHash<QString, double> thisSave;
    sql::setStatementObserver([&](const QString& s, const Binds&) {
        const double t = clock.nsecsElapsed() / 1e6;
        if (!current.isEmpty())
            thisSave[current] += t - since;
        current = stepOf(s);
        since = t;
    });
    for (int i = 0; i < runs; ++i) {
        thisSave.clear();
        current.clear();
        clock.start();
        saveNote(100000 + i, now);
        const double t = clock.nsecsElapsed() / 1e6;
        thisSave[current] += t - since;
        whole << t;
        for (auto it = thisSave.cbegin(); it != thisSave.cend(); ++it)
            perStep[it.key()] << it.value();
    }
    sql::setStatementObserver({});
    QStringList steps = perStep.keys();
    std::sort(steps.begin(), steps.end());
    const Timing all = summary(whole);
    out << QStringLiteral("  save of a new note, %1 saves: %2 / %3 ms; median per step:")
               .arg(runs)
               .arg(all.median, 0, 'f', 2)
               .arg(all.worst, 0, 'f', 2)
        << Qt::endl;
    for (const QString& s : steps) {
        const Timing st = summary(perStep[s]);
        out << QStringLiteral("    %1 %2 / %3").arg(s, -30).arg(st.median, 7, 'f', 3).arg(st.worst, 8, 'f', 3)
            << Qt::endl;
    }
}

// What each index of the delivery-note and stock tables costs a save: the
// index is dropped, `runs` new notes are saved, and it is built again. The
// saves of each round are taken back, so every round writes into the same
// tables.
void indexCosts(const QString& address, int runs, const QDateTime& now)
{
    QString error;
    if (!frmData->Open(address, &error))
        throw DbError(error, QString());
    const auto saves = [&](int from) {
        QList<double> ms;
        QList<QPair<qint64, qint64>> saved;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            saveNote(from + i, now);
            ms << msSince(t);
            saved << qMakePair(savedNote, savedStock);
        }
        Transaction t;
        for (const auto& [note, stock] : saved) {
            sql::exec("DELETE FROM cqsalebill WHERE FInterID = :i", {{"i", note}});
            sql::exec("DELETE FROM cqstockbill WHERE FInterID = :i", {{"i", stock}});
        }
        t.commit();
        return summary(ms);
    };
    QStringList indexes;
    const QRegularExpression re(
        QStringLiteral("^CREATE (UNIQUE )?INDEX (\\w+) ON (cqsalebill|cqstockbill) \\((.*)\\)"));
    for (const QString& s : schema::createStatements(sql::dialectOf(sql::defaultDb()))) {
        if (re.match(s).hasMatch())
            indexes << s;
    }
    int round = 200000;
    saves(round); // the pages a save touches are read once before any round counts
    round += runs;
    const Timing base = saves(round);
    round += runs;
    out << QStringLiteral(
               "  save of a new note with every index: %1 / %2 ms; without one index (median / worst ms, gain in the median):")
               .arg(base.median, 0, 'f', 2)
               .arg(base.worst, 0, 'f', 2)
        << Qt::endl;
    for (const QString& s : indexes) {
        const QRegularExpressionMatch m = re.match(s);
        const QString name = m.captured(2);
        sql::exec(QStringLiteral("DROP INDEX ") + name);
        const Timing without = saves(round);
        round += runs;
        sql::exec(s);
        if (testOnPostgres())
            sql::exec(QStringLiteral("ANALYZE ") + m.captured(3));
        out << QStringLiteral("    %1 %2 / %3  %4  (%5)")
                   .arg(name, -18)
                   .arg(without.median, 7, 'f', 2)
                   .arg(without.worst, 7, 'f', 2)
                   .arg(base.median - without.median, 6, 'f', 2)
                   .arg(m.captured(3) + QLatin1Char(' ') + m.captured(4).left(70))
            << Qt::endl;
    }
}

void run(const QString& engine)
{
    // MERLO_BENCH_DB: a database that an earlier run generated and kept (a
    // SQLite file from MERLO_BENCH_KEEP, or a PostgreSQL address), used as it is.
    const QString reuse = qEnvironmentVariable("MERLO_BENCH_DB");
    const bool reusing = !reuse.isEmpty() && (reuse.startsWith(QLatin1String("postgresql:")) == testOnPostgres());
    std::unique_ptr<TestDb> db;
    TfrmData kept;
    QTemporaryDir home;
    QString address;
    QElapsedTimer g;
    g.start();
    if (reusing) {
        qputenv("MERLO_HOME", home.path().toUtf8());
        QString error;
        if (!kept.Open(reuse, &error))
            throw DbError(error, reuse);
        frmData = &kept;
        address = reuse;
    } else {
        db = std::make_unique<TestDb>(TestDb::Kind::Full);
        address = db->address();
        // A large page cache and in-memory sorting while loading and building the indexes.
        if (!testOnPostgres()) {
            sql::exec("PRAGMA cache_size = -262144");
            sql::exec("PRAGMA temp_store = MEMORY");
            sql::exec("PRAGMA threads = 4");
        }
        generate();
        // A shop's database has been vacuumed by the server long since; right
        // after a bulk load no page is marked all-visible yet, and every
        // index-only read would still visit the table.
        if (testOnPostgres())
            sql::exec("VACUUM ANALYZE");
        // A copy to study plans on and to run again from: a file on SQLite,
        // a database of that name beside the generated one on PostgreSQL.
        const QString keep = qEnvironmentVariable("MERLO_BENCH_KEEP");
        if (!keep.isEmpty() && !testOnPostgres()) {
            sql::exec(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral("f"), keep}});
        } else if (!keep.isEmpty() && QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]*$")).match(keep).hasMatch()) {
            QString error;
            frmData->Close();
            pgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(keep, QUrl(address).path().mid(1)));
            if (!frmData->Open(address, &error))
                throw DbError(error, address);
        }
    }
    out << "== " << engine;
    if (testOnPostgres())
        out << " (fsync " << sql::scalar("SHOW fsync").toString() << ", synchronous_commit "
            << sql::scalar("SHOW synchronous_commit").toString() << ")";
    else
        out << " (journal " << sql::scalar("PRAGMA journal_mode").toString() << ", synchronous "
            << sql::scalar("PRAGMA synchronous").toString() << ")";
    out << QStringLiteral(", %1 notes, %2 order lines, generated in %3 s")
               .arg(kNotes)
               .arg(kOrders * kLines)
               .arg(g.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::endl;
    out << QStringLiteral(
               "  %1 | first call median / worst | later calls median / worst | same key again median / worst | raw median / worst | raw first median / worst  (ms)")
               .arg(QString(), -44)
        << Qt::endl;

    const QDate lastDay = kFirstDay.addDays((kNotes - 1) / kNotesPerDay);
    const int months = (kFirstDay.daysTo(lastDay) / 31) + 1;
    // A different month with bills on every call.
    const auto monthOf = [&](int i) { return QDateTime(kFirstDay.addMonths(i % months).addDays(14), QTime(10, 0)); };
    const QDateTime now(lastDay, QTime(10, 0));
    SysParas.BILLNODECIMAL = "5";
    SysParas.BEGINBILLNO = "0";
    SysParas.jineround = "#,##0.00";
    QString r;
    constexpr int runs = 50;

    SysParas.BILLNOSTYLE = "5";
    report(
        "GetNewBillNo style 5, a month with bills",
        [&] {
            return measure(
                address, [&](int i) { r = GetNewBillNo(kindid::DeliveryNote, QString(), monthOf(i)); }, runs);
        },
        r);
    report(
        "GetNewBillNo style 5, first of a month",
        [&] {
            return measure(
                address,
                [&](int i) {
                    r = GetNewBillNo(kindid::DeliveryNote, QString(),
                                     QDateTime(lastDay.addMonths(1 + i), QTime(10, 0)));
                },
                runs);
        },
        r);
    SysParas.BILLNOSTYLE = "9";
    report(
        "GetNewBillNo style 9, customer code",
        [&] {
            return measure(
                address,
                [&](int i) {
                    r = GetNewBillNo(kindid::DeliveryNote, QStringLiteral("C%1").arg(1 + i, 4, 10, QLatin1Char('0')),
                                     now);
                },
                runs);
        },
        r);
    SysParas.BILLNOSTYLE = "1";
    SysParas.BILLNODECIMAL = "7";
    report(
        "GetNewBillNo style 1, sales return",
        [&] {
            return measure(
                address, [&](int) { r = GetNewBillNo(kindid::SalesReturn, QString(), now); }, runs);
        },
        r);
    // No product stock-in bill among the stock-out rows: the worst case.
    report(
        "GetNewBillNo style 1, kind without bills",
        [&] {
            return measure(
                address, [&](int) { r = GetNewBillNo(kindid::ProductStockIn, QString(), now); }, 5, {}, 2);
        },
        r);

    report(
        "GetSaleBalance a customer (kind 1)",
        [&] {
            return measure(
                address,
                [&](int i) { r = GetSaleBalance(customerName(1 + (i * 37) % kCustomers), BalanceCustomer, lastDay); },
                runs);
        },
        r);
    report(
        "GetSaleBalance a customer (kind 11)",
        [&] {
            return measure(
                address,
                [&](int i) {
                    r = GetSaleBalance(customerName(1 + (i * 41) % kCustomers), BalanceCustomerUpTo,
                                       lastDay.addDays(-100));
                },
                runs);
        },
        r);
    report(
        "GetCustomerBalanceAt a customer",
        [&] {
            return measure(
                address,
                [&](int i) {
                    r = GetCustomerBalanceAt(customerName(1 + (i * 43) % kCustomers), lastDay.addDays(-100));
                },
                runs);
        },
        r);

    // Each refresh follows a new note (written untimed), so it changes what it writes.
    qint64 note = 0;
    // Before the raw statements run, the figures are made stale again, so
    // they too write changed rows (SQLite skips a row written unchanged).
    report("UpdateOrderOutQty(orders of a new note)", [&] {
        return measure(
            address, [&](int) { UpdateOrderOutQty(OrdersQuotedBy(note)); }, runs,
            [&](int i) { note = addQuotingNote(i, lastDay); }, 5,
            [&] {
                sql::exec("UPDATE cqorderbill SET FOutQty = -1 WHERE FInterID = :o", {{"o", quotedOrder}});
            });
    });
    report("UpdateSaleOutQty(a new note)", [&] {
        return measure(
            address, [&](int) { UpdateSaleOutQty(note); }, runs,
            [&](int i) {
                note = addQuotingNote(1000 + i, lastDay);
                addStockOut(note, lastDay);
            },
            5,
            [&] {
                sql::exec("UPDATE cqsalebill SET FOutQty = -1 WHERE FInterID = :n", {{"n", note}});
            });
    });
    SysParas.BILLNOSTYLE = "5";
    SysParas.BILLNODECIMAL = "5";
    report("save of a new 10-line note with its refreshes", [&] {
        return measure(
            address, [&](int i) { saveNote(i, now); }, runs, {}, 5,
            [] {
                Transaction t;
                sql::exec("DELETE FROM cqsalebill WHERE FInterID = :i", {{"i", savedNote}});
                sql::exec("DELETE FROM cqstockbill WHERE FInterID = :i", {{"i", savedStock}});
                t.commit();
            });
    });
    if (!qEnvironmentVariableIsEmpty("MERLO_BENCH_SAVE_STEPS"))
        saveSteps(address, runs, now);
    if (!qEnvironmentVariableIsEmpty("MERLO_BENCH_INDEX_COST"))
        indexCosts(address, 20, now);
    // A third of the order lines are made stale first, so the recompute has lines to change.
    report(QStringLiteral("UpdateOrderOutQty() all %1 order lines").arg(kOrders * kLines), [&] {
        return measure(
            address, [&](int) { UpdateOrderOutQty(); }, 3,
            [&](int i) {
                sql::exec("UPDATE cqorderbill SET FOutQty = -1, FNoOutQty = -1 WHERE FInterID % 3 = :k",
                          {{"k", i % 3}});
            },
            1, [&] { sql::exec("UPDATE cqorderbill SET FOutQty = -1, FNoOutQty = -1 WHERE FInterID % 3 = 0"); });
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double scale = qBound(0.01, qEnvironmentVariable("MERLO_BENCH_SCALE", QStringLiteral("1")).toDouble(), 1.0);
    kNotes = qMax(100, int(kNotes * scale));
    kReturns = qMax(10, int(kReturns * scale));
    kOrders = qMax(100, int(kOrders * scale));
    kReceipts = qMax(100, int(kReceipts * scale));
    const QByteArray pg = qgetenv("MERLO_TEST_PG");
    try {
        qunsetenv("MERLO_TEST_PG");
        if (qEnvironmentVariableIsEmpty("MERLO_BENCH_ONLY_PG"))
            run("SQLite");
        if (!pg.isEmpty()) {
            qputenv("MERLO_TEST_PG", pg);
            run("PostgreSQL");
        }
    } catch (const DbError& e) {
        out << "failed: " << e.message() << "\n" << e.statement().left(300) << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        out << "failed: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
