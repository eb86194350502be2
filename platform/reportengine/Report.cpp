/*
 * Joins a template with its detail data and puts the pages on a printer, in a preview or into a
 * PDF file. Print, PrintPreview and ExportPdf each start with prepare, which loads the data and
 * builds the ReportDocument that paints the pages. The printer and parameter objects work directly
 * on the owning report's template and printer name. That name is held beside the template and is
 * reset by setTemplate, so overrides belong after loading. Failures are thrown as ReportError,
 * while a missing printer that can be replaced only raises a notice.
 */
#include "Report.h"

#include "ReportDocument.h"
#include "ReportPreviewDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QSet>
#include <QtDebug>

namespace report {

namespace {

void logNotice(const QString& text)
{
    qWarning().noquote() << text;
}

// A static inside a function is built at first use, so the handler can be set or called even
// during program start. The reference lets setNoticeHandler replace it.
std::function<void(const QString&)>& noticeHandler()
{
    static std::function<void(const QString&)> handler = logNotice;
    return handler;
}

// Says a notice once per text in the life of the program: a batch of fifty
// bills on a missing printer says so once, not fifty times.
void noticeOnce(const QString& text)
{
    static QMutex mutex;
    static QSet<QString> said;
    {
        QMutexLocker lock(&mutex);
        if (said.contains(text))
            return;
        said.insert(text);
    }
    // Called after the lock is released: QMutex is not recursive, so a handler that raised the
    // same or another notice would otherwise wait for itself.
    noticeHandler()(text);
}

} // namespace

// ---- ReportPrinter ----------------------------------------------------------

QString ReportPrinter::printerName() const
{
    return m_report->m_printerName;
}

// A blank name leaves the current one in place. The name goes beside the template, not into it, so
// SaveToFile does not write it.
void ReportPrinter::setPrinterName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return;
    m_report->m_printerName = name.trimmed();
}

QSizeF ReportPrinter::paperSize() const
{
    return m_report->m_tmpl.page.paper;
}

// Changes the template itself. Both sides must be positive; a size such as 0 x 297 is ignored
// whole.
void ReportPrinter::setPaperSize(const QSizeF& mm)
{
    if (mm.width() > 0 && mm.height() > 0)
        m_report->m_tmpl.page.paper = mm;
}

Orientation ReportPrinter::orientation() const
{
    return m_report->m_tmpl.page.orientation;
}

void ReportPrinter::setOrientation(Orientation o)
{
    m_report->m_tmpl.page.orientation = o;
}

// ---- ReportParameters -------------------------------------------------------

int ReportParameters::count() const
{
    return int(m_report->m_tmpl.parameters.size());
}

// Positions count from 1, so 0 is free to mean not found. Case is ignored, and of two equal names
// the first wins.
int ReportParameters::IndexByName(const QString& name) const
{
    const QList<Parameter>& ps = m_report->m_tmpl.parameters;
    for (int i = 0; i < ps.size(); ++i)
        if (ps[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// The position must lie between 1 and count(); the 0 that IndexByName gives for an unknown name is
// not a valid one.
Parameter& ReportParameters::item(int position)
{
    return m_report->m_tmpl.parameters[position - 1];
}

// ---- Report -----------------------------------------------------------------

Report::Report() : m_printer(this), m_parameters(this) {}

Report::~Report() = default;

void Report::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法读取打印模板文件【%1】。").arg(path));
    // The text is parsed before setTemplate runs, so if parsing throws, the report keeps the
    // template it had.
    setTemplate(ReportTemplate::fromText(f.readAll(), QFileInfo(path).fileName()));
}

void Report::SaveToFile(const QString& path) const
{
    // Written whole or not at all: a failed save keeps the file as it was.
    QSaveFile f(path);
    // Only commit() puts the new content in place of the old file; leaving before it discards what
    // was written.
    if (!f.open(QIODevice::WriteOnly) || f.write(m_tmpl.toText()) < 0 || !f.commit())
        throw ReportError(QStringLiteral("无法写入打印模板文件【%1】。").arg(path));
}

void Report::setTemplate(const ReportTemplate& t)
{
    m_tmpl = t;
    // Replaces any name given to setPrinterName, even when the template names no printer.
    m_printerName = t.page.printer;
}

// Null when there is no such parameter. The pointer leads into the template's own list, so it must
// not be kept across setTemplate.
Parameter* Report::ParameterByName(const QString& name)
{
    const int i = m_parameters.IndexByName(name);
    return i > 0 ? &m_tmpl.parameters[i - 1] : nullptr;
}

void Report::setDetailQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds)
{
    m_data.setQuery(db, sql, binds);
}

void Report::setDetailRows(const QStringList& fields, const QList<QVariantList>& rows)
{
    m_data.setRows(fields, rows);
}

void Report::setConstantFields(const QVariantMap& fields)
{
    m_data.setConstants(fields);
}

std::unique_ptr<ReportDocument> Report::prepare()
{
    // The data is loaded anew on each call, and before the document is built from it.
    m_data.load();
    return std::make_unique<ReportDocument>(m_tmpl, m_data, m_tmpl.parameters);
}

QPageLayout Report::pageLayout() const
{
    const QSizeF paper = m_tmpl.page.paper;
    // QPageLayout wants the size upright and turns it itself. Paper given as 297 x 210 becomes 210
    // x 297 here, and Landscape makes it 297 wide again.
    const QSizeF portrait(qMin(paper.width(), paper.height()), qMax(paper.width(), paper.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       m_tmpl.page.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void Report::setUpPrinter(QPrinter& printer) const
{
    const QString wanted = m_printerName.trimmed();
    QPrinterInfo info;
    if (!wanted.isEmpty())
        info = QPrinterInfo::printerInfo(wanted);
    // Reached for a blank name as well as an unknown one. The default printer comes next, then the
    // first in the list, and only with neither does printing fail; the notice is for a named
    // printer that was not found.
    if (info.isNull()) {
        QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
        if (fallback.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
            fallback = QPrinterInfo::availablePrinters().constFirst();
        if (fallback.isNull())
            throw ReportError(QStringLiteral("这台电脑上没有可用的打印机，无法打印。"));
        if (!wanted.isEmpty())
            noticeOnce(
                QStringLiteral("找不到打印机【%1】，改用默认打印机【%2】打印。").arg(wanted, fallback.printerName()));
        info = fallback;
    }
    printer.setPrinterName(info.printerName());
    // Together with the zero margins of pageLayout this puts the painter's origin at the paper's
    // edge, not at the printable area's.
    printer.setFullPage(true);
    const QPageLayout layout = pageLayout();
    // If the layout is refused as a whole, size and orientation are still requested one by one.
    if (!printer.setPageLayout(layout)) {
        printer.setPageSize(layout.pageSize());
        printer.setPageOrientation(layout.orientation());
    }
    printer.setDocName(m_tmpl.title.isEmpty() ? QStringLiteral("打印") : m_tmpl.title);
}

void Report::printDocument(const ReportDocument& doc, QPrinter& printer)
{
    int from = 1;
    int to = doc.pageCount();
    // The dialog's pages count from 1 and are cut to the document: with 5 pages, a range of 3 to 9
    // prints 3 to 5. An end of 0 means up to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qMax(1, printer.fromPage());
        to = qMin(doc.pageCount(), printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("打印机【%1】无法开始打印。").arg(printer.printerName()));
    for (int page = from; page <= to; ++page) {
        // begin() has already opened the first sheet, so a new page is needed only between pages.
        if (page > from)
            printer.newPage();
        doc.paintPage(painter, page - 1);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ReportError(QStringLiteral("打印机【%1】打印失败。").arg(printer.printerName()));
}

bool Report::Print(bool ShowPrintDialog)
{
    // Prepared before the dialog, which needs the page count for its limits. False is returned
    // only when the user cancels.
    const std::unique_ptr<ReportDocument> doc = prepare();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    if (ShowPrintDialog) {
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(QStringLiteral("打印"));
        // The upper limit stays at least 1, so the range is valid even for a document with no
        // pages.
        dialog.setMinMax(1, qMax(1, doc->pageCount()));
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    printDocument(*doc, printer);
    return true;
}

bool Report::PrintPreview(bool ShowModal, QWidget* parent)
{
    auto* dialog = new ReportPreviewDialog(*this, prepare(), parent);
    // The modeless dialog deletes itself when closed. The call returns at once, so its false says
    // nothing about later printing.
    if (!ShowModal) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return false;
    }
    dialog->exec();
    const bool printed = dialog->printed();
    delete dialog;
    return printed;
}

int Report::ExportPdf(const QString& path)
{
    const std::unique_ptr<ReportDocument> doc = prepare();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(pageLayout());
    writer.setTitle(m_tmpl.title);
    writer.setCreator(QStringLiteral("禾岚科技"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("无法写入PDF文件【%1】。").arg(path));
    for (int page = 0; page < doc->pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        doc->paintPage(painter, page);
    }
    painter.end();
    return doc->pageCount();
}

// An empty handler brings back the log. Texts already said stay remembered, so a new handler does
// not get them again.
void Report::setNoticeHandler(std::function<void(const QString&)> handler)
{
    noticeHandler() = handler ? std::move(handler) : logNotice;
}

} // namespace report
