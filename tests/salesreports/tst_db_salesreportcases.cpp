// Every case folder under fixtures/salesreports/cases, run on this engine:
// seed the rows, run the sales report definition with the case's filters,
// compare the whole table with expected.csv. "ReceivableLedger" names the
// customer ledger (words = the customer).
#include "../reports/ReportCases.h"
#include "SalesReportDefs.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

using namespace salesrpt;

namespace {

const QString kRoot = QStringLiteral(MERLO_FIXTURES "/salesreports");

// Returns the address of the first definition whose key matches, or null for an unknown key, which
// runCase reports as a failure. The pointer is used after the search has ended, so it relies on
// the builders handing out references that outlive the call.
const report::Definition* definition(const QString& key)
{
    // The builders sit behind lambdas, so one is called only when the search reaches it. A new
    // report definition can be used by a case folder only after it is added here.
    static const QList<std::function<const report::Definition&()>> all = {
        []() -> const report::Definition& { return KeySummary(Key::Customer, Source::Sales); },
        []() -> const report::Definition& { return KeySummary(Key::Salesman, Source::Sales); },
        []() -> const report::Definition& { return KeySummary(Key::Driver, Source::Sales); },
        []() -> const report::Definition& { return KeySummary(Key::Vehicle, Source::Sales); },
        []() -> const report::Definition& { return KeySummary(Key::Customer, Source::Orders); },
        []() -> const report::Definition& { return KeyDetail(Key::Customer, Source::Sales); },
        []() -> const report::Definition& { return KeyDetail(Key::Salesman, Source::Sales); },
        []() -> const report::Definition& { return KeyDetail(Key::Driver, Source::Sales); },
        []() -> const report::Definition& { return KeyDetail(Key::Vehicle, Source::Sales); },
        []() -> const report::Definition& { return KeyDetail(Key::Customer, Source::Orders); },
        []() -> const report::Definition& { return ProductSummary(Source::Sales); },
        []() -> const report::Definition& { return ProductSummary(Source::Orders); },
        []() -> const report::Definition& { return ProductDetail(Source::Sales); },
        []() -> const report::Definition& { return ProductDetail(Source::Orders); },
        []() -> const report::Definition& { return CustomerProduct(); },
        []() -> const report::Definition& { return ProductCustomer(); },
        []() -> const report::Definition& { return OpenOrderLines(); },
        []() -> const report::Definition& { return Receivables(); },
        []() -> const report::Definition& { return Statement(); },
    };
    for (const auto& d : all) {
        if (d().key == key)
            return &d();
    }
    return nullptr;
}

} // namespace

class TestSalesReportCases : public QObject {
    Q_OBJECT
private slots:
    // One database serves all case rows, which is why runCase has to clear what the case before it
    // left.
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }

    void runCase_data();
    void runCase();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestSalesReportCases::runCase_data()
{
    reportcases::addCaseRows(kRoot, 20);
}

// Runs once per row that addCaseRows adds. Clearing comes before prepare, because rows left from
// another folder would be summed into this one's table.
void TestSalesReportCases::runCase()
{
    QFETCH(QString, folder);
    for (const char* t : {"cqsalebill", "cqorderbill", "cqsaleshoukuan"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    // Partners only: the class rows (parent 0) stay.
    sql::exec(QStringLiteral("DELETE FROM picuslink WHERE FParentID <> 0"));
    const reportcases::Case c = reportcases::prepare(folder, kRoot + QStringLiteral("/seeds"));
    // A case without an expected table stops here, before a report is run.
    QVERIFY(!c.expected.isEmpty());

    report::Table t;
    if (c.definition == QLatin1String("ReceivableLedger")) {
        // The ledger is built by its own function from separate arguments and is not in the list
        // of definition(), so its name must be tested first; otherwise it would fail as unknown.
        t = BuildReceivableLedger(c.filters.words, c.filters.from, c.filters.to, c.patterns);
    } else {
        const report::Definition* def = definition(c.definition);
        QVERIFY2(def, qPrintable(QStringLiteral("unknown definition ") + c.definition));
        t = report::Run(*def, c.filters, c.patterns);
    }
    reportcases::compare(t, c);
}

// This main creates no widget application, so the cases here must stay free of windows.
QTEST_GUILESS_MAIN(TestSalesReportCases)
#include "tst_db_salesreportcases.moc"
