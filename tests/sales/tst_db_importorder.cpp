// Open order lines into a delivery note: the picker's query (a delivered
// quantity never recorded counts 0), its rows with a subtotal per order, the
// one-customer check, and the editor's "引入" up to the save that brings the
// order's delivered quantity up to date.
#include "SaleBillKit.h"

#include "BillFields.h"
#include "MsgBox.h"
#include "OpenOrderLines.h"
#include "grid/StringGrid.h"
#include "uniImportOrder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace salekit;
using namespace orderimport;
namespace fld = bills::fld;

namespace {

// Tests name just the fields that matter to them. Designated initializers must follow the
// declaration order, so moving a field here breaks the calls that name it. The default line is
// dated today, has 100 ordered at 2.5, and binds NULL for the delivered quantity and the weight.
struct OrderLineRow {
    qint64 id = 1;
    int entry = 1;
    QString customer = QStringLiteral("甲公司");
    QString model = QStringLiteral("BV");
    QString spec = QStringLiteral("2.5");
    double qty = 100;
    QVariant delivered{}; // NULL: never recorded
    double price = 2.5;
    QDate date = QDate::currentDate();
    QVariant weight{};
};

void orderLine(const OrderLineRow& o)
{
    // The three numbers come from the id, so order 5 is DD-5, ZB-5 and HT-5 and a test can tell
    // which one was copied. The amount is for the whole quantity, 100 * 2.5 = 250, and the
    // delivery date is ten days after the order date. The fixed texts, such as the address and the
    // memo, are what later tests look for.
    sql::exec(
        QStringLiteral("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fzbbillno, FDate, fcs, faddress, "
                       "fcontractno, fmemo, fyewuyuan, FBillStatus, fbianma, fname, fxinghao, fguige, fcolor, "
                       "fpack, funit, fqty, foutqty, fprice, famount, fweight, fdescription, FGRCB, fjhdate, "
                       "FCQTY1) VALUES (:id, :e, :no, :own, :d, :cs, '北京路8号', :ht, '急件', '王五', '已审核', "
                       "'P01', '电线', :m, :g, '红', '100米/卷', '米', :q, :out, :p, :a, :w, '国标', 1.8, :jh, 3)"),
        {{"id", o.id},
         {"e", o.entry},
         {"no", QStringLiteral("DD-%1").arg(o.id)},
         {"own", QStringLiteral("ZB-%1").arg(o.id)},
         {"d", o.date},
         {"cs", o.customer},
         {"ht", QStringLiteral("HT-%1").arg(o.id)},
         {"m", o.model},
         {"g", o.spec},
         {"q", o.qty},
         {"out", o.delivered},
         {"p", o.price},
         {"a", o.qty * o.price},
         {"w", o.weight},
         {"jh", o.date.addDays(10)}});
}

QList<qint64> entriesOf(const QList<OrderLine>& lines)
{
    QList<qint64> out;
    for (const OrderLine& l : lines)
        out << l.interId * 100 + l.entryId;
    return out;
}

int count(const QString& statement, const Binds& b = {})
{
    // A result that is not a number would read as 0, so this suits COUNT queries.
    return sql::scalar(statement, b).toInt();
}

// Ticks the picker's line of order `id`, line `entry`, as a click does.
void tick(TfrmImportOrder& p, qint64 id, qint64 entry)
{
    StringGrid& g = *p.advgrid;
    // Row 0 is the header and the footer is left out. Text that is not a number converts to 0, so
    // a row without ids cannot match an order id from 1 up.
    for (int r = 1; r < g.footerRow(); ++r) {
        if (g.cells(ColInterId, r).toLongLong() != id || g.cells(ColEntryId, r).toLongLong() != entry)
            continue;
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, g.cellRect(ColCheck, r).center());
        // A failed check here leaves only this helper. The failure is recorded, but the calling
        // test goes on to its next line.
        QVERIFY2(g.checkBoxState(ColCheck, r), "the click did not tick the box");
        return;
    }
    QFAIL("order line not listed");
}

int ticked(const TfrmImportOrder& p)
{
    // Each row adds 0 or 1. The box is asked for first because subtotal rows have none.
    int n = 0;
    for (int r = 1; r < p.advgrid->footerRow(); ++r)
        n += p.advgrid->hasCheckBox(ColCheck, r) && p.advgrid->checkBoxState(ColCheck, r);
    return n;
}

} // namespace

// Apart from rowsWithSubtotals, which works on lines built in memory, each test creates its own Db
// before seeding orders. The Db also logs in the administrator and resets some settings, so a
// test's own login or setting has to come after it.
class TestImportOrder : public QObject {
    Q_OBJECT
private slots:
    void openQuantities_data()
    {
        // Each case is measured against 100 ordered: 99.5 delivered leaves 0.50 and is listed,
        // while 120 would leave -20 and is not.
        QTest::addColumn<QVariant>("delivered");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("open");
        QTest::newRow("fully delivered") << QVariant(100.0) << false << QString();
        QTest::newRow("half a metre open") << QVariant(99.5) << true << QStringLiteral("0.50");
        QTest::newRow("never delivered (NULL)") << QVariant() << true << QStringLiteral("100.00");
        QTest::newRow("over-delivered") << QVariant(120.0) << false << QString();
    }
    void openQuantities()
    {
        QFETCH(QVariant, delivered);
        QFETCH(bool, listed);
        QFETCH(QString, open);
        Db db;
        orderLine({.delivered = delivered});
        const QDate today = QDate::currentDate();
        const QList<OrderLine> lines = QueryOpenOrderLines(today, today, QString());
        QCOMPARE(lines.size(), listed ? 1 : 0);
        // With no lines the layout still returns a row, an empty one, so there is no open quantity
        // to compare.
        if (!listed)
            return;
        const QList<PickerRow> rows = LayOutRows(lines, QStringLiteral("#0.00"), QStringLiteral("#0.00"), 3);
        QCOMPARE(rows.front().cells[ColOpen], open);
        QCOMPARE(rows.front().cells[ColQty], QStringLiteral("100.00"));
    }

    void everyFieldReadsIntoItsPlace()
    {
        Db db;
        const QDate d(2024, 5, 6);
        orderLine({.id = 4,
                   .entry = 2,
                   .customer = QStringLiteral("甲公司"),
                   .model = QStringLiteral("RVV"),
                   .spec = QStringLiteral("3*1.5"),
                   .qty = 100,
                   .delivered = 30.0,
                   .date = d});
        // The seeding helper does not write this column. The table holds a single row, so the
        // update needs no condition.
        sql::exec(QStringLiteral("UPDATE cqorderbill SET ffenduan = '3段'"));
        const QList<OrderLine> lines = QueryOpenOrderLines(d, d, QString());
        QCOMPARE(lines.size(), 1);
        const OrderLine& l = lines.front();
        QCOMPARE(l.interId, 4);
        QCOMPARE(l.entryId, 2);
        QCOMPARE(l.customer, QStringLiteral("甲公司"));
        QCOMPARE(l.date, d);
        QCOMPARE(l.billNo, QStringLiteral("DD-4"));
        QCOMPARE(l.ownNo, QStringLiteral("ZB-4"));
        QCOMPARE(l.contractNo, QStringLiteral("HT-4"));
        QCOMPARE(l.model, QStringLiteral("RVV"));
        QCOMPARE(l.spec, QStringLiteral("3*1.5"));
        QCOMPARE(l.colour, QStringLiteral("红"));
        QCOMPARE(l.pack, QStringLiteral("100米/卷"));
        QCOMPARE(l.qty, 100.0);
        QCOMPARE(l.fenduan, QStringLiteral("3段"));
        QCOMPARE(l.deliveryDate, d.addDays(10));
        QCOMPARE(l.unit, QStringLiteral("米"));
        // 100 ordered less 30 delivered.
        QCOMPARE(l.open, 70.0);
    }

    void datesAndWords()
    {
        // Three lines fall on 6 May, 101 and 102 of one customer and 201 of another; 301 falls a
        // day later.
        Db db;
        const QDate d(2024, 5, 6);
        orderLine(
            {.id = 1, .entry = 1, .customer = QStringLiteral("甲公司"), .model = QStringLiteral("BV"), .date = d});
        orderLine(
            {.id = 1, .entry = 2, .customer = QStringLiteral("甲公司"), .model = QStringLiteral("RVV"), .date = d});
        orderLine(
            {.id = 2, .entry = 1, .customer = QStringLiteral("乙公司"), .model = QStringLiteral("BV"), .date = d});
        orderLine({.id = 3,
                   .entry = 1,
                   .customer = QStringLiteral("甲公司"),
                   .model = QStringLiteral("BV"),
                   .date = d.addDays(1)});
        // Both ends of the range count, since a range from d to d finds that day's lines. They
        // come sorted by order, then by line.
        QCOMPARE(entriesOf(QueryOpenOrderLines(d, d, QString())), (QList<qint64>{101, 102, 201}));
        // Words are split at blanks, even doubled ones, and a line must match them all, in either
        // case. 102 drops out by its model and 201 by its customer, while the longer range lets
        // 301 in.
        QCOMPARE(entriesOf(QueryOpenOrderLines(d, d.addDays(1), QStringLiteral("甲公司  bv"))),
                 (QList<qint64>{101, 301}));
        // A quote or a LIKE sign in a word is just text.
        QCOMPARE(entriesOf(QueryOpenOrderLines(d, d, QStringLiteral("甲' OR 1=1 --"))), QList<qint64>{});
        // Taken as a wildcard, this sign would match all three lines of the day.
        QCOMPARE(entriesOf(QueryOpenOrderLines(d, d, QStringLiteral("%"))), QList<qint64>{});
        // Order 1 has two lines but gives its customer once. Orders 1 and 2 together give two
        // names, which is how mixed customers show up.
        QCOMPARE(CustomersOf({1}), QStringList{QStringLiteral("甲公司")});
        QCOMPARE(CustomersOf({1, 2}).size(), 2);
    }

    void rowsWithSubtotals()
    {
        QList<OrderLine> lines;
        for (int i = 1; i <= 5; ++i) {
            OrderLine l;
            l.interId = i <= 3 ? 7 : 9;
            l.entryId = i;
            l.customer = QStringLiteral("甲公司");
            l.date = QDate(2024, 5, 6);
            l.billNo = QStringLiteral("DD-%1").arg(l.interId);
            l.ownNo = QStringLiteral("ZB");
            l.contractNo = QStringLiteral("HT");
            l.qty = 10 * i;
            l.open = i;
            lines << l;
        }
        // The two patterns differ on purpose of telling them apart: quantities show two decimals
        // and open subtotals three. The last argument gives the footer its four decimals, whatever
        // the patterns say.
        const QList<PickerRow> rows = LayOutRows(lines, QStringLiteral("#0.00"), QStringLiteral("#0.000"), 4);
        using K = PickerRow::Kind;
        QList<K> kinds;
        for (const PickerRow& r : rows)
            kinds << r.kind;
        QCOMPARE(kinds, (QList<K>{K::Line, K::Line, K::Line, K::Subtotal, K::Line, K::Line, K::Subtotal, K::Footer}));
        // Row numbers count the subtotal rows.
        QCOMPARE(rows[4].cells[ColNo], QStringLiteral("5"));
        QCOMPARE(rows[3].cells[ColCustomer], QStringLiteral("本单小计"));
        QCOMPARE(rows[3].cells[ColQty], QStringLiteral("60.00"));
        QCOMPARE(rows[3].cells[ColOpen], QStringLiteral("6.000")); // the price pattern
        QCOMPARE(rows[6].cells[ColQty], QStringLiteral("90.00"));
        QCOMPARE(rows[6].cells[ColOpen], QStringLiteral("9.000"));
        QCOMPARE(rows[7].cells[ColCustomer], QStringLiteral("所有合计"));
        QCOMPARE(rows[7].cells[ColQty], QStringLiteral("150.0000"));
        QCOMPARE(rows[7].cells[ColOpen], QStringLiteral("15.0000"));
        // Each order shows its customer, date and numbers once.
        for (int i : {1, 2, 5}) {
            // Indexes 1 and 2 are the later lines of order 7 and index 5 the second of order 9.
            // Index 3 is a subtotal, and index 4 opens order 9 and so shows its details again.
            for (int c : {ColCustomer, ColDate, ColBillNo, ColOwnNo, ColContract})
                QVERIFY2(rows[i].cells[c].isEmpty(), qPrintable(QStringLiteral("row %1 col %2").arg(i + 1).arg(c)));
        }
        QCOMPARE(rows[0].cells[ColBillNo], QStringLiteral("DD-7"));
        QCOMPARE(rows[4].cells[ColBillNo], QStringLiteral("DD-9"));
        // The ids must be in the row, because tick finds an order line by these two columns.
        QCOMPARE(rows[4].cells[ColInterId], QStringLiteral("9"));
        QCOMPARE(rows[4].cells[ColEntryId], QStringLiteral("4"));

        // Nothing found: one empty row and the footer.
        const QList<PickerRow> none = LayOutRows({}, QStringLiteral("#0.00"), QStringLiteral("#0.00"), 3);
        // The footer keeps its place after the empty row and shows a zero total with the three
        // decimals asked for.
        QCOMPARE(none.size(), 2);
        QCOMPARE(none[0].kind, K::Empty);
        QCOMPARE(none[1].cells[ColCustomer], QStringLiteral("所有合计"));
        QCOMPARE(none[1].cells[ColQty], QStringLiteral("0.000"));
    }

    void pickerChecksOneCustomer()
    {
        Db db;
        orderLine({.id = 1, .entry = 1});
        orderLine({.id = 1, .entry = 2, .model = QStringLiteral("RVV")});
        orderLine({.id = 1, .entry = 3, .model = QStringLiteral("YJV")});
        orderLine({.id = 2, .entry = 1, .customer = QStringLiteral("乙公司")});
        orderLine({.id = 2, .entry = 2, .customer = QStringLiteral("乙公司"), .model = QStringLiteral("RVV")});
        // Two years back, this line falls outside the period the picker opens with, so it must
        // appear neither in the rows nor in the total.
        orderLine({.id = 3, .entry = 1, .date = QDate::currentDate().addYears(-2)}); // outside this month
        TfrmImportOrder p;
        p.show();
        // The clicks below aim at cell positions, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCOMPARE(p.windowTitle(), QStringLiteral("将订单内容引入到送货单，快捷生成送货单"));
        QVERIFY(p.width() >= 920);
        // This month: orders of 3 and 2 lines, rows 1-3, subtotal 4, rows 5-6, subtotal 7, footer 8.
        StringGrid& g = *p.advgrid;
        // Nine rows are the header at 0, five lines, two subtotals and the footer.
        QCOMPARE(g.rowCount(), 9);
        QCOMPARE(g.footerRow(), 8);
        QCOMPARE(g.cells(ColCustomer, 4), QStringLiteral("本单小计"));
        QCOMPARE(g.cells(ColCustomer, 7), QStringLiteral("本单小计"));
        QCOMPARE(g.cells(ColCustomer, 8), QStringLiteral("所有合计"));
        // Five lines of 100 each; counting the subtotals as well would double it.
        QCOMPARE(g.cells(ColQty, 8), QStringLiteral("500.000"));
        QCOMPARE(g.cells(ColCustomer, 5), QStringLiteral("乙公司"));
        QVERIFY(g.cells(ColCustomer, 6).isEmpty());
        QVERIFY(!g.hasCheckBox(ColCheck, 4));
        QVERIFY(g.hasCheckBox(ColCheck, 5));
        QCOMPARE(g.cellColor(ColModel, 4), QColor(255, 128, 255));
        QVERIFY(g.isColumnHidden(ColInterId));
        QVERIFY(g.isColumnHidden(ColEntryId));
        QCOMPARE(g.cells(ColOpen, 0), QStringLiteral("未出数量"));

        // The recorder keeps every box shown since it was created, so the checks below read the
        // latest one or the whole list.
        MsgBoxRecorder boxes;
        QTest::mouseClick(p.spImport, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("选择一个或几个产品，才可以进行引入！")});
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Error);
        QVERIFY(!p.bOK);

        // These are grid rows 2 and 5, one from each customer.
        tick(p, 1, 2);
        tick(p, 2, 1);
        QTest::mouseClick(p.spImport, Qt::LeftButton);
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！"));
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Error);
        QVERIFY(!p.bOK);
        QVERIFY(p.isVisible());
        QCOMPARE(ticked(p), 2); // the ticks stay

        // Untick the other customer's line; the first customer's lines go in grid order.
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, g.cellRect(ColCheck, 5).center());
        // The click on row 5 has cleared its box, so rows 2 and 3 are now ticked, both of order 1.
        tick(p, 1, 3);
        QTest::mouseClick(p.spImport, Qt::LeftButton);
        QVERIFY(p.bOK);
        // The two lists run in parallel: the same index in both names one line, here 1/2 and 1/3.
        QCOMPARE(p.sInterID, (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
        QCOMPARE(p.sEntryID, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
        QVERIFY(!p.isVisible());
    }

    void importFillsANewNoteAndTheSaveDeliversTheOrder()
    {
        Db db;
        SysParas.GENERALORDERNO = QStringLiteral("0");
        customer(2, QStringLiteral("甲公司"), QStringLiteral("JGS"));
        // 30 of the 100 went out on an earlier note.
        orderLine({.id = 5, .entry = 1, .qty = 100, .delivered = 30.0, .price = 2.5, .weight = 12.5});
        sql::exec(
            QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fxinghao, fqty, "
                           "FQuoteInterID, FQuoteEntryID, FBillStatus) VALUES (90, 1, 1, 'XS-90', :d, '甲公司', "
                           "'BV', 30, 5, 1, '未审核')"),
            {{"d", QDate::currentDate()}});
        Editor e;
        // An order has no such value to bring along, so this header field shows whether the import
        // leaves the rest of the note alone.
        e.w->ptitle->setValue(QStringLiteral("fsiji"), QStringLiteral("老李"));
        bool pickerShown = false;
        // The editor hands its picker to this function, which stands in for the user: it shows the
        // window, ticks the line and presses the import button. It must be set before the editor's
        // own button is clicked.
        e.w->runImportPicker = [&](TfrmImportOrder& p) {
            pickerShown = true;
            p.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p));
            tick(p, 5, 1);
            QTest::mouseClick(p.spImport, Qt::LeftButton);
        };
        MsgBoxRecorder boxes;
        QVERIFY(e.w->spImport->isEnabled());
        QTest::mouseClick(e.w->spImport, Qt::LeftButton);
        QVERIFY(pickerShown);
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n'))); // a new note is not asked about
        // The note takes the open quantity, 100 - 30 = 70, and its amount is 70 * 2.50 = 175.00,
        // not the 250 of the whole order. The weight is scaled alike: 12.5 * 70 / 100 = 8.75.
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("70.00"));
        QCOMPARE(e.cell(fld::FPRICE, 1), QStringLiteral("2.50"));
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("175.00"));
        QCOMPARE(e.cell(QStringLiteral("FWeight"), 1), QStringLiteral("8.75")); // what 70 of the 100 weigh
        // These two cells tie the note line to its order line; the saved row is looked up by them
        // further down.
        QCOMPARE(e.cell(QStringLiteral("FQuoteInterID"), 1), QStringLiteral("5"));
        QCOMPARE(e.cell(QStringLiteral("FQuoteEntryID"), 1), QStringLiteral("1"));
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(e.cell(QStringLiteral("fname"), 1), QStringLiteral("电线"));
        QCOMPARE(e.cell(QStringLiteral("FCQTY1"), 1), QStringLiteral("3"));
        QCOMPARE(e.grid()->lastDataRow(), 1);
        QCOMPARE(e.header(QStringLiteral("fcs")), QStringLiteral("甲公司"));
        QCOMPARE(e.header(QStringLiteral("faddress")), QStringLiteral("北京路8号"));
        QCOMPARE(e.header(QStringLiteral("fmemo")), QStringLiteral("急件"));
        QCOMPARE(e.header(QStringLiteral("forderno")), QStringLiteral("DD-5"));
        QCOMPARE(e.header(QStringLiteral("fsiji")), QStringLiteral("老李")); // untouched
        QCOMPARE(e.w->pamount->text(), QStringLiteral("175.00"));
        QCOMPARE(e.w->pqty->text(), QStringLiteral("70.00"));
        // Id 0 with editing on means a note that is filled in but not yet stored.
        QVERIFY(e.w->b_IfEdit);
        QCOMPARE(e.w->l_InterID, qint64(0));
        // Nothing is stored until the note is saved.
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill"), 1);

        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("送货单保存成功。"));
        QVERIFY(e.w->l_InterID > 0);
        // The earlier 30 and the imported 70 make up the full 100, which leaves nothing
        // undelivered.
        QCOMPARE(sql::scalar("SELECT foutqty FROM cqorderbill WHERE FInterID = 5 AND FEntryID = 1").toDouble(), 100.0);
        QCOMPARE(sql::scalar("SELECT fnooutqty FROM cqorderbill WHERE FInterID = 5 AND FEntryID = 1").toDouble(), 0.0);
        QCOMPARE(
            count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = :i AND FQuoteInterID = 5 AND FQuoteEntryID = 1 "
                  "AND fqty = 70",
                  {{"i", e.w->l_InterID}}),
            1);
        // Fully delivered now: the picker no longer offers it.
        QCOMPARE(QueryOpenOrderLines(QDate::currentDate(), QDate::currentDate(), QString()).size(), 0);
    }

    void orderNumberByTheSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("orderNo");
        // DD-5 and ZB-5 are the two numbers seeded for order 5, so each setting shows which one it
        // takes.
        QTest::newRow("system number") << QStringLiteral("0") << QStringLiteral("DD-5");
        QTest::newRow("own number") << QStringLiteral("1") << QStringLiteral("ZB-5");
        QTest::newRow("other: unchanged") << QStringLiteral("2") << QStringLiteral("手填");
    }
    void orderNumberByTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, orderNo);
        Db db;
        SysParas.GENERALORDERNO = setting;
        orderLine({.id = 5});
        Editor e;
        // Typed in beforehand, so that a field left alone can be told from one that was blanked or
        // overwritten.
        e.w->ptitle->setValue(QStringLiteral("forderno"), QStringLiteral("手填"));
        e.w->runImportPicker = [](TfrmImportOrder& p) {
            p.show();
            tick(p, 5, 1);
            p.spImportClick();
        };
        e.w->spImportClick();
        QCOMPARE(e.header(QStringLiteral("forderno")), orderNo);
    }

    void storedNoteAsksFirst()
    {
        Db db;
        orderLine({.id = 5});
        sql::exec(
            QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fxinghao, fqty, "
                           "FBillStatus) VALUES (40, 1, 1, 'XS-40', :d, '丙公司', 'RVV', 8, '未审核')"),
            {{"d", QDate::currentDate()}});
        Editor e;
        // Setting the id and then calling GetBillStatus brings the stored note into the editor, as
        // the next check on its model shows.
        e.w->l_InterID = 40;
        e.w->GetBillStatus();
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("RVV"));
        int pickers = 0;
        e.w->runImportPicker = [&](TfrmImportOrder& p) {
            ++pickers;
            p.show();
            tick(p, 5, 1);
            p.spImportClick();
        };
        MsgBoxRecorder boxes;
        // The answer is set before the click that raises the question. A refusal must stop
        // everything: no picker, the same id, the same line and customer, and no editing.
        boxes.answer(false);
        QTest::mouseClick(e.w->spImport, Qt::LeftButton);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张送货单，继续吗？")});
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Question);
        QCOMPARE(pickers, 0);
        QCOMPARE(e.w->l_InterID, qint64(40));
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("RVV"));
        QCOMPARE(e.header(QStringLiteral("fcs")), QStringLiteral("丙公司"));
        QVERIFY(!e.w->b_IfEdit);

        boxes.answer(true);
        QTest::mouseClick(e.w->spImport, Qt::LeftButton);
        // The recorder still holds the first question, so two in all means the second click asked
        // just once.
        QCOMPARE(boxes.shown.size(), size_t(2)); // no second question about dropping edits
        QCOMPARE(pickers, 1);
        // The import goes into a new note, so the editor lets go of id 40 instead of overwriting
        // it.
        QCOMPARE(e.w->l_InterID, qint64(0));
        QCOMPARE(e.cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        QCOMPARE(e.header(QStringLiteral("fcs")), QStringLiteral("甲公司"));
        QVERIFY(e.w->b_IfEdit);
        // The stored note is as it was.
        QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill WHERE FInterID = 40 AND fxinghao = 'RVV'"), 1);
    }

    void importNeedsTheEditPermission()
    {
        Db db;
        orderLine({.id = 5});
        // This login replaces the administrator whom Db logged in, so it must follow Db, and it
        // comes before the editor opens.
        testusers::loginUser({110210});
        Editor e;
        int pickers = 0;
        e.w->runImportPicker = [&](TfrmImportOrder&) { ++pickers; };
        MsgBoxRecorder boxes;
        // Calling the slot directly tests its own permission check; a click would do nothing if
        // the button were disabled.
        e.w->spImportClick();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
        QCOMPARE(pickers, 0);
    }
};

// Supplies main with a QApplication, which the windows need, and runs the test slots in the order
// they are declared.
QTEST_MAIN(TestImportOrder)
#include "tst_db_importorder.moc"
