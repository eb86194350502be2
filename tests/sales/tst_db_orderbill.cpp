// The sales-order editor: its kind saved and loaded through the bill store
// (refusals, line counting, delivered and open quantities, quoted lines),
// and the window driven as a user drives it.
#include "BillEditorKit.h"
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillPrinter.h"
#include "BillStore.h"
#include "DeliveredQty.h"
#include "LayoutColumns.h"
#include "MsgBox.h"
#include "Schema.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "uniBillPrintSelect.h"
#include "uniOrderBill.h"
#include "../printing/PrintTestKit.h"
#include "CustomerFillIn.h"
#include "RecentPricePanel.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRandomGenerator>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTableView>
#include <QToolButton>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// The looked-up pointer is dereferenced at once, so SalesOrder has to be a registered kind
// wherever this is called.
const BillKind& orderKind()
{
    return *bills::billKind(SalesOrder);
}

// The ground state for a test: a test database, the system parameters, an administrator logged in
// and the bill numbering fixed. It has to be built before a document, a save or an Editor, because
// those read SysParas and the loaded bill types. SysParas is a global, so a test that needs
// another setting assigns it after this constructor and before the code that reads it.
struct Db {
    TestDb db;
    Db()
    {
        LoadSysParas();
        testusers::loginAdmin();
        // Style 4: prefix and a running number of five digits from 300.
        sql::exec("DELETE FROM cqStockBillType WHERE FTypeID = 102");
        // The row goes in before LoadBillTypes() runs, so the prefix XS- is among the types it
        // loads. Added after that call, it would leave the numbers below without their expected
        // prefix.
        sql::exec("INSERT INTO cqStockBillType (FTypeID, FPrefix, FCaptionName) VALUES (102, 'XS-', '销售订单')");
        LoadBillTypes();
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        // With five digits and a start of 300 the first order gets XS-00300. Once that one is
        // stored, the next is offered XS-00301, as stateCommandsOnAnOrder() expects.
        SysParas.BEGINBILLNO = QStringLiteral("300");
        // No default customer, so a new editor opens with an empty customer box. aNewOrder() sets
        // one to see it filled in.
        SysParas.DefaultCS = QString();
        // Decides which cells make a typed row a line. With 1 a model or a specification is
        // enough; linesCounted() tries the values 2 and 3 as well.
        SysParas.savepanduan = QStringLiteral("1");
    }
};

// Every cell is text, as it stands in the grid, so a test can pass grouped figures such as 1,200,
// an empty cell or something that is no number at all.
struct Line {
    QString name, model, spec, qty, price, amount;
};

// Builds an order in memory only. It sets no interId, so the first save takes it as a new order; a
// test that wants a re-save either saves it twice or sets the id itself. The user name comes from
// SysParas, so somebody must be logged in by then.
BillDocument order(const QString& customer, const QList<Line>& lines)
{
    BillDocument d(SalesOrder);
    // A placeholder: the first save replaces it with the next running number and writes that back
    // into the document.
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fcs", customer);
    d.setHeader("fzhidan", SysParas.UserName);
    d.setHeader("fcontractno", QStringLiteral("HT-1"));
    d.setHeader("fcsphone", QStringLiteral("0571-1"));
    d.setHeader("fmemo", QStringLiteral("四色"));
    for (const Line& l : lines) {
        BillLine& b = d.addLine();
        b.setText("fname", l.name);
        b.setText("fxinghao", l.model);
        b.setText("fguige", l.spec);
        b.setText("fqty", l.qty);
        b.setText("fprice", l.price);
        // The amount is taken as given and not worked out from quantity and price, so the caller
        // has to pass three figures that agree.
        b.setText("famount", l.amount);
    }
    return d;
}

// Two complete lines whose figures other tests rely on: 50 at 2 makes 100 and 1,200 at 2.5 makes
// 3,000, together the 3,100.00 looked for on the printed order. The second line is written with
// thousands separators so that saving has to read them as a number.
QList<Line> twoLines()
{
    return {{"电线", "BV", "2.5", "50", "2", "100"}, {"电线", "RV", "1.5", "1,200", "2.5", "3,000.00"}};
}

// Filled by hand and not from SysParas, so one test can vary the line rule alone and leave the
// global settings as they are.
SaveOptions options(const QString& savepanduan = QStringLiteral("1"))
{
    SaveOptions o;
    o.savepanduan = savepanduan;
    o.userName = SysParas.UserName;
    return o;
}

// Saves through the store with the order's own grid layout. The document is passed by reference
// because the save writes the new id and number into it, which the tests then read. The default
// options are built anew at each call, so they carry the user logged in at that moment.
SaveOutcome save(BillDocument& d, const SaveOptions& o = options(), bool editing = true)
{
    return BillStore::saveBill(orderKind(), d, gridlayouts::LoadLayout(QStringLiteral("cqorderbill")), o, editing);
}

// Turns a table into comparable text, one string a row. The table name is put into the statement
// because a name cannot be bound as a value; callers pass fixed names. A NULL and an empty text
// both come out as an empty cell, so a change from one to the other does not show.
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
    // The SELECT has no ORDER BY and the server may return the rows in another order after a
    // write. Sorting makes two dumps equal whenever the rows are.
    rows.sort();
    return rows;
}

// The tables a refused save must leave alone: the orders, the operation log and the delivery
// notes. Taken before and after, the two lists must be equal, which also catches a log entry
// written for a save that did not happen.
QStringList dumpAll()
{
    return dump("cqorderbill") + dump("piOperation") + dump("cqsalebill");
}

// A delivery-note line quoting order line (id, entry) for `qty`.
void deliver(qint64 noteId, qint64 orderId, int entry, double qty)
{
    // The note line takes the same entry number as the order line it quotes: one argument is bound
    // to both FEntryID and FQuoteEntryID.
    sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fqty, FQuoteInterID, FQuoteEntryID, "
              "FBillStatus) VALUES (:n, :e, 1, 'S1', '甲公司', :q, :o, :oe, '未审核')",
              {{"n", noteId}, {"e", entry}, {"q", qty}, {"o", orderId}, {"oe", entry}});
    // The plain INSERT goes past the bill store, so the order's delivered and open quantities are
    // brought up to date here. Without this call figures() would still show nothing delivered.
    UpdateOrderOutQty(QSet<qint64>{orderId});
}

// Returns the delivered quantity first and the open quantity second. A missing row gives -1 and
// -1, which no test expects, so it fails the comparison and is not mistaken for a line with
// nothing delivered.
QPair<double, double> figures(qint64 orderId, int entry)
{
    QSqlQuery q = sql::exec("SELECT FOutQty, FNoOutQty FROM cqorderbill WHERE FInterID = :i AND FEntryID = :e",
                            {{"i", orderId}, {"e", entry}});
    if (!q.next())
        return {-1, -1};
    return {q.value(0).toDouble(), q.value(1).toDouble()};
}

// Adds a customer to the master data. The contact texts are fixed and end in M, so a test can see
// from a filled box that the value came from here and not from an earlier order. The id also
// serves as the sort index.
void customer(int id, const QString& name, const QString& salesman)
{
    sql::exec(
        "INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, faddress, fphone, ffax, FYEWUYUAN, fhide, findex) "
        "VALUES (:id, 1, :n, '客户', '地址M', '电话M', '传真M', :y, 0, :id)",
        {{"id", id}, {"n", name}, {"y", salesman}});
}

// Writes a one-line order straight into the table, without the checks and the numbering of a save.
// The quantity is 1 and the price is bound to the amount too, so the two agree. The fill-in tests
// need only the contact fields; the recent-price test also sets product, price and date.
void storedOrder(qint64 id, const QString& cs, const QString& phone, const QString& fax, const QString& address,
                 const QString& model = QStringLiteral("BV"), const QString& spec = QStringLiteral("2.5"),
                 double price = 0, const QDate& day = QDate(2026, 12, 1))
{
    sql::exec(
        "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, fcsphone, fcsfax, faddress, fxinghao, "
        "fguige, fqty, fprice, famount, FBillStatus) VALUES (:id, 1, :no, :d, :cs, :p, :f, :a, :m, :s, 1, :pr, :pr, "
        "'未审核')",
        {{"id", id},
         {"no", QStringLiteral("XS-%1").arg(id)},
         {"d", day},
         {"cs", cs},
         {"p", phone},
         {"f", fax},
         {"a", address},
         {"m", model},
         {"s", spec},
         {"pr", price}});
}

// Opens the order window on a stored order, or on a new one when the id is 0. Settings read during
// opening must be in SysParas before this is constructed.
struct Editor : billkit::Editor<TfrmOrderBill> {
    explicit Editor(qint64 id = 0) : billkit::Editor<TfrmOrderBill>(id)
    {
        // Several tests build the expected caption from this name. If it were empty because the
        // bill types were not loaded, those checks would prove little, so it is checked first.
        QVERIFY(!BillParas.name(kindid::SalesOrder).isEmpty());
    }
    // Types a customer name and leaves the box as the clerk does.
    void leaveCustomer(const QString& name)
    {
        QComboBox* cs = w->ptitle->combo(QStringLiteral("edcs"));
        // The fill-in runs when the box loses the focus, so the box must really have it first. The
        // waiting checks keep the event loop running until the focus has moved; changing the text
        // alone would not stand for a clerk leaving the box.
        cs->setFocus();
        QTRY_VERIFY(cs->hasFocus());
        cs->setEditText(name);
        // Any other header control would do; it only has to take the focus away from the customer
        // box.
        w->ptitle->control(QStringLiteral("edzbbillno"))->setFocus();
        QTRY_VERIFY(!cs->hasFocus());
    }
};

} // namespace

// The first tests save and load orders through BillStore and compare the table's rows; the later
// ones open the window and click, type and press keys in it. Qt Test runs each private slot on its
// own and calls a slot ending in _data first to get the rows for its namesake. Each test builds
// its own Db, and the expected first number XS-00300 and the row counts depend on starting without
// stored orders.
class TestOrderBill : public QObject {
    Q_OBJECT

private slots:
    // --- the kind and its layout

    void theKindAndItsLayout()
    {
        Db db;
        const BillKind& k = orderKind();
        QCOMPARE(k.table, QStringLiteral("cqorderbill"));
        QCOMPARE(k.lineLayout, QStringLiteral("cqorderbill"));
        QCOMPARE(k.permission(action::Edit), 110111);
        QCOMPARE(k.displayNameText(), BillParas.name(kindid::SalesOrder));
        // The count is fixed on purpose: a header column added to or dropped from the kind has to
        // be changed here as well.
        QCOMPARE(BillStore::headerColumns(k).size(), 14);
        for (const QString& c : BillStore::headerColumns(k))
            QVERIFY2(schema::isKnownColumn(k.table, c), qPrintable(c));
        // A new database holds the order's layout, every saved column a
        // column of the table, with the upgrade's rows after it.
        const QList<TCols> cols = gridlayouts::LoadLayout(QStringLiteral("cqorderbill"));
        // The names are gathered in upper case, so the checks below do not depend on how the
        // layout spells them.
        QSet<QString> fields;
        for (const TCols& c : cols) {
            fields.insert(c.ffieldname.toUpper());
            // Zero is the value that marks a column as saved here, the reverse of what the name
            // suggests. Columns with another value need no counterpart in the table.
            if (c.FIsSave == 0)
                QVERIFY2(schema::isKnownColumn(k.table, c.ffieldname), qPrintable(c.ffieldname));
        }
        for (const char* f :
             {"FQTY", "FPRICE", "FAMOUNT", "FCQTY10", "FTDQTY4", "FJIANQTY", "FLINKPROPERTY5", "FOUTQTY"})
            QVERIFY2(fields.contains(QString::fromLatin1(f)), f);
        // The order's layout has no such column, so one turning up would mean that another kind's
        // layout was loaded.
        QVERIFY(!fields.contains(QStringLiteral("FZHEKOU")));
    }

    // --- saving

    void aNewOrderIsStored()
    {
        Db db;
        // The quote in the name would break a statement pasted together from text; it must arrive
        // in the table unchanged.
        BillDocument d = order(QStringLiteral("O'Brien"), twoLines());
        const SaveOutcome out = save(d);
        QVERIFY2(out.saved, qPrintable(out.refusal.text));
        QVERIFY(out.firstSave);
        // The placeholder from order() is gone: the document now carries the number that was
        // stored.
        QCOMPARE(d.billNo, QStringLiteral("XS-00300"));
        QSqlQuery q = sql::exec(
            "SELECT FEntryID, fbillno, fcs, fcontractno, fcsphone, FBillStatus, fqty, famount, fmemo, "
            "FDate FROM cqorderbill WHERE FInterID = :i ORDER BY FEntryID",
            {{"i", d.interId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("XS-00300"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("HT-1"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("0571-1"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("未审核"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("四色"));
        QCOMPARE(sql::toDate(q.value(9)), QDate(2026, 12, 1));
        QVERIFY(q.next());
        // Entry numbers run from 1 in the order of the document's lines. The text 1,200 of this
        // line is stored as the number 1200, and 3,000.00 as 3000.
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(6).toDouble(), 1200.0);
        QCOMPARE(q.value(7).toDouble(), 3000.0);
        QVERIFY(!q.next());
        // Nothing delivered yet: every line is open.
        QCOMPARE(figures(d.interId, 1), qMakePair(0.0, 50.0));
        QCOMPARE(figures(d.interId, 2), qMakePair(0.0, 1200.0));
        // Exactly one log entry for the save, under the final number and not under the
        // placeholder.
        QCOMPARE(
            sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FFunction = '保存' AND FMemo = 'XS-00300'").toInt(), 1);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("stored"); // state of the stored order; "" a new order
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");
        QTest::newRow("audited") << "已审核"
                                 << "甲"
                                 << "N"
                                 << "1"
                                 << "BV"
                                 << "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！";
        QTest::newRow("void") << "已作废"
                              << "甲"
                              << "N"
                              << "1"
                              << "BV"
                              << "本单在【已作废】状态，不能再次编辑并保存！";
        // Customer and number are both missing, and the text names the customer, which fixes the
        // order of the two checks. A customer of blanks counts as none.
        QTest::newRow("customer before number") << ""
                                                << " "
                                                << ""
                                                << "1"
                                                << "BV"
                                                << "必须输入【客户名称】！";
        // Run on a stored order, because a new one has its number given by the save. Blanks alone
        // are no number.
        QTest::newRow("number") << "未审核"
                                << "甲"
                                << " "
                                << "1"
                                << "BV"
                                << "必须输入【单号】！";
        // The number belongs to order 8, which the test puts in first, while the order being saved
        // is number 9. A re-save under its own number is a different case and is allowed.
        QTest::newRow("number used") << "未审核"
                                     << "甲"
                                     << "USED"
                                     << "1"
                                     << "BV"
                                     << "单号已被使用。单号不允许重复，请更改！";
        // A quantity and a price without a model: no line, and not dropped.
        QTest::newRow("figures without a product") << ""
                                                   << "甲"
                                                   << "N"
                                                   << "1"
                                                   << ""
                                                   << "第1行没有【型号】或【规格】，不能保存。请补全这一行，或删除它。";
        // The cell starts with a digit but is not a number as a whole. The save has to refuse it
        // and not read it as 1.
        QTest::newRow("quantity not a number") << ""
                                               << "甲"
                                               << "N"
                                               << "1; DROP"
                                               << "BV"
                                               << "【数量】列数据录入不完整，请检查！";
    }

    // Each row is one reason for a refusal, checked by its exact text and by tables that are the
    // same before and after. A row with a state works on a stored order, the others on a new one.
    void refusalsWriteNothing()
    {
        QFETCH(QString, stored);
        QFETCH(QString, customer);
        QFETCH(QString, billNo);
        QFETCH(QString, qty);
        QFETCH(QString, model);
        QFETCH(QString, text);
        Db db;
        sql::exec(
            "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fcs, FBillStatus) VALUES (8, 1, 'USED', '乙', '未审核')");
        // Name and specification stay empty, so under rule 1 the model alone decides whether the
        // row is a line.
        BillDocument d = order(customer, {{"", model, "", qty, "2", ""}});
        d.billNo = billNo;
        if (!stored.isEmpty()) {
            sql::exec(
                "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fcs, FBillStatus) VALUES (9, 1, 'OLD', '甲', :s)",
                {{"s", stored}});
            // With the id set, the save is a re-save of order 9 and meets the state stored there.
            // The document itself still says 未审核, so the refusal for an audited or void order has
            // to come from the database.
            d.interId = 9;
        }
        // Taken after the rows were set up, so any difference later comes from the save.
        const QStringList before = dumpAll();
        const BillDocument typed = d;
        const SaveOutcome out = save(d);
        QVERIFY(!out.saved);
        QCOMPARE(out.refusal.text, text);
        QCOMPARE(dumpAll(), before);
        // The clerk's rows stay in the document after a refusal, the incomplete one included.
        QCOMPARE(d.lines().size(), typed.lines().size());
    }

    void linesCounted_data()
    {
        QTest::addColumn<QString>("savepanduan");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("counts");
        // A typed row that is no line refuses the save, naming it.
        QTest::newRow("2: a model without specification is no line") << "2"
                                                                     << ""
                                                                     << "BV"
                                                                     << "" << false;
        QTest::newRow("2: model and specification") << "2"
                                                    << ""
                                                    << "BV"
                                                    << "2.5" << true;
        QTest::newRow("3: a name alone is a line") << "3"
                                                   << "电线"
                                                   << ""
                                                   << "" << true;
        QTest::newRow("1: a name alone is no line") << "1"
                                                    << "电线"
                                                    << ""
                                                    << "" << false;
    }

    // Saves a single row under the given rule. Either it is stored as the order's one line, or the
    // whole save is refused; it is never left out silently.
    void linesCounted()
    {
        QFETCH(QString, savepanduan);
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QString, spec);
        QFETCH(bool, counts);
        Db db;
        BillDocument d = order(QStringLiteral("甲"), {{name, model, spec, "3", "2", "6"}});
        const SaveOutcome out = save(d, options(savepanduan));
        QCOMPARE(out.saved, counts);
        if (!counts) {
            // Under rule 2 the row has its model, so only the missing specification is named.
            // Under rule 1 either of the two would have been enough, so both are named.
            const QString lacks = savepanduan == QLatin1String("2") ? QStringLiteral("【规格】")
                                                                    : QStringLiteral("【型号】或【规格】");
            QCOMPARE(out.refusal.text, QStringLiteral("第1行没有%1，不能保存。请补全这一行，或删除它。").arg(lacks));
            // The index counts from 0 while the message counts from 1: the text says row 1 and the
            // field holds 0.
            QCOMPARE(out.refusal.line, 0);
        }
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqorderbill").toInt(), counts ? 1 : 0);
    }

    void deliveredAndOpenSurviveAResave()
    {
        Db db;
        BillDocument d = order(QStringLiteral("甲公司"), twoLines());
        QVERIFY(save(d).saved);
        deliver(70, d.interId, 1, 30);
        QCOMPARE(figures(d.interId, 1), qMakePair(30.0, 20.0));
        // Re-saved with a changed quantity: the rows go in again, and the
        // figures are those of the note, not lost.
        d.lines()[0].setText(fld::FQTY, QStringLiteral("80"));
        const SaveOutcome out = save(d);
        QVERIFY2(out.saved, qPrintable(out.refusal.text));
        QVERIFY(!out.firstSave);
        // The delivered 30 comes from the note and the open quantity from the new figure: 80 less
        // 30 leaves 50.
        QCOMPARE(figures(d.interId, 1), qMakePair(30.0, 50.0));
        QCOMPARE(figures(d.interId, 2), qMakePair(0.0, 1200.0));
        // Still two rows: the save replaced the old ones and did not add to them.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqorderbill WHERE FInterID = :i", {{"i", d.interId}}).toInt(), 2);
    }

    // A delivery note points to an order line by its entry number. Whatever would give a quoted
    // line another number, or another product under its number, is refused; additions after it and
    // changed values are not.
    void quotedLinesKeepTheirPlaces_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("refused");
        QTest::newRow("first line deleted") << "delete" << true;
        QTest::newRow("lines swapped") << "swap" << true;
        // An empty row is not stored, so the quoted second line would move up to entry 1, just as
        // if the first had been deleted.
        QTest::newRow("a line emptied") << "empty" << true;
        QTest::newRow("a line added at the end") << "append" << false;
        QTest::newRow("values changed") << "values" << false;
    }

    // The second line is the quoted one, with 30 delivered, and the change is then made in the
    // document as the editor would hand it over.
    void quotedLinesKeepTheirPlaces()
    {
        QFETCH(QString, change);
        QFETCH(bool, refused);
        Db db;
        BillDocument d = order(QStringLiteral("甲公司"), twoLines());
        QVERIFY(save(d).saved);
        deliver(70, d.interId, 2, 30);
        // A reference and not a copy, so the changes below reach the document that is saved.
        QList<BillLine>& lines = d.lines();
        if (change == QLatin1String("delete"))
            lines.removeFirst();
        else if (change == QLatin1String("swap"))
            lines.swapItemsAt(0, 1);
        else if (change == QLatin1String("empty"))
            lines[0] = BillLine();
        else if (change == QLatin1String("append")) {
            BillLine& l = d.addLine();
            l.setText(fld::FXINGHAO, QStringLiteral("BVR"));
            l.setText(fld::FQTY, QStringLiteral("5"));
        } else
            lines[1].setText(fld::FPRICE, QStringLiteral("3"));
        // Taken after the first save and the delivery, so it covers the order, the note and the
        // log as they stood just before the save under test.
        const QStringList before = dumpAll();
        const SaveOutcome out = save(d);
        QCOMPARE(out.saved, !refused);
        if (refused) {
            QCOMPARE(out.refusal.text, QStringLiteral("该订单已有送货记录，不能删除或移动订单行！"));
            QCOMPARE(dumpAll(), before);
        }
        // The quoted line still holds its product and its delivered quantity.
        QCOMPARE(
            sql::scalar("SELECT fxinghao FROM cqorderbill WHERE FInterID = :i AND FEntryID = 2", {{"i", d.interId}})
                .toString(),
            QStringLiteral("RV"));
        QCOMPARE(figures(d.interId, 2).first, 30.0);
    }

    // --- loading

    void loadShowsTheStoredOrder()
    {
        Db db;
        // These formats decide how stored numbers become cell text. They are set before
        // BillSettings::fromSysParas() reads them below; with #0.00 a price of 0 shows as 0.00.
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = QStringLiteral("#0.00");
        // Stored out of order: the lines come back in FEntryID order.
        sql::exec(
            "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fcs, fcontractno, FBillStatus, fxinghao, fqty, "
            "fprice, famount, FCQty3, FJIANQTY) VALUES (5, 2, 'XS-1', '甲', 'HT', '未审核', 'B', 2, 0, 0, 0, 3)");
        sql::exec(
            "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fcs, fcontractno, FBillStatus, fxinghao, fqty, "
            "fprice, famount, FCQty3, FJIANQTY) VALUES (5, 1, 'XS-1', '甲', 'HT', '未审核', 'A', 1, 12, 12, 2.5, 0)");
        const LoadOutcome r = BillStore::loadBill(orderKind(), 5, BillSettings::fromSysParas());
        QVERIFY(r.found);
        QCOMPARE(r.document.header(QStringLiteral("fcontractno")), QStringLiteral("HT"));
        QCOMPARE(r.document.lines().size(), 2);
        const BillLine& a = r.document.lines()[0];
        const BillLine& b = r.document.lines()[1];
        QCOMPARE(a.text(fld::FXINGHAO), QStringLiteral("A"));
        // A colour quantity shows without padding, 2.5 and not 2.50.
        QCOMPARE(a.text(fld::colourQty(3)), QStringLiteral("2.5"));
        QCOMPARE(b.text(fld::FXINGHAO), QStringLiteral("B"));
        QCOMPARE(b.text(fld::FPRICE), QStringLiteral("0.00"));
        QCOMPARE(b.text(fld::FAMOUNT), QStringLiteral("0.00"));
        // A stored zero comes back as an empty cell here, while price and amount on the same line
        // show 0.00.
        QCOMPARE(b.text(fld::colourQty(3)), QString());
        QCOMPARE(b.text(fld::FJIANQTY), QStringLiteral("3"));
    }

    // --- the window

    void aNewOrder()
    {
        Db db;
        // Both settings are read while the window opens, so they have to be in place before the
        // Editor is constructed.
        SysParas.DefRowCount = QStringLiteral("5");
        SysParas.DefaultCS = QStringLiteral("甲公司");
        Editor e;
        QCOMPARE(e.w->pResult->text(),
                 QStringLiteral(" ") + BillParas.name(kindid::SalesOrder) + QStringLiteral(" - 新增"));
        // The number is already shown before anything is saved.
        QCOMPARE(e.w->header(QStringLiteral("fbillno")), QStringLiteral("XS-00300"));
        QCOMPARE(e.w->header(QStringLiteral("fcs")), QStringLiteral("甲公司"));
        QCOMPARE(e.w->header(QStringLiteral("fzhidan")), SysParas.UserName);
        QCOMPARE(e.w->ptitle->date(QStringLiteral("fdate"))->date(), QDate::currentDate());
        QCOMPARE(e.w->advgrid->rowCount(), 5);
        QVERIFY(e.w->b_IfEdit);
        QVERIFY(e.w->minimumWidth() >= 900 && e.w->minimumHeight() >= 550);
        QVERIFY(e.w->ptitle->control(QStringLiteral("edcontractno")));
        // An order takes nothing from stock, so its header has no warehouse box, while the
        // contract number box is there.
        QVERIFY(!e.w->ptitle->control(QStringLiteral("edstock")));
        QVERIFY(!e.w->sbqianhui->isVisible());
    }

    void typingComputesAndANonNumberIsReported()
    {
        Db db;
        Editor e;
        e.type(fld::FQTY, 1, QStringLiteral("3"));
        e.type(fld::FPRICE, 1, QStringLiteral("2.5"));
        // 3 at 2.5 makes 7.50. The footer shows the same because this is the only line with an
        // amount.
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("7.50"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("7.50"));
        // The recorder takes the message boxes from here on, so the error below is kept for
        // checking and does not stop the test.
        MsgBoxRecorder boxes;
        // The number editor lets a lone minus through: no number.
        e.type(fld::FQTY, 1, QStringLiteral("-"));
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("-"));
        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY(boxes.shown.front().kind == MsgBox::Kind::Error);
        QCOMPARE(boxes.shown.front().caption, QStringLiteral("禾岚科技"));
        // The amount and the footer keep their texts; the window goes on.
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("7.50"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("7.50"));
        QVERIFY(e.w->isVisible());
    }

    void savedFromTheWindowAndOpenedAgain()
    {
        Db db;
        Editor e;
        e.w->ptitle->setValue(QStringLiteral("fcs"), QStringLiteral("甲公司"));
        e.w->ptitle->setValue(QStringLiteral("fcontractno"), QStringLiteral("HT-9"));
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        e.type(fld::FQTY, 1, QStringLiteral("20"));
        e.type(fld::FPRICE, 1, QStringLiteral("3"));
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        // The id becomes positive only when the save went through; if it did not, the texts of the
        // boxes say why.
        QVERIFY2(e.w->l_InterID > 0, qPrintable(boxes.texts().join('\n')));
        QCOMPARE(sql::scalar("SELECT famount FROM cqorderbill WHERE FInterID = :i", {{"i", e.w->l_InterID}}).toDouble(),
                 60.0);
        QCOMPARE(figures(e.w->l_InterID, 1), qMakePair(0.0, 20.0));

        // A second window reads the order from the database, so what it shows was stored and is
        // not left over from typing. It opens for viewing, with the header boxes disabled.
        Editor again(e.w->l_InterID);
        QCOMPARE(again.w->pResult->text(),
                 QStringLiteral(" ") + BillParas.name(kindid::SalesOrder) + QStringLiteral(" - 查看"));
        QCOMPARE(again.w->header(QStringLiteral("fcontractno")), QStringLiteral("HT-9"));
        QCOMPARE(again.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(again.cell(fld::FAMOUNT, 1), QStringLiteral("60.00"));
        QVERIFY(!again.w->b_IfEdit);
        QVERIFY(!again.w->ptitle->control(QStringLiteral("edcontractno"))->isEnabled());
    }

    void editLocks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("audited") << "已审核"
                                 << "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！";
        QTest::newRow("void") << "已作废"
                              << "本单在【已作废】状态，不能再次编辑！";
        // The empty text stands for no refusal: no box appears and editing starts. The checks
        // below take the expected mode from it.
        QTest::newRow("open") << "未审核"
                              << "";
    }

    void editLocks()
    {
        QFETCH(QString, state);
        QFETCH(QString, text);
        Db db;
        sql::exec(
            "INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fcs, FBillStatus) VALUES (7, 1, 'XS-7', '甲', :s)",
            {{"s", state}});
        Editor e(7);
        // Created after the editor, because opening an editor takes over the recording of boxes
        // for itself.
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), text);
        QCOMPARE(e.w->b_IfEdit, text.isEmpty());
        QVERIFY(e.w->pResult->text().endsWith(text.isEmpty() ? QStringLiteral(" - 编辑") : QStringLiteral(" - 查看")));
    }

    void anOrderDeletedElsewhere()
    {
        Db db;
        // No order 42 was ever stored, which looks to the window like one deleted in the meantime.
        Editor e(42);
        QCOMPARE(e.openingBoxes.size(), size_t(1));
        QCOMPARE(e.openingBoxes.front().text, QStringLiteral("单据不存在，可能已被删除。"));
        // After the message the window goes on as a new order: no id, a fresh number and open for
        // typing. Keeping 42 would make the next save a re-save of an order that is not there.
        QCOMPARE(e.w->l_InterID, qint64(0));
        QVERIFY(e.w->pResult->text().endsWith(QStringLiteral(" - 新增")));
        QVERIFY(e.w->b_IfEdit);
        QCOMPARE(e.w->header(QStringLiteral("fbillno")), QStringLiteral("XS-00300"));
    }

    void stateCommandsOnAnOrder()
    {
        Db db;
        BillDocument d = order(QStringLiteral("甲公司"), twoLines());
        QVERIFY(save(d).saved);
        Editor e(d.interId);
        // This window opens while the order still exists and is not refreshed, so later it still
        // shows an order that has been deleted.
        Editor other(d.interId);
        MsgBoxRecorder boxes;
        // Answers yes to the question whether the order is to be made void.
        boxes.answer(true);
        e.w->nzuofeiClick();
        QCOMPARE(boxes.shown.front().text, QStringLiteral("确实要要将本单设置为【已作废】状态吗？"));
        // The state is kept on every row of an order, so both lines must have changed.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqorderbill WHERE FBillStatus = '已作废' AND FInterID = :i",
                             {{"i", d.interId}})
                     .toInt(),
                 2);
        // Copy of the void order: a new order with a new number, the lines kept.
        e.w->ncopyClick();
        // The copy exists only on screen until it is saved. XS-00300 is still in the table, so the
        // copy is offered XS-00301.
        QCOMPARE(e.w->l_InterID, qint64(0));
        QVERIFY(e.w->pResult->text().endsWith(QStringLiteral(" - 新增")));
        QCOMPARE(e.w->header(QStringLiteral("fbillno")), QStringLiteral("XS-00301"));
        QCOMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("RV"));
        // Deleted elsewhere: an audit is refused as never saved, nothing logged.
        sql::exec("DELETE FROM cqorderbill WHERE FInterID = :i", {{"i", d.interId}});
        // Counted after the deletion and before the click, so an entry written for the refused
        // audit would show.
        const int logs = sql::scalar("SELECT COUNT(*) FROM piOperation").toInt();
        other.w->spauditClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("单据还未有保存，不能审核！"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation").toInt(), logs);
    }

    // --- the customer fill-in

    void customerFillIn_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typedPhone");
        QTest::addColumn<QStringList>("expected"); // salesman, phone, fax, address
        QTest::newRow("master, empty boxes") << "客户资料"
                                             << "甲公司"
                                             << "" << QStringList{"李四", "电话M", "传真M", "地址M"};
        // Only empty boxes are filled: the typed phone stays while fax and address come from the
        // master data.
        QTest::newRow("master keeps a typed phone") << "客户资料"
                                                    << "甲公司"
                                                    << "自填" << QStringList{"李四", "自填", "传真M", "地址M"};
        // Orders 1 and 2 have the same customer and the same date, and the values expected are
        // those of order 2, the later id. The salesman still comes from the master data.
        QTest::newRow("latest order of the customer") << "最近单据"
                                                      << "甲公司"
                                                      << "自填" << QStringList{"李四", "自填", "传真2", "地址2"};
        // Order 3 was stored without a fax, so that box stays empty and is not filled from the
        // master data, which has one.
        QTest::newRow("a name with a quote") << "最近单据"
                                             << "O'Brien"
                                             << "" << QStringList{"王五", "电话Q", "", "地址Q"};
        // Phone, fax and address stay as they were, but the salesman chosen by hand is cleared,
        // since no customer record names one.
        QTest::newRow("unknown customer keeps the boxes") << "最近单据"
                                                          << "无名氏"
                                                          << "自填" << QStringList{"", "自填", "", ""};
        QTest::newRow("another source: the salesman only") << ""
                                                           << "甲公司"
                                                           << "" << QStringList{"李四", "", "", ""};
    }

    // Customers and orders carry contact texts that differ by source, so each filled box shows
    // where its value was taken from. The salesman is set by hand first to see that leaving the
    // customer box replaces him.
    void customerFillIn()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, typedPhone);
        QFETCH(QStringList, expected);
        Db db;
        SysParas.CSINFOSOURCE = source;
        customer(11, QStringLiteral("甲公司"), QStringLiteral("李四"));
        customer(12, QStringLiteral("O'Brien"), QStringLiteral("王五"));
        storedOrder(1, QStringLiteral("甲公司"), QStringLiteral("电话1"), QStringLiteral("传真1"),
                    QStringLiteral("地址1"));
        storedOrder(2, QStringLiteral("甲公司"), QStringLiteral("电话2"), QStringLiteral("传真2"),
                    QStringLiteral("地址2"));
        storedOrder(3, QStringLiteral("O'Brien"), QStringLiteral("电话Q"), QString(), QStringLiteral("地址Q"));
        // A delivery note is no order: never the source of an order's boxes.
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fcs, fcsphone, faddress) "
                  "VALUES (9, 1, 1, '甲公司', '电话S', '地址S')");
        Editor e;
        e.w->ptitle->setValue(QStringLiteral("fyewuyuan"), QStringLiteral("手选的人"));
        e.w->ptitle->setValue(QStringLiteral("fcsphone"), typedPhone);
        e.leaveCustomer(name);
        const QStringList got{e.w->header(QStringLiteral("fyewuyuan")), e.w->header(QStringLiteral("fcsphone")),
                              e.w->header(QStringLiteral("fcsfax")), e.w->header(QStringLiteral("faddress"))};
        QCOMPARE(got, expected);
        QVERIFY(e.w->isDirty());
    }

    void anEmptyCustomerFillsNothing()
    {
        Db db;
        SysParas.CSINFOSOURCE = QStringLiteral("客户资料");
        customer(11, QStringLiteral("甲公司"), QStringLiteral("李四"));
        Editor e;
        e.w->ptitle->setValue(QStringLiteral("fyewuyuan"), QStringLiteral("手选的人"));
        // Blanks count as no customer. Unlike an unknown name, which clears the salesman, they
        // leave the one chosen by hand in place.
        e.leaveCustomer(QStringLiteral("  "));
        QCOMPARE(e.w->header(QStringLiteral("fyewuyuan")), QStringLiteral("手选的人"));
        QCOMPARE(e.w->header(QStringLiteral("fcsphone")), QString());
        // In view mode leaving the box fills nothing either.
        BillDocument d = order(QStringLiteral("甲公司"), twoLines());
        QVERIFY(save(d).saved);
        Editor view(d.interId);
        // The exit handler is called directly, so the check does not depend on whether a box can
        // take the focus in view mode.
        view.w->customerFill->edcsExit();
        // The order was stored without a salesman and the master data has one for this customer,
        // so a fill-in would show here.
        QCOMPARE(view.w->header(QStringLiteral("fyewuyuan")), QString());
    }

    // --- the salesman box

    void salesmanBoxNeedsItsRight_data()
    {
        QTest::addColumn<QList<int>>("grants");
        QTest::addColumn<bool>("open");
        QTest::newRow("without 110120") << QList<int>{110110, 110111} << false;
        QTest::newRow("with 110120") << QList<int>{110110, 110111, 110120} << true;
        // 110220 belongs to the delivery note. Holding it must not open the box on an order.
        QTest::newRow("the delivery note's right is not the order's") << QList<int>{110110, 110111, 110220} << false;
    }

    void salesmanBoxNeedsItsRight()
    {
        QFETCH(QList<int>, grants);
        QFETCH(bool, open);
        Db db;
        // Replaces the administrator that Db logged in, and comes before the editor opens, so that
        // the window is set up with these rights.
        testusers::loginUser(grants);
        Editor e;
        // The window itself is open for editing, so a disabled salesman box can only be due to the
        // missing right.
        QVERIFY(e.w->b_IfEdit);
        QWidget* salesman = e.w->ptitle->control(QStringLiteral("edyewuyuan"));
        QCOMPARE(salesman->isEnabled(), open);
        // Starting a new order sets the header boxes up again, and the right has to be applied
        // then too.
        QTest::mouseClick(e.w->spnewbill, Qt::LeftButton);
        QCOMPARE(salesman->isEnabled(), open);
    }

    // --- recent prices

    void recentPricesReadOrders()
    {
        Db db;
        SysParas.IFSHOW5PRICE = QStringLiteral("1");
        // With 0 the prices are not limited to one customer: the list below holds those of both,
        // although no customer has been entered.
        SysParas.SHOW5CUSPRICE = QStringLiteral("0");
        SysParas.priceround = QStringLiteral("#0.00");
        storedOrder(1, QStringLiteral("甲公司"), {}, {}, {}, QStringLiteral("BV"), QStringLiteral("2.5"), 11.5,
                    QDate(2014, 4, 20));
        storedOrder(2, QStringLiteral("乙商行"), {}, {}, {}, QStringLiteral("BV"), QStringLiteral("2.5"), 12,
                    QDate(2014, 5, 2));
        // A delivery note at another price: not an order's recent price.
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, FDate, fcs, fxinghao, fguige, fprice) "
                  "VALUES (9, 1, 1, '2014-06-01', '甲公司', 'BV', '2.5', 99)");
        Editor e;
        QVERIFY(e.w->pjinqijiage->isVisible());
        e.type(fld::FXINGHAO, 1, QStringLiteral("BV"));
        e.type(fld::FGUIGE, 1, QStringLiteral("2.5"));
        e.type(fld::FPRICE, 1, QStringLiteral("12.6"));
        const QString text = e.w->pjinqijiage->l5price->text();
        // The newest order comes first, each line with its date and price.
        QVERIFY2(text.startsWith(QStringLiteral("2014-05-02【12】\n2014-04-20【11.5】")), qPrintable(text));
        // The typed price is compared with the latest one: 12.6 is 0.6 above 12, and 0.6 of 12 is
        // 5.00%.
        QVERIFY2(text.contains(QStringLiteral("价格比率【5.00%】")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("99")));
        // Every line of dates and prices shows whole, inside the grid.
        QLabel* label = e.w->pjinqijiage->l5price;
        // The room inside the label's margins, which is what the text has for itself. A longer
        // line would be cut off.
        const QRect room = label->contentsRect();
        for (const QString& line : text.split(QLatin1Char('\n')))
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= room.width(), qPrintable(line));
        QVERIFY(label->sizeHint().height() <= label->height());
        const QRect panel = e.w->pjinqijiage->geometry();
        // The panel's position is compared with a rectangle that starts at the grid's own corner,
        // so it may not reach past any edge of the grid.
        QVERIFY(QRect(QPoint(), e.w->advgrid->size()).contains(panel));
        // Folding and unfolding keeps that size.
        e.w->pjinqijiage->setFolded(true);
        e.w->pjinqijiage->setFolded(false);
        QCOMPARE(e.w->pjinqijiage->size(), panel.size());
        // Moving onto an empty line keeps the label.
        e.w->advgrid->setCurrentCell(e.col(fld::FQTY), 2);
        QCOMPARE(e.w->pjinqijiage->l5price->text(), text);
    }

    void recentPricesHiddenBySetting()
    {
        Db db;
        SysParas.IFSHOW5PRICE = QStringLiteral("0");
        Editor e;
        QVERIFY(!e.w->pjinqijiage->isVisible());
    }

    // --- the barcode bar

    void enterInTheBarcodeBoxSearches()
    {
        Db db;
        SysParas.tiaomastart = QStringLiteral("1");
        SysParas.tiaomaweishu = QStringLiteral("3");
        Editor e;
        QVERIFY(e.w->edtiaoma->isVisible());
        QCOMPARE(e.w->sbsearch->toolTip(), QStringLiteral("搜索"));
        QCOMPARE(e.w->spselectproduct->toolTip(), QStringLiteral("快捷录入产品"));
        e.w->advgrid->view()->setFocus();
        // The key goes to whichever widget has the focus, as a real key press would, and F9 has to
        // lead from the grid to the barcode box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), e.w->edtiaoma);
        // Typed before the product exists: no match, the text stays.
        QTest::keyClicks(e.w->edtiaoma, QStringLiteral("6901"));
        QCOMPARE(e.w->edtiaoma->text(), QStringLiteral("6901"));
        // The product is added only after its code was typed, so it is the Return key that finds
        // it.
        sql::exec("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, ftiaoma, FUnit, FHide) "
                  "VALUES (5, 1, 'T5', '网线', 'CAT5', '8芯', '6901', '箱', 0)");
        QTest::keyClick(e.w->edtiaoma, Qt::Key_Return);
        // Waits for the row, since it need not be filled before the key press returns.
        QTRY_COMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("CAT5"));
        // The box is emptied and keeps the focus, ready for the next code.
        QCOMPARE(e.w->edtiaoma->text(), QString());
        QCOMPARE(QApplication::focusWidget(), e.w->edtiaoma);
        // The search button does the same.
        e.w->edtiaoma->blockSignals(true);
        // The signals are blocked around this line so that setting the text starts no search by
        // itself and the button alone has to find the product.
        e.w->edtiaoma->setText(QStringLiteral("6901"));
        e.w->edtiaoma->blockSignals(false);
        QTest::mouseClick(e.w->sbsearch, Qt::LeftButton);
        // The product goes into the next free row; row 1 keeps what the Return key put there.
        QTRY_COMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("CAT5"));
    }

    // With barcode entry on the bar takes a row of its own: the salesman
    // stays in sight and takes the clerk's choice. No import on an order.
    void theBarcodeBarLeavesTheSalesmanAlone()
    {
        Db db;
        SysParas.tiaomastart = QStringLiteral("1");
        Editor e;
        billkit::checkBarcodeBar(*e.w);
        for (const char* control : {"edyewuyuan"}) {
            // Being visible is not enough: neither the box nor its label may lie under another
            // widget such as the barcode bar.
            QVERIFY(billkit::uncovered(e.w.get(), e.w->ptitle->control(QString::fromLatin1(control))));
            QVERIFY(billkit::uncovered(e.w.get(), e.w->ptitle->label(QString::fromLatin1(control))));
        }
        QVERIFY(!e.w->spImport->isVisible());
        QCOMPARE(billkit::totalCaptions(*e.w), QStringList({"数量:", "金额:", "重量:", "大写:"}));
    }

    // --- printing

    void printingRefusals()
    {
        Db db;
        Editor e;
        int chooserRuns = 0;
        // Takes the place of the print dialog, which would wait for a user, and counts how often
        // it would have opened.
        e.w->runChooser = [&](Tfrmbillprintselect&) { ++chooserRuns; };
        MsgBoxRecorder boxes;
        e.w->advgrid->view()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        // Lets any work that the key press has queued run before the boxes are looked at.
        QCoreApplication::processEvents();
        QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        QCOMPARE(chooserRuns, 0);

        BillDocument d = order(QStringLiteral("甲公司"), twoLines());
        QVERIFY(save(d).saved);
        // The order is saved first, while the administrator is still logged in. This user may open
        // and edit orders, but 110213 does not count as the right to print them.
        testusers::loginUser({110110, 110111, 110213});
        Editor stored(d.interId);
        // The copied function refers to the same counter, so chooserRuns covers both windows.
        stored.w->runChooser = e.w->runChooser;
        MsgBoxRecorder storedBoxes; // the editor's opening took the recorder over
        QTest::mouseClick(stored.w->sbprintbill, Qt::LeftButton);
        QCOMPARE(storedBoxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        QCOMPARE(chooserRuns, 0);
        // Neither refusal leaves a print entry in the log.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FFunction = '打印'").toInt(), 0);
    }

    void theChooserGetsTheOrder_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("preview") << true;
        QTest::newRow("print") << false;
    }

    void theChooserGetsTheOrder()
    {
        QFETCH(bool, preview);
        Db db;
        // The setting names a template of another kind. The chooser must open for the order all
        // the same.
        SysParas.ONLYMODULE = QStringLiteral("送货单(三联241x93)"); // the delivery note's only
        BillDocument d = order(QStringLiteral("甲公司"), twoLines());
        QVERIFY(save(d).saved);
        // A void order can still be previewed and printed.
        sql::exec("UPDATE cqorderbill SET FBillStatus = '已作废'");
        Editor e(d.interId);
        QVariantMap seen;
        // Copies what the window handed to the chooser and returns without showing it, so nothing
        // is printed.
        e.w->runChooser = [&](Tfrmbillprintselect& c) {
            seen = {{"id", c.l_InterID}, {"fn", c.l_GongnengID}, {"preview", c.l_IfPreview}, {"sql", c.l_DATASQL}};
        };
        MsgBoxRecorder boxes;
        QTest::mouseClick(preview ? e.w->sppreviewbill : e.w->sbprintbill, Qt::LeftButton);
        // SysParas outlives this test, so the setting is cleared before the first check that could
        // end the test early.
        SysParas.ONLYMODULE.clear();
        QCOMPARE(seen.value("id").toString(), QString::number(d.interId));
        // 102 is the order's number in the bill type table, the same one that Db writes its prefix
        // under.
        QCOMPARE(seen.value("fn").toInt(), 102);
        QCOMPARE(seen.value("preview").toInt(), preview ? 1 : 0);
        QCOMPARE(seen.value("sql").toString(), QString());
        QVERIFY(boxes.shown.empty());
        // Nothing was printed, yet the request is logged once.
        QSqlQuery q = sql::exec("SELECT FModule, FMemo FROM piOperation WHERE FFunction = '打印'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), BillParas.name(kindid::SalesOrder));
        QCOMPARE(q.value(1).toString(), d.billNo);
        QVERIFY(!q.next());
        // The order keeps no printed-by pair; its state is unchanged.
        QCOMPARE(sql::scalar("SELECT FBillStatus FROM cqorderbill WHERE FEntryID = 1").toString(),
                 QStringLiteral("已作废"));
    }

    void printedOnTheDefaultOrderTemplate()
    {
        Db db;
        // This test needs a real print queue and fails without one; it is not skipped.
        QVERIFY2(!printtest::testPrinter().isEmpty(),
                 "MERLO_TEST_PRINTER is not set: source the test printer settings");
        // A customer of this run only: several programs print on the queue.
        QString name = QStringLiteral("华东订货商");
        // Each digit of the process id and of a random number becomes a Chinese numeral, 407 for
        // example 四零七, so the name stays plain Chinese text that can be searched for in the PDF.
        const QString digits = QStringLiteral("零一二三四五六七八九");
        for (const QChar c : QString::number(QCoreApplication::applicationPid())
                                 + QString::number(QRandomGenerator::global()->bounded(1000)))
            name += digits.at(c.digitValue());
        BillDocument d = order(name, twoLines());
        QVERIFY(save(d).saved);
        // The default order template on its own, read back from a PDF.
        {
            BillPrinter p;
            QString message;
            QVERIFY2(p.LoadTemplate(QStringLiteral("销售订单(241x93)"), &message), qPrintable(message));
            p.PrepareBill(102, 0, QString::number(d.interId), QString());
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
            p.report().ExportPdf(pdf);
            const QString text = reporttest::squeezed(reporttest::pdfText(pdf));
            QVERIFY2(text.contains(QStringLiteral("合同号码: HT-1")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("客户名称: ") + name));
            QVERIFY(text.contains(QStringLiteral("3,000.00")));
            // The total of both lines, 100 and 3,000; the check below looks for the same sum in
            // words.
            QVERIFY(text.contains(QStringLiteral("3,100.00")));
            QVERIFY(text.contains(QStringLiteral("叁仟壹佰元整")));
        }
        Editor e(d.interId);
        // A header changed on screen and not saved prints as last saved.
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        e.w->ptitle->setValue(QStringLiteral("fmemo"), QStringLiteral("未保存备注"));
        SysParas.PRINTERNAME = printtest::testPrinter();
        // Works the real chooser as a user would, but turns the printer dialog off, since nobody
        // is there to answer it.
        e.w->runChooser = [](Tfrmbillprintselect& c) {
            c.show();
            c.selectTemplate(QStringLiteral("销售订单(241x93)"));
            c.cbprint->setCurrentIndex(0);
            c.cbshowdialog->setChecked(false);
            c.btnyes->click();
            c.close();
        };
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->sbprintbill, Qt::LeftButton);
        // Cleared before the checks, so a failure here does not leave the test printer set for the
        // tests that follow.
        SysParas.PRINTERNAME.clear();
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
        // The file is found by the customer's name, which is why that name has to be unique to
        // this run.
        const QString file = printtest::waitForPrintedFile(name);
        QVERIFY2(!file.isEmpty(), "the print queue wrote no PDF of this order");
        // The queue's converter keeps Chinese text as text.
        const QString text = reporttest::pdfText(file).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("销售订单")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("叁仟壹佰元整")));
        QVERIFY(text.contains(QStringLiteral("四色")));
        // The print is made from the stored order: the remark typed after opening is missing and
        // the saved one is there.
        QVERIFY(!text.contains(QStringLiteral("未保存备注")));
        // One entry for the print from the window. The PDF exported directly from BillPrinter
        // above is not logged.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FFunction = '打印'").toInt(), 1);
    }

    void quotedLinesCannotBeDeletedInTheGrid()
    {
        Db db;
        BillDocument d = order(QStringLiteral("甲公司"), twoLines());
        QVERIFY(save(d).saved);
        deliver(70, d.interId, 1, 30);
        Editor e(d.interId);
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QVERIFY(e.w->b_IfEdit);
        MsgBoxRecorder boxes;
        // Puts the cursor on the quoted line, the one both commands below act on.
        e.w->advgrid->setCurrentCell(e.col(fld::FQTY), 1);
        e.w->ndeleterowClick();
        e.w->nmovedownClick();
        // One refusal from each command and no other box. The grid stops the change at once, with
        // the text that the save gives in quotedLinesKeepTheirPlaces().
        QCOMPARE(boxes.texts(), QStringList(2, QStringLiteral("该订单已有送货记录，不能删除或移动订单行！")));
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("RV"));
    }
};

// Supplies main() with an application object for the windows. The class is declared in this source
// file, so the generated moc code has to be included after it.
QTEST_MAIN(TestOrderBill)
#include "tst_db_orderbill.moc"
