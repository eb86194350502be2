// Printing a delivery note: the default continuous form through the print
// queue, its print options, the chooser remembering what was printed, the
// direct print on ONLYMODULE, and the log row and printed-by pair written
// only when something was printed.

#include "PrintTestKit.h"

#include "BillParas.h"
#include "DefaultTemplates.h"
#include "BillPrinter.h"
#include "MsgBox.h"
#include "Settings.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "SaleBillPrint.h"
#include "uniBillPrintSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace printtest;

namespace {

// Prints delivery notes and checks the paper, the chooser's memory and the traces a print leaves.
// Tests add a note with addNote, then either export it through BillPrinter (exportNote) and read
// the PDF's text, or call PrintSaleBill, where callbacks can take the place of the user or the
// printer. With SysParas.ONLYMODULE empty, PrintSaleBill goes through the chooser; with a name in
// it, it prints directly on that template. init() clears this shared setting, the bills and the
// log before each test. A successful print is expected to leave one log row, and the printed-by
// pair unless the bill is signed back.
const QString kForm = QStringLiteral("送货单(三联241x93)");

QList<double> lineAmounts(int n)
{
    QList<double> out;
    for (int e = 1; e <= n; ++e)
        out << 2 * e * 77.7; // price 77.70 on every line
    return out;
}

// An absolute count, which is usable because init() empties piOperation.
int logRows()
{
    return count(QStringLiteral("select count(*) from piOperation where FFunction = '打印'"));
}

// A bill that was not printed gives an empty string, whether the column is null or empty.
QString printedBy(qint64 id)
{
    return sql::scalar(QStringLiteral("select fdayin from cqsalebill where FInterID = :id"), {{"id", id}}).toString();
}

// Picks the template and option in a chooser and presses "确定打印 (&S)".
std::function<void(Tfrmbillprintselect&)> choose(const QString& name, int option)
{
    // Name and option are captured by value because the callback runs after choose() has returned.
    // The template and option are picked after show(), when the list is filled.
    return [name, option](Tfrmbillprintselect& c) {
        c.show();
        c.selectTemplate(name);
        c.cbprint->setCurrentIndex(option);
        c.cbshowdialog->setChecked(false);
        c.btnyes->click();
        // A refused print, or auto-close switched off, would leave the chooser open; closing it
        // again after it has closed itself does no harm.
        c.close();
    };
}

} // namespace

class TestSaleBillPrint : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QTemporaryDir m_dir;

    // Returns an empty path when the template cannot be loaded, so callers that test the path see
    // the failure there. The file name is made of the bill key and the option but not the form:
    // two forms of one bill with the same option share a file, and the first must be read before
    // the second is exported.
    QString exportNote(qint64 id, int option, const QString& name = kForm)
    {
        BillPrinter p;
        QString message;
        if (!p.LoadTemplate(name, &message))
            return QString();
        p.PrepareBill(103, option, QString::number(id), QString());
        const QString pdf = m_dir.filePath(QStringLiteral("note-%1-%2.pdf").arg(id).arg(option));
        p.report().ExportPdf(pdf);
        return pdf;
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { m_db.reset(); }
    void init();

    void twentyFiveLinesThroughThePrintQueue();
    void everyLineAndTotalOnTheForm();
    void printOptions();
    void largeFiguresPrintWhole_data();
    void largeFiguresPrintWhole();
    void chooserRemembersOptionAndTemplate();
    void closingTheChooserWritesNothing();
    void missingDesignatedTemplateWarnsEveryTime();
    void directPrintOnDesignatedTemplate();
    void signedBackBillKeepsItsPrintedBy();
    void refusals();
};

void TestSaleBillPrint::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    // Comes after the database is created. directPrintOnDesignatedTemplate later compares the log
    // row with a name from BillParas.
    LoadBillTypes();
}

void TestSaleBillPrint::init()
{
    for (const char* t : {"cqsalebill", "cqsaleshoukuan", "piOperation"})
        sql::exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
    testusers::loginAdmin();
    // Both are global. A template name left by another test would turn a chooser print into a
    // direct one, and a printer name would send it to the test queue.
    SysParas.ONLYMODULE.clear();
    SysParas.PRINTERNAME.clear();
    // The three letterhead lines are fixed here because several tests look for them in the PDF.
    setLetterhead(QStringLiteral("禾岚线缆有限公司"), QStringLiteral("杭州市滨江区江南大道 88 号"),
                  QStringLiteral("电话 0571-8888 8888"));
}

void TestSaleBillPrint::twentyFiveLinesThroughThePrintQueue()
{
    QVERIFY2(!testPrinter().isEmpty(), "MERLO_TEST_PRINTER is not set: source the test printer settings");
    // A missing printer fails the test at once, before any bill is added, rather than as a timeout
    // while waiting for the file.
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(testPrinter()));
    SysParas.PRINTERNAME = testPrinter();
    // A customer of this run only (several programs print on the queue at
    // once), in Chinese: the queue's converters keep Chinese text as text.
    QString customer = QStringLiteral("华南电器行");
    const QString digits = QStringLiteral("零一二三四五六七八九");
    // Each digit of the process number and of a random number below 1000 becomes a Chinese digit:
    // process 4031 and random 57 add 四零三一五七. waitForPrintedFile() then finds this run's PDF by the
    // customer's name.
    for (const QChar c : QString::number(QCoreApplication::applicationPid())
                             + QString::number(QRandomGenerator::global()->bounded(1000)))
        customer += digits.at(c.digitValue());
    addNote({.interId = 21, .billNo = "XS-0021", .customer = customer}, lineAmounts(25));

    MsgBoxRecorder boxes;
    const SaleBillPrintResult r = PrintSaleBill(nullptr, QStringLiteral("21"), QStringLiteral("XS-0021"), false,
                                                {.runChooser = choose(kForm, 0), .directOutput = {}});
    // On failure the texts of the boxes shown are printed, since they say why the print was
    // refused.
    QVERIFY2(r.printed, qPrintable(boxes.texts().join('\n')));
    const QString file = waitForPrintedFile(customer);
    QVERIFY2(!file.isEmpty(), "the print queue wrote no PDF of this bill");

    // The queue lays the sheet on its media the other way round: 241 x 93
    // mm either way.
    const QSizeF size = reporttest::pdfPageSize(file);
    // Comparing the longer and the shorter side makes the check independent of orientation. 241 mm
    // is about 683.1 pt and 93 mm about 263.6 pt.
    const double longer = qMax(size.width(), size.height());
    const double shorter = qMin(size.width(), size.height());
    QVERIFY2(qAbs(longer - reporttest::mmToPt(241)) < 1.5, qPrintable(QString::number(longer)));
    QVERIFY2(qAbs(shorter - reporttest::mmToPt(93)) < 1.5, qPrintable(QString::number(shorter)));
    const int pages = reporttest::pdfPages(file);
    // A lower bound, where the direct export in everyLineAndTotalOnTheForm expects exactly 4
    // pages.
    QVERIFY(pages >= 4);
    for (int page = 1; page <= pages; ++page) {
        const QString text = reporttest::squeezed(reporttest::pdfText(file, page));
        QVERIFY2(text.contains(QStringLiteral("禾岚线缆有限公司")), qPrintable(text));
        QVERIFY2(text.contains(customer), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("送货单")));
    }
    const QString all = reporttest::pdfText(file);
    // 50,505 in words: 伍万 is 50,000, 伍佰 is 500 and the last 伍 is 5, with 零 for the gaps.
    QVERIFY2(all.contains(QStringLiteral("伍万零伍佰零伍元整")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("铜芯电缆")));

    // Printed: the log row and the printed-by pair.
    QCOMPARE(logRows(), 1);
    QCOMPARE(printedBy(21), QStringLiteral("系统管理员"));
    QVERIFY(r.printedByWritten);
}

void TestSaleBillPrint::everyLineAndTotalOnTheForm()
{
    addNote({.interId = 22, .billNo = "XS-0022"}, lineAmounts(25));
    const QString pdf = exportNote(22, 0);
    QVERIFY(!pdf.isEmpty());
    const QSizeF size = reporttest::pdfPageSize(pdf);
    // The exported file keeps the sheet's own orientation, so width and height are compared
    // directly here.
    QVERIFY(qAbs(size.width() - reporttest::mmToPt(241)) < 1);
    QVERIFY(qAbs(size.height() - reporttest::mmToPt(93)) < 1);
    const int pages = reporttest::pdfPages(pdf);
    QCOMPARE(pages, 4);
    const QString all = reporttest::squeezed(reporttest::pdfText(pdf));
    for (int e = 1; e <= 25; ++e) {
        QVERIFY2(all.contains(QStringLiteral("铜芯电缆-%1 YJV-3*%1 红 米").arg(e)), qPrintable(QString::number(e)));
        QVERIFY(all.contains(QStringLiteral(" 77.70 ")));
    }
    // 77.7 * 2 * (1 + ... + 25) = 50505
    QVERIFY2(all.contains(QStringLiteral("50,505.00")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("伍万零伍佰零伍元整")));
    for (int page = 1; page <= pages; ++page) {
        const QString text = reporttest::squeezed(reporttest::pdfText(pdf, page));
        QVERIFY2(text.contains(QStringLiteral("禾岚线缆有限公司")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("杭州市滨江区江南大道 88 号")));
        QVERIFY(text.contains(QStringLiteral("客户名称: 华南电器行")));
        QVERIFY(text.contains(QStringLiteral("送货日期: 2024-05-06")));
        // The date is stored with a time part or read as one easily; the form must show the day
        // alone.
        QVERIFY(!text.contains(QStringLiteral("00:00:00")));
        QVERIFY(text.contains(QStringLiteral("单号: XS-0022")));
        // Page number and page count must agree with the PDF itself, for example 第1页 共4页.
        QVERIFY(text.contains(QStringLiteral("第%1页 共%2页").arg(page).arg(pages)));
        QVERIFY(text.contains(QStringLiteral("收货人签字")));
    }
}

void TestSaleBillPrint::printOptions()
{
    addNote({.interId = 23, .billNo = "XS-0023"}, lineAmounts(3));
    const QString all = reporttest::squeezed(reporttest::pdfText(exportNote(23, 0)));
    QVERIFY(all.contains(QStringLiteral(" 77.70 ")));
    QVERIFY(all.contains(QStringLiteral("155.40")));

    const QString noPrice = reporttest::squeezed(reporttest::pdfText(exportNote(23, 1)));
    QVERIFY(noPrice.contains(QStringLiteral("铜芯电缆-3")));
    QVERIFY2(!noPrice.contains(QStringLiteral("77.70")), qPrintable(noPrice));
    // Option 1 hides the price alone; the amount stays. Option 2 below hides both.
    QVERIFY(noPrice.contains(QStringLiteral("155.40")));

    const QString noAmount = reporttest::squeezed(reporttest::pdfText(exportNote(23, 2)));
    QVERIFY(noAmount.contains(QStringLiteral("铜芯电缆-3")));
    QVERIFY(!noAmount.contains(QStringLiteral("77.70")));
    QVERIFY(!noAmount.contains(QStringLiteral("155.40")));

    const QString blank = reporttest::squeezed(reporttest::pdfText(exportNote(23, 3)));
    QVERIFY2(blank.contains(QStringLiteral("禾岚线缆有限公司")), qPrintable(blank));
    QVERIFY(blank.contains(QStringLiteral("送货单")));
    QVERIFY(blank.contains(QStringLiteral("收货人签字")));
    // Option 3 prints the empty form: letterhead, title and captions stay, while the lines and the
    // customer are gone.
    QVERIFY(!blank.contains(QStringLiteral("铜芯电缆")));
    QVERIFY(!blank.contains(QStringLiteral("华南电器行")));
}

void TestSaleBillPrint::largeFiguresPrintWhole_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("amounts");
    QTest::newRow("A4") << QStringLiteral("送货单(A4)") << true;
    QTest::newRow("continuous") << kForm << true;
    // This form has no amounts to look for, so the checks on them are skipped through the second
    // column.
    QTest::newRow("continuous, no prices") << QStringLiteral("送货单(三联不带价格)") << false;
}

// A 30-line note of large figures: every line's figures and both totals
// print whole on every delivery-note form, and the totals row agrees with
// the amount printed under it.
void TestSaleBillPrint::largeFiguresPrintWhole()
{
    QFETCH(QString, form);
    QFETCH(bool, amounts);
    // Line 1: 50,000.00 for 933,000.00; the other 29 lines share the rest.
    QList<double> lineAmounts{933000.00};
    QList<double> quantities{50000.00};
    for (int e = 2; e <= 30; ++e) {
        // The last line takes up the rounding. Amounts: 933,000.00 + 28 * 64,985.36 + 64,985.35 =
        // 2,817,575.43. Quantities: 50,000 + 28 * 449 + 453.50 = 63,025.50.
        lineAmounts << (e < 30 ? 64985.36 : 64985.35);
        quantities << (e < 30 ? 449.00 : 453.50);
    }
    addNote({.interId = 31, .billNo = "XS-0031"}, lineAmounts, quantities);
    const QString pdf = exportNote(31, 0, form);
    QVERIFY(!pdf.isEmpty());
    const QString all = reporttest::squeezed(reporttest::pdfText(pdf));

    // The totals row: 63,025.50 and 2,817,575.43 whole on one line.
    const QString quantityTotal = QStringLiteral(" 63025.50");
    const QString amountTotal = QStringLiteral(" 2,817,575.43");
    QString totals;
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        // The caption alone is not enough, so the line must also hold the quantity total; this
        // picks the row that the later checks examine.
        if (line.contains(QStringLiteral("合计")) && line.contains(quantityTotal))
            totals = line;
    }
    QVERIFY2(!totals.isEmpty(), qPrintable(all));
    // After the total a blank or the end of the line must follow, so a longer figure that merely
    // starts with these digits does not count.
    QVERIFY2(totals.contains(quantityTotal + QLatin1Char(' ')) || totals.endsWith(quantityTotal), qPrintable(totals));
    // "!amounts ||" makes the check pass on the form without prices; it does not demand that the
    // amount is absent there.
    QVERIFY2(!amounts || totals.contains(amountTotal), qPrintable(totals));
    // The lines themselves.
    QVERIFY2(all.contains(QStringLiteral(" 50000.00 ")), qPrintable(all));
    QVERIFY2(!amounts || all.contains(QStringLiteral(" 933,000.00")), qPrintable(all));
    QVERIFY2(!amounts || all.contains(QStringLiteral("本单金额: 2,817,575.43")), qPrintable(all));
    QVERIFY(!all.contains(QStringLiteral("###")));

    // The text layer keeps what a clip hides: each figure must lie inside
    // its own column on the paper, as the template places the columns.
    QHash<QString, QPair<double, double>> columns; // caption: left and right edge in mm
    for (const DefaultTemplate& d : DefaultTemplates()) {
        if (d.name != form)
            continue;
        // The columns stand side by side from the left margin, so each edge is the sum of the
        // widths before it: with a margin of 10 and widths of 8 and 30 the columns span 10 to 18
        // and 18 to 48.
        double x = d.tmpl.page.margins.left();
        for (const report::GridColumn& c : d.tmpl.detailGrid.columns) {
            columns.insert(c.caption, {x, x + c.width});
            x += c.width;
        }
    }
    // If no default template had this name the table would be empty, and a lookup would give 0 and
    // 0 as edges. This fails first, with a clearer cause.
    QVERIFY(columns.contains(QStringLiteral("数量")));
    // Looks on every page for a word equal to the figure whose box lies between the column's
    // edges, with 0.25 mm (about 0.7 pt) allowed on each side. Part of a figure does not match,
    // and the height on the page is not examined.
    const auto within = [&](const QString& figure, const QString& column) {
        const auto [left, right] = columns.value(column);
        for (int page = 1; page <= reporttest::pdfPages(pdf); ++page) {
            for (const reporttest::PdfWord& w : reporttest::pdfWords(pdf, page)) {
                if (w.text == figure && w.box.left() >= reporttest::mmToPt(left - 0.25)
                    && w.box.right() <= reporttest::mmToPt(right + 0.25))
                    return true;
            }
        }
        return false;
    };
    QVERIFY(within(QStringLiteral("63025.50"), QStringLiteral("数量")));
    QVERIFY(within(QStringLiteral("50000.00"), QStringLiteral("数量")));
    if (amounts) {
        QVERIFY(within(QStringLiteral("2,817,575.43"), QStringLiteral("金额")));
        QVERIFY(within(QStringLiteral("933,000.00"), QStringLiteral("金额")));
    }
}

void TestSaleBillPrint::chooserRemembersOptionAndTemplate()
{
    addNote({.interId = 24}, lineAmounts(1));
    Tfrmbillprintselect c;
    c.l_InterID = QStringLiteral("24");
    c.l_GongnengID = 103;
    c.l_IfPreview = 2; // prints nothing, but the choice is still remembered
    c.show();
    c.selectTemplate(QStringLiteral("送货单(A4)"));
    c.cbprint->setCurrentIndex(1);
    // Both boxes are set explicitly, since the settings file is not removed by init() and may hold
    // values of an earlier test.
    c.cbautoclose->setChecked(false);
    c.cbshowdialog->setChecked(true);
    c.btnyesClick();
    QVERIFY(!c.l_Printed);
    QVERIFY(c.isVisible()); // not closed: "打印完毕自动关闭本窗口" is off
    // The option is stored as its text, not its index, so it is matched by text when a chooser
    // opens; the two check boxes are stored as 0 and 1.
    QCOMPARE(settings::Read(settings::PrintOptionPrice), QStringLiteral("不打印单价"));
    QCOMPARE(settings::Read(settings::PrintTemplateName), QStringLiteral("送货单(A4)"));
    QCOMPARE(settings::Read(settings::PrintAutoClose), QStringLiteral("0"));
    QCOMPARE(settings::Read(settings::PrintShowDialog), QStringLiteral("1"));

    // A second chooser, opened while the first is still there, shares no widgets with it; what it
    // shows has come through the settings.
    Tfrmbillprintselect again;
    again.l_InterID = QStringLiteral("24");
    again.l_GongnengID = 103;
    again.show();
    QCOMPARE(again.selectedName(), QStringLiteral("送货单(A4)"));
    QCOMPARE(again.cbprint->currentText(), QStringLiteral("不打印单价"));
    QVERIFY(!again.cbautoclose->isChecked());
}

void TestSaleBillPrint::closingTheChooserWritesNothing()
{
    addNote({.interId = 25}, lineAmounts(2));
    const SaleBillPrintResult r = PrintSaleBill(nullptr, QStringLiteral("25"), QStringLiteral("XS-0025"), false,
                                                {.runChooser =
                                                     [](Tfrmbillprintselect& c) {
                                                         c.show();
                                                         c.btnClose->click();
                                                     },
                                                 .directOutput = {}});
    QVERIFY(!r.printed);
    QCOMPARE(logRows(), 0);
    QVERIFY(printedBy(25).isEmpty());
    // An unprinted bill may have null or an empty text as its print time; both count as not
    // written.
    QCOMPARE(count(QStringLiteral("select count(*) from cqsalebill where fdayintime is not null and fdayintime <> ''")),
             0);
}

void TestSaleBillPrint::missingDesignatedTemplateWarnsEveryTime()
{
    addNote({.interId = 26}, lineAmounts(2));
    SysParas.ONLYMODULE = QStringLiteral("已删除的模板");
    MsgBoxRecorder boxes;
    for (int i = 0; i < 2; ++i) {
        // One round with preview and one without, so the warning is checked on both ways in.
        const SaleBillPrintResult r = PrintSaleBill(nullptr, QStringLiteral("26"), QStringLiteral("XS-0026"), i == 0);
        QVERIFY(!r.printed);
    }
    const QString text = QStringLiteral(
        "打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。");
    // Two equal texts: the warning is not suppressed after its first appearance.
    QCOMPARE(boxes.texts(), (QStringList{text, text}));
    QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Warning);
    QCOMPARE(logRows(), 0);
    QVERIFY(printedBy(26).isEmpty());
}

void TestSaleBillPrint::directPrintOnDesignatedTemplate()
{
    addNote({.interId = 27, .billNo = "XS-0027"}, lineAmounts(2));
    // The blanks around the name must not keep the template from being found.
    SysParas.ONLYMODULE = QStringLiteral(" 送货单(三联不带价格) ");
    QString pdf = m_dir.filePath(QStringLiteral("direct.pdf"));
    bool previewed = false;
    MsgBoxRecorder boxes;
    // directOutput takes the printer's place. It receives the loaded and prepared BillPrinter
    // together with the preview flag, and its true is what PrintSaleBill counts as printed.
    const SaleBillPrintResult r = PrintSaleBill(nullptr, QStringLiteral("27"), QStringLiteral("XS-0027"), true,
                                                {.runChooser = {}, .directOutput = [&](BillPrinter& p, bool preview) {
                                                     previewed = preview;
                                                     p.report().ExportPdf(pdf);
                                                     return true;
                                                 }});
    QVERIFY(r.printed);
    QVERIFY(previewed);
    const QString text = reporttest::squeezed(reporttest::pdfText(pdf));
    QVERIFY(text.contains(QStringLiteral("铜芯电缆-2")));
    // No option was chosen here; the price is missing because the designated template does not
    // print it.
    QVERIFY(!text.contains(QStringLiteral("77.70")));
    // The row must carry the bill number as its memo and the delivery note's name as its module,
    // so a row written for another bill or type does not match.
    QCOMPARE(count(QStringLiteral("select count(*) from piOperation where FFunction = '打印' and FMemo = 'XS-0027' "
                                  "and FModule = :m"),
                   {{"m", BillParas.name(kindid::DeliveryNote)}}),
             1);
    QVERIFY2(r.printedByWritten, qPrintable(boxes.texts().join('\n')));
    QCOMPARE(printedBy(27), QStringLiteral("系统管理员"));
    QCOMPARE(r.printedBy, QStringLiteral("系统管理员"));
    QVERIFY(!r.printedAt.isEmpty());
}

void TestSaleBillPrint::signedBackBillKeepsItsPrintedBy()
{
    addNote({.interId = 28, .status = "已签回"}, lineAmounts(1));
    // No where clause is needed: init() emptied the table, so note 28 is its one row.
    sql::exec(QStringLiteral("update cqsalebill set fdayin = '李四', fdayintime = '2024-01-02 08:00:00'"));
    SysParas.ONLYMODULE = kForm;
    const SaleBillPrintResult r = PrintSaleBill(
        nullptr, QStringLiteral("28"), QStringLiteral("XS-0028"), false,
        {.runChooser = {}, .directOutput = [](BillPrinter&, bool) { return true; }});
    QVERIFY(r.printed);
    QVERIFY(!r.printedByWritten);
    // The print itself is still logged; just the earlier printed-by pair is kept for a bill
    // already signed back.
    QCOMPARE(logRows(), 1);
    QCOMPARE(printedBy(28), QStringLiteral("李四"));
}

void TestSaleBillPrint::refusals()
{
    addNote({.interId = 29}, lineAmounts(1));
    MsgBoxRecorder boxes;
    // Key 0 stands for a bill not saved yet. It is refused although the administrator is logged
    // in.
    QVERIFY(!PrintSaleBill(nullptr, QStringLiteral("0"), QString(), false).printed);
    QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
    // Note 29 exists and its key is valid, so the missing right is what refuses this second call.
    testusers::loginUser({110210, 110211});
    QVERIFY(!PrintSaleBill(nullptr, QStringLiteral("29"), QString(), true).printed);
    QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    QCOMPARE(logRows(), 0);
}

QTEST_MAIN(TestSaleBillPrint)
#include "tst_db_salebillprint.moc"
