// Printing through a real printer queue: the test command sets up a CUPS
// queue that prints into PDF files (MERLO_TEST_PRINTER names it,
// MERLO_TEST_PRINTER_OUT is where its files land). Without that queue these
// tests fail: printing is not something to skip quietly.

#include "ReportTestKit.h"

#include "reportengine/Report.h"
#include "reportengine/ReportPreviewDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// Answers the next modal dialog of class T when it shows: accept or reject.
// Returns a flag that tells whether one was seen.
template <typename T>
std::shared_ptr<bool> answerNextDialog(bool accept)
{
    auto seen = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, accept] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *seen = true;
        timer->stop();
        timer->deleteLater();
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    timer->start();
    return seen;
}

} // namespace

class TestReportEnginePrint : public QObject {
    Q_OBJECT

private:
    QString m_queue;
    QDir m_out;

    QStringList printedFiles() const { return m_out.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }

    // Waits for the queue to write a file that was not there before and
    // holds `marker`: other test programs print on the same queue, and a
    // file may be seen while it is still being written, so a file that does
    // not read yet is looked at again.
    QString waitForNewFile(const QStringList& before, const QString& marker) const
    {
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            for (const QString& f : printedFiles()) {
                if (before.contains(f))
                    continue;
                const QString path = m_out.filePath(f);
                if (pdfPages(path) > 0 && squeezed(pdfText(path)).contains(marker))
                    return path;
            }
            QTest::qWait(250);
        }
        return QString();
    }

    void loadBill(Report& r, int rows, const QString& company)
    {
        r.LoadFromFile(fixture(QStringLiteral("bill.grf")));
        r.setDetailRows(billFields(), billRows(rows));
        r.ParameterByName(QStringLiteral("公司名称"))->setText(company);
        r.Printer().setPrinterName(m_queue);
    }

private slots:
    void initTestCase();
    void printWithoutDialog();
    void printDialogCancelled();
    void printDialogAccepted();
    void previewPrintCancelled();
    void unknownPrinterFallsBackOnce();
    void textLayerThroughTheQueue();
};

void TestReportEnginePrint::initTestCase()
{
    m_queue = qEnvironmentVariable("MERLO_TEST_PRINTER");
    QVERIFY2(!m_queue.isEmpty(),
             "MERLO_TEST_PRINTER is not set: run the tests with scripts/test, which sets up a CUPS PDF printer");
    m_out = QDir(qEnvironmentVariable("MERLO_TEST_PRINTER_OUT"));
    QVERIFY2(m_out.exists(), "MERLO_TEST_PRINTER_OUT names no folder");
    QVERIFY2(QPrinterInfo::availablePrinterNames().contains(m_queue),
             qPrintable(QStringLiteral("the printer %1 is not installed").arg(m_queue)));
}

void TestReportEnginePrint::printWithoutDialog()
{
    Report r;
    loadBill(r, 40, QStringLiteral("禾岚线缆打印测试"));
    const QStringList before = printedFiles();
    QVERIFY(r.Print(false));

    const QString file = waitForNewFile(before, QStringLiteral("禾岚线缆打印测试"));
    QVERIFY2(!file.isEmpty(), "the printer queue wrote no PDF file");
    QCOMPARE(pdfPages(file), 2);
    // The queue's converters keep the Chinese text as text but turn some
    // Latin glyphs into unnamed ones, so the check reads the Chinese.
    const QString text = squeezed(pdfText(file));
    QVERIFY2(text.contains(QStringLiteral("禾岚线缆打印测试")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("华南电器行")));
    QCOMPARE(int(text.count(QStringLiteral("铜芯电缆"))), 40);
    QCOMPARE(int(text.count(QStringLiteral("合计"))), 1);
    QVERIFY(pdfText(file, 2).contains(QStringLiteral("品名规格")));
}

void TestReportEnginePrint::printDialogCancelled()
{
    Report r;
    loadBill(r, 5, QStringLiteral("取消的打印"));
    const auto seen = answerNextDialog<QPrintDialog>(false);
    QVERIFY(!r.Print(true));
    QVERIFY(*seen);
}

void TestReportEnginePrint::printDialogAccepted()
{
    Report r;
    loadBill(r, 3, QStringLiteral("对话框确认打印"));
    const QStringList before = printedFiles();
    const auto seen = answerNextDialog<QPrintDialog>(true);
    QVERIFY(r.Print(true));
    QVERIFY(*seen);
    const QString file = waitForNewFile(before, QStringLiteral("对话框确认打印"));
    QVERIFY2(!file.isEmpty(), "the printer queue wrote no PDF file of this job");
}

// The preview's print button through a cancelled dialog prints nothing, and
// the preview then reports that nothing was printed.
void TestReportEnginePrint::previewPrintCancelled()
{
    Report r;
    loadBill(r, 5, QStringLiteral("预览"));
    bool cancelledInside = false;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        const auto seen = answerNextDialog<QPrintDialog>(false);
        const QList<QAction*> actions = preview->findChildren<QAction*>();
        for (QAction* a : actions)
            if (a->text() == QStringLiteral("打印"))
                a->trigger();
        cancelledInside = *seen && !preview->printed();
        preview->reject();
    });
    QVERIFY(!r.PrintPreview(true));
    QVERIFY(cancelledInside);
}

void TestReportEnginePrint::unknownPrinterFallsBackOnce()
{
    QStringList notices;
    Report::setNoticeHandler([&](const QString& text) { notices << text; });
    Report r;
    loadBill(r, 1, QStringLiteral("无此打印机"));
    r.Printer().setPrinterName(QStringLiteral("没有这台打印机"));
    QPrinterInfo expected = QPrinterInfo::defaultPrinter();
    if (expected.isNull())
        expected = QPrinterInfo::availablePrinters().constFirst();

    for (int i = 0; i < 2; ++i) { // a batch: the notice is said once
        QPrinter printer(QPrinter::HighResolution);
        r.setUpPrinter(printer);
        QCOMPARE(printer.printerName(), expected.printerName());
    }
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first(),
             QStringLiteral("找不到打印机【没有这台打印机】，改用默认打印机【%1】打印。").arg(expected.printerName()));
    // The paper stays the template's.
    QCOMPARE(r.Printer().paperSize(), QSizeF(210, 297));
    Report::setNoticeHandler(nullptr);
}

// What the queue writes holds the Chinese text as printed, with no radical
// in place of 禾, 金, 页, 大 or 角.
void TestReportEnginePrint::textLayerThroughTheQueue()
{
    // A marker of this run in Chinese digits: the queue keeps Chinese text
    // as text but not every Latin glyph.
    QString marker = QStringLiteral("部首");
    for (const QChar c : QString::number(QCoreApplication::applicationPid()))
        marker += QStringLiteral("零一二三四五六七八九").at(c.digitValue());
    Report r;
    r.setTemplate(radicalTextTemplate(marker));
    r.Printer().setPrinterName(m_queue);
    const QStringList before = printedFiles();
    QVERIFY(r.Print(false));
    const QString file = waitForNewFile(before, marker);
    QVERIFY2(!file.isEmpty(), "the printer queue wrote no PDF of this page");
    const QString text = pdfText(file);
    QCOMPARE(int(text.count(QStringLiteral("禾岚科技 金额 页 大 角 行 金 目 人"))), 3);
    for (char16_t radical = 0x2E80; radical <= 0x2FDF; ++radical)
        QVERIFY2(!text.contains(QChar(radical)), qPrintable(text));
}

QTEST_MAIN(TestReportEnginePrint)
#include "tst_reportengine_print.moc"
