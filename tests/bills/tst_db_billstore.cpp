// Saving, loading and copying delivery notes through the bill store.
#include "BillStates.h"
#include "BillTestKit.h"
#include "SqliteConnection.h"
#include "TestDb.h"

#include <QtTest>

#include <sqlite3.h>

#include <memory>

using namespace bills;
using billkit::count;

namespace {

// init stores this customer with the code ZJ, which noteNo expects as the head of each number.
const QString kCustomer = QStringLiteral("张记电器");

// Numbering style 9 with the customer's code "ZJ" and four digits.
QString noteNo(int serial)
{
    // In 2026, noteNo(1) gives ZJ-20260001: the code, the year, and the serial filled up with
    // zeros to four digits.
    return QStringLiteral("ZJ-") + QString::number(QDate::currentDate().year())
           + QString::number(serial).rightJustified(4, '0');
}

// The cells are model, specification, quantity, price and amount. The second line is written as a
// grid shows it, with thousands separators, so a save has to turn 1,200 and 3,000.00 into plain
// numbers.
QList<billkit::Line> twoLines()
{
    return {{"BV", "1.5", "5", "2", "10"}, {"RV", "2.5", "1,200", "2.5", "3,000.00"}};
}

// A statement of the test database that fails when a line marked "boom" is
// inserted: a database error in the middle of a save.
void failOnBoom()
{
    // The two databases define triggers differently, so each gets its own statements. Install the
    // trigger after the saves that prepare a test.
    if (testOnPostgres()) {
        // PostgreSQL cannot hold the action in the trigger itself and needs a function for it.
        sql::exec("CREATE FUNCTION boom() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "RAISE EXCEPTION 'boom'; END $$");
        sql::exec("CREATE TRIGGER boom BEFORE INSERT ON cqsalebill FOR EACH ROW "
                  "WHEN (NEW.fdescription = 'boom') EXECUTE FUNCTION boom()");
    } else {
        // ABORT takes back only the failing statement and leaves the transaction open in SQLite,
        // so undoing the earlier steps is up to the save.
        sql::exec("CREATE TRIGGER boom BEFORE INSERT ON cqsalebill WHEN NEW.fdescription = 'boom' "
                  "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    }
}

// The statements the connection holds prepared whose text begins with
// `head`, each as its name and text: PostgreSQL's view of the session's
// prepared statements, or SQLite's list of the connection's statements.
QStringList preparedStartingWith(const QString& head)
{
    QStringList out;
    if (testOnPostgres()) {
        // Read on a query of its own so the view's own statement does not count.
        QSqlQuery q(sql::defaultDb());
        q.exec(QStringLiteral("SELECT name, statement FROM pg_prepared_statements"));
        while (q.next()) {
            // The view shows the whole command, such as PREPARE p1 AS INSERT INTO t. The part
            // after the first AS is the statement that was prepared.
            const QString text = q.value(1).toString().section(QStringLiteral(" AS "), 1);
            if (text.startsWith(head, Qt::CaseInsensitive))
                out << q.value(0).toString() + QLatin1Char(' ') + text.left(60);
        }
    } else {
        sqlite3* handle = sql::SqliteHandle(sql::defaultDb());
        // A null statement asks for the first one of the connection, and a null result ends the
        // list.
        for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st; st = sqlite3_next_stmt(handle, st)) {
            const QString text = QString::fromUtf8(sqlite3_sql(st));
            // SQLite statements have no name, so the address stands in for it. Equal lists then
            // speak for the same statement objects and not just for equal text.
            if (text.startsWith(head, Qt::CaseInsensitive))
                out << QString::number(quintptr(st)) + QLatin1Char(' ') + text.left(60);
        }
    }
    return out;
}

} // namespace

class TestBillStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newNoteIsStored();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void typedRowsWithoutSpecificationRefuse();
    void requiredFloatColumnRefuses();
    void costTakesThePrice();
    void resaveKeepsPrintedAndCreated();
    void failingStatementLeavesEverything();
    void rowsStatementIsKeptFromSaveToSave();
    void loaderShowsStoredNote();
    void loaderRefusesReturns();
    void copyOfSignedBackNote();

private:
    // The document is passed by reference because a successful save writes id, number, state and
    // numbered lines back into it. Tests that need other grid columns call BillStore::saveBill
    // directly.
    SaveOutcome save(BillDocument& d, const SaveOptions& o = billkit::options(), bool editing = true)
    {
        return BillStore::saveBill(billkit::deliveryNote(), d, billkit::noteColumns(), o, editing);
    }
    std::unique_ptr<TestDb> m_db;
};

void TestBillStore::init()
{
    m_db = std::make_unique<TestDb>();
    testusers::loginAdmin();
    LoadBillTypes();
    // These two settings decide the form of the drawn numbers. Change them together with noteNo,
    // or the expected numbers no longer match.
    SysParas.BILLNOSTYLE = QStringLiteral("9");
    SysParas.BILLNODECIMAL = QStringLiteral("4");
    billkit::customer(kCustomer, QStringLiteral("ZJ"));
}

void TestBillStore::cleanup()
{
    m_db.reset();
    // SysParas lives longer than the test database, so the settings are cleared by hand.
    SysParas.BILLNOSTYLE.clear();
    SysParas.BILLNODECIMAL.clear();
}

void TestBillStore::newNoteIsStored()
{
    QList<billkit::Line> lines = twoLines();
    // The blank row must vanish without leaving a gap, so RV, the third row of the grid, is stored
    // as entry 2.
    lines.insert(1, billkit::Line{"", "", "", "", "", ""}); // an empty row between the products
    BillDocument d = billkit::note(kCustomer, lines);
    // The blanks around the phone number are there to be trimmed: the rows below expect 123.
    d.setHeader("fcsphone", QStringLiteral(" 123 "));
    const SaveOutcome r = save(d);
    QVERIFY2(r.saved, qPrintable(r.refusal.text));
    QVERIFY(r.firstSave);
    const QString number = noteNo(1);
    QCOMPARE(d.billNo, number);
    QVERIFY(d.interId > 0);
    QCOMPARE(d.status, QStringLiteral("未审核"));
    QCOMPARE(d.lines().size(), 2);
    // The document is checked as well as the table, because the next save starts from what this
    // one wrote back.
    QCOMPARE(d.lines()[1].text("fentryid"), QStringLiteral("2"));
    QCOMPARE(d.lines()[1].text("finterid"), QString::number(d.interId));

    QSqlQuery q = sql::exec("SELECT FEntryID, ftype, fbillno, FBillStatus, fxinghao, fqty, famount, fcsphone "
                            "FROM cqsalebill WHERE FInterID = :i ORDER BY FEntryID",
                            {{"i", d.interId}});
    QList<QStringList> rows;
    // Quantity and amount go through a double, so the comparison does not depend on how many
    // decimals a database returns.
    while (q.next())
        rows << QStringList{q.value(0).toString(),
                            q.value(1).toString(),
                            q.value(2).toString(),
                            q.value(3).toString(),
                            q.value(4).toString(),
                            QString::number(q.value(5).toDouble()),
                            QString::number(q.value(6).toDouble()),
                            q.value(7).toString()};
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{"1", "1", number, "未审核", "BV", "5", "10", "123"}));
    QCOMPARE(rows[1], (QStringList{"2", "1", number, "未审核", "RV", "1200", "3000", "123"}));

    // The header is the same on every row.
    QStringList header = BillStore::headerColumns();
    // FEntryID is the one header column that must differ from row to row. Without it, the DISTINCT
    // below has to fold both rows into one.
    header.removeAll("FEntryID");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM cqsalebill WHERE FInterID = :i) h")
                       .arg(header.join(',')),
                   {{"i", d.interId}}),
             1);
    QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = '保存' AND FMemo = :n",
                   {{"m", BillParas.name(kindid::DeliveryNote)}, {"n", number}}),
             1);
}

// The situation selects a branch in refusalsChangeNothing, and field is the column the refusal
// puts the focus on, empty where no single field is to blame.
void TestBillStore::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("field");
    QTest::newRow("no permission") << "permission" << NoPermission << "";
    QTest::newRow("view mode") << "view"
                               << "本单不在编辑状态，不能保存！"
                               << "";
    QTest::newRow("empty customer") << "customer"
                                    << "必须输入【客户名称】！"
                                    << "fcs";
    // Figures typed on a row without model or specification: no line, and
    // not dropped either.
    QTest::newRow("figures without a product") << "lines"
                                               << "第1行没有【型号】或【规格】，不能保存。请补全这一行，或删除它。"
                                               << "fxinghao";
    // The clash is tested twice because a stored bill brings its number along, while a new one has
    // it drawn during the save.
    QTest::newRow("used number, stored bill") << "number"
                                              << "单号已被使用。单号不允许重复，请更改！"
                                              << "fzbbillno";
    QTest::newRow("used number, new bill") << "newnumber"
                                           << "单号已被使用。单号不允许重复，请更改！"
                                           << "fzbbillno";
    // Here the document still believes it is open, and only the database knows the new state.
    QTest::newRow("audited meanwhile") << "audited"
                                       << "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！"
                                       << "";
    QTest::newRow("voided meanwhile") << "void"
                                      << "本单在【已作废】状态，不能再次编辑并保存！"
                                      << "";
    QTest::newRow("price not a number") << "price"
                                        << "【单价】列数据录入不完整，请检查！"
                                        << "fprice";
    QTest::newRow("column not in table") << "column"
                                         << "表格列【乱码】(fnosuch)不是本单据的字段，请在表格属性设置中更正！"
                                         << "";
}

void TestBillStore::refusalsChangeNothing()
{
    QFETCH(QString, situation);
    QFETCH(QString, refusal);
    QFETCH(QString, field);
    // Saved in each situation, so the tables are not empty and the branches have a stored bill to
    // work on. It needs the administrator's rights and therefore comes before the login of the
    // restricted user.
    BillDocument first = billkit::note(kCustomer, twoLines());
    QVERIFY(save(first).saved);
    BillDocument d = billkit::note(kCustomer, twoLines());
    bool editing = true;
    GridColumns columns = billkit::noteColumns();
    if (situation == "permission") {
        testusers::loginUser({110210});
    } else if (situation == "view") {
        editing = false;
    } else if (situation == "customer") {
        // Blanks alone count as an empty customer.
        d.setHeader("fcs", "  ");
    } else if (situation == "lines") {
        d = billkit::note(kCustomer, {{"", "", "5", "2", "10"}});
    } else if (situation == "number" || situation == "audited" || situation == "void") {
        // The copy carries the id and number of the stored bill, so saving it is a resave. The
        // changed quantity gives that save something it could wrongly write.
        d = first;
        d.lines()[0].setText("fqty", "6");
        if (situation == "number") {
            BillDocument other = billkit::note(kCustomer, twoLines());
            QVERIFY(save(other).saved);
            d.billNo = other.billNo;
        } else {
            sql::exec("UPDATE cqsalebill SET FBillStatus = :s WHERE FInterID = :i",
                      {{"s", situation == "void" ? "已作废" : "已审核"}, {"i", first.interId}});
        }
    } else if (situation == "newnumber") {
        // The latest bill of the head is numbered below another one: the
        // number drawn again for the new bill is taken.
        sql::exec("UPDATE cqsalebill SET fbillno = :n WHERE FInterID = :i", {{"n", noteNo(2)}, {"i", first.interId}});
        // The bill with the higher id holds serial 1, so the next number drawn is serial 2, which
        // the first bill has just been given.
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, FBillStatus) "
                  "VALUES (:i, 1, 1, :n, '别人', '未审核')",
                  {{"i", first.interId + 10}, {"n", noteNo(1)}});
    } else if (situation == "price") {
        // The text begins with a valid number, but the whole cell has to be one.
        d.lines()[1].setText("fprice", "2.5元");
    } else if (situation == "column") {
        columns << billkit::column("fnosuch", "乱码");
    }
    // Taken after the branches, so their own changes are not held against the save.
    const QStringList before = billkit::dumpAll();
    // A refused save must leave the document alone too. This copy keeps its id, number and line
    // count for the comparison below.
    const BillDocument shown = d;
    const SaveOutcome r = BillStore::saveBill(billkit::deliveryNote(), d, columns, billkit::options(), editing);
    QVERIFY(!r.saved);
    QCOMPARE(r.refusal.text, refusal);
    // Field names are compared without regard to case, as the expected names are all written
    // small.
    QCOMPARE(r.refusal.focus.toLower(), field.toLower());
    QCOMPARE(billkit::dumpAll(), before);
    QCOMPARE(d.interId, shown.interId);
    QCOMPARE(d.billNo, shown.billNo);
    QCOMPARE(d.lines().size(), shown.lines().size());
}

// A typed row that is no line by savepanduan "2" refuses the save, naming
// it (a save that dropped it would lose what was typed); empty rows are
// dropped without a word and the lines numbered 1..n.
void TestBillStore::typedRowsWithoutSpecificationRefuse()
{
    SaveOptions o = billkit::options();
    o.savepanduan = QStringLiteral("2");
    const QStringList before = billkit::dumpAll();
    // Row 2 is blank and no reason to refuse. Row 3 has a model but no specification, which is the
    // column that counts under the setting "2".
    BillDocument typed = billkit::note(kCustomer, {{"BV", "1.5", "2", "1", "2"},
                                                   {"", "", "", "", "", ""},
                                                   {"BV", "", "1", "1", "1"},
                                                   {"", "4", "9", "1", "9"}});
    const SaveOutcome refused = save(typed, o);
    QVERIFY(!refused.saved);
    QCOMPARE(refused.refusal.text, QStringLiteral("第3行没有【规格】，不能保存。请补全这一行，或删除它。"));
    QCOMPARE(refused.refusal.focus, fld::FGUIGE);
    QCOMPARE(refused.refusal.line, 2);
    QCOMPARE(billkit::dumpAll(), before);
    // Blank rows are dropped only by a save that succeeds.
    QCOMPARE(typed.lines().size(), 4);

    // The last row holds nothing but zeros, which count as blank. BV and RV remain and are
    // numbered 1 and 2, although RV stood in the third row.
    BillDocument d = billkit::note(kCustomer, {{"BV", "1.5", "2", "1", "2"},
                                               {"", "", "", "", "", ""},
                                               {"RV", "2.5", "3", "1", "3"},
                                               {"", "", "0", "", "0.00", ""}});
    QVERIFY(save(d, o).saved);
    QSqlQuery q = sql::exec("SELECT FEntryID, fxinghao, fqty FROM cqsalebill WHERE FInterID = :i ORDER BY FEntryID",
                            {{"i", d.interId}});
    QStringList got;
    while (q.next())
        got << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toDouble());
    QCOMPARE(got, (QStringList{"1:BV:2", "2:RV:3"}));
    QCOMPARE(d.lines().size(), 2);

    // With the blank row gone no line is left, and a bill without lines is refused.
    BillDocument none = billkit::note(kCustomer, {{"", "", "", "", "", ""}});
    const SaveOutcome r = save(none, o);
    QCOMPARE(r.refusal.text, QStringLiteral("必须在表格至少录入一个产品！"));
}

void TestBillStore::requiredFloatColumnRefuses()
{
    GridColumns cols = billkit::noteColumns();
    // FNULL set to -1 makes a column required, and these tests apply it to columns of numbers.
    for (TCols& c : cols) {
        if (c.ffieldname == "fqty" || c.ffieldname == "fprice")
            c.FNULL = -1;
    }
    // The first row is complete, so the refusal comes from the second, which has zero in both
    // required columns. The expected text names the price.
    BillDocument d = billkit::note(kCustomer, {{"BV", "1.5", "5", "2", "10"}, {"RV", "2.5", "0.00", "0", "0"}});
    const QStringList before = billkit::dumpAll();
    const SaveOutcome r = BillStore::saveBill(billkit::deliveryNote(), d, cols, billkit::options());
    QCOMPARE(r.refusal.text, QStringLiteral("【单价】列数据录入不完整，请检查！"));
    QCOMPARE(r.refusal.focus.toLower(), QStringLiteral("fprice"));
    QVERIFY(r.refusal.warning);
    QCOMPARE(billkit::dumpAll(), before);
}

// An empty cost is filled from the price, here 2, while a typed 0.00 is an answer of its own and
// stays 0.
void TestBillStore::costTakesThePrice()
{
    SaveOptions o = billkit::options();
    o.costFromPrice = true;
    BillDocument d = billkit::note(kCustomer, twoLines());
    d.lines()[0].setText("FGRCB", "");
    d.lines()[1].setText("FGRCB", "0.00");
    QVERIFY(save(d, o).saved);
    QSqlQuery q = sql::exec("SELECT FGRCB FROM cqsalebill WHERE FInterID = :i ORDER BY FEntryID", {{"i", d.interId}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 2.0);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 0.0);
    // The filled cost also appears in the document, so the grid shows what was stored.
    QCOMPARE(d.lines()[0].text("FGRCB"), QStringLiteral("2"));
}

void TestBillStore::resaveKeepsPrintedAndCreated()
{
    BillDocument d = billkit::note(kCustomer, twoLines());
    QVERIFY(save(d).saved);
    // Written behind the document's back: d knows nothing of these values, and a save that took
    // them from d would lose them.
    sql::exec("UPDATE cqsalebill SET fdayin = '李四', fdayintime = '2026-12-02 10:00:00', "
              "fzhidantime = '2026-11-30 08:00:00' WHERE FInterID = :i",
              {{"i", d.interId}});
    // The new quantity proves at the end that the resave really wrote the rows and did not just
    // leave the old ones.
    d.lines()[0].setText("fqty", "7");
    // An empty printed-by field in the document must not wipe the stored one.
    d.setHeader("fdayin", QString());
    const SaveOutcome r = save(d);
    QVERIFY2(r.saved, qPrintable(r.refusal.text));
    QVERIFY(!r.firstSave);
    QSqlQuery q = sql::exec("SELECT DISTINCT fdayin, fdayintime, fzhidantime FROM cqsalebill WHERE FInterID = :i",
                            {{"i", d.interId}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("李四"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("2026-12-02 10:00:00"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("2026-11-30 08:00:00"));
    // A second row would mean that the two lines of the note no longer agree on these header
    // values.
    QVERIFY(!q.next());
    QCOMPARE(
        count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FEntryID = 1 AND fqty = 7", {{"i", d.interId}}),
        1);
}

void TestBillStore::failingStatementLeavesEverything()
{
    // An order line quoted by the note, and the note's stock rows.
    sql::exec("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fqty, FOutQty, FNoOutQty, FBillStatus) "
              "VALUES (7, 2, 'XD-1', 100, 0, 100, '未审核')");
    BillDocument d = billkit::note(kCustomer, twoLines());
    d.lines()[0].setText("FQuoteInterID", "7");
    d.lines()[0].setText("FQuoteEntryID", "2");
    QVERIFY(save(d).saved);
    // Only the first line quotes the order, so its quantity of 5 is what the save must book as
    // delivered.
    QCOMPARE(count("SELECT COUNT(*) FROM cqorderbill WHERE FOutQty = 5"), 1);
    // Installed only now, because the trigger has to meet the resave and not the first save.
    failOnBoom();

    // The first line is valid and the second one fails. Without a full rollback the old rows could
    // be missing or the order line could show 40 instead of 5.
    BillDocument edited = d;
    edited.lines()[0].setText("fqty", "40");
    edited.lines()[1].setText("fdescription", "boom");
    const QStringList before = billkit::dumpAll();
    const SaveOutcome r = save(edited);
    QVERIFY(!r.saved);
    // Only the beginning is compared, since the rest is the message of the database and differs
    // between the two.
    QVERIFY(r.refusal.text.startsWith(QStringLiteral("保存失败，单据没有任何改动：")));
    QVERIFY(r.refusal.warning);
    QCOMPARE(billkit::dumpAll(), before);
    // The typed figure stays in the document, so the user can correct the line and save again.
    QCOMPARE(edited.lines()[0].text("fqty"), QStringLiteral("40"));

    // A new bill that fails keeps its provisional number and no id.
    BillDocument fresh = billkit::note(kCustomer, {{"BV", "1", "1", "1", "1", "电线", "", "boom"}});
    QVERIFY(!save(fresh).saved);
    QCOMPARE(fresh.interId, qint64(0));
    QCOMPARE(fresh.billNo, QStringLiteral("临时号"));
    QCOMPARE(billkit::dumpAll(), before);
}

void TestBillStore::rowsStatementIsKeptFromSaveToSave()
{
    // 60 lines: more than the server takes in one statement, so a full
    // statement and a shorter one for the rest.
    QList<billkit::Line> lines;
    // Line i has quantity i, price 2 and amount 2 * i, so a row that lands in the wrong place
    // shows up by its quantity.
    for (int i = 1; i <= 60; ++i)
        lines << billkit::Line{QStringLiteral("BV%1").arg(i), "1.5", QString::number(i), "2", QString::number(2 * i)};
    const QString head = QStringLiteral("INSERT INTO cqsalebill");
    // Nothing may be prepared beforehand, or the count after the first save would prove nothing.
    QCOMPARE(preparedStartingWith(head), QStringList());
    BillDocument first = billkit::note(kCustomer, lines);
    QVERIFY(save(first).saved);
    const QStringList kept = preparedStartingWith(head);
    // The 60 lines take two statements of different length, but only one may stay prepared.
    QCOMPARE(kept.size(), 1);

    BillDocument second = billkit::note(kCustomer, lines);
    // The change sits in the last line, which goes out with the shorter statement. The resave
    // below changes the first line, which goes out with the full one.
    second.lines()[59].setText("fqty", "7");
    QVERIFY(save(second).saved);
    first.lines()[0].setText("fqty", "9");
    const SaveOutcome again = save(first);
    QVERIFY2(again.saved, qPrintable(again.refusal.text));
    // Name and text must both be the same as after the first save, so two more saves, one new and
    // one repeated, have prepared nothing afresh that remains.
    QCOMPARE(preparedStartingWith(head), kept);

    // Every row where it belongs, the rows after the first statement's too.
    const auto quantities = [](qint64 id) {
        QSqlQuery q = sql::exec("SELECT FEntryID, fxinghao, fqty FROM cqsalebill WHERE FInterID = :i ORDER BY FEntryID",
                                {{"i", id}});
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString())
                       .arg(q.value(2).toDouble());
        return out;
    };
    QStringList expected;
    for (int i = 1; i <= 60; ++i)
        expected << QStringLiteral("%1 BV%1 %2").arg(i).arg(i == 1 ? 9 : i);
    QCOMPARE(quantities(first.interId), expected);
    expected[0] = QStringLiteral("1 BV1 1");
    expected[59] = QStringLiteral("60 BV60 7");
    QCOMPARE(quantities(second.interId), expected);
}

void TestBillStore::loaderShowsStoredNote()
{
    // Lines stored as 3, 1, 2; the header of line 1 counts.
    const char* insert =
        "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, FDate, FBillStatus, fzhidantime, "
        "fxinghao, fguige, fqty, fprice, famount, FCQTY1, FQuoteInterID, FSelfShoukuanAmount) "
        "VALUES (9, :e, 1, 'XS-9', :cs, :d, '已审核', '2026-12-01 09:00:00', :m, 'G', :q, :p, :a, :c, 7, 50)";
    sql::exec(insert, {{"e", 3},
                       {"cs", "其他"},
                       {"d", QDate(2026, 12, 3)},
                       {"m", "C"},
                       {"q", 0.0},
                       {"p", 1.0},
                       {"a", -5.0},
                       {"c", 0.0}});
    sql::exec(insert, {{"e", 1},
                       {"cs", kCustomer},
                       {"d", QDate(2026, 12, 1)},
                       {"m", "A"},
                       {"q", 3.0},
                       {"p", 12.5},
                       {"a", 1234.5},
                       {"c", 2.5}});
    sql::exec(insert, {{"e", 2},
                       {"cs", "其他"},
                       {"d", QDate(2026, 12, 2)},
                       {"m", "B"},
                       {"q", 1.0},
                       {"p", 0.0},
                       {"a", 0.0},
                       {"c", 0.0}});
    BillSettings s;
    // This format groups the thousands and shows two decimals, so the stored amount 1234.5 has to
    // appear as 1,234.50.
    s.jineround = QStringLiteral("#,##0.00");
    const LoadOutcome r = BillStore::loadBill(billkit::deliveryNote(), 9, s);
    QVERIFY(r.found);
    const BillDocument& d = r.document;
    QCOMPARE(d.interId, qint64(9));
    QCOMPARE(d.billNo, QStringLiteral("XS-9"));
    QCOMPARE(d.header("fcs"), kCustomer);
    QCOMPARE(d.date, QDate(2026, 12, 1));
    QCOMPARE(d.status, QStringLiteral("已审核"));
    QCOMPARE(d.header("fzhidantime"), QStringLiteral("2026-12-01 09:00:00"));
    QCOMPARE(d.header("FSelfShoukuanAmount"), QStringLiteral("50"));
    QCOMPARE(d.lines().size(), 3);
    // The cells are gathered by column, so each comparison below shows the order of the lines and
    // one rule of display.
    QStringList models, qty, price, amount, colour;
    for (const BillLine& l : d.lines()) {
        models << l.text("fxinghao");
        qty << l.text("fqty");
        price << l.text("fprice");
        amount << l.text("famount");
        colour << l.text("FCQTY1");
    }
    QCOMPARE(models, (QStringList{"A", "B", "C"}));
    QCOMPARE(qty, (QStringList{"3.00", "1.00", ""}));
    QCOMPARE(price, (QStringList{"12.50", "", "1.00"}));
    QCOMPARE(amount, (QStringList{"1,234.50", "", "-5.00"}));
    // The FCQTY1 column is not padded to two decimals: 2.5 stays 2.5, while zeros are still blank.
    QCOMPARE(colour, (QStringList{"2.5", "", ""}));
    QCOMPARE(d.lines()[0].text("FQuoteInterID"), QStringLiteral("7"));

    // An id without rows is reported through found.
    QVERIFY(!BillStore::loadBill(billkit::deliveryNote(), 10, s).found);
}

void TestBillStore::loaderRefusesReturns()
{
    // The row has ftype 2, whereas delivery notes are stored with 1. The id alone would find it,
    // so the loader has to look at the type as well.
    sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fqty) VALUES (4, 1, 2, 'XT-1', -3)");
    const LoadOutcome r = BillStore::loadBill(billkit::deliveryNote(), 4, BillSettings());
    QVERIFY(!r.refusal.text.isEmpty());
    QCOMPARE(r.document.lines().size(), 0);
}

void TestBillStore::copyOfSignedBackNote()
{
    BillDocument d = billkit::note(kCustomer, twoLines());
    d.lines()[0].setText("FQuoteInterID", "7");
    d.lines()[0].setText("FQuoteEntryID", "2");
    QVERIFY(save(d).saved);
    const StateTarget target = stateTargetOf(DeliveryNote);
    // Signing back gives the original a state that the copy must not inherit.
    QVERIFY(run(target, StateCommand::SignBack, d.interId, d.billNo).done);
    LoadOutcome loaded = BillStore::loadBill(billkit::deliveryNote(), d.interId, BillSettings());
    BillDocument c = loaded.document;
    // Set by hand so that there is a printed-by name for the copy to lose.
    c.setHeader("fdayin", "李四");
    // copyBill changes the document in place and returns a refusal, whose empty text means
    // success.
    QVERIFY(BillStore::copyBill(billkit::deliveryNote(), c, QStringLiteral("王五")).text.isEmpty());
    // The id 0 makes the next save store a new note. With the old id it would overwrite the
    // original.
    QCOMPARE(c.interId, 0);
    QCOMPARE(c.status, QStringLiteral("未审核"));
    QCOMPARE(c.date, QDate::currentDate());
    QCOMPARE(c.header("fzhidan"), QStringLiteral("王五"));
    QCOMPARE(c.header("fdayin"), QString());
    // The original holds serial 1, so the copy already shows serial 2 before it is saved.
    QCOMPARE(c.billNo, noteNo(2));
    // The link to the quoted order line and the customer survive the copy, unlike state, date and
    // printed-by name.
    QCOMPARE(c.lines()[0].text("FQuoteInterID"), QStringLiteral("7"));
    QCOMPARE(c.header("fcs"), kCustomer);
    // Saved, the copy is a second note.
    QVERIFY(save(c).saved);
    QVERIFY(c.interId != d.interId);
    // Two different ids in the table show that the original is still there beside the copy.
    QCOMPARE(count("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill"), 2);
}

QTEST_GUILESS_MAIN(TestBillStore)
#include "tst_db_billstore.moc"
