// Times the shared functions that every bill calls, on a large database made
// here: 100,000 delivery notes of 10 lines, 2,000 returns, 10,000 orders of
// 10 lines, 2,000 customers, 20,000 products, 1,000,000 stock rows (the
// delivery notes' automatic stock-out rows) and 20,000 receipts.
// SQLite always; PostgreSQL too when MERLO_TEST_PG names a server.
// The goal is under 5 ms for each figure on SQLite. Not a test.

#include "Balances.h"
#include "BillNumbers.h"
#include "DeliveredQty.h"
#include "Schema.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int kNotes = 100000;
constexpr int kLines = 10;
constexpr int kReturns = 2000;
constexpr int kOrders = 10000;
constexpr int kCustomers = 2000;
constexpr int kProducts = 20000;
constexpr int kReceipts = 20000;
const QDate kFirstDay(2022, 1, 1);
constexpr int kNotesPerDay = 100;

QTextStream out(stdout);

// Prepared inserts. On SQLite straight through the library (one prepared
// row statement, values bound natively): the Qt layer's per-value binding
// would dominate the loading time. On PostgreSQL multi-row statements
// through Qt, so that a round trip carries `rows` rows.
class BulkInsert {
public:
    BulkInsert(const QString& table, const QStringList& columns, int rows = 100)
        : m_table(table), m_columns(columns), m_rows(rows)
    {
        const QSqlDatabase db = sql::defaultDb();
        if (sql::dialectOf(db) == Dialect::SQLite) {
            const QVariant h = db.driver()->handle();
            m_sqlite = *static_cast<sqlite3* const*>(h.data());
            const QByteArray text = statement(1).toUtf8();
            if (sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
                throw DbError(QString::fromUtf8(sqlite3_errmsg(m_sqlite)), statement(1));
        }
    }
    ~BulkInsert()
    {
        flush();
        if (m_stmt)
            sqlite3_finalize(m_stmt);
    }

    void add(const QVariantList& row)
    {
        if (m_stmt) {
            for (int i = 0; i < row.size(); ++i) {
                const QVariant& v = row[i];
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong: sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong()); break;
                case QMetaType::Double: sqlite3_bind_double(m_stmt, i + 1, v.toDouble()); break;
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    sqlite3_bind_text(m_stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
                }
            }
            if (sqlite3_step(m_stmt) != SQLITE_DONE)
                throw DbError(QString::fromUtf8(sqlite3_errmsg(m_sqlite)), m_table);
            sqlite3_reset(m_stmt);
            return;
        }
        m_values += row;
        if (m_values.size() == m_rows * m_columns.size())
            flush();
    }

    void flush()
    {
        if (m_values.isEmpty())
            return;
        const int rows = int(m_values.size() / m_columns.size());
        QSqlQuery& q = rows == m_rows ? m_full : m_tail;
        if (rows != m_rows || !m_fullReady) {
            q = QSqlQuery(sql::defaultDb());
            if (!q.prepare(statement(rows)))
                throw DbError(q.lastError().text(), statement(rows));
            if (rows == m_rows)
                m_fullReady = true;
        }
        for (const QVariant& v : m_values)
            q.addBindValue(v);
        if (!q.exec())
            throw DbError(q.lastError().text(), m_table);
        m_values.clear();
    }

private:
    QString statement(int rows) const
    {
        const QString one = QLatin1Char('(') + QStringList(QList<QString>(m_columns.size(), QStringLiteral("?"))).join(',')
            + QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(','), QStringList(QList<QString>(rows, one)).join(','));
    }

    QString m_table;
    QStringList m_columns;
    int m_rows;
    QVariantList m_values;
    QSqlQuery m_full, m_tail;
    bool m_fullReady = false;
    sqlite3* m_sqlite = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

QString customerName(int i) { return QStringLiteral("客户%1").arg(i, 4, 10, QLatin1Char('0')); }
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The indexes of the big tables are dropped while they are loaded and built
// again afterwards: building an index from the loaded rows is far quicker
// than growing it row by row in random order.
QStringList bigTableIndexes()
{
    QStringList out;
    const QRegularExpression re(QStringLiteral("^CREATE (UNIQUE )?INDEX (\\w+) ON (cqsalebill|cqstockbill|cqorderbill) "));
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
        BulkInsert cs("picuslink", {"FItemID", "FParentID", "FName", "fbianma", "FTYPE", "fhide", "findex"});
        cs.add({1, 0, "客户", "", "", 0, 1});
        for (int i = 1; i <= kCustomers; ++i)
            cs.add({i + 1, 1, customerName(i), QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), "客户", 0, i});
    }
    {
        BulkInsert p("cqproduct", {"FModelID", "FClassID", "FBianma", "FXinghao", "FGuige", "FSalePrice1", "FHide"});
        for (int i = 1; i <= kProducts; ++i)
            p.add({i, 1, QStringLiteral("P%1").arg(i), QStringLiteral("型号%1").arg(i % 500),
                   QStringLiteral("规格%1").arg(i / 500), 10 + i % 90, 0});
    }
    const QStringList lineCols = {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "fxinghao", "fguige",
                                  "fqty", "fprice", "famount", "FBillStatus", "FQuoteInterID", "FQuoteEntryID"};
    {
        BulkInsert o("cqorderbill", {"FInterID", "FEntryID", "fbillno", "FDate", "fcs", "fxinghao", "fguige", "fqty",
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
        BulkInsert s("cqsalebill", lineCols);
        BulkInsert k("cqstockbill", {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fxinghao", "fguige", "fqty",
                                     "FBillStatus", "fautotypeid", "fautoid", "FSaleInterID", "FSaleEntryID", "FStyle"});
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
                           customerName(1 + int(rnd.bounded(kCustomers))), "型号2", "规格1", -5, 10, -50, "已审核", 0, 0});
            }
            ++interId;
            const QString month = d.toString(QStringLiteral("yyyyMM"));
            const QString billNo = QStringLiteral("XS-%1%2").arg(month).arg(++monthSerial[month], 5, 10, QLatin1Char('0'));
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
        BulkInsert r("cqsaleshoukuan", {"FInterID", "ftype", "fbillno", "fdate", "fcs", "famount", "faccount", "FBillStatus"});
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

Timing timeIt(const std::function<void()>& f, int runs = 50)
{
    f(); // warm the cache once
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.last()};
}

void report(const QString& what, const Timing& t, const QString& result = QString())
{
    out << QStringLiteral("  %1  median %2 ms  worst %3 ms").arg(what, -46).arg(t.median, 7, 'f', 3).arg(t.worst, 7, 'f', 3);
    if (!result.isEmpty())
        out << "   (" << result << ")";
    out << Qt::endl;
}

void run(const QString& engine)
{
    TestDb db(TestDb::Kind::Full);
    out << "== " << engine << " ==" << Qt::endl;
    QElapsedTimer g;
    g.start();
    // A large page cache and in-memory sorting while loading and building the indexes.
    if (!testOnPostgres()) {
        sql::exec("PRAGMA cache_size = -262144");
        sql::exec("PRAGMA temp_store = MEMORY");
        sql::exec("PRAGMA threads = 4");
    }
    generate();
    if (!testOnPostgres())
        sql::exec("PRAGMA cache_size = -2000"); // measure with the default cache
    if (testOnPostgres())
        sql::exec("ANALYZE");
    out << QStringLiteral("  generated in %1 s").arg(g.elapsed() / 1000.0, 0, 'f', 1) << Qt::endl;

    const QDate lastDay = kFirstDay.addDays((kNotes - 1) / kNotesPerDay);
    const QDateTime now(lastDay, QTime(10, 0));
    SysParas.BILLNODECIMAL = "5";
    SysParas.BEGINBILLNO = "0";
    QString r;

    SysParas.BILLNOSTYLE = "5";
    report("GetNewBillNo style 5, month with bills", timeIt([&] { r = GetNewBillNo(103, QString(), now); }), r);
    const QDateTime nextMonth(QDate(lastDay.year(), lastDay.month(), 1).addMonths(1), QTime(10, 0));
    report("GetNewBillNo style 5, first of a month", timeIt([&] { r = GetNewBillNo(103, QString(), nextMonth); }), r);
    SysParas.BILLNOSTYLE = "9";
    report("GetNewBillNo style 9, customer code", timeIt([&] { r = GetNewBillNo(103, "C0042", now); }), r);
    SysParas.BILLNOSTYLE = "1";
    SysParas.BILLNODECIMAL = "7";
    report("GetNewBillNo style 1, sales return", timeIt([&] { r = GetNewBillNo(105, QString(), now); }), r);
    // No product stock-in bill among the million stock-out rows: the worst case.
    report("GetNewBillNo style 1, kind without bills", timeIt([&] { r = GetNewBillNo(1, QString(), now); }, 5), r);

    SysParas.jineround = "#,##0.00";
    const QString cs = customerName(42);
    report("GetSaleBalance one customer (kind 1)", timeIt([&] { r = GetSaleBalance(cs, BalanceCustomer, lastDay); }), r);
    report("GetSaleBalance one customer (kind 11)",
           timeIt([&] { r = GetSaleBalance(cs, BalanceCustomerUpTo, lastDay.addDays(-100)); }), r);
    report("GetCustomerBalanceAt one customer", timeIt([&] { r = GetCustomerBalanceAt(cs, lastDay.addDays(-100)); }), r);

    // A note in the middle that quotes an order: what its save refreshes.
    const qint64 note = sql::scalar("SELECT MAX(FInterID) FROM cqsalebill WHERE FQuoteInterID > 0 AND FInterID < 50000").toLongLong();
    report(QStringLiteral("UpdateOrderOutQty(orders of note %1)").arg(note),
           timeIt([&] { UpdateOrderOutQty(OrdersQuotedBy(note)); }));
    report(QStringLiteral("UpdateSaleOutQty(note %1)").arg(note), timeIt([&] { UpdateSaleOutQty(note); }));
    report("UpdateOrderOutQty() all 100,000 order lines", timeIt([&] { UpdateOrderOutQty(); }, 3));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray pg = qgetenv("MERLO_TEST_PG");
    try {
        qunsetenv("MERLO_TEST_PG");
        run("SQLite");
        if (!pg.isEmpty()) {
            qputenv("MERLO_TEST_PG", pg);
            run("PostgreSQL");
        }
    } catch (const DbError& e) {
        out << "failed: " << e.message() << "\n" << e.statement().left(300) << Qt::endl;
        return 1;
    }
    return 0;
}
