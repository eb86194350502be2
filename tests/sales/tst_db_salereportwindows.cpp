// The statement windows and the sales statistics window driven offscreen:
// building on show, the empty key, drilling into bills by row kind and
// permission, export with its permission and log row, the pages, the quick
// dates, and "点击查看" opening the statement the radio buttons choose.

#include "GridLayouts.h"
#include "MsgBox.h"
#include "NumberFormat.h"
#include "RowButtons.h"
#include "SaleReportKit.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "uniSaleReport.h"
#include "uniSaleReportShoukuanDetail.h"
#include "uniSaleReportShoukuanDetail2.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <QtTest>

#include <memory>

using namespace salereportkit;

namespace {

const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// Row 0 of the grid is the header, so reading starts at 1 and the last entry is the footer's. A
// field the grid doesn't have gives column 0, as the end of quickDateBuildsTheCurrentPage shows,
// so a mistyped field name reads the row numbers instead of failing here.
QStringList columnOf(const StringGrid& g, const char* field)
{
    QStringList out;
    const int c = GetColIndex(g, QString::fromLatin1(field));
    for (int r = 1; r < g.rowCount(); ++r)
        out << g.cells(c, r);
    return out;
}

// The window shown on its receipt page, searched over March as a clerk
// clicks 搜索; false when it never showed.
bool searchReceipts(TfrmSaleReport& w)
{
    // The result goes back as a bool because a QVERIFY in a helper would only leave the helper.
    // Callers wrap the call in their own QVERIFY, which ends the test.
    w.resize(1000, 600);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    w.setCurrentPage(TfrmSaleReport::ReceiptPage);
    w.setDates(kFrom, kTo);
    QTest::mouseClick(w.sbsearch, Qt::LeftButton);
    return true;
}

// Takes grid rows, where 0 is the header, while the model starts at the first row below it, hence
// row - 1. Scrolling has to come before cellRect(), since the rectangle moves with the view and a
// click outside the viewport would miss the cell. A single click goes first, as with a real mouse.
void doubleClick(StringGrid& g, int col, int row)
{
    g.view()->scrollTo(g.model()->index(row - 1, col));
    const QPoint p = g.cellRect(col, row).center();
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, p);
}

// Counts the operation log's rows for one function name, so a test can tell a refused action from
// a logged one.
int logRows(const QString& function)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FFunction = :f"),
                       {{QStringLiteral("f"), function}})
        .toInt();
}

// Finds the windows through the application, because a statement opened by a button is never
// handed to the test. Hidden windows are left out. Derived classes match too, so asking for the
// customer statement also returns the contract one.
template <class W>
QList<W*> openStatements()
{
    QList<W*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* s = qobject_cast<W*>(w); s && s->isVisible())
            out << s;
    }
    return out;
}

// Works on a list already collected, so deleting a window doesn't disturb the loop. The one type
// is enough, since TfrmSaleReportShoukuanDetail2 casts from it.
void closeStatements()
{
    for (auto* w : openStatements<TfrmSaleReportShoukuanDetail>())
        delete w;
}

// Statement rows of 甲公司 / HT-1: opening 1000, a note of 500, a return of
// -100 and a receipt of 300.
void seedStatement()
{
    // Dated the day before the range, so it forms the opening. The balances that follow are 1500,
    // 1400 and 1100, which the tests below expect.
    addBill(1, kFrom.addDays(-1), 1000, QStringLiteral("甲公司"), QStringLiteral("HT-1"));
    addBill(2, kFrom, 500, QStringLiteral("甲公司"), QStringLiteral("HT-1"));
    addBill(3, kFrom.addDays(4), -100, QStringLiteral("甲公司"), QStringLiteral("HT-1"), 2);
    addReceipt(7, kFrom.addDays(5), 300, QStringLiteral("甲公司"), QStringLiteral("HT-1"));
}

} // namespace

// The tests drive real windows through clicks, keys and menu actions and read the grids back as
// text. Message boxes are caught by a MsgBoxRecorder, and bills asked for by a double click end up
// in m_opened instead of a real editor. init() clears rows, login and m_opened before each test;
// cleanup() closes statement windows still open, even after a failed check.
class TestSaleReportWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { closeStatements(); }
    void cleanupTestCase() { m_db.reset(); }

    void statementBuildsWhenShown_data();
    void statementBuildsWhenShown();
    void statementRefusesAnEmptyKey_data();
    void statementRefusesAnEmptyKey();
    void statementRowsOpenByKindAndPermission();
    void statementExportNeedsItsPermission();
    void deliveryPageOnScreen();
    void longDeliveryPageWritesRowsAsShown();
    void quickDateBuildsTheCurrentPage();
    void viewOpensTheStatementOfTheCheckedKind_data();
    void viewOpensTheStatementOfTheCheckedKind();
    void receiptPageByItsLayout();
    void receiptFooterKeepsTheAmountsDecimals_data();
    void receiptFooterKeepsTheAmountsDecimals();

private:
    std::unique_ptr<TestDb> m_db;
    // The bill ids the registered editor was asked for, in order. An unchanged list proves that a
    // double click opened nothing.
    QList<qint64> m_opened;
};

void TestSaleReportWindows::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    // The delivery-note editor, as the program registers it: here a plain
    // window that remembers which bill it was asked for.
    RegisterWindow(QStringLiteral("TfrmSaleBill"), [this](QWidget*, const WindowArgs& a) {
        m_opened << a.id;
        return new QWidget;
    });
}

void TestSaleReportWindows::init()
{
    clearRows();
    testusers::loginAdmin();
    m_opened.clear();
}

void TestSaleReportWindows::statementBuildsWhenShown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("customer") << int(salereport::StatementKey::Customer) << "甲公司"
                              << "应收款收款明细表(按客户)";
    QTest::newRow("contract") << int(salereport::StatementKey::Contract) << "HT-1"
                              << "应收款收款明细表(按合同)";
}

// Both kinds of key lead to the same four rows, because the seeded rows all share one customer and
// one contract. Only the caption differs.
void TestSaleReportWindows::statementBuildsWhenShown()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    seedStatement();
    std::unique_ptr<TfrmSaleReportShoukuanDetail> w(
        TfrmSaleReportShoukuanDetail::create(salereport::StatementKey(kind), key, kFrom, kTo));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    StringGrid& g = *w->advgrid;
    // The last entry is the footer, with three decimals. Its balance repeats the closing 1100 and
    // does not add up the column.
    QCOMPARE(columnOf(g, "fbalance"), (QStringList{"1000.00", "1500.00", "1400.00", "1100.00", "1100.000"}));
    QCOMPARE(columnOf(g, "fout"), (QStringList{"1000.00", "500.00", "-100.00", "", "1400.000"}));
    QCOMPARE(columnOf(g, "fin"), (QStringList{"", "", "", "300.00", "300.000"}));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("FDate")), 1), QStringLiteral(" 期初(截至2024-03-01)"));
    // The opening's text is too long for a date cell, so it spreads over three columns from FDate
    // on.
    QCOMPARE(g.view()->columnSpan(0, GetColIndex(g, QStringLiteral("FDate"))), 3);
    // Hidden but still filled: TYPE and ID tell what a row stands for and can be read from the
    // grid.
    QVERIFY(g.isColumnHidden(GetColIndex(g, QStringLiteral("TYPE"))));
    QVERIFY(g.isColumnHidden(GetColIndex(g, QStringLiteral("ID"))));
    QCOMPARE(g.cells(0, 4), QStringLiteral("4"));

    // Another range, built again by the button.
    w->setDates(kFrom.addDays(1), kTo);
    QTest::mouseClick(w->sbsearch, Qt::LeftButton);
    QCOMPARE(columnOf(g, "fbalance"), (QStringList{"1500.00", "1400.00", "1100.00", "1100.000"}));
}

void TestSaleReportWindows::statementRefusesAnEmptyKey_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("customer") << int(salereport::StatementKey::Customer) << "必须选择【客户名称】！";
    QTest::newRow("contract") << int(salereport::StatementKey::Contract) << "必须选择【合同号】！";
}

// The key is two spaces, so a blank text counts as empty. The seeded rows show that the grid stays
// empty because of the refusal and not for want of data.
void TestSaleReportWindows::statementRefusesAnEmptyKey()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    seedStatement();
    // Must exist before show(), which is when the statement is built and the message comes up.
    MsgBoxRecorder boxes;
    std::unique_ptr<TfrmSaleReportShoukuanDetail> w(
        TfrmSaleReportShoukuanDetail::create(salereport::StatementKey(kind), QStringLiteral("  "), kFrom, kTo));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Information);
    // Headers, one empty row and the empty footer.
    QCOMPARE(w->advgrid->rowCount(), 3);
    QCOMPARE(columnOf(*w->advgrid, "fbalance"), (QStringList{"", ""}));
}

// The rows are 1 the opening, 2 the note, 3 the return, 4 the receipt and 5 the footer. What a
// double click does depends on the row's kind, not on the column: the opening and footer are tried
// on an amount cell, the others on the bill number.
void TestSaleReportWindows::statementRowsOpenByKindAndPermission()
{
    seedStatement();
    std::unique_ptr<TfrmSaleReportShoukuanDetail> w(
        TfrmSaleReportShoukuanDetail::create(salereport::StatementKey::Customer, QStringLiteral("甲公司"), kFrom, kTo));
    w->resize(700, 400);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    StringGrid& g = *w->advgrid;
    const int bill = GetColIndex(g, QStringLiteral("fbillno"));
    const int out = GetColIndex(g, QStringLiteral("fout"));
    MsgBoxRecorder boxes;

    doubleClick(g, out, 1); // the opening row: nothing
    doubleClick(g, out, 5); // the footer: nothing
    QVERIFY(boxes.shown.empty());
    QVERIFY(m_opened.isEmpty());

    doubleClick(g, bill, 2); // the delivery note
    QCOMPARE(m_opened, QList<qint64>{2});
    doubleClick(g, bill, 3); // the return: its editor is not there yet
    doubleClick(g, bill, 4); // the receipt: neither
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("尚未提供"), QStringLiteral("尚未提供")}));
    QCOMPARE(m_opened, QList<qint64>{2});

    // Without the delivery note's open permission the note stays closed.
    testusers::loginUser({110513});
    doubleClick(g, bill, 2);
    QCOMPARE(boxes.lastText(), kRefused);
    QCOMPARE(m_opened, QList<qint64>{2});
    // The editor windows outlive the statement, so they are removed by hand and can't turn up in a
    // later test.
    for (QWidget* opened : OpenWindowsOf(QStringLiteral("TfrmSaleBill")))
        delete opened;
}

void TestSaleReportWindows::statementExportNeedsItsPermission()
{
    seedStatement();
    QTemporaryDir dir;
    std::unique_ptr<TfrmSaleReportShoukuanDetail> w(
        TfrmSaleReportShoukuanDetail::create(salereport::StatementKey::Contract, QStringLiteral("HT-1"), kFrom, kTo));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Names the target file beforehand, so the click on the button writes there.
    w->exportFile = dir.filePath(QStringLiteral("对账.xlsx"));
    MsgBoxRecorder boxes;

    // A refusal must leave nothing behind: a message, but no file and no row in the log. With
    // 110513 the same click writes the file and exactly one log row.
    testusers::loginUser({});
    QTest::mouseClick(w->sbexcel, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), kRefused);
    QVERIFY(!QFile::exists(w->exportFile));
    QCOMPARE(logRows(QStringLiteral("导出")), 0);

    testusers::loginUser({110513});
    QTest::mouseClick(w->sbexcel, Qt::LeftButton);
    QVERIFY(QFile::exists(w->exportFile));
    QCOMPARE(logRows(QStringLiteral("导出")), 1);
    // The button must be usable again once the export is done.
    QVERIFY(w->sbexcel->isEnabled());
}

// The three lines add up to a quantity of 6 and a profit of (10 - 4) x 6 = 36. The void note is
// made large, 100 x 100, so it would show at once in any total.
void TestSaleReportWindows::deliveryPageOnScreen()
{
    for (int e = 1; e <= 3; ++e) {
        Line l;
        l.id = 5;
        l.entry = e;
        l.day = kFrom.addDays(2);
        l.qty = e;
        l.price = 10;
        l.cost = 4;
        addLine(l);
    }
    Line voided;
    voided.id = 6;
    voided.day = kFrom.addDays(2);
    voided.qty = 100;
    voided.price = 100;
    voided.status = QStringLiteral("已作废");
    addLine(voided);

    TfrmSaleReport w;
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("销售统计报表"));
    QCOMPARE(w.ptitle->text(), QStringLiteral("   销售统计报表 - 送货-记录表"));
    QCOMPARE(w.pc->count(), 4);
    w.setDates(kFrom, kTo);
    QTest::mouseClick(w.sbsearch, Qt::LeftButton);
    StringGrid& g = *w.advgrid1;
    QCOMPARE(columnOf(g, "fbillno"), (QStringList{"SS-5", "", "", "", ""}));
    QCOMPARE(columnOf(g, "fqty"), (QStringList{"1.00", "2.00", "3.00", "6.00", "6.000"}));
    QCOMPARE(columnOf(g, "flirun"), (QStringList{"6.00", "12.00", "18.00", "36.00", "36.000"}));
    QCOMPARE(columnOf(g, "finvoiceno"), (QStringList{"", "", "", "本单小计", "所有合计"}));
    QVERIFY(g.isColumnHidden(1));
    QVERIFY(w.sbsearch->isEnabled());

    // The delivery line opens its note; the subtotal row nothing.
    doubleClick(g, GetColIndex(g, QStringLiteral("fcs")), 4);
    QVERIFY(m_opened.isEmpty());
    // Row 2 is the note's second line, where the bill number is blank. It still opens note 5, so
    // the id can't come from the number shown.
    doubleClick(g, GetColIndex(g, QStringLiteral("fcs")), 2);
    QCOMPARE(m_opened, QList<qint64>{5});
    for (QWidget* opened : OpenWindowsOf(QStringLiteral("TfrmSaleBill")))
        delete opened;

    // An empty range: one subtotal row and the footer.
    w.setDates(QDate(2020, 1, 1), QDate(2020, 1, 1));
    QTest::mouseClick(w.sbsearch, Qt::LeftButton);
    QCOMPARE(columnOf(g, "finvoiceno"), (QStringList{"本单小计", "所有合计"}));
    QCOMPARE(columnOf(g, "famount"), (QStringList{"", "0.000"}));
}

// Each note takes three grid rows, two lines and a subtotal, so note n fills rows 3n - 2 to 3n and
// note 400 ends the list at rows 1198 to 1200. It is dated March 9, yet it comes last: the notes
// are in order of their number and not of their day.
void TestSaleReportWindows::longDeliveryPageWritesRowsAsShown()
{
    // 400 notes of two lines: 1,200 grid rows with the subtotals.
    for (int id = 1; id <= 400; ++id) {
        for (int e = 1; e <= 2; ++e) {
            Line l;
            l.id = id;
            l.entry = e;
            l.day = kFrom.addDays(id % 28);
            l.qty = 1;
            l.price = 1.005; // shows 1.01: the sums are of the shown figures
            addLine(l);
        }
    }
    TfrmSaleReport w;
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setDates(kFrom, kTo);
    QTest::mouseClick(w.sbsearch, Qt::LeftButton);
    QCoreApplication::processEvents();
    StringGrid& g = *w.advgrid1;
    QCOMPARE(g.rowCount(), 1 + 1200 + 1);
    // The rows out of sight are not written yet; the footer is.
    QVERIFY2(g.model()->pendingRows() > 600, qPrintable(QString::number(g.model()->pendingRows())));
    const int amount = GetColIndex(g, QStringLiteral("famount"));
    // Each line shows 1.01, so a note gives 2.02 and 400 notes give 808. Adding the unrounded
    // 1.005 would give 804.
    QCOMPARE(g.cells(amount, g.footerRow()), QStringLiteral("808.000"));
    // A row far down reads as written whole: the note's first line, its
    // second (header cells blank) and its subtotal.
    const int fcs = GetColIndex(g, QStringLiteral("fcs"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("fbillno")), 1198), QStringLiteral("SS-400"));
    QCOMPARE(g.cells(fcs, 1198), QStringLiteral("甲公司"));
    QCOMPARE(g.cells(amount, 1198), QStringLiteral("1.01"));
    QCOMPARE(g.cells(fcs, 1199), QString());
    QCOMPARE(g.cells(amount, 1200), QStringLiteral("2.02"));
    QCOMPARE(g.cells(GetColIndex(g, QStringLiteral("finvoiceno")), 1200), QStringLiteral("本单小计"));
    // Everything the window read back agrees with a whole run.
    const report::Table& whole = w.lastTable();
    // The table has no header row, so it holds 1200 rows and the footer, and its index is one less
    // than the grid row: 1197 here is row 1198 above.
    QCOMPARE(int(whole.rows.size()), 1201);
    QCOMPARE(whole.cell(1197, QStringLiteral("famount")), QStringLiteral("1.01"));
    QCOMPARE(whole.footer().cells[whole.fieldIndex(QStringLiteral("famount"))], QStringLiteral("808.000"));
}

void TestSaleReportWindows::quickDateBuildsTheCurrentPage()
{
    // The menu works from the real date, so the line is placed in the current year instead of the
    // March used elsewhere.
    const QDate today = QDate::currentDate();
    Line l;
    l.id = 1;
    l.day = QDate(today.year(), 1, 1);
    l.qty = 2;
    l.price = 3;
    addLine(l);
    TfrmSaleReport w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setCurrentPage(TfrmSaleReport::SummaryPage);
    QCOMPARE(w.ptitle->text(), QStringLiteral("   销售统计报表 - 送货-汇总表"));
    QAction* year = nullptr;
    for (QAction* a : w.pmdate->actions()) {
        if (a->text() == QStringLiteral("今年"))
            year = a;
    }
    QVERIFY(year);
    // One trigger sets both dates and builds the page; no click on the search button follows.
    year->trigger();
    QCOMPARE(w.dtpfrom->date(), QDate(today.year(), 1, 1));
    QCOMPARE(w.dtpto->date(), QDate(today.year(), 12, 31));
    QCOMPARE(columnOf(*w.advgrid2, "fcs"), (QStringList{"甲公司", "合计"}));
    QCOMPARE(columnOf(*w.advgrid2, "famount"), (QStringList{"6.00", "6.000"}));
    // Only the page shown is built.
    QCOMPARE(GetColIndex(*w.advgrid1, QStringLiteral("fcs")), 0);
}

void TestSaleReportWindows::viewOpensTheStatementOfTheCheckedKind_data()
{
    QTest::addColumn<bool>("contract");
    QTest::newRow("按客户") << false;
    QTest::newRow("按合同") << true;
}

// The typed text is only part of a key, "HT" or "甲", while the statement must open with the full
// key of the row clicked. "HT" also matches HT-9 of the extra bill, so the row decides which
// contract is meant.
void TestSaleReportWindows::viewOpensTheStatementOfTheCheckedKind()
{
    QFETCH(bool, contract);
    seedStatement();
    addBill(9, kFrom, 40, QStringLiteral("乙商行"), QStringLiteral("HT-9"));
    TfrmSaleReport w;
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setCurrentPage(TfrmSaleReport::ReceivablePage);
    QVERIFY(w.rbcs2->isChecked());
    if (contract) {
        QTest::mouseClick(w.rbht2, Qt::LeftButton);
        QCOMPARE(w.lcscaption->text(), QStringLiteral("合  同  号:"));
    }
    w.setDates(kFrom, kTo);
    w.edcs->setEditText(contract ? QStringLiteral("HT") : QStringLiteral("甲"));
    QTest::mouseClick(w.sbsearch, Qt::LeftButton);
    StringGrid& g = *w.advgrid7;
    const QString key = contract ? QStringLiteral("HT-1") : QStringLiteral("甲公司");
    QCOMPARE(g.cells(1, 1), key);
    // 1000 + 500 - 100 - 300. The bill before the range is included, and the opened statement
    // closes on the same 1100.
    QCOMPARE(g.cells(2, 1), QStringLiteral("1100.00"));
    QCOMPARE(g.cells(1, g.rowCount() - 1), QStringLiteral("所有合计"));
    QCOMPARE(w.rowButton(QStringLiteral("fbutton"), 1), QStringLiteral("点击查看"));
    QVERIFY(w.rowButton(QStringLiteral("fbutton"), g.footerRow()).isEmpty());

    // By customer a click, by contract Space on the cell made current.
    if (contract)
        rowbuttons::press(g, QStringLiteral("fbutton"), 1, Qt::Key_Space);
    else
        rowbuttons::click(g, QStringLiteral("fbutton"), 1);
    const auto open = openStatements<TfrmSaleReportShoukuanDetail>();
    QCOMPARE(open.size(), 1);
    TfrmSaleReportShoukuanDetail* s = open.first();
    QCOMPARE(s->keyKind(), contract ? salereport::StatementKey::Contract : salereport::StatementKey::Customer);
    // A contract opens the derived window class, a customer the base class. The cast yields null
    // for the base class, which makes false the expected value there.
    QCOMPARE(bool(qobject_cast<TfrmSaleReportShoukuanDetail2*>(s)), contract);
    QCOMPARE(s->edcs->currentText(), key);
    QCOMPARE(s->dtpfrom->date(), kFrom);
    QCOMPARE(s->dtpto->date(), kTo);
    QCOMPARE(columnOf(*s->advgrid, "fbalance").last(), QStringLiteral("1100.000"));

    // Entering the page again returns to "按客户".
    w.setCurrentPage(TfrmSaleReport::DeliveryPage);
    w.setCurrentPage(TfrmSaleReport::ReceivablePage);
    QVERIFY(w.rbcs2->isChecked());
    QCOMPARE(w.lcscaption->text(), QStringLiteral("客户名称:"));
}

// Of four receipts in the range two are listed: the void one and the one of type 2 are left out.
// The footer is 300 + 1234.5 = 1534.50; with the -500 it would read 1034.50.
void TestSaleReportWindows::receiptPageByItsLayout()
{
    addReceipt(7, kFrom.addDays(1), 300, QStringLiteral("甲公司"), QStringLiteral("HT-1"));
    addReceipt(8, kFrom.addDays(2), 1234.5, QStringLiteral("乙商行"), QString());
    addReceipt(9, kFrom.addDays(2), 999, QStringLiteral("甲公司"), QString(), QStringLiteral("已作废"));
    addReceipt(10, kFrom.addDays(2), -500, QStringLiteral("甲公司"), QString(), QStringLiteral("未审核"), 2);
    TfrmSaleReport w;
    QVERIFY(searchReceipts(w));
    StringGrid& g = *w.advgrid5;
    QCOMPARE(g.rowCount(), 4); // header, two receipts, footer
    QCOMPARE(g.cells(1, 1), QStringLiteral("7"));
    QCOMPARE(g.cells(1, 2), QStringLiteral("8"));
    QCOMPARE(g.cells(7, 3), QStringLiteral("1534.50"));

    // The customer text narrows the list; a receipt opens nothing yet.
    w.edcs->setEditText(QStringLiteral("乙"));
    QTest::mouseClick(w.sbsearch, Qt::LeftButton);
    // The header, receipt 8 and the footer.
    QCOMPARE(g.rowCount(), 3);
    MsgBoxRecorder boxes;
    doubleClick(g, 2, 1);
    QCOMPARE(boxes.lastText(), QStringLiteral("尚未提供"));
}

// Amounts kept with more decimals than the footer's two: the sum keeps
// them, else 1.234 + 2.001 would read "3.24" under its own cells.
void TestSaleReportWindows::receiptFooterKeepsTheAmountsDecimals_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("sum");
    QTest::newRow("two decimals") << "#0.00" << 1.25 << 2.5 << "3.75";
    // Two decimals are the least the footer shows: amounts kept without decimals still add up to
    // "3.00".
    QTest::newRow("no decimals") << "#0" << 1.0 << 2.0 << "3.00";
    QTest::newRow("three decimals") << "#0.000" << 1.234 << 2.001 << "3.235";
    QTest::newRow("four decimals, separators") << "#,##0.0000" << 1.2345 << 2.0001 << "3.2346";
}

void TestSaleReportWindows::receiptFooterKeepsTheAmountsDecimals()
{
    QFETCH(QString, pattern);
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(QString, sum);
    const QString saved = SysParas.jineround;
    // The amount pattern is global and a failed check returns early, so a guard puts the old value
    // back on every way out. Without it the tests that follow would run with this pattern.
    const auto restore = qScopeGuard([&saved] { SysParas.jineround = saved; });
    // Set before the window is created and searched, so the cells and the footer are both written
    // with this pattern.
    SysParas.jineround = pattern;
    addReceipt(7, kFrom.addDays(1), first, QStringLiteral("甲公司"), QString());
    addReceipt(8, kFrom.addDays(2), second, QStringLiteral("乙商行"), QString());
    TfrmSaleReport w;
    QVERIFY(searchReceipts(w));
    StringGrid& g = *w.advgrid5;
    QCOMPARE(g.rowCount(), 4);
    QCOMPARE(g.cells(7, 3), sum);
    // The stored cell and the text painted in the footer are read separately; both must keep the
    // extra decimals.
    QCOMPARE(g.footerShownText(7), sum);
}

// These tests show widgets, so they need the full application object that QTEST_MAIN creates.
QTEST_MAIN(TestSaleReportWindows)
#include "tst_db_salereportwindows.moc"
