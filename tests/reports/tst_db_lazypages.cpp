// A long list read a page of bills at a time gives the table the whole read
// gives: every row below the first page, the subtotal rows, the row kinds
// and numbers and the footer (known before the later bills are read), read in
// any order; and the runner tells when a list cannot be paged or changed
// under it.

#include "FieldList.h"
#include "ProcureFinderQueries.h"
#include "PagedReads.h"
#include "ReportRunner.h"
#include "RowArrays.h"
#include "RowsFoundFirst.h"
#include "SaleFinderQueries.h"
#include "SelectBuilder.h"
#include "ShownSums.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

using report::Row;

namespace {

const QDate kDay(2024, 6, 1);

// Bills of 1 to 6 lines over June, some of them void, every kind of figure the cells round:
// halves that only the 15-digit form rounds up (1.005, 2.675), negatives,
// whole and half piece counts. Sales table: delivery notes (1) and returns (2);
// purchase table: stock-in (1) and returns (2).
void seed(int bills)
{
    for (const char* t : {"cqsalebill", "cqcgbill"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    QRandomGenerator rnd(7);
    const double odd[] = {1.005, 2.675, 1000.005, -0.005, 0.125, 3.3, 0};
    Transaction t;
    for (const char* table : {"cqsalebill", "cqcgbill"}) {
        for (int id = 1; id <= bills; ++id) {
            const int ftype = id % 5 == 0 ? 2 : 1;
            const double sign = ftype == 2 ? -1 : 1;
            const int lines = 1 + int(rnd.bounded(6));
            for (int e = 1; e <= lines; ++e) {
                const double qty = sign * (rnd.bounded(3) == 0 ? odd[rnd.bounded(7)] : 1 + rnd.bounded(900) / 8.0);
                const double price = rnd.bounded(4) == 0 ? odd[rnd.bounded(7)] : 1 + rnd.bounded(5000) / 100.0;
                const bool sales = QByteArray(table) == "cqsalebill";
                Binds binds{{QStringLiteral("i"), id},
                            {QStringLiteral("e"), e},
                            {QStringLiteral("t"), ftype},
                            {QStringLiteral("no"), QStringLiteral("NO-%1").arg(id, 5, 10, QLatin1Char('0'))},
                            {QStringLiteral("d"), kDay.addDays(id % 30)},
                            {QStringLiteral("c"), QStringLiteral("单位%1").arg(id % 7)},
                            {QStringLiteral("s"), id % 11 == 4  ? QStringLiteral("已作废")
                                                  : id % 3 == 0 ? QStringLiteral("已审核")
                                                                : QStringLiteral("未审核")},
                            {QStringLiteral("n"), e % 2 ? QStringLiteral("铜线") : QStringLiteral("铝线")},
                            {QStringLiteral("q"), qty},
                            {QStringLiteral("p"), price},
                            {QStringLiteral("a"), qty * price},
                            {QStringLiteral("w"), qty * 0.9},
                            {QStringLiteral("j"), e % 3 == 0 ? 2.5 : double(e)},
                            {QStringLiteral("z"), QStringLiteral("张三")}};
                if (sales)
                    binds.insert(QStringLiteral("g"), price / 3); // the margin's personal cost
                sql::exec(QStringLiteral("INSERT INTO %1 (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, "
                                         "fname, fxinghao, fqty, fprice, famount, fweight, FJIANQTY, fzhidan%2) "
                                         "VALUES (:i, :e, :t, :no, :d, :c, :s, :n, 'T1', :q, :p, :a, :w, :j, :z%3)")
                              .arg(QString::fromLatin1(table), sales ? QStringLiteral(", FGRCB") : QString(),
                                   sales ? QStringLiteral(", :g") : QString()),
                          binds);
            }
        }
    }
    t.commit();
}

// A list of our own beside the finders': a footer field worked out in code
// (its narrow pass reads whole rows) and one read as text.
// computedLines' lines led by the customer, not by their bills: a list
// that cannot be paged.
report::Query ledByCustomer(const report::Filters& f)
{
    return report::SelectBuilder(QStringLiteral("FInterID, fbillno, fcs, fname, FJIANQTY, FDate, fqty, famount"),
                                 QStringLiteral("cqsalebill"))
        .days(QStringLiteral("FDate"), f.from, f.to)
        .orderBy(QStringLiteral("fcs, FInterID DESC"))
        .query();
}

const report::Definition& computedLines()
{
    static const report::Definition d = [] {
        report::Definition d;
        d.key = QStringLiteral("PagedComputed");
        d.grouping = report::Grouping{};
        d.fields = report::FieldList()
                       .texts(QStringLiteral("FInterID, fbillno, fcs, fname, FJIANQTY"))
                       .dates(QStringLiteral("FDate"))
                       .formatted(QStringLiteral("fqty"), report::Pattern::Qty)
                       .computed(
                           QStringLiteral("fdouble"), report::Pattern::Amount,
                           [](const report::ResultRow& q) { return q.value(QStringLiteral("famount")).toDouble() * 2; })
                       .footer(QStringLiteral("fqty, fdouble, FJIANQTY"))
                       .subtotal(QStringLiteral("fqty"), report::Pattern::Qty)
                       .subtotal(QStringLiteral("fdouble"), report::Pattern::Amount)
                       .header(QStringLiteral("fbillno, fcs, FDate"))
                       .fields();
        d.query = [](const report::Filters& f) {
            return report::SelectBuilder(
                       QStringLiteral("FInterID, fbillno, fcs, fname, FJIANQTY, FDate, fqty, famount"),
                       QStringLiteral("cqsalebill"))
                .days(QStringLiteral("FDate"), f.from, f.to)
                .words(f.words, report::Columns(QStringLiteral("fcs, fname")))
                .orderBy(QStringLiteral("FInterID DESC, FEntryID ASC"))
                .query();
        };
        return d;
    }();
    return d;
}

// A list whose bills are told apart by a text key (the bill number), so the
// narrow pass compares keys as texts rather than as whole numbers.
const report::Definition& textKeyLines()
{
    static const report::Definition d = [] {
        report::Definition d;
        d.key = QStringLiteral("PagedTextKey");
        d.idField = QStringLiteral("fbillno");
        d.grouping = report::Grouping{};
        d.fields = report::FieldList()
                       .texts(QStringLiteral("fbillno, fcs, fname"))
                       .formatted(QStringLiteral("fqty"), report::Pattern::Qty)
                       .formatted(QStringLiteral("famount"), report::Pattern::Amount)
                       .footer(QStringLiteral("fqty, famount"))
                       .subtotal(QStringLiteral("fqty"), report::Pattern::Qty)
                       .header(QStringLiteral("fcs"))
                       .fields();
        d.query = [](const report::Filters& f) {
            return report::SelectBuilder(QStringLiteral("fbillno, fcs, fname, fqty, famount"),
                                         QStringLiteral("cqcgbill"))
                .days(QStringLiteral("FDate"), f.from, f.to)
                .orderBy(QStringLiteral("fbillno ASC, FEntryID ASC"))
                .query();
        };
        return d;
    }();
    return d;
}

// A list that names the fields a row colour would read but colours
// nothing, one of them missing from its select list: the fields are left
// alone, as a list without colour has none to read.
const report::Definition& colourFieldsWithoutColour()
{
    static const report::Definition d = [] {
        report::Definition d = textKeyLines();
        d.key = QStringLiteral("PagedColourFieldsOnly");
        d.idField = QStringLiteral("FInterID");
        d.rowColourFields = {QStringLiteral("FBillStatus"), QStringLiteral("fcs")};
        d.query = [](const report::Filters& f) {
            return report::SelectBuilder(QStringLiteral("FInterID, fbillno, fcs, fname, fqty, famount"),
                                         QStringLiteral("cqcgbill"))
                .days(QStringLiteral("FDate"), f.from, f.to)
                .orderBy(QStringLiteral("FInterID DESC, FEntryID ASC"))
                .query();
        };
        return d;
    }();
    return d;
}

using DefFn = const report::Definition& (*)();

report::Filters june(bool subtotals, const QString& words = {})
{
    report::Filters f;
    f.from = kDay;
    f.to = QDate(2024, 6, 30);
    f.subtotals = subtotals;
    f.words = words;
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

// The list a row of pagedReadGivesTheWholeTable_data names, read whole and
// a page of bills at a time.
struct BothReads {
    DefFn def = nullptr;
    report::Filters filters;
    report::Table whole;
    std::optional<report::LazyTable> paged;
};

BothReads readBoth()
{
    QFETCH(DefFn, def);
    QFETCH(bool, subtotals);
    QFETCH(QString, words);
    QFETCH(int, pageRows);
    BothReads r;
    r.def = def;
    r.filters = june(subtotals, words);
    r.whole = report::Run(def(), r.filters, patterns());
    r.paged = report::RunPaged(def(), r.filters, patterns(), pageRows);
    return r;
}

} // namespace

class TestLazyPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        testusers::loginAdmin();
        seed(240);
    }
    void cleanupTestCase() { m_db.reset(); }

    void pagedReadGivesTheWholeTable_data();
    void pagedReadGivesTheWholeTable();
    void oneFieldOfEveryRowLetsTheRowsGo_data();
    void oneFieldOfEveryRowLetsTheRowsGo();
    void rowsReadInBlocksLetTheRowsGo_data();
    void rowsReadInBlocksLetTheRowsGo();
    void rowsReadOutOfOrderReadFewBills_data();
    void rowsReadOutOfOrderReadFewBills();
    void rowsInSightAreReadInOneStatement_data();
    void rowsInSightAreReadInOneStatement();
    void listsThatAreReadWhole_data();
    void listsThatAreReadWhole();
    void nothingFoundSearchesTheLinesOnce_data();
    void nothingFoundSearchesTheLinesOnce();
    void aSearchRepeatedLaysItsRowsWhereTheLastOnesWere();
    void billsChangedAfterTheSearch();
    void aListAddsUpWhileOthersResave_data();
    void aListAddsUpWhileOthersResave();
    void voidBillsAreListedButNotSummed_data();
    void voidBillsAreListedButNotSummed();
    void footerSummedApartIsTheLinesFooter_data();
    void footerSummedApartIsTheLinesFooter();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestLazyPages::pagedReadGivesTheWholeTable_data()
{
    QTest::addColumn<DefFn>("def");
    QTest::addColumn<bool>("subtotals");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("pageRows");
    QTest::addColumn<int>("order"); // 0 bottom up, 1 top down, 2 at random

    QTest::newRow("purchase lines, subtotals, bottom up")
        << DefFn(&procurefinder::QueryProcureInDetail) << true << QString() << 7 << 0;
    QTest::newRow("purchase lines, no subtotals, at random")
        << DefFn(&procurefinder::QueryProcureInDetail) << false << QString() << 5 << 2;
    QTest::newRow("purchase returns, subtotals, top down")
        << DefFn(&procurefinder::QueryProcureReturnDetail) << true << QString() << 3 << 1;
    QTest::newRow("purchase bills summed, at random")
        << DefFn(&procurefinder::QueryProcureInSummary) << false << QString() << 4 << 2;
    QTest::newRow("purchase lines with words")
        << DefFn(&procurefinder::QueryProcureInDetail) << true << QStringLiteral("铜线 单位3") << 2 << 0;
    QTest::newRow("delivery lines, computed margin")
        << DefFn(&salefinder::QueryDeliveryDetail) << true << QString() << 9 << 2;
    QTest::newRow("delivery notes summed") << DefFn(&salefinder::QueryDeliverySummary) << false << QString() << 6 << 0;
    QTest::newRow("sales returns, subtotals") << DefFn(&salefinder::QueryReturnDetail) << true << QString() << 5 << 1;
    QTest::newRow("own list, computed footer") << DefFn(&computedLines) << true << QString() << 8 << 2;
    QTest::newRow("bills told apart by a text key") << DefFn(&textKeyLines) << true << QString() << 6 << 2;
    QTest::newRow("colour fields named, no colour")
        << DefFn(&colourFieldsWithoutColour) << false << QString() << 5 << 2;
    // One customer's bills lie far apart among the keys: read by their keys.
    QTest::newRow("bills far apart, top down")
        << DefFn(&salefinder::QueryDeliveryDetail) << true << QStringLiteral("单位3") << 4 << 1;
    QTest::newRow("bills far apart, bottom up")
        << DefFn(&procurefinder::QueryProcureInDetail) << false << QStringLiteral("单位5") << 3 << 0;
    QTest::newRow("one page holds all") << DefFn(&procurefinder::QueryProcureInDetail) << true << QString() << 100000
                                        << 0;
}

void TestLazyPages::pagedReadGivesTheWholeTable()
{
    QFETCH(int, pageRows);
    QFETCH(int, order);
    const BothReads read = readBoth();
    const report::Table& whole = read.whole;
    QVERIFY(whole.rows.size() > 3);

    QVERIFY(read.paged.has_value());
    const report::LazyTable& t = *read.paged;
    const int rows = int(whole.rows.size());
    QCOMPARE(t.rowCount(), rows);
    const bool allInOnePage = pageRows >= rows;
    QCOMPARE(t.partial(), !allInOnePage);
    if (!allInOnePage)
        QVERIFY2(t.rowsRead() < rows / 2, qPrintable(QString::number(t.rowsRead())));

    // Kinds, numbers, colours and the footer are known before the later
    // bills are read.
    pagedreads::expectKnownBeforeRead(t, whole);
    if (QTest::currentTestFailed())
        return;
    pagedreads::expectTheWholeTable(t, whole, order, 11);
    if (QTest::currentTestFailed())
        return;
    // RunLazy takes the paged read for the same list.
    QCOMPARE(report::Dump(report::RunLazy(read.def(), read.filters, patterns()).table(), t.fields()),
             report::Dump(whole, whole.fields));
}

void TestLazyPages::oneFieldOfEveryRowLetsTheRowsGo_data()
{
    pagedReadGivesTheWholeTable_data();
}

void TestLazyPages::oneFieldOfEveryRowLetsTheRowsGo()
{
    // What a sort asks for: one field of every row, as the whole read gives
    // it, with the bills not read before left unread (a sort keeps its keys,
    // not the rows' values); the rows read later are still the whole read's.
    QFETCH(int, order);
    const BothReads read = readBoth();
    const report::Table& whole = read.whole;
    QVERIFY(read.paged.has_value());
    const report::LazyTable& t = *read.paged;
    const int rows = int(whole.rows.size());
    // A page in the middle read before, as a scrolled window has.
    t.cells(rows / 2);
    const int readBefore = t.rowsRead();
    const bool partial = t.partial();
    for (int i = 0; i < t.fields().size(); ++i) {
        const std::vector<QString> cells = t.fieldCells(i);
        QCOMPARE(int(cells.size()), rows);
        for (int r = 0; r < rows; ++r) {
            if (cells[size_t(r)] != whole.rows[r].cells[i])
                QFAIL(qPrintable(QStringLiteral("field %1, row %2: \"%3\", expected \"%4\"")
                                     .arg(t.fields()[i])
                                     .arg(r)
                                     .arg(cells[size_t(r)], whole.rows[r].cells[i])));
        }
        QCOMPARE(t.rowsRead(), readBefore);
        QCOMPARE(t.partial(), partial);
    }
    pagedreads::expectTheWholeTable(t, whole, order, 5);
}

void TestLazyPages::rowsReadInBlocksLetTheRowsGo_data()
{
    pagedReadGivesTheWholeTable_data();
}

void TestLazyPages::rowsReadInBlocksLetTheRowsGo()
{
    // What an export asks for: every row's cells a block at a time (blocks
    // that cut bills and subtotal runs, some bills read before, a block of
    // rows out of the list's order as a sorted grid has them), each as the
    // whole read gives it, the bills not read before left unread.
    QFETCH(int, order);
    const BothReads read = readBoth();
    const report::Table& whole = read.whole;
    QVERIFY(read.paged.has_value());
    const report::LazyTable& t = *read.paged;
    const int rows = int(whole.rows.size());
    t.cells(rows / 2);
    pagedreads::expectBlocksLeftUnread(t, whole, pagedreads::readingOrder(rows, order, 9), 13);
    if (QTest::currentTestFailed())
        return;
    pagedreads::expectTheWholeTable(t, whole, order, 5);
}

void TestLazyPages::rowsReadOutOfOrderReadFewBills_data()
{
    pagedReadGivesTheWholeTable_data();
}

void TestLazyPages::rowsReadOutOfOrderReadFewBills()
{
    // A sorted grid shows rows of bills far apart: each row read out of the
    // list's order reads a few bills from its own on, not a run that grows
    // with every read (which would soon read them all).
    const BothReads read = readBoth();
    const report::Table& whole = read.whole;
    QVERIFY(read.paged.has_value());
    const report::LazyTable& t = *read.paged;
    const int rows = int(whole.rows.size());
    const QList<int> sequence = pagedreads::readingOrder(rows, 2, 3);
    const int asked = std::min(12, int(sequence.size()));
    const int before = t.rowsRead();
    for (int k = 0; k < asked; ++k) {
        const int r = sequence[k];
        QCOMPARE(t.cellsOutOfOrder(r), whole.rows[r].cells);
    }
    // At most 64 rows and the last bill's (six lines and its subtotal) a read.
    QVERIFY2(t.rowsRead() - before <= asked * (64 + 7),
             qPrintable(QStringLiteral("%1 rows read for %2").arg(t.rowsRead() - before).arg(asked)));
    pagedreads::expectReadAsWhole(t, whole, pagedreads::readingOrder(rows, 1, 5));
}

void TestLazyPages::rowsInSightAreReadInOneStatement_data()
{
    pagedReadGivesTheWholeTable_data();
}

void TestLazyPages::rowsInSightAreReadInOneStatement()
{
    // The rows a sorted grid is about to paint lie in bills far apart: their
    // bills are read in one statement, and only theirs.
    const BothReads read = readBoth();
    const report::Table& whole = read.whole;
    QVERIFY(read.paged.has_value());
    const report::LazyTable& t = *read.paged;
    const int rows = int(whole.rows.size());
    // A middle page read before, as a scrolled window has; then a screen of
    // rows picked at random, a row read already and the footer among them.
    t.cells(rows / 2);
    QList<int> sequence = pagedreads::readingOrder(rows, 2, 7).mid(0, 30);
    sequence << rows / 2 << rows - 1;
    const std::vector<int> inSight(sequence.cbegin(), sequence.cend());
    const int before = t.rowsRead();
    const int expected = t.partial() ? 1 : 0;
    int statements = 0;
    sql::setStatementObserver([&statements](const QString&, const Binds&) { ++statements; });
    const auto stopCounting = qScopeGuard([] { sql::setStatementObserver({}); });
    t.readRows(inSight);
    QCOMPARE(statements, expected);
    // Each of those rows is the whole read's without a statement more.
    for (int r : inSight)
        QCOMPARE(t.cellsOutOfOrder(r), whole.rows[r].cells);
    QCOMPARE(statements, expected);
    // Only their bills were read: a whole bill (and its subtotal) a row at most.
    const int bill = read.filters.subtotals ? 7 : 6;
    QVERIFY2(t.rowsRead() - before <= int(inSight.size()) * bill,
             qPrintable(QStringLiteral("%1 rows read for %2").arg(t.rowsRead() - before).arg(inSight.size())));
    // Told again, they take no statement.
    t.readRows(inSight);
    QCOMPARE(statements, expected);
    pagedreads::expectTheWholeTable(t, whole, 1, 5);
}

void TestLazyPages::listsThatAreReadWhole_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("statement rewritten after composing") << 0;
    QTest::newRow("rows worked out in code") << 1;
    QTest::newRow("block key of several fields") << 2;
    QTest::newRow("led by another order") << 3;
    QTest::newRow("nothing found") << 4;
    QTest::newRow("rows left out") << 5;
}

void TestLazyPages::listsThatAreReadWhole()
{
    QFETCH(int, which);
    report::Definition d = computedLines();
    report::Filters f = june(true);
    switch (which) {
    case 0:
        d.query = [](const report::Filters& f) {
            report::Query q = computedLines().query(f);
            q.statement.replace(QStringLiteral("FInterID DESC"), QStringLiteral("FInterID ASC"));
            return q;
        };
        break;
    case 1:
        d.rows = [](const report::Filters&) { return QList<QVariantList>{{1, QStringLiteral("x")}}; };
        break;
    case 2:
        d.grouping->keyFields = QStringList{QStringLiteral("FInterID"), QStringLiteral("fcs")};
        break;
    case 3:
        d.query = &ledByCustomer;
        break;
    case 4:
        f.words = QStringLiteral("无此单位");
        break;
    case 5:
        d.keep = [](const std::function<QString(const QString&)>& cellOf) {
            return cellOf(QStringLiteral("fcs")) != QStringLiteral("单位1");
        };
        break;
    }
    QVERIFY(!report::RunPaged(d, f, patterns(), 3).has_value());
    // The whole read stands in, row for row.
    const report::LazyTable lazy = report::RunLazy(d, f, patterns());
    QVERIFY(!lazy.partial());
    QCOMPARE(report::Dump(lazy.table(), lazy.fields()), report::Dump(report::Run(d, f, patterns()), lazy.fields()));
}

void TestLazyPages::nothingFoundSearchesTheLinesOnce_data()
{
    QTest::addColumn<DefFn>("def");
    QTest::addColumn<bool>("subtotals");
    QTest::newRow("own list, subtotals") << DefFn(&computedLines) << true;
    QTest::newRow("own list, no subtotals") << DefFn(&computedLines) << false;
    QTest::newRow("delivery lines") << DefFn(&salefinder::QueryDeliveryDetail) << true;
    QTest::newRow("purchase bills summed") << DefFn(&procurefinder::QueryProcureInSummary) << false;
}

void TestLazyPages::nothingFoundSearchesTheLinesOnce()
{
    // Words no line holds: the list is the whole read's empty table, and the
    // lines are searched once (a year of lines takes a second a search).
    QFETCH(DefFn, def);
    QFETCH(bool, subtotals);
    const report::Filters f = june(subtotals, QStringLiteral("无此单位"));
    const report::Table whole = report::Run(def(), f, patterns());
    QStringList searched;
    sql::setStatementObserver([&searched](const QString& statement, const Binds& binds) {
        bool bindsWord = false;
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            bindsWord = bindsWord || it.value().toString().contains(QStringLiteral("无此单位"));
        // A statement whose conditions no row can meet reads no line.
        if (bindsWord && !statement.contains(QStringLiteral("AND 1 = 0")))
            searched << statement;
    });
    const auto stopWatching = qScopeGuard([] { sql::setStatementObserver({}); });
    const report::LazyTable lazy = report::RunLazy(def(), f, patterns());
    sql::setStatementObserver({});
    QVERIFY2(searched.size() == 1, qPrintable(searched.join(QStringLiteral("\n---\n"))));
    QVERIFY(!lazy.partial());
    QCOMPARE(report::Dump(lazy.table(), lazy.fields()), report::Dump(whole, whole.fields));
}

void TestLazyPages::aSearchRepeatedLaysItsRowsWhereTheLastOnesWere()
{
    // A whole read (led by another order than its bills') of many fields a
    // row: its values run past the size a search keeps for the next one.
    report::Definition d = computedLines();
    d.key = QStringLiteral("WholeWide");
    d.query = &ledByCustomer;
    report::FieldList wide;
    for (int i = 0; i < 16; ++i)
        wide.computed(QStringLiteral("f%1").arg(i), report::Pattern::Amount,
                      [i](const report::ResultRow& q) { return q.value(QStringLiteral("famount")).toDouble() + i; });
    d.fields += wide.fields();
    const report::Filters f = june(true);
    auto last = std::make_unique<report::LazyTable>(report::RunLazy(d, f, patterns()));
    const QList<QStringList> first = report::Dump(last->table(), last->fields());
    // A value per field of each data row.
    const auto data = std::count_if(first.cbegin(), first.cend(),
                                    [](const QStringList& row) { return row.first() == QLatin1String("D"); });
    const size_t values = size_t(data) * size_t(d.fields.size()) * sizeof(QVariant);
    QVERIFY(values > size_t(512) << 10);
    // Each search again, as the window runs it: the last result let go, the
    // new one read; its rows take the blocks the last one left, on SQLite
    // too, where the driver does not tell the result's size.
    for (int search = 2; search <= 3; ++search) {
        const rowarrays::Reuse reuse;
        last.reset();
        const size_t before = rowarrays::reusedBytes();
        last = std::make_unique<report::LazyTable>(report::RunLazy(d, f, patterns()));
        QVERIFY2(rowarrays::reusedBytes() - before >= values,
                 qPrintable(QStringLiteral("search %1 took %2 of %3 bytes again")
                                .arg(search)
                                .arg(rowarrays::reusedBytes() - before)
                                .arg(values)));
        QCOMPARE(report::Dump(last->table(), last->fields()), first);
    }
}

void TestLazyPages::billsChangedAfterTheSearch()
{
    const report::Filters f = june(true);
    const report::Definition& def = procurefinder::QueryProcureInDetail();
    const report::Table before = report::Run(def, f, patterns());
    std::optional<report::LazyTable> paged = report::RunPaged(def, f, patterns(), 4);
    QVERIFY(paged.has_value() && paged->partial());
    const int rows = paged->rowCount();
    const int idAt = before.fieldIndex(QStringLiteral("FInterID"));

    // Another machine deletes one line of the last bill listed and adds a
    // line to the bill before it.
    const QString last = before.rows[rows - 3].cells[idAt];
    int other = rows - 3;
    while (before.rows[other].kind != Row::Kind::Data || before.rows[other].cells[idAt] == last)
        --other;
    const QString previous = before.rows[other].cells[idAt];
    {
        Transaction t;
        sql::exec(QStringLiteral(
                      "DELETE FROM cqcgbill WHERE FInterID = :i AND FEntryID = (SELECT MAX(FEntryID) FROM cqcgbill "
                      "WHERE FInterID = :j)"),
                  {{QStringLiteral("i"), last.toLongLong()}, {QStringLiteral("j"), last.toLongLong()}});
        sql::exec(QStringLiteral(
                      "INSERT INTO cqcgbill (FInterID, FEntryID, ftype, FDate, fqty, famount) "
                      "SELECT FInterID, 99, ftype, FDate, 1, 1 FROM cqcgbill WHERE FInterID = :i AND FEntryID = 1"),
                  {{QStringLiteral("i"), previous.toLongLong()}});
        t.commit();
    }

    paged->readAll();
    QVERIFY(paged->changedSinceRun());
    // The rows stay in the places counted at the search; the deleted line's
    // place is blank, the others read as they are, the line added is not
    // slipped in, and the footer follows what is shown.
    QCOMPARE(paged->rowCount(), rows);
    QSet<QString> voidIds;
    for (QSqlQuery q = sql::exec(QStringLiteral("SELECT DISTINCT FInterID FROM cqcgbill WHERE FBillStatus = '已作废'"));
         q.next();)
        voidIds << q.value(0).toString();
    pagedreads::expectLinesAddUpToFooter(paged->table(), QStringLiteral("FInterID"), voidIds);
    const int gone = rows - 3; // the last line of the last bill
    QVERIFY(before.rows[gone].kind == Row::Kind::Data);
    QCOMPARE(paged->cells(gone), QStringList(before.fields.size(), QString()));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(paged->cells(r), before.rows[r].cells);
    // The bill that gained a line is marked on every line shown, and the
    // list knows lines were added; a bill left alone is not marked.
    QVERIFY(paged->linesAddedSinceRun());
    const report::Table read = paged->table();
    for (int r = 0; r < rows; ++r) {
        if (before.rows[r].kind != Row::Kind::Data)
            continue;
        const QString bill = before.rows[r].cells[idAt];
        if (bill == previous)
            QVERIFY2(!read.rows[r].marked.isEmpty(), qPrintable(QString::number(r)));
        else if (bill == before.rows[0].cells[idAt])
            QVERIFY2(read.rows[r].marked.isEmpty(), qPrintable(QString::number(r)));
    }
    seed(240);
}

void TestLazyPages::aListAddsUpWhileOthersResave_data()
{
    QTest::addColumn<DefFn>("def");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("subtotals");
    QTest::addColumn<bool>("shared"); // SQLite: the footer summed in shares
    // Counted by the database with the footer in one statement (SQLite) or
    // bill by bill (PostgreSQL), in shares, line by line in order, by a
    // text key, with a footer worked out in code.
    QTest::newRow("delivery lines") << DefFn(&salefinder::QueryDeliveryDetail) << "cqsalebill" << false << false;
    QTest::newRow("delivery lines, shared footer")
        << DefFn(&salefinder::QueryDeliveryDetail) << "cqsalebill" << false << true;
    QTest::newRow("purchase lines, subtotals") << DefFn(&procurefinder::QueryProcureInDetail) << "cqcgbill" << true
                                               << false;
    QTest::newRow("delivery notes summed") << DefFn(&salefinder::QueryDeliverySummary) << "cqsalebill" << false
                                           << false;
    QTest::newRow("own list, computed footer") << DefFn(&computedLines) << "cqsalebill" << true << false;
    QTest::newRow("bills told apart by a text key") << DefFn(&textKeyLines) << "cqcgbill" << true << false;
}

// Other clerks re-save, void and take lines off bills of the later pages
// (and re-save one already read) while the list is read: every bill is read
// as it is when its page is read, the bills changed since the search are
// marked, and the footer follows them, so the rows read add up to it.
void TestLazyPages::aListAddsUpWhileOthersResave()
{
    QFETCH(DefFn, def);
    QFETCH(QString, table);
    QFETCH(bool, subtotals);
    QFETCH(bool, shared);
    const auto reseed = qScopeGuard([] { seed(240); });
    const qint64 sharedFrom = report::detail::SharedFooterLines();
    const auto unshare = qScopeGuard([sharedFrom] {
        report::detail::SetSharedFooterLines(sharedFrom);
        sql::SetReadShares(0);
    });
    if (shared) {
        report::detail::SetSharedFooterLines(1);
        sql::SetReadShares(3);
    }
    const report::Filters f = june(subtotals);
    const report::Table before = report::Run(def(), f, patterns());
    std::optional<report::LazyTable> paged = report::RunPaged(def(), f, patterns(), 6);
    QVERIFY(paged.has_value() && paged->partial());
    const int rows = paged->rowCount();
    const QString idField = def().idField;
    const int idAt = before.fieldIndex(idField);
    const int firstUnread = paged->rowsRead();
    // Bills wholly on later pages that are not void, in list order, and
    // one on the first.
    QSet<QString> voidAtFirst;
    for (QSqlQuery q = sql::exec(
             QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE FBillStatus = '已作废'").arg(idField, table));
         q.next();)
        voidAtFirst << q.value(0).toString().trimmed();
    QStringList later;
    QString id;
    for (int r = 0; r < rows - 1; ++r) {
        if (before.rows[r].kind == Row::Kind::Data && !before.rows[r].cells[idAt].isEmpty())
            id = before.rows[r].cells[idAt];
        if (r >= firstUnread && before.rows[r].kind == Row::Kind::Data && !later.contains(id)
            && !voidAtFirst.contains(id))
            later << id;
    }
    QVERIFY(later.size() >= 8);
    later.removeFirst(); // it may share its page with the first
    const QString readFirst = before.rows[0].cells[idAt];
    const auto keyOf = [&](const QString& bill) {
        bool whole = false;
        const qlonglong k = bill.toLongLong(&whole);
        return whole ? QVariant(k) : QVariant(bill);
    };
    const auto change = [&](const QString& set, const QString& bill, const QString& extra = {}) {
        Transaction t;
        sql::exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k%4").arg(table, set, idField, extra),
                  {{QStringLiteral("k"), keyOf(bill)}});
        t.commit();
    };
    const QString resaved = later[1];
    const QString voided = later[later.size() - 3]; // past the half read before it changes
    const QString shortened = later.last();
    change(QStringLiteral("fqty = fqty + 1, famount = famount + 10"), resaved);
    change(QStringLiteral("famount = famount + 7"), readFirst);
    // Half the list read, then the rest changes again.
    for (int r = 0; r < rows / 2; ++r)
        paged->cells(r);
    change(QStringLiteral("FBillStatus = '已作废'"), voided);
    sql::exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :k AND FEntryID = 1").arg(table, idField),
              {{QStringLiteral("k"), keyOf(shortened)}});
    const report::Table read = paged->table();
    QVERIFY(paged->changedSinceRun());
    QVERIFY(read.footer().cells != before.footer().cells);
    // Void bills count nowhere where the list leaves them out.
    QSet<QString> voidIds;
    if (!def().voidField.isEmpty()) {
        QSqlQuery q = sql::exec(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE FBillStatus = '已作废'").arg(idField, table));
        while (q.next())
            voidIds << q.value(0).toString().trimmed();
    }
    pagedreads::expectLinesAddUpToFooter(read, idField, voidIds);
    if (QTest::currentTestFailed())
        return;
    // The bill re-saved before its page is read shows its new figures,
    // marked; one read before its change stays as read, unmarked.
    const int qtyAt = before.fieldIndex(QStringLiteral("fqty"));
    for (int r = 0; r < rows - 1; ++r) {
        if (before.rows[r].kind != Row::Kind::Data)
            continue;
        const QString bill = before.rows[r].cells[idAt];
        if (bill == resaved) {
            QVERIFY2(!read.rows[r].marked.isEmpty(), qPrintable(bill));
            QVERIFY(read.rows[r].cells[qtyAt] != before.rows[r].cells[qtyAt]);
        } else if (bill == readFirst) {
            QVERIFY(read.rows[r].marked.isEmpty());
            QCOMPARE(read.rows[r].cells, before.rows[r].cells);
        }
    }
}

void TestLazyPages::voidBillsAreListedButNotSummed_data()
{
    QTest::addColumn<DefFn>("def");
    QTest::addColumn<bool>("subtotals");
    QTest::addColumn<bool>("paged");
    QTest::newRow("delivery lines, subtotals, paged") << DefFn(&salefinder::QueryDeliveryDetail) << true << true;
    QTest::newRow("delivery lines, read whole") << DefFn(&salefinder::QueryDeliveryDetail) << false << false;
    QTest::newRow("delivery notes summed, paged") << DefFn(&salefinder::QueryDeliverySummary) << false << true;
    QTest::newRow("sales returns, subtotals, read whole") << DefFn(&salefinder::QueryReturnDetail) << true << false;
    QTest::newRow("purchase lines, paged") << DefFn(&procurefinder::QueryProcureInDetail) << false << true;
    QTest::newRow("purchase bills summed, read whole")
        << DefFn(&procurefinder::QueryProcureInSummary) << false << false;
}

// Void bills count nowhere: a finder lists them with their state, but its
// footer and subtotals hold only the other bills' figures, on every way
// the list is read (whole, or paged with the sums from the database).
void TestLazyPages::voidBillsAreListedButNotSummed()
{
    QFETCH(DefFn, def);
    QFETCH(bool, subtotals);
    QFETCH(bool, paged);
    const report::Filters f = june(subtotals);
    const report::Table t = paged ? report::RunLazy(def(), f, patterns()).table() : report::Run(def(), f, patterns());
    const QStringList summed = {QStringLiteral("fqty"), QStringLiteral("famount")};
    // Shown figures in whole hundredths: they add up exactly.
    const auto units = [](const QString& cell) { return qRound64(QString(cell).remove(',').toDouble() * 100); };
    QHash<QString, qint64> counted, all, block;
    int voidRows = 0;
    bool blockVoid = false;
    QString state;
    for (int r = 0; r < t.rows.size() - 1; ++r) {
        const report::Row& row = t.rows[r];
        if (row.kind == Row::Kind::Subtotal) {
            // A void bill's subtotal is empty; another bill's sums its lines.
            for (const QString& field : summed) {
                const QString cell = t.cell(r, field);
                if (blockVoid)
                    QCOMPARE(cell, QString());
                else if (block[field] != 0)
                    QCOMPARE(units(cell), block[field]);
            }
            block.clear();
            continue;
        }
        // A bill's further lines leave its header cells blank.
        if (!t.cell(r, QStringLiteral("fbillno")).isEmpty())
            state = t.cell(r, QStringLiteral("FBillStatus"));
        blockVoid = state == QStringLiteral("已作废");
        voidRows += blockVoid ? 1 : 0;
        for (const QString& field : summed) {
            all[field] += units(t.cell(r, field));
            if (!blockVoid) {
                counted[field] += units(t.cell(r, field));
                block[field] += units(t.cell(r, field));
            }
        }
    }
    QVERIFY(voidRows > 0);
    for (const QString& field : summed) {
        QVERIFY(counted[field] != all[field]);
        QCOMPARE(qRound64(t.footer().cells[t.fieldIndex(field)].toDouble() * 100), counted[field]);
    }
}

void TestLazyPages::footerSummedApartIsTheLinesFooter_data()
{
    // What the lines hold where the database sums the footer of a month
    // without words apart from them: the plain piece counts (summed by the
    // lines only where one is there), the states and the margin's figures.
    // Where no line holds a piece count, the database counts each bill's
    // lines too and no line is read for its key (linesOnce).
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("sqliteOnly");
    QTest::addColumn<int>("pageRows");
    QTest::addColumn<bool>("linesOnce");
    QTest::newRow("no piece counts") << QStringLiteral("FJIANQTY = NULL") << false << 5 << true;
    QTest::newRow("piece counts of 0") << QStringLiteral("FJIANQTY = 0") << false << 5 << true;
    QTest::newRow("piece counts on void bills only")
        << QStringLiteral("FJIANQTY = CASE WHEN FBillStatus = '已作废' THEN 3.5 END") << false << 5 << true;
    QTest::newRow("one piece count") << QStringLiteral("FJIANQTY = CASE WHEN FInterID = 7 THEN -1.25 END") << false << 5
                                     << false;
    QTest::newRow("void states with blanks around")
        << QStringLiteral("FBillStatus = CASE WHEN FBillStatus = '已作废' THEN ' 已作废 ' ELSE FBillStatus END")
        << false << 5 << false;
    QTest::newRow("void states with blanks around, no piece counts")
        << QStringLiteral("FJIANQTY = NULL, "
                          "FBillStatus = CASE WHEN FBillStatus = '已作废' THEN ' 已作废 ' ELSE FBillStatus END")
        << false << 3 << true;
    // Bills of void lines alone: counted, summed nowhere.
    QTest::newRow("every line void") << QStringLiteral("FJIANQTY = NULL, FBillStatus = '已作废'") << false << 4 << true;
    QTest::newRow("no state") << QStringLiteral("FJIANQTY = NULL, FBillStatus = NULL") << false << 5 << true;
    // Every other line of a bill on the month's last day: a bill's lines
    // come apart among the others' in the days' order; pages of two rows
    // end inside bills.
    QTest::newRow("a bill's lines on days apart")
        << QStringLiteral("FJIANQTY = NULL, FDate = CASE WHEN FEntryID % 2 = 0 THEN (SELECT MAX(b.FDate) FROM "
                          "cqsalebill b) ELSE FDate END")
        << false << 2 << true;
    // The program reads no number in a text; SQLite would read its digits.
    QTest::newRow("a cost stored as text")
        << QStringLiteral("FGRCB = CASE WHEN FInterID = 7 THEN '12abc' ELSE FGRCB END") << true << 5 << false;
    QTest::newRow("a cost stored as text, no piece counts")
        << QStringLiteral("FJIANQTY = NULL, FGRCB = CASE WHEN FInterID = 7 THEN '12abc' ELSE FGRCB END") << true << 5
        << false;
}

void TestLazyPages::footerSummedApartIsTheLinesFooter()
{
    QFETCH(QString, change);
    QFETCH(bool, sqliteOnly);
    QFETCH(int, pageRows);
    QFETCH(bool, linesOnce);
    if (sqliteOnly && testOnPostgres())
        QSKIP("a figure column of PostgreSQL holds no text");
    const auto reseed = qScopeGuard([] { seed(240); });
    const qint64 sharedFrom = report::detail::SharedFooterLines();
    const auto unshare = qScopeGuard([sharedFrom] { report::detail::SetSharedFooterLines(sharedFrom); });
    sql::exec(QStringLiteral("UPDATE cqsalebill SET ") + change);
    // On a SQLite file a long month's footer is summed by several read
    // connections at once, each over a share of the lines: so here from
    // the first line on, beside the one statement of a short month, three
    // connections whatever the machine's load.
    const auto byTheMachine = qScopeGuard([] { sql::SetReadShares(0); });
    sql::SetReadShares(3);
    const bool sharesHere = !testOnPostgres();
    for (const bool subtotals : {false, true}) {
        const report::Filters f = june(subtotals);
        const report::Table whole = report::Run(salefinder::QueryDeliveryDetail(), f, patterns());
        // The third way inside a transaction of the program's own, whose
        // rows no other session sees: the first pass reads on its own
        // connection alone.
        for (const int way : {0, 1, 2}) {
            const bool shared = way == 1;
            std::optional<Transaction> own;
            if (way == 2)
                own.emplace();
            report::detail::SetSharedFooterLines(shared ? 1 : sharedFrom);
            // The statements of the first pass: one reading the lines one by
            // one (no sum, no count, no page of bills) reads them for their
            // keys; a share's names its rows.
            QStringList lineReads;
            int shareReads = 0;
            QStringList sums;
            sql::setStatementObserver([&lineReads, &shareReads, &sums](const QString& statement, const Binds&) {
                if (statement.contains(QLatin1String("SUM(")))
                    sums << statement;
                if (statement.contains(QLatin1String("merlo_share_from")))
                    ++shareReads;
                else if (!statement.contains(QLatin1String("SUM(")) && !statement.contains(QLatin1String("COUNT("))
                         && !statement.contains(QLatin1String(sql::kFooterSumsFunction))
                         && !statement.contains(QLatin1String(":page_")))
                    lineReads << statement;
            });
            const std::optional<report::LazyTable> paged = report::RunPaged(salefinder::QueryDeliveryDetail(), f,
                                                                            patterns(), pageRows);
            sql::setStatementObserver(nullptr);
            QVERIFY(paged.has_value());
            QCOMPARE(lineReads.isEmpty(), linesOnce);
            QCOMPARE(shareReads, shared && sharesHere ? sql::ReadShares() : 0);
            // PostgreSQL sums the footer with the bills' count, the days
            // shared out in halves between two sessions: each line's
            // figures are worked out once.
            if (testOnPostgres()) {
                QCOMPARE(sums.size(), 2);
                for (const char* half : {"FDate < :merlo_half", "FDate >= :merlo_half"})
                    QCOMPARE(sums.filter(QLatin1String(half)).size(), 1);
            }
            // The footer before any later bill is read, then the whole table.
            QCOMPARE(paged->cells(paged->rowCount() - 1), whole.footer().cells);
            QCOMPARE(report::Dump(paged->table(), whole.fields), report::Dump(whole, whole.fields));
        }
    }
}

QTEST_GUILESS_MAIN(TestLazyPages)
#include "tst_db_lazypages.moc"
