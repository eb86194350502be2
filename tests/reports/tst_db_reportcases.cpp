// Every report case folder under fixtures/reports/cases, run on this engine:
// seed the rows, run the definition with the case's filters, compare the
// whole table (row kinds, numbers, the listed cells) with expected.csv.
#include "ReportCases.h"
#include "SaleFinderQueries.h"
#include "StockFinderQueries.h"
#include "TestDb.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kRoot = QStringLiteral(MERLO_FIXTURES "/reports");

// The definitions the cases may name.
const report::Definition* definition(const QString& key)
{
    static const QList<std::function<const report::Definition&()>> all = [] {
        QList<std::function<const report::Definition&()>> d = {
            salefinder::QueryDeliveryDetail, salefinder::QueryDeliverySummary, salefinder::QueryReturnDetail,
            salefinder::QueryReturnSummary,  salefinder::QueryOrderDetail,     salefinder::QueryOrderSummary,
        };
        // The stock finder's lists are its kinds' rows.
        for (const FinderKind& k : stockfinder::finderKinds())
            d << k.builders[0] << k.builders[1];
        return d;
    }();
    for (const auto& d : all) {
        if (d().key == key)
            return &d();
    }
    return nullptr;
}

} // namespace

class TestReportCases : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }

    void runCase_data();
    void runCase();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestReportCases::runCase_data()
{
    reportcases::addCaseRows(kRoot, 10);
}

void TestReportCases::runCase()
{
    QFETCH(QString, folder);
    for (const char* t : {"cqsalebill", "cqorderbill", "cqstockbill"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    const reportcases::Case c = reportcases::prepare(folder, kRoot + QStringLiteral("/seeds"));
    const report::Definition* def = definition(c.definition);
    QVERIFY2(def, qPrintable(QStringLiteral("unknown definition ") + c.definition));
    QVERIFY(!c.expected.isEmpty());

    const report::Table t = report::Run(*def, c.filters, c.patterns);
    reportcases::compare(t, c);
}

QTEST_GUILESS_MAIN(TestReportCases)
#include "tst_db_reportcases.moc"
