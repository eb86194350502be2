// The statistics lists and the receivable statements without widgets: the
// statement's rows, rolling balance and footer; page 0's blocks, profit and
// maker filter; the receivables; the summaries' blocks and figures.

#include "Balances.h"
#include "NumberFormat.h"
#include "PagedReads.h"
#include "SaleReportKit.h"
#include "SaleReportQueries.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace salereportkit;
using report::Row;
using salereport::StatementKey;
using salereport::Summary;

namespace {

// Both ends of the range count: statementRowsAndRollingBalance expects notes dated exactly kFrom
// and kTo as rows, the day before kFrom goes into the opening, and the day after kTo is left out.
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);

// The customer argument fills words, the typed text that narrows a list. What it is matched
// against depends on the report: the contract receivables below are narrowed with "HT". Empty text
// narrows nothing. Subtotals are switched on here for every caller, yet Summary::Customer still
// gives no subtotal row.
report::Filters range(const QDate& from, const QDate& to, const QString& customer = {})
{
    report::Filters f;
    f.from = from;
    f.to = to;
    f.words = customer;
    f.subtotals = true;
    return f;
}

// Sets the amount pattern alone; whatever else report::Patterns holds keeps its default. Tests
// that need thousands separators pass their own pattern, the rest compare plain two-decimal text
// such as "20.00".
report::Patterns patterns(const QString& amount = QStringLiteral("#0.00"))
{
    report::Patterns p;
    p.amount = amount;
    return p;
}

// An unreadable cell becomes NaN instead of 0, so comparing it with an expected finite figure
// fails, where a 0 could pass for a real balance.
double num(const QString& cell)
{
    bool ok = false;
    const double d = ParseNumber(cell, &ok);
    return ok ? d : qQNaN();
}

// Gives one entry for each row in table order, subtotal rows and the footer included. Expected
// lists therefore end with the footer's cell, and callers that check the footer separately cut it
// off with mid().
QStringList column(const report::Table& t, const QString& field)
{
    QStringList out;
    for (int r = 0; r < t.rows.size(); ++r)
        out << t.cell(r, field);
    return out;
}

// Folds the table's shape into one letter a row, so a single comparison covers both the number and
// the order of rows. Two notes of three lines and one line read "DDDSDSF". A kind that is neither
// Data nor Subtotal counts as F.
QString kinds(const report::Table& t)
{
    QString out;
    for (const Row& r : t.rows)
        out += r.kind == Row::Kind::Data       ? QLatin1Char('D')
               : r.kind == Row::Kind::Subtotal ? QLatin1Char('S')
                                               : QLatin1Char('F');
    return out;
}

} // namespace

// Each test seeds bills, lines or receipts, runs one report definition or BuildStatement, and
// compares the finished table as text, so rounding and patterns are checked along with the sums.
// The tests share one database and one logged-in user, and init() resets both. A test may
// therefore change the login without putting it back, but it can't count on rows from an earlier
// one.
class TestSaleReportQueries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init();
    void cleanupTestCase() { m_db.reset(); }

    void statementRowsAndRollingBalance_data();
    void statementRowsAndRollingBalance();
    void statementOfUnknownKey();
    void deliveryRecordsOfAnEmptyRange();
    void deliveryRecordsInBlocks();
    void deliveryRecordsOfOwnNotesOnly();
    void deliveryRecordsPagedAsReadWhole_data();
    void deliveryRecordsPagedAsReadWhole();
    void receivablesIgnoreDates();
    void customerProductBlocks();
    void productBlocksKeepRunTogetherTextsApart();
    void returnOnlyGivesNegativeFigures();
    void contractAndInvoiceSummariesIgnoreDates_data();
    void contractAndInvoiceSummariesIgnoreDates();
    void receivableFiguresInOneStatement_data();
    void receivableFiguresInOneStatement();

private:
    // Lives from initTestCase to cleanupTestCase. The tests don't get a fresh database each, only
    // cleared rows.
    std::unique_ptr<TestDb> m_db;
};

// Qt Test calls this before every test function and again before every data row, so each row of a
// _data table also starts from cleared rows and the administrator's login.
void TestSaleReportQueries::init()
{
    clearRows();
    testusers::loginAdmin();
}

// The enum travels as int because it would otherwise have to be declared as a metatype. Scale 10
// lifts the opening from 1000 to 10000, so the thousands pattern really puts separators into the
// cells. The balances and the footer must still add up: 10000 + 5000 - 1000 - 3000 = 11000.
void TestSaleReportQueries::statementRowsAndRollingBalance_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("scale");
    QTest::newRow("customer") << int(StatementKey::Customer) << "#0.00" << 1.0;
    QTest::newRow("contract") << int(StatementKey::Contract) << "#0.00" << 1.0;
    QTest::newRow("customer, thousands") << int(StatementKey::Customer) << "#,##0.00" << 10.0;
    QTest::newRow("contract, thousands") << int(StatementKey::Contract) << "#,##0.00" << 10.0;
}

// One set of rows serves both key kinds, because the customer and the contract always occur
// together on the rows that count. At scale 1 the balance runs 1000, then 1500 after the note of
// 500, 1400 after the return of 100, and 1100 after the receipt of 300.
void TestSaleReportQueries::statementRowsAndRollingBalance()
{
    QFETCH(int, kind);
    QFETCH(QString, pattern);
    QFETCH(double, scale);
    const QString cs = QStringLiteral("甲公司");
    const QString ht = QStringLiteral("HT-1");
    // The opening: a note the day before the range; void rows count nowhere.
    addBill(1, kFrom.addDays(-1), 1000 * scale, cs, ht);
    // Dated before the range, so counting it would raise the opening from 1000 to 1777. The void
    // note of 999 further down does the same job for the rows inside the range.
    addBill(2, kFrom.addDays(-2), 777, cs, ht, 1, QStringLiteral("已作废"));
    addBill(3, kFrom, 500 * scale, cs, ht);   // on the first day: a row
    addBill(4, kTo, -100 * scale, cs, ht, 2); // a return on the last day
    addBill(5, kFrom.addDays(3), 999, cs, ht, 1, QStringLiteral("已作废"));
    addBill(6, kTo.addDays(1), 50, cs, ht); // after the range
    // Differs in customer and in contract, so it must stay out whichever kind of key is asked for.
    addBill(7, kFrom.addDays(2), 40, QStringLiteral("乙商行"), QStringLiteral("HT-2"));
    addReceipt(1, kFrom.addDays(5), 300 * scale, cs, ht);
    addReceipt(2, kFrom.addDays(6), 888, cs, ht, QStringLiteral("已作废"));

    const QString key = kind == int(StatementKey::Customer) ? cs : ht;
    const report::Table t = salereport::BuildStatement(StatementKey(kind), key, kFrom, kTo, patterns(pattern));
    // The opening, the note, the return, the receipt, then the footer.
    QCOMPARE(kinds(t), QStringLiteral("DDDDF"));
    // TYPE separates bills from receipts, not notes from returns: the opening, the note and the
    // return all carry 1, and the receipt carries 2.
    QCOMPARE(column(t, "TYPE"), (QStringList{"1", "1", "1", "2", ""}));
    // Bills come first and receipts after them, not one run by date: the return of March 31 stands
    // above the receipt of March 6. The receipt's ID 1 is also the number of the bill inside the
    // opening, so an ID identifies a document only together with its TYPE.
    QCOMPARE(column(t, "ID"), (QStringList{"", "3", "4", "1", ""}));
    QCOMPARE(t.rows[0].number, QStringLiteral("1"));
    QCOMPARE(t.rows[3].number, QStringLiteral("4"));
    // The text names the first day of the range, but the opening covers the days before it: the
    // note dated 2024-03-01 has its own row just below.
    QCOMPARE(t.cell(0, "FDate"), QStringLiteral(" 期初(截至2024-03-01)"));
    QCOMPARE(t.cell(1, "FDate"), QStringLiteral("2024-03-01"));
    QCOMPARE(t.cell(0, "fout"), FormatNumber(1000 * scale, pattern));
    QCOMPARE(t.cell(2, "fout"), FormatNumber(-100 * scale, pattern));
    QCOMPARE(t.cell(3, "fin"), FormatNumber(300 * scale, pattern));
    // Each balance is the one above plus fout minus fin. The footer is cut off because it is
    // written with three decimals whatever the pattern.
    const QStringList balances = column(t, "fbalance").mid(0, 4);
    QCOMPARE(balances, (QStringList{FormatNumber(1000 * scale, pattern), FormatNumber(1500 * scale, pattern),
                                    FormatNumber(1400 * scale, pattern), FormatNumber(1100 * scale, pattern)}));
    // The fout total includes the opening row: 1000 + 500 - 100 = 1400. The footer's balance is
    // fout less fin, 1400 - 300 = 1100, not the sum of the balance column, which would be 5000.
    QCOMPARE(num(t.footer().cells[t.fieldIndex("fout")]), 1400 * scale);
    QCOMPARE(num(t.footer().cells[t.fieldIndex("fin")]), 300 * scale);
    QCOMPARE(num(t.footer().cells[t.fieldIndex("fbalance")]), 1100 * scale);
    // Checks the footer's text, not only its value: three decimals and no separators, so 14000.000
    // even under "#,##0.00".
    QCOMPARE(t.footer().cells[t.fieldIndex("fout")], QString::number(1400 * scale, 'f', 3));
    QCOMPARE(t.cell(4, "FDate"), QStringLiteral("合计"));
    // Only the opening and the receipt are coloured here. An ordinary note keeps an invalid
    // colour, which says that none was set.
    QCOMPARE(t.rows[0].colour, salereport::kOpeningColour);
    QCOMPARE(t.rows[3].colour, salereport::kReceiptColour);
    QVERIFY(!t.rows[1].colour.isValid());
}

// A key that matches nothing is no error: the statement still has its opening row and footer, with
// written zeros instead of blank cells. The bill seeded for another customer shows that the zeros
// come from the key, not from an empty table.
void TestSaleReportQueries::statementOfUnknownKey()
{
    addBill(1, kFrom, 500, QStringLiteral("甲公司"), QStringLiteral("HT-1"));
    const report::Table t = salereport::BuildStatement(StatementKey::Customer, QStringLiteral("无此客户"), kFrom, kTo,
                                                       patterns());
    QCOMPARE(kinds(t), QStringLiteral("DF"));
    QCOMPARE(t.cell(0, "fout"), QStringLiteral("0.00"));
    QCOMPARE(t.cell(0, "fbalance"), QStringLiteral("0.00"));
    QCOMPARE(t.footer().cells[t.fieldIndex("fbalance")], QStringLiteral("0.000"));
}

// With no notes in the range the list still closes with one subtotal row, whose amount stays
// blank, and a footer that shows 0.000. Code that reads this table can't take a subtotal row as
// proof that data rows stand above it.
void TestSaleReportQueries::deliveryRecordsOfAnEmptyRange()
{
    addBill(1, kFrom, 500, QStringLiteral("甲公司"), QString());
    const report::Table t = report::Run(salereport::DeliveryRecords(), range(QDate(2020, 1, 1), QDate(2020, 1, 2)),
                                        patterns());
    QCOMPARE(kinds(t), QStringLiteral("SF"));
    QCOMPARE(t.cell(0, "finvoiceno"), QStringLiteral("本单小计"));
    QCOMPARE(t.cell(0, "famount"), QString());
    QCOMPARE(t.rows[0].colour, salereport::kSubtotalColour);
    QCOMPARE(t.cell(1, "finvoiceno"), QStringLiteral("所有合计"));
    QCOMPARE(t.cell(1, "fqty"), QStringLiteral("0.000"));
    QCOMPARE(t.cell(1, "famount"), QStringLiteral("0.000"));
    QCOMPARE(t.cell(1, "flirun"), QStringLiteral("0.000"));
}

// Note 5 has three lines and note 6 has one, so the blocks differ in length and the last one
// closes just before the footer. The void copy of note 6 must leave no trace in rows, subtotals or
// totals.
void TestSaleReportQueries::deliveryRecordsInBlocks()
{
    for (int e = 1; e <= 3; ++e) {
        Line l;
        l.id = 5;
        l.entry = e;
        l.day = kFrom.addDays(1);
        l.qty = e;
        l.price = 10;
        l.cost = 7;
        l.contract = QStringLiteral("HT-5");
        l.invoice = QStringLiteral("FP-5");
        addLine(l);
    }
    // Fields not set here keep the defaults of Line, which is where the expected customer and
    // maker names come from. Its amount is 4 x 2.5 = 10 and its profit (2.5 - 3) x 4 = -2.
    Line other;
    other.id = 6;
    other.day = kFrom.addDays(2);
    other.qty = 4;
    other.price = 2.5;
    other.cost = 3; // sold below cost: a negative profit
    addLine(other);
    Line voided = other;
    voided.id = 7;
    voided.status = QStringLiteral("已作废");
    addLine(voided);

    const report::Table t = report::Run(salereport::DeliveryRecords(), range(kFrom, kTo), patterns());
    QCOMPARE(kinds(t), QStringLiteral("DDDSDSF"));
    // The bill's id is on every data row, although its number and other header texts appear on the
    // first line only. A lookup by row has to use this column, since fbillno is blank from the
    // second line on.
    QCOMPARE(column(t, "FInterID"), (QStringList{"5", "5", "5", "", "6", "", ""}));
    // The bill's header on its first line only.
    QCOMPARE(column(t, "fbillno"), (QStringList{"SS-5", "", "", "", "SS-6", "", ""}));
    QCOMPARE(column(t, "fcontractno"), (QStringList{"HT-5", "", "", "", "", "", ""}));
    QCOMPARE(column(t, "fcs"), (QStringList{"甲公司", "", "", "", "甲公司", "", ""}));
    QCOMPARE(column(t, "fzhidan"), (QStringList{"张三", "", "", "", "张三", "", ""}));
    QCOMPARE(column(t, "fname").mid(0, 3), (QStringList{"电线", "电线", "电线"}));
    // Subtotals are written with two decimals like the lines, the footer with three. The footer
    // adds the lines once: 6 + 4 = 10, not the lines plus their subtotals.
    QCOMPARE(column(t, "fqty"), (QStringList{"1.00", "2.00", "3.00", "6.00", "4.00", "4.00", "10.000"}));
    // (price - cost) x quantity
    QCOMPARE(column(t, "flirun"), (QStringList{"3.00", "6.00", "9.00", "18.00", "-2.00", "-2.00", "16.000"}));
    QCOMPARE(column(t, "famount"), (QStringList{"10.00", "20.00", "30.00", "60.00", "10.00", "10.00", "70.000"}));
    QCOMPARE(column(t, "finvoiceno"), (QStringList{"FP-5", "", "", "本单小计", "", "本单小计", "所有合计"}));
    // Numbers skip the subtotal rows.
    QCOMPARE(t.rows[4].number, QStringLiteral("5"));
}

// Both notes lie in the range and differ only in id and maker. Without the permission the list
// keeps the logged-in user's own note; once 110218 is granted the other maker's note joins it. The
// blank entries are the subtotal rows and the footer.
void TestSaleReportQueries::deliveryRecordsOfOwnNotesOnly()
{
    Line mine;
    mine.id = 1;
    mine.day = kFrom;
    mine.qty = 2;
    mine.price = 1;
    addLine(mine);
    Line theirs = mine;
    theirs.id = 2;
    theirs.maker = QStringLiteral("李四");
    addLine(theirs);

    testusers::loginUser({});
    QCOMPARE(column(report::Run(salereport::DeliveryRecords(), range(kFrom, kTo), patterns()), "FInterID"),
             (QStringList{"1", "", ""}));
    testusers::loginUser({110218});
    QCOMPARE(column(report::Run(salereport::DeliveryRecords(), range(kFrom, kTo), patterns()), "FInterID"),
             (QStringList{"1", "", "2", "", ""}));
}

// The three cases vary which notes are left and how many rows make a page. Page sizes of 4, 3 and
// 6 against blocks of two to five rows, subtotal included, make page ends fall at different places
// within a note.
void TestSaleReportQueries::deliveryRecordsPagedAsReadWhole_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("everyUsersNotes");
    QTest::addColumn<int>("pageRows");
    QTest::newRow("every note") << QString() << true << 4;
    QTest::newRow("one customer") << QStringLiteral("乙") << true << 3;
    QTest::newRow("own notes only") << QString() << false << 6;
}

// Page 0 over many notes reads a few notes at a time: every row, kind,
// number, colour, subtotal and the footer as one whole read gives them.
void TestSaleReportQueries::deliveryRecordsPagedAsReadWhole()
{
    QFETCH(QString, words);
    QFETCH(bool, everyUsersNotes);
    QFETCH(int, pageRows);
    // The fixed seed gives the same notes and the same reading order on every run, so a failure
    // can be repeated.
    QRandomGenerator rnd(24);
    // Prices such as 1.005 and 2.675 have no exact binary form and sit on a rounding edge at two
    // decimals. Paged and whole reads must round and add in the same way, or their subtotals and
    // footers drift apart.
    const double odd[] = {1.005, 2.675, 0.125, 1000.005, 3.3};
    const QStringList customers = {QStringLiteral("甲公司"), QStringLiteral("乙工厂"), QStringLiteral("丙商行")};
    for (int id = 1; id <= 60; ++id) {
        const int lines = 1 + int(rnd.bounded(4));
        for (int e = 1; e <= lines; ++e) {
            Line l;
            l.id = id;
            l.entry = e;
            l.day = kFrom.addDays(id % 30);
            l.customer = customers[id % 3];
            // Every seventh note is a return, and its quantity is negated below. Quantities run
            // from 1 to 10.75 in steps of a quarter.
            l.ftype = id % 7 == 0 ? 2 : 1;
            l.qty = (l.ftype == 2 ? -1 : 1) * (1 + int(rnd.bounded(40)) / 4.0);
            l.price = odd[rnd.bounded(5)];
            l.cost = l.price / 2;
            // Notes 9, 18 and so on up to 54 are void. They leave gaps in the ids, so a page can't
            // be worked out from the id alone.
            l.status = id % 9 == 0 ? QStringLiteral("已作废") : QStringLiteral("未审核");
            // Odd ids belong to one maker and even ids to the other, so the case of own notes only
            // drops about half of the rows.
            l.maker = id % 2 ? QStringLiteral("张三") : QStringLiteral("李四");
            l.contract = QStringLiteral("HT-%1").arg(id % 5);
            addLine(l);
        }
    }
    if (everyUsersNotes)
        testusers::loginAdmin();
    else
        testusers::loginUser({});
    const report::Definition& def = salereport::DeliveryRecords();
    const report::Filters f = range(kFrom, kTo, words);
    const report::Patterns p = patterns(QStringLiteral("#,##0.00"));
    const report::Table whole = report::Run(def, f, p);
    const int rows = int(whole.rows.size());
    // Guards the test itself: with only a few rows, one page could hold the whole list and the
    // paging checks below would prove nothing.
    QVERIFY(rows > 30);

    std::optional<report::LazyTable> paged = report::RunPaged(def, f, p, pageRows);
    QVERIFY(paged.has_value());
    const report::LazyTable& t = *paged;
    QCOMPARE(t.rowCount(), rows);
    // Run before any row is asked for, since reading fills the table. Fewer than half of the rows
    // may have been fetched, while rowCount() already gives the full number.
    QVERIFY2(t.partial() && t.rowsRead() < rows / 2, qPrintable(QString::number(t.rowsRead())));
    // Known before the later notes are read.
    pagedreads::expectKnownBeforeRead(t, whole);
    // A failed check inside a helper returns from that helper only, so the test has to stop itself
    // here.
    if (QTest::currentTestFailed())
        return;
    // Read at random, each row is the whole read's.
    QList<int> sequence;
    for (int r = 0; r < rows; ++r)
        sequence << r;
    // A Fisher-Yates shuffle from the same seeded generator: every row is read once, but in an
    // order that jumps between pages instead of walking through them.
    for (int i = rows - 1; i > 0; --i)
        sequence.swapItemsAt(i, int(rnd.bounded(i + 1)));
    pagedreads::expectReadAsWhole(t, whole, sequence);
    if (QTest::currentTestFailed())
        return;
    // The window's run takes the same path and gives the same table.
    QCOMPARE(report::Dump(report::RunLazy(def, f, p).table(), whole.fields), report::Dump(whole, whole.fields));
}

// Neither range used below contains any seeded bill or receipt, so each figure shows that the
// dates are ignored. For 甲公司 the balance is 1000 - 300 = 700; the void bill of 5000 doesn't count.
void TestSaleReportQueries::receivablesIgnoreDates()
{
    // The second customer is hidden and has no bills. It must still be listed when nothing is
    // typed.
    sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, FHide) VALUES "
                             "(901, 1, '甲公司', '客户', 0), (902, 1, '丙工厂', '客户', 1)"));
    addBill(1, QDate(2020, 5, 1), 1000, QStringLiteral("甲公司"), QStringLiteral("HT-1"));
    // This name is not among the customers inserted above, so it can reach the list only through
    // its bill. It has 甲 in second place, which shows that the typed text is matched anywhere in
    // the name and not just at its start.
    addBill(2, QDate(2024, 5, 1), 200, QStringLiteral("乙甲商行"), QStringLiteral("HT-2")); // only in bills
    addBill(3, QDate(2024, 5, 1), 5000, QStringLiteral("甲公司"), QStringLiteral("HT-1"), 1, QStringLiteral("已作废"));
    addBill(4, QDate(2024, 5, 2), 70, QStringLiteral("丁"), QString());
    addReceipt(1, QDate(2022, 1, 1), 300, QStringLiteral("甲公司"), QStringLiteral("HT-1"));

    for (const auto& days : {range(QDate(2000, 1, 1), QDate(2000, 1, 1)), range(kFrom, kTo)}) {
        report::Filters f = days;
        f.words = QStringLiteral("甲");
        const report::Table t = report::Run(salereport::CustomerReceivables(), f, patterns());
        // Names in pinyin order: 甲 (jia) before 乙 (yi).
        QCOMPARE(column(t, "fname"), (QStringList{"甲公司", "乙甲商行", "所有合计"}));
        QCOMPARE(column(t, "fyingshou").mid(0, 2), (QStringList{"700.00", "200.00"}));
        QCOMPARE(num(t.footer().cells[t.fieldIndex("fyingshou")]), 900.0);

        // Every customer, hidden ones too, when nothing is typed.
        f.words.clear();
        QCOMPARE(column(report::Run(salereport::CustomerReceivables(), f, patterns()), "fname"),
                 (QStringList{"丙工厂", "丁", "甲公司", "乙甲商行", "所有合计"}));

        // Contracts: the empty contract number is a row of its own.
        const report::Table c = report::Run(salereport::ContractReceivables(), f, patterns());
        QCOMPARE(column(c, "fcontractno"), (QStringList{"", "HT-1", "HT-2", "所有合计"}));
        // The row without a contract number reads a bare "0", although the bill of 70 has no
        // contract: no balance is worked out for an empty number, and the pattern isn't applied to
        // it.
        QCOMPARE(column(c, "fyingshou").mid(0, 3), (QStringList{"0", "700.00", "200.00"}));
    }
}

// The first two lines belong to one note and differ in model, so they form two products under one
// customer. The third repeats the first product for another customer and must open a new block
// instead of being added to the first.
void TestSaleReportQueries::customerProductBlocks()
{
    Line a;
    a.id = 1;
    a.day = kFrom;
    a.qty = 2;
    a.price = 10;
    a.cost = 8;
    addLine(a);
    Line b = a;
    b.entry = 2;
    b.model = QStringLiteral("RVV");
    b.qty = 3;
    addLine(b);
    Line c = a;
    c.id = 2;
    c.customer = QStringLiteral("乙商行");
    addLine(c);

    const report::Table t = report::Run(salereport::SummaryDefinition(Summary::CustomerProduct), range(kFrom, kTo),
                                        patterns());
    // Customers in pinyin order: 甲 (jia) before 乙 (yi).
    QCOMPARE(kinds(t), QStringLiteral("DDSDSF"));
    // The customer's name stands on the first row of its block only, and the subtotal and footer
    // labels use the same column. Reading a customer from a later row means going back up to the
    // block's first row.
    QCOMPARE(column(t, "fcs"), (QStringList{"甲公司", "", "客户小计", "乙商行", "客户小计", "所有合计"}));
    QCOMPARE(column(t, "fxinghao"), (QStringList{"BV", "RVV", "", "BV", "", ""}));
    QCOMPARE(column(t, "fqty"), (QStringList{"2.00", "3.00", "5.00", "2.00", "2.00", "7.000"}));
    QCOMPARE(column(t, "famount"), (QStringList{"20.00", "30.00", "50.00", "20.00", "20.00", "70.000"}));
    QCOMPARE(column(t, "flirun"), (QStringList{"4.00", "6.00", "10.00", "4.00", "4.00", "14.000"}));
    QCOMPARE(t.rows[2].colour, salereport::kSubtotalColour);
}

// The texts "AB" + "C" and "A" + "BC" both run together as "ABC". A grouping that compares joined
// texts would merge the two products into one block; they have to be compared field by field.
void TestSaleReportQueries::productBlocksKeepRunTogetherTextsApart()
{
    Line a;
    a.id = 1;
    a.day = kFrom;
    a.name = QStringLiteral("AB");
    a.model = QStringLiteral("C");
    // Cleared so that the joined texts of the two products really are equal; only the split
    // between name and model tells them apart.
    a.spec = QString();
    a.qty = 1;
    a.price = 1;
    addLine(a);
    Line b = a;
    b.id = 2;
    b.name = QStringLiteral("A");
    b.model = QStringLiteral("BC");
    b.qty = 2;
    addLine(b);
    Line c = b;
    c.id = 3;
    c.customer = QStringLiteral("乙商行");
    c.qty = 4;
    addLine(c);

    const report::Table t = report::Run(salereport::SummaryDefinition(Summary::ProductCustomer), range(kFrom, kTo),
                                        patterns());
    QCOMPARE(kinds(t), QStringLiteral("DDSDSF"));
    QCOMPARE(column(t, "fname"), (QStringList{"A", "", "产品小计", "AB", "产品小计", "所有合计"}));
    // A product's customers in pinyin order: 甲 (jia) before 乙 (yi).
    QCOMPARE(column(t, "fcs"), (QStringList{"甲公司", "乙商行", "", "甲公司", "", ""}));
    // Product A adds up its two customers, 2 + 4 = 6. Product AB keeps its own 1; a merged block
    // would show 7 before the footer.
    QCOMPARE(column(t, "fqty"), (QStringList{"2.00", "4.00", "6.00", "1.00", "1.00", "7.000"}));
}

// A customer with nothing but a return in the range is listed with its negative figures: -3 x 10 =
// -30 and (10 - 6) x -3 = -12.
void TestSaleReportQueries::returnOnlyGivesNegativeFigures()
{
    Line r;
    r.id = 1;
    r.day = kFrom;
    r.ftype = 2;
    r.qty = -3;
    r.price = 10;
    r.cost = 6;
    addLine(r);
    // This summary does follow the dates. If the earlier bill of 100 were counted, the amount
    // would read 70.00 instead of -30.00.
    addBill(2, kFrom.addDays(-5), 100, QStringLiteral("甲公司"), QString()); // before the range

    const report::Table t = report::Run(salereport::SummaryDefinition(Summary::Customer), range(kFrom, kTo),
                                        patterns());
    QCOMPARE(kinds(t), QStringLiteral("DF"));
    QCOMPARE(t.cell(0, "fcs"), QStringLiteral("甲公司"));
    QCOMPARE(t.cell(0, "fqty"), QStringLiteral("-3.00"));
    QCOMPARE(t.cell(0, "famount"), QStringLiteral("-30.00"));
    QCOMPARE(t.cell(0, "flirun"), QStringLiteral("-12.00"));
    // Without blocks the footer is labelled "合计"; the lists with subtotals use "所有合计".
    QCOMPARE(t.cell(1, "fcs"), QStringLiteral("合计"));
    QCOMPARE(t.cell(1, "famount"), QStringLiteral("-30.000"));
}

void TestSaleReportQueries::contractAndInvoiceSummariesIgnoreDates_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("keyField");
    QTest::newRow("按客户-合同") << int(Summary::CustomerContract) << "fcontractno";
    QTest::newRow("按客户-发票号") << int(Summary::CustomerInvoiceNo) << "finvoiceno";
}

// The contract and invoice numbers are set to the same text, so one set of rows and one set of
// expected figures serves both summaries. Number K-1 has bills of 1000 and 50 from two customers
// and one receipt of 400, which leaves 650.
void TestSaleReportQueries::contractAndInvoiceSummariesIgnoreDates()
{
    QFETCH(int, which);
    QFETCH(QString, keyField);
    const bool contract = keyField == QLatin1String("fcontractno");
    Line a;
    a.id = 1;
    a.day = QDate(2020, 1, 1);
    a.qty = 1;
    a.price = 1000;
    a.cost = 900;
    a.contract = QStringLiteral("K-1");
    a.invoice = QStringLiteral("K-1");
    addLine(a);
    Line b = a;
    b.id = 2;
    b.day = QDate(2024, 6, 1);
    b.price = 200;
    b.cost = 200;
    // A bill without either number. It keeps a row of its own with its amount, but its receipt and
    // receivable columns read "0".
    b.contract.clear();
    b.invoice.clear();
    addLine(b);
    // Another customer on the same number: the receivable is the number's.
    Line c = a;
    c.id = 3;
    c.customer = QStringLiteral("乙商行");
    c.price = 50;
    c.cost = 50;
    addLine(c);
    // Written with its own SQL so that the receipt carries an invoice number as well as a contract
    // number; both summaries then find the same 400.
    sql::exec(
        QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, fdate, fbillno, fcs, fcontractno, FInvoiceNo, ftype, "
                       "FBillStatus, famount) VALUES (1, :d, 'SK-1', '甲公司', 'K-1', 'K-1', 1, '未审核', 400)"),
        {{QStringLiteral("d"), QDate(2021, 1, 1)}});

    for (const auto& days : {range(QDate(2000, 1, 1), QDate(2000, 1, 1)), range(kFrom, kTo)}) {
        const report::Table t = report::Run(salereport::SummaryDefinition(Summary(which)), days, patterns());
        // Customers in pinyin order: 甲 (jia) before 乙 (yi).
        QCOMPARE(kinds(t), QStringLiteral("DDSDSF"));
        QCOMPARE(column(t, "fcs"), (QStringList{"甲公司", "", "客户小计", "乙商行", "客户小计", "所有合计"}));
        // The empty number sorts before K-1 within the customer's block.
        QCOMPARE(column(t, keyField), (QStringList{"", "K-1", "", "K-1", "", ""}));
        QCOMPARE(column(t, "famount"), (QStringList{"200.00", "1000.00", "1200.00", "50.00", "50.00", "1250.000"}));
        // A profit that adds up to zero is shown as 0.00 on a data row but left blank in the
        // subtotal, as the block of 乙商行 shows.
        QCOMPARE(column(t, "flirun"), (QStringList{"0.00", "100.00", "100.00", "0.00", "", "100.000"}));
        // An empty number gives "0"; the shared number the same figures on both rows.
        QCOMPARE(column(t, "fshoukuan"), (QStringList{"0", "400.00", "400.00", "400.00", "400.00", "800.000"}));
        // The footer adds the rows as shown, so a number shared by two customers counts once for
        // each: 650 + 650 = 1300, although only 650 is outstanding on it. The receipts above reach
        // 800 in the same way.
        QCOMPARE(column(t, "fyingshou"), (QStringList{"0", "650.00", "650.00", "650.00", "650.00", "1300.000"}));
    }
    Q_UNUSED(contract);
}

void TestSaleReportQueries::receivableFiguresInOneStatement_data()
{
    QTest::addColumn<int>("list"); // 0..6 a summary, 10 customer receivables, 11 contract receivables
    QTest::addColumn<QString>("words");
    QTest::newRow("按客户-合同") << int(Summary::CustomerContract) << QString();
    QTest::newRow("按客户-合同, one customer") << int(Summary::CustomerContract) << QStringLiteral("乙");
    QTest::newRow("按客户-发票号") << int(Summary::CustomerInvoiceNo) << QString();
    QTest::newRow("按客户-发票号, one customer") << int(Summary::CustomerInvoiceNo) << QStringLiteral("甲");
    QTest::newRow("receivables by customer") << 10 << QString();
    QTest::newRow("receivables by customer, typed") << 10 << QStringLiteral("公司");
    QTest::newRow("receivables by contract") << 11 << QString();
    QTest::newRow("receivables by contract, typed") << 11 << QStringLiteral("HT");
}

// Every figure of these lists equals what the balance functions give for
// its key, void bills and receipts left out, names met without letter case,
// and the whole list costs one statement however many rows it has.
void TestSaleReportQueries::receivableFiguresInOneStatement()
{
    // The expected figures aren't typed in: each one is fetched again from the balance function
    // for the row's own key. The seeded rows therefore only need to cover the special cases.
    QFETCH(int, list);
    QFETCH(QString, words);
    const QString jia = QStringLiteral("甲公司");
    const QString yi = QStringLiteral("乙商行");
    // Counted up by both helpers below, so no bill and receipt share an id.
    int id = 0;
    const auto bill = [&](const QString& cs, const QString& ht, const QString& fp, double amount,
                          const QString& status = QStringLiteral("未审核")) {
        Line l;
        l.id = ++id;
        l.day = QDate(2023, 1, 1).addDays(id);
        l.customer = cs;
        l.contract = ht;
        l.invoice = fp;
        l.price = amount;
        l.cost = amount / 2;
        l.status = status;
        addLine(l);
    };
    bill(jia, QStringLiteral("HT-1"), QStringLiteral("FP-1"), 1000);
    bill(jia, QStringLiteral("HT-1"), QStringLiteral("FP-2"), 250.5);
    bill(yi, QStringLiteral("HT-1"), QStringLiteral("FP-1"), 300); // a number shared by two customers
    bill(yi, QStringLiteral("HT-2"), QString(), -80);              // a return
    bill(yi, QStringLiteral("HT-3"), QStringLiteral("FP-3"), 5000, QStringLiteral("已作废"));
    // One company is spelled abc, ABC and Abc over two bills and a receipt. The list has to gather
    // these as the balance function does for whichever spelling its row shows.
    bill(QStringLiteral("abc公司"), QStringLiteral("HT-2"), QStringLiteral("FP-3"), 70);
    bill(QStringLiteral("ABC公司"), QString(), QStringLiteral("FP-2"), 30);
    // The test runs once for each data row, so the two customers are removed before they are
    // inserted again.
    sql::exec(QStringLiteral("DELETE FROM picuslink WHERE FItemID IN (911, 912)"));
    sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, FHide) VALUES "
                             "(911, 1, '甲公司', '客户', 0), (912, 1, '丙工厂', '客户', 0)"));
    const auto receipt = [&](const QString& cs, const QString& ht, const QString& fp, double amount, int ftype,
                             const QString& status = QStringLiteral("未审核")) {
        // Braced initialisers are evaluated from left to right, so the id is counted up first and
        // the receipt number below already uses the new value.
        sql::exec(QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, fdate, fbillno, fcs, fcontractno, FInvoiceNo, "
                                 "ftype, FBillStatus, famount) VALUES (:i, :d, :no, :c, :ht, :fp, :t, :s, :a)"),
                  {{QStringLiteral("i"), ++id},
                   {QStringLiteral("d"), QDate(2024, 1, 1)},
                   {QStringLiteral("no"), QStringLiteral("SK-%1").arg(id)},
                   {QStringLiteral("c"), cs},
                   {QStringLiteral("ht"), ht},
                   {QStringLiteral("fp"), fp},
                   {QStringLiteral("t"), ftype},
                   {QStringLiteral("s"), status},
                   {QStringLiteral("a"), amount}});
    };
    receipt(jia, QStringLiteral("HT-1"), QStringLiteral("FP-1"), 400, 1);
    // Has the same keys as the live receipt of 400, so counting it would distort the figures by
    // customer, by contract and by invoice alike.
    receipt(jia, QStringLiteral("HT-1"), QStringLiteral("FP-1"), 9999, 1, QStringLiteral("已作废"));
    receipt(QStringLiteral("Abc公司"), QStringLiteral("HT-2"), QStringLiteral("FP-3"), 20, 1);
    receipt(QStringLiteral("丙工厂"), QString(), QString(), -600, 2);                     // an opening, stored negated
    receipt(QStringLiteral("丁"), QStringLiteral("HT-9"), QStringLiteral("FP-9"), 15, 1); // only in receipts

    const report::Definition& def = list == 10   ? salereport::CustomerReceivables()
                                    : list == 11 ? salereport::ContractReceivables()
                                                 : salereport::SummaryDefinition(Summary(list));
    // keyField and kind must name the same key: the first says which cell of a row holds it, the
    // second tells the balance functions how to look it up. A new list needs an entry in both.
    const QString keyField = list == 10                                             ? QStringLiteral("fname")
                             : list == 11 || list == int(Summary::CustomerContract) ? QStringLiteral("fcontractno")
                                                                                    : QStringLiteral("finvoiceno");
    const int kind = list == 10                                 ? BalanceCustomer
                     : keyField == QLatin1String("fcontractno") ? BalanceContract
                                                                : BalanceInvoice;
    report::Filters f = range(kFrom, kTo, words);

    int statements = 0;
    // Installed around the one Run call only. The comparisons below issue statements of their own
    // for each row, so the observer has to be removed before they start.
    sql::setStatementObserver([&statements](const QString&, const Binds&) { ++statements; });
    const report::Table t = report::Run(def, f, patterns());
    sql::setStatementObserver({});
    QCOMPARE(statements, 1);

    int dataRows = 0;
    for (int r = 0; r < t.rows.size(); ++r) {
        if (t.rows[r].kind != Row::Kind::Data)
            continue;
        ++dataRows;
        const QString key = t.cell(r, keyField);
        // Compared as text, so the form of the figure has to agree as well as its value. kAnyDay
        // matches these lists, which ignore the range.
        QCOMPARE(t.cell(r, "fyingshou"), GetSaleBalance(key, kind, salereport::kAnyDay));
        // The two receivable lists, 10 and 11, are compared by balance only; the summaries have
        // their receipts checked too.
        if (list < 10)
            QCOMPARE(t.cell(r, "fshoukuan"), GetSaleShoukuanSum(key, kind, salereport::kAnyDay));
    }
    // If a filter matched nothing, the loop above would pass without comparing anything.
    QVERIFY(dataRows >= 2);
    // A figure that is not zero, so the comparison above means something.
    bool someFigure = false;
    for (int r = 0; r < t.rows.size(); ++r)
        someFigure = someFigure || (t.rows[r].kind == Row::Kind::Data && num(t.cell(r, "fyingshou")) != 0);
    QVERIFY(someFigure);
}

// Creates a QCoreApplication only, so no test here may build a widget. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSaleReportQueries)
#include "tst_db_salereportqueries.moc"
