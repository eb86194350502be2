// The automatic stock rows a saved bill writes, and the order quantities a
// delivery note keeps on its lines.
#include "AutoStock.h"
#include "BillFields.h"
#include "BillTestKit.h"
#include "ExactSums.h"
#include "LayoutColumns.h"
#include "OrderQuantities.h"
#include "QueryPlans.h"
#include "TestDb.h"

#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace bills;
using billkit::count;

// Saves delivery notes into a database made afresh for each test and reads back what the save
// wrote: the stock rows in cqstockbill and the order figures on the note's own lines in
// cqsalebill. Most tests go through saved(), which stores a note and hands back the document,
// whose interId then finds the rows; saving that document a second time plays an edit of the
// stored note. Orders, old notes and stock rows of other sources are put in by plain SQL
// beforehand.
class TestAutoStock : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stockRowsTurnTheSign();
    void emptyFiguresAreZero();
    void linesGoInWhollyMoved();
    void withoutPrices();
    void savingTwiceLeavesOneBill();
    void switchedOffKeepsOldRows();
    void returnRuleTurnsNegativeLines();
    void orderQuantitiesOnTheLines();
    void orderQuantitiesAreExactSums_data();
    void orderQuantitiesAreExactSums();
    void orderByOwnNumber();
    void anOrdersEarlierNotesAreReadByItsNumber();
    void numbersStayUniqueAcrossStockKinds_data();
    void numbersStayUniqueAcrossStockKinds();

private:
    // A refused save only leaves a warning here, as QVERIFY ends in a bare return and cannot stand
    // in a function that returns a value. The document comes back either way, so the tests check
    // interId or the stored rows.
    BillDocument saved(const QList<billkit::Line>& lines, const SaveOptions& o = billkit::options(),
                       const QString& orderNo = QString())
    {
        BillDocument d = billkit::note(QStringLiteral("客户甲"), lines);
        d.setHeader("forderno", orderNo);
        const SaveOutcome r = BillStore::saveBill(billkit::deliveryNote(), d, billkit::noteColumns(), o);
        if (!r.saved)
            qWarning() << r.refusal.text;
        return d;
    }
    std::unique_ptr<TestDb> m_db;
};

void TestAutoStock::init()
{
    // Each test, and each row of a data-driven one, starts on its own database. Expected keys and
    // numbers rest on that, such as interId 1 in savingTwiceLeavesOneBill.
    m_db = std::make_unique<TestDb>();
    testusers::loginAdmin();
    LoadBillTypes();
}

void TestAutoStock::cleanup()
{
    // Without this the old database would live until the assignment in the next init(), which
    // builds the new TestDb before it lets go of the old one.
    m_db.reset();
}

void TestAutoStock::stockRowsTurnTheSign()
{
    BillDocument d = saved({{"BV", "1.5", "5", "20", "100", "电线", "2.5"}, {"RV", "2.5", "1", "3", "3"}});
    QVERIFY(d.interId > 0);
    QSqlQuery q = sql::exec("SELECT fentryid, ftype, fqty, famount, FWeight, fprice, fautotypeid, FBillStatus, fmemo, "
                            "FStyle, FSaleInterID, FSaleEntryID, fzhidan, fdate, fbianma, fstock "
                            "FROM cqstockbill WHERE fautoid = :i ORDER BY fentryid",
                            {{"i", d.interId}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 2);
    // Goods going out are stored negative: 5, 100 and 2.5 come back as -5, -100 and -2.5. The
    // price keeps its sign, so -5 times 20 still gives the amount.
    QCOMPARE(q.value(2).toDouble(), -5.0);
    QCOMPARE(q.value(3).toDouble(), -100.0);
    QCOMPARE(q.value(4).toDouble(), -2.5);
    QCOMPARE(q.value(5).toDouble(), 20.0);
    QCOMPARE(q.value(6).toInt(), 103);
    QCOMPARE(q.value(7).toString(), QStringLiteral("已审核"));
    QCOMPARE(q.value(8).toString(), QStringLiteral("由销售送货单:") + d.billNo + QStringLiteral("自动生成"));
    QCOMPARE(q.value(9).toString(), QStringLiteral("销售出库"));
    QCOMPARE(q.value(10).toLongLong(), d.interId);
    QCOMPARE(q.value(11).toInt(), 1);
    QCOMPARE(q.value(12).toString(), SysParas.UserName);
    QCOMPARE(sql::toDate(q.value(13)), QDate::currentDate()); // the day of the save, not the note's
    // No code on the line: the empty text, as a typed stock bill stores it.
    QCOMPARE(q.value(14).toString(), QString());
    // A NULL would pass the comparison above, since it reads as a null QString, which equals an
    // empty one. It has to be ruled out on its own.
    QVERIFY(!q.value(14).isNull());
    QCOMPARE(q.value(15).toString(), QStringLiteral("成品仓库")); // the note's warehouse, as stored
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toDouble(), -1.0);
    QVERIFY(!q.next());
    // The note counts as wholly shipped.
    QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FOutQty = fqty", {{"i", d.interId}}), 2);
    // One stock-out number of its own kind.
    QCOMPARE(count("SELECT COUNT(DISTINCT fbillno) FROM cqstockbill"), 1);
}

void TestAutoStock::emptyFiguresAreZero()
{
    BillDocument d = saved({{"BV", "1.5", "", "", ""}});
    QSqlQuery q = sql::exec("SELECT fqty, famount, FWeight, FJIANQTY, FCQTY1 FROM cqstockbill WHERE fautoid = :i",
                            {{"i", d.interId}});
    QVERIFY(q.next());
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(q.value(i).toDouble(), 0.0);
        // Turning the sign of a zero can give -0.0, which compares equal to 0.0 and passes the
        // line above. Only the minus in its text gives it away.
        QVERIFY(!q.value(i).toString().startsWith('-'));
    }
}

void TestAutoStock::linesGoInWhollyMoved()
{
    // The lines are written with FOutQty = FQty: no second write of the
    // rows just inserted, a new note or one saved again.
    int rewrites = 0;
    sql::setStatementObserver([&rewrites](const QString& statement, const Binds&) {
        if (statement.contains(QLatin1String("SET FOutQty"), Qt::CaseInsensitive))
            ++rewrites;
    });
    // The observer holds a reference to rewrites. The guard is declared later and so destroyed
    // first: the observer is gone before the counter, also when a failed check leaves the test
    // early.
    const auto stop = qScopeGuard([] { sql::setStatementObserver({}); });
    BillDocument d = saved({{"BV", "1.5", "5", "20", "100"}, {"RV", "2.5", "-1", "3", "-3"}, {"BVR", "4", "", "", ""}});
    QVERIFY(d.interId > 0);
    // In SQL NULL = NULL is not true, so a line stored without a quantity is counted only through
    // the second arm. The three lines have a quantity above zero, one below it and an empty one.
    const auto movedWhole = [&d] {
        return count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND "
                     "(FOutQty = fqty OR (FOutQty IS NULL AND fqty IS NULL))",
                     {{"i", d.interId}});
    };
    QCOMPARE(movedWhole(), 3);
    d.lines()[0].setText(fld::FQTY, QStringLiteral("7"));
    QVERIFY(BillStore::saveBill(billkit::deliveryNote(), d, billkit::noteColumns(), billkit::options()).saved);
    QCOMPARE(movedWhole(), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FOutQty = 7", {{"i", d.interId}}), 1);
    QCOMPARE(rewrites, 0);
}

void TestAutoStock::withoutPrices()
{
    SaveOptions o = billkit::options();
    o.autoStockPrice = false;
    BillDocument d = saved({{"BV", "1.5", "5", "20", "100"}}, o);
    QSqlQuery q = sql::exec("SELECT fqty, fprice, famount FROM cqstockbill WHERE fautoid = :i", {{"i", d.interId}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), -5.0);
    // Without prices both figures are NULL, not zero; the quantity still goes out as -5.
    QVERIFY(q.value(1).isNull());
    QVERIFY(q.value(2).isNull());
}

void TestAutoStock::savingTwiceLeavesOneBill()
{
    // A stock row of another source with the same fautoid stays.
    sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fautoid, fautotypeid, FBillStatus) "
              "VALUES (50, 1, 1, 'JC-1', 1, 105, '已审核')");
    BillDocument d = saved({{"BV", "1.5", "5", "20", "100"}, {"RV", "1", "1", "1", "1"}});
    // The row put in above has fautoid 1 under type 105. The note must get key 1 as well, or the
    // test would not show that a save replaces stock rows by type and key together.
    QCOMPARE(d.interId, qint64(1));
    const QString firstNo = sql::scalar("SELECT DISTINCT fbillno FROM cqstockbill WHERE fautotypeid = 103").toString();
    // The note goes from two lines to one. Had the second save added its row to the old ones there
    // would be three rows of type 103; the check below allows just one.
    d.lines().removeLast();
    QVERIFY(BillStore::saveBill(billkit::deliveryNote(), d, billkit::noteColumns(), billkit::options()).saved);
    QCOMPARE(count("SELECT COUNT(DISTINCT FInterID) FROM cqstockbill WHERE fautotypeid = 103 AND fautoid = :i",
                   {{"i", d.interId}}),
             1);
    QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE fautotypeid = 103"), 1);
    const QString secondNo = sql::scalar("SELECT DISTINCT fbillno FROM cqstockbill WHERE fautotypeid = 103").toString();
    QVERIFY(secondNo != firstNo);
    QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE fautotypeid = 105"), 1);
}

void TestAutoStock::switchedOffKeepsOldRows()
{
    BillDocument d = saved({{"BV", "1.5", "5", "20", "100"}});
    const QStringList before = billkit::dump("cqstockbill");
    SaveOptions off = billkit::options();
    off.autoStock = false;
    d.lines()[0].setText("fqty", "9");
    QVERIFY(BillStore::saveBill(billkit::deliveryNote(), d, billkit::noteColumns(), off).saved);
    // With the switch off the save leaves the stock rows alone, neither rewritten nor removed:
    // they still say -5 while the note now says 9.
    QCOMPARE(billkit::dump("cqstockbill"), before);
}

void TestAutoStock::returnRuleTurnsNegativeLines()
{
    // The writer with another rule: a return stored negative comes back in.
    BillKind ret = billkit::deliveryNote();
    // A copy of the delivery note's kind, given its own ftype and rule. The rule is filled in by
    // position, so the order of its fields matters.
    ret.typeId = 105;
    ret.ftype = 2;
    ret.autoStock = {105, 1, 1, QStringLiteral("销售退货"), QStringLiteral("由销售退货单:"), -1, nullptr, nullptr};
    sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fqty, fprice, famount, fcolor) "
              "VALUES (3, 1, 2, 'XT-1', -3, 12, -36, '  红 ')");
    // The writer takes the lines from cqsalebill by key, so a bare INSERT is enough and no save is
    // needed. The stored -3 and -36 come out as 3 and 36, the price stays 12, and the colour loses
    // the blanks around it.
    const autostock::Written w = autostock::Write(ret, 3, QStringLiteral("XT-1"), true, QStringLiteral("王五"));
    QCOMPARE(w.rows, 1);
    QSqlQuery q = sql::exec("SELECT ftype, fqty, fprice, famount, fautotypeid, fmemo, fcolor, FStyle FROM cqstockbill "
                            "WHERE fautoid = 3");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toDouble(), 3.0);
    QCOMPARE(q.value(2).toDouble(), 12.0);
    QCOMPARE(q.value(3).toDouble(), 36.0);
    QCOMPARE(q.value(4).toInt(), 105);
    QCOMPARE(q.value(5).toString(), QStringLiteral("由销售退货单:XT-1自动生成"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("红"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("销售退货"));
    // Both calls find the row by type and source key and return 1 for it. The order also shows
    // that a row already marked void can still be deleted.
    QCOMPARE(autostock::SetStatus(105, 3, QStringLiteral("已作废")), 1);
    QCOMPARE(autostock::Delete(105, 3), 1);
}

void TestAutoStock::orderQuantitiesOnTheLines()
{
    // The first line's name has blanks around it and must still match the note's. The second
    // differs in model and size, so the quantity found has to be 100, not 40 or a sum of 140.
    sql::exec(
        "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fzbbillno, fname, fxinghao, fguige, fqty, FBillStatus) "
        "VALUES (7, 1, 'XD-7', 'K-7', ' 电线 ', 'BV', '1.5', 100, '未审核'), "
        "(7, 2, 'XD-7', 'K-7', '电线', 'RV', '2.5', 40, '未审核')");
    BillDocument a = saved({{"BV", "1.5", "30", "1", "30"}, {"XX", "9", "1", "1", "1"}}, billkit::options(), "XD-7");
    BillDocument b = saved({{"BV", "1.5", "20", "1", "20"}}, billkit::options(), "XD-7");
    const auto qty = [](qint64 id, int entry, const char* col) {
        return sql::scalar(QStringLiteral("SELECT %1 FROM cqsalebill WHERE FInterID = :i AND FEntryID = :e").arg(col),
                           {{"i", id}, {"e", entry}});
    };
    QCOMPARE(qty(a.interId, 1, "FOrderQty").toDouble(), 100.0);
    // Read after the second note was saved, and still 30: a line keeps what was delivered up to
    // its own note. The second note's line has 30 + 20 = 50.
    QCOMPARE(qty(a.interId, 1, "FOrderOutQty").toDouble(), 30.0);
    QVERIFY(qty(a.interId, 2, "FOrderQty").isNull()); // no such product on the order
    // Deliveries are summed from the notes, not from the order, so a product the order lacks still
    // shows its own 1 as delivered.
    QCOMPARE(qty(a.interId, 2, "FOrderOutQty").toDouble(), 1.0);
    QCOMPARE(qty(b.interId, 1, "FOrderOutQty").toDouble(), 50.0);
    // A void note delivers nothing.
    sql::exec("UPDATE cqsalebill SET FBillStatus = '已作废' WHERE FInterID = :i", {{"i", a.interId}});
    // The status was changed by plain SQL, so b's line still holds 50 until this call works it out
    // again. Without the voided 30 only its own 20 remain.
    UpdateOrderQty(QStringLiteral("XD-7"), b.interId, false);
    QCOMPARE(qty(b.interId, 1, "FOrderOutQty").toDouble(), 20.0);
    // Nothing for an empty order number.
    UpdateOrderQty(QString(), b.interId, false);
    QCOMPARE(qty(b.interId, 1, "FOrderOutQty").toDouble(), 20.0);
}

void TestAutoStock::orderQuantitiesAreExactSums_data()
{
    // The quantities are passed as text, the way a line takes them, so the test itself does no
    // binary rounding before the save. Only the expected sum is a double.
    QTest::addColumn<QString>("first");  // the earlier note's quantity
    QTest::addColumn<QString>("second"); // the later one's
    QTest::addColumn<double>("delivered");
    // As binary fractions 0.1 + 0.2 is 0.30000000000000004 and 0.7 + 0.1
    // is 0.7999999999999999.
    QTest::newRow("tenths") << "0.1" << "0.2" << 0.3;
    QTest::newRow("tenths below") << "0.7" << "0.1" << 0.8;
    QTest::newRow("large and small") << "999999.999" << "0.001" << 1000000.0;
}

// The quantity of an order delivered so far, on a note's line, is the exact
// sum of the earlier notes' and the note's own lines.
void TestAutoStock::orderQuantitiesAreExactSums()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(double, delivered);
    sql::exec("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fname, fxinghao, fguige, fqty, FBillStatus) "
              "VALUES (7, 1, 'XD-7', '电线', 'BV', '1.5', 1000000, '未审核')");
    saved({{"BV", "1.5", first, "1", first}}, billkit::options(), "XD-7");
    const BillDocument b =
        saved({{"BV", "1.5", second, "1", second}}, billkit::options(), "XD-7");
    // The note has a single line, so its key alone finds the figure. A failure prints 17 digits,
    // enough to tell any two doubles apart.
    const double out =
        sql::scalar("SELECT FOrderOutQty FROM cqsalebill WHERE FInterID = :i", {{"i", b.interId}}).toDouble();
    // Bit for bit: QCOMPARE would let a binary fraction's last places pass.
    QVERIFY2(out == delivered, qPrintable(QString::number(out, 'g', 17)));
}

void TestAutoStock::orderByOwnNumber()
{
    sql::exec(
        "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fzbbillno, fname, fxinghao, fguige, fqty, FBillStatus) "
        "VALUES (7, 1, 'XD-7', 'K-7', '电线', 'BV', '1.5', 100, '未审核')");
    SaveOptions own = billkit::options();
    // The order has two numbers, XD-7 in fbillno and K-7 in fzbbillno. With this option the note's
    // K-7 is matched against fzbbillno, and the ordered 100 is found.
    own.orderByOwnNumber = true;
    BillDocument a = saved({{"BV", "1.5", "30", "1", "30"}}, own, "K-7");
    QCOMPARE(sql::scalar("SELECT FOrderQty FROM cqsalebill WHERE FInterID = :i", {{"i", a.interId}}).toDouble(), 100.0);
    // Under the default options the same K-7 finds no order, since fbillno holds XD-7, and the
    // ordered quantity stays NULL.
    BillDocument b = saved({{"BV", "1.5", "30", "1", "30"}}, billkit::options(), "K-7");
    QVERIFY(sql::scalar("SELECT FOrderQty FROM cqsalebill WHERE FInterID = :i", {{"i", b.interId}}).isNull());
}

// Most notes name no order. Where the table was analyzed so, its statistics
// say the order number holds one value over every line: what an order's
// earlier notes delivered is still read by the order's number, never by
// going through every earlier note.
void TestAutoStock::anOrdersEarlierNotesAreReadByItsNumber()
{
    sql::exec("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fname, fxinghao, fguige, fqty, FBillStatus) "
              "VALUES (7, 1, 'XD-7', '电线', 'BV', '1.5', 100, '未审核')");
    sql::exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
              "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, forderno, fname, fxinghao, fguige, fqty, "
              "FBillStatus) SELECT 1 + (i - 1) / 10, 1 + (i - 1) % 10, 1, 'OLD', '', '电线', 'BV', '1.5', 1, '已审核' "
              "FROM n");
    if (testOnPostgres()) {
        sql::exec("ANALYZE cqsalebill");
    } else {
        // A million lines as the file has them: the counts of the whole
        // table, and of a column with one value, are a million.
        sql::exec("ANALYZE");
        // Neighbouring figures share a blank, so one REPLACE skips every other one: ' 400 400 400
        // ' becomes ' 1000000 400 1000000 ', and the second pass takes the middle. The blanks
        // added at both ends let the first and last figure match; TRIM takes them off again.
        sql::exec("UPDATE sqlite_stat1 SET stat = TRIM(REPLACE(REPLACE(' ' || stat || ' ', ' 400 ', ' 1000000 '), "
                  "' 400 ', ' 1000000 ')) WHERE tbl = 'cqsalebill'");
        // SQLite plans with the statistics it has already loaded. This makes it read the altered
        // sqlite_stat1 without measuring the tables again, which would bring the 400 back.
        sql::exec("ANALYZE sqlite_schema");
    }
    // Saved before the observer is set, so the statement caught below belongs to the second note,
    // which has an earlier delivery to read.
    const BillDocument a = saved({{"BV", "1.5", "30", "1", "30"}}, billkit::options(), "XD-7");
    QString statement;
    Binds binds;
    sql::setStatementObserver([&](const QString& s, const Binds& b) {
        // Only the first match is kept, together with its values, so later statements cannot
        // replace it before its plan is asked for.
        if (statement.isEmpty() && s.contains(sql::ExactSum(QStringLiteral("fqty")) + " FROM cqsalebill WHERE FOrderNo"))
            statement = s, binds = b;
    });
    const auto stop = qScopeGuard([] { sql::setStatementObserver({}); });
    const BillDocument b = saved({{"BV", "1.5", "20", "1", "20"}}, billkit::options(), "XD-7");
    QVERIFY(a.interId > 40 && b.interId > a.interId);
    // The notes without an order deliver nothing to it.
    QCOMPARE(sql::scalar("SELECT FOrderOutQty FROM cqsalebill WHERE FInterID = :i", {{"i", b.interId}}).toDouble(),
             50.0);
    QVERIFY2(!statement.isEmpty(), "no earlier delivery was read");
    if (!testOnPostgres()) {
        // The plan must reach the rows through an index on forderno. A full scan fails, and so
        // does a search by other columns alone.
        const QString plan = PlanOf(statement, binds);
        QVERIFY2(plan.contains("(forderno=?)") && !plan.contains("SCAN cqsalebill"),
                 qPrintable(statement + '\n' + plan));
    }
}

void TestAutoStock::numbersStayUniqueAcrossStockKinds_data()
{
    // Numbers without a prefix, so the stock kinds number alike; where the
    // typed bill goes first, the note's automatic stock-out must pass over
    // its number, and the other way round the typed bill passes the
    // automatic one's.
    QTest::addColumn<int>("typedKind");
    QTest::addColumn<bool>("typedFirst");
    QTest::newRow("material stock-in, then a note") << MaterialStockIn << true;
    QTest::newRow("product stock-in, then a note") << ProductStockIn << true;
    QTest::newRow("a note, then material stock-in") << MaterialStockIn << false;
}

void TestAutoStock::numbersStayUniqueAcrossStockKinds()
{
    QFETCH(int, typedKind);
    QFETCH(bool, typedFirst);
    // SysParas is global and outlives this test. The guard puts the old settings back however the
    // test ends, so the next one does not number its bills by these.
    const TSysParas kept = SysParas;
    const auto restore = qScopeGuard([&kept] { SysParas = kept; });
    SysParas.BILLNOSTYLE = QStringLiteral("1");
    SysParas.BILLNODECIMAL = QStringLiteral("7");
    SysParas.BEGINBILLNO = QStringLiteral("0");
    const auto typedBill = [&] {
        BillDocument d(typedKind);
        // This text is not kept: the save draws the real number, 0000001 or 0000002 in the checks
        // below.
        d.billNo = QStringLiteral("临时号");
        d.date = QDate(2026, 12, 1);
        d.status = fld::StateOpen;
        d.setHeader("fstock", QStringLiteral("原材仓库"));
        d.setHeader("fzhidan", SysParas.UserName);
        BillLine& l = d.addLine();
        l.setText("fxinghao", QStringLiteral("BV"));
        l.setText("fguige", QStringLiteral("1.5"));
        l.setText("fqty", QStringLiteral("3"));
        const SaveOutcome r = BillStore::saveBill(
            *bills::billKind(typedKind), d, gridlayouts::LoadLayout(QStringLiteral("cqstockbill")), billkit::options());
        QVERIFY2(r.saved, qPrintable(r.refusal.text));
    };
    if (typedFirst)
        typedBill();
    BillDocument note = saved({{"BV", "1.5", "5", "20", "100"}});
    QVERIFY(note.interId > 0);
    if (!typedFirst)
        typedBill();
    // Two stock bills, each with a number of its own.
    QCOMPARE(count("SELECT COUNT(DISTINCT FInterID) FROM cqstockbill"), 2);
    QCOMPARE(count("SELECT COUNT(DISTINCT fbillno) FROM cqstockbill"), 2);
    // Rows written by a note carry type 103; a typed bill has NULL or 0 there. Both numbers are
    // read before the note is saved again, so that typed can serve for the last check.
    const QString automatic = sql::scalar("SELECT fbillno FROM cqstockbill WHERE fautotypeid = 103", {}).toString();
    const QString typed =
        sql::scalar("SELECT fbillno FROM cqstockbill WHERE fautotypeid IS NULL OR fautotypeid = 0").toString();
    QCOMPARE(typedFirst ? typed : automatic, QStringLiteral("0000001"));
    QCOMPARE(typedFirst ? automatic : typed, QStringLiteral("0000002"));
    // Saving the note again draws a fresh number, still none the typed bill holds.
    QVERIFY(BillStore::saveBill(billkit::deliveryNote(), note, billkit::noteColumns(), billkit::options()).saved);
    // Still two numbers, not three: the note's old stock bill gave way to the new one.
    QCOMPARE(count("SELECT COUNT(DISTINCT fbillno) FROM cqstockbill"), 2);
    QVERIFY(sql::scalar("SELECT fbillno FROM cqstockbill WHERE fautotypeid = 103").toString() != typed);
}

QTEST_GUILESS_MAIN(TestAutoStock)
#include "tst_db_autostock.moc"
