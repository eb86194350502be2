// Report engine speed: a 1,000-line bill rendered to PDF, and the preview of
// a 20-page bill opened (laid out and every page drawn). Goal: under 1 s each.
// Prints its figures; the test command never runs it.

#include "reportengine/Report.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportPreviewDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QString fixture()
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath()
           + QStringLiteral("/../tests/fixtures/reportengine/bill.grf");
}

void feed(report::Report& r, int lines)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= lines; ++i)
        rows.append({i, QStringLiteral("铜芯电缆 YJV-3*%1").arg(i), double(i), 1000.25, i * 1000.25,
                     QStringLiteral("华南电器行"), QStringLiteral("XS-2024-0001")});
    r.setDetailRows({QStringLiteral("序号"), QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单价"),
                     QStringLiteral("金额"), QStringLiteral("客户名称"), QStringLiteral("单据编号")},
                    rows);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;

    {
        report::Report r;
        r.LoadFromFile(fixture());
        r.ParameterByName(QStringLiteral("公司名称"))->setText(QStringLiteral("禾岚线缆有限公司"));
        feed(r, 1000);
        // Once to warm the font caches, as a running program has them.
        r.ExportPdf(dir.filePath(QStringLiteral("warm.pdf")));
        QElapsedTimer t;
        t.start();
        const int pages = r.ExportPdf(dir.filePath(QStringLiteral("bill.pdf")));
        const qint64 ms = t.elapsed();
        out << "1,000-line bill to PDF: " << pages << " pages, " << ms << " ms"
            << (ms < 1000 ? " (goal < 1000 ms: met)" : " (goal < 1000 ms: MISSED)") << Qt::endl;
    }

    {
        report::Report r;
        r.LoadFromFile(fixture());
        // 31 lines on the first page, 32 on each further one: 20 pages.
        feed(r, 31 + 32 * 18 + 10);
        QElapsedTimer t;
        t.start();
        report::ReportPreviewDialog preview(r, r.prepare());
        preview.show();
        preview.previewWidget()->updatePreview();
        const int pages = preview.previewWidget()->pageCount();
        preview.previewWidget()->setCurrentPage(pages);
        QApplication::processEvents();
        const qint64 ms = t.elapsed();
        out << "preview of a " << pages << "-page bill opened: " << ms << " ms"
            << (ms < 1000 ? " (goal < 1000 ms: met)" : " (goal < 1000 ms: MISSED)") << Qt::endl;
    }
    return 0;
}
