#pragma once
// The preview pane of the document store: a PDF in Qt's PDF view, a picture
// as a picture, a web page as static rich text (no scripts, nothing fetched,
// no link followed), plain text as text, and a blank page for anything else.

#include <QStackedWidget>
#include <QTextBrowser>

class QLabel;
class QPdfDocument;
class QPdfView;
class QScrollArea;

namespace docs {

// A text browser that loads nothing: pictures, style sheets and links of a
// stored page are neither read from disk nor fetched from the network.
class StaticTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
    int refusedLoads() const { return m_refused; }

private:
    int m_refused = 0;
};

class DocViewer : public QStackedWidget {
    Q_OBJECT
public:
    enum class Page { Blank, Pdf, Picture, Text };

    explicit DocViewer(QWidget* parent = nullptr);

    // Shows the staged file; false (and the blank page) when it cannot be read as its kind.
    bool showPdf(const QString& path);
    bool showPicture(const QString& path);
    bool showHtml(const QString& path);
    bool showText(const QString& path);
    // The local blank page; closes whatever file was open.
    void showBlank();

    Page page() const;

    QPdfDocument* pdfDocument() const { return m_pdf; }
    QPdfView* pdfView() const { return m_pdfView; }
    QLabel* pictureLabel() const { return m_picture; }
    StaticTextBrowser* textView() const { return m_text; }

private:
    QWidget* m_blank;
    QPdfDocument* m_pdf;
    QPdfView* m_pdfView;
    QScrollArea* m_pictureArea;
    QLabel* m_picture;
    StaticTextBrowser* m_text;
};

} // namespace docs
