// Every case folder under fixtures/stockreports/cases, run on this engine:
// seed the rows, run the stock or purchase report definition with the
// case's filters, compare the whole table with expected.csv.
// "PayableLedger" names the supplier ledger (words = the supplier).
#include "BillKinds.h"
#include "../reports/ReportCases.h"
#include "ProcureReportDefs.h"
#include "StockReportDefs.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

namespace {

const QString kRoot = QStringLiteral(MERLO_FIXTURES "/stockreports");

const report::Definition* definition(const QString& key)
{
    using namespace stockrpt;
    static const QList<std::function<const report::Definition&()>> all = {
        []() -> const report::Definition& { return StockMovement(false); },
        []() -> const report::Definition& { return StockMovement(true); },
        []() -> const report::Definition& { return StockFlow(bills::ProductStockIn); },
        []() -> const report::Definition& { return StockFlow(bills::ProductStockOut); },
        []() -> const report::Definition& { return StockFlow(bills::MaterialStockIn); },
        []() -> const report::Definition& { return StockFlow(bills::MaterialStockOut); },
        []() -> const report::Definition& { return StockAlarm(Alarm::BelowMinimum); },
        []() -> const report::Definition& { return StockAlarm(Alarm::AboveMaximum); },
        []() -> const report::Definition& { return procrpt::SupplierSupply(); },
        []() -> const report::Definition& { return procrpt::SupplierSupplyDetail(); },
        []() -> const report::Definition& { return procrpt::MaterialPurchase(); },
        []() -> const report::Definition& { return procrpt::MaterialPurchaseDetail(); },
        []() -> const report::Definition& { return procrpt::Payables(); },
    };
    for (const auto& d : all) {
        if (d().key == key)
            return &d();
    }
    return nullptr;
}

} // namespace

class TestStockReportCases : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }

    void runCase_data();
    void runCase();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestStockReportCases::runCase_data()
{
    reportcases::addCaseRows(kRoot, 20);
}

void TestStockReportCases::runCase()
{
    QFETCH(QString, folder);
    for (const char* t : {"cqstockbill", "cqproduct", "cqcgbill", "cqcgfukuan"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    // Partners only: the class rows (parent 0) stay.
    sql::exec(QStringLiteral("DELETE FROM picuslink WHERE FParentID <> 0"));
    const reportcases::Case c = reportcases::prepare(folder, kRoot + QStringLiteral("/seeds"));
    QVERIFY(!c.expected.isEmpty());

    report::Table t;
    if (c.definition == QLatin1String("PayableLedger")) {
        t = procrpt::BuildPayableLedger(c.filters.words, c.filters.from, c.filters.to, c.patterns);
    } else {
        const report::Definition* def = definition(c.definition);
        QVERIFY2(def, qPrintable(QStringLiteral("unknown definition ") + c.definition));
        t = report::Run(*def, c.filters, c.patterns);
    }
    reportcases::compare(t, c);
}

QTEST_GUILESS_MAIN(TestStockReportCases)
#include "tst_db_stockreportcases.moc"
