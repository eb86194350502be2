// What the report grids show beyond their texts, driven offscreen: the
// detail lists' footer with the cells over the bill number and the own
// number drawn as one and "合计" centred beside them, the ledgers' footer
// "合计" centred across the day and number columns, the voucher list's
// "合计" across its two number columns, and the ABC analyses' two header
// rows with their class letters drawn bold.

#include "GridLayouts.h"
#include "RowButtons.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "money/uniRptFinance01.h"
#include "money/uniRptFinance02.h"
#include "profit/uniRptSale05.h"
#include "uniRptSale08.h"
#include "uniRptSales.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Rows inserted by the tests are dated from 2 to 10 May 2024, inside this period, so a search over
// it finds them all. A row added with a date outside the month would not show up as a line in the
// expected columns.
const QDate kFrom(2024, 5, 1);
const QDate kTo(2024, 5, 31);

// Adds a bill of one line, with the amount worked out as quantity times price: -2 at 5 is stored
// as -10. The id also makes the numbers, so id 1 gives "SS-1" and "ZB-1", and each call in a test
// needs its own id.
void addSale(int id, int ftype, const QString& customer, double qty, double price)
{
    // The fixed texts are search keys elsewhere: detailFooters_data() looks for this salesman,
    // driver and vehicle, and detailFooters() for model "BV" and size "2.5". Change them in both
    // places or those searches come back without lines.
    sql::exec(QStringLiteral(
                  "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fzbbillno, FDate, fcs, "
                  "FBillStatus, fname, fxinghao, fguige, funit, fqty, fprice, famount, FGRCB, fyewuyuan, "
                  "fsiji, fchepai, FTCL) VALUES (:i, 1, :t, :no, :zb, :d, :c, '未审核', 'WIRE', 'BV', '2.5', '米', "
                  ":q, :p, :a, 1, '张三', '李四', '粤A1', '0.05')"),
              {{QStringLiteral("i"), id},
               {QStringLiteral("t"), ftype},
               {QStringLiteral("no"), QStringLiteral("SS-%1").arg(id)},
               {QStringLiteral("zb"), QStringLiteral("ZB-%1").arg(id)},
               {QStringLiteral("d"), QDate(2024, 5, 2)},
               {QStringLiteral("c"), customer},
               {QStringLiteral("q"), qty},
               {QStringLiteral("p"), price},
               {QStringLiteral("a"), qty * price}});
}

// Columns are looked up by field name, so the checks hold when a layout moves its columns.
int col(const StringGrid& g, const char* field)
{
    return GetColIndex(g, QString::fromLatin1(field));
}

// Row 0 holds the captions and is skipped, while the footer counts as a row and comes out as the
// last entry. Two sale lines thus read "10.00", "-2.00", "8.000", the footer sum showing three
// decimals where the lines show two.
QStringList columnOf(const StringGrid& g, const char* field)
{
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r)
        out << g.cells(col(g, field), r);
    return out;
}

// The footer as the screen shows it: the cells of `first` and `last` one
// rectangle with no cell line where they meet, and the label standing
// centred in the column of `label`.
void checkFooter(const StringGrid& g, const char* first, const char* last, const char* label)
{
    // A failing QVERIFY or QCOMPARE returns from this helper only, not from the test that called
    // it. Callers with more to check therefore ask QTest::currentTestFailed() afterwards.
    const int a = col(g, first);
    const int b = col(g, last);
    // The pair must be neighbours, and the first must not be column 0, because the cell at a - 1
    // is sampled further down.
    QVERIFY(a > 0 && b == a + 1);
    QVERIFY(g.footerSpans().contains(StringGrid::ColumnSpan(a, b)));
    // Asked for either column, the footer must answer with the same rectangle, as wide as both
    // columns together.
    const QRect merged = g.footerCellRect(a);
    QCOMPARE(g.footerCellRect(b), merged);
    QCOMPARE(merged.width(), g.colWidth(a) + g.colWidth(b));
    const QImage shot = g.footerWidget()->grab().toImage();
    // The last pixel of the first column is where a cell line would stand. With the cell starting
    // at 100 and a column 60 wide that is 159, compared with 155 inside the cell; equal colours
    // mean that no line was drawn.
    const int meet = merged.left() + g.colWidth(a) - 1;
    QCOMPARE(shot.pixelColor(meet, 2), shot.pixelColor(meet - 4, 2));
    // The same sampling with the opposite result expected. It proves that cell lines are visible
    // in the picture at all, without which the equal colours above would say nothing.
    const int before = g.footerCellRect(a - 1).right();
    if (before > 4) // a cell line still stands before the merged cell
        QVERIFY(shot.pixelColor(before, 2) != shot.pixelColor(before - 4, 2));
    const int l = col(g, label);
    QCOMPARE(g.cells(l, g.footerRow()), QStringLiteral("合计"));
    // The mask drops the vertical flags, so only the horizontal placement is compared.
    QCOMPARE(g.model()->effectiveAlignment(l, g.footerRow()) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// MERLO_TEST_GRAB=<folder>: pictures of the windows as drawn, to look at
// under a real display.
void saveShot(QWidget& w, const QString& name)
{
    // Without the variable the text is empty and nothing is written. The folder has to exist
    // already, since saving a pixmap does not create it.
    const QString folder = qEnvironmentVariable("MERLO_TEST_GRAB");
    if (!folder.isEmpty())
        w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// Each test fills a few tables, opens a report window, searches May 2024 and compares the grid's
// texts, alignments and rectangles with values worked out by hand. QtTest runs init() before each
// test and each data row, so all start from the same two sales and one order, and cleanup() closes
// the windows afterwards. Windows that search on show() need their filters set first; where the
// dates are set after show(), sbsearchClick() has to follow. Details opened by a row button are
// reached through lastDetail().
class TestReportGridLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void detailFooters_data();
    void detailFooters();
    void ledgerFooterAndOpeningRow();
    void accountLedgerAndVoucherListFooters();
    void abcHeaderAndBoldClasses();
    void summaryFooterLabelCentredWithoutMerge();
    void subtotalLabelCentred();
    void emptyReportFooterSumsFit();

private:
    // Created once in initTestCase() and kept for the whole run, so rows outlive a test until
    // init() deletes them.
    std::unique_ptr<TestDb> m_db;
};

void TestReportGridLooks::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    salesrpt::RegisterSalesReportWindows();
}

void TestReportGridLooks::init()
{
    // Empties the tables before seeding. A test that inserts into a further table needs it listed
    // here, or its rows stay for the tests that follow.
    for (const char* t :
         {"cqsalebill", "cqorderbill", "cqsaleshoukuan", "cqcwaccount", "cqcgfukuan", "piperfinance", "piOperation"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    testusers::loginAdmin();
    // Customer A gets 10 and -2 at price 5, that is 50 and -10. The net quantity 8 and net amount
    // 40 in the expected lists come from these two bills.
    addSale(1, 1, QStringLiteral("A"), 10, 5);
    addSale(2, 2, QStringLiteral("A"), -2, 5);
    // The order sits in its own table with quantity 4, so the order lists show 4.00 alone and the
    // sales sums stay at 8.
    sql::exec(
        QStringLiteral("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fzbbillno, FDate, fcs, FBillStatus, "
                       "fname, fxinghao, fguige, funit, fqty, fprice, famount) VALUES (9, 1, 'DD-9', 'ZB-9', :d, 'A', "
                       "'未审核', 'WIRE', 'BV', '2.5', '米', 4, 5, 20)"),
        {{QStringLiteral("d"), QDate(2024, 5, 3)}});
}

void TestReportGridLooks::cleanup()
{
    // Details opened by a button click are not locals of the test, so they are still open here.
    // QtTest calls this after a failed test too.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
}

void TestReportGridLooks::detailFooters_data()
{
    // Holds a registered member name, or one of the test's own words "orders" and "orders2", which
    // detailFooters() maps to the order members.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("sums"); // the quantity column, footer last
    QTest::newRow("customer") << "TfrmRptSale01"
                              << "A" << QStringList{"10.00", "-2.00", "8.000"};
    // The key is empty because a product is picked by the model and size that detailFooters() sets
    // for all rows.
    QTest::newRow("product") << "TfrmRptSale02"
                             << "" << QStringList{"10.00", "-2.00", "8.000"};
    QTest::newRow("salesman") << "TfrmRptSale20"
                              << "张三" << QStringList{"10.00", "-2.00", "8.000"};
    QTest::newRow("driver") << "TfrmRptSale21"
                            << "李四" << QStringList{"10.00", "-2.00", "8.000"};
    QTest::newRow("vehicle") << "TfrmRptSale23"
                             << "粤A1" << QStringList{"10.00", "-2.00", "8.000"};
    QTest::newRow("commission") << "TfrmRptSale22"
                                << "张三" << QStringList{"10.00", "-2.00", "8.000"};
    QTest::newRow("orders by customer") << "orders"
                                        << "A" << QStringList{"4.00", "4.000"};
    QTest::newRow("orders by product") << "orders2"
                                       << "" << QStringList{"4.00", "4.000"};
}

void TestReportGridLooks::detailFooters()
{
    QFETCH(QString, member);
    QFETCH(QString, key);
    QFETCH(QStringList, sums);
    // The two order members come from functions of their own; other names are looked up with
    // MemberOf(), and the check below stops the test before a null result is dereferenced.
    const salesrpt::Member* m = member == QLatin1String("orders")    ? &salesrpt::OrderByCustomerMember()
                                : member == QLatin1String("orders2") ? &salesrpt::OrderByProductMember()
                                                                     : salesrpt::MemberOf(member);
    QVERIFY(m);
    TfrmRptDetail d(*m);
    // Key, product and dates must all be in place before show(), which runs the search with them.
    d.l_key = key;
    d.l_xinghao = QStringLiteral("BV");
    d.l_guige = QStringLiteral("2.5");
    d.setDates(kFrom, kTo);
    d.show(); // searches
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const StringGrid& g = *d.advgrid;
    QCOMPARE(columnOf(g, "fqty"), sums);
    checkFooter(g, "fbillno", "fzbbillno", "fcs");
    if (QTest::currentTestFailed())
        return;
    // The merged cells stand over the bill and own numbers of the lines.
    QCOMPARE(g.cells(col(g, "fbillno"), 0), QStringLiteral("单号"));
    QCOMPARE(g.cells(col(g, "fzbbillno"), 0), QStringLiteral("自编单号"));
    // startsWith() catches both order rows, whose only line is order 9. The sales rows begin with
    // bill 1, hence "ZB-1".
    QCOMPARE(g.cells(col(g, "fzbbillno"), 1),
             member.startsWith(QLatin1String("orders")) ? QStringLiteral("ZB-9") : QStringLiteral("ZB-1"));
    // A second search draws them merged again.
    d.sbsearchClick();
    QCOMPARE(g.footerCellRect(col(g, "fbillno")), g.footerCellRect(col(g, "fzbbillno")));
    saveShot(d, QStringLiteral("detail-") + member);
}

void TestReportGridLooks::ledgerFooterAndOpeningRow()
{
    // A receipt of 30 dated after both sales, which gives the ledger a third movement.
    sql::exec(QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, ftype, fbillno, FDate, fcs, FBillStatus, famount) "
                             "VALUES (5, 1, 'SK-5', :d, 'A', '未审核', 30)"),
              {{QStringLiteral("d"), QDate(2024, 5, 10)}});
    TfrmRptSale08 w;
    w.show(); // the first search runs over the default period
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The search run by show() used the default period, so the new dates take effect only through
    // the click that follows.
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    // Finds the customer's row by name rather than assuming its position. With no match it gives
    // -1, and the check below ends the test before a button is clicked on a row that is not there.
    const int row = [&w] {
        for (int r = 1; r < w.advgrid->rowCount(); ++r) {
            if (w.advgrid->cells(col(*w.advgrid, "fname"), r) == QLatin1String("A"))
                return r;
        }
        return -1;
    }();
    QVERIFY(row > 0);
    // The summary's label centred under the names, no merged cells.
    QCOMPARE(w.advgrid->cells(col(*w.advgrid, "fname"), w.advgrid->footerRow()), QStringLiteral("所有合计"));
    QCOMPARE(w.advgrid->model()->effectiveAlignment(col(*w.advgrid, "fname"), w.advgrid->footerRow())
                 & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QVERIFY(w.advgrid->footerSpans().isEmpty());
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), row);
    // The cast gives null when no detail was opened or it is of another type, which the next check
    // catches.
    auto* d = qobject_cast<ReportWindow*>(w.lastDetail());
    QVERIFY(d);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const StringGrid& g = *d->advgrid;
    // Opening 0, plus the sale of 50, minus the return of 10 makes 40, minus the receipt of 30
    // leaves 10. The footer repeats the closing balance and does not add up the column.
    QCOMPARE(columnOf(g, "fbalance"), (QStringList{"0.00", "50.00", "40.00", "10.00", "10.000"}));
    checkFooter(g, "FDate", "fbillno", "FDate");
    if (QTest::currentTestFailed())
        return;
    // The opening caption across day, number and invoice, centred.
    QCOMPARE(g.cells(col(g, "FDate"), 1), QStringLiteral(" 期初(截至2024-05-01)"));
    // The view has no caption row, so grid row 1 is row 0 here.
    QCOMPARE(g.view()->columnSpan(0, col(g, "FDate")), 3);
    QCOMPARE(g.model()->effectiveAlignment(col(g, "FDate"), 1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The first movement stays left-aligned, which shows that the centring belongs to the opening
    // row and not to the whole column.
    QCOMPARE(g.model()->effectiveAlignment(col(g, "FDate"), 2) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    saveShot(*d, QStringLiteral("receivable-ledger"));
}

void TestReportGridLooks::accountLedgerAndVoucherListFooters()
{
    // The account number "6222" ties the account, the voucher below and the ledger's filter
    // together. The account's balance of 1000 is what the ledger opens with.
    sql::exec(QStringLiteral(
        "INSERT INTO cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) VALUES (1, '公司', '工行', '6222', '1000')"));
    sql::exec(QStringLiteral(
                  "INSERT INTO piperfinance (FItemID, fdate, fbillno, fzbbillno, faccount, ftype, fstyle, fjingshou, "
                  "FBillStatus, famount) VALUES (1, :d, 'SR-1', 'Z-1', '6222', 1, '利息', '王五', '未审核', 300)"),
              {{QStringLiteral("d"), QDate(2024, 5, 3)}});
    TfrmRptFinance01_Det ledger;
    // Account and dates are set before show(), so its first search already uses them and no click
    // is needed.
    ledger.edcs->setEditText(QStringLiteral("6222"));
    ledger.setDates(kFrom, kTo);
    ledger.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ledger));
    // The opening 1000 plus the voucher's 300 gives 1300, repeated in the footer as the closing
    // balance.
    QCOMPARE(columnOf(*ledger.advgrid, "fbalance"), (QStringList{"1000.00", "1300.00", "1300.000"}));
    checkFooter(*ledger.advgrid, "FDate", "fbillno", "FDate");
    if (QTest::currentTestFailed())
        return;

    TfrmRptFinance02 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fstyle"), (QStringList{"利息", "合计"}));
    // The single voucher makes one style row above the footer, so row 1 is the one to open.
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 1);
    auto* d = qobject_cast<TfrmRptFinanceVoucherDet*>(w.lastDetail());
    QVERIFY(d);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // The label stands in the first of the two merged columns, so the second one's footer text is
    // empty.
    QCOMPARE(columnOf(*d->advgrid, "fzbbillno"), (QStringList{"Z-1", ""}));
    checkFooter(*d->advgrid, "fbillno", "fzbbillno", "fbillno");
}

void TestReportGridLooks::abcHeaderAndBoldClasses()
{
    // Net amounts B 140, A 40, C 20 of 200: 70 %, 90 %, 100 %.
    addSale(3, 1, QStringLiteral("B"), 28, 5);
    addSale(4, 1, QStringLiteral("C"), 4, 5);
    // The running shares fall exactly on the limits: 140 of 200 is 70 and still class A, 180 of
    // 200 is 90 and still B. A limit thus belongs to its class, and a strict comparison would fail
    // here. SysParas is global and init() leaves it alone, so a test that needs limits sets them
    // before searching.
    SysParas.ABC_A = QStringLiteral("70");
    SysParas.ABC_B = QStringLiteral("90");
    SysParas.ABC_C = QStringLiteral("100");
    TfrmRptSale05 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    const StringGrid& g = *w.advgrid;
    // Rows run by falling net amount, 140, 40, 20, and not by name; the running shares depend on
    // that order.
    QCOMPARE(columnOf(g, "fcs"), (QStringList{"B", "A", "C", "合计"}));
    QCOMPARE(columnOf(g, "fclass"), (QStringList{"A", "B", "C", ""}));
    // Class letters bold and centred on the data rows; the footer plain.
    for (int r = 1; r <= 3; ++r) {
        QVERIFY(g.cellBold(col(g, "fclass"), r));
        QVERIFY(!g.cellItalic(col(g, "fclass"), r));
        QCOMPARE(g.model()->effectiveAlignment(col(g, "fclass"), r) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(!g.cellBold(col(g, "fcs"), r));
    }
    QVERIFY(!g.cellBold(col(g, "fclass"), g.footerRow()));
    // cellBold() tells what the grid has recorded; this asks the model for the font it hands to
    // the view. toModelRow() is needed because grid rows count the captions and model rows do not.
    const QFont shown =
        g.model()->data(g.model()->index(GridModel::toModelRow(1), col(g, "fclass")), Qt::FontRole).value<QFont>();
    QVERIFY(shown.bold());

    // Two header rows: "数量" over the three quantities, "金额" over the
    // three amounts; the customer and the running columns across both rows.
    const QList<HeaderBand>& bands = g.headerBands();
    // Also guards the indexing below, since a mismatch ends the test here.
    QCOMPARE(bands.size(), 2);
    QCOMPARE(bands[0].caption, QStringLiteral("数量"));
    QCOMPARE(bands[0].firstCol, col(g, "fqty1"));
    QCOMPARE(bands[0].lastCol, col(g, "fqty3"));
    QCOMPARE(bands[1].caption, QStringLiteral("金额"));
    QCOMPARE(bands[1].firstCol, col(g, "famount1"));
    QCOMPARE(bands[1].lastCol, col(g, "famount3"));
    // Row 0 keeps the lower captions; the band captions are held apart from the cells.
    QCOMPARE(g.cells(col(g, "fqty1"), 0), QStringLiteral("送货"));
    QCOMPARE(g.cells(col(g, "famount3"), 0), QStringLiteral("净额"));
    const GridHeader& h = *g.header();
    QCOMPARE(h.height(), h.sizeHint().height());
    // A column outside the bands has a caption as high as the whole header.
    QCOMPARE(h.captionRect(col(g, "fcs")).height(), h.viewport()->height());
    QCOMPARE(h.captionRect(col(g, "fclass")).height(), h.viewport()->height());
    // QRect::bottom() is the last pixel inside the band, so the lower caption starts one further
    // down.
    QCOMPARE(h.captionRect(col(g, "fqty2")).top(), h.bandRect(0).bottom() + 1);
    QCOMPARE(h.bandRect(0).width(),
             g.colWidth(col(g, "fqty1")) + g.colWidth(col(g, "fqty2")) + g.colWidth(col(g, "fqty3")));

    // The product analysis has the same two rows over its own columns.
    TfrmRptSale06 p;
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    p.setDates(kFrom, kTo);
    p.sbsearchClick();
    QCOMPARE(p.advgrid->headerBands().size(), 2);
    QCOMPARE(p.advgrid->headerBands()[0].firstCol, col(*p.advgrid, "fqty1"));
    // The seeded sales all carry the same product, so row 1 is the only data row.
    QVERIFY(p.advgrid->cellBold(col(*p.advgrid, "fclass"), 1));
    saveShot(w, QStringLiteral("abc-customers"));
}

void TestReportGridLooks::summaryFooterLabelCentredWithoutMerge()
{
    // The same member that drives the customer detail list in detailFooters(). Its summary has no
    // number columns to join, so only the alignment of the label is special.
    TfrmRptSummary w(*salesrpt::MemberOf(QStringLiteral("TfrmRptSale01")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    const StringGrid& g = *w.advgrid;
    // A's two bills fall into one line, which makes row 2 the footer in the checks below.
    QCOMPARE(columnOf(g, "fcs"), (QStringList{"A", "合计"}));
    QVERIFY(g.footerSpans().isEmpty());
    QVERIFY(g.headerBands().isEmpty());
    QCOMPARE(g.model()->effectiveAlignment(col(g, "fcs"), 2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(g.model()->effectiveAlignment(col(g, "fcs"), 1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(g.model()->effectiveAlignment(col(g, "fqty"), 2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

void TestReportGridLooks::subtotalLabelCentred()
{
    TfrmRptSummary w(*salesrpt::MemberOf(QStringLiteral("TfrmRptSale03")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    const StringGrid& g = *w.advgrid;
    QCOMPARE(columnOf(g, "fcs"), (QStringList{"A", "客户小计", "所有合计"}));
    // 50 less 10 is 40 on the line, again in the customer's subtotal and again in the footer. Rows
    // 1, 2 and 3 below are these three in turn.
    QCOMPARE(columnOf(g, "famount"), (QStringList{"40.00", "40.00", "40.000"}));
    const int cs = col(g, "fcs");
    QCOMPARE(g.model()->effectiveAlignment(cs, 1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(g.model()->effectiveAlignment(cs, 2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(g.model()->effectiveAlignment(cs, 3) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Only the label is centred; the subtotal's amount stays right-aligned like the figures above
    // it.
    QCOMPARE(g.model()->effectiveAlignment(col(g, "famount"), 2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(g.cellColor(cs, 2), QColor(220, 217, 211));
}

// Expands to a main() with a QApplication, which widgets need. The moc include belongs in this
// file because the Q_OBJECT class is declared in a .cpp; the test defined below still runs, since
// its slot is declared in the class.
QTEST_MAIN(TestReportGridLooks)
#include "tst_db_reportgridlooks.moc"

// Sized to an empty list the columns would take their captions' width, and
// "0.000" under a two-character caption would show cut to ".000".
void TestReportGridLooks::emptyReportFooterSumsFit()
{
    SysParas.ABC_A = QStringLiteral("70");
    SysParas.ABC_B = QStringLiteral("90");
    SysParas.ABC_C = QStringLiteral("100");
    TfrmRptSale06 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // No rows are dated in this month, so the grid has only captions and footer.
    w.setDates(QDate(2020, 1, 1), QDate(2020, 1, 31));
    w.sbsearchClick();
    const StringGrid& g = *w.advgrid;
    // Measured in the footer's own font, as that is what the sums are drawn with.
    const QFontMetrics fm = g.footerWidget()->fontMetrics();
    int sums = 0;
    for (int c = 1; c < g.colCount(); ++c) {
        const QString text = g.cells(c, g.footerRow());
        // Columns without a footer text or with width 0 have nothing that could be cut off.
        if (text.isEmpty() || g.colWidth(c) == 0)
            continue;
        // Over an empty list the sums begin with "0". The label "合计" is measured for width too but
        // not counted.
        if (text.startsWith(QLatin1Char('0')))
            ++sums;
        QVERIFY2(fm.horizontalAdvance(text) + 6 <= g.footerCellRect(c).width(),
                 qPrintable(g.cells(c, 0) + ": " + text));
    }
    // Keeps the loop from passing without having measured anything: at least six sums must have
    // been seen.
    QVERIFY(sums >= 6);
}
