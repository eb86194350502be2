// The stock and purchase summaries (and the stock-in side of the sales
// profit) read, on SQLite, an index that holds their grouping keys and every
// column they test or sum, in grouping order: never the lines themselves and
// never a sort of all lines. On PostgreSQL
// the summaries over a period keep the day range open to its indexes
// (PostgreSQL is told to avoid whole-table scans, which it rightly prefers
// on a test's few rows).

#include "BillKinds.h"
#include "ProcureReportDefs.h"
#include "profit/ProfitReportDefs.h"
#include "ReportDef.h"
#include "QueryPlans.h"
#include "Schema.h"
#include "Sql.h"
#include "StockReportDefs.h"
#include "TestDb.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

QString planOf(const report::Query& q)
{
    return PlanOf(q.statement, q.binds);
}

enum Report {
    Movement,
    MovementOneStock,
    MovementLines,
    MovementLinesOneStock,
    ProductIn,
    MaterialOutMerged,
    ProductOutColour,
    Alarm,
    Supply,
    Purchase,
    Payables,
    ProfitBothIns,
    ProfitProductIns,
    ProfitMaterialIns
};

const report::Definition& definitionOf(int which)
{
    switch (which) {
    case Movement:
    case MovementOneStock:
    case MovementLines:
    case MovementLinesOneStock:
        return stockrpt::StockMovement(true);
    case ProductIn:
        return stockrpt::StockFlow(bills::ProductStockIn);
    case MaterialOutMerged:
        return stockrpt::StockFlow(bills::MaterialStockOut);
    case ProductOutColour:
        return stockrpt::StockFlow(bills::ProductStockOut);
    case Alarm:
        return stockrpt::StockAlarm(stockrpt::Alarm::BelowMinimum);
    case Supply:
        return procrpt::SupplierSupply();
    case Purchase:
        return procrpt::MaterialPurchase();
    case Payables:
        return procrpt::Payables();
    default:
        return salesrpt::SalesProfit();
    }
}

report::Filters filtersOf(int which)
{
    report::Filters f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    switch (which) {
    case MovementOneStock:
    case MovementLinesOneStock:
        f.extra.insert(QStringLiteral("stock"), QStringLiteral("仓库1"));
        break;
    case MaterialOutMerged:
        f.extra.insert(QStringLiteral("nocolor"), true);
        f.extra.insert(QStringLiteral("nostock"), true);
        break;
    case ProductOutColour:
        f.extra.insert(QStringLiteral("nostock"), true);
        f.extra.insert(QStringLiteral("kinds"), QVariantList{1, 2});
        break;
    case Purchase:
        f.extra.insert(QStringLiteral("xinghao"), QStringLiteral("BV"));
        f.extra.insert(QStringLiteral("guige"), QStringLiteral("2.5"));
        break;
    case Supply:
    case Payables:
        f.words = QStringLiteral("乙");
        break;
    case ProfitProductIns:
        f.extra.insert(QStringLiteral("stockin"), 0);
        break;
    case ProfitMaterialIns:
        f.extra.insert(QStringLiteral("stockin"), 1);
        break;
    case ProfitBothIns:
        f.extra.insert(QStringLiteral("stockin"), 2);
        break;
    default:
        break;
    }
    return f;
}

// The report's statement; the movement summary's over most of its lines
// (a period that begins long ago) as it reads them then.
report::Query queryOf(int which)
{
    if (which == MovementLines || which == MovementLinesOneStock)
        return stockrpt::StockMovementQuery(filtersOf(which), stockrpt::MovementSource::Lines);
    return definitionOf(which).query(filtersOf(which));
}

} // namespace

class TestStockReportIndexes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (testOnPostgres())
            sql::exec(QStringLiteral("SET enable_seqscan = off"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void summaryReadsACoveringIndex_data();
    void summaryReadsACoveringIndex();
    void commissionRatesAreFoundOnce();
    void movementReadsNoLineBeforeItsPeriod_data();
    void movementReadsNoLineBeforeItsPeriod();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestStockReportIndexes::summaryReadsACoveringIndex_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("table");
    // Index column lists, any of which serves the report.
    QTest::addColumn<QStringList>("indexes");
    QTest::addColumn<bool>("period");
    const QString items = QStringLiteral(
        "fxinghao,fguige,funit,fname,fcolor,fstock,FStockPlace,FDate,ftype,FBillStatus,fqty,famount");
    const QString stock = QStringLiteral("cqstockbill");
    const QString purchase = QStringLiteral("cqcgbill");
    QTest::newRow("stock movement over most lines") << int(MovementLines) << stock << QStringList{items} << false;
    QTest::newRow("stock movement over most lines, one warehouse")
        << int(MovementLinesOneStock) << stock << QStringList{items} << false;
    QTest::newRow("product stock-in") << int(ProductIn) << stock << QStringList{items} << true;
    QTest::newRow("material stock-out, merged") << int(MaterialOutMerged) << stock << QStringList{items} << true;
    QTest::newRow("product stock-out, colours, two kinds")
        << int(ProductOutColour) << stock << QStringList{items} << true;
    // The wide index of every stock quantity went with stock on hand's
    // balance table: the alarm reads the items' index.
    QTest::newRow("stock alarm") << int(Alarm) << stock << QStringList{items} << false;
    QTest::newRow("supplier supply") << int(Supply) << purchase
                                     << QStringList{QStringLiteral("fcs,FDate,FBillStatus,fqty,famount")} << true;
    QTest::newRow("material purchase") << int(
        Purchase) << purchase << QStringList{QStringLiteral("fxinghao,fguige,fname,FDate,FBillStatus,fqty,famount")}
                                       << true;
    QTest::newRow("payables") << int(Payables) << purchase
                              << QStringList{QStringLiteral("fcs,FDate,FBillStatus,fqty,famount")} << false;
    // The sales profit's stock-in side.
    QTest::newRow("profit, both stock-ins") << int(ProfitBothIns) << stock << QStringList{items} << true;
    QTest::newRow("profit, product stock-ins") << int(ProfitProductIns) << stock << QStringList{items} << true;
    QTest::newRow("profit, material stock-ins") << int(ProfitMaterialIns) << stock << QStringList{items} << true;
}

void TestStockReportIndexes::summaryReadsACoveringIndex()
{
    QFETCH(int, which);
    QFETCH(QString, table);
    QFETCH(QStringList, indexes);
    QFETCH(bool, period);
    QStringList names;
    for (const QString& columns : indexes) {
        const QString index = IndexOn(table, columns);
        QVERIFY2(!index.isEmpty(), qPrintable(QStringLiteral("no index on ") + columns));
        names << index;
    }
    const report::Query query = queryOf(which);
    const QString plan = planOf(query);
    if (testOnPostgres()) {
        if (!period)
            QSKIP("PostgreSQL plans a whole-history grouping from its statistics");
        // PostgreSQL weighs the period by its own statistics (on a test's
        // empty tables it takes any small index): the statement keeps the
        // day range a plain range on the column, open to its indexes.
        const QRegularExpression plainRange(QStringLiteral("\\(FDate >= :\\w+ AND FDate < :\\w+\\)"));
        QVERIFY2(query.statement.contains(plainRange), qPrintable(query.statement));
        QVERIFY2(
            plan.contains(QRegularExpression(QStringLiteral("fdate >= "), QRegularExpression::CaseInsensitiveOption)),
            qPrintable(plan));
        return;
    }
    const QStringList lines = plan.split(QLatin1Char('\n'));
    qsizetype at = -1;
    for (const QString& n : names) {
        // The index is named as read alone, never as a way to the lines.
        const QRegularExpression alone(QStringLiteral("(SCAN|SEARCH) %1 USING COVERING INDEX %2\\b").arg(table, n),
                                       QRegularExpression::CaseInsensitiveOption);
        for (qsizetype i = 0; i < lines.size() && at < 0; ++i) {
            if (lines[i].contains(alone))
                at = i;
        }
    }
    QVERIFY2(at >= 0, qPrintable(names.join(QLatin1Char('/')) + QStringLiteral(" not read alone in:\n") + plan));
    // No part of the statement reads the lines themselves.
    const QRegularExpression read(QStringLiteral("\\b(SCAN|SEARCH) %1\\b").arg(table));
    for (const QString& line : lines) {
        if (line.contains(read) && !line.contains(QLatin1String("COVERING INDEX")))
            QFAIL(qPrintable(QStringLiteral("the lines are read:\n") + plan));
    }
    // The lines are grouped in the index's order rather than all sorted (a
    // grouping of the grouped rows may sort those few).
    QVERIFY2(at + 1 >= lines.size() || !lines[at + 1].contains(QStringLiteral("TEMP B-TREE FOR GROUP BY")),
             qPrintable(plan));
}

// The commission detail finds each line's rate through the first product of
// each model and specification, found once: never a lookup per line, nor a
// pass over every product per line.
void TestStockReportIndexes::commissionRatesAreFoundOnce()
{
    if (testOnPostgres())
        QSKIP("PostgreSQL plans its joins from its statistics");
    report::Filters f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    f.words = QStringLiteral("张三");
    const QString plan = planOf(salesrpt::CommissionDetail().query(f));
    QVERIFY2(!plan.contains(QLatin1String("CORRELATED")), qPrintable(plan));
    QVERIFY2(!plan.contains(QRegularExpression(QStringLiteral("\\bSCAN (r|rp)\\b"))), qPrintable(plan));
    QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("\\bSEARCH rp USING INDEX"))), qPrintable(plan));
}

// The movement summary takes its items and their sums of all dates from the
// stored balance and reads only the lines from its period's first day on,
// off the day index: never a line before the period, never every line of a
// warehouse.
void TestStockReportIndexes::movementReadsNoLineBeforeItsPeriod_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("every warehouse") << int(Movement);
    QTest::newRow("one warehouse") << int(MovementOneStock);
}

void TestStockReportIndexes::movementReadsNoLineBeforeItsPeriod()
{
    QFETCH(int, which);
    const QString days = IndexOn(QStringLiteral("cqstockbill"), QStringLiteral("FDate,ftype,FInterID"));
    QVERIFY(!days.isEmpty());
    const report::Query query = definitionOf(which).query(filtersOf(which));
    const QString plan = planOf(query);
    QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("\\bcqstockonhand\\b"))), qPrintable(plan));
    if (testOnPostgres()) {
        // PostgreSQL weighs the period by its statistics (on a test's few
        // rows it takes any small index): the statement keeps the first day
        // a plain bound on the column, open to the day index.
        QVERIFY2(query.statement.contains(QRegularExpression(QStringLiteral("\\(FDate >= :\\w+ OR FDate IS NULL\\)"))),
                 qPrintable(query.statement));
        QVERIFY2(
            plan.contains(QRegularExpression(QStringLiteral("fdate >= "), QRegularExpression::CaseInsensitiveOption)),
            qPrintable(plan));
        return;
    }
    bool byDay = false;
    for (const QString& line : plan.split(QLatin1Char('\n'))) {
        if (!line.contains(QRegularExpression(QStringLiteral("\\b(SCAN|SEARCH) cqstockbill\\b"))))
            continue;
        QVERIFY2(line.contains(
                     QRegularExpression(QStringLiteral("SEARCH cqstockbill USING INDEX %1 \\(FDate[>=]").arg(days))),
                 qPrintable(QStringLiteral("the lines are read otherwise than by their day:\n") + plan));
        byDay = true;
    }
    QVERIFY2(byDay, qPrintable(plan));
}

QTEST_GUILESS_MAIN(TestStockReportIndexes)
#include "tst_db_stockreportindexes.moc"
