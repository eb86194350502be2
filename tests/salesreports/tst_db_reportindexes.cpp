// The detail reports of one key over a period find their lines through the
// (key, day) indexes of the schema, on this engine: the query plan of each
// report's own statement names the index. On SQLite the summaries over a
// period read an index that holds the grouping keys, the day and the summed
// columns, never the lines themselves; PostgreSQL keeps its day range.
// (PostgreSQL is told to avoid whole-table scans, which it rightly prefers
// on a test's few rows.) A summary over a month finds its lines by the day
// index instead, with the same rows as the walk. The crossed statistics, which PostgreSQL reads from
// the sums it keeps per month, give the lines' own figures, NULL included.
// A model list on PostgreSQL walks the index of the model and specification
// alone, on every line table.

#include "../reports/ReportCases.h"
#include "DistinctNames.h"
#include "ReportRunner.h"
#include "SaleReportQueries.h"
#include "SaleMonthSums.h"
#include "SalesReportDefs.h"
#include "profit/ProfitReportDefs.h"
#include "QueryPlans.h"
#include "Schema.h"
#include "Sql.h"
#include "TestDb.h"

#include <QScopeGuard>
#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace salesrpt;

namespace {

QString planOf(const report::Query& q)
{
    return PlanOf(q.statement, q.binds);
}

} // namespace

class TestReportIndexes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (testOnPostgres())
            sql::exec(QStringLiteral("SET enable_seqscan = off"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void detailUsesTheKeyAndDayIndex_data();
    void detailUsesTheKeyAndDayIndex();
    void summaryReadsACoveringIndex_data();
    void summaryReadsACoveringIndex();
    void balancesReadTheKeptMonths();
    void numberSummariesGroupInIndexOrder_data();
    void numberSummariesGroupInIndexOrder();
    // The tests that write lines run after the plans of an empty table:
    // PostgreSQL plans by the table's size, its dead rows counted.
    void crossedSumsKeepEmptyFigures_data();
    void crossedSumsKeepEmptyFigures();
    void monthByDaysGivesTheWalksRows_data();
    void monthByDaysGivesTheWalksRows();
    void stockLookupsKeepTheirOwnKey_data();
    void stockLookupsKeepTheirOwnKey();
    void modelListsWalkTheNarrowIndex_data();
    void modelListsWalkTheNarrowIndex();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestReportIndexes::detailUsesTheKeyAndDayIndex_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("columns");
    QTest::newRow("customer") << int(Key::Customer) << QStringLiteral("fcs,FDate,FBillStatus,famount");
    QTest::newRow("salesman") << int(Key::Salesman) << QStringLiteral("fyewuyuan,FDate");
    QTest::newRow("driver") << int(Key::Driver) << QStringLiteral("fsiji,FDate");
    QTest::newRow("vehicle") << int(Key::Vehicle) << QStringLiteral("fchepai,FDate");
    QTest::newRow("product") << -1 << QStringLiteral("fxinghao,fguige,FDate");
}

void TestReportIndexes::detailUsesTheKeyAndDayIndex()
{
    QFETCH(int, key);
    QFETCH(QString, columns);
    const QString index = IndexOn(QStringLiteral("cqsalebill"), columns);
    QVERIFY2(!index.isEmpty(), qPrintable(QStringLiteral("no index on ") + columns));

    report::Filters f;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 6, 30);
    f.words = QStringLiteral("甲");
    f.extra.insert(QStringLiteral("xinghao"), QStringLiteral("BV"));
    f.extra.insert(QStringLiteral("guige"), QStringLiteral("2.5"));
    const report::Definition& def = key < 0 ? ProductDetail(Source::Sales) : KeyDetail(Key(key), Source::Sales);
    const QString plan = planOf(def.query(f));
    QVERIFY2(plan.contains(index, Qt::CaseInsensitive), qPrintable(index + QStringLiteral(" not in:\n") + plan));
}

namespace {

const QString kSums = QStringLiteral("FDate,ftype,FBillStatus,fqty,famount,fprice,FGRCB");

enum Summary {
    SaleCustomer,
    SaleProduct,
    SaleCustomerProduct,
    SaleProductCustomer,
    CustomerSales,
    ProductSales,
    CustomerProductStats,
    ProductCustomerStats,
    SalesmanSales,
    DriverSales,
    VehicleSales,
    Commission
};

const report::Definition& summaryOf(int which)
{
    switch (which) {
    case SaleCustomer:
        return salereport::SummaryDefinition(salereport::Summary::Customer);
    case SaleProduct:
        return salereport::SummaryDefinition(salereport::Summary::Product);
    case SaleCustomerProduct:
        return salereport::SummaryDefinition(salereport::Summary::CustomerProduct);
    case SaleProductCustomer:
        return salereport::SummaryDefinition(salereport::Summary::ProductCustomer);
    case CustomerSales:
        return KeySummary(Key::Customer, Source::Sales);
    case ProductSales:
        return ProductSummary(Source::Sales);
    case CustomerProductStats:
        return CustomerProduct();
    case ProductCustomerStats:
        return ProductCustomer();
    case DriverSales:
        return KeySummary(Key::Driver, Source::Sales);
    case VehicleSales:
        return KeySummary(Key::Vehicle, Source::Sales);
    case Commission:
        return CommissionSummary();
    default:
        return KeySummary(Key::Salesman, Source::Sales);
    }
}

} // namespace

void TestReportIndexes::summaryReadsACoveringIndex_data()
{
    // Index column lists, any of which serves the summary.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("indexes");
    const QString customerFirst = QStringLiteral("fcs,fname,fxinghao,fguige,funit,") + kSums;
    const QString productFirst = QStringLiteral("fxinghao,fguige,funit,fname,fcs,") + kSums;
    const QString salesman = QStringLiteral("fyewuyuan,fxinghao,fguige,FDate,FBillStatus,fqty,famount,fprice,FGRCB");
    QTest::newRow("statistics by customer") << int(SaleCustomer) << QString() << QStringList{customerFirst};
    QTest::newRow("statistics by customer, typed")
        << int(SaleCustomer) << QStringLiteral("甲") << QStringList{customerFirst};
    QTest::newRow("statistics by product") << int(SaleProduct) << QString() << QStringList{productFirst};
    QTest::newRow("statistics by customer and product")
        << int(SaleCustomerProduct) << QString() << QStringList{customerFirst, productFirst};
    QTest::newRow("statistics by product and customer")
        << int(SaleProductCustomer) << QString() << QStringList{customerFirst, productFirst};
    QTest::newRow("customer sales") << int(CustomerSales) << QString() << QStringList{customerFirst};
    QTest::newRow("product sales") << int(ProductSales) << QString() << QStringList{productFirst};
    QTest::newRow("customer-product statistics")
        << int(CustomerProductStats) << QString() << QStringList{customerFirst, productFirst};
    QTest::newRow("product-customer statistics")
        << int(ProductCustomerStats) << QString() << QStringList{customerFirst, productFirst};
    QTest::newRow("salesman sales") << int(SalesmanSales) << QString() << QStringList{salesman};
    // One index serves the driver and the vehicle summaries.
    const QString crew = QStringLiteral("fsiji,fchepai,FDate,FBillStatus,fqty,famount,fprice,FGRCB");
    QTest::newRow("driver sales") << int(DriverSales) << QString() << QStringList{crew};
    QTest::newRow("driver sales, typed") << int(DriverSales) << QStringLiteral("李") << QStringList{crew};
    QTest::newRow("vehicle sales") << int(VehicleSales) << QString() << QStringList{crew};
    QTest::newRow("vehicle sales, typed") << int(VehicleSales) << QStringLiteral("粤A") << QStringList{crew};
}

void TestReportIndexes::summaryReadsACoveringIndex()
{
    QFETCH(int, which);
    QFETCH(QString, words);
    QFETCH(QStringList, indexes);
    QStringList names;
    for (const QString& columns : indexes) {
        const QString index = IndexOn(QStringLiteral("cqsalebill"), columns);
        QVERIFY2(!index.isEmpty(), qPrintable(QStringLiteral("no index on ") + columns));
        names << index;
    }
    report::Filters f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    f.words = words;
    f.subtotals = true;
    f.extra.insert(QStringLiteral("xinghao"), QStringLiteral("BV"));
    f.extra.insert(QStringLiteral("guige"), QStringLiteral("2.5"));
    const QString plan = planOf(summaryOf(which).query(f));
    const bool sqlite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    const bool crossed = which == SaleCustomerProduct || which == SaleProductCustomer || which == CustomerProductStats
                         || which == ProductCustomerStats;
    if (!sqlite && crossed) {
        // PostgreSQL reads a period of whole months from the sums it keeps
        // per month, not from the lines.
        QVERIFY2(plan.contains(QStringLiteral("cqsalemonthsum")) && !plan.contains(QStringLiteral("cqsalebill")),
                 qPrintable(plan));
        return;
    }
    if (!sqlite) {
        // PostgreSQL weighs the period by its own statistics (on a year of
        // lines it aggregates a parallel scan by hashing): the statement
        // keeps the day range open to its indexes.
        const QRegularExpression dayIndex(QStringLiteral("Index Cond: .*fdate >= "),
                                          QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(plan.contains(dayIndex), qPrintable(plan));
        return;
    }
    const QStringList lines = plan.split(QLatin1Char('\n'));
    qsizetype at = -1;
    for (const QString& n : names) {
        // The index is named as read alone, never as a way to the lines.
        const QRegularExpression alone(QStringLiteral("COVERING INDEX %1\\b").arg(n),
                                       QRegularExpression::CaseInsensitiveOption);
        for (qsizetype i = 0; i < lines.size() && at < 0; ++i) {
            if (lines[i].contains(alone))
                at = i;
        }
    }
    QVERIFY2(at >= 0, qPrintable(names.join(QLatin1Char('/')) + QStringLiteral(" not read alone in:\n") + plan));
    // The lines are grouped in the index's order rather than all sorted (a
    // grouping of the grouped rows may sort those few).
    QVERIFY2(at + 1 >= lines.size() || !lines[at + 1].contains(QStringLiteral("TEMP B-TREE FOR GROUP BY")),
             qPrintable(plan));
}

void TestReportIndexes::monthByDaysGivesTheWalksRows_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("seed");
    const QList<QPair<int, const char*>> summaries = {
        {SaleCustomerProduct, "statistics by customer and product"},
        {SaleProductCustomer, "statistics by product and customer"},
        {CustomerSales, "customer sales"},
        {ProductSales, "product sales"},
        {CustomerProductStats, "customer-product statistics"},
        {ProductCustomerStats, "product-customer statistics"},
        {SalesmanSales, "salesman sales"},
        {DriverSales, "driver sales"},
        {VehicleSales, "vehicle sales"},
        {Commission, "commission"},
    };
    // May's lines with a void bill, a return, empty and missing names and a
    // line of June 1; and names that sort by pinyin, not by code.
    for (const char* seed : {"may", "names"}) {
        for (const auto& [which, name] : summaries)
            QTest::addRow("%s, %s", name, seed) << which << QString::fromLatin1(seed);
    }
}

// A month's summary (a window's opening period) finds its lines by the day
// index on SQLite; March to May, the same lines, walks the grouping index.
// Both give the same rows in the same order, to the cent.
void TestReportIndexes::monthByDaysGivesTheWalksRows()
{
    QFETCH(int, which);
    QFETCH(QString, seed);
    sql::exec(QStringLiteral("DELETE FROM cqsalebill"));
    const auto cleanup = qScopeGuard([] { sql::exec(QStringLiteral("DELETE FROM cqsalebill")); });
    reportcases::seed(QDir(QStringLiteral(MERLO_FIXTURES "/salesreports/seeds/") + seed));
    report::Filters month;
    month.from = QDate(2024, 5, 1);
    month.to = QDate(2024, 5, 31);
    month.subtotals = true;
    report::Filters spring = month;
    spring.from = QDate(2024, 3, 1);
    const report::Definition& def = summaryOf(which);
    if (def.query && sql::dialectOf(sql::defaultDb()) == Dialect::SQLite) {
        const QString byDays = QStringLiteral("FDate>? AND FDate<?");
        const QString monthPlan = planOf(def.query(month));
        QVERIFY2(monthPlan.contains(byDays), qPrintable(monthPlan));
        const QString springPlan = planOf(def.query(spring));
        QVERIFY2(!springPlan.contains(byDays), qPrintable(springPlan));
    }
    const report::Table byMonth = report::Run(def, month, report::Patterns());
    const report::Table bySpring = report::Run(def, spring, report::Patterns());
    QVERIFY(byMonth.rows.size() >= 2); // a row at least, and the footer
    QCOMPARE(report::Dump(byMonth, byMonth.fields), report::Dump(bySpring, bySpring.fields));
}

// The customers' balances read the whole months from the sums the database
// keeps, on SQLite never every line.
void TestReportIndexes::balancesReadTheKeptMonths()
{
    report::Filters f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 6, 15);
    const QString plan = planOf(Receivables().query(f));
    QVERIFY2(plan.contains(salemonthsums::CustomerMonths(sql::dialectOf(sql::defaultDb()))), qPrintable(plan));
    if (testOnPostgres())
        return;
    // The month's days are sought by their day, the names one seek each: no
    // line is read beyond them.
    QVERIFY2(!plan.contains(QStringLiteral("SCAN cqsalebill")), qPrintable(plan));
    QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("SEARCH cqsalebill USING INDEX \\w+ \\(FDate>\\? AND "
                                                             "FDate<\\?\\)"))),
             qPrintable(plan));
}

void TestReportIndexes::crossedSumsKeepEmptyFigures_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("statistics by customer and product") << int(SaleCustomerProduct);
    QTest::newRow("statistics by product and customer") << int(SaleProductCustomer);
    QTest::newRow("customer-product statistics") << int(CustomerProductStats);
    QTest::newRow("product-customer statistics") << int(ProductCustomerStats);
}

// A figure none of a group's lines has is empty (NULL), not 0: whole months
// (read from the kept sums on PostgreSQL) and the days after them alike.
void TestReportIndexes::crossedSumsKeepEmptyFigures()
{
    QFETCH(int, which);
    // (customer, day, quantity, price, amount, cost)
    const QList<QVariantList> lines = {
        {"甲", "2024-01-10", 2, QVariant(), 10, QVariant()}, // no price: no profit
        {"乙", "2024-01-11", QVariant(), 5, 5, 1},           // no quantity
        {"丙", "2024-02-12", 2, QVariant(), 8, QVariant()},  // no price in the months,
        {"丙", "2024-03-02", 1, 4, 4, 1},                    // a price in the days after
        {"丁", "2024-02-13", 1, 3, 3, 1},                    // one priced line of two
        {"丁", "2024-02-14", 1, QVariant(), 3, QVariant()},
    };
    Transaction t(sql::defaultDb());
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantList& l = lines[i];
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, FDate, fcs, fname, fxinghao, "
                                 "fguige, funit, fqty, fprice, famount, FGRCB) "
                                 "VALUES (:id, 1, 1, :d, :cs, 'WIRE', 'BV', '2.5', '米', :q, :p, :a, :c)"),
                  {{"id", 900 + i},
                   {"d", QDate::fromString(l[1].toString(), Qt::ISODate)},
                   {"cs", l[0]},
                   {"q", l[2]},
                   {"p", l[3]},
                   {"a", l[4]},
                   {"c", l[5]}});
    }
    report::Filters f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 3, 5);
    const report::Query q = summaryOf(which).query(f);
    QSqlQuery rows = sql::exec(q.statement, q.binds);
    const auto shown = [&](const char* field) {
        const QVariant v = rows.value(QString::fromLatin1(field));
        return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble());
    };
    QStringList got;
    while (rows.next())
        got << rows.value(QStringLiteral("fcs")).toString() + ' ' + shown("fqty") + ' ' + shown("famount") + ' '
                   + shown("flirun");
    got.sort();
    QCOMPARE(got, (QStringList{"丁 2 6 2", "丙 3 12 3", "乙 - 5 -", "甲 2 10 -"}));
}

void TestReportIndexes::numberSummariesGroupInIndexOrder_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("words");
    QTest::newRow("by contract") << int(salereport::Summary::CustomerContract) << QString();
    QTest::newRow("by invoice number") << int(salereport::Summary::CustomerInvoiceNo) << QString();
    QTest::newRow("by invoicing") << int(salereport::Summary::CustomerInvoicing) << QString();
    QTest::newRow("by invoicing, typed") << int(salereport::Summary::CustomerInvoicing) << QStringLiteral("甲");
}

// The summaries by customer and number over all time read the lines from
// the index led by customer and the numbers, which holds the summed
// columns: in its order, no line sorted (only the grouped rows are
// grouped again by the number as shown).
void TestReportIndexes::numberSummariesGroupInIndexOrder()
{
    QFETCH(int, which);
    QFETCH(QString, words);
    const QString index = IndexOn(
        QStringLiteral("cqsalebill"),
        QStringLiteral("fcs,fcontractno,finvoiceno,finvoice,FBillStatus,famount,fqty,fprice,FGRCB"));
    QVERIFY(!index.isEmpty());
    report::Filters f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    f.words = words;
    const QString plan = planOf(salereport::SummaryDefinition(salereport::Summary(which)).query(f));
    const bool sqlite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    if (!sqlite) {
        // Told to avoid whole-table scans, PostgreSQL reads that index alone.
        QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("Index Only Scan using %1\\b").arg(index),
                                                  QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(plan));
        return;
    }
    const QStringList lines = plan.split(QLatin1Char('\n'));
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size() && at < 0; ++i) {
        if (lines[i].contains(
                QRegularExpression(QStringLiteral("SCAN cqsalebill USING COVERING INDEX %1\\b").arg(index),
                                   QRegularExpression::CaseInsensitiveOption)))
            at = i;
    }
    QVERIFY2(at >= 0, qPrintable(plan));
    QVERIFY2(at + 1 >= lines.size() || !lines[at + 1].contains(QStringLiteral("TEMP B-TREE FOR GROUP BY")),
             qPrintable(plan));
}

// Without statistics SQLite may take any index whose first column a query
// tests for equality; an index led by the kind would then walk every stock
// row of that kind for each line a bill save refreshes. The stock writer's
// lookups must search by their own key.
void TestReportIndexes::stockLookupsKeepTheirOwnKey_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("key");
    QTest::newRow("shipped quantity of a delivery line")
        << QStringLiteral("SELECT SUM(ABS(k.fqty)) FROM cqstockbill k WHERE k.FSaleInterID = 5 AND k.FSaleEntryID = 1 "
                          "AND k.ftype = 2 AND COALESCE(k.FBillStatus, '') <> '已作废'")
        << QStringLiteral("FSaleInterID=? AND FSaleEntryID=?");
    QTest::newRow("delivery notes a stock bill drew from") << QStringLiteral(
        "SELECT DISTINCT FSaleInterID FROM cqstockbill WHERE FInterID = 5 AND ftype = 2 AND FSaleInterID > 0")
                                                           << QStringLiteral("FInterID=?");
    QTest::newRow("automatic rows of a bill")
        << QStringLiteral("SELECT FInterID FROM cqstockbill WHERE fautotypeid = 103 AND fautoid = 5 AND ftype = 2")
        << QStringLiteral("fautotypeid=? AND fautoid=?");
}

void TestReportIndexes::stockLookupsKeepTheirOwnKey()
{
    if (testOnPostgres())
        QSKIP("PostgreSQL plans from its statistics");
    QFETCH(QString, statement);
    QFETCH(QString, key);
    QSqlQuery r = sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
    QStringList lines;
    while (r.next())
        lines << r.value(r.record().count() - 1).toString();
    const QString plan = lines.join(QLatin1Char('\n'));
    QVERIFY2(plan.contains(key), qPrintable(plan));
}

// A model list walks the models one seek each. Off an index that also holds
// the day, every model's first entry lies on a leaf page of its own, and a
// server process new to those pages maps each (a window's first opening of
// the session paid 0.2 s for 4,000 models); PostgreSQL keeps the entries of
// equal keys as one, so the index of the model and specification alone is a
// fifth of the pages. Lines of a few models on many days and specifications
// make the wider index the larger, as a shop's are.
void TestReportIndexes::modelListsWalkTheNarrowIndex_data()
{
    QTest::addColumn<QString>("table");
    for (const char* table : {"cqsalebill", "cqorderbill", "cqstockbill", "cqcgbill"})
        QTest::newRow(table) << QString::fromLatin1(table);
}

void TestReportIndexes::modelListsWalkTheNarrowIndex()
{
    QFETCH(QString, table);
    if (!testOnPostgres())
        QSKIP("SQLite stores each entry whole: a narrower index spares the walk few pages");
    const QString narrow = IndexOn(table, QStringLiteral("fxinghao,fguige"));
    QVERIFY2(!narrow.isEmpty(), qPrintable(QStringLiteral("no index of the model and specification on ") + table));
    const auto removeLines = qScopeGuard(
        [&] { sql::exec(QStringLiteral("DELETE FROM %1 WHERE FInterID >= 900000").arg(table)); });
    sql::exec(QStringLiteral("INSERT INTO %1 (FInterID, FEntryID, FDate, fname, fxinghao, fguige, funit) "
                             "SELECT 900000 + n, 1, DATE '2024-01-01' + n % 366, '电线', 'M' || n % 20, "
                             "CAST(n % 7 AS TEXT), '米' FROM generate_series(1, 6000) n")
                  .arg(table));
    sql::exec(QStringLiteral("ANALYZE %1").arg(table));
    const QString plan = PlanOf(sql::WalkDistinctStatement(table, QStringLiteral("fxinghao")));
    QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("Index Only Scan using %1\\b").arg(narrow),
                                              QRegularExpression::CaseInsensitiveOption)),
             qPrintable(plan));
}

QTEST_GUILESS_MAIN(TestReportIndexes)
#include "tst_db_reportindexes.moc"
