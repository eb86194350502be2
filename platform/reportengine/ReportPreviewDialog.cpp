/*
 * Shows a laid-out document in a print preview widget and prints it on request. The widget asks
 * for its pages through paintRequested, and the print button uses a printer of its own, but both
 * hand the same document to Report::printDocument. The page buttons only move the widget's current
 * page, and previewChanged brings the page label up to date. The dialog owns the document but
 * holds the report by reference, so the report must outlive it.
 */
#include "ReportPreviewDialog.h"

#include "Report.h"
#include "ReportDocument.h"

#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

ReportPreviewDialog::ReportPreviewDialog(Report& report, std::unique_ptr<ReportDocument> doc, QWidget* parent)
    : QDialog(parent), m_report(report), m_doc(std::move(doc))
{
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(900, 700);

    // The preview draws on a PDF printer of the template's paper, so it needs
    // no installed printer.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    // paintPage counts from the paper's corner; without full page mode the origin would sit inside
    // the printer's margins and shift the drawing.
    m_printer->setFullPage(true);
    m_printer->setPageLayout(m_report.pageLayout());

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { Report::printDocument(*m_doc, *printer); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::showPageNumber);

    auto* bar = new QToolBar(this);
    bar->addAction(QStringLiteral("打印"), this, &ReportPreviewDialog::printClick);
    bar->addSeparator();
    bar->addAction(QStringLiteral("放大"), m_view, [this] { m_view->zoomIn(); });
    bar->addAction(QStringLiteral("缩小"), m_view, [this] { m_view->zoomOut(); });
    bar->addAction(QStringLiteral("适合宽度"), m_view, &QPrintPreviewWidget::fitToWidth);
    bar->addAction(QStringLiteral("整页"), m_view, &QPrintPreviewWidget::fitInView);
    bar->addSeparator();
    bar->addAction(QStringLiteral("首页"), m_view, [this] { m_view->setCurrentPage(1); });
    // The widget counts pages from 1, unlike ReportDocument's 0-based index. Both step buttons
    // clamp: from page 1 this one stays at qMax(1, 0) = 1.
    bar->addAction(QStringLiteral("上一页"), m_view,
                   [this] { m_view->setCurrentPage(qMax(1, m_view->currentPage() - 1)); });
    bar->addAction(QStringLiteral("下一页"), m_view,
                   [this] { m_view->setCurrentPage(qMin(m_view->pageCount(), m_view->currentPage() + 1)); });
    bar->addAction(QStringLiteral("末页"), m_view, [this] { m_view->setCurrentPage(m_view->pageCount()); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setTextFormat(Qt::PlainText);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view);
}

// Defined here because the header only forward-declares ReportDocument and QPrinter, and
// unique_ptr needs the full types to delete them.
ReportPreviewDialog::~ReportPreviewDialog() = default;

int ReportPreviewDialog::pageCount() const
{
    return m_doc->pageCount();
}

void ReportPreviewDialog::showPageNumber()
{
    m_pageLabel->setText(QStringLiteral(" 第 %1 页 / 共 %2 页 ").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void ReportPreviewDialog::printClick()
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        m_report.setUpPrinter(printer);
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印"));
        // A document without pages still gets the valid range 1 to 1.
        dialog.setMinMax(1, qMax(1, m_doc->pageCount()));
        if (dialog.exec() != QDialog::Accepted)
            return;
        Report::printDocument(*m_doc, printer);
        // Reached only when printDocument returned without throwing. A cancelled dialog or an
        // error leaves the flag as it was, so an earlier successful print still counts.
        m_printed = true;
    } catch (const ReportError& e) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("禾岚科技"), e.message(), QMessageBox::Ok, this);
        // Plain text shows a message containing angle brackets as written instead of reading it as
        // markup.
        box.setTextFormat(Qt::PlainText);
        if (!e.details().isEmpty())
            box.setDetailedText(e.details());
        box.exec();
    }
}

} // namespace report
