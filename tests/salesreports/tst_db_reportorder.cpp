// The sales reports and statistics list the same rows in the same order with
// the same figures on both engines: one small set of lines whose names are
// NULL, '' and Chinese names that sort otherwise by their code than as read
// (北方 before 厦门 before 张记 by code, 阿里 first as read), two customers of
// one sort form (常沙, 长沙: 长 reads chang in a name), specifications and
// units whose code order differs from their reading (国标/非标, 卷/根), and
// figures that tie. Every expectation below is written out by hand and is
// the same on both engines; the drill-downs of the empty name list the lines
// of NULL and '' alike.
#include "ReportRunner.h"
#include "SaleReportQueries.h"
#include "SalesReportDefs.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "profit/ProfitReportDefs.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace salesrpt;

namespace {

// One sales line of the fixture. The text columns are QVariant so that each can be NULL, '' or a
// name; a QString member would leave that difference to the binding. The rows in lines() are
// brace-initialised by position, so a member added or moved here shifts every row there.
struct Line {
    int id;
    QVariant customer, salesman, name, model, guige, unit, contract;
    double qty; // at a price of 10
};

// A null that still carries the type QString, so it can stand in any text column of a Line and be
// bound as NULL. initTestCase counts the stored rows to confirm it.
QVariant none()
{
    return QVariant(QMetaType::fromType<QString>());
}

QList<Line> lines()
{
    const QVariant n = none();
    const QString e = QStringLiteral(""); // stored '', not NULL
    return {
        {1, n, n, "电线", "BV", "2.5", "米", n, 1},
        {2, e, e, "电线", "BV", n, "卷", e, 2},
        {3, "北方", "张三", "电线", "铜线", "国标", "卷", "a-1", 2},
        {4, "厦门", "阿强", "电线", "铝线", "非标", "根", n, 3},
        {5, "张记", "张三", "电线", "铜线", "非标", "卷", n, 1},
        {6, "长沙", n, "电线", "铜线", "国标", "米", n, 0.5},
        {7, "常沙", e, "电线", "铝线", "国标", "米", n, 0.5},
        {8, "阿里", "阿强", n, n, e, n, n, 3},
        {9, "长沙", "李四", "电线", "铝线", "非标", "根", n, 0.5},
        {10, "常沙", "李四", "电线", "铜线", "国标", "根", n, 0.5},
        {11, "北方", "李四", "电线", "铜线", "国标", "根", "B-2", 1},
    };
}

using Make = std::function<const report::Definition&()>;

// The period both tests ask for. Each line is dated 2024-05-10, so the dates leave none out and
// decide no order between them. Each caller gets its own copy and adds its words or subtotals to
// it.
report::Filters may()
{
    report::Filters f;
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    return f;
}

// The data and subtotal rows of a run as "kind|field|…".
QStringList rowsOf(const report::Table& t, const QStringList& fields)
{
    QStringList out;
    // Taken by value, since the row number is cut out of the copy. For the fields fcs and famount
    // a row becomes "D|阿里|30.00", and an empty name leaves nothing between the bars: "D||30.00".
    for (QStringList r : report::Dump(t, fields)) {
        // The footer is dropped; data rows (D) and subtotal rows (S) stay, in the order of the
        // report.
        if (r.first() == QLatin1String("F"))
            continue;
        r.removeAt(1); // the row number
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// The lines are written once, in initTestCase, and the tests themselves add or remove none, so
// they can run in any order or alone. The first test fixes the rows and order of the summaries,
// statistics and statement; the second opens the details behind such rows and checks which bills
// they list.
class TestReportOrder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_db.reset(); }

    void rowsInOneOrder_data();
    void rowsInOneOrder();
    void emptyNameDrillsDownToNullAndEmpty_data();
    void emptyNameDrillsDownToNullAndEmpty();

private:
    // Lives from initTestCase to cleanupTestCase. The SQL calls and report runs are not handed it,
    // but they need the database it sets up.
    std::unique_ptr<TestDb> m_db;
};

void TestReportOrder::initTestCase()
{
    // Comes first: the inserts below need the database.
    m_db = std::make_unique<TestDb>();
    testusers::loginAdmin();
    for (const Line& l : lines())
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fyewuyuan, "
                                 "fname, fxinghao, fguige, funit, fcontractno, fqty, fprice, famount, FBillStatus) "
                                 "VALUES (:i, 1, 1, :no, '2024-05-10', :cs, :ywy, :n, :m, :g, :u, :ht, :q, 10, :a, "
                                 "'未审核')"),
                  {{QStringLiteral("i"), l.id},
                   {QStringLiteral("no"), QStringLiteral("XS-%1").arg(l.id)},
                   {QStringLiteral("cs"), l.customer},
                   {QStringLiteral("ywy"), l.salesman},
                   {QStringLiteral("n"), l.name},
                   {QStringLiteral("m"), l.model},
                   {QStringLiteral("g"), l.guige},
                   {QStringLiteral("u"), l.unit},
                   {QStringLiteral("ht"), l.contract},
                   {QStringLiteral("q"), l.qty},
                   {QStringLiteral("a"), l.qty * 10}});
    // One customer NULL, one ''.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE fcs IS NULL")).toInt(), 1);
    // Had the binding turned '' into NULL, the tests of merged empty names would pass without
    // testing anything. A failure in initTestCase keeps Qt Test from running the test functions.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE fcs = ''")).toInt(), 1);
}

void TestReportOrder::rowsInOneOrder_data()
{
    // A row carries a function, not the definition, so the report is looked up only when its row
    // runs. The lambdas spell out their reference return type: without it they would return a
    // copy, and the function would hand out a reference to a temporary.
    QTest::addColumn<Make>("make");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");
    const QStringList customers{"D||30.00",     "D|阿里|30.00", "D|北方|30.00", "D|常沙|10.00",
                                "D|长沙|10.00", "D|厦门|30.00", "D|张记|10.00"};
    // The lambda is wrapped in Make because a value must have exactly the type its column was
    // declared with.
    QTest::newRow("customer summary") << Make(
        []() -> const report::Definition& { return KeySummary(Key::Customer, Source::Sales); })
                                      << QStringList{"fcs", "famount"} << customers;
    QTest::newRow("sales statistics by customer") << Make([]() -> const report::Definition& {
        return salereport::SummaryDefinition(salereport::Summary::Customer);
    }) << QStringList{"fcs", "famount"} << customers;
    QTest::newRow("salesman summary") << Make([]() -> const report::Definition& {
        return KeySummary(Key::Salesman, Source::Sales);
    }) << QStringList{"fyewuyuan", "famount"}
                                      << QStringList{"D||40.00", "D|阿强|60.00", "D|李四|20.00", "D|张三|30.00"};
    // Grouped by salesman like the row above, so the names and amounts must be the same.
    QTest::newRow("commission summary") << Make([]() -> const report::Definition& { return CommissionSummary(); })
                                        << QStringList{"fyewuyuan", "famount"}
                                        << QStringList{"D||40.00", "D|阿强|60.00", "D|李四|20.00", "D|张三|30.00"};
    QTest::newRow("product summary") << Make([]() -> const report::Definition& {
        return ProductSummary(Source::Sales);
    }) << QStringList{"fname", "fxinghao", "fguige", "famount"}
                                     << QStringList{"D||||30.00",
                                                    "D|电线|铝线|非标|35.00",
                                                    "D|电线|铝线|国标|5.00",
                                                    "D|电线|铜线|非标|10.00",
                                                    "D|电线|铜线|国标|40.00",
                                                    "D|电线|BV||20.00",
                                                    "D|电线|BV|2.5|10.00"};
    // Each customer's block whole, its name on its first row: 常沙 and 长沙
    // never mixed.
    QTest::newRow("customer-product statistics")
        << Make([]() -> const report::Definition& { return CustomerProduct(); })
        << QStringList{"fcs", "fxinghao", "fguige", "funit", "famount"}
        << QStringList{"D||BV||卷|20.00",       "D||BV|2.5|米|10.00",        "S|客户小计||||30.00",
                       "D|阿里||||30.00",       "S|客户小计||||30.00",       "D|北方|铜线|国标|根|10.00",
                       "D||铜线|国标|卷|20.00", "S|客户小计||||30.00",       "D|常沙|铝线|国标|米|5.00",
                       "D||铜线|国标|根|5.00",  "S|客户小计||||10.00",       "D|长沙|铝线|非标|根|5.00",
                       "D||铜线|国标|米|5.00",  "S|客户小计||||10.00",       "D|厦门|铝线|非标|根|30.00",
                       "S|客户小计||||30.00",   "D|张记|铜线|非标|卷|10.00", "S|客户小计||||10.00"};
    // A product's customers by unit, then by name.
    QTest::newRow("product-customer statistics")
        << Make([]() -> const report::Definition& { return ProductCustomer(); })
        << QStringList{"fname", "fxinghao", "fguige", "funit", "fcs", "famount"}
        << QStringList{"D|||||阿里|30.00",
                       "S|产品小计|||||30.00",
                       "D|电线|铝线|非标|根|长沙|5.00",
                       "D||||根|厦门|30.00",
                       "S|产品小计|||||35.00",
                       "D|电线|铝线|国标|米|常沙|5.00",
                       "S|产品小计|||||5.00",
                       "D|电线|铜线|非标|卷|张记|10.00",
                       "S|产品小计|||||10.00",
                       "D|电线|铜线|国标|根|北方|10.00",
                       "D||||根|常沙|5.00",
                       "D||||卷|北方|20.00",
                       "D||||米|长沙|5.00",
                       "S|产品小计|||||40.00",
                       "D|电线|BV||卷||20.00",
                       "S|产品小计|||||20.00",
                       "D|电线|BV|2.5|米||10.00",
                       "S|产品小计|||||10.00"};
    QTest::newRow("sales statistics by customer and contract")
        << Make([]() -> const report::Definition& {
               return salereport::SummaryDefinition(salereport::Summary::CustomerContract);
           })
        << QStringList{"fcs", "fcontractno", "famount"}
        << QStringList{"D|||30.00",         "S|客户小计||30.00", "D|阿里||30.00",     "S|客户小计||30.00",
                       "D|北方|a-1|20.00",  "D||B-2|10.00",      "S|客户小计||30.00", "D|常沙||10.00",
                       "S|客户小计||10.00", "D|长沙||10.00",     "S|客户小计||10.00", "D|厦门||30.00",
                       "S|客户小计||30.00", "D|张记||10.00",     "S|客户小计||10.00"};
    QTest::newRow("sales profit") << Make([]() -> const report::Definition& { return SalesProfit(); })
                                  << QStringList{"fxinghao", "fguige", "funit", "fsaleamount"}
                                  << QStringList{"D||||30.00",           "D|铝线|非标|根|35.00", "D|铝线|国标|米|5.00",
                                                 "D|铜线|非标|卷|10.00", "D|铜线|国标|根|15.00", "D|铜线|国标|卷|20.00",
                                                 "D|铜线|国标|米|5.00",  "D|BV||卷|20.00",       "D|BV|2.5|米|10.00"};
    // The lines without a customer first, NULL before ''.
    QTest::newRow("statement") << Make([]() -> const report::Definition& { return Statement(); })
                               << QStringList{"fcs", "fbillno"}
                               << QStringList{"D||XS-1",     "D||XS-2",      "D|阿里|XS-8", "D|北方|XS-11",
                                              "D|北方|XS-3", "D|常沙|XS-10", "D|常沙|XS-7", "D|长沙|XS-6",
                                              "D|长沙|XS-9", "D|厦门|XS-4",  "D|张记|XS-5"};
    // Every customer's balance, the lines without a customer (NULL and '')
    // one empty name.
    QTest::newRow("receivables") << Make([]() -> const report::Definition& { return Receivables(); })
                                 << QStringList{"fname", "fyingshou"} << customers;
    // Equal amounts by name.
    QTest::newRow("customer ABC") << Make([]() -> const report::Definition& { return AbcAnalysis(AbcKey::Customer); })
                                  << QStringList{"fcs", "famount3"}
                                  << QStringList{"D||30.00",     "D|阿里|30.00", "D|北方|30.00", "D|厦门|30.00",
                                                 "D|常沙|10.00", "D|长沙|10.00", "D|张记|10.00"};
    // Largest amount first. The two products at 10.00 fall back to the name order, 铜线 before BV.
    QTest::newRow("product ABC") << Make([]() -> const report::Definition& { return AbcAnalysis(AbcKey::Product); })
                                 << QStringList{"fxinghao", "fguige", "famount3"}
                                 << QStringList{"D|铜线|国标|40.00", "D|铝线|非标|35.00", "D|||30.00",
                                                "D|BV||20.00",       "D|铜线|非标|10.00", "D|BV|2.5|10.00",
                                                "D|铝线|国标|5.00"};
}

void TestReportOrder::rowsInOneOrder()
{
    QFETCH(Make, make);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    report::Filters f = may();
    // Set for every row of the table; the reports without blocks are expected to give no S rows
    // even so.
    f.subtotals = true; // the blocks of the grouped statistics
    const report::Table t = report::Run(make(), f, report::Patterns());
    // Compares the order as well as the content, and the same list holds whichever engine the test
    // runs on.
    QCOMPARE(rowsOf(t, fields), rows);
}

void TestReportOrder::emptyNameDrillsDownToNullAndEmpty_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("guige");
    QTest::addColumn<QStringList>("bills");
    // The details get their key through the words of the filters, or, for a product, through the
    // model and specification.
    const Make customer = []() -> const report::Definition& { return KeyDetail(Key::Customer, Source::Sales); };
    const Make salesman = []() -> const report::Definition& { return KeyDetail(Key::Salesman, Source::Sales); };
    const Make product = []() -> const report::Definition& { return ProductDetail(Source::Sales); };
    const Make commission = []() -> const report::Definition& { return CommissionDetail(); };
    // Empty words ask for the lines without a customer; they do not lift the condition, or all
    // eleven bills would be listed.
    QTest::newRow("empty customer") << customer << QString() << QString() << QString() << QStringList{"XS-1", "XS-2"};
    QTest::newRow("named customer") << customer << "长沙" << QString() << QString() << QStringList{"XS-6", "XS-9"};
    // The same four lines that make up the 40.00 of the empty name in the salesman summary.
    QTest::newRow("empty salesman") << salesman << QString() << QString() << QString()
                                    << QStringList{"XS-1", "XS-2", "XS-6", "XS-7"};
    QTest::newRow("empty salesman's commission")
        << commission << QString() << QString() << QString() << QStringList{"XS-1", "XS-2", "XS-6", "XS-7"};
    // XS-9 comes before XS-10, so the details do not sort the bill number as text; the statement
    // above does list XS-10 before XS-7.
    QTest::newRow("named salesman's commission")
        << commission << "李四" << QString() << QString() << QStringList{"XS-9", "XS-10", "XS-11"};
    QTest::newRow("model without specification") << product << QString() << "BV" << QString() << QStringList{"XS-2"};
    QTest::newRow("neither model nor specification")
        << product << QString() << QString() << QString() << QStringList{"XS-8"};
    QTest::newRow("model and specification") << product << QString() << "铜线"
                                             << "国标" << QStringList{"XS-3", "XS-6", "XS-10", "XS-11"};
}

// A summary's row of the empty name merges NULL and ''; its detail lists
// both, and a given name still its own lines only.
void TestReportOrder::emptyNameDrillsDownToNullAndEmpty()
{
    QFETCH(Make, make);
    QFETCH(QString, words);
    QFETCH(QString, model);
    QFETCH(QString, guige);
    QFETCH(QStringList, bills);
    report::Filters f = may();
    f.words = words;
    // Both entries are set even when empty: for the product detail an empty value is itself the
    // condition sought.
    f.extra.insert(QStringLiteral("xinghao"), model);
    f.extra.insert(QStringLiteral("guige"), guige);
    const report::Table t = report::Run(make(), f, report::Patterns());
    QStringList listed;
    for (int r = 0; r < t.rows.size(); ++r) {
        // Only data rows name a bill to compare; the footer and any other kind of row are passed
        // over.
        if (t.rows[r].kind == report::Row::Kind::Data)
            listed << t.cell(r, QStringLiteral("fbillno"));
    }
    QCOMPARE(listed, bills);
}

QTEST_GUILESS_MAIN(TestReportOrder)
#include "tst_db_reportorder.moc"
