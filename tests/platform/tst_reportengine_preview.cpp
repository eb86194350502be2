// The preview window: it shows the pages the print has, and closing it
// reports that nothing was printed. It needs no installed printer.

#include "ReportTestKit.h"

#include "reportengine/Report.h"
#include "reportengine/ReportPreviewDialog.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QtTest>

using namespace report;
using namespace reporttest;

// Opens the preview on a bill and inspects it from inside the program. The modal call blocks, so a
// timer queued beforehand does the looking and closes the window. The modeless call returns at
// once, and its window is found among the top-level widgets. Both calls must return false, as
// nothing is printed.
class TestReportEnginePreview : public QObject {
    Q_OBJECT

private slots:
    void previewShowsThePagesAndReportsNoPrint_data();
    void previewShowsThePagesAndReportsNoPrint();
    void previewWithoutModal();
};

void TestReportEnginePreview::previewShowsThePagesAndReportsNoPrint_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("blank form") << 0 << 1;
    QTest::newRow("100 lines") << 100 << 4;
}

void TestReportEnginePreview::previewShowsThePagesAndReportsNoPrint()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    Report r;
    r.LoadFromFile(fixture(QStringLiteral("bill.grf")));
    r.setDetailRows(billFields(), billRows(rows));

    // Impossible start values: if the timer finds no preview it changes nothing, and the
    // comparisons below fail.
    int shownPages = -1;
    int laidOutPages = -1;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        title = preview->windowTitle();
        laidOutPages = preview->pageCount();
        // updatePreview makes the widget draw its pages again, so its pageCount is read only
        // afterwards.
        preview->previewWidget()->updatePreview();
        shownPages = preview->previewWidget()->pageCount();
        preview->previewWidget()->setCurrentPage(pages);
        preview->reject();
    });
    QVERIFY(!r.PrintPreview(true));
    QCOMPARE(title, QStringLiteral("打印预览"));
    QCOMPARE(laidOutPages, pages);
    QCOMPARE(shownPages, pages);
}

void TestReportEnginePreview::previewWithoutModal()
{
    Report r;
    r.LoadFromFile(fixture(QStringLiteral("bill.grf")));
    r.setDetailRows(billFields(), billRows(3));
    QVERIFY(!r.PrintPreview(false));
    ReportPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreviewDialog*>(w))
            preview = p;
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->pageCount(), 1);
    // The window is deleted through the event loop, some time after close(). The QPointer turns
    // null at that moment, and QTRY_VERIFY keeps events running until it does.
    QPointer<ReportPreviewDialog> guard(preview);
    preview->close(); // deletes itself
    QTRY_VERIFY(guard.isNull());
}

QTEST_MAIN(TestReportEnginePreview)
#include "tst_reportengine_preview.moc"
