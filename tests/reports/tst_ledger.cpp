// The ledger builder without a database: the opening row, rows of both
// kinds, the running balance in the order the rows stand and the footer.
#include "Ledger.h"

#include <QtTest>

using report::LedgerBuilder;
using report::LedgerLayout;
using report::Row;

namespace {

// The order of the fields matters to the tests: TYPE is cell 0, FDate 2, fout 3, fin 4 and
// fbalance 5. One test fills rows by these indexes and another inserts a field at 3, so a field
// added in front would shift them.
LedgerLayout layout()
{
    LedgerLayout l;
    l.fields = {QStringLiteral("TYPE"), QStringLiteral("ID"),  QStringLiteral("FDate"),
                QStringLiteral("fout"), QStringLiteral("fin"), QStringLiteral("fbalance")};
    return l;
}

} // namespace

// The tests share only layout(), and each builds its own table, so they do not depend on the order
// they run in.
class TestLedger : public QObject {
    Q_OBJECT
private slots:
    void runningBalanceInRowOrder();
    void unreadOpeningLeavesCellEmpty();
    void balanceSkipsOtherKinds();
    void footerLabelAcrossDayAndNumber();
    void footerKeepsTheAmountsDecimals();
};

// Rows of type "1" add their amount under fout and rows of type "2" take theirs off under fin:
// 1300, + 400 = 1700, - 100 = 1600, - 300 = 1300.
void TestLedger::runningBalanceInRowOrder()
{
    LedgerBuilder b(layout(), report::Patterns{});
    b.opening(QDate(2024, 5, 1), 1300);
    b.add(QStringLiteral("1"), {{QStringLiteral("ID"), QStringLiteral("3")}}, 400);
    // A receipt dated before the bill still follows it: the order is the rows'.
    b.add(QStringLiteral("2"),
          {{QStringLiteral("ID"), QStringLiteral("7")}, {QStringLiteral("FDate"), QStringLiteral("2024-05-02")}}, 100);
    b.add(QStringLiteral("2"), {{QStringLiteral("ID"), QStringLiteral("8")}}, 300);
    const report::Table t = b.finish();
    // The opening row, three added rows and the footer.
    QCOMPARE(t.rows.size(), 5);
    QCOMPARE(t.cell(0, QStringLiteral("FDate")), QStringLiteral(" 期初(截至2024-05-01)"));
    QCOMPARE(t.cell(0, QStringLiteral("TYPE")), QStringLiteral("1"));
    // The opening row and the rows of type "2" have a background of their own; an added row of
    // type "1" has none.
    QCOMPARE(t.rows[0].colour, QColor(153, 249, 170));
    QCOMPARE(t.rows[2].colour, QColor(216, 216, 216));
    QVERIFY(!t.rows[1].colour.isValid());
    QStringList balances;
    for (int r = 0; r < 4; ++r)
        balances << t.cell(r, QStringLiteral("fbalance"));
    QCOMPARE(balances, (QStringList{"1300.00", "1700.00", "1600.00", "1300.00"}));
    QCOMPARE(t.cell(2, QStringLiteral("fin")), QStringLiteral("100.00"));
    QVERIFY(t.cell(2, QStringLiteral("fout")).isEmpty());
    // The opening row is counted as number 1, so the third added row is 4.
    QCOMPARE(t.rows[3].number, QStringLiteral("4"));
    QCOMPARE(t.footer().kind, Row::Kind::Footer);
    QCOMPARE(t.cell(4, QStringLiteral("FDate")), QStringLiteral("合计"));
    // The opening amount stands under fout and is summed with it: 1300 + 400 = 1700. With the 400
    // under fin the closing balance is again 1300.
    QCOMPARE(t.cell(4, QStringLiteral("fout")), QStringLiteral("1700.000"));
    QCOMPARE(t.cell(4, QStringLiteral("fin")), QStringLiteral("400.000"));
    QCOMPARE(t.cell(4, QStringLiteral("fbalance")), QStringLiteral("1300.000"));
}

// With false as its third argument the opening row shows no amount, and the balance starts from 0,
// so a negative bill of 200 leaves -200.
void TestLedger::unreadOpeningLeavesCellEmpty()
{
    report::Patterns p;
    p.qty = QStringLiteral("#0.000");
    LedgerBuilder b(layout(), p);
    b.opening(QDate(2024, 1, 1), 0, false);
    b.add(QStringLiteral("1"), {}, -200);
    const report::Table t = b.finish();
    QVERIFY(t.cell(0, QStringLiteral("fout")).isEmpty());
    QCOMPARE(t.cell(1, QStringLiteral("fbalance")), QStringLiteral("-200.00"));
    // Footer decimals follow the longer of the quantity and price patterns.
    QCOMPARE(t.cell(2, QStringLiteral("fbalance")), QStringLiteral("-200.0000"));
}

// Calls RunningBalance on a table made by hand, without opening row or footer. Every row has both
// amounts filled, so only its type decides which one counts: 0 + 1234.50, then nothing for the
// blank type, then 1234.50 - 34.50 = 1200.
void TestLedger::balanceSkipsOtherKinds()
{
    report::Table t;
    t.fields = layout().fields;
    for (const char* type : {"1", "", "2"}) {
        Row r;
        // One empty cell for each field, as the lines below write by index.
        r.cells = QStringList(t.fields.size(), QString());
        r.cells[0] = QString::fromLatin1(type);
        // The grouping comma has to be read as part of the number, since the balance is worked out
        // from the cells' text.
        r.cells[3] = QStringLiteral("1,234.50");
        r.cells[4] = QStringLiteral("34.50");
        t.rows << r;
    }
    // The balances are written into the table passed in, and the last one is returned.
    const double end = report::RunningBalance(t, layout(), report::Patterns{});
    QCOMPARE(end, 1200.0);
    QCOMPARE(t.cell(0, QStringLiteral("fbalance")), QStringLiteral("1234.50"));
    QVERIFY(t.cell(1, QStringLiteral("fbalance")).isEmpty());
    QCOMPARE(t.cell(2, QStringLiteral("fbalance")), QStringLiteral("1200.00"));
}

// Amounts shown with more decimals than the family's footer rule gives:
// the sums keep them, else 1.2345 + 2.0001 would read "3.235".
void TestLedger::footerKeepsTheAmountsDecimals()
{
    report::Patterns p;
    p.amount = QStringLiteral("#0.0000");
    LedgerBuilder b(layout(), p);
    b.opening(QDate(2024, 1, 1), 1.2345);
    b.add(QStringLiteral("1"), {}, 2.0001);
    b.add(QStringLiteral("2"), {}, 0.5);
    const report::Table t = b.finish();
    QCOMPARE(t.cell(1, QStringLiteral("fout")), QStringLiteral("2.0001"));
    // 1.2345 + 2.0001 = 3.2346, and less 0.5 the balance is 2.7346, all with the four decimals of
    // the amount pattern.
    QCOMPARE(t.cell(3, QStringLiteral("fout")), QStringLiteral("3.2346"));
    QCOMPARE(t.cell(3, QStringLiteral("fin")), QStringLiteral("0.5000"));
    QCOMPARE(t.cell(3, QStringLiteral("fbalance")), QStringLiteral("2.7346"));
}

void TestLedger::footerLabelAcrossDayAndNumber()
{
    LedgerLayout l = layout();
    // The number column goes in straight after FDate (index 2), so the footer's label can span
    // cells 2 to 3.
    l.fields.insert(3, QStringLiteral("fbillno"));
    LedgerBuilder b(l, report::Patterns{});
    b.opening(QDate(2024, 5, 1), 10);
    const report::Table t = b.finish();
    const int day = t.fieldIndex(QStringLiteral("FDate"));
    QCOMPARE(t.looks.footerSpans, (QList<QPair<int, int>>{{day, t.fieldIndex(QStringLiteral("fbillno"))}}));
    QCOMPARE(t.looks.centredFooterCell, day);
    QCOMPARE(t.footer().cells[day], QStringLiteral("合计"));
    // A layout without the number column merges nothing.
    const report::Table plain = LedgerBuilder(layout(), report::Patterns{}).finish();
    QVERIFY(plain.looks.footerSpans.isEmpty());
}

// No window is opened, so a core application is enough; QColor works as a plain value without a
// GUI one.
QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
