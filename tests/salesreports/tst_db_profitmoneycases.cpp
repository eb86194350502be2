// Every case folder under fixtures/profitmoney/cases, run on this engine:
// the profit, commission, ABC, account and voucher reports. Seed the rows,
// run the definition with the case's filters, compare the whole table with
// expected.csv. "AccountLedger" names the account ledger (words = the account).
#include "../reports/ReportCases.h"
#include "money/MoneyReportDefs.h"
#include "profit/ProfitReportDefs.h"
#include "TestDb.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace salesrpt;
using namespace moneyrpt;

namespace {

// Runs each case folder as one row of a single data-driven test. The case names its report by key:
// definition() turns the key into a report::Definition for report::Run, while the account ledger
// goes through its own builder, and either way the finished table ends in reportcases::compare.
// The rows share one database held in m_db, so runCase() empties the tables before it seeds them.
const QString kRoot = QStringLiteral(MERLO_FIXTURES "/profitmoney");

const report::Definition* definition(const QString& key)
{
    // Holds callables rather than definitions because several builders take arguments; a builder
    // runs only when the search below reaches it. A report missing from this list cannot be named
    // by a case.
    static const QList<std::function<const report::Definition&()>> all = {
        []() -> const report::Definition& { return SalesProfit(); },
        []() -> const report::Definition& { return CommissionSummary(); },
        []() -> const report::Definition& { return CommissionDetail(); },
        []() -> const report::Definition& { return AbcAnalysis(AbcKey::Customer); },
        []() -> const report::Definition& { return AbcAnalysis(AbcKey::Product); },
        []() -> const report::Definition& { return AccountBalances(); },
        []() -> const report::Definition& { return VoucherStatistics(Voucher::Income, GroupBy::Item); },
        []() -> const report::Definition& { return VoucherStatistics(Voucher::Income, GroupBy::Handler); },
        []() -> const report::Definition& { return VoucherStatistics(Voucher::Expense, GroupBy::Item); },
        []() -> const report::Definition& { return VoucherStatistics(Voucher::Expense, GroupBy::Handler); },
        []() -> const report::Definition& { return VoucherList(Voucher::Income, GroupBy::Item); },
        []() -> const report::Definition& { return VoucherList(Voucher::Income, GroupBy::Handler); },
        []() -> const report::Definition& { return VoucherList(Voucher::Expense, GroupBy::Item); },
        []() -> const report::Definition& { return VoucherList(Voucher::Expense, GroupBy::Handler); },
    };
    for (const auto& d : all) {
        if (d().key == key)
            return &d();
    }
    // An unknown key gives null, which the caller has to test before dereferencing.
    return nullptr;
}

} // namespace

class TestProfitMoneyCases : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }

    void runCase_data();
    void runCase();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestProfitMoneyCases::runCase_data()
{
    reportcases::addCaseRows(kRoot, 15);
}

void TestProfitMoneyCases::runCase()
{
    QFETCH(QString, folder);
    // Rows left by the previous case would otherwise be counted in this one's figures.
    for (const char* t :
         {"cqsalebill", "cqstockbill", "cqproduct", "cqcwaccount", "cqsaleshoukuan", "cqcgfukuan", "piperfinance"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    const reportcases::Case c = reportcases::prepare(folder, kRoot + QStringLiteral("/seeds"));
    // Stops a case that brought no expected table before anything is run for it.
    QVERIFY(!c.expected.isEmpty());

    report::Table t;
    // The ledger has no entry in definition(), so its key must be caught before the lookup.
    if (c.definition == QLatin1String("AccountLedger")) {
        t = BuildAccountLedger(c.filters.words, c.filters.from, c.filters.to, c.patterns);
    } else {
        const report::Definition* def = definition(c.definition);
        // QVERIFY2 returns from the test on failure, so the dereference below is never reached
        // with null.
        QVERIFY2(def, qPrintable(QStringLiteral("unknown definition ") + c.definition));
        t = report::Run(*def, c.filters, c.patterns);
    }
    reportcases::compare(t, c);
}

QTEST_GUILESS_MAIN(TestProfitMoneyCases)
#include "tst_db_profitmoneycases.moc"
