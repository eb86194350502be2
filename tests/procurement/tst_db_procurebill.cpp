// The purchase stock-in bill through the bill store on both engines: save,
// load and save again, the refusals in their order, which rows are lines,
// the purchase price written back, the material stock rows it generates, a
// failing statement, the state commands and the payment taken on the bill.
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillStates.h"
#include "BillStore.h"
#include "LayoutColumns.h"
#include "ProcurePayment.h"
#include "Schema.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace bills;

namespace {

// The looked-up pointer is dereferenced straight away, so ProcureIn has to be a kind that billKind
// knows. save() and the load tests all take the kind from here.
const BillKind& procureKind()
{
    return *bills::billKind(ProcureIn);
}

// Every test starts with one of these. The TestDb member is built before the constructor body
// runs, so the loading calls already find a database. A test that wants other settings changes
// SysParas after declaring its Db, because the constructor loads and overwrites them.
struct Db {
    TestDb db;
    Db()
    {
        // The load comes before the assignments further down, which then replace whatever it put
        // into SysParas.
        LoadSysParas();
        testusers::loginAdmin();
        LoadBillTypes();
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        // Two decimals: the expected texts such as 1000.00 and 0.00 rest on this pattern.
        // theUnpaidAmountInAWholePattern swaps it for one without decimals.
        SysParas.jineround = QStringLiteral("#0.00");
        // One warehouse is left in the list, the same name that purchase() writes into fstock.
        sql::exec("DELETE FROM cqstock");
        sql::exec("INSERT INTO cqstock (FName) VALUES ('原材仓库')");
    }
};

// One grid row as typed. The figures are text so that a test can hand in a thousands separator,
// letters or nothing at all. Colour and memo have defaults, so an initialiser may stop after the
// amount.
struct Line {
    QString name, model, spec, qty, price, amount;
    QString colour = QString();
    QString memo = QString();
};

// Builds a bill that was never stored: its interId stays 0 until a save succeeds. The header
// fields filled here are the ones saveLoadAndSaveAgain reads back, so a changed value has to be
// changed there too.
BillDocument purchase(const QList<Line>& lines, const QString& supplier = QStringLiteral("铜材厂"))
{
    BillDocument d(ProcureIn);
    // This text is deliberately unlike a generated number, so a test can tell whether the first
    // save replaced it.
    d.billNo = QStringLiteral("手改号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fcs", supplier);
    d.setHeader("fstock", QStringLiteral("原材仓库"));
    d.setHeader("fzbbillno", QStringLiteral("Z-1"));
    d.setHeader("finvoiceno", QStringLiteral("FP-9"));
    d.setHeader("fcheck", QStringLiteral("合格"));
    d.setHeader("fzhidan", SysParas.UserName);
    d.setHeader("fjingshou", QStringLiteral("老王"));
    d.setHeader("fyewuyuan", QStringLiteral("小李"));
    // The apostrophe would end a quoted SQL literal, so the memo comes back whole only if the save
    // keeps the text apart from its statement.
    d.setHeader("fmemo", QStringLiteral("O'Neil 的货"));
    for (const Line& l : lines) {
        // b refers to the line inside the document, so the setters fill it in place. It is not
        // used again after the next addLine.
        BillLine& b = d.addLine();
        b.setText("fname", l.name);
        b.setText("fxinghao", l.model);
        b.setText("fguige", l.spec);
        b.setText("fqty", l.qty);
        b.setText("fprice", l.price);
        b.setText("famount", l.amount);
        b.setText("fcolor", l.colour);
        b.setText("fdescription", l.memo);
    }
    return d;
}

// The first line has separators in quantity and amount and must be stored as 1200 and 3000. The
// second has an empty amount and must be stored as 0.
QList<Line> twoLines()
{
    return {{"铜杆", "TG", "8", "1,200", "2.5", "3,000.00"}, {"胶料", "PVC", "W", "10", "4", ""}};
}

// Options that do not depend on the automatic switches in SysParas. With savepanduan at 1 a row is
// a line once it has a model or a specification. Tests of the switches themselves use
// SaveOptions::fromSysParas instead.
SaveOptions options(bool autoRows = false, bool withPrices = true)
{
    SaveOptions o;
    o.savepanduan = QStringLiteral("1");
    o.userName = SysParas.UserName;
    o.autoStock = autoRows;
    o.autoStockPrice = withPrices;
    return o;
}

// Returned by value, so a test can mark columns as required in its own copy without touching what
// the next call returns.
GridColumns layout()
{
    return gridlayouts::LoadLayout(QStringLiteral("cqcgbill"));
}

// The document is passed by reference because a save writes its id, its number and the remaining
// lines back into it. The default arguments are evaluated at each call, so options() takes the
// user name of the moment and layout() loads afresh.
SaveOutcome save(BillDocument& d, const SaveOptions& o = options(), const GridColumns& cols = layout())
{
    return BillStore::saveBill(procureKind(), d, cols, o);
}

// Turns a table into comparable text, one string per row over all its columns. A null and an empty
// text look the same here, so tests that care about the difference ask isNull themselves.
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
    // A SELECT without ORDER BY promises no order, and rows deleted and written again may come
    // back in another one. Sorting makes two dumps comparable.
    rows.sort();
    return rows;
}

// Bill rows, stock rows, operation log and products: the tables a purchase save can write in these
// tests. Equal dumps before and after show that a refused or failed save left nothing behind in
// them.
QStringList dumpAll()
{
    return dump("cqcgbill") + dump("cqstockbill") + dump("piOperation") + dump("cqproduct");
}

// Reads the first value of the result as a number. It serves MAX as well as COUNT; a null, as MAX
// gives over no rows, becomes 0.
int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

// Makes the database itself reject an inserted purchase row whose fdescription is boom. Other rows
// still go in, so a save can fail after part of its work is done.
void failOnBoom()
{
    if (testOnPostgres()) {
        // PostgreSQL runs a trigger through a separate function, which must exist before the
        // trigger names it. SQLite takes the body inline.
        sql::exec("CREATE FUNCTION boom() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "RAISE EXCEPTION 'boom'; END $$");
        sql::exec("CREATE TRIGGER boom BEFORE INSERT ON cqcgbill FOR EACH ROW "
                  "WHEN (NEW.fdescription = 'boom') EXECUTE FUNCTION boom()");
    } else {
        // ABORT undoes the failing statement but keeps the transaction open with its earlier
        // changes. The old rows therefore come back only if the program rolls back.
        sql::exec("CREATE TRIGGER boom BEFORE INSERT ON cqcgbill WHEN NEW.fdescription = 'boom' "
                  "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    }
}

} // namespace

// Qt Test runs each private slot as a test and calls the one ending in _data first for its rows.
// Each test body declares its own Db, once per row, so fixed ids such as 30, 40 and 90 never meet
// rows of another test.
class TestProcureBill : public QObject {
    Q_OBJECT

private slots:
    // Guards the layout from both sides: a column checked for saving must exist in the table, and
    // the columns the purchase bill relies on must exist in the layout.
    void theLayoutHoldsThePurchaseColumns()
    {
        Db db;
        QSet<QString> fields;
        for (const TCols& c : layout()) {
            // QSet compares case-sensitively, so the layout's spelling is raised to capitals
            // before the constants are looked up.
            fields.insert(c.ffieldname.toUpper());
            // A column whose FIsSave is 0 must have its counterpart in cqcgbill. Others may stand
            // in the layout without one, so they are left out of the check.
            if (c.FIsSave == 0)
                QVERIFY2(schema::isKnownColumn(QStringLiteral("cqcgbill"), c.ffieldname), qPrintable(c.ffieldname));
        }
        for (const QString& f :
             {fld::FBIANMA, fld::FNAME, fld::FXINGHAO, fld::FGUIGE, fld::FQTY, fld::FPRICE, fld::FAMOUNT, fld::FWEIGHT,
              fld::FJIANQTY, fld::colourQty(10), fld::guigePart(5), fld::linkProperty(5), QStringLiteral("FBATCHNO")})
            QVERIFY2(fields.contains(f), qPrintable(f));
    }

    void saveLoadAndSaveAgain()
    {
        Db db;
        // Asking for the next number does not use it up: the save below comes out with the same
        // one. It has to be asked before the save, which would move the series on.
        const QString number = GetNewBillNo(ProcureIn);
        QVERIFY(number.startsWith(QStringLiteral("CG")));
        BillDocument d = purchase(twoLines());
        const SaveOutcome r = save(d);
        QVERIFY2(r.saved, qPrintable(r.refusal.text));
        QVERIFY(r.firstSave);
        // The overtyped number gives way to the kind's next number.
        QCOMPARE(d.billNo, number);
        // The rows are read in entry order, so the first next() gives the line with the separators
        // and the second the line with the empty amount.
        QSqlQuery q = sql::exec("SELECT FEntryID, ftype, fbillno, fzbbillno, fcheck, finvoiceno, fcs, fstock, fzhidan, "
                                "fjingshou, fyewuyuan, fmemo, FBillStatus, fqty, famount, fprice FROM cqcgbill "
                                "WHERE FInterID = :id ORDER BY FEntryID",
                                {{"id", d.interId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toString(), number);
        QCOMPARE(q.value(3).toString(), QStringLiteral("Z-1"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("合格"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("FP-9"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("铜材厂"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("原材仓库"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("老王"));
        QCOMPARE(q.value(10).toString(), QStringLiteral("小李"));
        QCOMPARE(q.value(11).toString(), QStringLiteral("O'Neil 的货"));
        QCOMPARE(q.value(12).toString(), QStringLiteral("未审核"));
        QCOMPARE(q.value(13).toDouble(), 1200.0);
        QCOMPARE(q.value(14).toDouble(), 3000.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(11).toString(), QStringLiteral("O'Neil 的货")); // every row repeats the header
        QCOMPARE(q.value(14).toDouble(), 0.0);                           // an empty amount is 0
        QVERIFY(!q.next());
        // One log row for the save, found by the number the bill ended up with and not by the one
        // typed into it.
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = '保存' AND FMemo = :no",
                       {{"m", BillParas.name(kindid::ProcureIn)}, {"no", number}}),
                 1);

        BillSettings s;
        const LoadOutcome loaded = BillStore::loadBill(procureKind(), d.interId, s);
        QVERIFY(loaded.found);
        QCOMPARE(loaded.document.header("fcheck"), QStringLiteral("合格"));
        QCOMPARE(loaded.document.header("finvoiceno"), QStringLiteral("FP-9"));
        QCOMPARE(loaded.document.lines().size(), 2);
        // Typed as 1,200, stored as 1200 and loaded with the two decimals of the pattern, but
        // without the separator.
        QCOMPARE(loaded.document.lines()[0].text("fqty"), QStringLiteral("1200.00"));

        // Saved again: same id, same number, rows replaced.
        BillDocument again = loaded.document;
        // One line goes and the other changes its quantity. The count of 1 below then shows that
        // the dropped line's row was deleted, and the 5 that the kept one was rewritten.
        again.lines().removeLast();
        again.lines()[0].setText("fqty", "5");
        const qint64 id = d.interId;
        QVERIFY(save(again).saved);
        QCOMPARE(again.interId, id);
        QCOMPARE(again.billNo, number);
        QCOMPARE(count("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = :i", {{"i", id}}), 1);
        QCOMPARE(sql::scalar("SELECT fqty FROM cqcgbill WHERE FInterID = :i", {{"i", id}}).toDouble(), 5.0);
        // A return in the same table is not opened here.
        sql::exec(
            "INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, FBillStatus) VALUES (90, 1, 2, 'CT-1', '未审核')");
        // The row is in cqcgbill and its id exists, but its ftype is 2 where a purchase has 1. The
        // load must answer with a refusal and not show it as a purchase.
        QVERIFY(!BillStore::loadBill(procureKind(), 90, s).refusal.text.isEmpty());
    }

    // The first three rows break two neighbouring checks at once, and the text must be that of the
    // earlier one. Together they fix the order: supplier, warehouse, number, lines. The focus is
    // compared exactly, so its letter case matters as well.
    void refusalsInTheirOrder_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no supplier, no warehouse") << "fcs,fstock"
                                                   << "必须选择【供方名称】！"
                                                   << "fcs";
        QTest::newRow("no warehouse, no number") << "fstock,fbillno"
                                                 << "必须选择【仓库】！"
                                                 << "fstock";
        QTest::newRow("no number, no line") << "fbillno,lines"
                                            << "必须输入【单号】！"
                                            << "FBILLNO";
        // The figures stay typed: the row is no line, and not dropped.
        QTest::newRow("figures without a product") << "lines"
                                                   << "第1行没有【型号】或【规格】，不能保存。请补全这一行，或删除它。"
                                                   << "FXINGHAO";
        // The bill's line carries the quantity 0, which counts as not filled in once the column is
        // required.
        QTest::newRow("required quantity 0") << "required"
                                             << "【数量】列数据录入不完整，请检查！"
                                             << "fqty";
        // Quantity 0 and the empty amount are both incomplete. The message names the amount, so
        // the last failing column in the layout wins, not the first.
        QTest::newRow("two required columns: the right one named") << "required,required2"
                                                                   << "【金额】列数据录入不完整，请检查！"
                                                                   << "famount";
        // Here the test does not mark the column as required: a text that cannot be read as a
        // number gets the same message by itself.
        QTest::newRow("quantity that is no number") << "letters"
                                                    << "【数量】列数据录入不完整，请检查！"
                                                    << "fqty";
    }

    // Starts from one bill and damages it as the words in broken say, then expects the refusal and
    // no trace of the attempt in the database or in the document's id.
    void refusalsInTheirOrder()
    {
        QFETCH(QString, broken);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        Db db;
        // contains on a string list compares whole entries, so required2 does not count as
        // required. The row that wants both has to name both.
        const QStringList b = broken.split(QLatin1Char(','));
        // Model and specification make this row a line, so the checks before the required columns
        // pass. Its quantity 0 and empty amount are what the required cases trip over.
        BillDocument d = purchase({{"铜杆", "TG", "8", "0", "2", ""}});
        // Spaces alone must count as no supplier; the number below is blanked in the same way.
        if (b.contains("fcs"))
            d.setHeader("fcs", QStringLiteral("  "));
        if (b.contains("fstock"))
            d.setHeader("fstock", QString());
        if (b.contains("fbillno"))
            d.billNo = QStringLiteral(" ");
        // Only model and specification are emptied. The typed quantity and price stay, and because
        // of them the row is refused by name instead of being skipped as empty.
        if (b.contains("lines")) {
            d.lines().first().setText("fxinghao", QString());
            d.lines().first().setText("fguige", QString());
        }
        if (b.contains("letters"))
            d.lines().first().setText("fqty", QStringLiteral("abc"));
        // Marking the columns in this copy makes the case independent of which ones the layout
        // itself requires.
        GridColumns cols = layout();
        for (TCols& c : cols) {
            if ((b.contains("required") && c.ffieldname.compare("fqty", Qt::CaseInsensitive) == 0)
                || (b.contains("required2") && c.ffieldname.compare("famount", Qt::CaseInsensitive) == 0))
                c.FNULL = 1;
        }
        const QStringList before = dumpAll();
        const SaveOutcome r = save(d, options(), cols);
        QVERIFY(!r.saved);
        QCOMPARE(r.refusal.text, text);
        QCOMPARE(r.refusal.focus, focus);
        QCOMPARE(dumpAll(), before);
        // A refused bill must keep id 0, otherwise the next attempt would pass for a bill already
        // stored.
        QCOMPARE(d.interId, qint64(0));
    }

    // A number must be free across the whole table, returns included, although a return is another
    // kind of bill.
    void aNumberTakenByAnyPurchaseBill()
    {
        Db db;
        BillDocument d = purchase(twoLines());
        QVERIFY(save(d).saved);
        // A return holds CT-7; the stored bill may not take it, but keeps its own.
        sql::exec(
            "INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, FBillStatus) VALUES (90, 1, 2, 'CT-7', '未审核')");
        BillDocument again = d;
        // Saving under its own number must pass: the rows the bill already has do not count as a
        // duplicate.
        QVERIFY(save(again).saved);
        again.billNo = QStringLiteral("CT-7");
        const SaveOutcome r = save(again);
        QVERIFY(!r.saved);
        QCOMPARE(r.refusal.text, QStringLiteral("单号已被使用。单号不允许重复，请更改！"));
        // The cursor is sent to fzbbillno, although the refused number is the one in billNo.
        QCOMPARE(r.refusal.focus, QStringLiteral("fzbbillno"));
    }

    // The same four rows are judged under each savepanduan value. A row with figures that is no
    // line stops the save, while the wholly empty second row is passed over and still counts in
    // the row number of the message.
    void whichRowsAreLines_data()
    {
        QTest::addColumn<QString>("savepanduan");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("refusal"); // a typed row that is no line
        // Rows: only a specification; empty; only a name; model and
        // specification; each with a quantity and a price.
        QTest::newRow("1: model or specification")
            << "1" << 0 << QStringLiteral("第3行没有【型号】或【规格】，不能保存。请补全这一行，或删除它。");
        // The first row has a specification but no model, so the refusal already falls on row 1.
        // Under 1 that row passes, and the third, with only a name, is the first to fail.
        QTest::newRow("2: model and specification")
            << "2" << 0 << QStringLiteral("第1行没有【型号】，不能保存。请补全这一行，或删除它。");
        // Rows 1, 3 and 4 each have a name, a model or a specification, and the empty row 2 is
        // dropped, which leaves 3 lines.
        QTest::newRow("3: name, model or specification") << "3" << 3 << QString();
        QTest::newRow("any other value: none") << "7" << 0 << QStringLiteral("必须在表格至少录入一个产品！");
    }

    void whichRowsAreLines()
    {
        QFETCH(QString, savepanduan);
        QFETCH(int, lines);
        QFETCH(QString, refusal);
        Db db;
        BillDocument d = purchase({{"", "", "8", "1", "1", ""},
                                   {"", "", "", "", "", ""},
                                   {"铜杆", "", "", "2", "1", ""},
                                   {"胶料", "PVC", "W", "3", "1", ""}});
        SaveOptions o = options();
        o.savepanduan = savepanduan;
        const SaveOutcome r = save(d, o);
        QCOMPARE(r.saved, lines > 0);
        if (lines == 0) {
            QCOMPARE(r.refusal.text, refusal);
            // Row 4 would have been a line under 1 and under 2, yet nothing is stored: one refused
            // row holds back the whole bill.
            QCOMPARE(count("SELECT COUNT(*) FROM cqcgbill", {}), 0);
            return;
        }
        QCOMPARE(count("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = :i", {{"i", d.interId}}), lines);
        // The document in memory loses the empty row too, so it matches what was stored.
        QCOMPARE(d.lines().size(), lines);
        // Stored lines are numbered 1..n in grid order.
        QCOMPARE(count("SELECT MAX(FEntryID) FROM cqcgbill WHERE FInterID = :i", {{"i", d.interId}}), lines);
        // The number is written back into the line. The last one stood in grid row 4 but carries
        // 3, as the dropped row leaves no gap.
        QCOMPARE(d.lines().last().text("fentryid"), QString::number(lines));
    }

    // stored is the price expected on the two matching products afterwards. Both start at 3, so
    // 3.0 means that the save left them alone.
    void thePurchasePriceWrittenBack_data()
    {
        QTest::addColumn<QString>("autoSaveJH");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("stored");
        QTest::newRow("on, price 6.5") << "1"
                                       << "6.5" << 6.5;
        QTest::newRow("on, price 1,250.5") << "1"
                                           << "1,250.5" << 1250.5;
        QTest::newRow("on, price 0 changes nothing") << "1"
                                                     << "0" << 3.0;
        QTest::newRow("on, empty price changes nothing") << "1"
                                                         << "" << 3.0;
        QTest::newRow("off") << "0"
                             << "6.5" << 3.0;
    }

    // The line says TG and 8a. Product 1 matches only if the model ignores letter case and product
    // 2 only if the specification does, so both changing shows that neither comparison is strict.
    void thePurchasePriceWrittenBack()
    {
        QFETCH(QString, autoSaveJH);
        QFETCH(QString, price);
        QFETCH(double, stored);
        Db db;
        // Two products of the same model and specification in other letter
        // cases, and one of another specification.
        sql::exec("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FProcurePrice) VALUES "
                  "(1, 'tg', '8a', 3), (2, 'TG', '8A', 3), (3, 'TG', '9', 3)");
        // Has to be set before fromSysParas, which copies the switch into the options; the save
        // then goes by the options.
        SysParas.AutoSaveJH = autoSaveJH;
        BillDocument d = purchase({{"铜杆", "TG", "8a", "1", price, ""}});
        SaveOptions o = SaveOptions::fromSysParas(procureKind());
        // Fixes the rule for what counts as a line, so the case does not depend on the loaded
        // setting.
        o.savepanduan = QStringLiteral("1");
        QCOMPARE(o.purchasePrice, autoSaveJH == QLatin1String("1"));
        QVERIFY(save(d, o).saved);
        QCOMPARE(sql::scalar("SELECT FProcurePrice FROM cqproduct WHERE FModelID = 1").toDouble(), stored);
        QCOMPARE(sql::scalar("SELECT FProcurePrice FROM cqproduct WHERE FModelID = 2").toDouble(), stored);
        // Same model but another specification: the price belongs to the pair, so this product
        // keeps its 3.
        QCOMPARE(sql::scalar("SELECT FProcurePrice FROM cqproduct WHERE FModelID = 3").toDouble(), 3.0);
    }

    // Follows the stock rows a purchase writes for itself: found through fautotypeid 112 and the
    // purchase's id, replaced at each save, and filled from the purchase lines.
    void theGeneratedMaterialStockBill()
    {
        Db db;
        SysParas.CRKAUTO = QStringLiteral("1");
        // An empty setting still means that prices are written; generatedRowsWithoutPrices covers
        // the value that leaves them out.
        SysParas.CRKAUTOPRICE = QStringLiteral("");
        const SaveOptions o = SaveOptions::fromSysParas(procureKind());
        QVERIFY(o.autoStock);
        QVERIFY(o.autoStockPrice);
        BillDocument d = purchase({{"铜杆", "TG", "8", "1,200", "2.5", "3000", "红"}, {"", "PVC", "W", "", "", ""}});
        QVERIFY(save(d, o).saved);
        // Grouping folds the lines of one stock bill into one result row, so a second next() that
        // fails proves there is just one bill. d is captured by reference, and its id is read at
        // each call.
        const auto generated = [&] {
            return sql::exec("SELECT FInterID, fbillno FROM cqstockbill WHERE fautotypeid = 112 AND fautoid = :i "
                             "GROUP BY FInterID, fbillno",
                             {{"i", d.interId}});
        };
        QSqlQuery g = generated();
        QVERIFY(g.next());
        const qint64 firstId = g.value(0).toLongLong();
        const QString firstNo = g.value(1).toString();
        QVERIFY(!g.next());

        // Saved again: still one generated bill, with a fresh id and number.
        QVERIFY(save(d, o).saved);
        g = generated();
        QVERIFY(g.next());
        // A new id and number show that the earlier stock bill was removed and written anew, not
        // updated in place.
        QVERIFY(g.value(0).toLongLong() != firstId);
        QVERIFY(g.value(1).toString() != firstNo);
        QVERIFY(!g.next());

        QSqlQuery q = sql::exec("SELECT ftype, FStyle, FBillStatus, fmemo, fzhidan, fdate, fentryid, FSaleInterID, "
                                "FSaleEntryID, FStockPlace, fname, fbianma, fcolor, fpack, fqty, fprice, famount, "
                                "FWeight, FCQTY1, FJIANQTY, fstock, fcs FROM cqstockbill WHERE fautotypeid = 112 "
                                "ORDER BY fentryid");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 11);
        QCOMPARE(q.value(1).toString(), QStringLiteral("采购进库"));
        // The stock bill is audited from the start, while the purchase it comes from is still 未审核.
        QCOMPARE(q.value(2).toString(), QStringLiteral("已审核"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("由采购进库单:") + d.billNo + QStringLiteral("自动生成"));
        QCOMPARE(q.value(4).toString(), SysParas.UserName);
        // The stock rows carry the day of the save, not the date typed on the purchase.
        QCOMPARE(sql::toDate(q.value(5)), QDate::currentDate());
        QCOMPARE(q.value(6).toInt(), 1);
        // In these rows FSaleInterID and FSaleEntryID hold the purchase's id and line number,
        // which lead from a stock row back to the line it came from.
        QCOMPARE(q.value(7).toLongLong(), d.interId);
        QCOMPARE(q.value(8).toInt(), 1);
        QCOMPARE(q.value(9).toString(), QString());
        QCOMPARE(q.value(10).toString(), QStringLiteral("铜杆"));
        QCOMPARE(q.value(12).toString(), QStringLiteral("红"));
        QCOMPARE(q.value(14).toDouble(), 1200.0);
        QCOMPARE(q.value(15).toDouble(), 2.5);
        QCOMPARE(q.value(16).toDouble(), 3000.0);
        QCOMPARE(q.value(20).toString(), QStringLiteral("原材仓库"));
        // The supplier is not copied: fcs stays empty although the purchase has one.
        QVERIFY(q.value(21).toString().isEmpty());
        QVERIFY(q.next());
        QCOMPARE(q.value(6).toInt(), 2);
        QCOMPARE(q.value(8).toInt(), 2);
        // Empty name, code, colour and pack give the empty text (as a typed
        // bill stores them, so both are one item); empty figures 0.
        for (int c : {10, 11, 12, 13}) {
            QVERIFY(!q.value(c).isNull());
            QCOMPARE(q.value(c).toString(), QString());
        }
        for (int c : {14, 15, 16, 17, 18, 19}) {
            QVERIFY(!q.value(c).isNull());
            QCOMPARE(q.value(c).toDouble(), 0.0);
        }
        QVERIFY(!q.next());
        // The purchase lines count as wholly moved.
        QCOMPARE(count("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = :i AND FOutQty = fqty", {{"i", d.interId}}), 2);
    }

    // Only the text 0 switches the prices off; the last row shows that the setting is not read as
    // a number or a yes.
    void generatedRowsWithoutPrices_data()
    {
        QTest::addColumn<QString>("withPrice");
        QTest::addColumn<bool>("written");
        QTest::newRow("0 leaves them out") << "0" << false;
        QTest::newRow("1 writes them") << "1" << true;
        QTest::newRow("any other text writes them") << "ja" << true;
    }

    void generatedRowsWithoutPrices()
    {
        QFETCH(QString, withPrice);
        QFETCH(bool, written);
        Db db;
        SysParas.CRKAUTO = QStringLiteral("1");
        SysParas.CRKAUTOPRICE = withPrice;
        BillDocument d = purchase({{"铜杆", "TG", "8", "2", "2.5", "5"}});
        QVERIFY(save(d, SaveOptions::fromSysParas(procureKind())).saved);
        QSqlQuery q = sql::exec("SELECT fprice, famount, fqty FROM cqstockbill WHERE fautotypeid = 112");
        QVERIFY(q.next());
        // Prices left out must be null, not 0, so that they cannot be mistaken for goods that cost
        // nothing.
        QCOMPARE(q.value(0).isNull(), !written);
        QCOMPARE(q.value(1).isNull(), !written);
        if (written)
            QCOMPARE(q.value(1).toDouble(), 5.0);
        // The quantity is written either way, since the setting concerns price and amount alone.
        QCOMPARE(q.value(2).toDouble(), 2.0);
    }

    // With the switch off a save neither updates nor removes what an earlier save generated. The
    // stock rows keep the old quantity 1200 while the purchase line goes to 77.
    void switchedOffKeepsEarlierRows()
    {
        Db db;
        SysParas.CRKAUTO = QStringLiteral("1");
        BillDocument d = purchase(twoLines());
        QVERIFY(save(d, SaveOptions::fromSysParas(procureKind())).saved);
        const QStringList earlier = dump("cqstockbill");
        QCOMPARE(earlier.size(), 2);
        SysParas.CRKAUTO = QStringLiteral("0");
        d.lines()[0].setText("fqty", "77");
        QVERIFY(save(d, SaveOptions::fromSysParas(procureKind())).saved);
        QCOMPARE(dump("cqstockbill"), earlier);
    }

    // A save replaces rows, so a failure halfway could lose the old ones. This test breaks the
    // second save inside the database and expects the bill, its stock rows and the log as they
    // were.
    void aFailingInsertChangesNothing()
    {
        Db db;
        BillDocument d = purchase(twoLines());
        // The first save generates stock rows as well, so there is something in that table which
        // the failed save could damage.
        QVERIFY(save(d, options(true)).saved);
        failOnBoom();
        BillDocument edited = d;
        edited.lines()[0].setText("fqty", "40");
        // The marked row is the second line, while the first has a changed quantity. Neither the
        // 40 nor a missing row may show in the dump afterwards.
        edited.lines()[1].setText("fdescription", "boom");
        const QStringList before = dumpAll();
        const SaveOutcome r = save(edited, options(true));
        QVERIFY(!r.saved);
        QVERIFY(r.refusal.text.startsWith(QStringLiteral("保存失败，单据没有任何改动：")));
        QVERIFY(r.hint.isEmpty());
        QCOMPARE(dumpAll(), before);
    }

    // after is the state of both purchase rows and generatedAfter that of the stock row made from
    // them, which starts as 已审核. Only a void that is carried out moves the stock row.
    void stateCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("generatedAfter");
        QTest::newRow("audit") << int(StateCommand::Audit) << "未审核"
                               << ""
                               << "已审核"
                               << "已审核";
        QTest::newRow("audit twice") << int(StateCommand::Audit) << "已审核"
                                     << "本单已在【已审核】状态，不能重复审核！"
                                     << "已审核"
                                     << "已审核";
        QTest::newRow("un-audit leaves the generated rows") << int(StateCommand::UnAudit) << "已审核"
                                                            << ""
                                                            << "未审核"
                                                            << "已审核";
        QTest::newRow("void takes the generated rows along") << int(StateCommand::Void) << "未审核"
                                                             << ""
                                                             << "已作废"
                                                             << "已作废";
        QTest::newRow("void of an audited bill") << int(StateCommand::Void) << "已审核"
                                                 << "本单已在【已审核】状态，不能作废！请先执行反审操作！"
                                                 << "已审核"
                                                 << "已审核";
        QTest::newRow("void twice") << int(StateCommand::Void) << "已作废"
                                    << "本单已经作废，不能再次作废！"
                                    << "已作废"
                                    << "已审核";
    }

    // Uses the commands in the two steps they need: check answers whether the command is allowed
    // and under which bill number, and run carries it out only then. A refused command must leave
    // every state as it was inserted.
    void stateCommands()
    {
        QFETCH(int, command);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        QFETCH(QString, after);
        QFETCH(QString, generatedAfter);
        Db db;
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, FBillStatus) VALUES "
                  "(30, 1, 1, 'CG-30', '铜材厂', :s), (30, 2, 1, 'CG-30', '铜材厂', :s)",
                  {{"s", stored}});
        // Its generated rows, and a delivery note's rows with the same fautoid.
        sql::exec(
            "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fautotypeid, fautoid, FBillStatus) VALUES "
            "(70, 1, 11, 'CJ-70', 112, 30, '已审核'), (71, 1, 2, 'CK-71', 103, 30, '已审核')");
        const StateTarget target = stateTargetOf(ProcureIn);
        QCOMPARE(target.table, QStringLiteral("cqcgbill"));
        QCOMPARE(target.permissionModule, 1202);
        const StateCheck c = check(target, StateCommand(command), 30);
        QCOMPARE(c.refusal, refusal);
        if (c.allowed) {
            // The bill number that check found is handed on, and the log row counted below must
            // carry it.
            const StateResult r = run(target, StateCommand(command), 30, c.billNo);
            QVERIFY2(r.done, qPrintable(r.refusal));
            QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FMemo = 'CG-30'",
                           {{"m", BillParas.name(kindid::ProcureIn)}}),
                     1);
        }
        // The state is repeated on each line of a bill, so the count of 2 shows that no line was
        // left behind.
        QCOMPARE(count("SELECT COUNT(*) FROM cqcgbill WHERE FInterID = 30 AND FBillStatus = :s", {{"s", after}}), 2);
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 70").toString(), generatedAfter);
        // This row has the same fautoid 30 but fautotypeid 103. Voiding by the id alone would take
        // another bill's stock along.
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqstockbill WHERE FInterID = 71").toString(),
                 QStringLiteral("已审核"));
    }

    // Id 0 stands for a bill not stored yet and gets a text that fits the command. Id 31 stands
    // for one that has vanished.
    void stateCommandsOnABillThatIsGone()
    {
        Db db;
        const StateTarget target = stateTargetOf(ProcureIn);
        QCOMPARE(check(target, StateCommand::Audit, 0).refusal, QStringLiteral("单据还未有保存，不能审核！"));
        QCOMPARE(check(target, StateCommand::Void, 0).refusal, QStringLiteral("单据还未有保存，不能作废！"));
        QCOMPARE(check(target, StateCommand::Audit, 31).refusal, QStringLiteral("单据不存在，可能已被删除。"));
        // run is called without a check before it and must find out by itself that the bill is
        // gone, as it may be deleted between the two steps.
        QCOMPARE(run(target, StateCommand::Audit, 31, QStringLiteral("CG-31")).refusal,
                 QStringLiteral("单据不存在，可能已被删除。"));
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation"), 0);
    }

    // focus tells whether the clerk is sent back to the amount box: yes where another amount would
    // help, no where the bill has to be saved first.
    void payingRefusals_data()
    {
        QTest::addColumn<qint64>("bill");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("focus");
        QTest::newRow("never saved") << qint64(0) << "100"
                                     << "单据保存后才能进行付款！" << false;
        QTest::newRow("empty") << qint64(40) << "  "
                               << "必须输入【付款金额】！" << true;
        QTest::newRow("letters") << qint64(40) << "abc"
                                 << "【付款金额】输入错误！" << true;
        QTest::newRow("zero") << qint64(40) << "0"
                              << "【付款金额】必须大于零！" << true;
        QTest::newRow("negative") << qint64(40) << "-5"
                                  << "【付款金额】必须大于零！" << true;
        // The two lines of the bill make 600 + 400 = 1000, so 1,000.01 is over by the smallest
        // step of two decimals. It also shows that the separator is read and not refused as
        // letters.
        QTest::newRow("more than unpaid") << qint64(40) << "1,000.01"
                                          << "本次付款金额过大，已超出本单剩余未付款，请检查！" << true;
    }

    // Each refusal must come before anything is written, so both the payment table and the
    // operation log are expected to be empty.
    void payingRefusals()
    {
        QFETCH(qint64, bill);
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QFETCH(bool, focus);
        Db db;
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, famount, FBillStatus) VALUES "
                  "(40, 1, 1, 'CG-40', '铜材厂', 600, '未审核'), (40, 2, 1, 'CG-40', '铜材厂', 400, '未审核')");
        const procure::payment::Outcome o = procure::payment::Pay(bill, amount, QString(), SysParas.UserName);
        QVERIFY(!o.done);
        QCOMPARE(o.text, text);
        QCOMPARE(o.focusAmount, focus);
        QCOMPARE(count("SELECT COUNT(*) FROM cqcgfukuan"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation"), 0);
    }

    // Pays a bill in one go and checks the stored payment against the bill it came from, then
    // tries to pay once more.
    void payingTheWholeBill()
    {
        Db db;
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, fcs, fyewuyuan, finvoiceno, famount, "
                  "FBillStatus) VALUES (40, 1, 1, 'CG-40', '铜材厂', '小李', 'FP-9', 600, '未审核'), "
                  "(40, 2, 1, 'CG-40', '铜材厂', '小李', 'FP-9', 400, '未审核')");
        // Another bill's payment, and a void one on this bill, count nothing here.
        sql::exec("INSERT INTO cqcgfukuan (FInterID, fbillno, finstockno, famount, ftype, FBillStatus) VALUES "
                  "(5, 'FK-5', 'CG-41', 300, 1, '未审核'), (6, 'FK-6', 'CG-40', 300, 1, '已作废')");
        // 600 + 400 with nothing taken off: FK-5 names another bill and FK-6 is void. Counting
        // FK-6 would give 700.00.
        QCOMPARE(procure::payment::Unpaid(QStringLiteral("CG-40")), QStringLiteral("1000.00"));
        // Taken before the payment, as the next number of the payment's own series; the stored row
        // must carry exactly this one.
        const QString number = GetNewBillNo(113);
        const procure::payment::Outcome o = procure::payment::Pay(40, QStringLiteral("1,000"), QStringLiteral(" 承兑 "),
                                                                  SysParas.UserName);
        QVERIFY2(o.done, qPrintable(o.text));
        QCOMPARE(o.text, QStringLiteral("成功付款！本次付款后，本单剩余未付款:0.00"));
        QSqlQuery q = sql::exec("SELECT ftype, FBillStatus, famount, fmemo, finstockno, fcs, fyewuyuan, FInvoiceNo, "
                                "fbillno, fstyle, fzhidan, fdate FROM cqcgfukuan WHERE FInterID = :i",
                                {{"i", o.paymentId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("未审核"));
        QCOMPARE(q.value(2).toDouble(), 1000.0);
        QCOMPARE(q.value(3).toString(), QStringLiteral("由采购入库单生成"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("CG-40"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("铜材厂"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("小李"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("FP-9"));
        QCOMPARE(q.value(8).toString(), number);
        // Typed with a space on either side and stored without them.
        QCOMPARE(q.value(9).toString(), QStringLiteral("承兑"));
        QCOMPARE(q.value(10).toString(), SysParas.UserName);
        QCOMPARE(sql::toDate(q.value(11)), QDate::currentDate());
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = '其它' AND FMemo = :memo",
                       {{"m", BillParas.name(kindid::SupplierPaymentBill)},
                        {"memo", QStringLiteral("采购入库单界面付款操作")}}),
                 1);
        // Even an amount of 1 is refused, since 1000 less 1000 leaves nothing open. The settled
        // bill has its own text, not the one for an amount that is too large.
        const procure::payment::Outcome again = procure::payment::Pay(40, QStringLiteral("1"), QString(),
                                                                      SysParas.UserName);
        QVERIFY(!again.done);
        QCOMPARE(again.text, QStringLiteral("此单已经付款完毕，不能继续付款了！"));
        // The void FK-6 and the payment just made; the refused second attempt added no row.
        QCOMPARE(count("SELECT COUNT(*) FROM cqcgfukuan WHERE finstockno = 'CG-40'"), 2);
    }

    // The open amount is taken as rounded by the pattern: 100.40 becomes 100. Paying the exact
    // 100.40 is therefore over the limit, while 100 goes through and the remaining 0.40 is shown
    // as 0.
    void theUnpaidAmountInAWholePattern()
    {
        Db db;
        SysParas.jineround = QStringLiteral("#0");
        sql::exec("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, famount, FBillStatus) VALUES "
                  "(40, 1, 1, 'CG-40', 100.40, '未审核')");
        QCOMPARE(procure::payment::Pay(40, QStringLiteral("100.40"), QString(), SysParas.UserName).text,
                 QStringLiteral("本次付款金额过大，已超出本单剩余未付款，请检查！"));
        const procure::payment::Outcome o = procure::payment::Pay(40, QStringLiteral("100"), QString(),
                                                                  SysParas.UserName);
        QVERIFY2(o.done, qPrintable(o.text));
        QCOMPARE(o.text, QStringLiteral("成功付款！本次付款后，本单剩余未付款:0"));
    }
};

// This main creates a QCoreApplication without a GUI, so the tests here must do without widgets
// and work on the bill store alone.
QTEST_GUILESS_MAIN(TestProcureBill)
#include "tst_db_procurebill.moc"
