// The pure pieces of the report family: quick-date ranges, footer decimals,
// column-list shorthand and the statement a builder composes.
#include "FieldList.h"
#include "NumberFormat.h"
#include "QuickDates.h"
#include "ReportCells_p.h"
#include "ReportRunner.h"
#include "SelectBuilder.h"
#include "SelectText_p.h"

#include <QtTest>

using report::QuickDate;

// Qt Test runs a slot once for each row its partner named with _data adds. QFETCH finds a column
// by name, and its type must be the one given to addColumn.
class TestReportParts : public QObject {
    Q_OBJECT
private slots:
    void quickRanges_data();
    void quickRanges();
    void footerDecimals_data();
    void footerDecimals();
    void footerSumIsExactInAnyOrder_data();
    void footerSumIsExactInAnyOrder();
    void columnShorthand();
    void shownFigureReadsAsTheWrittenCell_data();
    void shownFigureReadsAsTheWrittenCell();
    void statementBindsEveryValue();
    void containsBindsTheTextOrNothing_data();
    void containsBindsTheTextOrNothing();
    void looksFollowTheDefinition();
    void looksSkipFieldsNotListed();
    void footerNeverRoundsItsCells_data();
    void footerNeverRoundsItsCells();
    void itemFoundByItsName_data();
    void itemFoundByItsName();
};

// The first word of a row's name is itself tested: quickRanges() compares it with the caption of
// the range. A new row has to begin with the caption, followed by a blank if more is said.
void TestReportParts::quickRanges_data()
{
    QTest::addColumn<QDate>("today");
    // The enum travels as an int and is cast back in the test, which spares declaring it as a meta
    // type.
    QTest::addColumn<int>("which");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // A Wednesday, so the week has days on both sides of it.
    const QDate wed(2025, 3, 12);
    QTest::newRow("今日") << wed << int(QuickDate::Today) << wed << wed;
    QTest::newRow("昨天") << wed << int(QuickDate::Yesterday) << QDate(2025, 3, 11) << QDate(2025, 3, 11);
    // Today counts as one of the two days, so the range starts only one day back.
    QTest::newRow("近两日") << wed << int(QuickDate::TwoDays) << QDate(2025, 3, 11) << wed;
    QTest::newRow("近三日") << wed << int(QuickDate::ThreeDays) << QDate(2025, 3, 10) << wed;
    // The week runs from Monday to Sunday and does not stop at today.
    QTest::newRow("今周") << wed << int(QuickDate::Week) << QDate(2025, 3, 10) << QDate(2025, 3, 16);
    // Sunday closes its week; it does not open the next one.
    QTest::newRow("今周 on Sunday") << QDate(2025, 3, 16) << int(QuickDate::Week) << QDate(2025, 3, 10)
                                    << QDate(2025, 3, 16);
    QTest::newRow("今周 over new year") << QDate(2025, 1, 1) << int(QuickDate::Week) << QDate(2024, 12, 30)
                                        << QDate(2025, 1, 5);
    // The month also runs to its last day, past today.
    QTest::newRow("今月") << wed << int(QuickDate::Month) << QDate(2025, 3, 1) << QDate(2025, 3, 31);
    QTest::newRow("今月 February of a leap year")
        << QDate(2024, 2, 10) << int(QuickDate::Month) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("今年") << QDate(2024, 3, 15) << int(QuickDate::Year) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("去年") << wed << int(QuickDate::LastYear) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("去年 on new year's eve")
        << QDate(2025, 12, 31) << int(QuickDate::LastYear) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    // February has no 31st, so the range has to come from the month's own first and last day and
    // not from today's day number.
    QTest::newRow("上月") << QDate(2025, 3, 31) << int(QuickDate::LastMonth) << QDate(2025, 2, 1) << QDate(2025, 2, 28);
    // January steps back into December of the year before.
    QTest::newRow("上月 in January") << QDate(2025, 1, 15) << int(QuickDate::LastMonth) << QDate(2024, 12, 1)
                                     << QDate(2024, 12, 31);
    QTest::newRow("上月 into a leap February")
        << QDate(2024, 3, 31) << int(QuickDate::LastMonth) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
}

void TestReportParts::quickRanges()
{
    QFETCH(QDate, today);
    QFETCH(int, which);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const report::DateRange r = report::QuickRange(QuickDate(which), today);
    QCOMPARE(r.from, from);
    QCOMPARE(r.to, to);
    // The part before the first blank is the caption, so "今周 on Sunday" is compared as "今周".
    QCOMPARE(report::QuickCaption(QuickDate(which)), QString::fromUtf8(QTest::currentDataTag()).section(' ', 0, 0));
}

// The expected count is the length of the longer pattern less two: "#0.00" has five characters and
// gives 3, "#0.000" has six and gives 4.
void TestReportParts::footerDecimals_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("decimals");
    QTest::newRow("both #0.00") << "#0.00"
                                << "#0.00" << 3;
    QTest::newRow("#0.00 and #0.000") << "#0.00"
                                      << "#0.000" << 4;
    QTest::newRow("#0 and #0.0") << "#0"
                                 << "#0.0" << 2;
    // Eight characters give 6, though the pattern itself shows two decimals: the grouping part
    // counts in the length too.
    QTest::newRow("#,##0.00") << "#,##0.00"
                              << "#0" << 6;
}

void TestReportParts::footerDecimals()
{
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(int, decimals);
    QCOMPARE(report::FooterDecimals(qty, price), decimals);
    // The order of the two patterns makes no difference.
    QCOMPARE(report::FooterDecimals(price, qty), decimals);
}

// Halves round away from zero, judged by the decimal figure as it is written and not by the double
// behind it. The double nearest 1.005 lies slightly below it, so plain binary rounding would give
// 1.00 where 1.01 is expected.
void TestReportParts::shownFigureReadsAsTheWrittenCell_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("shown");
    QTest::newRow("1.005 #0.00") << 1.005 << QStringLiteral("#0.00") << 1.01;
    QTest::newRow("2.675 #,##0.00") << 2.675 << QStringLiteral("#,##0.00") << 2.68;
    // Away from zero for negative figures too: -0.01 and not 0.
    QTest::newRow("-0.005 #0.00") << -0.005 << QStringLiteral("#0.00") << -0.01;
    QTest::newRow("1234567.125 #,##0.00") << 1234567.125 << QStringLiteral("#,##0.00") << 1234567.13;
    QTest::newRow("0.5 #0") << 0.5 << QStringLiteral("#0") << 1.0;
    QTest::newRow("-2.5 #,##0") << -2.5 << QStringLiteral("#,##0") << -3.0;
    QTest::newRow("1.00049 #0.000") << 1.00049 << QStringLiteral("#0.000") << 1.0;
    // The carry runs through every digit and lengthens the whole part.
    QTest::newRow("9.99995 #0.0000") << 9.99995 << QStringLiteral("#0.0000") << 10.0;
    // A pattern the formatter does not know falls back to two decimals, as does an empty one.
    QTest::newRow("unknown pattern writes #0.00") << 3.14159 << QStringLiteral("0.0%") << 3.14;
    QTest::newRow("empty pattern writes #0.00") << 7.125 << QStringLiteral("") << 7.13;
    // Infinity has no digits to show, so it reads as 0 and cannot spoil a sum.
    QTest::newRow("a broken figure shows 0") << qInf() << QStringLiteral("#0.00") << 0.0;
}

void TestReportParts::shownFigureReadsAsTheWrittenCell()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(double, shown);
    // QCOMPARE lets doubles differ by a tiny relative amount, which is why the last check of this
    // test uses == instead.
    QCOMPARE(report::ShownFigure(value, pattern), shown);
    // Exactly the figure the written cell parses back to, bit for bit.
    bool ok = false;
    // The written text is the reference: what a reader sees in the cell, grouping commas included,
    // parsed back into a number.
    const double parsed = ParseNumber(FormatNumber(value, pattern), &ok);
    QVERIFY(ok);
    QVERIFY(report::ShownFigure(value, pattern) == parsed);
}

// The decimals are those the figures were rounded to before adding; -1 stands for figures that
// were not rounded.
void TestReportParts::footerSumIsExactInAnyOrder_data()
{
    QTest::addColumn<QList<double>>("figures");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("sum");
    // Adding 0.01 a hundred thousand times as doubles drifts off 1000.
    QTest::newRow("many cents") << QList<double>(100000, 0.01) << 2 << 1000.0;
    // The large figures cancel out and 0.01 + 0.02 + 0.1 = 0.13 is left. In doubles the cents lose
    // digits beside 1e9, and how many depends on the order.
    QTest::newRow("large and small") << QList<double>{1e9, 0.01, -1e9, 0.02, 0.1} << 2 << 0.13;
    // The sum has to be exactly zero, with no remainder such as 1e-16.
    QTest::newRow("negatives to zero") << QList<double>{2.68, -1.01, -1.67} << 2 << 0.0;
    QTest::newRow("whole units") << QList<double>{3, 4, -1} << 0 << 6.0;
    QTest::newRow("four decimals") << QList<double>{0.0001, 0.0002, 0.0003} << 4 << 0.0006;
    // Figures no pattern rounded add as exact decimals too: as doubles
    // 0.1 + 0.2 is 0.30000000000000004, and 1.005 ten times drifts below 10.05.
    QTest::newRow("unrounded tenths") << QList<double>{0.1, 0.2} << -1 << 0.3;
    QTest::newRow("unrounded half cents") << QList<double>(10, 1.005) << -1 << 10.05;
    // The same cancelling with no decimals given: 0.001 + 0.002 has to survive beside 1e9.
    QTest::newRow("unrounded large and small") << QList<double>{1e9, 0.001, -1e9, 0.002} << -1 << 0.003;
}

// Adds the same figures from the front and from the back. Lines may reach a sum in any order, and
// the footer must not change with it.
void TestReportParts::footerSumIsExactInAnyOrder()
{
    QFETCH(QList<double>, figures);
    QFETCH(int, decimals);
    QFETCH(double, sum);
    report::detail::FigureSum forward;
    report::detail::FigureSum backward;
    for (qsizetype i = 0; i < figures.size(); ++i) {
        forward.add(figures[i], decimals);
        // Runs from the last figure to the first while i counts up.
        backward.add(figures[figures.size() - 1 - i], decimals);
    }
    // Exact, and the same bit for bit whatever the order.
    QVERIFY2(forward.value() == sum, qPrintable(QString::number(forward.value(), 'g', 17)));
    // Compared with ==, as a tolerant comparison would hide a difference in the last bits.
    QVERIFY(backward.value() == forward.value());
}

// The braces stand for a range with both ends included, so fmemo{2-4} gives three names. The blank
// after a comma is dropped and the case of each name is kept.
void TestReportParts::columnShorthand()
{
    QCOMPARE(report::Columns(QStringLiteral("FCS, fmemo{2-4},FBillNo")),
             (QStringList{"FCS", "fmemo2", "fmemo3", "fmemo4", "FBillNo"}));
}

// Values may reach the statement only through its binds. The test composes a type, a range of days
// and typed words, then looks for the values in the binds and for their absence in the text.
void TestReportParts::statementBindsEveryValue()
{
    // Written straight into the SQL, this text would end a quoted pattern and add a condition of
    // its own.
    const QString evil = QStringLiteral("x%') or (1=1 or fcs like '%");
    const report::Query q = report::SelectBuilder(QStringLiteral("FInterID"), QStringLiteral("cqsalebill"))
                                .where(QStringLiteral("ftype = :t"), {{QStringLiteral("t"), 1}})
                                .days(QStringLiteral("FDate"), QDate(2024, 5, 1), QDate(2024, 5, 31))
                                .words(QStringLiteral("a  ") + evil, {QStringLiteral("FCS"), QStringLiteral("FName")})
                                .orderBy(QStringLiteral("FInterID DESC"))
                                .query();
    // The typed text never reaches the statement. It is cut at blanks into
    // eight words ("a", "x%')", "or", ...): eight tests over both columns
    // (SQLite's form, as no connection is open), AND between them.
    QVERIFY(!q.statement.contains(QStringLiteral("1=1")));
    // The eight words are a, x%'), or, (1=1, or, fcs, like and '%. The second "or" is counted
    // again: repeated words are not merged.
    QCOMPARE(q.statement.count(QStringLiteral("merlo_has_word(")), 8);
    // Eight tests have seven joints between them. Every word must be found, so a further word can
    // only narrow the result.
    QCOMPARE(q.statement.count(QStringLiteral(") AND (")), 7);
    QVERIFY(q.statement.endsWith(QStringLiteral("ORDER BY FInterID DESC")));
    // The binds are compared as text and by presence only, so neither their names nor their order
    // is fixed here.
    QStringList values;
    for (const QVariant& v : q.binds)
        values << v.toString();
    QVERIFY(values.contains(QStringLiteral("a")));
    // A word is bound as typed, its % included, without the escapes that contains() adds.
    QVERIFY(values.contains(QStringLiteral("x%')")));
    QVERIFY(values.contains(QStringLiteral("'%")));
    // The range ends on 31 May but the day after is bound, since a limit at 2024-05-31 would stop
    // at the start of that day.
    QVERIFY(values.contains(QStringLiteral("2024-06-01")));
}

// The text is trimmed, escaped and put between two % signs.
void TestReportParts::containsBindsTheTextOrNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("bound"); // empty: no condition at all
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    QTest::newRow("plain, trimmed") << " BV "
                                    << "%BV%";
    // The escape character is !, and it has to be escaped itself: _ becomes !_, % becomes !% and !
    // becomes !!.
    QTest::newRow("wildcards literal") << "a_b%c!"
                                       << "%a!_b!%c!!%";
    // A quote is not doubled, because the text is bound and never stands inside a SQL literal.
    QTest::newRow("quote") << "O'B"
                           << "%O'B%";
}

void TestReportParts::containsBindsTheTextOrNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, bound);
    const report::Query q = report::SelectBuilder(QStringLiteral("fname"), QStringLiteral("cqstockbill"))
                                .contains(QStringLiteral("fxinghao"), typed)
                                .query();
    // Nothing typed must mean no condition at all. A pattern of "%%" would look harmless but leave
    // out the rows where the column is NULL.
    if (bound.isEmpty()) {
        QVERIFY(!q.statement.contains(QStringLiteral("WHERE")));
        QVERIFY(q.binds.isEmpty());
        return;
    }
    QVERIFY(q.statement.contains(QStringLiteral("WHERE")));
    QVERIFY(q.statement.contains(QStringLiteral("fxinghao")));
    // This holds only for typed text that is not part of the statement anyway; a new row with
    // "fname", a column selected here, would fail.
    QVERIFY(!q.statement.contains(typed.trimmed()));
    QCOMPARE(q.binds.size(), 1);
    QCOMPARE(q.binds.first().toString(), bound);
}

// Field names become indexes into the list FInterID 0, fbillno 1, fzbbillno 2, fcs 3, fclass 4,
// fqty 5. The case of a name does not matter: FBILLNO finds 1 and FCLASS finds 4.
void TestReportParts::looksFollowTheDefinition()
{
    report::Definition d;
    d.fields = report::FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, fzbbillno, fcs, fclass"))
                   .numbers(QStringLiteral("fqty"), report::Pattern::Qty)
                   .footer(QStringLiteral("fqty"))
                   .bold(QStringLiteral("FCLASS"))
                   .fields();
    d.footerCaptionField = QStringLiteral("fcs");
    d.footerCaption = QStringLiteral("合计");
    d.footerSpans = {{QStringLiteral("FBILLNO"), QStringLiteral("fzbbillno")}};
    // One row, its values in the order of the fields above.
    const report::Table t = report::BuildValues(
        d, {{1, QStringLiteral("S-1"), QStringLiteral("Z-1"), QStringLiteral("A"), QStringLiteral("A"), 2.0}},
        report::Patterns{});
    QCOMPARE(t.looks.footerSpans, (QList<QPair<int, int>>{{1, 2}}));
    QCOMPARE(t.looks.centredFooterCell, 3);
    QCOMPARE(t.looks.boldFields, QList<int>{4});
    // The caption is written into the footer cell of its own field, the one that is centred.
    QCOMPARE(t.footer().cells[3], QStringLiteral("合计"));
    // Carried through the lazy form and back.
    const report::LazyTable lazy = report::LazyTable::fromTable(t);
    QCOMPARE(lazy.looks().footerSpans, t.looks.footerSpans);
    // table() builds a full table from the lazy one, and the looks must come through that step as
    // well.
    QCOMPARE(lazy.table().looks.boldFields, t.looks.boldFields);

    // A label the layout leaves where it is: no centred cell.
    d.centreFooterCaption = false;
    QCOMPARE(report::Looks::of(d).centredFooterCell, -1);
}

// Names that are not in the field list are passed over without an error, so a definition may name
// columns its list lacks.
void TestReportParts::looksSkipFieldsNotListed()
{
    report::Definition d;
    d.fields = report::FieldList().texts(QStringLiteral("fbillno, fcs")).fields();
    d.footerCaptionField = QStringLiteral("fname"); // not a field
    // Neither span is kept: the first has an end that is not listed, and the second begins and
    // ends on the same cell, so there is nothing to merge.
    d.footerSpans = {{QStringLiteral("fbillno"), QStringLiteral("fzbbillno")},
                     {QStringLiteral("fcs"), QStringLiteral("fcs")}};
    const report::Looks l = report::Looks::of(d);
    QVERIFY(l.footerSpans.isEmpty());
    // -1 means no cell is centred.
    QCOMPARE(l.centredFooterCell, -1);
    QVERIFY(l.boldFields.isEmpty());
}

// Both sums share one number of decimals, the larger of the footer rule's count and what the cells
// show. With asCells the rule is left out and the longest cell pattern alone decides.
void TestReportParts::footerNeverRoundsItsCells_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("asCells");
    QTest::addColumn<QString>("qtySum");
    QTest::addColumn<QString>("amountSum");
    // The family's rule where the cells show no more: three decimals under
    // cells of two.
    QTest::newRow("defaults") << "#0.00"
                              << "#0.00" << false << "3.750"
                              << "3.230";
    // Three decimals of quantity give four in the footer, for the amounts as well. The amounts are
    // still summed as their cells show them: 1.23 + 2.00 = 3.23, written 3.2300.
    QTest::newRow("longer quantity") << "#0.000"
                                     << "#0.00" << false << "3.7500"
                                     << "3.2300";
    // Amounts of four decimals: the sum keeps them all.
    QTest::newRow("amounts of four decimals") << "#0.00"
                                              << "#0.0000" << false << "3.7500"
                                              << "3.2346";
    QTest::newRow("as cells") << "#0.00"
                              << "#0.00" << true << "3.75"
                              << "3.23";
    // The quantities show two decimals in their cells, yet their sum takes the four of the
    // amounts: 3.7500.
    QTest::newRow("as cells, four decimals") << "#0.00"
                                             << "#0.0000" << true << "3.7500"
                                             << "3.2346";
}

void TestReportParts::footerNeverRoundsItsCells()
{
    QFETCH(QString, qty);
    QFETCH(QString, amount);
    QFETCH(bool, asCells);
    QFETCH(QString, qtySum);
    QFETCH(QString, amountSum);
    report::Definition d;
    d.fields = report::FieldList()
                   .texts(QStringLiteral("fcs"))
                   .numbers(QStringLiteral("fqty"), report::Pattern::Qty)
                   .numbers(QStringLiteral("famount"), report::Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount"))
                   .fields();
    // Switches the footer from the family's rule to the decimals of the cells.
    d.footerAsCells = asCells;
    report::Patterns p;
    p.qty = qty;
    p.amount = amount;
    // The quantities add up to 1.5 + 2.25 = 3.75. The amounts 1.2345 and 2.0001 add up to 3.2346,
    // or to 3.23 once each is shown with two decimals.
    const report::Table t = report::BuildValues(
        d, {{QStringLiteral("A"), 1.5, 1.2345}, {QStringLiteral("B"), 2.25, 2.0001}}, p);
    QCOMPARE(t.footer().cells[1], qtySum);
    QCOMPARE(t.footer().cells[2], amountSum);
}

// A composed select list's item found by the name it gives its column: an
// alias (quoted or not, any case of AS), a column with or without its
// table, never an item whose name only ends with the one asked, nor an
// expression without a name.
void TestReportParts::itemFoundByItsName_data()
{
    QTest::addColumn<QString>("name");
    // Index in the list of the test below, counted from 0; -1 where no item has the name. An item
    // put into that list shifts the rows after it.
    QTest::addColumn<int>("at");
    QTest::newRow("bare column") << QStringLiteral("fcs") << 1;
    QTest::newRow("other case") << QStringLiteral("FCS") << 1;
    QTest::newRow("with its table") << QStringLiteral("fqty") << 2;
    QTest::newRow("alias") << QStringLiteral("famount") << 3;
    // The name is asked without the quotes that stand around the alias.
    QTest::newRow("quoted alias") << QStringLiteral("merlo_lines") << 4;
    QTest::newRow("lower as") << QStringLiteral("fnote") << 5;
    // Two items end in these letters, p.xfname and p.fname, and neither is a match.
    QTest::newRow("ends another name") << QStringLiteral("name") << -1;
    // p.xfname stands before p.fname on purpose: a search by ending alone would stop at 6.
    QTest::newRow("whole name after a suffix") << QStringLiteral("fname") << 7;
    // fprice is only an operand there; the item's name is its alias famount.
    QTest::newRow("inside an expression") << QStringLiteral("fprice") << -1;
    // UPPER(fbillno) has no alias, so the column inside it does not name the item.
    QTest::newRow("expression's column") << QStringLiteral("fbillno") << -1;
}

void TestReportParts::itemFoundByItsName()
{
    QFETCH(QString, name);
    QFETCH(int, at);
    const QStringList items{QStringLiteral("FInterID"),
                            QStringLiteral("fcs"),
                            QStringLiteral("e.fqty"),
                            QStringLiteral("e.fqty * e.fprice AS famount"),
                            QStringLiteral("COUNT(*) AS \"merlo_lines\""),
                            QStringLiteral("COALESCE(fmemo, '') as fnote"),
                            QStringLiteral("p.xfname"),
                            QStringLiteral("p.fname"),
                            QStringLiteral("UPPER(fbillno)")};
    QCOMPARE(report::detail::findItem(items, name), at);
}

// The report parts are tested without windows or a database, so a core application is enough.
QTEST_GUILESS_MAIN(TestReportParts)
#include "tst_reportparts.moc"
