// The sales-return editor: its kind saved and loaded through the bill store
// (the figures stored with the sign turned, the stock-in rows of the same
// writer as the delivery note's stock-out rows, refusals, a failure halfway),
// and the window driven as a user drives it.
#include "BillEditorKit.h"
#include "BillFields.h"
#include "BillGrid.h"
#include "BillParas.h"
#include "BillStates.h"
#include "BillStore.h"
#include "CustomerFillIn.h"
#include "LayoutColumns.h"
#include "MsgBox.h"
#include "ProductEvents.h"
#include "Schema.h"
#include "Settings.h"
#include "SaleReportOpen.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "uniBillPrintSelect.h"
#include "uniSaleBill.h"
#include "uniSaleBillTuihuo.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace bills;

namespace {

// Dereferences the registry's entry for SalesReturn without testing the pointer, so the kind has
// to be registered. Save, load and the checks on the kind below all go through this one entry.
const BillKind& returnKind()
{
    return *bills::billKind(SalesReturn);
}

// The fixture a test makes before it saves or opens anything. The member db is constructed before
// the constructor's body runs, so the statements in the body already have a database to work on.
// It also puts values into the global SysParas, and a test that wants other values has to assign
// them after making its Db.
struct Db {
    TestDb db;
    Db()
    {
        // Loaded first, so that what the load brings cannot replace the values assigned further
        // down.
        LoadSysParas();
        testusers::loginAdmin();
        // Style 4: prefix and a running number of five digits from 300.
        sql::exec("DELETE FROM cqStockBillType WHERE FTypeID = 105");
        sql::exec("INSERT INTO cqStockBillType (FTypeID, FPrefix, FCaptionName) VALUES (105, 'XT-', '销售退货')");
        // Read only once row 105 has been put in place, so that the prefix XT- is known when a
        // number is drawn; together with the numbering settings below, the first return saved is
        // expected to be XT-00300.
        LoadBillTypes();
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        SysParas.BEGINBILLNO = QStringLiteral("300");
        // No preset customer, so a new window has none filled in; aNewReturnAndItsWarehouse sets
        // one to see it appear.
        SysParas.DefaultCS = QString();
        SysParas.savepanduan = QStringLiteral("1");
        // Both stock switches start on: a save writes stock-in rows, and these carry prices.
        // stockSwitches and switchedOffLeavesEarlierRows turn them off again.
        SysParas.STHAUTO = QStringLiteral("1");
        SysParas.STHAUTOPRICE = QStringLiteral("1");
        // One format of two decimals for all four kinds of figure. The texts expected later depend
        // on it: a typed 5 comes back as 5.00 and an amount of 60 as 60.00.
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
        // The warehouse must be a stored row and not just a name in a bill, because the window
        // tests look for it in the drop-down list.
        sql::exec("INSERT INTO cqstock (FItemID, FName) VALUES (901, '退货仓')");
    }
};

// One bill line as the clerk would type it. All figures are texts, so an empty string means a cell
// left blank, which differs from a typed 0. The default for memo lets most tests give four values
// only.
struct Line {
    QString model, qty, price, amount;
    QString memo = QString(); // fdescription
};

// Builds a return in memory and stores nothing. Name and specification are the same on all its
// lines; only the model, the figures and the memo vary. The document has no id of its own yet, so
// the first save makes a new bill, and a test that wants to save over a stored one sets interId
// itself.
BillDocument returned(const QString& customer, const QList<Line>& lines,
                      const QString& warehouse = QStringLiteral("退货仓"))
{
    BillDocument d(SalesReturn);
    // A placeholder: the first save replaces it with a drawn number, as
    // storedNegativeShownPositive shows with XT-00300.
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fcs", customer);
    // Read from SysParas at the time of the call, so the Db with its login has to exist before a
    // document is built.
    d.setHeader("fzhidan", SysParas.UserName);
    d.setHeader("fstock", warehouse);
    d.setHeader("fsiji", QStringLiteral("老王"));
    for (const Line& l : lines) {
        // The reference is used only until the next addLine, so it does not matter here whether
        // adding a line moves the earlier ones.
        BillLine& b = d.addLine();
        b.setText("fname", QStringLiteral("电线"));
        b.setText("fxinghao", l.model);
        b.setText("fguige", QStringLiteral("2.5"));
        b.setText("fqty", l.qty);
        b.setText("fprice", l.price);
        b.setText("famount", l.amount);
        b.setText("fdescription", l.memo);
    }
    return d;
}

// Loads the layout anew on each call. It has to be the one the kind names as its lineLayout, which
// theKindAndItsNegatedFigures checks.
GridColumns layout()
{
    return gridlayouts::LoadLayout(QStringLiteral("cqsalebill"));
}

// Takes the document by reference because the save writes back into it: afterwards d.interId and
// d.billNo are those of the stored bill, and tests use them to find its rows. The options are
// built from SysParas at each call, so a switch changed between two saves counts for the second.
SaveOutcome save(BillDocument& d)
{
    return BillStore::saveBill(returnKind(), d, layout(), SaveOptions::fromSysParas(returnKind()));
}

// Turns a whole table into comparable text, one string per row with the cells joined by a bar, so
// that two dumps are equal only if no row was added, removed or changed. NULL and an empty text
// come out alike. The table name goes into the statement as it is, so it must be a plain
// identifier.
QStringList dump(const QString& table)
{
    QStringList rows;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT * FROM %1").arg(table));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // The query has no ORDER BY, so the database may return the same rows in another order;
    // sorting keeps that from looking like a change.
    rows.sort();
    return rows;
}

// The bill rows, the stock rows and the operation log together. Comparing this before and after a
// refused save shows that not even a log entry was left behind.
QStringList dumpAll()
{
    return dump("cqsalebill") + dump("cqstockbill") + dump("piOperation");
}

// Gives the first value of the first row as an integer, so it fits statements that select a single
// COUNT.
int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

// What the warehouse holds of the goods by the stock rows that count.
double onHand(const QString& warehouse)
{
    // Rows of ftype 1 add their quantity and rows of another ftype take it away, so two stock-in
    // rows of 5 and 2 give 7. Voided rows do not count, nor do rows whose status is NULL, since a
    // comparison with NULL is not true in SQL. Without COALESCE the sum over no rows would be NULL
    // and not 0.
    return sql::scalar("SELECT COALESCE(SUM(CASE WHEN ftype = 1 THEN fqty ELSE 0 - fqty END), 0) FROM cqstockbill "
                       "WHERE fstock = :w AND FBillStatus <> '已作废'",
                       {{"w", warehouse}})
        .toDouble();
}

// A statement that fails when a row of `table` with `column` = `value` is
// inserted: a database error in the middle of a save.
void failOn(const QString& table, const QString& column, const QString& value)
{
    // The two databases need different statements: a PostgreSQL trigger has to call a function,
    // while a SQLite trigger can raise the error in its own body.
    if (testOnPostgres()) {
        // Created before the trigger, which refers to it by name.
        sql::exec("CREATE FUNCTION boom() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'boom'; END $$");
        // The value is put into the statement as SQL text, so a string must bring its own quotes,
        // as 'boom' does, while a number such as 77 stands bare.
        sql::exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON %1 FOR EACH ROW WHEN (NEW.%2 = %3) "
                                 "EXECUTE FUNCTION boom()")
                      .arg(table, column, value));
    } else {
        // In SQLite, ABORT takes back only the statement that failed and leaves the transaction
        // open. The rows written earlier in the same save therefore vanish only if the save itself
        // rolls back, and that is what the test is after.
        sql::exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON %1 WHEN NEW.%2 = %3 "
                                 "BEGIN SELECT RAISE(ABORT, 'boom'); END")
                      .arg(table, column, value));
    }
}

// Opening on a bill of another kind shows its refusal, which tests read.
struct Editor : billkit::Editor<TfrmSaleBillTuihuo> {
    // With id 0 the window opens on a new return, with another id on that stored bill. Allowed
    // lets a refusal at opening pass as an expected outcome; its text is then found in
    // openingBoxes.
    explicit Editor(qint64 id = 0) : billkit::Editor<TfrmSaleBillTuihuo>(id, billkit::OpeningErrors::Allowed)
    {
        // Titles and refusals are compared with texts built from this name. If it were empty,
        // those comparisons would say nothing about the name.
        QVERIFY(!BillParas.name(kindid::SalesReturn).isEmpty());
    }
    // Looks the warehouse box up in the title panel by its control name at each call.
    QComboBox* stock() const { return w->ptitle->combo(QStringLiteral("edstock")); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row. The tests make their own Db, so bills and
// stock rows saved by one are not what the next one counts on. Tests of the store come first,
// those that drive the window after them.
class TestReturnBill : public QObject {
    Q_OBJECT

private slots:
    // --- the kind

    void theKindAndItsNegatedFigures()
    {
        // Pins down the constants of the kind. The later tests show what these values lead to;
        // this one tells which value has moved when they fail.
        Db db;
        const BillKind& k = returnKind();
        QCOMPARE(k.table, QStringLiteral("cqsalebill"));
        QCOMPARE(k.ftype, 2);
        QCOMPARE(k.lineLayout, QStringLiteral("cqsalebill"));
        QCOMPARE(k.windowKey, QStringLiteral("TfrmSaleBillTuihuo"));
        QCOMPARE(k.permission(action::Edit), 110311);
        QCOMPARE(k.displayNameText(), BillParas.name(kindid::SalesReturn));
        QCOMPARE(k.stockMemoryKey, QStringLiteral("105"));
        // The number catches a header column added or lost, and the schema check after it catches
        // a misspelt one before any statement is built from it.
        QCOMPARE(BillStore::headerColumns(k).size(), 16);
        for (const QString& c : BillStore::headerColumns(k))
            QVERIFY2(schema::isKnownColumn(k.table, c), qPrintable(c));
        // The seventeen figures that change sign, and no other.
        QStringList negated = k.storedNegated;
        // Both lists are sorted because the order of the columns carries no meaning. A column
        // listed twice would still show, as the lengths would then differ.
        negated.sort();
        // Seven names here and FCQTY1 to FCQTY10 from the loop make the seventeen. Prices are not
        // among them: a return of 5 at 12 is stored as -5 at 12 with the amount -60, so quantity
        // times price still gives the amount.
        QStringList expected{"FQTY", "FQTY2", "FJIANQTY", "FAMOUNT", "FWEIGHT", "FZHEKOUAMOUNT", "FAMOUNTBEFORE"};
        for (int i = 1; i <= 10; ++i)
            expected << QStringLiteral("FCQTY%1").arg(i);
        expected.sort();
        QCOMPARE(negated, expected);
        // Stock comes back in: the delivery note's writer, with the return's rule.
        QCOMPARE(k.autoStock.autoTypeId, 105);
        // The same bill has opposite signs in the two tables: 5 returned is -5 in cqsalebill but 5
        // in cqstockbill, where ftype 1 already says that the goods come in.
        QCOMPARE(k.autoStock.stockFtype, 1);
        QCOMPARE(k.autoStock.numberKind, 1);
        QCOMPARE(k.autoStock.style, QStringLiteral("销售退货"));
        QCOMPARE(k.autoStock.sign, -1);
        // These are pointers to members of TSysParas, so the check is about which parameter serves
        // as the switch, not about how it is set at the moment.
        QVERIFY(k.autoStock.enabled == &TSysParas::STHAUTO);
        QVERIFY(k.autoStock.withPrices == &TSysParas::STHAUTOPRICE);
    }

    // --- saving and loading with the sign turned

    void storedNegativeShownPositive()
    {
        // Follows one line through a save and a load: 5 at 12 makes 60 in the document, -5, 12 and
        // -60 in the table, and 5.00, 12.00 and 60.00 after loading. Only the table ever holds the
        // minus.
        Db db;
        // The apostrophe in the customer's name would end the string early in a statement that had
        // the name pasted in, so the save has to cope with it.
        BillDocument d = returned(QStringLiteral("O'Brien"), {{"BV", "5", "12", "60"}});
        const SaveOutcome out = save(d);
        QVERIFY2(out.saved, qPrintable(out.refusal.text));
        QCOMPARE(d.billNo, QStringLiteral("XT-00300"));
        QSqlQuery q = sql::exec("SELECT ftype, fqty, fprice, famount, fcs, fstock, fsiji, FBillStatus FROM cqsalebill "
                                "WHERE FInterID = :i",
                                {{"i", d.interId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toDouble(), -5.0);
        QCOMPARE(q.value(2).toDouble(), 12.0);
        QCOMPARE(q.value(3).toDouble(), -60.0);
        QCOMPARE(q.value(4).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("退货仓"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("老王"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("未审核"));
        // The document keeps what was typed.
        QCOMPARE(d.lines()[0].text(fld::FQTY), QStringLiteral("5"));

        // The load turns the sign back and formats the figures, hence 5.00 here where the saved
        // document still says 5.
        const LoadOutcome r = BillStore::loadBill(returnKind(), d.interId, BillSettings::fromSysParas());
        QVERIFY(r.found);
        const BillLine& l = r.document.lines()[0];
        QCOMPARE(l.text(fld::FQTY), QStringLiteral("5.00"));
        QCOMPARE(l.text(fld::FPRICE), QStringLiteral("12.00"));
        QCOMPARE(l.text(fld::FAMOUNT), QStringLiteral("60.00"));
        QCOMPARE(r.document.header(QStringLiteral("fstock")), QStringLiteral("退货仓"));
        QCOMPARE(r.document.header(QStringLiteral("fsiji")), QStringLiteral("老王"));
    }

    // Every figure column of the layout typed 3: stored -3 exactly when it
    // is one of the seventeen, 3 otherwise; loaded back as 3 either way.
    void everyFigureOfTheLayout()
    {
        // Puts the same 3 into all the figures so that the sign found in the table is the only
        // difference between them. A column turned on saving but not on loading, or the other way
        // round, would come back as -3.
        Db db;
        // The four figures start blank; the loop below fills them along with the others.
        BillDocument d = returned(QStringLiteral("甲"), {{"BV", "", "", ""}});
        QStringList figures;
        for (const TCols& c : layout()) {
            // FIsSave of 0 marks the columns this test expects to find stored; of these only the
            // ones edited as numbers are taken.
            if (c.FIsSave == 0 && c.FEDITORTYPE == QLatin1String("edFloat")) {
                figures << c.ffieldname;
                d.lines()[0].setText(c.ffieldname, QStringLiteral("3"));
            }
        }
        // The layout offers every turned figure and prices, discount, rate,
        // cost and derived quantities beside them.
        for (const QString& f :
             returnKind().storedNegated + QStringList{"FPRICE", "FPRICE2", "FZHEKOU", "FSHUILV", "FGRCB", "FTDQTY1"})
            QVERIFY2(figures.contains(f, Qt::CaseInsensitive), qPrintable(f));
        const SaveOutcome out = save(d);
        QVERIFY2(out.saved, qPrintable(out.refusal.text));
        QSqlQuery q = sql::exec("SELECT * FROM cqsalebill WHERE FInterID = :i", {{"i", d.interId}});
        QVERIFY(q.next());
        QStringList storedNegative;
        for (const QString& f : figures) {
            // Looks for the lower-case name first and then for the name as the layout spells it.
            // If neither is found the index is -1, the value reads as 0, and the check for 3 or -3
            // below fails with the column's name.
            const double v = q.value(q.record().indexOf(f.toLower()) >= 0 ? q.record().indexOf(f.toLower())
                                                                          : q.record().indexOf(f))
                                 .toDouble();
            QVERIFY2(v == 3 || v == -3, qPrintable(f));
            // Put in capitals because storedNegated is written in capitals while the layout may
            // mix the cases.
            if (v < 0)
                storedNegative << f.toUpper();
        }
        storedNegative.sort();
        QStringList expected = returnKind().storedNegated;
        expected.sort();
        QCOMPARE(storedNegative, expected);
        const LoadOutcome r = BillStore::loadBill(returnKind(), d.interId, BillSettings::fromSysParas());
        // Only the first character is compared, since the number of decimals may differ from
        // column to column. A minus left over from the table would stand in front of the 3 and
        // fail.
        for (const QString& f : figures)
            QVERIFY2(r.document.lines()[0].text(f).startsWith(QLatin1Char('3')), qPrintable(f));
    }

    // Blank figures must reach the table as a plain 0, including those whose sign is turned. The
    // line also mixes both sorts: the discount amount 3 becomes -3, while the discount 9.5 and
    // FTDQty1 stay positive.
    void emptyFiguresAreStoredZero()
    {
        Db db;
        // With this parameter on, the blank cost is expected to be stored as the line's price, 12,
        // instead of 0.
        SysParas.GRCBZERO = QStringLiteral("1");
        BillDocument d = returned(QStringLiteral("甲"), {{"BV", "5", "12", "60"}});
        d.lines()[0].setText("FZHEKOU", QStringLiteral("9.5"));
        d.lines()[0].setText("FZHEKOUAMOUNT", QStringLiteral("3"));
        d.lines()[0].setText("FTDQty1", QStringLiteral("3"));
        QVERIFY(save(d).saved);
        QSqlQuery q = sql::exec("SELECT FCQty2, FZhekou, FZhekouAmount, FTDQty1, FGRCB, FQty2 FROM cqsalebill "
                                "WHERE FInterID = :i",
                                {{"i", d.interId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 0.0);
        // Turning the sign of a floating-point zero gives -0.0, which compares equal to 0.0, so
        // the comparison above would not notice it. The sign bit tells the two apart.
        QVERIFY(!std::signbit(q.value(0).toDouble()));
        QVERIFY(!std::signbit(q.value(5).toDouble()));
        QCOMPARE(q.value(1).toDouble(), 9.5);
        QCOMPARE(q.value(2).toDouble(), -3.0);
        QCOMPARE(q.value(3).toDouble(), 3.0);
        QCOMPARE(q.value(4).toDouble(), 12.0); // the cost is the positive price
    }

    // --- the stock-in rows

    void stockComesBackIn()
    {
        // Follows the stock through the life of a return: two lines of 5 and 2 bring 7 into the
        // warehouse, saving again without the second line leaves 5, and voiding the return leaves
        // 0.
        Db db;
        BillDocument d = returned(QStringLiteral("甲公司"), {{"BV", "5", "12", "60"}, {"RV", "2", "3", "6"}});
        QVERIFY(save(d).saved);
        QSqlQuery q = sql::exec("SELECT ftype, fqty, fprice, famount, fstock, FStyle, fautotypeid, FBillStatus, fmemo, "
                                "FSaleInterID, FSaleEntryID, fentryid, fdate FROM cqstockbill WHERE fautoid = :i "
                                "ORDER BY fentryid",
                                {{"i", d.interId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toDouble(), 5.0);
        QCOMPARE(q.value(2).toDouble(), 12.0);
        QCOMPARE(q.value(3).toDouble(), 60.0);
        QCOMPARE(q.value(4).toString(), QStringLiteral("退货仓"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("销售退货"));
        QCOMPARE(q.value(6).toInt(), 105);
        // The stock rows are audited from the start although the return itself is still unaudited.
        QCOMPARE(q.value(7).toString(), QStringLiteral("已审核"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("由销售退货单:XT-00300自动生成"));
        // The stock row points back to the bill and, in the next check, to the line it came from.
        QCOMPARE(q.value(9).toLongLong(), d.interId);
        QCOMPARE(q.value(10).toInt(), 1);
        // The stock row is dated on the day of the save, not with the date in the bill, which is
        // 2026-12-01.
        QCOMPARE(sql::toDate(q.value(12)), QDate::currentDate());
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toDouble(), 2.0);
        QVERIFY(!q.next());
        QCOMPARE(onHand(QStringLiteral("退货仓")), 7.0);
        // Both sales rows must have the stored, negative quantity in FOutQty as well.
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FOutQty = fqty", {{"i", d.interId}}),
                 2);
        const QString firstNo =
            sql::scalar("SELECT DISTINCT fbillno FROM cqstockbill WHERE fautoid = :i", {{"i", d.interId}}).toString();

        // Saved again with one line less: one stock bill still, a new number.
        d.lines().removeLast();
        // The id set by the first save is still in the document, so this saves over the same bill.
        // Its earlier stock rows must go, or the warehouse would count 7 + 5 = 12.
        QVERIFY(save(d).saved);
        QCOMPARE(count("SELECT COUNT(DISTINCT FInterID) FROM cqstockbill WHERE fautotypeid = 105 AND fautoid = :i",
                       {{"i", d.interId}}),
                 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill"), 1);
        QVERIFY(sql::scalar("SELECT fbillno FROM cqstockbill").toString() != firstNo);
        QCOMPARE(onHand(QStringLiteral("退货仓")), 5.0);

        // Voided: its stock rows with it, and the stock drops back.
        const StateResult v = bills::run(stateTargetOf(SalesReturn), StateCommand::Void, d.interId, d.billNo);
        QVERIFY2(v.done, qPrintable(v.refusal));
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE FBillStatus = '已作废'"), 1);
        QCOMPARE(onHand(QStringLiteral("退货仓")), 0.0);
    }

    // The price switch matters only where rows are written at all, so the last case leaves it on
    // to show that it writes none by itself.
    void stockSwitches_data()
    {
        QTest::addColumn<QString>("stockRows");
        QTest::addColumn<QString>("prices");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("priced");
        QTest::newRow("rows with prices") << "1"
                                          << "1" << 1 << true;
        QTest::newRow("rows without prices") << "1"
                                             << "0" << 1 << false;
        QTest::newRow("no rows") << "0"
                                 << "1" << 0 << false;
    }

    void stockSwitches()
    {
        QFETCH(QString, stockRows);
        QFETCH(QString, prices);
        QFETCH(int, rows);
        QFETCH(bool, priced);
        Db db;
        // Set after Db, whose constructor turns both switches on, and before the save, which reads
        // them.
        SysParas.STHAUTO = stockRows;
        SysParas.STHAUTOPRICE = prices;
        BillDocument d = returned(QStringLiteral("甲公司"), {{"BV", "3", "12", "36"}});
        QVERIFY(save(d).saved);
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill"), rows);
        // With no stock row there is nothing to read below.
        if (rows == 0)
            return;
        QSqlQuery q = sql::exec("SELECT fqty, fprice, famount FROM cqstockbill");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 3.0);
        // An unpriced row holds NULL and not 0, so it can be told from goods priced at 0. The
        // amount follows the price; the quantity is there in both cases.
        QCOMPARE(!q.value(1).isNull(), priced);
        QCOMPARE(!q.value(2).isNull(), priced);
        if (priced)
            QCOMPARE(q.value(2).toDouble(), 36.0);
    }

    // Turning the switch off stops the writing of stock rows but does not touch those of an
    // earlier save. The bill goes from 3 to 9, and the stock row stays at 3, the same in all its
    // columns.
    void switchedOffLeavesEarlierRows()
    {
        Db db;
        BillDocument d = returned(QStringLiteral("甲公司"), {{"BV", "3", "12", "36"}});
        QVERIFY(save(d).saved);
        const QStringList before = dump("cqstockbill");
        SysParas.STHAUTO = QStringLiteral("0");
        d.lines()[0].setText(fld::FQTY, QStringLiteral("9"));
        QVERIFY(save(d).saved);
        QCOMPARE(dump("cqstockbill"), before);
    }

    // --- refusals and failures

    void refusalsWriteNothing_data()
    {
        // The first three cases differ in the state of the stored return: audited and signed back
        // ask for the audit to be undone first, void allows no editing at all. The last case
        // leaves the return editable and gives it a number that is taken.
        QTest::addColumn<QString>("stored"); // state of the stored return
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<QString>("text");
        QTest::newRow("audited") << "已审核"
                                 << "XT-1"
                                 << "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！";
        QTest::newRow("signed back") << "已签回"
                                     << "XT-1"
                                     << "本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！";
        QTest::newRow("void") << "已作废"
                              << "XT-1"
                              << "本单在【已作废】状态，不能再次编辑并保存！";
        // SS-1 belongs to a delivery note, so a number must be free across both kinds that share
        // cqsalebill, not just among the returns.
        QTest::newRow("a delivery note's number") << "未审核"
                                                  << "SS-1"
                                                  << "单号已被使用。单号不允许重复，请更改！";
    }

    void refusalsWriteNothing()
    {
        QFETCH(QString, stored);
        QFETCH(QString, billNo);
        QFETCH(QString, text);
        Db db;
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fqty, FBillStatus) "
                  "VALUES (8, 1, 1, 'SS-1', '乙', 4, '未审核')");
        // The document to be saved says 未审核 in all cases, so a refusal can come only from the
        // state stored here.
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fqty, FBillStatus) "
                  "VALUES (9, 1, 2, 'XT-1', '甲', -1, :s)",
                  {{"s", stored}});
        BillDocument d = returned(QStringLiteral("甲"), {{"BV", "1", "2", "2"}});
        // Makes the save an edit of the stored return 9. With no id it would be a new bill, and
        // the stored state would play no part.
        d.interId = 9;
        d.billNo = billNo;
        const QStringList before = dumpAll();
        const SaveOutcome out = save(d);
        QVERIFY(!out.saved);
        QCOMPARE(out.refusal.text, text);
        QCOMPARE(dumpAll(), before);
    }

    // Two points of failure: while the bill lines are being written, and later, in the stock rows,
    // when changed bill rows have already been written. The values are SQL text, which is why the
    // word has its own quotes.
    void aFailureHalfwayLeavesTheStoredReturn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("a line fails") << "cqsalebill"
                                      << "fdescription"
                                      << "'boom'";
        QTest::newRow("a stock row fails") << "cqstockbill"
                                           << "fqty"
                                           << "77";
    }

    // Saves a good return, sets the trap, and then saves a changed version that falls into it. The
    // bill, stock and log rows must all be those of the first save.
    void aFailureHalfwayLeavesTheStoredReturn()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        Db db;
        BillDocument d = returned(QStringLiteral("甲公司"), {{"BV", "5", "12", "60"}, {"RV", "2", "3", "6"}});
        QVERIFY(save(d).saved);
        // Set only after the first save.
        failOn(table, column, value);
        const QStringList before = dumpAll();
        // Changes a line that comes before the failing one, so a save that kept its first half
        // would show in the dump.
        d.lines()[0].setText(fld::FQTY, QStringLiteral("6"));
        // This one line springs either trap: its memo hits the trigger on cqsalebill, its quantity
        // the one on cqstockbill. There the quantity is a positive 77; in the bill it would be
        // -77.
        BillLine& l = d.addLine();
        l.setText(fld::FXINGHAO, QStringLiteral("BVR"));
        l.setText(fld::FQTY, QStringLiteral("77"));
        l.setText(QStringLiteral("fdescription"), QStringLiteral("boom"));
        const SaveOutcome out = save(d);
        QVERIFY(!out.saved);
        // Only the beginning is compared, because the rest of the message is not fixed by this
        // test.
        QVERIFY2(out.refusal.text.startsWith(QStringLiteral("保存失败")), qPrintable(out.refusal.text));
        QCOMPARE(dumpAll(), before);
    }

    // --- the window

    void aNewReturnAndItsWarehouse()
    {
        // The window remembers the last warehouse per bill type: it reads the setting when it
        // opens and writes the chosen one back when it closes.
        Db db;
        SysParas.DefRowCount = QStringLiteral("5");
        SysParas.DefaultCS = QStringLiteral("甲公司");
        // Written before the window opens, as that is when it is read. The 105 matches the kind's
        // stockMemoryKey.
        settings::Write(settings::StockSelected(105), QStringLiteral("退货仓"));
        {
            // The inner scope ends this window before the setting is read back and the second
            // window opens.
            Editor e;
            QCOMPARE(e.w->pResult->text(),
                     QStringLiteral(" ") + BillParas.name(kindid::SalesReturn) + QStringLiteral(" - 新增"));
            QCOMPARE(e.w->header(QStringLiteral("fbillno")), QStringLiteral("XT-00300"));
            QCOMPARE(e.w->header(QStringLiteral("fcs")), QStringLiteral("甲公司"));
            QCOMPARE(e.w->advgrid->rowCount(), 5);
            // A new return can be edited at once; a stored one opens for viewing, as
            // typedSavedAndOpenedAgain shows.
            QVERIFY(e.w->b_IfEdit);
            QCOMPARE(e.stock()->currentText(), QStringLiteral("退货仓"));
            // The return has a field for the driver but, as the next check says, none for a
            // contract number.
            QVERIFY(e.w->ptitle->control(QStringLiteral("edsiji")));
            QVERIFY(!e.w->ptitle->control(QStringLiteral("edcontractno")));
            QVERIFY(!e.w->sbqianhui->isVisible());
            e.stock()->setCurrentIndex(e.stock()->findText(QStringLiteral("成品仓库")));
            QVERIFY(e.w->close());
        }
        QCOMPARE(settings::Read(settings::StockSelected(105)), QStringLiteral("成品仓库"));
        // A warehouse no longer listed selects none.
        settings::Write(settings::StockSelected(105), QStringLiteral("拆掉的仓库"));
        Editor e;
        QCOMPARE(e.stock()->currentIndex(), -1);
    }

    // The same turn of the sign as in storedNegativeShownPositive, this time typed into the grid
    // and saved with the button, then read in a second window opened on the stored bill.
    void typedSavedAndOpenedAgain()
    {
        Db db;
        Editor e;
        e.w->ptitle->setValue(QStringLiteral("fcs"), QStringLiteral("甲公司"));
        e.stock()->setCurrentIndex(e.stock()->findText(QStringLiteral("退货仓")));
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        e.type(fld::FQTY, 1, QStringLiteral("5"));
        e.type(fld::FPRICE, 1, QStringLiteral("12"));
        // The amount comes from the grid itself: 5 times 12, worked out when the price cell is
        // left, before anything is saved.
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("60.00"));
        // Has to exist before the click, so that a message shown during the save is recorded and
        // can explain a failure in the next check.
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        // The window gets an id above 0 only when the save went through.
        QVERIFY2(e.w->l_InterID > 0, qPrintable(boxes.texts().join('\n')));
        QVERIFY(!e.w->b_IfEdit);
        QCOMPARE(sql::scalar("SELECT famount FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}).toDouble(),
                 -60.0);
        QCOMPARE(sql::scalar("SELECT fqty FROM cqstockbill WHERE fautoid = :i", {{"i", e.w->l_InterID}}).toDouble(),
                 5.0);
        // The screen still shows what was typed.
        QCOMPARE(e.w->pamount->text(), QStringLiteral("60.00"));

        // Opened while the first window is still there, so its figures come from the database and
        // not from what was typed.
        Editor again(e.w->l_InterID);
        QCOMPARE(again.w->pResult->text(),
                 QStringLiteral(" ") + BillParas.name(kindid::SalesReturn) + QStringLiteral(" - 查看"));
        QCOMPARE(again.cell(fld::FQTY, 1), QStringLiteral("5.00"));
        QCOMPARE(again.cell(fld::FPRICE, 1), QStringLiteral("12.00"));
        QCOMPARE(again.cell(fld::FAMOUNT, 1), QStringLiteral("60.00"));
        QCOMPARE(again.w->pqty->text(), QStringLiteral("5.00"));
        QCOMPARE(again.w->pamount->text(), QStringLiteral("60.00"));
        // Sixty yuan exactly, written in words; the amount in words must also be made from the
        // positive figure.
        QCOMPARE(again.w->pdaxie->text(), QStringLiteral("陆拾元整"));
        QCOMPARE(again.stock()->currentText(), QStringLiteral("退货仓"));
        QVERIFY(!again.stock()->isEnabled());
        QVERIFY(!again.w->ptitle->control(QStringLiteral("edsiji"))->isEnabled());
    }

    // A product cell opened and left as it was is no edit: the line keeps the
    // price and amount the clerk typed, the bill stays as it was, and a save
    // stores them. A drop-down cell opens on a click, so a look at the
    // model or the specification must not fill the line again.
    void aProductCellLeftAsItWasKeepsTheLine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("byClick"); // else Enter
        // Four product fields, each left in two ways, give eight cases.
        for (const QString& f : {fld::FBIANMA, fld::FXINGHAO, fld::FGUIGE, fld::FNAME}) {
            QTest::addRow("%s, Enter", qPrintable(f)) << f << false;
            QTest::addRow("%s, a click on another cell", qPrintable(f)) << f << true;
        }
    }
    void aProductCellLeftAsItWasKeepsTheLine()
    {
        QFETCH(QString, field);
        QFETCH(bool, byClick);
        Db db;
        Editor e;
        e.w->ptitle->setValue(QStringLiteral("fcs"), QStringLiteral("甲公司"));
        e.stock()->setCurrentIndex(e.stock()->findText(QStringLiteral("退货仓")));
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        // Typed after the model, and not a name the product would bring along, so that filling the
        // line again would overwrite it and be noticed.
        e.type(fld::FNAME, 1, QStringLiteral("W-25"));
        e.type(fld::FQTY, 1, QStringLiteral("5"));
        e.type(fld::FPRICE, 1, QStringLiteral("12"));
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("60.00"));
        BillGrid& g = *e.w->advgrid;
        const auto line = [&g] {
            QStringList texts;
            for (int c = 1; c < g.colCount(); ++c)
                texts << g.cells(c, 1);
            return texts;
        };
        const QStringList before = line();

        g.setFocus();
        g.setCurrentCell(e.col(field), 1);
        QVERIFY(g.editCell(e.col(field), 1));
        // Opening the cell must have put the focus into an editor inside the grid. Otherwise the
        // key press below would go to some other widget and the test would pass without testing
        // anything.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && g.view()->viewport()->isAncestorOf(editor));
        if (byClick) {
            // A cell on the same line that belongs to no product field, so the click ends the edit
            // without opening another product cell.
            const QRect other = g.cellRect(e.col(fld::FDESCRIPTION), 1);
            QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, other.center());
        } else {
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // Lets work that the end of the edit has put in the event queue run before the line is
        // compared; a late fill would otherwise be missed.
        QCoreApplication::processEvents();

        QCOMPARE(line(), before);
        QCOMPARE(e.w->pamount->text(), QStringLiteral("60.00"));
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY2(e.w->l_InterID > 0, qPrintable(boxes.texts().join('\n')));
        // The sign is left out here because only the size of the price matters to this test.
        QCOMPARE(
            std::abs(
                sql::scalar("SELECT fprice FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}).toDouble()),
            12.0);
        QCOMPARE(sql::scalar("SELECT famount FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}).toDouble(),
                 -60.0);
        QCOMPARE(sql::scalar("SELECT fname FROM cqsalebill WHERE FInterID = :i", {{"i", e.w->l_InterID}}).toString(),
                 QStringLiteral("W-25"));
    }

    // A product picked into a return fills the line on screen: the factory
    // price even without the price fill, the proposed price with it, and
    // the discount the clerk typed first stays.
    void aPickedProductFillsItsLine_data()
    {
        // The quantity and the cost also depend on the price fill: without it both stay blank,
        // with it they become 2.00 and 6.
        QTest::addColumn<QString>("autoFill");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        // The discount typed first already made the amounts; they stay.
        QTest::newRow("without the price fill") << "0"
                                                << "9.5"
                                                << ""
                                                << "0.00";
        // The amount is 12.5 times 2; the discount of 9 does not enter into it.
        QTest::newRow("with the price fill and a default quantity") << "1"
                                                                    << "12.5"
                                                                    << "2.00"
                                                                    << "25.00";
    }

    void aPickedProductFillsItsLine()
    {
        QFETCH(QString, autoFill);
        QFETCH(QString, price);
        QFETCH(QString, qty);
        QFETCH(QString, amount);
        Db db;
        // These are set after Db and before the window is opened, so the window and the fill both
        // find them.
        SysParas.AutoFillPrice = autoFill;
        SysParas.DEFAULTSHUILV = QStringLiteral("13");
        SysParas.TIAOMAINPUTQTY = QStringLiteral("2");
        SysParas.PriceSource = QStringLiteral("销售价1");
        SysParas.CBPRICEFROM = QStringLiteral("0");
        // The three prices 9.5, 12.5 and 6 are all different, so the figure on screen tells which
        // column it was taken from.
        sql::exec("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FUnit, FUnit2, "
                  "FFactoryPrice, FSalePrice1, FCBPrice, FLinkProperty1, FHide, FIndex) "
                  "VALUES (7, 1, 'A7', '铜芯线', 'BV', '2.5', '米', '卷', 9.5, 12.5, 6, '国标', 0, 7)");
        Editor e;
        // The line now holds a discount but no product. The product picked next must go into this
        // line and not into the one below.
        e.type(fld::FZHEKOU, 1, QStringLiteral("9"));
        // The product is only posted to the window and is handled once the event loop runs, which
        // is why the next check keeps trying instead of looking once.
        PostAddProduct(e.w.get(), 7);
        QTRY_COMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        const QList<QPair<QString, QString>> shown{{fld::FBIANMA, "A7"},
                                                   {fld::FNAME, "铜芯线"},
                                                   {fld::FGUIGE, "2.5"},
                                                   {fld::FUNIT, "米"},
                                                   {fld::FUNIT2, "卷"},
                                                   {fld::FSHUILV, "13"},
                                                   {fld::FPRICE, price},
                                                   {fld::FZHEKOU, "9"},
                                                   {fld::FQTY, qty},
                                                   {fld::FAMOUNT, amount},
                                                   {fld::FGRCB, autoFill == "1" ? "6" : ""}};
        for (const auto& [field, text] : shown) {
            // Column 0 holds no field, so an index above 0 means the layout really shows this one.
            // Without the check a missing column might pass as a blank cell.
            QVERIFY2(e.col(field) > 0, qPrintable(field));
            QVERIFY2(e.cell(field, 1) == text, qPrintable(field + ": " + e.cell(field, 1)));
            // What the grid paints is the cell's text.
            const QModelIndex at = e.w->advgrid->view()->model()->index(GridModel::toModelRow(1), e.col(field));
            QCOMPARE(at.data(Qt::DisplayRole).toString(), text);
        }
        // The next product goes below it.
        PostAddProduct(e.w.get(), 7);
        QTRY_COMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("BV"));
        // The discount belongs to the first line and is not carried over to the next product.
        QCOMPARE(e.cell(fld::FZHEKOU, 2), QString());
    }

    // Takes one return through its states with the window's own commands and checks the stock
    // after each of the later two: undoing the audit leaves 5 in the warehouse, voiding leaves 0.
    void auditUnauditAndVoidFromTheWindow()
    {
        Db db;
        BillDocument d = returned(QStringLiteral("甲公司"), {{"BV", "5", "12", "60"}});
        QVERIFY(save(d).saved);
        Editor e(d.interId);
        MsgBoxRecorder boxes;
        e.w->spauditClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("本单已被成功审核！"));
        // The answer has to be given before the command, because the question is asked and
        // answered while the command runs.
        boxes.answer(true);
        e.w->nfanshenClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单反审到【未审核】状态吗？"));
        // Un-auditing the return leaves its stock rows as they are.
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE FBillStatus = '已审核'"), 1);
        QCOMPARE(onHand(QStringLiteral("退货仓")), 5.0);
        boxes.answer(true);
        e.w->nzuofeiClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要要将本单设置为【已作废】状态吗？"));
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FBillStatus = '已作废'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE FBillStatus = '已作废'"), 1);
        QCOMPARE(onHand(QStringLiteral("退货仓")), 0.0);
        // One log entry for each of the three commands, under the name of the return.
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction IN ('审核', '反审', '作废')",
                       {{"m", BillParas.name(kindid::SalesReturn)}}),
                 3);
    }

    // Both kinds lie in cqsalebill and share its ids, so each window has to check the kind of the
    // bill it is given. The test tries a return in the delivery note's window and then the
    // reverse.
    void eachEditorOpensOnlyItsOwnKind()
    {
        Db db;
        BillDocument d = returned(QStringLiteral("甲公司"), {{"BV", "5", "12", "60"}});
        QVERIFY(save(d).saved);
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fqty, FBillStatus) "
                  "VALUES (80, 1, 1, 'SS-80', '乙', 4, '未审核')");
        {
            // Made before the window, since the refusal is shown while the window is being
            // constructed.
            MsgBoxRecorder boxes;
            TfrmSaleBill note(nullptr, d.interId);
            QCOMPARE(boxes.texts().size(), 1);
            QVERIFY2(boxes.lastText().startsWith(QStringLiteral("此单据不是")), qPrintable(boxes.lastText()));
            QCOMPARE(note.l_InterID, qint64(0));
        }
        // Here the refusal is collected by the editor helper in openingBoxes, so no separate
        // recorder is needed.
        Editor e(80);
        QCOMPARE(e.openingBoxes.size(), size_t(1));
        QVERIFY(
            e.openingBoxes.front().text.startsWith(QStringLiteral("此单据不是") + BillParas.name(kindid::SalesReturn)));
        // After the refusal the window stands on a new return, with no id, and its title says so;
        // bill 80 is not attached to it.
        QCOMPARE(e.w->l_InterID, qint64(0));
        QVERIFY(e.w->pResult->text().endsWith(QStringLiteral(" - 新增")));
    }

    // The opener is given nothing but an id. It has to find out that the bill is a return and open
    // this window instead of the delivery note's.
    void theSalesOpenerOpensAReturnHere()
    {
        Db db;
        BillDocument d = returned(QStringLiteral("甲公司"), {{"BV", "5", "12", "60"}});
        QVERIFY(save(d).saved);
        // The opener makes the window through the registry by name, so the test has to register it
        // first.
        RegisterWindow(QStringLiteral("TfrmSaleBillTuihuo"),
                       [](QWidget* owner, const WindowArgs& a) { return new TfrmSaleBillTuihuo(owner, a.id); });
        salereport::OpenSaleBill(nullptr, QString::number(d.interId));
        TfrmSaleBillTuihuo* opened = nullptr;
        // OpenSaleBill gives nothing back here, so the new window is looked for among the
        // top-level ones.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<TfrmSaleBillTuihuo*>(w))
                opened = r;
        QVERIFY(opened);
        QCOMPARE(opened->l_InterID, d.interId);
        QCOMPARE(opened->advgrid->cells(opened->advgrid->column(fld::FQTY), 1), QStringLiteral("5.00"));
        // Opened without an owner, so nothing else deletes it before the test ends.
        delete opened;
        // An empty factory takes the place of the one above, so that the registration does not
        // last beyond this test.
        RegisterWindow(QStringLiteral("TfrmSaleBillTuihuo"), WindowFactory());
    }

    // The barcode bar hides neither the salesman nor the driver, carries
    // its picker and search buttons, and the return has no import.
    void theBarcodeBarHasItsOwnRow()
    {
        Db db;
        SysParas.tiaomastart = QStringLiteral("1");
        SysParas.tiaomaweishu = QStringLiteral("3");
        // A product that can be found by its barcode 6901; the search below must bring its model
        // into the grid.
        sql::exec("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, ftiaoma, FUnit, FHide) "
                  "VALUES (5, 1, 'T5', '网线', 'CAT5', '8芯', '6901', '箱', 0)");
        Editor e;
        // Both the field and its label must be free, since the bar could lie over one and not the
        // other.
        for (const char* control : {"edyewuyuan", "edsiji"}) {
            QVERIFY2(billkit::uncovered(e.w.get(), e.w->ptitle->control(QString::fromLatin1(control))), control);
            QVERIFY2(billkit::uncovered(e.w.get(), e.w->ptitle->label(QString::fromLatin1(control))), control);
        }
        billkit::checkBarcodeBar(*e.w);
        QVERIFY(!e.w->spImport->isVisible());
        QCOMPARE(billkit::totalCaptions(*e.w), QStringList({"数量:", "金额:", "重量:", "大写:"}));
        // "搜索" looks up what the box holds.
        e.w->edtiaoma->blockSignals(true);
        // Signals are blocked around this call so that setting the text starts no lookup. The
        // product can then only have come from the button.
        e.w->edtiaoma->setText(QStringLiteral("6901"));
        e.w->edtiaoma->blockSignals(false);
        // The lookup may finish later through the event loop, so the check below waits for the
        // model to appear.
        QTest::mouseClick(e.w->sbsearch, Qt::LeftButton);
        QTRY_COMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("CAT5"));
    }

    void printingThroughTheChooser()
    {
        // Covers three situations: an unsaved bill is refused, a stored one goes to the chooser
        // even when it is void, and a user without the right to print is turned away before the
        // chooser opens.
        Db db;
        Editor e;
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->sbprintbill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));

        BillDocument d = returned(QStringLiteral("甲公司"), {{"BV", "5", "12", "60"}});
        QVERIFY(save(d).saved);
        // Needs no WHERE, as the table holds only the return just saved.
        sql::exec("UPDATE cqsalebill SET FBillStatus = '已作废'");
        Editor stored(d.interId);
        QList<QStringList> asked;
        // Takes the place of showing the chooser, which would wait for a user. It notes what the
        // window has passed on and returns at once.
        stored.w->runPrintChooser = [&asked](Tfrmbillprintselect& c) {
            asked << QStringList{c.l_InterID, QString::number(c.l_GongnengID), QString::number(c.l_IfPreview),
                                 c.l_DATASQL};
        };
        const int logs = count("SELECT COUNT(*) FROM piOperation WHERE FFunction = '打印'");
        // Preview first, then print: the third value noted is 1 for the one and 0 for the other,
        // and both add a log entry.
        QTest::mouseClick(stored.w->sppreviewbill, Qt::LeftButton);
        QTest::mouseClick(stored.w->sbprintbill, Qt::LeftButton);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0], (QStringList{QString::number(d.interId), "105", "1", ""}));
        QCOMPARE(asked[1][2], QStringLiteral("0"));
        // Logged after the chooser closed, printed or not; no printed-by pair.
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FFunction = '打印' AND FMemo = :n", {{"n", d.billNo}}),
                 logs + 2);
        QVERIFY(sql::scalar("SELECT fdayin FROM cqsalebill").toString().isEmpty());

        // This user may open and edit returns, 110311 being the edit right, but has no right to
        // print. The list of calls staying at two shows that the chooser was not run again.
        testusers::loginUser({110310, 110311});
        MsgBoxRecorder refused;
        QTest::mouseClick(stored.w->sbprintbill, Qt::LeftButton);
        QCOMPARE(refused.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        QCOMPARE(asked.size(), 2);
    }

    void customerFillOverwrites_data()
    {
        // The expected values are what the three fields hold after the customer is left, blanks
        // included.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("salesman");
        QTest::newRow("master") << "客户资料"
                                << "O'Brien"
                                << "0571-8"
                                << "西湖路1号"
                                << "小李";
        QTest::newRow("master, unknown customer") << "客户资料"
                                                  << "无名氏"
                                                  << ""
                                                  << ""
                                                  << "";
        // The phone and address come from bill 4. The bills inserted below have no salesman, so
        // this one can only come from the customer's master record.
        QTest::newRow("latest bill, a delivery note") << "最近单据"
                                                      << "O'Brien"
                                                      << "0571-9"
                                                      << "码头"
                                                      << "小李";
        // This customer is in the master data but has no bill yet, and the fields are emptied.
        QTest::newRow("latest bill, none") << "最近单据"
                                           << "丙"
                                           << ""
                                           << ""
                                           << "";
    }

    // Fills the three fields by hand first and then chooses a customer. What was typed must give
    // way even where the source has nothing to offer.
    void customerFillOverwrites()
    {
        QFETCH(QString, source);
        QFETCH(QString, customer);
        QFETCH(QString, phone);
        QFETCH(QString, address);
        QFETCH(QString, salesman);
        Db db;
        SysParas.CSINFOSOURCE = source;
        // The doubled apostrophe is SQL's way of writing one inside a string.
        sql::exec(
            "INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fphone, faddress, FYEWUYUAN, fhide, findex) "
            "VALUES (31, 1, 'O''Brien', '客户', '0571-8', '西湖路1号', '小李', 0, 1)");
        sql::exec(
            "INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide, findex) VALUES (32, 1, '丙', '客户', 0, 2)");
        // The customer's newest sales bill is a delivery note.
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fcsphone, faddress, FBillStatus) "
                  "VALUES (3, 1, 2, 'XT-3', 'O''Brien', '0000', '旧址', '未审核'), "
                  "(4, 1, 1, 'SS-4', 'O''Brien', '0571-9', '码头', '未审核')");
        Editor e;
        e.w->ptitle->setValue(QStringLiteral("fcsphone"), QStringLiteral("手填"));
        e.w->ptitle->setValue(QStringLiteral("faddress"), QStringLiteral("手填"));
        e.w->ptitle->setValue(QStringLiteral("fyewuyuan"), QStringLiteral("手选"));
        e.w->ptitle->setValue(QStringLiteral("fcs"), customer);
        // Called directly because setting the value from code does not leave the field as a user
        // would, and the fill hangs on leaving it.
        e.w->customerFill->edcsExit();
        QCOMPARE(e.w->header(QStringLiteral("fcsphone")), phone);
        QCOMPARE(e.w->header(QStringLiteral("faddress")), address);
        QCOMPARE(e.w->header(QStringLiteral("fyewuyuan")), salesman);
    }
};

// Supplies a main with a QApplication, which the widget tests need. The include after it brings in
// the generated meta-object code, since the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TestReturnBill)
#include "tst_db_returnbill.moc"
