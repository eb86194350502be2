// The statement of account over many bills reads a few bills at a time in
// its own order (customer, kind, day, number, line): every row, its colour
// (returns grey), number and the footer as one whole read gives them (and
// so does the commission detail, in day order, its commission worked out
// from each line's amount and its product's rate); a
// bill split in that order (two bills sharing customer, kind, day and
// number) and rows changed after the search are still told right. Search
// words over a year list the same lines whether several connections found
// them first or the program's connection alone did (inside a transaction,
// where its own unsaved lines count). Customers come in pinyin order on
// every way the list is read: a year read from the index in character-code
// order, a month or words sorted by the database, the print.

#include "PagedReads.h"
#include "ReportRunner.h"
#include "SalesReportDefs.h"
#include "profit/ProfitReportDefs.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <memory>

using report::Row;

namespace {

const QDate kFrom(2024, 5, 1);
const QDate kTo(2024, 5, 31);

// Bills of 1 to 5 lines: deliveries and returns (negative), a few void,
// four customers (one of them NULL), figures that round at their halves.
void seed(int bills)
{
    sql::exec(QStringLiteral("DELETE FROM cqsalebill"));
    QRandomGenerator rnd(37);
    const double odd[] = {1.005, 2.675, 0.125, 1000.005, -0.005, 7};
    const QStringList customers = {QStringLiteral("甲公司"), QStringLiteral("乙工厂"), QStringLiteral("丙商行"),
                                   QString()};
    Transaction t;
    for (int id = 1; id <= bills; ++id) {
        const int ftype = id % 6 == 0 ? 2 : 1;
        const double sign = ftype == 2 ? -1 : 1;
        const int lines = 1 + int(rnd.bounded(5));
        const QString customer = customers[int(rnd.bounded(4))];
        const QDate day = kFrom.addDays(int(rnd.bounded(31)));
        for (int e = 1; e <= lines; ++e) {
            const double qty = sign * (rnd.bounded(3) == 0 ? odd[rnd.bounded(6)] : 1 + rnd.bounded(80) / 8.0);
            const double price = odd[rnd.bounded(6)];
            sql::exec(
                QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, "
                               "fname, fxinghao, fguige, funit, fqty, fprice, famount, fweight, FTDQty1, "
                               "fdescription, fyewuyuan) VALUES (:i, :e, :t, :no, :d, :c, :s, '电线', :x, '2.5', '米', "
                               ":q, :p, :a, :w, :td, :dsc, :y)"),
                {{QStringLiteral("i"), id},
                 {QStringLiteral("e"), e},
                 {QStringLiteral("t"), ftype},
                 {QStringLiteral("no"), QStringLiteral("SS-%1").arg(id, 4, 10, QLatin1Char('0'))},
                 {QStringLiteral("d"), day},
                 {QStringLiteral("c"), customer.isEmpty() ? QVariant() : QVariant(customer)},
                 {QStringLiteral("s"), id % 11 == 0 ? QStringLiteral("已作废") : QStringLiteral("未审核")},
                 {QStringLiteral("x"), e % 2 ? QStringLiteral("BV") : QStringLiteral("RVV")},
                 {QStringLiteral("q"), qty},
                 {QStringLiteral("p"), price},
                 {QStringLiteral("a"), qty * price},
                 {QStringLiteral("w"), qty * 0.35},
                 {QStringLiteral("td"), e == 1 ? QVariant(qty / 3) : QVariant()},
                 {QStringLiteral("dsc"), e % 2 ? QStringLiteral("红") : QString()},
                 {QStringLiteral("y"), id % 3 ? QStringLiteral("张三") : QStringLiteral("李四")}});
        }
    }
    // Rates of the two models: one a number, one that counts 0.
    sql::exec(QStringLiteral("DELETE FROM cqproduct"));
    sql::exec(
        QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FTCL) VALUES (1, 'bv', '2.5', '0.035'), "
                       "(2, 'RVV', '2.5', '5%')"));
    t.commit();
}

report::Filters may(const QString& words = {})
{
    report::Filters f;
    f.from = kFrom;
    f.to = kTo;
    f.words = words;
    return f;
}

// The whole year around May: a long period, read in the statement's order.
report::Filters year(const QString& words = {})
{
    report::Filters f = may(words);
    f.from = QDate(kFrom.year(), 1, 1);
    f.to = QDate(kFrom.year(), 12, 31);
    return f;
}

report::Patterns patterns()
{
    report::Patterns p;
    p.qty = QStringLiteral("#,##0.00");
    p.price = QStringLiteral("#0.000");
    p.amount = QStringLiteral("#,##0.00");
    p.weight = QStringLiteral("#0.0");
    return p;
}

} // namespace

class TestStatementPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        testusers::loginAdmin();
    }
    void init() { seed(150); }
    void cleanupTestCase() { m_db.reset(); }

    void pagedReadGivesTheWholeTable_data();
    void pagedReadGivesTheWholeTable();
    void commissionDetailPagedAsReadWhole();
    void billSplitByTheOrderIsReadWhole_data();
    void billSplitByTheOrderIsReadWhole();
    void countedByCustomer_data();
    void countedByCustomer();
    void rowsChangedAfterTheSearch();
    void everyLineReadInOrderFromItsIndex();
    void wordsOverAYearFoundFirst();
    void customersInNameOrder_data();
    void customersInNameOrder();
    void nameSavedDuringTheSearch();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestStatementPages::pagedReadGivesTheWholeTable_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("pageRows");
    QTest::addColumn<int>("order"); // 0 bottom up, 1 top down, 2 at random
    QTest::addColumn<bool>("wholeYear");
    QTest::newRow("every line, at random") << QString() << 5 << 2 << false;
    QTest::newRow("every line, bottom up") << QString() << 3 << 0 << false;
    QTest::newRow("every line, top down") << QString() << 7 << 1 << false;
    QTest::newRow("every line of a year, at random") << QString() << 5 << 2 << true;
    QTest::newRow("every line of a year, bottom up") << QString() << 3 << 0 << true;
    QTest::newRow("words") << QStringLiteral("BV 红") << 2 << 2 << false;
    QTest::newRow("one customer") << QStringLiteral("乙工厂") << 4 << 0 << false;
}

void TestStatementPages::pagedReadGivesTheWholeTable()
{
    QFETCH(QString, words);
    QFETCH(int, pageRows);
    QFETCH(int, order);
    QFETCH(bool, wholeYear);
    const report::Definition& def = salesrpt::Statement();
    const report::Filters f = wholeYear ? year(words) : may(words);
    const report::Table whole = report::Run(def, f, patterns());
    const int rows = int(whole.rows.size());
    QVERIFY(rows > 10);
    // Returns stand out, so the colours compared below mean something.
    int grey = 0;
    for (const Row& r : whole.rows)
        grey += r.colour == salesrpt::kReturnColour ? 1 : 0;
    QVERIFY(grey > 0);

    std::optional<report::LazyTable> paged = report::RunPaged(def, f, patterns(), pageRows);
    QVERIFY(paged.has_value());
    const report::LazyTable& t = *paged;
    QCOMPARE(t.rowCount(), rows);
    QVERIFY2(t.partial() && t.rowsRead() < rows / 2, qPrintable(QString::number(t.rowsRead())));
    pagedreads::expectKnownBeforeRead(t, whole);
    if (QTest::currentTestFailed())
        return;
    pagedreads::expectTheWholeTable(t, whole, order, 5);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(report::Dump(report::RunLazy(def, f, patterns()).table(), whole.fields),
             report::Dump(whole, whole.fields));
}

void TestStatementPages::commissionDetailPagedAsReadWhole()
{
    const report::Definition& def = salesrpt::CommissionDetail();
    const report::Filters f = may(QStringLiteral("张三"));
    const report::Table whole = report::Run(def, f, patterns());
    const int rows = int(whole.rows.size());
    QVERIFY(rows > 20);
    const int commission = whole.fieldIndex(QStringLiteral("FTCAmount"));
    QVERIFY(!whole.footer().cells[commission].isEmpty() && whole.footer().cells[commission] != QStringLiteral("0.00"));

    std::optional<report::LazyTable> paged = report::RunPaged(def, f, patterns(), 4);
    QVERIFY(paged.has_value());
    const report::LazyTable& t = *paged;
    QCOMPARE(t.rowCount(), rows);
    QVERIFY(t.partial());
    QCOMPARE(t.cells(rows - 1), whole.footer().cells);
    QRandomGenerator rnd(11);
    for (int i = 0; i < 15; ++i) {
        const int r = int(rnd.bounded(rows));
        QCOMPARE(t.cells(r), whole.rows[r].cells);
    }
    QCOMPARE(report::Dump(t.table(), t.fields()), report::Dump(whole, whole.fields));
}

void TestStatementPages::billSplitByTheOrderIsReadWhole_data()
{
    QTest::addColumn<bool>("twoBills");
    // Two bills of one customer, kind, day and number: their lines meet in
    // line order, so neither stands together.
    QTest::newRow("two bills tied in the order") << true;
    // One bill whose lines name two customers stands in two places.
    QTest::newRow("one bill under two customers") << false;
}

void TestStatementPages::billSplitByTheOrderIsReadWhole()
{
    QFETCH(bool, twoBills);
    for (int e = 1; e <= 2; ++e) {
        for (int id : {901, 902}) {
            if (!twoBills && id == 902)
                continue;
            const QString customer = !twoBills && e == 2 ? QStringLiteral("乙工厂") : QStringLiteral("甲公司");
            sql::exec(
                QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, "
                               "fqty, fprice, famount) VALUES (:i, :e, 1, 'SS-SAME', :d, :c, '未审核', 1, 2, 2)"),
                {{QStringLiteral("i"), id},
                 {QStringLiteral("e"), e},
                 {QStringLiteral("d"), kFrom.addDays(3)},
                 {QStringLiteral("c"), customer}});
        }
    }
    // Counted bill by bill, the whole read stands in. PostgreSQL counts the
    // lines by customer and kind, which no bill splits: it reads them a
    // customer at a time in the statement's order.
    const report::Filters f = may();
    const report::Table whole = report::Run(salesrpt::Statement(), f, patterns());
    const std::optional<report::LazyTable> paged = report::RunPaged(salesrpt::Statement(), f, patterns(), 3);
    if (sql::dialectOf(m_db->db()) == Dialect::SQLite) {
        QVERIFY(!paged.has_value());
        const report::LazyTable lazy = report::RunLazy(salesrpt::Statement(), f, patterns());
        QVERIFY(!lazy.partial());
        QCOMPARE(report::Dump(lazy.table(), lazy.fields()), report::Dump(whole, whole.fields));
    } else {
        QVERIFY(paged.has_value() && paged->partial());
        QCOMPARE(report::Dump(paged->table(), paged->fields()), report::Dump(whole, whole.fields));
    }
}

void TestStatementPages::countedByCustomer_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("byCustomer");
    QTest::newRow("customers as seeded") << QString() << true;
    // Two values one text tells apart (" 乙工厂" sorts before the others,
    // "乙工厂" among them): read bill by bill.
    QTest::newRow("a customer written with a leading space")
        << QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fqty, "
                          "fprice, famount) VALUES (801, 1, 1, 'SS-SP', '2024-05-09', ' 乙工厂', '未审核', 1, 2, 2)")
        << false;
    // One customer's lines over a few pages: its run would be read whole.
    QTest::newRow("a customer of more lines than a run holds")
        << QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < 5000) "
                          "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fqty, "
                          "fprice, famount) SELECT 1000 + x / 10, x % 10 + 1, 1, 'SS-B' || (x / 10), '2024-05-10', "
                          "'丁公司', '未审核', 1, 2.005, 2.005 FROM g")
        << false;
    // The statement of one customer: bill by bill reads less at first.
    QTest::newRow("one customer") << QStringLiteral("DELETE FROM cqsalebill WHERE fcs IS DISTINCT FROM '甲公司'")
                                  << false;
}

// A statement over a long period is counted in runs of customer and kind
// (the kind gives the colour), a few hundred rows where its bills are tens
// of thousands, and read a customer at a time; where a run cannot be read
// apart or is too long to read at once, it is counted bill by bill (SQLite:
// line by line). Either way the rows are the whole read's.
void TestStatementPages::countedByCustomer()
{
    QFETCH(QString, extra);
    QFETCH(bool, byCustomer);
    if (!extra.isEmpty())
        sql::exec(extra);
    const report::Filters f = year();
    const report::Table whole = report::Run(salesrpt::Statement(), f, patterns());
    QStringList statements;
    sql::setStatementObserver([&](const QString& s, const Binds&) { statements << s; });
    std::optional<report::LazyTable> paged = report::RunPaged(salesrpt::Statement(), f, patterns(), 3);
    sql::setStatementObserver({});
    QVERIFY(paged.has_value() && paged->partial());
    QVERIFY(!statements.isEmpty());
    // The first page is read by customer (SQLite lists the lines without
    // one first), or by bill.
    const bool readByCustomer = statements.last().contains(QStringLiteral("fcs IN ("))
                                || statements.last().contains(QStringLiteral("fcs IS NULL"));
    QVERIFY2(readByCustomer == byCustomer, qPrintable(statements.last()));
    QVERIFY2(statements.last().contains(QStringLiteral("FInterID IN (")) != byCustomer, qPrintable(statements.last()));
    if (byCustomer) {
        QCOMPARE(statements.size(), 2);
        QVERIFY2(statements.first().contains(QStringLiteral("GROUP BY fcs, ftype\n")), qPrintable(statements.first()));
    }
    const int rows = int(whole.rows.size());
    QCOMPARE(paged->rowCount(), rows);
    QCOMPARE(paged->cells(rows - 1), whole.footer().cells);
    pagedreads::expectTheWholeTable(*paged, whole, 2, 3);
}

void TestStatementPages::rowsChangedAfterTheSearch()
{
    const report::Filters f = may();
    const report::Definition& def = salesrpt::Statement();
    const report::Table before = report::Run(def, f, patterns());
    std::optional<report::LazyTable> paged = report::RunPaged(def, f, patterns(), 3);
    QVERIFY(paged.has_value() && paged->partial());
    const int rows = paged->rowCount();
    const int idAt = before.fieldIndex(QStringLiteral("FInterID"));
    const int amountAt = before.fieldIndex(QStringLiteral("famount"));
    // The bill of the last line listed loses its lines; another machine
    // saves a new bill that sorts first.
    const QString gone = before.rows[rows - 2].cells[idAt];
    {
        Transaction t;
        sql::exec(QStringLiteral("DELETE FROM cqsalebill WHERE FInterID = :i"),
                  {{QStringLiteral("i"), gone.toLongLong()}});
        sql::exec(
            QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, "
                           "fqty, fprice, famount) VALUES (999, 1, 1, 'SS-NEW', :d, '甲公司', '未审核', 1, 2, 2)"),
            {{QStringLiteral("d"), kFrom}});
        t.commit();
    }
    paged->readAll();
    QVERIFY(paged->changedSinceRun());
    // The rows counted at the search keep their places; the lines gone are
    // blank, the new bill is not slipped in, and the footer follows what is
    // shown.
    QCOMPARE(paged->rowCount(), rows);
    QSet<QString> voidIds;
    if (!def.voidField.isEmpty()) {
        for (QSqlQuery q =
                 sql::exec(QStringLiteral("SELECT DISTINCT FInterID FROM cqsalebill WHERE FBillStatus = '已作废'"));
             q.next();)
            voidIds << q.value(0).toString();
    }
    pagedreads::expectLinesAddUpToFooter(paged->table(), QStringLiteral("FInterID"), voidIds);
    QVERIFY(paged->cells(rows - 1) != before.footer().cells);
    QCOMPARE(paged->cells(rows - 2), QStringList(before.fields.size(), QString()));
    for (int r = 0; r < rows - 1; ++r) {
        if (before.rows[r].cells[idAt] != gone) {
            QCOMPARE(paged->cells(r)[idAt], before.rows[r].cells[idAt]);
            QCOMPARE(paged->cells(r)[amountAt], before.rows[r].cells[amountAt]);
        }
    }
}

// Every line of a long period, on SQLite: one pass over the index in the
// statement's order gives the runs of customer and kind with their sums; no
// statement over the bills, no sort, no line read from the table.
void TestStatementPages::everyLineReadInOrderFromItsIndex()
{
    if (sql::dialectOf(m_db->db()) != Dialect::SQLite)
        QSKIP("the order index is SQLite's");
    QList<QPair<QString, Binds>> statements;
    sql::setStatementObserver([&](const QString& s, const Binds& b) { statements.append({s, b}); });
    const std::optional<report::LazyTable> paged = report::RunPaged(salesrpt::Statement(), year(), patterns(), 3);
    sql::setStatementObserver({});
    QVERIFY(paged.has_value());
    QVERIFY(statements.size() >= 2);
    // The runs of customer and kind come grouped from the index; no
    // statement groups the bills.
    QVERIFY2(statements.first().first.contains(QStringLiteral("GROUP BY fcs, ftype\n")),
             qPrintable(statements.first().first));
    for (const auto& s : std::as_const(statements))
        QVERIFY2(!s.first.contains(QStringLiteral("GROUP BY FInterID")), qPrintable(s.first));
    QStringList plan;
    QSqlQuery q = sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statements.first().first,
                            statements.first().second);
    while (q.next())
        plan << q.value(3).toString();
    QVERIFY2(plan.join('\n').contains(QRegularExpression(QStringLiteral("COVERING INDEX lx_\\w+"))),
             qPrintable(plan.join('\n')));
    QVERIFY2(!plan.join('\n').contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan.join('\n')));
}

namespace {

// Lines with the words in other months and in late columns, a void one
// among them.
void spreadOverTheYear()
{
    Transaction t;
    for (int i = 0; i < 24; ++i) {
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, "
                                 "fxinghao, fmemo9, FLinkProperty5, fqty, fprice, famount) VALUES (:i, 1, :t, :no, :d, "
                                 "'丁公司', :s, :x, :m, :p, 2, 3, 6)"),
                  {{QStringLiteral("i"), 500 + i},
                   {QStringLiteral("t"), i % 4 == 0 ? 2 : 1},
                   {QStringLiteral("no"), QStringLiteral("SY-%1").arg(i)},
                   {QStringLiteral("d"), QDate(kFrom.year(), 1 + i / 2, 1 + 27 * (i % 2))},
                   {QStringLiteral("s"), i == 7 ? QStringLiteral("已作废") : QStringLiteral("未审核")},
                   {QStringLiteral("x"), i % 3 ? QStringLiteral("bv") : QStringLiteral("RVV")},
                   {QStringLiteral("m"), i % 2 ? QStringLiteral("大红") : QString()},
                   {QStringLiteral("p"), i % 2 ? QString() : QStringLiteral("红色")}});
    }
    t.commit();
}

bool foundFirst(const QList<QPair<QString, Binds>>& statements)
{
    for (const auto& s : statements) {
        if (s.first.contains(QStringLiteral("json_each")))
            return true;
    }
    return false;
}

} // namespace

void TestStatementPages::wordsOverAYearFoundFirst()
{
    spreadOverTheYear();
    const report::Definition& def = salesrpt::Statement();
    const report::Filters f = year(QStringLiteral("BV 红"));
    const bool lite = sql::dialectOf(m_db->db()) == Dialect::SQLite;
    QList<QPair<QString, Binds>> statements;
    sql::setStatementObserver([&](const QString& s, const Binds& b) { statements.append({s, b}); });
    const report::Table found = report::Run(def, f, patterns());
    const auto lazyFound = report::Dump(report::RunLazy(def, f, patterns()).table(), found.fields);
    QCOMPARE(foundFirst(statements), lite);
    statements.clear();
    // Inside a transaction the program's connection reads alone.
    Transaction t;
    const report::Table alone = report::Run(def, f, patterns());
    QVERIFY(!foundFirst(statements));
    QCOMPARE(report::Dump(found, found.fields), report::Dump(alone, alone.fields));
    QCOMPARE(lazyFound, report::Dump(alone, alone.fields));
    // Lines of several months, the year's lines among them.
    const int dayAt = found.fieldIndex(QStringLiteral("FDate"));
    QSet<QString> months;
    for (const Row& r : found.rows)
        months.insert(r.cells[dayAt].left(7));
    QVERIFY2(months.size() >= 10, qPrintable(QStringList(months.begin(), months.end()).join(' ')));
    // A line not yet saved is listed too.
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fxinghao, "
                       "fdescription, fqty, fprice, famount) VALUES (990, 1, 1, 'SY-NEW', :d, '丁公司', '未审核', "
                       "'BV', '红', 1, 1, 1)"),
        {{QStringLiteral("d"), QDate(kFrom.year(), 11, 3)}});
    statements.clear();
    const report::Table unsaved = report::Run(def, f, patterns());
    sql::setStatementObserver({});
    QVERIFY(!foundFirst(statements));
    QCOMPARE(unsaved.rows.size(), found.rows.size() + 1);
}

namespace {

// In the order a Chinese reader expects: digits, Chinese names by pinyin
// (阿 a, 北方 bei fang, 北京 bei jing, 陈 chen, 东 dong, 张 zhang), which
// character codes do not give (东 4E1C, 北 5317, 张 5F20, 阿 963F, 陈
// 9648), then Latin letters of either case; last one name written two ways
// (é as one character or as e and its accent), which the collation holds
// equal: by character code, e (0065) before é (00E9), on both engines.
const QStringList kCustomersByName{QStringLiteral("123线缆"),    QStringLiteral("阿里五金"), QStringLiteral("北方电线"),
                                   QStringLiteral("北京电线"),   QStringLiteral("陈记线材"), QStringLiteral("东方线缆"),
                                   QStringLiteral("张三电缆"),   QStringLiteral("A电工"),    QStringLiteral("b五金"),
                                   QStringLiteral("Cafe\u0301"), QStringLiteral("Caf\u00e9")};

// Each customer's bills, ids given in character-code order of the names:
// two deliveries and a return (runs of both kinds), one to three lines
// each, every line's quantity its own; one bill without a customer.
void seedNames()
{
    sql::exec(QStringLiteral("DELETE FROM cqsalebill"));
    QStringList names = kCustomersByName;
    std::sort(names.begin(), names.end());
    names << QString();
    Transaction t;
    int id = 0;
    for (const QString& name : std::as_const(names)) {
        for (int bill = 0; bill < 3; ++bill) {
            ++id;
            const int ftype = bill == 1 ? 2 : 1;
            for (int e = 1; e <= 1 + (id % 3); ++e) {
                const double qty = (ftype == 2 ? -1 : 1) * (id * 10 + e);
                sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, "
                                         "FBillStatus, fname, fxinghao, fqty, fprice, famount) VALUES (:i, :e, :t, "
                                         ":no, :d, :c, '未审核', '铜线', 'BV', :q, 2, :a)"),
                          {{QStringLiteral("i"), id},
                           {QStringLiteral("e"), e},
                           {QStringLiteral("t"), ftype},
                           {QStringLiteral("no"), QStringLiteral("SS-%1").arg(id, 3, 10, QLatin1Char('0'))},
                           {QStringLiteral("d"), kFrom.addDays((id * 7) % 31)},
                           {QStringLiteral("c"), name.isEmpty() ? QVariant() : QVariant(name)},
                           {QStringLiteral("q"), qty},
                           {QStringLiteral("a"), qty * 2}});
            }
        }
    }
    t.commit();
}

// 5001 lines of one customer in 501 bills on one day: more than a run of
// customer and kind is read at once.
void addBigCustomer(const QString& name)
{
    sql::exec(QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < 5000) "
                             "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, "
                             "fqty, fprice, famount) SELECT 1000 + x / 10, x % 10 + 1, 1, 'SS-B' || (x / 10), "
                             "'2024-05-10', :c, '未审核', x % 900 + 1, 2, 2 * (x % 900 + 1) FROM g"),
              {{QStringLiteral("c"), name}});
}

// The customers of a table's data rows, each where its lines start.
QStringList customersOf(const report::Table& table)
{
    const int customerAt = table.fieldIndex(QStringLiteral("fcs"));
    QStringList customers;
    for (const Row& r : table.rows) {
        if (r.kind == Row::Kind::Data && (customers.isEmpty() || customers.last() != r.cells[customerAt]))
            customers << r.cells[customerAt];
    }
    return customers;
}

} // namespace

void TestStatementPages::customersInNameOrder_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("wholeYear");
    QTest::addColumn<bool>("bigCustomer");
    // SQLite: runs of customer and kind from the index, in code order, put
    // in name order by the program.
    QTest::newRow("a year, every line") << QString() << true << false;
    // A run too long to read at once: SQLite reads the lines from the index
    // and the program puts the bills in name order.
    QTest::newRow("a year, a customer of more lines than a run holds") << QString() << true << true;
    // Sorted by the database.
    QTest::newRow("a month, every line") << QString() << false << false;
    QTest::newRow("a year, words") << QStringLiteral("电") << true << false;
}

void TestStatementPages::customersInNameOrder()
{
    QFETCH(QString, words);
    QFETCH(bool, wholeYear);
    QFETCH(bool, bigCustomer);
    QStringList codeOrder = kCustomersByName;
    std::sort(codeOrder.begin(), codeOrder.end());
    QVERIFY(codeOrder != kCustomersByName);
    seedNames();
    if (bigCustomer)
        addBigCustomer(QStringLiteral("陈记线材"));
    const bool lite = sql::dialectOf(m_db->db()) == Dialect::SQLite;
    const report::Definition& def = salesrpt::Statement();
    const report::Filters f = wholeYear ? year(words) : may(words);

    // No customer: first on both engines.
    QStringList expected;
    for (const QString& name : kCustomersByName) {
        if (name.contains(words))
            expected << name;
    }
    if (words.isEmpty())
        expected.prepend(QString());

    const report::Table whole = report::Run(def, f, patterns());
    const int customerAt = whole.fieldIndex(QStringLiteral("fcs"));
    const int idAt = whole.fieldIndex(QStringLiteral("FInterID"));
    const int qtyAt = whole.fieldIndex(QStringLiteral("fqty"));
    const int kindAt = whole.fieldIndex(QStringLiteral("ftype"));
    const QStringList customers = customersOf(whole);
    // Each customer's lines stand together.
    QCOMPARE(QSet<QString>(customers.cbegin(), customers.cend()).size(), customers.size());
    QCOMPARE(customers, expected);
    QStringList lines;
    for (const Row& r : whole.rows) {
        if (r.kind == Row::Kind::Data)
            lines << r.cells[idAt] + QLatin1Char('/') + r.cells[qtyAt];
    }
    // Within a customer deliveries before returns.
    for (int r = 1; r < whole.rows.size(); ++r) {
        const Row& a = whole.rows[r - 1];
        const Row& b = whole.rows[r];
        if (a.kind == Row::Kind::Data && b.kind == Row::Kind::Data && a.cells[customerAt] == b.cells[customerAt])
            QVERIFY2(a.cells[kindAt] <= b.cells[kindAt], qPrintable(a.cells[idAt] + ' ' + b.cells[idAt]));
    }

    QStringList statements;
    sql::setStatementObserver([&](const QString& s, const Binds&) { statements << s; });
    std::optional<report::LazyTable> paged = report::RunPaged(def, f, patterns(), 3);
    sql::setStatementObserver({});
    QVERIFY(paged.has_value() && paged->partial());
    // Kinds and colours (returns grey) moved with their bills into name order.
    pagedreads::expectKnownBeforeRead(*paged, whole);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!statements.isEmpty());
    // The first page read by customer (runs of customer and kind; on
    // PostgreSQL, which groups them by hashing, over any period), or by bill.
    const bool byCustomer = statements.last().contains(QStringLiteral("fcs IN ("))
                            || statements.last().contains(QStringLiteral("fcs IS NULL"));
    QCOMPARE(byCustomer, !bigCustomer && (lite ? words.isEmpty() && wholeYear : true));
    // From the index: its own order, no sort by the collation.
    if (lite && wholeYear && words.isEmpty()) {
        for (const QString& s : std::as_const(statements))
            QVERIFY2(!s.contains(QStringLiteral("COLLATE")), qPrintable(s));
        // Line by line, each line's name told by its tag.
        QCOMPARE(statements.filter(QStringLiteral("merlo_name_tag(fcs)")).size(), bigCustomer ? 1 : 0);
    }
    const int rows = int(whole.rows.size());
    QCOMPARE(paged->rowCount(), rows);
    // What an export reads: the bills in name order, each read and let go.
    pagedreads::expectBlocksLeftUnread(*paged, whole, pagedreads::readingOrder(rows, 2, 9), 13);
    if (QTest::currentTestFailed())
        return;
    pagedreads::expectTheWholeTable(*paged, whole, 2, 3);
    if (QTest::currentTestFailed())
        return;

    // The print lists the lines in the screen's order.
    const report::Query print = salesrpt::StatementPrintQuery(f);
    QSqlQuery q = sql::exec(print.statement, print.binds);
    QStringList printed;
    while (q.next())
        printed << q.value(QStringLiteral("FInterID")).toString() + QLatin1Char('/')
                       + QString::number(q.value(QStringLiteral("fqty")).toDouble(), 'f', 2);
    QCOMPARE(printed, lines);
}

// Another machine saves a bill of a new customer between the count of the
// runs and the lines read from the index: its name was not counted, so the
// lines are read again sorted by the database, the new customer in its place.
void TestStatementPages::nameSavedDuringTheSearch()
{
    if (sql::dialectOf(m_db->db()) != Dialect::SQLite)
        QSKIP("the order index is SQLite's");
    seedNames();
    addBigCustomer(QStringLiteral("陈记线材"));
    const report::Filters f = year();
    QStringList statements;
    bool saved = false;
    sql::setStatementObserver([&](const QString& s, const Binds&) {
        statements << s;
        if (!saved && s.contains(QStringLiteral("merlo_name_tag("))) {
            saved = true;
            // 北海 bei hai: between 北方 and 北京.
            sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, "
                                     "FBillStatus, fqty, fprice, famount) VALUES (990, 1, 1, 'SS-990', '2024-06-01', "
                                     "'北海线材', '未审核', 3, 2, 6)"));
        }
    });
    std::optional<report::LazyTable> paged = report::RunPaged(salesrpt::Statement(), f, patterns(), 3);
    sql::setStatementObserver({});
    QVERIFY(saved);
    QVERIFY(paged.has_value() && paged->partial());
    const report::Table whole = report::Run(salesrpt::Statement(), f, patterns());
    pagedreads::expectKnownBeforeRead(*paged, whole);
    if (QTest::currentTestFailed())
        return;
    // Read again, sorted by the database.
    qsizetype insert = 0;
    while (insert < statements.size() && !statements[insert].startsWith(QStringLiteral("INSERT")))
        ++insert;
    QVERIFY(insert > 0 && insert + 1 < statements.size());
    QVERIFY2(statements[insert + 1].contains(QStringLiteral("ORDER BY fcs COLLATE merlo_pinyin"))
                 && !statements[insert + 1].contains(QStringLiteral("merlo_name_tag")),
             qPrintable(statements[insert + 1]));
    QCOMPARE(customersOf(whole).mid(3, 3),
             (QStringList{QStringLiteral("北方电线"), QStringLiteral("北海线材"), QStringLiteral("北京电线")}));
    QCOMPARE(report::Dump(paged->table(), paged->fields()), report::Dump(whole, whole.fields));
}

QTEST_GUILESS_MAIN(TestStatementPages)
#include "tst_db_statementpages.moc"
