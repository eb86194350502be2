#pragma once
// The preview window of a print: the pages as they print, zoom, page
// navigation and a print button. It draws through the same code as the
// printer and PDF.

#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace report {

class Report;
class ReportDocument;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(Report& report, std::unique_ptr<ReportDocument> doc, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    // True once the user printed from the preview.
    bool printed() const { return m_printed; }
    int pageCount() const;
    QPrintPreviewWidget* previewWidget() const { return m_view; }

private:
    void printClick();
    void showPageNumber();

    Report& m_report;
    std::unique_ptr<ReportDocument> m_doc;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    bool m_printed = false;
};

} // namespace report
