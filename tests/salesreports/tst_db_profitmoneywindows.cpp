// The profit, commission, ABC and money report windows driven offscreen:
// the stock-in choice, the commission drill-down into the bill after its
// view permission (and no rate written onto any line), the ABC direction and
// the thresholds dialog (administrators only), the account ledger opened
// from the balances with its drill-down by row kind, and the income
// statistics' grouping with its voucher list.

#include "GridLayouts.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "RowButtons.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "money/uniRptFinance01.h"
#include "money/uniRptFinance02.h"
#include "profit/uniMODABCCALSS.h"
#include "profit/uniRptSale05.h"
#include "profit/uniRptSale10.h"
#include "uniRptSales.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

const QDate kFrom(2024, 5, 1);
const QDate kTo(2024, 5, 31);
// The one refusal text expected from every handler that lacks its permission, whichever window it
// belongs to.
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// Writes a bill of a single line, so an id may be used once per test. The amount is derived, qty ×
// price: -10 at 10 gives -100. Spec is fixed at 2.5, and FTCL gets the marker 'old' so that a
// report writing a rate back would be noticed.
void addSale(int id, int ftype, const QDate& day, const QString& customer, const QString& model, const QString& unit,
             double qty, double price, const QString& salesman = QString(),
             const QString& status = QStringLiteral("未审核"))
{
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fxinghao, "
                       "fguige, funit, fqty, fprice, famount, fyewuyuan, FTCL) VALUES (:i, 1, :t, :no, :d, :c, :s, :m, "
                       "'2.5', :u, :q, :p, :a, :y, 'old')"),
        {{QStringLiteral("i"), id},
         {QStringLiteral("t"), ftype},
         {QStringLiteral("no"), QStringLiteral("SS-%1").arg(id)},
         {QStringLiteral("d"), day},
         {QStringLiteral("c"), customer},
         {QStringLiteral("s"), status},
         {QStringLiteral("m"), model},
         {QStringLiteral("u"), unit},
         {QStringLiteral("q"), qty},
         {QStringLiteral("p"), price},
         {QStringLiteral("a"), qty * price},
         {QStringLiteral("y"), salesman}});
}

// The stock-in counterpart of addSale(). It takes the amount itself instead of a price, and its
// fixed day lies inside kFrom..kTo, so a search over that period can find it.
void addStockIn(int id, int ftype, const QString& model, const QString& unit, double qty, double amount)
{
    sql::exec(QStringLiteral(
                  "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, FBillStatus, fxinghao, fguige, "
                  "funit, fqty, famount) VALUES (:i, 1, :t, :no, :d, '未审核', :m, '2.5', :u, :q, :a)"),
              {{QStringLiteral("i"), id},
               {QStringLiteral("t"), ftype},
               {QStringLiteral("no"), QStringLiteral("RK-%1").arg(id)},
               {QStringLiteral("d"), QDate(2024, 5, 2)},
               {QStringLiteral("m"), model},
               {QStringLiteral("u"), unit},
               {QStringLiteral("q"), qty},
               {QStringLiteral("a"), amount}});
}

// Reads a column from row 1 down, leaving out the header in row 0 but keeping the total row.
// Expected lists therefore end with the total's cell, which is empty where the column is not
// summed.
QStringList columnOf(const StringGrid& g, const char* field)
{
    QStringList out;
    const int c = GetColIndex(g, QString::fromLatin1(field));
    for (int r = 1; r < g.rowCount(); ++r)
        out << g.cells(c, r);
    return out;
}

// The windows hide a column by giving it width 0, so 0 here means hidden and anything above it
// visible.
int colWidth(const StringGrid& g, const char* field)
{
    return g.colWidth(GetColIndex(g, QString::fromLatin1(field)));
}

// Counts the log entries of one module. init() empties piOperation, so the figure covers the
// current test alone.
int logRows(const QString& module)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = :m"),
                       {{QStringLiteral("m"), module}})
        .toInt();
}

// Finds the first row of a kind that also has an ID, passing over rows that stand for no voucher.
// Gives -1 when there is none.
int rowOfType(const StringGrid& g, const QString& type)
{
    const int c = GetColIndex(g, QStringLiteral("TYPE"));
    const int id = GetColIndex(g, QStringLiteral("ID"));
    for (int r = 1; r < g.rowCount(); ++r) {
        if (g.cells(c, r) == type && !g.cells(id, r).isEmpty())
            return r;
    }
    return -1;
}

} // namespace

class TestProfitMoneyWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void profitStockInChoice();
    void commissionDrillDownWritesNoRate();
    void abcDirectionHidesThePair();
    void thresholdsDialogForAdministrators();
    void thresholdsDialogRefusals_data();
    void thresholdsDialogRefusals();
    void accountLedgerFromBalances();
    void incomeGroupingAndVoucherList();
    void windowsAreRegistered();

private:
    std::unique_ptr<TestDb> m_db;
    // Window key and bill id of each editor opened, in order of opening; emptied before every
    // test.
    QList<QPair<QString, qint64>> m_opened;
};

// Registration happens once for the class, since the tests look windows up but do not unregister
// them. The database has to exist before any window is built or searched.
void TestProfitMoneyWindows::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    salesrpt::RegisterSalesReportWindows();
    // The editors, as plain windows that remember the bill asked for.
    for (const char* key :
         {"TfrmSaleBill", "TfrmShouRuDan", "TfrmZhiChuDan", "TfrmSaleShoukuan", "TfrmProcureFukuan"}) {
        // The key is copied into a QString that the lambda captures by value, because the factory
        // runs long after this loop has ended.
        const QString k = QString::fromLatin1(key);
        RegisterWindow(k, [this, k](QWidget*, const WindowArgs& a) {
            m_opened << qMakePair(k, a.id);
            return new QWidget;
        });
    }
}

// Runs before each test. Logging in again matters because several tests finish as a user with few
// permissions, and the next one would inherit that user.
void TestProfitMoneyWindows::init()
{
    for (const char* t : {"cqsalebill", "cqstockbill", "cqproduct", "cqcwaccount", "cqsaleshoukuan", "cqcgfukuan",
                          "piperfinance", "piOperation"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    testusers::loginAdmin();
    m_opened.clear();
}

void TestProfitMoneyWindows::cleanup()
{
    // Detail windows are opened by the windows under test and not held by the test, so they are
    // closed here by walking the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
    // The thresholds live in SysParas and in pisysparameter, neither of which init() resets. Two
    // tests change them, and the others rely on 70/90/100.
    salesrpt::SaveAbcThresholds(QStringLiteral("70"), QStringLiteral("90"), QStringLiteral("100"));
}

void TestProfitMoneyWindows::profitStockInChoice()
{
    // One sale of 100 in 米, a stock-in of type 1 costing 60 in 米 and one of type 11 costing 100 in
    // 卷. The differing units keep the two stock-ins in separate rows, so each choice shows which
    // type it took.
    addSale(1, 1, QDate(2024, 5, 10), QStringLiteral("甲"), QStringLiteral("BV"), QStringLiteral("米"), 10, 10);
    addStockIn(1, 1, QStringLiteral("BV"), QStringLiteral("米"), 8, 60);
    addStockIn(2, 11, QStringLiteral("BV"), QStringLiteral("卷"), 2, 100);
    TfrmRptSale10 w;
    QCOMPARE(w.ptitle->text(), QStringLiteral("  销售利润统计表"));
    QVERIFY(w.r2->isChecked());
    QVERIFY(!w.advgrid->sortOnHeaderClick());
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    // The default choice takes both stock-ins. 卷 was bought but not sold, so it still gets a row:
    // no sale quantity and a profit of 0 - 100 = -100. 米 gives 100 - 60 = 40, the total -60. Data
    // rows show two decimals, the total row three.
    QCOMPARE(columnOf(*w.advgrid, "funit"), (QStringList{"卷", "米", ""}));
    QCOMPARE(columnOf(*w.advgrid, "flirun"), (QStringList{"-100.00", "40.00", "-60.000"}));
    QCOMPARE(columnOf(*w.advgrid, "fsaleqty"), (QStringList{"", "10.00", "10.000"}));
    // With r0 only the type 1 stock-in counts, so the 卷 row disappears altogether.
    w.r0->setChecked(true);
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fstockamount"), (QStringList{"60.00", "60.000"}));
    // With r1 only type 11 counts: 米 has no cost left and keeps its full 100, 卷 loses 100, and the
    // total is 0.
    w.r1->setChecked(true);
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "flirun"), (QStringList{"-100.00", "100.00", "0.000"}));
    QCOMPARE(w.advgrid->cells(1, 0), QStringLiteral("产品名称"));
    // One entry for each of the three searches above.
    QCOMPARE(logRows(QStringLiteral("销售利润统计表")), 3);
    // Nothing goes through the shared work table.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM rptsale10")).toInt(), 0);
}

void TestProfitMoneyWindows::commissionDrillDownWritesNoRate()
{
    // The two rates are written differently on purpose: '0.05' is a usable number, while '5%' is
    // not read as one and counts as no commission.
    sql::exec(
        QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FTCL) VALUES (1, 'BV', '2.5', '0.05'), "
                       "(2, 'BVR', '2.5', '5%')"));
    addSale(1, 1, QDate(2024, 5, 2), QStringLiteral("甲"), QStringLiteral("BV"), QStringLiteral("米"), 20, 10,
            QStringLiteral("张三"));
    // A negative bill, taking commission back: -100 × 0.05 = -5.
    addSale(2, 2, QDate(2024, 5, 3), QStringLiteral("甲"), QStringLiteral("BV"), QStringLiteral("米"), -10, 10,
            QStringLiteral("张三"));
    addSale(3, 1, QDate(2024, 5, 4), QStringLiteral("乙"), QStringLiteral("BVR"), QStringLiteral("米"), 1, 50,
            QStringLiteral("李四"));
    // The window class is shared by several reports; the member found by key decides its title and
    // which field it groups by.
    const salesrpt::Member* m = salesrpt::MemberOf(QStringLiteral("TfrmRptSale22"));
    QVERIFY(m);
    TfrmRptSummary w(*m);
    rowbuttons::show(w);
    QCOMPARE(w.ptitle->text(), QStringLiteral("  业务员提成统计 - 汇总表"));
    QCOMPARE(w.edcs->objectName(), QStringLiteral("edyewuyuan"));
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    // Salesmen in pinyin order: 李四 (li) before 张三 (zhang).
    QCOMPARE(columnOf(*w.advgrid, "fyewuyuan"), (QStringList{"李四", "张三", "合计"}));
    // 张三 earns 200 × 0.05 - 100 × 0.05 = 5.00. 李四 sold 50 at '5%' and gets 0.00 instead of 2.50.
    QCOMPARE(columnOf(*w.advgrid, "ftcl"), (QStringList{"0.00", "5.00", "5.000"}));
    // The rates stay where they are: the report reads, it does not write.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE FTCL = 'old'")).toInt(), 3);

    // Row 2 is 张三, as row 0 is the header and 李四 stands in row 1. The detail takes its salesman
    // from the clicked row.
    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 2);
    auto* d = qobject_cast<TfrmRptDetail*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("业务员提成统计 - 明细表"));
    QCOMPARE(d->edcs->currentText(), QStringLiteral("张三"));
    // The rate shown comes from cqproduct; the lines themselves hold 'old'. Both bills are listed
    // apart, 10.00 and -5.00, above their total.
    QCOMPARE(columnOf(*d->advgrid, "FTCL"), (QStringList{"0.05", "0.05", ""}));
    QCOMPARE(columnOf(*d->advgrid, "FTCAmount"), (QStringList{"10.00", "-5.00", "5.000"}));
    QCOMPARE(colWidth(*d->advgrid, "FInterID"), 0);
    QCOMPARE(colWidth(*d->advgrid, "fpack"), 0);

    MsgBoxRecorder rec;
    // The detail was opened as administrator. Changing the user now shows that the permission is
    // looked up at the double click, not when the window opens.
    testusers::loginUser({116010});
    d->advgrid->setCurrentCell(3, 1);
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    QVERIFY(m_opened.isEmpty());
    // 110210 alone is enough to open the sale bill. The current cell is still on row 1, hence bill
    // 1.
    testusers::loginUser({110210});
    d->advgridDblClick();
    QCOMPARE(m_opened, (QList<QPair<QString, qint64>>{{QStringLiteral("TfrmSaleBill"), 1}}));

    // The salesman is required in the detail: an emptied box gives a message in place of a search
    // over everyone.
    d->edcs->setEditText(QString());
    d->sbsearchClick();
    QCOMPARE(rec.lastText(), QStringLiteral("必须输入【业务员】！"));
}

void TestProfitMoneyWindows::abcDirectionHidesThePair()
{
    // Amounts are 600, 300 and 100, quantities 60, 60 and 10. 甲 and 乙 tie by quantity but not by
    // amount, so the two directions class them differently.
    addSale(1, 1, QDate(2024, 5, 2), QStringLiteral("甲"), QStringLiteral("BV"), QStringLiteral("米"), 60, 10);
    addSale(2, 1, QDate(2024, 5, 3), QStringLiteral("乙"), QStringLiteral("BV"), QStringLiteral("米"), 60, 5);
    addSale(3, 1, QDate(2024, 5, 4), QStringLiteral("丙"), QStringLiteral("BV"), QStringLiteral("米"), 10, 10);
    TfrmRptSale05 w;
    QVERIFY(w.rbamount->isChecked());
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fcs"), (QStringList{"甲", "乙", "丙", "合计"}));
    // Running shares of 1000: 600, 900, 1000. At thresholds 70/90/100 the second customer, exactly
    // on 90.00%, is still B, so a limit belongs to its own class.
    QCOMPARE(columnOf(*w.advgrid, "frunamountrate"), (QStringList{"60.00%", "90.00%", "100.00%", ""}));
    QCOMPARE(columnOf(*w.advgrid, "fclass"), (QStringList{"A", "B", "C", ""}));
    QCOMPARE(colWidth(*w.advgrid, "frunqty"), 0);
    QCOMPARE(colWidth(*w.advgrid, "frunqtyrate"), 0);
    QVERIFY(colWidth(*w.advgrid, "frunamountrate") > 0);
    w.rbqty->setChecked(true);
    w.sbsearchClick();
    // Equal quantities by name: 甲 (jia) before 乙 (yi).
    QCOMPARE(columnOf(*w.advgrid, "fcs"), (QStringList{"甲", "乙", "丙", "合计"}));
    // By quantity the running shares of 130 are 60, 120 and 130, or 46.15%, 92.31% and 100%. 乙 now
    // passes 90 and falls to C, and no customer is B.
    QCOMPARE(columnOf(*w.advgrid, "fclass"), (QStringList{"A", "C", "C", ""}));
    // Changing direction also swaps the hidden pair: the amount columns go, the quantity columns
    // return.
    QCOMPARE(colWidth(*w.advgrid, "frunamount"), 0);
    QVERIFY(colWidth(*w.advgrid, "frunqtyrate") > 0);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM _tmpCSABC")).toInt(), 0);

    // A threshold that is no number: one message, the classes left empty.
    SysParas.ABC_B = QStringLiteral("九十");
    MsgBoxRecorder rec;
    w.sbsearchClick();
    QCOMPARE(rec.texts(), QStringList{salesrpt::kAbcThresholdsUnusable});
    // One unusable threshold empties all classes, even those A's valid limit could have decided.
    // The running shares do not depend on the thresholds and stay.
    QCOMPARE(columnOf(*w.advgrid, "fclass"), (QStringList{"", "", "", ""}));
    QCOMPARE(columnOf(*w.advgrid, "frunqtyrate"), (QStringList{"46.15%", "92.31%", "100.00%", ""}));
}

void TestProfitMoneyWindows::thresholdsDialogForAdministrators()
{
    // Shares of 60%, 90% and 100% by amount, chosen so that raising the A limit from 70 to 95
    // moves just the middle customer.
    addSale(1, 1, QDate(2024, 5, 2), QStringLiteral("甲"), QStringLiteral("BV"), QStringLiteral("米"), 60, 10);
    addSale(2, 1, QDate(2024, 5, 3), QStringLiteral("乙"), QStringLiteral("BV"), QStringLiteral("米"), 30, 10);
    addSale(3, 1, QDate(2024, 5, 4), QStringLiteral("丙"), QStringLiteral("BV"), QStringLiteral("米"), 10, 10);
    TfrmRptSale06 products;
    QCOMPARE(products.ptitle->text(), QStringLiteral("  产品销售ABC分析"));
    TfrmRptSale05 w;
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fclass"), (QStringList{"A", "B", "C", ""}));

    // Anyone else is refused before any dialog opens.
    {
        MsgBoxRecorder rec;
        testusers::loginUser({115410, 115413});
        w.sbbilvClick();
        QCOMPARE(rec.lastText(), kRefused);
        // The refusal must come from the handler itself, before a modal dialog exists that would
        // wait for an answer.
        QVERIFY(!QApplication::activeModalWidget());
    }

    testusers::loginAdmin();
    // Proves that the dialog came up. Without the flag the checks inside the callback could be
    // skipped unnoticed.
    bool seen = false;
    // The callback has to be in place before the click, because the click does not return until
    // the modal dialog is closed.
    testkit::onModal<TfrmMODABCCALSS>([&seen](TfrmMODABCCALSS* d) {
        seen = true;
        QCOMPARE(d->edA->text(), QStringLiteral("70"));
        // The surrounding blanks must be trimmed before saving; memory and table are both compared
        // with a bare 95 below.
        d->edA->setText(QStringLiteral(" 95 "));
        d->edB->setText(QStringLiteral("99"));
        d->edC->setText(QStringLiteral("100"));
        d->btnYESClick();
    });
    w.sbbilvClick();
    QVERIFY(seen);
    QCOMPARE(SysParas.ABC_A, QStringLiteral("95"));
    QCOMPARE(sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = 'A级分类'")).toString(),
             QStringLiteral("95"));
    QCOMPARE(sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = 'B级分类'")).toString(),
             QStringLiteral("99"));
    // Changing the thresholds leaves no entry in the operation log.
    QCOMPARE(logRows(QStringLiteral("ABC分类设定")), 0);
    // Not searched again by itself; the next search uses the new values.
    QCOMPARE(columnOf(*w.advgrid, "fclass"), (QStringList{"A", "B", "C", ""}));
    w.sbsearchClick();
    // With 95/99/100 the shares 60% and 90% both fall under A, and 100% passes 99 into C.
    QCOMPARE(columnOf(*w.advgrid, "fclass"), (QStringList{"A", "A", "C", ""}));
}

void TestProfitMoneyWindows::thresholdsDialogRefusals_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A single blank counts as empty, so it gets the "must enter" message and not the "wrong
    // input" one.
    QTest::newRow("A empty") << " "
                             << "90"
                             << "100"
                             << "必须输入【A类】！"
                             << "edA";
    QTest::newRow("C empty") << "70"
                             << "90"
                             << ""
                             << "必须输入【C类】！"
                             << "edC";
    QTest::newRow("B no number") << "70"
                                 << "九十"
                                 << "100"
                                 << "【B类】输入错误！"
                                 << "edB";
    // A is no number and B is empty, yet B is reported: all three boxes are checked for emptiness
    // before any is checked for being a number.
    QTest::newRow("empty before wrong") << "x"
                                        << ""
                                        << "100"
                                        << "必须输入【B类】！"
                                        << "edB";
}

void TestProfitMoneyWindows::thresholdsDialogRefusals()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Built directly and shown without exec(), so btnYESClick() can be called in line and its
    // result tested.
    TfrmMODABCCALSS d;
    d.show();
    d.edA->setText(a);
    d.edB->setText(b);
    d.edC->setText(c);
    MsgBoxRecorder rec;
    QVERIFY(!d.btnYESClick());
    QCOMPARE(rec.lastText(), message);
    // focusWidget() gives the child that last received focus within the dialog, which works even
    // if the dialog is not the active window.
    QVERIFY(d.focusWidget());
    QCOMPARE(d.focusWidget()->objectName(), focus);
    QVERIFY(d.isVisible());
    // A refused dialog must leave both the values in memory and the stored ones as they were.
    QCOMPARE(SysParas.ABC_A, QStringLiteral("70"));
    QCOMPARE(sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = 'C级分类'")).toString(),
             QStringLiteral("100"));
}

void TestProfitMoneyWindows::accountLedgerFromBalances()
{
    // The account's opening figure of 1000, to which the vouchers below are added or from which
    // they are taken.
    sql::exec(QStringLiteral(
        "INSERT INTO cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) VALUES (1, '公司', '工行', '6222', '1000')"));
    const QDate day(2024, 5, 3);
    // Receipt 7 adds 500. Receipt 8 is voided, and its 999 would show in every balance if it were
    // counted.
    sql::exec(QStringLiteral(
                  "INSERT INTO cqsaleshoukuan (FInterID, fdate, fbillno, faccount, ftype, FBillStatus, famount) VALUES "
                  "(7, :d, 'SK-7', '6222', 1, '未审核', 500), (8, :d, 'SK-8', '6222', 1, '已作废', 999)"),
              {{QStringLiteral("d"), day}});
    // Payments are stored positive and have to be subtracted, here 200.
    sql::exec(QStringLiteral(
                  "INSERT INTO cqcgfukuan (FInterID, fdate, fbillno, faccount, ftype, FBillStatus, famount) VALUES "
                  "(4, :d, 'FK-4', '6222', 1, '未审核', 200)"),
              {{QStringLiteral("d"), day}});
    // Expenses in piperfinance are stored negative already, so 300 and -100 are both simply added.
    sql::exec(
        QStringLiteral(
            "INSERT INTO piperfinance (FItemID, fdate, fbillno, faccount, ftype, fstyle, FBillStatus, famount) VALUES "
            "(1, :d, 'SR-1', '6222', 1, '利息', '未审核', 300), (2, :d, 'ZC-2', '6222', 2, '房租', '未审核', -100)"),
        {{QStringLiteral("d"), day}});
    TfrmRptFinance01 w;
    // Balances are as of now, so this window hides its start date and the quick period choices.
    QVERIFY(w.dtpfrom->isHidden());
    QVERIFY(w.spkuaijie->isHidden());
    w.show();
    QCOMPARE(w.edcs->objectName(), QStringLiteral("edaccount"));
    // 1000 + 500 - 200 + 300 - 100 = 1500. No search was asked for: showing the window runs the
    // first one, which accounts for the single log entry below.
    QCOMPARE(columnOf(*w.advgrid, "fbalance"), (QStringList{"1500.00", "1500.000"}));
    QCOMPARE(logRows(QStringLiteral("帐户余额表")), 1);

    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 1);
    auto* d = qobject_cast<TfrmRptFinance01_Det*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("账户收支明细表(按银行账号)"));
    QCOMPARE(d->edcs->currentText(), QStringLiteral("6222"));
    // The ledger opens on the whole current year, so the test has to set 2024 itself before the
    // seeded vouchers can appear.
    QCOMPARE(d->dtpfrom->date(), QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(d->dtpto->date(), QDate(QDate::currentDate().year(), 12, 31));
    d->setDates(QDate(2024, 1, 1), QDate(2024, 12, 31));
    d->sbsearchClick();
    const StringGrid& g = *d->advgrid;
    // The ledger, counting row by row from the opening figure, must end at the same 1500 that the
    // balances show.
    QCOMPARE(columnOf(g, "fbalance").last(), QStringLiteral("1500.000"));
    // Between the opening row and the total, income and expenses carry their own item, while
    // receipts and payments get a fixed text for their kind.
    QCOMPARE(columnOf(g, "fstyle"), (QStringList{"", "利息", "房租", "应收-收款", "应付-付款", ""}));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("FDate")), 1), QStringLiteral(" 期初(截至2024-01-01)"));

    MsgBoxRecorder rec;
    testusers::loginUser({165010, 160010, 110410});
    d->advgrid->setCurrentCell(3, 1); // the opening row opens nothing
    d->advgridDblClick();
    QVERIFY(m_opened.isEmpty());
    QVERIFY(rec.shown.empty());
    // Rows are looked up by kind, so these steps do not depend on how vouchers of one day are
    // ordered. Kind 1 is income and opens voucher 1; kind 3 is a customer receipt and opens bill
    // 7.
    d->advgrid->setCurrentCell(3, rowOfType(g, QStringLiteral("1")));
    d->advgridDblClick();
    d->advgrid->setCurrentCell(3, rowOfType(g, QStringLiteral("3")));
    d->advgridDblClick();
    QCOMPARE(m_opened, (QList<QPair<QString, qint64>>{{QStringLiteral("TfrmShouRuDan"), 1},
                                                      {QStringLiteral("TfrmSaleShoukuan"), 7}}));
    // Kind 2, the expense, needs a permission of its own; the one that opened the income voucher
    // does not cover it.
    d->advgrid->setCurrentCell(3, rowOfType(g, QStringLiteral("2")));
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    d->advgrid->setCurrentCell(3, rowOfType(g, QStringLiteral("4")));
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    // The same row, still current, opens once the user holds 120410.
    testusers::loginUser({120410});
    d->advgridDblClick();
    QCOMPARE(m_opened.last(), qMakePair(QStringLiteral("TfrmProcureFukuan"), qint64(4)));

    // Blanks alone do not count as an account number.
    d->edcs->setEditText(QStringLiteral("  "));
    d->sbsearchClick();
    QCOMPARE(rec.lastText(), QStringLiteral("必须选择【银行账号】！"));
}

void TestProfitMoneyWindows::incomeGroupingAndVoucherList()
{
    // 王五 has both an income and an expense voucher, which shows whether the type is respected when
    // grouping by handler. The negative income of SR-2 tests how the sign is treated.
    sql::exec(
        QStringLiteral(
            "INSERT INTO piperfinance (FItemID, fdate, fbillno, faccount, ftype, fstyle, fjingshou, FBillStatus, famount) VALUES "
            "(1, :d, 'SR-1', '6222', 1, '利息', '王五', '未审核', 300), "
            "(2, :d, 'SR-2', '6222', 1, '租金', '赵六', '未审核', -80), "
            "(3, :d, 'ZC-3', '6222', 2, '房租', '王五', '未审核', -40)"),
        {{QStringLiteral("d"), QDate(2024, 5, 3)}});
    TfrmRptFinance02 w;
    rowbuttons::show(w);
    QCOMPARE(w.ptitle->text(), QStringLiteral("  收入统计表"));
    QVERIFY(w.rbstyle->isChecked());
    w.setDates(kFrom, kTo);
    w.sbsearchClick();
    QCOMPARE(columnOf(*w.advgrid, "fstyle"), (QStringList{"利息", "租金", "合计"}));
    // SR-2 is stored as -80 and shown as 80.00, so the total is 300 + 80 = 380, not 220.
    QCOMPARE(columnOf(*w.advgrid, "famount"), (QStringList{"300.00", "80.00", "380.000"}));
    // Only the column being grouped by is visible; the other one is kept at width 0.
    QCOMPARE(colWidth(*w.advgrid, "fjingshou"), 0);
    QCOMPARE(w.advgrid->cells(GetColIndex(*w.advgrid, QStringLiteral("fstyle")), 0), QStringLiteral("收入项目"));
    // A real mouse click is needed here, as no search is called afterwards: the new rows must come
    // from the click itself.
    QTest::mouseClick(w.rbjingshou, Qt::LeftButton); // searches at once
    QCOMPARE(columnOf(*w.advgrid, "fjingshou"), (QStringList{"王五", "赵六", "合计"}));
    QCOMPARE(colWidth(*w.advgrid, "fstyle"), 0);

    rowbuttons::click(*w.advgrid, QStringLiteral("fbutton"), 1);
    auto* d = qobject_cast<TfrmRptFinanceVoucherDet*>(w.lastDetail());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("收入明细表(按项目)"));
    QCOMPARE(d->lc->text(), QStringLiteral("经  手  入:"));
    QCOMPARE(d->edstyle->currentText(), QStringLiteral("王五"));
    // ZC-3 also belongs to 王五 but is an expense, so the income list leaves it out.
    QCOMPARE(columnOf(*d->advgrid, "fbillno"), (QStringList{"SR-1", "合计"}));
    MsgBoxRecorder rec;
    // 165110 lets the user neither open the voucher nor export the list; both handlers refuse with
    // the same text.
    testusers::loginUser({165110});
    d->advgrid->setCurrentCell(3, 1);
    d->advgridDblClick();
    QCOMPARE(rec.lastText(), kRefused);
    d->sbexcelClick();
    QCOMPARE(rec.lastText(), kRefused);
    // 160010 opens the income voucher here just as it does from the account ledger.
    testusers::loginUser({160010});
    d->advgridDblClick();
    QCOMPARE(m_opened, (QList<QPair<QString, qint64>>{{QStringLiteral("TfrmShouRuDan"), 1}}));
    d->edstyle->setEditText(QString());
    d->sbsearchClick();
    QCOMPARE(rec.lastText(), QStringLiteral("必须输入【经手入】！"));

    // The expense twin shows what left as positive totals.
    testusers::loginAdmin();
    TfrmRptFinance03 e;
    e.setDates(kFrom, kTo);
    e.sbsearchClick();
    // Only ZC-3 is an expense: stored as -40, shown as 40.00.
    QCOMPARE(columnOf(*e.advgrid, "famount"), (QStringList{"40.00", "40.000"}));
    QCOMPARE(e.advgrid->cells(GetColIndex(*e.advgrid, QStringLiteral("fstyle")), 0), QStringLiteral("支出项目"));
}

void TestProfitMoneyWindows::windowsAreRegistered()
{
    // Looks the factories up without building any window; a key absent here could not be opened by
    // name.
    for (const char* key : {"TfrmRptSale05", "TfrmRptSale06", "TfrmRptSale10", "TfrmRptSale22", "TfrmRptFinance01",
                            "TfrmRptFinance02", "TfrmRptFinance03"})
        QVERIFY2(WindowFactoryFor(QString::fromLatin1(key)), key);
}

// Widgets need a QApplication, which QTEST_MAIN creates when QtWidgets is in use.
QTEST_MAIN(TestProfitMoneyWindows)
#include "tst_db_profitmoneywindows.moc"
