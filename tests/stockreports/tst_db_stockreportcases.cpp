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
    void emptyNameDetailListsTheMergedLines_data();
    void emptyNameDetailListsTheMergedLines();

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

void TestStockReportCases::emptyNameDetailListsTheMergedLines_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("nameField"); // the summary's name cell the drill-down is keyed by
    QTest::newRow("supplier supply") << "SupplierSupply" << "SupplierSupplyDetail" << "fcs";
    QTest::newRow("material purchase") << "MaterialPurchase" << "MaterialPurchaseDetail" << "fxinghao";
}

// A summary's one row of the empty name merges the lines of NULL and '';
// its detail lists both, so the two add up to the same figures.
void TestStockReportCases::emptyNameDetailListsTheMergedLines()
{
    QFETCH(QString, summary);
    QFETCH(QString, detail);
    QFETCH(QString, nameField);
    sql::exec(QStringLiteral("DELETE FROM cqcgbill"));
    testusers::loginAdmin();
    // Two lines of an empty supplier and model, one NULL, one ''; a named one
    // apart.
    const QString insert = QStringLiteral(
        "INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fname, fxinghao, "
        "fguige, fqty, fprice, famount) VALUES (:i, 1, 1, :no, '2024-05-10', :cs, '未审核', '铜线', :xh, :gg, "
        ":q, 2, :a)");
    const struct {
        QVariant name;
        double qty;
    } lines[] = {{QVariant(QMetaType::fromType<QString>()), 1.25}, {QString(), 2.5}, {QStringLiteral("乙"), 7}};
    int id = 0;
    for (const auto& l : lines) {
        ++id;
        sql::exec(insert, {{QStringLiteral("i"), id},
                           {QStringLiteral("no"), QStringLiteral("CG-%1").arg(id)},
                           {QStringLiteral("cs"), l.name},
                           {QStringLiteral("xh"), l.name},
                           {QStringLiteral("gg"), l.name},
                           {QStringLiteral("q"), l.qty},
                           {QStringLiteral("a"), l.qty * 2}});
    }
    report::Filters f;
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    report::Patterns p;
    p.qty = QStringLiteral("#0.00");
    const report::Table sums = report::Run(*definition(summary), f, p);
    const int nameAt = sums.fieldIndex(nameField);
    const int qtyAt = sums.fieldIndex(QStringLiteral("fqty"));
    QCOMPARE(sums.rows.size(), 3); // the empty name, 乙, the footer
    QCOMPARE(sums.rows[0].cells[nameAt], QString());
    QCOMPARE(sums.rows[0].cells[qtyAt], QStringLiteral("3.75"));
    // The drill-down as the summary's button asks it: the row's names.
    const auto cell = [&](const char* field) {
        const int at = sums.fieldIndex(QLatin1String(field));
        return at < 0 ? QString() : sums.rows[0].cells[at];
    };
    f.words = cell("fcs");
    f.extra.insert(QStringLiteral("xinghao"), cell("fxinghao"));
    f.extra.insert(QStringLiteral("guige"), cell("fguige"));
    const report::Table lines2 = report::Run(*definition(detail), f, p);
    QCOMPARE(lines2.rows.size(), 3); // both lines and the footer
    QCOMPARE(lines2.footer().cells[lines2.fieldIndex(QStringLiteral("fqty"))], QStringLiteral("3.750"));
}

QTEST_GUILESS_MAIN(TestStockReportCases)
#include "tst_db_stockreportcases.moc"
