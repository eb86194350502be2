// Delivered and shipped quantities, recomputed from the referring lines.
#include "DeliveredQty.h"
#include "FuncLibFixtures.h"
#include "QueryPlans.h"
#include "TestDb.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace fixtures;

namespace {

void orderLine(qint64 inter, int entry, double qty)
{
    sql::exec("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fqty, FOutQty, FNoOutQty, FBillStatus) "
              "VALUES (:i, :e, 'SD-1', :q, 0, :q, '未审核')",
              {{"i", inter}, {"e", entry}, {"q", qty}});
}

QPair<double, double> orderQty(qint64 inter, int entry)
{
    QSqlQuery q = sql::exec("SELECT FOutQty, FNoOutQty FROM cqorderbill WHERE FInterID = :i AND FEntryID = :e",
                            {{"i", inter}, {"e", entry}});
    if (!q.next())
        return {-1, -1};
    return {q.value(0).toDouble(), q.value(1).toDouble()};
}

double shipped(qint64 inter, int entry)
{
    return sql::scalar("SELECT FOutQty FROM cqsalebill WHERE FInterID = :i AND FEntryID = :e",
                       {{"i", inter}, {"e", entry}})
        .toDouble();
}

void stockOut(qint64 inter, int entry, qint64 saleInter, int saleEntry, double qty,
              const QString& status = QStringLiteral("未审核"), int ftype = 2)
{
    sql::exec(
        "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fqty, FSaleInterID, FSaleEntryID, FBillStatus) "
        "VALUES (:i, :e, :t, 'PO-1', :q, :si, :se, :s)",
        {{"i", inter}, {"e", entry}, {"t", ftype}, {"q", qty}, {"si", saleInter}, {"se", saleEntry}, {"s", status}});
}

// What a delivery-note save does: its old rows go, its new rows come, and
// the orders it quoted before and after are refreshed, all in one transaction.
void saveNote(qint64 inter, const QList<SaleLine>& lines)
{
    Transaction t;
    QSet<qint64> orders = OrdersQuotedBy(inter);
    sql::exec("DELETE FROM cqsalebill WHERE FInterID = :i", {{"i", inter}});
    for (const SaleLine& l : lines)
        addSaleLine(l);
    orders += OrdersQuotedBy(inter);
    UpdateOrderOutQty(orders);
    t.commit();
}

} // namespace

class TestDeliveredQty : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init();
    void cleanupTestCase() { m_db.reset(); }

    void twoNotesQuoteOneLine();
    void editedNoteMovesOnlyItsQuantity();
    void voidedNoteTakesItsQuantityOut();
    void deletingLastNoteResetsOrder();
    void fullRefreshAgreesAndRepairs();
    void setBasedRefreshMatchesLineByLine();
    void stockOutsAddUp();
    void deletedStockOutResetsOnlyItsNote();
    void voidStockOutAndOtherTypesDoNotShip();
    void fullShippedRefreshAgrees();
    void refreshReadsOnlyQuotingLines();
    void quantitiesAreExactDecimals_data();
    void quantitiesAreExactDecimals();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestDeliveredQty::init()
{
    clear({"cqorderbill", "cqsalebill", "cqstockbill"});
    orderLine(7, 1, 80);
    orderLine(7, 2, 100);
    orderLine(8, 1, 10);
}

void TestDeliveredQty::twoNotesQuoteOneLine()
{
    saveNote(21, {{.interId = 21, .qty = 30, .quoteInter = 7, .quoteEntry = 2}});
    saveNote(22, {{.interId = 22, .qty = 20, .quoteInter = 7, .quoteEntry = 2}});
    QCOMPARE(orderQty(7, 2), qMakePair(50.0, 50.0));
    QCOMPARE(orderQty(7, 1), qMakePair(0.0, 80.0));
    QCOMPARE(orderQty(8, 1), qMakePair(0.0, 10.0));
}

void TestDeliveredQty::editedNoteMovesOnlyItsQuantity()
{
    saveNote(21, {{.interId = 21, .qty = 30, .quoteInter = 7, .quoteEntry = 2},
                  {.interId = 21, .entryId = 2, .qty = 5, .quoteInter = 7, .quoteEntry = 1}});
    saveNote(22, {{.interId = 22, .qty = 20, .quoteInter = 7, .quoteEntry = 2}});
    // note 21 edited: it now quotes (7, 1) only
    saveNote(21, {{.interId = 21, .qty = 30, .quoteInter = 7, .quoteEntry = 1}});
    QCOMPARE(orderQty(7, 2), qMakePair(20.0, 80.0));
    QCOMPARE(orderQty(7, 1), qMakePair(30.0, 50.0));
    // and edited again to quote another order altogether
    saveNote(21, {{.interId = 21, .qty = 4, .quoteInter = 8, .quoteEntry = 1}});
    QCOMPARE(orderQty(7, 1), qMakePair(0.0, 80.0));
    QCOMPARE(orderQty(8, 1), qMakePair(4.0, 6.0));
}

void TestDeliveredQty::voidedNoteTakesItsQuantityOut()
{
    saveNote(21, {{.interId = 21, .qty = 30, .quoteInter = 7, .quoteEntry = 2}});
    saveNote(22, {{.interId = 22, .qty = 20, .quoteInter = 7, .quoteEntry = 2}});
    {
        Transaction t;
        sql::exec("UPDATE cqsalebill SET FBillStatus = :s WHERE FInterID = 21", {{"s", kVoid}});
        UpdateOrderOutQty(OrdersQuotedBy(21));
        t.commit();
    }
    QCOMPARE(orderQty(7, 2), qMakePair(20.0, 80.0));
    // un-voiding brings it back
    sql::exec("UPDATE cqsalebill SET FBillStatus = '未审核' WHERE FInterID = 21");
    UpdateOrderOutQty(OrdersQuotedBy(21));
    QCOMPARE(orderQty(7, 2), qMakePair(50.0, 50.0));
}

void TestDeliveredQty::deletingLastNoteResetsOrder()
{
    saveNote(21, {{.interId = 21, .qty = 30, .quoteInter = 7, .quoteEntry = 2},
                  {.interId = 21, .entryId = 2, .qty = 5, .quoteInter = 7, .quoteEntry = 1}});
    saveNote(21, {});
    QCOMPARE(orderQty(7, 2), qMakePair(0.0, 100.0));
    QCOMPARE(orderQty(7, 1), qMakePair(0.0, 80.0));
}

void TestDeliveredQty::fullRefreshAgreesAndRepairs()
{
    addSaleLine({.interId = 21, .qty = 30, .quoteInter = 7, .quoteEntry = 2});
    addSaleLine({.interId = 22, .qty = 20, .quoteInter = 7, .quoteEntry = 2});
    addSaleLine({.interId = 23, .qty = 9, .status = kVoid, .quoteInter = 7, .quoteEntry = 1});
    addSaleLine({.interId = 24, .ftype = 2, .qty = -5, .quoteInter = 7, .quoteEntry = 2}); // a return quoting it
    sql::exec("UPDATE cqorderbill SET FOutQty = 999, FNoOutQty = 999");                    // stale figures
    UpdateOrderOutQty();
    QCOMPARE(orderQty(7, 2), qMakePair(45.0, 55.0));
    QCOMPARE(orderQty(7, 1), qMakePair(0.0, 80.0));
    QCOMPARE(orderQty(8, 1), qMakePair(0.0, 10.0));
    UpdateOrderOutQty(); // twice gives the same
    QCOMPARE(orderQty(7, 2), qMakePair(45.0, 55.0));
}

// The recompute of every order line gives, row for row, what asking each
// line's delivered sum on its own gives: on a generated database with lines
// delivered in part, in full, over, by void notes, by returns, not at all,
// lines quoting no order, and a line without its keys. The quantities are
// quarters, so every sum is exact whatever order it is added in.
void TestDeliveredQty::setBasedRefreshMatchesLineByLine()
{
    clear({"cqorderbill", "cqsalebill"});
    QRandomGenerator rnd(4711);
    constexpr int kOrders = 60;
    for (int o = 1; o <= kOrders; ++o) {
        for (int e = 1; e <= 5; ++e) {
            const QVariant qty = (o + e) % 17 == 0 ? QVariant(QMetaType::fromType<double>())
                                                   : QVariant(4.0 * (1 + rnd.bounded(40)));
            sql::exec("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fqty, FOutQty, FNoOutQty, FBillStatus) "
                      "VALUES (:i, :e, 'SD-1', :q, 0, 0, '已审核')",
                      {{"i", o}, {"e", e}, {"q", qty}});
        }
    }
    sql::exec("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fqty, FOutQty, FNoOutQty) "
              "VALUES (NULL, 1, 'SD-X', 12, 5, 5)");
    int note = 0;
    for (int i = 0; i < 900; ++i) {
        const int o = 1 + int(rnd.bounded(kOrders + 10)); // some quote orders that do not exist
        const int kind = int(rnd.bounded(10));
        SaleLine l{.interId = ++note, .qty = 0.25 * (1 + rnd.bounded(120))};
        l.quoteInter = kind == 0 ? 0 : o;
        l.quoteEntry = 1 + int(rnd.bounded(6));
        if (kind == 1)
            l.status = kVoid;
        if (kind == 2) {
            l.ftype = 2;
            l.qty = -l.qty;
        }
        if (kind == 3)
            l.status = QString(); // no status at all
        addSaleLine(l);
    }
    // Order 1 line 1 delivered exactly, order 2 line 1 over-delivered.
    const double full = sql::scalar("SELECT fqty FROM cqorderbill WHERE FInterID = 1 AND FEntryID = 1").toDouble();
    sql::exec("DELETE FROM cqsalebill WHERE FQuoteInterID IN (1, 2) AND FQuoteEntryID = 1");
    addSaleLine({.interId = ++note, .qty = full - 1, .quoteInter = 1, .quoteEntry = 1});
    addSaleLine({.interId = ++note, .qty = 1, .quoteInter = 1, .quoteEntry = 1});
    addSaleLine({.interId = ++note, .qty = 500, .quoteInter = 2, .quoteEntry = 1});

    const auto snapshot = [] {
        QStringList rows;
        QSqlQuery q = sql::exec(
            "SELECT FInterID, FEntryID, FOutQty, FNoOutQty FROM cqorderbill ORDER BY FInterID, FEntryID");
        while (q.next())
            rows << QStringLiteral("%1/%2: %3 %4")
                        .arg(q.value(0).toString(), q.value(1).toString())
                        .arg(q.value(2).toDouble(), 0, 'g', 17)
                        .arg(q.value(3).toDouble(), 0, 'g', 17);
        return rows;
    };
    // The statement asked line by line, as the refresh of a few orders still does.
    sql::exec(QStringLiteral("UPDATE cqorderbill SET FOutQty = %1, FNoOutQty = COALESCE(fqty, 0) - %1")
                  .arg(QStringLiteral("COALESCE((SELECT SUM(s.fqty) FROM cqsalebill s WHERE s.FQuoteInterID = "
                                      "cqorderbill.FInterID AND s.FQuoteEntryID = cqorderbill.FEntryID AND "
                                      "COALESCE(s.FBillStatus, '') <> '已作废'), 0)")));
    const QStringList lineByLine = snapshot();
    sql::exec("UPDATE cqorderbill SET FOutQty = 999, FNoOutQty = -999");
    UpdateOrderOutQty();
    const QStringList setBased = snapshot();
    QCOMPARE(setBased.size(), kOrders * 5 + 1);
    for (int i = 0; i < setBased.size(); ++i)
        QCOMPARE(setBased[i], lineByLine[i]);

    // Every kind of line is there.
    const auto lines = [](const char* condition) {
        return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqorderbill WHERE %1").arg(QLatin1String(condition)))
            .toInt();
    };
    QVERIFY(lines("FOutQty = 0") > 0);
    QVERIFY(lines("FOutQty > 0 AND FNoOutQty > 0") > 0);
    QVERIFY(lines("FOutQty > 0 AND FNoOutQty = 0") > 0);
    QVERIFY(lines("FNoOutQty < 0") > 0);
    QVERIFY(lines("fqty IS NULL") > 0);
    QCOMPARE(orderQty(1, 1), qMakePair(full, 0.0));
    QCOMPARE(orderQty(2, 1).first, 500.0);
    QCOMPARE(sql::scalar("SELECT FOutQty FROM cqorderbill WHERE FInterID IS NULL").toDouble(), 0.0);
    QCOMPARE(sql::scalar("SELECT FNoOutQty FROM cqorderbill WHERE FInterID IS NULL").toDouble(), 12.0);
}

void TestDeliveredQty::stockOutsAddUp()
{
    addSaleLine({.interId = 12, .qty = 60});
    addSaleLine({.interId = 12, .entryId = 2, .qty = 10});
    stockOut(1, 1, 12, 1, -40);
    stockOut(2, 1, 12, 1, -10);
    UpdateSaleOutQty(12);
    QCOMPARE(shipped(12, 1), 50.0);
    QCOMPARE(shipped(12, 2), 0.0);
}

void TestDeliveredQty::deletedStockOutResetsOnlyItsNote()
{
    addSaleLine({.interId = 12, .qty = 60});
    addSaleLine({.interId = 12, .entryId = 2, .qty = 10});
    addSaleLine({.interId = 13, .qty = 5});
    addSaleLine({.interId = 13, .entryId = 2, .qty = 5});
    stockOut(1, 1, 12, 1, -40);
    stockOut(1, 2, 12, 2, -10);
    stockOut(2, 1, 13, 1, -5);
    stockOut(2, 2, 13, 2, -5);
    for (qint64 note : SaleBillsShippedBy(1) + SaleBillsShippedBy(2))
        UpdateSaleOutQty(note);
    QCOMPARE(shipped(12, 1), 40.0);
    QCOMPARE(shipped(13, 2), 5.0);
    // the only stock-out bill of note 12 is deleted
    const QSet<qint64> notes = SaleBillsShippedBy(1);
    QCOMPARE(notes, QSet<qint64>{12});
    sql::exec("DELETE FROM cqstockbill WHERE FInterID = 1");
    for (qint64 note : notes)
        UpdateSaleOutQty(note);
    QCOMPARE(shipped(12, 1), 0.0);
    QCOMPARE(shipped(12, 2), 0.0);
    QCOMPARE(shipped(13, 1), 5.0);
    QCOMPARE(shipped(13, 2), 5.0);
}

void TestDeliveredQty::voidStockOutAndOtherTypesDoNotShip()
{
    addSaleLine({.interId = 12, .qty = 60});
    stockOut(1, 1, 12, 1, -40);
    stockOut(2, 1, 12, 1, -15, kVoid);
    stockOut(3, 1, 12, 1, 7, QStringLiteral("未审核"), 1); // a stock-in row pointing at it
    UpdateSaleOutQty(12);
    QCOMPARE(shipped(12, 1), 40.0);
}

void TestDeliveredQty::fullShippedRefreshAgrees()
{
    addSaleLine({.interId = 12, .qty = 60});
    addSaleLine({.interId = 13, .qty = 5});
    sql::exec("UPDATE cqsalebill SET FOutQty = 77");
    stockOut(1, 1, 12, 1, -40);
    UpdateAllSaleOutQty();
    QCOMPARE(shipped(12, 1), 40.0);
    QCOMPARE(shipped(13, 1), 0.0);
}

// Where the notes quoted nothing when the table was analyzed, the statistics
// say the index of the quoted pair holds one value: the refresh of a note's orders still reads the
// quoting lines from their own index, never every line of the table for
// each order line.
void TestDeliveredQty::refreshReadsOnlyQuotingLines()
{
    {
        Transaction t;
        for (int i = 1; i <= 400; ++i)
            addSaleLine({.interId = 100 + i / 10, .entryId = 1 + i % 10});
        t.commit();
    }
    // Analyzed before the first note quoted an order; on SQLite the figures
    // of a million such lines are written in and read again.
    sql::exec(testOnPostgres() ? QStringLiteral("ANALYZE cqsalebill") : QStringLiteral("ANALYZE"));
    if (!testOnPostgres()) {
        sql::exec("UPDATE sqlite_stat1 SET stat = '1000000' || substr(stat, instr(stat, ' ')) "
                  "WHERE tbl = 'cqsalebill' AND instr(stat, ' ') > 0");
        sql::exec("UPDATE sqlite_stat1 SET stat = '1000000 1000000 1000000' WHERE idx = :i",
                  {{"i", IndexOn("cqsalebill", "FQuoteInterID,FQuoteEntryID")}});
        sql::exec("ANALYZE sqlite_schema");
    }
    saveNote(21, {{.interId = 21, .qty = 30, .quoteInter = 7, .quoteEntry = 2}});
    QString statement;
    Binds binds;
    sql::setStatementObserver([&](const QString& s, const Binds& b) {
        if (statement.isEmpty() && s.startsWith(QLatin1String("UPDATE cqorderbill"))) {
            statement = s;
            binds = b;
        }
    });
    saveNote(22, {{.interId = 22, .qty = 20, .quoteInter = 7, .quoteEntry = 2}});
    sql::setStatementObserver({});
    QCOMPARE(orderQty(7, 2), qMakePair(50.0, 50.0));
    QVERIFY2(!statement.isEmpty(), "no order was refreshed");
    if (!testOnPostgres()) {
        const QString plan = PlanOf(statement, binds);
        QVERIFY2(!plan.contains(QRegularExpression("SCAN (s|cqsalebill)\\b")), qPrintable(statement + '\n' + plan));
    }
}


void TestDeliveredQty::quantitiesAreExactDecimals_data()
{
    QTest::addColumn<double>("ordered");
    QTest::addColumn<QList<double>>("notes"); // each note's quantity, each shipped by its own stock-out
    QTest::addColumn<double>("delivered");
    QTest::addColumn<double>("left");
    // As binary fractions 0.1 + 0.2 is 0.30000000000000004 and
    // 10.005 - 9.995 is 0.009999999999999787.
    QTest::newRow("tenths") << 1.0 << QList<double>{0.1, 0.2} << 0.3 << 0.7;
    QTest::newRow("half a hundredth left") << 10.005 << QList<double>{9.995} << 9.995 << 0.01;
    QTest::newRow("large and small") << 1000000.001 << QList<double>{999999.999, 0.001} << 1000000.0 << 0.001;
}

// Ordered, delivered and left quantities are exact decimal sums and
// differences, line by line and in the whole refresh alike.
void TestDeliveredQty::quantitiesAreExactDecimals()
{
    QFETCH(double, ordered);
    QFETCH(QList<double>, notes);
    QFETCH(double, delivered);
    QFETCH(double, left);
    orderLine(9, 1, ordered);
    qint64 note = 30;
    for (double q : std::as_const(notes)) {
        saveNote(note, {{.interId = note, .qty = q, .quoteInter = 9, .quoteEntry = 1}});
        stockOut(note, 1, 12, 1, -q);
        ++note;
    }
    addSaleLine({.interId = 12, .qty = 60});
    QCOMPARE(orderQty(9, 1), qMakePair(delivered, left));
    sql::exec("UPDATE cqorderbill SET FOutQty = 0, FNoOutQty = 0");
    UpdateOrderOutQty();
    QCOMPARE(orderQty(9, 1), qMakePair(delivered, left));
    UpdateSaleOutQty(12);
    QCOMPARE(shipped(12, 1), delivered);
}

QTEST_GUILESS_MAIN(TestDeliveredQty)
#include "tst_db_deliveredqty.moc"
