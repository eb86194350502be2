/*
 * Shows one staged file at a time on one of four stacked pages. Each show method first calls
 * showBlank, which drops what was loaded before, and turns to its own page only once the file has
 * been read, so a failure leaves the blank page up. Text and HTML both go through readText, which
 * settles the encoding. No separate state is kept: page() works out the kind from the current
 * widget.
 */
#include "DocViewer.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPixmap>
#include <QScrollArea>
#include <QStringDecoder>

namespace docs {

QVariant StaticTextBrowser::loadResource(int, const QUrl&)
{
    // A stored page is shown as it stands: nothing it names is read or fetched.
    ++m_refused;
    return QVariant();
}

DocViewer::DocViewer(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("WebBrowser"));
    m_blank = new QWidget;
    m_blank->setObjectName(QStringLiteral("blankPage"));
    m_blank->setAutoFillBackground(true);
    QPalette pal = m_blank->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_blank->setPalette(pal);

    // The document is not a widget and joins no layout, so it gets this object as parent; the four
    // pages get theirs from addWidget below.
    m_pdf = new QPdfDocument(this);
    m_pdfView = new QPdfView;
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setDocument(m_pdf);

    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("pictureView"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_pictureArea = new QScrollArea;
    m_pictureArea->setWidget(m_picture);
    // Lets the label grow to the viewport, so a small picture sits centred; one larger than the
    // viewport gets scroll bars.
    m_pictureArea->setWidgetResizable(true);
    m_pictureArea->setAlignment(Qt::AlignCenter);

    m_text = new StaticTextBrowser;
    m_text->setObjectName(QStringLiteral("textView"));
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->setReadOnly(true);

    addWidget(m_blank);
    addWidget(m_pdfView);
    addWidget(m_pictureArea);
    addWidget(m_text);
    setCurrentWidget(m_blank);
}

DocViewer::Page DocViewer::page() const
{
    QWidget* w = currentWidget();
    if (w == m_pdfView)
        return Page::Pdf;
    if (w == m_pictureArea)
        return Page::Picture;
    if (w == m_text)
        return Page::Text;
    return Page::Blank;
}

void DocViewer::showBlank()
{
    // The staged file is about to be deleted: nothing may keep it open.
    m_pdf->close();
    m_picture->clear();
    m_text->clear();
    setCurrentWidget(m_blank);
}

bool DocViewer::showPdf(const QString& path)
{
    showBlank();
    // A PDF that loads but has no pages counts as a failure too, and is closed again so that the
    // file is not held open.
    if (m_pdf->load(path) != QPdfDocument::Error::None || m_pdf->pageCount() < 1) {
        m_pdf->close();
        return false;
    }
    m_pdfView->pageNavigator()->jump(0, QPointF(), 0);
    setCurrentWidget(m_pdfView);
    return true;
}

bool DocViewer::showPicture(const QString& path)
{
    showBlank();
    QImageReader reader(path);
    // Applies the orientation stored in the picture's metadata, so a photo taken with the camera
    // turned is shown upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    m_picture->setPixmap(QPixmap::fromImage(image));
    setCurrentWidget(m_pictureArea);
    return true;
}

namespace {

// *ok tells only whether the file could be opened; an empty file gives an empty string with *ok
// true.
QString readText(const QString& path, bool html, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return QString();
    const QByteArray bytes = f.readAll();
    // Pages of the old program are often in GB18030; a page that names its
    // charset, or is valid UTF-8, is read as such.
    std::optional<QStringConverter::Encoding> enc = html ? QStringConverter::encodingForHtml(bytes)
                                                         : QStringConverter::encodingForData(bytes);
    // Empty when the encoding is not one of QStringConverter's own, such as a page declaring
    // gb2312, or when plain text has no recognisable start; the bytes then go through the trials
    // below.
    if (enc)
        return QStringDecoder(*enc).decode(bytes);
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    // UTF-8 must be tried before GB18030, because its strict byte pattern makes a false match
    // unlikely. The GB18030 bytes D6 D0 fail here: D6 announces a continuation byte and D0 is not
    // one.
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    // Qt may lack a GB18030 converter, depending on how it was built; the system's local encoding
    // is then the last resort.
    return gb.isValid() ? QString(gb.decode(bytes)) : QString::fromLocal8Bit(bytes);
}

} // namespace

bool DocViewer::showHtml(const QString& path)
{
    showBlank();
    bool ok = false;
    const QString html = readText(path, true, &ok);
    if (!ok)
        return false;
    m_text->setHtml(html);
    setCurrentWidget(m_text);
    return true;
}

bool DocViewer::showText(const QString& path)
{
    showBlank();
    bool ok = false;
    const QString text = readText(path, false, &ok);
    if (!ok)
        return false;
    // Set as plain text, so any markup in the file is displayed literally instead of being
    // interpreted.
    m_text->setPlainText(text);
    setCurrentWidget(m_text);
    return true;
}

} // namespace docs
