/*
 * Turns a template and its loaded data into a list of pages, then paints any of them on demand.
 * The constructor resolves grid columns, sums totals, decodes pictures and paginates, so page
 * breaks are fixed before anything is drawn. Each page is a list of items holding a vertical
 * position in millimetres and, where needed, a band or a range of records. paintPage() walks that
 * list and converts to device pixels only while drawing. Items and the picture map keep addresses
 * inside m_tmpl, so its bands and controls must stay in place as long as the document is used.
 */
#include "ReportDocument.h"

#include "FittedText.h"
#include "NumberPattern.h"
#include "ReportFonts.h"

#include <QDate>
#include <QDateTime>
#include <QPainter>
#include <QPaintDevice>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Tolerance in millimetres for page-fit tests, so rounding in sums of heights does not push a row
// that fits exactly to the next page.
constexpr double kEps = 1e-6;
constexpr double kCellPadding = 1.0; // mm inside a grid cell

// Millimetres to the painter's device pixels. Drawing in device units (not
// through a scaled painter) keeps font point sizes right on every device.
struct Mm {
    double sx;
    double sy;
    // An inch is 25.4 mm, so a device of 254 dpi gives 10 pixels per millimetre. The two axes are
    // kept apart because their resolutions may differ.
    explicit Mm(const QPaintDevice* d) : sx(d->logicalDpiX() / 25.4), sy(d->logicalDpiY() / 25.4) {}
    QRectF rect(const QRectF& r) const { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); }
    QPointF point(const QPointF& p) const { return QPointF(p.x() * sx, p.y() * sy); }
    // Pen widths and cell padding use the horizontal scale alone.
    double len(double mm) const { return mm * sx; }
};

// A number prints through the parameter's pattern ("#0.00" when the template
// gives none); a text prints as it is.
QString shownValue(const Parameter& p)
{
    // Only a value held as a double goes through the pattern; a number held as text or as an
    // integer prints unchanged.
    if (p.value.typeId() == QMetaType::Double)
        return formatNumber(p.value.toDouble(), p.format.isEmpty() ? QStringLiteral("#0.00") : p.format);
    return p.value.toString();
}

// The smallest type a line is shrunk to, as a share of its own size.
constexpr double kLeastShrink = 0.5;

// One line of text in a box. A line wider than its box prints in a smaller
// type (down to half its size) rather than cut: a figure cut to its tail
// reads as another figure, and the page would contradict itself. A figure
// that does not fit even then prints "###"; other text is cut at the box.
void drawLine(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font)
{
    QFont f = font;
    // The metrics are taken for the painter's own device, since the same point size has different
    // pixel widths on a screen and on a printer.
    QFontMetricsF fm(f, p.device());
    double width = fm.horizontalAdvance(text);
    if (width > box.width() && box.width() > 0 && f.pointSizeF() > 0) {
        const double size = f.pointSizeF();
        // Glyph widths do not scale exactly with the size: step down until it fits.
        double next = size * box.width() / width;
        // With a box of 80, a text of 100 and size 10, the first try is size 8. If that still
        // measures 81, the next is the smaller of 7.76 and about 7.9, so 7.76. The factor 0.97
        // makes every step shrink by at least 3 percent, which ends the loop even when widths
        // barely change; it gives up once the next size would be below 5.
        while (width > box.width() && next >= size * kLeastShrink) {
            f.setPointSizeF(next);
            fm = QFontMetricsF(f, p.device());
            width = fm.horizontalAdvance(text);
            next = std::min(next * 0.97, f.pointSizeF() * box.width() / width);
        }
        if (width > box.width()) {
            f = font;
            f.setPointSizeF(size * kLeastShrink);
        }
    }
    p.setFont(f);
    QString shown = text;
    if (width > box.width() && fittedtext::IsFigure(text))
        shown = fittedtext::NoRoomMark();
    p.drawText(box, flags | Qt::TextSingleLine, shown);
}

const QString kPageNumber = QStringLiteral("页码");
const QString kPageCount = QStringLiteral("总页数");

} // namespace

// The order of the steps matters: the totals read through m_gridColumns, and paginate() needs the
// data in place. Parameters are keyed by upper-cased name, and a later one replaces an earlier one
// of the same name.
ReportDocument::ReportDocument(const ReportTemplate& tmpl, const ReportData& data, const QList<Parameter>& values)
    : m_tmpl(tmpl), m_data(data)
{
    for (const Parameter& p : values)
        m_params.insert(p.name.toUpper(), p);

    if (m_tmpl.hasDetailGrid) {
        const QList<GridColumn>& cols = m_tmpl.detailGrid.columns;
        m_totals.fill(0.0, cols.size());
        // A -1 marks a field that is a constant or is absent. The totals and paintRows() then ask
        // value() by name, which gives the constant or an empty value.
        for (const GridColumn& c : cols)
            m_gridColumns.append(m_data.column(c.field));
        for (int i = 0; i < cols.size(); ++i) {
            if (!cols[i].total)
                continue;
            // The sum runs over all records, not those of one page, because the totals row is laid
            // out once, after the last record. A value that parseNumber() rejects adds nothing.
            double sum = 0;
            for (int r = 0; r < m_data.rowCount(); ++r) {
                const QVariant v = m_gridColumns[i] >= 0 ? m_data.at(r, m_gridColumns[i])
                                                         : m_data.value(r, cols[i].field);
                double x = 0;
                if (parseNumber(v.toString(), &x))
                    sum += x;
            }
            m_totals[i] = sum;
        }
    }

    for (const Band* b : {&m_tmpl.reportHeader, &m_tmpl.pageHeader, &m_tmpl.reportFooter, &m_tmpl.pageFooter}) {
        for (const Control& c : b->controls) {
            // Pictures are decoded once here instead of on each page that repeats the band. The
            // key is the control's address, which paintControl() looks up again.
            if (c.kind == Control::Kind::Picture && !c.picture.isEmpty())
                m_pictures.insert(&c, QImage::fromData(c.picture));
        }
    }
    paginate();
}

// Lays the bands and the grid's rows out page by page. Every page starts
// with the page header and ends with the page footer.
struct ReportDocument::Pager {
    const ReportTemplate& t;
    QList<Page>& pages;
    const QRectF content;
    // The body must end here on every page, whether or not it is full. It is computed from
    // content, so content has to stay declared before it.
    const double footerTop;
    const double rowH;
    Page page;
    double y = 0;
    // While this is true, moving on to another page would gain no room, so the next piece is
    // placed even if it is too tall. That is what keeps the page loop from running forever.
    bool fresh = false; // a continuation page that holds nothing but headers yet

    Pager(const ReportTemplate& tmpl, QList<Page>& out)
        : t(tmpl), pages(out), content(tmpl.page.contentRect()),
          footerTop(content.bottom() - qMax(0.0, tmpl.pageFooter.height)), rowH(tmpl.detailGrid.rowHeight)
    {
    }

    // Nothing of the previous page may be left in `page` here, so finish() has to be called first
    // to store it.
    void start()
    {
        page = Page();
        y = content.top();
        if (!t.pageHeader.isEmpty()) {
            page.items.append({Item::Kind::Band, &t.pageHeader, y});
            y += t.pageHeader.height;
        }
        fresh = true;
    }

    void finish()
    {
        // The footer sits at the fixed footerTop, not below the last row, so a half-empty page
        // still has it at the bottom.
        if (!t.pageFooter.isEmpty())
            page.items.append({Item::Kind::Band, &t.pageFooter, footerTop});
        pages.append(page);
    }

    void columnHeader()
    {
        page.items.append({Item::Kind::ColumnHeader, nullptr, y});
        y += t.detailGrid.headerHeight;
    }

    // The grid goes on on a new page.
    void nextGridPage()
    {
        finish();
        start();
        columnHeader();
    }

    // Runs once, so this band appears on the first page only. Clearing `fresh` lets rows leave
    // that page when the header has used up the room.
    void reportHeader()
    {
        if (!t.reportHeader.isEmpty()) {
            page.items.append({Item::Kind::Band, &t.reportHeader, y});
            y += t.reportHeader.height;
            fresh = false;
        }
    }

    void gridRows(int rows)
    {
        // What follows the last line: the totals row and the report footer. They
        // never take a sheet of their own while a continuation page could hold
        // them with the last line (on continuous forms that sheet is wasted).
        const double tail = (t.hasDetailGrid && t.detailGrid.hasTotals() ? rowH : 0)
                            + (t.reportFooter.isEmpty() ? 0 : t.reportFooter.height);
        // Room for rows and tail on a page that holds only the page header and the column header.
        const double continuationRoom = footerTop - content.top() - (t.pageHeader.isEmpty() ? 0 : t.pageHeader.height)
                                        - t.detailGrid.headerHeight;
        // False when there is no tail, or when even a continuation page could not hold one row
        // with it. Holding a row back would then gain nothing.
        const bool tailKeepsALine = tail > 0 && continuationRoom + kEps >= rowH + tail;
        int next = 0;
        while (next < rows) {
            // If rounding leaves 59.9999999999 mm for rows of 6 mm, the plain floor would give 9
            // rows; the tolerance gives the 10 that fit.
            int fit = int(std::floor((footerTop - y + kEps) / rowH));
            if (fit <= 0) {
                if (!fresh) {
                    nextGridPage();
                    continue;
                }
                fit = 1; // a page too small for one row still makes progress
            }
            fit = qMin(fit, rows - next);
            // Example: y is 30, footerTop 270, rows are 6 high, 40 remain and the tail is 26. All
            // 40 fit exactly, but the tail would end at 296, so 39 are placed here and the last
            // one opens the next page together with the tail.
            if (tailKeepsALine && next + fit == rows && y + fit * rowH + tail > footerTop + kEps) {
                // The last line goes on with the tail.
                if (fit == 1 && !fresh) {
                    nextGridPage();
                    continue;
                }
                if (fit > 1)
                    --fit;
            }
            page.items.append({Item::Kind::Rows, nullptr, y, next, fit});
            y += fit * rowH;
            next += fit;
            fresh = false;
            // No page is opened after the last row, so y stays just below it and totals() can
            // continue there.
            if (next < rows)
                nextGridPage();
        }
    }

    void totals()
    {
        // The totals row moves to a page with column headings, so its figures still stand under
        // their captions. On a fresh page it is placed regardless of the room.
        if (y + rowH > footerTop + kEps && !fresh)
            nextGridPage();
        page.items.append({Item::Kind::Totals, nullptr, y});
        y += rowH;
        fresh = false;
    }

    void reportFooter()
    {
        if (t.reportFooter.isEmpty())
            return;
        // Unlike the totals, the report footer gets a plain page without column headings, since no
        // grid follows it.
        if (y + t.reportFooter.height > footerTop + kEps && !fresh) {
            finish();
            start();
        }
        page.items.append({Item::Kind::Band, &t.reportFooter, y});
        y += t.reportFooter.height;
    }
};

// The calls follow the order on paper, each starting at the y the one before left. Without records
// gridRows() adds nothing, yet headers, totals and footers are still laid out, so there is at
// least one page. assignRecords() comes last because it needs every page's row range.
void ReportDocument::paginate()
{
    const ReportTemplate& t = m_tmpl;
    Pager pager(t, m_pages);
    pager.start();
    pager.reportHeader();
    if (t.hasDetailGrid) {
        pager.columnHeader();
        pager.gridRows(m_data.rowCount());
        if (t.detailGrid.hasTotals())
            pager.totals();
    }
    pager.reportFooter();
    pager.finish();
    assignRecords();
}

// The record each band's fields show.
void ReportDocument::assignRecords()
{
    const ReportTemplate& t = m_tmpl;
    const int dataRows = m_data.rowCount();
    // A page without rows shows the record last printed before it, or the first record if none
    // was. If page 2 ends with record 39 and page 3 holds only the report footer, the page header
    // and footer of page 3 show record 39. With no data it is -1, which leaves only constants to
    // be found.
    int previousLast = dataRows > 0 ? 0 : -1;
    for (Page& p : m_pages) {
        int first = -1;
        int last = -1;
        for (const Item& it : p.items) {
            if (it.kind != Item::Kind::Rows)
                continue;
            if (first < 0)
                first = it.record;
            last = it.record + it.rowCount - 1;
        }
        if (first < 0)
            first = last = previousLast;
        for (Item& it : p.items) {
            if (it.kind != Item::Kind::Band)
                continue;
            // Bands are told apart by address. The report header takes the first record and the
            // report footer the last; a page header takes the first record on its page and a page
            // footer the last one.
            if (it.band == &t.reportHeader)
                it.record = dataRows > 0 ? 0 : -1;
            else if (it.band == &t.reportFooter)
                it.record = dataRows > 0 ? dataRows - 1 : -1;
            else if (it.band == &t.pageFooter)
                it.record = last;
            else
                it.record = first;
        }
        previousLast = last;
    }
}

void ReportDocument::paintPage(QPainter& p, int index) const
{
    // An index outside the pages draws nothing. The save and restore around the painting give the
    // caller's painter its pen, font and brush back.
    if (index < 0 || index >= m_pages.size())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Item& it : m_pages[index].items) {
        switch (it.kind) {
        case Item::Kind::Band:
            paintBand(p, *it.band, it.y, it.record, index);
            break;
        case Item::Kind::ColumnHeader:
            paintColumnHeader(p, it.y);
            break;
        case Item::Kind::Rows:
            paintRows(p, it.y, it.record, it.rowCount);
            break;
        case Item::Kind::Totals:
            paintTotals(p, it.y);
            break;
        }
    }
    p.restore();
}

void ReportDocument::paintBand(QPainter& p, const Band& band, double y, int record, int page) const
{
    // Control positions count from the band's top left corner: the left margin across, and the y
    // that pagination gave the band.
    const QPointF origin(m_tmpl.page.margins.left(), y);
    for (const Control& c : band.controls)
        paintControl(p, c, origin, record, page);
}

void ReportDocument::paintControl(QPainter& p, const Control& c, const QPointF& origin, int record, int page) const
{
    const Mm mm(p.device());
    const QRectF box = mm.rect(c.rect.translated(origin));
    // A pen is at least one device pixel wide: 0.1 mm at 96 dpi would be about 0.38 pixels and
    // becomes 1.
    QPen pen(c.color, qMax(1.0, mm.len(c.pen)));
    switch (c.kind) {
    case Control::Kind::Line:
        p.setPen(pen);
        // A line runs along the diagonal of its rectangle, so a height of zero gives a horizontal
        // line and a width of zero a vertical one.
        p.drawLine(box.topLeft(), box.bottomRight());
        return;
    case Control::Kind::Rect:
        // A pen width of zero means no outline for a rectangle, while a line with the same width
        // still prints one pixel wide.
        p.setPen(c.pen > 0 ? pen : QPen(Qt::NoPen));
        p.setBrush(c.fill.isValid() ? QBrush(c.fill) : QBrush(Qt::NoBrush));
        p.drawRect(box);
        // The brush is cleared because borders and grid cells are drawn with drawRect() too and
        // would otherwise be filled with this colour.
        p.setBrush(Qt::NoBrush);
        return;
    case Control::Kind::Picture: {
        const QImage img = m_pictures.value(&c);
        if (img.isNull() || box.isEmpty())
            return;
        // The picture keeps its proportions and is centred: 400 by 200 in a box of 100 by 100
        // prints as 100 by 50, starting 25 below the top.
        QSizeF s = img.size();
        s.scale(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.x() + (box.width() - s.width()) / 2, box.y() + (box.height() - s.height()) / 2,
                            s.width(), s.height());
        p.drawImage(target, img);
        return;
    }
    case Control::Kind::Text:
    case Control::Kind::Field:
    case Control::Kind::Parameter:
        break;
    }

    QString text;
    if (c.kind == Control::Kind::Text)
        text = expand(c.text, record, page);
    else if (c.kind == Control::Kind::Field)
        text = fieldText(record, c.field, c.format);
    else {
        const auto it = m_params.constFind(c.parameter.toUpper());
        if (it != m_params.constEnd()) {
            // The control's format is set on a copy, so other controls showing the same parameter
            // keep the parameter's own pattern. An unknown parameter leaves the text empty, but
            // the border is still drawn.
            Parameter shown = *it;
            if (!c.format.isEmpty())
                shown.format = c.format;
            text = shownValue(shown);
        }
    }
    if (c.border) {
        p.setPen(pen);
        p.drawRect(box);
    }
    p.setPen(c.color);
    // Only unwrapped text goes through drawLine() and can shrink; wrapped text keeps its size and
    // breaks into lines within the box.
    if (!c.wrap) {
        drawLine(p, box, hFlags(c.align) | vFlags(c.valign), text, makeFont(c.font));
        return;
    }
    p.setFont(makeFont(c.font));
    p.drawText(box, hFlags(c.align) | vFlags(c.valign) | Qt::TextWordWrap, text);
}

void ReportDocument::paintColumnHeader(QPainter& p, double y) const
{
    const DetailGrid& g = m_tmpl.detailGrid;
    if (g.headerHeight <= 0)
        return;
    const Mm mm(p.device());
    const QFont font = makeFont(g.headerFont);
    const QPen line(Qt::black, qMax(1.0, mm.len(0.2)));
    double x = m_tmpl.page.margins.left();
    for (const GridColumn& c : g.columns) {
        const QRectF cell = mm.rect(QRectF(x, y, c.width, g.headerHeight));
        if (g.lines) {
            p.setPen(line);
            p.drawRect(cell);
        }
        p.setPen(Qt::black);
        // The padding narrows only the text's box, not the ruled cell, so a caption starts to
        // shrink before it touches the lines.
        drawLine(p, cell.adjusted(mm.len(kCellPadding), 0, -mm.len(kCellPadding), 0), Qt::AlignCenter, c.caption, font);
        x += c.width;
    }
}

void ReportDocument::paintRows(QPainter& p, double y, int first, int count) const
{
    const DetailGrid& g = m_tmpl.detailGrid;
    const Mm mm(p.device());
    const QFont font = makeFont(g.font);
    const QPen line(Qt::black, qMax(1.0, mm.len(0.1)));
    const double left = m_tmpl.page.margins.left();
    const double pad = mm.len(kCellPadding);
    for (int r = first; r < first + count; ++r) {
        double x = left;
        // Each row's position is computed from the block's y instead of being added up, matching
        // the fit * rowH that pagination reserved.
        const double rowY = y + (r - first) * g.rowHeight;
        for (int i = 0; i < g.columns.size(); ++i) {
            const GridColumn& c = g.columns[i];
            const QRectF cell = mm.rect(QRectF(x, rowY, c.width, g.rowHeight));
            if (g.lines) {
                p.setPen(line);
                p.drawRect(cell);
            }
            const QVariant v = m_gridColumns[i] >= 0 ? m_data.at(r, m_gridColumns[i]) : m_data.value(r, c.field);
            p.setPen(Qt::black);
            drawLine(p, cell.adjusted(pad, 0, -pad, 0), hFlags(c.align) | Qt::AlignVCenter, cellText(v, c.format),
                     font);
            x += c.width;
        }
    }
}

void ReportDocument::paintTotals(QPainter& p, double y) const
{
    const DetailGrid& g = m_tmpl.detailGrid;
    const Mm mm(p.device());
    FontSpec bold = g.font;
    bold.bold = true;
    const QFont font = makeFont(bold);
    const QPen line(Qt::black, qMax(1.0, mm.len(0.2)));
    const double pad = mm.len(kCellPadding);
    double x = m_tmpl.page.margins.left();
    for (int i = 0; i < g.columns.size(); ++i) {
        const GridColumn& c = g.columns[i];
        const QRectF cell = mm.rect(QRectF(x, y, c.width, g.rowHeight));
        if (g.lines) {
            p.setPen(line);
            p.drawRect(cell);
        }
        QString text;
        if (c.total)
            text = formatNumber(m_totals[i], c.format);
        else if (i == 0)
            text = g.totalCaption;
        p.setPen(Qt::black);
        drawLine(p, cell.adjusted(pad, 0, -pad, 0),
                 (c.total ? hFlags(c.align) : int(Qt::AlignHCenter)) | Qt::AlignVCenter, text, font);
        x += c.width;
    }
}

QString ReportDocument::expand(const QString& text, int record, int page) const
{
    if (!text.contains(QLatin1String("[#")))
        return text;
    // The shortest match is taken, so two placeholders in one text stay separate instead of being
    // read as one long name.
    static const QRegularExpression re(QStringLiteral("\\[#(.*?)#\\]"));
    QString out;
    qsizetype pos = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(pos, m.capturedStart() - pos);
        const QString name = m.captured(1).trimmed();
        bool found = false;
        const QVariant v = m_data.value(record, name, &found);
        // The `found` flag decides, not the value: a field that exists but is empty prints nothing
        // and does not fall through to a parameter of the same name. After fields come parameters,
        // then the page number and count; an unknown name drops out of the text. On the first page
        // "第[#页码#]页" becomes "第1页", unless a field or parameter has that name.
        if (found)
            out += cellText(v, QString());
        else if (m_params.contains(name.toUpper()))
            out += parameterText(name);
        else if (name == kPageNumber)
            out += QString::number(page + 1);
        else if (name == kPageCount)
            out += QString::number(pageCount());
        pos = m.capturedEnd();
    }
    out += text.mid(pos);
    return out;
}

QString ReportDocument::parameterText(const QString& name) const
{
    const auto it = m_params.constFind(name.toUpper());
    return it == m_params.constEnd() ? QString() : shownValue(*it);
}

QString ReportDocument::fieldText(int record, const QString& field, const QString& format) const
{
    return cellText(m_data.value(record, field), format);
}

QString ReportDocument::cellText(const QVariant& v, const QString& format) const
{
    // A database null prints as blank, not as 0.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        // A bill's day comes back from a timestamp column at midnight: it
        // prints as the day it is.
        const QDateTime t = v.toDateTime();
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
        return format.isEmpty() ? QString::number(v.toDouble(), 'g', 15) : formatNumber(v.toDouble(), format);
    default:
        break;
    }
    const QString s = v.toString();
    double x = 0;
    // Integers and numeric text take the pattern only when one is given. Without it they print as
    // they came, so a code such as "007" keeps its zeros.
    if (!format.isEmpty() && parseNumber(s, &x))
        return formatNumber(x, format);
    return s;
}

} // namespace report
