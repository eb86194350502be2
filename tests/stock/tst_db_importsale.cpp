// Open delivery-note lines into the stock-out bills: the picker's query (a
// shipped quantity never recorded counts 0), its rows with a subtotal per
// note and the footer, the one-customer check, the line a stock-out bill
// takes of a note line, and "引入" of both stock-out editors: the product
// editor's save ships the lines, the material editor's changes no note, and
// a line that vanished meanwhile is left out.
#include "StockBillEditor.h"
#include "StockWindowKit.h"

#include "BillDocument.h"
#include "BillFields.h"
#include "BillSettings.h"
#include "OpenSaleLines.h"
#include "SaleLineImport.h"
#include "grid/StringGrid.h"
#include "uniImportSale.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

using namespace bills;
using namespace saleimport;
using namespace stockkit;
using orderimport::PickerRow;

namespace {

// Follows delivery-note lines from cqsalebill into stock-out bills, against a test database. The
// query, row layout, line reader and line writer are first called on their own; later tests click
// through the picker window and both stock-out editors. Every test builds a Db before anything
// else touches the database, then noteLine stores NoteLine values, of which a test names just
// those it cares about. In the editor tests the runImportPicker hook plays the user: it runs
// inside the click on the editor's import button, ticks lines and closes the picker. Saved results
// are read back with SQL.
struct NoteLine {
    qint64 id = 1;
    int entry = 1;
    int ftype = 1;
    QString customer = QStringLiteral("甲公司");
    QString model = QStringLiteral("BV");
    double qty = 10;
    QVariant out = 0.0; // NULL: never recorded
    double price = 3;
    // The weight of the whole line, not of one unit: 10 units weigh 50 together.
    double weight = 50;
    // Today, so that a line falls into the range the picker shows when it opens.
    QDate date = QDate::currentDate();
    QString state = QStringLiteral("未审核");
};

// Stores one note line. Bill and contract number derive from the id (7 gives XS-7 and HT-7) and
// the amount from quantity times price, so tests can predict them. The segment text and FCQTY1 are
// filled as well, to show later that an import leaves them behind.
void noteLine(const NoteLine& n)
{
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fcontractno, "
                       "FBillStatus, fbianma, fname, fxinghao, fguige, fcolor, fpack, funit, fqty, FOutQty, fprice, "
                       "famount, FWeight, fdescription, ffenduan, FCQTY1) VALUES (:i, :e, :t, :no, :d, :cs, :ht, :s, "
                       "'P01', '电线', :m, '2.5', '红', '100米/卷', '米', :q, :out, :p, :a, :w, '国标', '3段', 7)"),
        {{"i", n.id},
         {"e", n.entry},
         {"t", n.ftype},
         {"no", QStringLiteral("XS-%1").arg(n.id)},
         {"d", n.date},
         {"cs", n.customer},
         {"ht", QStringLiteral("HT-%1").arg(n.id)},
         {"s", n.state},
         {"m", n.model},
         {"q", n.qty},
         {"out", n.out},
         {"p", n.price},
         {"a", n.qty * n.price},
         {"w", n.weight}});
}

BillSettings patterns()
{
    BillSettings s;
    s.qtyround = s.priceround = s.jineround = s.weighrround = QStringLiteral("#0.00");
    return s;
}

// Ticks the picker's line of note `id`, line `entry`, as a click does.
void tick(TfrmImportSale& p, qint64 id, qint64 entry)
{
    // Finds the row by the two id columns, which are readable although hidden. The picker must be
    // visible first, since the click goes to the position where the cell is laid out.
    StringGrid& g = *p.advgrid;
    // Starts below the header and stops before the footer.
    for (int r = 1; r < g.footerRow(); ++r) {
        if (g.cells(ColInterId, r).toLongLong() != id || g.cells(ColEntryId, r).toLongLong() != entry)
            continue;
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, g.cellRect(ColCheck, r).center());
        // A click toggles the box, so ticking a line that is already ticked would fail here.
        QVERIFY2(g.checkBoxState(ColCheck, r), "the click did not tick the box");
        return;
    }
    QFAIL("delivery line not listed");
}

void showPicker(TfrmImportSale& p)
{
    p.show();
    // Waits until the window is on screen; before that, cell positions may not be final and clicks
    // could miss.
    QVERIFY(QTest::qWaitForWindowExposed(&p));
}

} // namespace

class TestImportSale : public QObject {
    Q_OBJECT
private slots:
    void openQuantities_data()
    {
        QTest::addColumn<int>("ftype");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QVariant>("out");
        QTest::addColumn<QString>("open"); // "" not listed
        QTest::newRow("fully shipped") << 1 << 10.0 << QVariant(10.0) << "";
        QTest::newRow("four shipped") << 1 << 10.0 << QVariant(4.0) << "6.00";
        // In SQL, 10 minus NULL is NULL and no comparison with it holds, so without treating NULL
        // as 0 this line would drop off the list.
        QTest::newRow("never recorded (NULL)") << 1 << 10.0 << QVariant() << "10.00";
        // 10 - 12 = -2: nothing is left to ship, so the line is not listed, just as with exactly
        // 0.
        QTest::newRow("over-shipped") << 1 << 10.0 << QVariant(12.0) << "";
        // The quantity is stored as -10 but the shipped amount as +4, so the open part is |-10| -
        // 4 = 6, not -14.
        QTest::newRow("a return, stored negative") << 2 << -10.0 << QVariant(4.0) << "6.00";
    }
    void openQuantities()
    {
        QFETCH(int, ftype);
        QFETCH(double, qty);
        QFETCH(QVariant, out);
        QFETCH(QString, open);
        Db db;
        noteLine({.ftype = ftype, .qty = qty, .out = out});
        const QDate today = QDate::currentDate();
        // The same day serves as start and end, so both ends of the range must be inclusive.
        const QList<SaleLine> lines = QueryOpenSaleLines(ftype, today, today, QString());
        QCOMPARE(lines.size(), open.isEmpty() ? 0 : 1);
        // Asks for the other kind, 2 for 1 and 1 for 2, to show that deliveries and returns do not
        // mix.
        QCOMPARE(QueryOpenSaleLines(ftype == 1 ? 2 : 1, today, today, QString()).size(), 0);
        if (open.isEmpty())
            return;
        const QList<PickerRow> rows = LayOutRows(lines, QStringLiteral("#0.00"), 3);
        // Holds for the return as well: -10 is shown as 10.00.
        QCOMPARE(rows.front().cells[ColQty], QStringLiteral("10.00"));
        QCOMPARE(rows.front().cells[ColOpen], open);
    }

    void datesCustomerAndState()
    {
        Db db;
        const QDate d(2024, 5, 6);
        noteLine({.id = 1, .date = d});
        noteLine({.id = 2, .customer = QStringLiteral("乙公司"), .date = d});
        noteLine({.id = 3, .date = d.addDays(1)});
        noteLine({.id = 4, .date = d, .state = QStringLiteral("已作废")});
        // Notes 1, 2 and 4 count. The state 已作废 does not keep note 4 off the list; note 3 is
        // missing because it is a day later.
        QCOMPARE(QueryOpenSaleLines(1, d, d, QString()).size(), 3);
        QCOMPARE(QueryOpenSaleLines(1, d, d.addDays(1), QString()).size(), 4);
        // The customer box is compared without letter case; a quote is only a character.
        noteLine({.id = 5, .customer = QStringLiteral("Abc's"), .date = d});
        const QList<SaleLine> abc = QueryOpenSaleLines(1, d, d, QStringLiteral("ABC'S"));
        QCOMPARE(abc.size(), 1);
        QCOMPARE(abc.front().interId, 5);
        QCOMPARE(QueryOpenSaleLines(1, d, d, QStringLiteral("丙公司")).size(), 0);
        // Takes note ids and gives each customer once: notes 1 and 4 belong to the same customer
        // and yield one name, notes 1 and 2 yield two.
        QCOMPARE(CustomersOf({1, 4}), QStringList{QStringLiteral("甲公司")});
        QCOMPARE(CustomersOf({1, 2}).size(), 2);
    }

    void everyFieldReadsIntoItsPlace()
    {
        Db db;
        const QDate d(2024, 5, 6);
        // A return: stored negative, listed by its size.
        noteLine({.id = 7,
                  .entry = 3,
                  .ftype = 2,
                  .customer = QStringLiteral("乙公司"),
                  .model = QStringLiteral("RVV"),
                  .qty = -10,
                  .out = 4.0,
                  .date = d});
        // Every compared value except the number of lines is a field of this one return, so two
        // swapped columns in the query would show up below.
        const QList<SaleLine> lines = QueryOpenSaleLines(2, d, d, QString());
        QCOMPARE(lines.size(), 1);
        const SaleLine& l = lines.front();
        QCOMPARE(l.interId, 7);
        QCOMPARE(l.entryId, 3);
        QCOMPARE(l.customer, QStringLiteral("乙公司"));
        QCOMPARE(l.date, d);
        QCOMPARE(l.billNo, QStringLiteral("XS-7"));
        QCOMPARE(l.ownNo, QString()); // a note has no own number
        QCOMPARE(l.contractNo, QStringLiteral("HT-7"));
        QCOMPARE(l.model, QStringLiteral("RVV"));
        QCOMPARE(l.spec, QStringLiteral("2.5"));
        QCOMPARE(l.colour, QStringLiteral("红"));
        QCOMPARE(l.pack, QStringLiteral("100米/卷"));
        QCOMPARE(l.qty, 10.0);
        QCOMPARE(l.fenduan, QStringLiteral("3段"));
        QVERIFY(!l.deliveryDate.isValid()); // nor a delivery date
        QCOMPARE(l.unit, QStringLiteral("米"));
        // 10 in size less 4 shipped.
        QCOMPARE(l.open, 6.0);
    }

    void rowsWithSubtotalsAndFooter()
    {
        Db db;
        noteLine({.id = 7, .entry = 1, .qty = 10, .out = 4.0});
        noteLine({.id = 7, .entry = 2, .qty = 20});
        noteLine({.id = 9, .entry = 1, .qty = 5, .out = 5.0}); // shipped: not listed, no subtotal
        // Stored after note 9 on purpose of no order: the rows still come out by note, 7 before 8.
        noteLine({.id = 8, .entry = 1, .qty = 2.5});
        const QDate today = QDate::currentDate();
        const QList<PickerRow> rows = LayOutRows(QueryOpenSaleLines(1, today, today, QString()),
                                                 QStringLiteral("#0.00"), 4);
        using K = PickerRow::Kind;
        QCOMPARE(rows.size(), 6);
        const QList<K> kinds{K::Line, K::Line, K::Subtotal, K::Line, K::Subtotal, K::Footer};
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].kind, kinds[i]);
        QCOMPARE(rows[0].cells[ColNo], QStringLiteral("1"));
        QCOMPARE(rows[1].cells[ColNo], QStringLiteral("2"));
        // The number follows the grid row, not the count of lines: the subtotal takes up row 3
        // without showing a number, so the next line is 4.
        QCOMPARE(rows[3].cells[ColNo], QStringLiteral("4"));
        QCOMPARE(rows[2].cells[ColNo], QString());
        // Header texts on a note's first line only.
        QCOMPARE(rows[0].cells[ColBillNo], QStringLiteral("XS-7"));
        QCOMPARE(rows[0].cells[ColContract], QStringLiteral("HT-7"));
        for (int c : {int(ColCustomer), int(ColDate), int(ColBillNo), int(ColContract)})
            QVERIFY(rows[1].cells[c].isEmpty());
        QCOMPARE(rows[1].cells[ColModel], QStringLiteral("BV"));
        QCOMPARE(rows[3].cells[ColCustomer], QStringLiteral("甲公司"));
        QCOMPARE(rows[2].cells[ColCustomer], QStringLiteral("本单小计"));
        QCOMPARE(rows[2].cells[ColQty], QStringLiteral("30.00"));
        // 6 still open on the first line plus the full 20 of the second.
        QCOMPARE(rows[2].cells[ColOpen], QStringLiteral("26.00"));
        QCOMPARE(rows[4].cells[ColOpen], QStringLiteral("2.50"));
        QCOMPARE(rows[5].cells[ColCustomer], QStringLiteral("所有合计"));
        // The footer uses the number of decimals passed last, here 4, while lines and subtotals
        // follow the pattern "#0.00". 30 + 2.5 gives 32.5000.
        QCOMPARE(rows[5].cells[ColQty], QStringLiteral("32.5000"));
        QCOMPARE(rows[5].cells[ColOpen], QStringLiteral("28.5000"));

        // Without lines there is still one empty row above the footer, whose totals read 0 with
        // the two decimals asked for.
        const QList<PickerRow> none = LayOutRows({}, QStringLiteral("#0.00"), 2);
        QCOMPARE(none.size(), 2);
        QCOMPARE(none[0].kind, K::Empty);
        QCOMPARE(none[1].cells[ColOpen], QStringLiteral("0.00"));
    }

    void theLineAStockOutBillTakes()
    {
        Db db;
        noteLine({.id = 7, .entry = 2, .qty = 10, .out = 4.0, .price = 3, .weight = 50});
        // Reads the line afresh by note id and line number; the optional is empty when the line no
        // longer exists.
        const std::optional<SaleLineValues> v = ReadSaleLine({7, 2});
        QVERIFY(v);
        BillDocument d(MaterialStockOut);
        BillLine& line = d.addLine();
        // Gives each field an empty text first, so that those still empty afterwards were left
        // alone by WriteImportedLine.
        for (const char* f :
             {"fbianma", "fname", "fxinghao", "fguige", "fcolor", "fpack", "funit", "fdescription", "fqty", "fprice",
              "famount", "FWeight", "FSaleInterID", "FSaleEntryID", "ffenduan", "FCQTY1"})
            line.setText(f, QString());
        WriteImportedLine(line, *v, patterns());
        // The bill takes the open 6, not the ordered 10.
        QCOMPARE(line.text(fld::FQTY), QStringLiteral("6.00"));
        QCOMPARE(line.text(fld::FPRICE), QStringLiteral("3.00"));
        // Worked out anew as 6 x 3; the amount stored with the note line is 30.
        QCOMPARE(line.text(fld::FAMOUNT), QStringLiteral("18.00"));
        QCOMPARE(line.text("FWeight"), QStringLiteral("30.00")); // what 6 of the 10 weigh
        QCOMPARE(line.text("fpack"), QStringLiteral("100米/卷"));
        QCOMPARE(line.text("fdescription"), QStringLiteral("国标"));
        QCOMPARE(line.text("FSaleInterID"), QStringLiteral("7"));
        QCOMPARE(line.text("FSaleEntryID"), QStringLiteral("2"));
        // What the note line holds beyond that stays out.
        QCOMPARE(line.text("ffenduan"), QString());
        QCOMPARE(line.text("FCQTY1"), QString());
        QCOMPARE(v->billNo, QStringLiteral("XS-7"));
        QCOMPARE(ImportMemo(v->billNo), QStringLiteral("从销售送货单:XS-7引用生成"));
        QVERIFY(!ReadSaleLine({7, 3}));
    }

    void thePickerChecksOneCustomer()
    {
        Db db;
        noteLine({.id = 1, .entry = 1});
        noteLine({.id = 1, .entry = 2, .model = QStringLiteral("RVV")});
        noteLine({.id = 2, .entry = 1, .customer = QStringLiteral("乙公司")});
        noteLine({.id = 3, .entry = 1, .date = QDate::currentDate().addYears(-2)}); // outside this month
        TfrmImportSale p;
        showPicker(p);
        QCOMPARE(p.windowTitle(), QStringLiteral("将送货单(或退货单)内容引入到出仓单，快捷生成出仓单"));
        QCOMPARE(p.pResult->text(), QStringLiteral(" 从送货单引入"));
        QVERIFY(p.width() >= 920);
        StringGrid& g = *p.advgrid;
        // Rows 1-2, subtotal 3, row 4, subtotal 5, footer 6.
        QCOMPARE(g.footerRow(), 6);
        QCOMPARE(g.cells(ColCustomer, 3), QStringLiteral("本单小计"));
        QCOMPARE(g.cellColor(ColModel, 3), QColor(255, 128, 255));
        QCOMPARE(g.cells(ColCustomer, 6), QStringLiteral("所有合计"));
        // A subtotal has no box, so it cannot be chosen for import.
        QVERIFY(!g.hasCheckBox(ColCheck, 3));
        QVERIFY(g.isColumnHidden(ColInterId) && g.isColumnHidden(ColEntryId));
        QCOMPARE(g.cells(ColOpen, 0), QStringLiteral("未出数量"));

        // Must exist before the clicks below, because their messages are read back from it.
        MsgBoxRecorder boxes;
        QTest::mouseClick(p.spImport, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("选择一个或几个产品，才可以进行引入！"));
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Error);
        // Both lines are valid on their own; what is refused is the pair, as notes 1 and 2 have
        // different customers.
        tick(p, 1, 2);
        tick(p, 2, 1);
        QTest::mouseClick(p.spImport, Qt::LeftButton);
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！"));
        // A refusal leaves the picker open and bOK unset, so the choice can be corrected.
        QVERIFY(!p.bOK && p.isVisible());

        // The customer box narrows the list to one customer.
        p.edcs->setEditText(QStringLiteral("乙公司"));
        p.sprefreshClick();
        // One line, its subtotal and the footer.
        QCOMPARE(g.footerRow(), 3);
        // The reload has dropped the earlier ticks: this line was ticked before, and tick() would
        // fail if the click now cleared it.
        tick(p, 2, 1);
        QTest::mouseClick(p.spImport, Qt::LeftButton);
        QVERIFY(p.bOK);
        // The two lists run in parallel: the same index in sInterID and sEntryID names one note
        // line.
        QCOMPARE(p.sInterID, QStringList{QStringLiteral("2")});
        QCOMPARE(p.sEntryID, QStringList{QStringLiteral("1")});
        QVERIFY(!p.isVisible());

        TfrmImportSale returns;
        // Set before the window is shown, as the caption and the list both depend on it.
        returns.l_type = 2;
        showPicker(returns);
        QCOMPARE(returns.pResult->text(), QStringLiteral(" 从退货单引入"));
        QCOMPARE(returns.advgrid->footerRow(), 2); // no return lines: one empty row
        QTest::mouseClick(returns.spExit, Qt::LeftButton);
        QVERIFY(!returns.bOK);
    }

    void productStockOutImportShipsTheLines()
    {
        Db db;
        noteLine({.id = 7, .entry = 1, .qty = 10, .out = 4.0, .price = 3});
        noteLine({.id = 7, .entry = 2, .model = QStringLiteral("RVV"), .qty = 20, .price = 2});
        noteLine({.id = 8, .entry = 1, .model = QStringLiteral("YJV"), .qty = 5, .price = 1});
        // A stored stock-out bill is shown: the import asks first.
        sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FBillStatus, fxinghao, fqty) "
                  "VALUES (30, 1, 2, 'CC-30', '成品仓库', '未审核', 'BV', -1)");
        // Opens on stored bill 30, so the import has a bill to abandon and must ask.
        Editor<bills::ProductStockOut> e(30);
        {
            // Lives in its own block so that it is gone before the recorder answering yes takes
            // over.
            MsgBoxRecorder no;
            no.answer(false);
            int pickers = 0;
            e.w->runImportPicker = [&](TfrmImportSale&) { ++pickers; };
            QTest::mouseClick(e.w->spImport, Qt::LeftButton);
            QCOMPARE(no.lastText(),
                     QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张产品出仓单，继续吗？"));
            // After a "no" the picker is not even opened, and bill 30 stays in the editor.
            QCOMPARE(pickers, 0);
            QCOMPARE(e.w->l_InterID, 30);
        }
        MsgBoxRecorder yes;
        yes.answer(true);
        e.w->runImportPicker = [&](TfrmImportSale& p) {
            QCOMPARE(p.l_type, 1);
            showPicker(p);
            tick(p, 7, 1);
            tick(p, 7, 2);
            tick(p, 8, 1);
            // Line 7/2 goes away before the import reads it.
            sql::exec("DELETE FROM cqsalebill WHERE FInterID = 7 AND FEntryID = 2");
            // The picker hands over three keys although one row is already deleted; the editor
            // finds out when it reads the lines.
            QTest::mouseClick(p.spImport, Qt::LeftButton);
        };
        QTest::mouseClick(e.w->spImport, Qt::LeftButton);
        // 0 marks a new bill without a number in the database; bill 30 is left behind.
        QCOMPARE(e.w->l_InterID, 0);
        QCOMPARE(e.title(), QStringLiteral(" 产品出仓单 - 编辑"));
        QVERIFY(e.w->b_IfEdit);
        // The header and two lines. The vanished 7/2 leaves no gap, so YJV moves up to row 2 and
        // is numbered 2.
        QCOMPARE(e.w->advgrid->rowCount(), 3);
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("6.00"));
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("18.00"));
        QCOMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("YJV"));
        // Each imported line remembers the note line it came from; the save needs this link to
        // record the shipment.
        QCOMPARE(e.cell(QStringLiteral("FSaleInterID"), 2), QStringLiteral("8"));
        QCOMPARE(e.w->advgrid->cells(0, 2), QStringLiteral("2"));
        // There is one memo for lines from two notes, and the last line brought in decides it.
        QCOMPARE(e.w->header(QStringLiteral("fmemo")), QStringLiteral("从销售送货单:XS-8引用生成"));
        // 6 + 5 units here, and amounts of 18 + 5 below.
        QCOMPARE(e.w->pqty->text(), QStringLiteral("11.00"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("23.00"));

        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY2(e.w->l_InterID > 0, qPrintable(yes.lastText()));
        // The product stock-out bill ships what it drew.
        QCOMPARE(sql::scalar("SELECT FOutQty FROM cqsalebill WHERE FInterID = 7 AND FEntryID = 1").toDouble(), 6.0);
        // Note 7/1 ends at 6, what this bill ships, not at the stored 4 plus 6; note 8/1 goes from
        // 0 to its full 5.
        QCOMPARE(sql::scalar("SELECT FOutQty FROM cqsalebill WHERE FInterID = 8 AND FEntryID = 1").toDouble(), 5.0);
    }

    void materialStockOutImportLeavesTheNotes()
    {
        Db db;
        noteLine({.id = 7, .entry = 1, .qty = 10, .out = 4.0, .price = 3, .weight = 50});
        // An empty QVariant is bound as NULL, so this line reaches the editor with no recorded
        // shipment and is offered in full.
        noteLine({.id = 9, .entry = 1, .model = QStringLiteral("YJV"), .qty = 2, .out = QVariant(), .price = 5});
        noteLine({.id = 9, .entry = 2, .model = QStringLiteral("RVV"), .qty = 1, .price = 1});
        Editor<bills::MaterialStockOut> e;
        // Typed lines of a new bill are replaced once the question says so.
        e.type(fld::FXINGHAO, 1, QStringLiteral("T8"));
        // Two typed rows make the new bill count as changed, which calls for a different question
        // than a stored bill does.
        e.type(fld::FXINGHAO, 2, QStringLiteral("T9"));
        MsgBoxRecorder boxes;
        boxes.answer(true);
        e.w->runImportPicker = [&](TfrmImportSale& p) {
            showPicker(p);
            // Ticked out of order on purpose: the result must follow the grid, 7/1 before 9/1.
            tick(p, 9, 2);
            tick(p, 7, 1);
            tick(p, 9, 1);
            sql::exec("DELETE FROM cqsalebill WHERE FInterID = 9 AND FEntryID = 2");
            QTest::mouseClick(p.spImport, Qt::LeftButton);
        };
        QTest::mouseClick(e.w->spImport, Qt::LeftButton);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并从送货单引入吗？")});
        QCOMPARE(e.title(), QStringLiteral(" 材料出库单 - 编辑"));
        // Grid order, the vanished line left out, the memo from the last line brought in.
        QCOMPARE(e.w->advgrid->rowCount(), 3);
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("6.00"));
        QCOMPARE(e.cell(fld::FWEIGHT, 1), QStringLiteral("30.00")); // 6 of the 10 the note line weighs 50 for
        QCOMPARE(e.cell(fld::FXINGHAO, 2), QStringLiteral("YJV"));
        QCOMPARE(e.cell(fld::FQTY, 2), QStringLiteral("2.00"));
        QCOMPARE(e.cell(fld::FAMOUNT, 2), QStringLiteral("10.00"));
        QCOMPARE(e.w->header(QStringLiteral("fmemo")), QStringLiteral("从销售送货单:XS-9引用生成"));
        // 6 x 3 + 2 x 5.
        QCOMPARE(e.w->pamount->text(), QStringLiteral("28.00"));

        // Snapshot of the shipped quantities, taken after the deletion and before the save. The
        // fixed order makes the two lists comparable, and NULL becomes an empty text, so a change
        // from NULL to 0 would be noticed too.
        const QStringList notesBefore = [] {
            QStringList r;
            QSqlQuery q = sql::exec("SELECT FInterID, FEntryID, FOutQty FROM cqsalebill ORDER BY FInterID, FEntryID");
            while (q.next())
                r << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
            return r;
        }();
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY2(e.w->l_InterID > 0, qPrintable(boxes.lastText()));
        // Stock-out quantities are stored negative, hence -6 for the 6 on screen. The link to the
        // note line is kept even though this kind ships nothing on the note.
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = :i AND ftype = 12 AND FSaleInterID = 7 "
                       "AND FSaleEntryID = 1 AND fqty = -6",
                       {{"i", e.w->l_InterID}}),
                 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill WHERE FSaleInterID = 9 AND FSaleEntryID = 1"), 1);
        QStringList notesAfter;
        QSqlQuery q = sql::exec("SELECT FInterID, FEntryID, FOutQty FROM cqsalebill ORDER BY FInterID, FEntryID");
        while (q.next())
            notesAfter << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
        QCOMPARE(notesAfter, notesBefore);
        // The same lines are offered again.
        const QDate today = QDate::currentDate();
        // 7/1 still has 6 open and 9/1 its full 2; after a product stock-out they would be gone.
        QCOMPARE(QueryOpenSaleLines(1, today, today, QString()).size(), 2);

        // Shown as stored: the import asks, and a cancelled picker leaves a new empty bill.
        boxes.answer(true);
        // Replaces the hook that ticked lines; this one leaves by the exit button.
        e.w->runImportPicker = [&](TfrmImportSale& p) {
            showPicker(p);
            QTest::mouseClick(p.spExit, Qt::LeftButton);
        };
        QTest::mouseClick(e.w->spImport, Qt::LeftButton);
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张材料出库单，继续吗？"));
        // The stored bill is given up once the question is answered with yes, before the picker's
        // result is known, so cancelling does not bring it back.
        QCOMPARE(e.w->l_InterID, 0);
        QVERIFY(e.w->b_IfEdit);
        // The title ends in 新增 for an empty new bill, whereas a completed import shows 编辑.
        QCOMPARE(e.title(), QStringLiteral(" 材料出库单 - 新增"));
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QString());
    }

    void importNeedsTheEditRight()
    {
        Db db;
        // Replaces the administrator that Db logged in, so it has to follow Db and precede the
        // editor.
        testusers::loginUser({130310});
        Editor<bills::MaterialStockOut> e;
        int pickers = 0;
        e.w->runImportPicker = [&](TfrmImportSale&) { ++pickers; };
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spImport, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        // The right is checked before the picker opens, not when its lines are taken over.
        QCOMPARE(pickers, 0);
    }
};

// Creates a QApplication, which the picker and editor windows need.
QTEST_MAIN(TestImportSale)
#include "tst_db_importsale.moc"
