/*
 * Draws a report template as an editable sheet and turns mouse and key input into changes to the
 * DesignerDocument. A press picks a mode, moves only record the pointer and repaint, and the
 * release hands the finished change to the document, whose changed signal resizes and repaints the
 * canvas. bandAreas() is the one source of the vertical layout: hit tests, painting and the
 * widget's size all build on it. Three coordinate systems meet here: widget pixels, millimetres
 * from the paper's top left corner, and millimetres from the left margin and the top of a
 * control's band, in which controls are stored.
 */
#include "DesignCanvas.h"

#include "reportengine/ReportFonts.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace report {

namespace {

constexpr int kPad = 16;           // px of grey above and below the paper
constexpr int kGutter = 56;        // px of grey left and right: the band captions stand there
constexpr double kLeastBand = 5.0; // mm an empty band still shows, to place into
// Odd, so that kHandle / 2 = 3 pixels lie on either side of the corner pixel and the handle is
// centred on it.
constexpr int kHandle = 7;         // px of the resize handle

// Rounds to the nearest multiple of kSnap; halves go away from zero, so a drag left and the same
// drag right cover equal distances.
double snap(double mm)
{
    return std::round(mm / DesignCanvas::kSnap) * DesignCanvas::kSnap;
}

// Supplies the size a control gets when it is placed by a click instead of a drawn box. The
// position is a placeholder: the release in Mode::Place sets the whole rectangle. A line has
// height 0, which makes it horizontal.
Control defaultControl(Control::Kind kind)
{
    Control c;
    c.kind = kind;
    switch (kind) {
    case Control::Kind::Text:
        c.text = QStringLiteral("文本");
        c.rect = QRectF(0, 0, 30, 6);
        break;
    case Control::Kind::Field:
        c.rect = QRectF(0, 0, 30, 6);
        break;
    case Control::Kind::Parameter:
        c.rect = QRectF(0, 0, 30, 6);
        break;
    case Control::Kind::Picture:
        c.rect = QRectF(0, 0, 30, 15);
        break;
    case Control::Kind::Line:
        c.rect = QRectF(0, 0, 40, 0);
        break;
    case Control::Kind::Rect:
        c.rect = QRectF(0, 0, 30, 15);
        break;
    }
    return c;
}

// The stem of a new control's name; DesignerDocument::freeName makes the name from it.
QString namePrefix(Control::Kind kind)
{
    switch (kind) {
    case Control::Kind::Text:
        return QStringLiteral("文本");
    case Control::Kind::Field:
        return QStringLiteral("字段");
    case Control::Kind::Parameter:
        return QStringLiteral("参数");
    case Control::Kind::Picture:
        return QStringLiteral("图片");
    case Control::Kind::Line:
        return QStringLiteral("线条");
    case Control::Kind::Rect:
        return QStringLiteral("框");
    }
    // Reached only by a value outside the enumerators above; the switch has no default.
    return QStringLiteral("控件");
}

} // namespace

DesignCanvas::DesignCanvas(DesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("designCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x9a, 0xa3, 0xad));
    setPalette(pal);
    // Any change to the template may alter band heights or the page, so the fixed size is worked
    // out again before the repaint. A change of selection leaves the layout alone and only
    // repaints.
    connect(doc, &DesignerDocument::changed, this, [this] {
        updateSize();
        update();
    });
    connect(doc, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    updateSize();
}

// The single scale for both axes. At 96 dpi and zoom 1 it is 96 / 25.4 = 3.78 pixels per
// millimetre; at zoom 2 it is 7.56.
double DesignCanvas::pixelsPerMm() const
{
    // The screen's own resolution, so that text (sized in points) and the
    // boxes (in millimetres) keep the proportions they print with.
    return m_zoom * logicalDpiY() / 25.4;
}

// The zoom is held between a quarter and four times, which also keeps pixelsPerMm() above zero for
// the divisions by it.
void DesignCanvas::setZoom(double zoom)
{
    m_zoom = qBound(0.25, zoom, 4.0);
    updateSize();
    update();
}

// Arms the canvas to place one control of this kind with the next left press in a band;
// std::nullopt disarms it. The release that places the control disarms it too.
void DesignCanvas::setPlaceKind(std::optional<Control::Kind> kind)
{
    m_placeKind = kind;
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Lays the bands out from the top margin down, in millimetres on the paper. The result always
// holds four entries in the order page header, report header, report footer, page footer; the
// detail grid takes up room between the second and third but has no entry, so no band is found
// over it.
QList<DesignCanvas::BandArea> DesignCanvas::bandAreas() const
{
    const ReportTemplate& t = m_doc->templ();
    QList<BandArea> areas;
    double y = t.page.margins.top();
    // y is shared by reference: each call starts where the band before it ended. A band of height
    // 0 is laid out 5 mm high, so the ones below it move down by that much.
    auto add = [&](BandId id) {
        const double h = qMax(m_doc->band(id).height, kLeastBand);
        areas.append({id, y, h});
        y += h;
    };
    add(BandId::PageHeader);
    add(BandId::ReportHeader);
    if (t.hasDetailGrid) {
        const DetailGrid& g = t.detailGrid;
        // Room for the header, one sample row and, if there are totals, one more row. paintGrid
        // draws exactly these, so the two have to change together.
        y += g.headerHeight + g.rowHeight + (g.hasTotals() ? g.rowHeight : 0);
    }
    add(BandId::ReportFooter);
    // The page footer sits at the foot of the sheet, as it prints, when the
    // bands above leave room for it.
    const double footer = qMax(m_doc->band(BandId::PageFooter).height, kLeastBand);
    // With a page 297 mm high, a bottom margin of 10 and a footer of 15, the footer starts at 272.
    // If the bands above already end at 280 it starts there instead, and updateSize makes the
    // paper longer.
    y = qMax(y, t.page.pageSize().height() - t.page.margins.bottom() - footer);
    add(BandId::PageFooter);
    return areas;
}

// The grid starts where the report header ends. Index 1 relies on the order in which bandAreas()
// adds the bands.
double DesignCanvas::gridTop() const
{
    const QList<BandArea> a = bandAreas();
    return a[1].top + a[1].height;
}

double DesignCanvas::toPx(double mm) const
{
    return mm * pixelsPerMm();
}

// Measured from the paper's corner, not from the margins; points in the grey above or left of the
// paper come out negative.
QPointF DesignCanvas::toMm(const QPoint& p) const
{
    return QPointF((p.x() - kGutter) / pixelsPerMm(), (p.y() - kPad) / pixelsPerMm());
}

// Takes a point relative to the left margin and the band's top, as controls are stored, and rounds
// to the nearest pixel.
QPoint DesignCanvas::toWidget(BandId band, const QPointF& mm) const
{
    double top = 0;
    for (const BandArea& a : bandAreas())
        if (a.band == band)
            top = a.top;
    const double left = m_doc->templ().page.margins.left();
    return QPoint(int(std::lround(kGutter + toPx(left + mm.x()))), int(std::lround(kPad + toPx(top + mm.y()))));
}

// Shifts the control's stored rectangle by the left margin and its band's top. A reference the
// document no longer knows gives an empty rectangle.
QRectF DesignCanvas::paperRect(const ControlRef& ref) const
{
    const Control* c = m_doc->control(ref);
    if (!c)
        return {};
    double top = 0;
    for (const BandArea& a : bandAreas())
        if (a.band == ref.band)
            top = a.top;
    return c->rect.translated(m_doc->templ().page.margins.left(), top);
}

// Rounded outwards to whole pixels, so the box covers the control completely but may be up to a
// pixel larger on a side. Handles and selection marks use it; lines are painted from paperRect
// instead.
QRect DesignCanvas::controlRect(const ControlRef& ref) const
{
    const QRectF r = paperRect(ref);
    return QRectF(kGutter + toPx(r.x()), kPad + toPx(r.y()), toPx(r.width()), toPx(r.height())).toAlignedRect();
}

// The paper grows beyond the page when the grid's columns or the bands need more room. A width of
// 210 mm at 3.78 pixels per millimetre gives 793 pixels plus two gutters of 56, so 905. paintPaper
// takes the gutters and pads off again to find the paper.
void DesignCanvas::updateSize()
{
    const ReportTemplate& t = m_doc->templ();
    const QList<BandArea> a = bandAreas();
    const double laid = a.last().top + a.last().height + t.page.margins.bottom();
    const QSizeF page = t.page.pageSize();
    const double width = qMax(page.width(), t.page.margins.left() + t.detailGrid.width());
    setFixedSize(int(toPx(width)) + 2 * kGutter, int(toPx(qMax(page.height(), laid))) + 2 * kPad);
}

// The slack is divided by the scale, so it stays 3 pixels at every zoom. It also gives a line of
// height 0 an area, without which contains() could never hit it.
std::optional<ControlRef> DesignCanvas::controlAt(const QPoint& p) const
{
    const QPointF mm = toMm(p);
    const double slack = 3 / pixelsPerMm(); // lines are thin: a few pixels around them count
    const QList<ControlRef> all = m_doc->allControls();
    // Topmost (last drawn) first.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (paperRect(*it).normalized().adjusted(-slack, -slack, slack, slack).contains(mm))
            return *it;
    }
    return std::nullopt;
}

// Only the height of the point counts, so a press in the gutter beside a band finds it as well. An
// edge shared by two bands belongs to the lower one, since the bottom is excluded.
std::optional<DesignCanvas::BandArea> DesignCanvas::bandAt(const QPoint& p) const
{
    const double y = toMm(p).y();
    const QList<BandArea> areas = bandAreas();
    for (const BandArea& a : areas)
        if (y >= a.top && y < a.top + a.height)
            return a;
    // A press a hair above a band's top edge still means that band.
    const double slack = 2 / pixelsPerMm();
    // A second pass, so that a band really under the point wins over one just below it. It matters
    // under the top margin, the detail grid or a gap, where no band lies above the edge.
    for (const BandArea& a : areas)
        if (y >= a.top - slack && y < a.top)
            return a;
    return std::nullopt;
}

// Only bottom edges can be gripped, and the distance is compared in pixels, so the grip is equally
// wide at every zoom. Where two edges are within reach, the upper band's is taken.
std::optional<DesignCanvas::BandArea> DesignCanvas::bandEdgeAt(const QPoint& p) const
{
    for (const BandArea& a : bandAreas()) {
        const double edge = kPad + toPx(a.top + a.height);
        if (std::abs(p.y() - edge) <= kEdgeGrip)
            return a;
    }
    return std::nullopt;
}

// Gives a band only if the drop would change the band of at least one selected control.
// std::nullopt means a plain move, both within the selection's own band and where there is no
// band, such as over the grid.
std::optional<DesignCanvas::BandArea> DesignCanvas::dropBand(const QPoint& p) const
{
    const auto target = bandAt(p);
    if (!target)
        return std::nullopt;
    for (const ControlRef& r : m_doc->selection())
        if (r.band != target->band)
            return target;
    return std::nullopt;
}

// Needs m_edgeBand to be set, which holds from the press to the release in Mode::BandHeight. A
// band shown 20 mm high and dragged down by 5 gives 25; dragging above its top gives 0.
double DesignCanvas::draggedBandHeight() const
{
    // Where the edge is let go, as the band shows it (an empty band shows
    // a few millimetres, to place into).
    return qBound(0.0, m_edgeBand->height + snappedDelta().y(), kMaxBandHeight);
}

// Tests the handles paintSelection draws, with 2 more pixels on each side: a target of 11 by 11
// pixels around a box's bottom right corner.
bool DesignCanvas::onHandle(const QPoint& p) const
{
    for (const ControlRef& r : m_doc->selection()) {
        const QRect box = controlRect(r);
        const QRect handle(box.bottomRight() - QPoint(kHandle / 2, kHandle / 2), QSize(kHandle, kHandle));
        if (handle.adjusted(-2, -2, 2, 2).contains(p))
            return true;
    }
    return false;
}

// The distance is snapped, not the position: a control standing between two steps keeps that
// offset when moved. Painting and release both use this value, so the preview shows the result.
QPointF DesignCanvas::snappedDelta() const
{
    const QPoint d = m_current - m_press;
    return QPointF(snap(d.x() / pixelsPerMm()), snap(d.y() / pixelsPerMm()));
}

// Chooses the mode by priority: placing, resize handle, control, band edge, rubber band.
// mouseMoveEvent picks its cursor in the same order, and the two should be kept alike.
void DesignCanvas::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    // Both points start equal, so a release without a move has a delta of zero and a click shifts
    // nothing.
    m_press = m_current = e->position().toPoint();
    if (m_placeKind) {
        m_placeBand = bandAt(m_press);
        // A press outside the bands starts nothing, and the kind stays armed for another try.
        m_mode = m_placeBand ? Mode::Place : Mode::None;
        return;
    }
    // Tested before controlAt because the handle reaches beyond its box and may lie over another
    // control.
    if (onHandle(m_press)) {
        m_mode = Mode::Resize;
        return;
    }
    const auto hit = controlAt(m_press);
    // A control lying on a band's edge wins over the edge. With Ctrl the edge is passed over, so a
    // rubber band that adds to the selection can start there.
    if (!hit && !(e->modifiers() & Qt::ControlModifier)) {
        if ((m_edgeBand = bandEdgeAt(m_press))) {
            m_mode = Mode::BandHeight;
            return;
        }
    }
    if (!hit) {
        // With Ctrl the selection stays, and the release adds what the rubber band catches.
        if (!(e->modifiers() & Qt::ControlModifier))
            m_doc->setSelection({});
        m_mode = Mode::Rubber;
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        m_doc->toggleSelected(*hit);
        m_mode = Mode::None;
        return;
    }
    // Pressing a control that is already selected keeps the whole selection, so a group can be
    // dragged by any member.
    if (!m_doc->isSelected(*hit))
        m_doc->setSelection({*hit});
    m_mode = Mode::Move;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e)
{
    // Without a drag only the cursor follows the pointer; mouse tracking delivers these moves with
    // no button down. While a kind is armed the cross cursor stays.
    if (m_mode == Mode::None) {
        if (m_placeKind)
            return;
        const QPoint p = e->position().toPoint();
        if (onHandle(p))
            setCursor(Qt::SizeFDiagCursor);
        else if (!controlAt(p) && bandEdgeAt(p))
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    // The document is not touched during a drag: the paint methods work out the preview from
    // m_press and m_current.
    m_current = e->position().toPoint();
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_current = e->position().toPoint();
    const Mode mode = m_mode;
    // Cleared before the document changes; a paint still in Mode::Move would add the drag's offset
    // to controls already moved.
    m_mode = Mode::None;
    const QPointF d = snappedDelta();
    switch (mode) {
    case Mode::Move: {
        // Less than half a step in both directions rounds to zero, so a slightly shaky click only
        // selects.
        if (d.isNull())
            break;
        // The pointer's position decides the band, not the place of the controls' boxes.
        const auto target = dropBand(m_current);
        if (!target) {
            m_doc->moveSelection(d);
            break;
        }
        // Each control lands where it was seen when let go, measured from
        // the top of the band it now belongs to.
        const QPointF origin(m_doc->templ().page.margins.left(), target->top);
        // Worked out while the controls still belong to their old bands, since paperRect reads the
        // band, and in the order of selection(). With a left margin of 10 and a target top of 80,
        // a control at (30, 40) on the paper dragged by (5, 50) gets (35 - 10, 90 - 80) = (25,
        // 10).
        QList<QRectF> rects;
        for (const ControlRef& r : m_doc->selection())
            rects.append(paperRect(r).translated(d - origin));
        m_doc->moveSelectionInto(target->band, rects);
        break;
    }
    case Mode::BandHeight:
        if (d.y() != 0)
            m_doc->setBandHeight(m_edgeBand->band, draggedBandHeight());
        m_edgeBand.reset();
        break;
    case Mode::Resize:
        if (!d.isNull())
            m_doc->resizeSelection(QSizeF(d.x(), d.y()));
        break;
    case Mode::Rubber: {
        const QRectF box = QRectF(toMm(m_press), toMm(m_current)).normalized();
        // Smaller than 3 pixels both ways is a click on empty space: the selection stays as the
        // press left it.
        if (box.width() * pixelsPerMm() < 3 && box.height() * pixelsPerMm() < 3)
            break;
        // Ctrl is read at the release here; the contains test below keeps controls already
        // selected from being listed twice.
        QList<ControlRef> hits = (e->modifiers() & Qt::ControlModifier) ? m_doc->selection() : QList<ControlRef>{};
        // Touching is enough, a control need not lie inside the box. The 0.1 mm gives lines a
        // thickness, as QRectF::intersects is false for a rectangle without height or width.
        for (const ControlRef& r : m_doc->allControls())
            if (box.intersects(paperRect(r).normalized().adjusted(-0.1, -0.1, 0.1, 0.1)) && !hits.contains(r))
                hits.append(r);
        m_doc->setSelection(hits);
        break;
    }
    case Mode::Place: {
        // Copied before setPlaceKind(std::nullopt) empties m_placeKind.
        const Control::Kind kind = *m_placeKind;
        const BandArea area = *m_placeBand;
        setPlaceKind(std::nullopt);
        Control c = defaultControl(kind);
        c.font = m_doc->templ().font;
        c.name = m_doc->freeName(namePrefix(kind));
        const QPointF origin(m_doc->templ().page.margins.left(), area.top);
        const QPointF a = toMm(m_press) - origin;
        const QPointF b = toMm(m_current) - origin;
        // Here the corners themselves are snapped, relative to the band's top and the left margin,
        // so a new control starts on the raster.
        QRectF drawn = QRectF(QPointF(snap(a.x()), snap(a.y())), QPointF(snap(b.x()), snap(b.y()))).normalized();
        // Under 2 mm both ways counts as a click and takes the default size at that point. A line
        // drawn 40 by 1 becomes level (height 0), one drawn 1 by 30 upright (width 0); other kinds
        // keep the drawn size.
        if (drawn.width() < 2 && drawn.height() < 2)
            drawn = QRectF(drawn.topLeft(), c.rect.size());
        else if (kind == Control::Kind::Line && drawn.height() < 2)
            drawn.setHeight(0);
        else if (kind == Control::Kind::Line && drawn.width() < 2)
            drawn.setWidth(0);
        c.rect = drawn;
        emit placed(m_doc->addControl(area.band, c));
        break;
    }
    case Mode::None:
        break;
    }
    update();
}

// Replaces QWidget's handling, which would pass the second press to mousePressEvent and start
// another drag.
void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (const auto hit = controlAt(e->position().toPoint()))
        emit controlDoubleClicked(*hit);
}

// Arrows move the selection or, with Shift, resize it; Ctrl selects kFineStep and combines with
// either. These steps are not snapped, so the keys can put a control between the raster's steps.
void DesignCanvas::keyPressEvent(QKeyEvent* e)
{
    const double step = (e->modifiers() & Qt::ControlModifier) ? kFineStep : kStep;
    QPointF d;
    switch (e->key()) {
    case Qt::Key_Left:
        d = QPointF(-step, 0);
        break;
    case Qt::Key_Right:
        d = QPointF(step, 0);
        break;
    case Qt::Key_Up:
        d = QPointF(0, -step);
        break;
    case Qt::Key_Down:
        d = QPointF(0, step);
        break;
    case Qt::Key_Delete:
        m_doc->deleteSelection();
        return;
    case Qt::Key_Escape:
        // Escape first gives up placing and leaves the selection; only without an armed kind does
        // it clear the selection.
        if (m_placeKind) {
            setPlaceKind(std::nullopt);
            return;
        }
        m_doc->setSelection({});
        return;
    default:
        // The base class ignores keys it has no use for, which lets them travel on to the parent
        // widget.
        QWidget::keyPressEvent(e);
        return;
    }
    // Only the arrow keys get this far; every other case has returned.
    if (m_doc->selection().isEmpty())
        return;
    if (e->modifiers() & Qt::ShiftModifier)
        m_doc->resizeSelection(QSizeF(d.x(), d.y()));
    else
        m_doc->moveSelection(d);
}

// ---- painting -----------------------------------------------------------------

void DesignCanvas::paintControl(QPainter& p, const Control& c, const QRectF& box) const
{
    const double s = pixelsPerMm();
    // Pen widths are millimetres and never thinner than one pixel: at 3.78 pixels per millimetre,
    // 0.2 mm would be 0.76 and is drawn as 1, while 0.5 mm gives 1.89.
    QPen pen(c.color, qMax(1.0, c.pen * s));
    switch (c.kind) {
    case Control::Kind::Line:
        p.setPen(pen);
        p.drawLine(box.topLeft(), box.bottomRight());
        return;
    case Control::Kind::Rect:
        // A pen of 0 means no outline here, though the fill is still drawn; a line with a pen of 0
        // is drawn one pixel wide.
        p.setPen(c.pen > 0 ? pen : QPen(Qt::NoPen));
        p.setBrush(c.fill.isValid() ? QBrush(c.fill) : QBrush(Qt::NoBrush));
        p.drawRect(box);
        // The painter goes on to the next control, whose drawRect would otherwise be filled with
        // this brush.
        p.setBrush(Qt::NoBrush);
        return;
    case Control::Kind::Picture: {
        // Empty or unreadable picture data gives a null image, and a dashed box with the control's
        // name is drawn instead.
        const QImage img = QImage::fromData(c.picture);
        if (!img.isNull()) {
            QSizeF sz = img.size();
            // The largest size of the same proportions that fits, then centred: an image of 400 by
            // 200 in a box of 100 by 100 is drawn 100 by 50, 25 below the top.
            sz.scale(box.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(box.x() + (box.width() - sz.width()) / 2, box.y() + (box.height() - sz.height()) / 2,
                               sz.width(), sz.height()),
                        img);
        } else {
            p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1, Qt::DashLine));
            p.drawRect(box);
            p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("图片\n%1").arg(c.name));
        }
        return;
    }
    default:
        break;
    }
    // The kinds left are text boxes: fixed text as it stands, a field's name in square brackets, a
    // parameter's in braces.
    QString text;
    if (c.kind == Control::Kind::Text)
        text = c.text;
    else if (c.kind == Control::Kind::Field)
        text = QStringLiteral("[%1]").arg(c.field);
    else
        text = QStringLiteral("{%1}").arg(c.parameter);
    if (c.border) {
        p.setPen(pen);
        p.drawRect(box);
    } else {
        // Where a borderless text box ends, only on the design page.
        p.setPen(QPen(QColor(0xc0, 0xc8, 0xd0), 1, Qt::DotLine));
        p.drawRect(box);
    }
    QFont f = makeFont(c.font);
    // Points already follow the screen's resolution, so only the zoom is applied, which keeps text
    // in step with pixelsPerMm().
    f.setPointSizeF(c.font.size * m_zoom);
    p.setFont(f);
    p.setPen(c.kind == Control::Kind::Text ? c.color : QColor(0x00, 0x40, 0xa0));
    const int flags = hFlags(c.align) | vFlags(c.valign) | (c.wrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    p.drawText(box, flags, text);
}

// Draws the grid as a sample: header, one data row and, if there are totals, a totals row. y runs
// down through the parts, so they must be drawn from top to bottom.
void DesignCanvas::paintGrid(QPainter& p, double top) const
{
    const ReportTemplate& t = m_doc->templ();
    const DetailGrid& g = t.detailGrid;
    const double s = pixelsPerMm();
    const double left = kGutter + toPx(t.page.margins.left());
    double y = kPad + toPx(top);
    p.fillRect(QRectF(kGutter + toPx(t.page.margins.left()), y, toPx(t.page.contentRect().width()),
                      toPx(g.headerHeight + g.rowHeight + (g.hasTotals() ? g.rowHeight : 0))),
               QColor(0xf2, 0xf7, 0xff));
    // textOf gets the column and its index and returns the cell's text. Totals are aligned right
    // whatever the column's own alignment, and y ends below the row, ready for the next one.
    auto row = [&](double h, const QFont& font, auto textOf, bool totals) {
        double x = left;
        p.setFont(font);
        for (int i = 0; i < g.columns.size(); ++i) {
            const GridColumn& c = g.columns[i];
            const QRectF cell(x, y, toPx(c.width), toPx(h));
            p.setPen(g.lines ? QPen(Qt::black, 1) : QPen(QColor(0xc0, 0xc8, 0xd0), 1, Qt::DotLine));
            p.drawRect(cell);
            p.setPen(totals ? Qt::black : QColor(0x00, 0x40, 0xa0));
            p.drawText(cell.adjusted(2, 0, -2, 0), textOf(c, i),
                       QTextOption(Qt::AlignVCenter | Qt::Alignment(hFlags(totals ? Align::Right : c.align))));
            x += toPx(c.width);
        }
        y += toPx(h);
    };
    Q_UNUSED(s);
    QFont hf = makeFont(g.headerFont);
    hf.setPointSizeF(g.headerFont.size * m_zoom);
    QFont rf = makeFont(g.font);
    rf.setPointSizeF(g.font.size * m_zoom);
    if (g.headerHeight > 0) {
        double x = left;
        p.setFont(hf);
        for (const GridColumn& c : g.columns) {
            const QRectF cell(x, y, toPx(c.width), toPx(g.headerHeight));
            p.setPen(g.lines ? QPen(Qt::black, 1) : QPen(QColor(0xc0, 0xc8, 0xd0), 1, Qt::DotLine));
            p.drawRect(cell);
            p.setPen(Qt::black);
            p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, c.caption);
            x += toPx(c.width);
        }
        y += toPx(g.headerHeight);
    }
    row(
        g.rowHeight, rf, [](const GridColumn& c, int) { return QStringLiteral("[%1]").arg(c.field); }, false);
    if (g.hasTotals()) {
        row(
            g.rowHeight, rf,
            [&g](const GridColumn& c, int i) {
                // A summed column shows its sum mark even when it is the first, so the totals
                // caption appears only if column 0 has no total.
                if (c.total)
                    return QStringLiteral("Σ[%1]").arg(c.field);
                return i == 0 ? g.totalCaption : QString();
            },
            true);
    }
    if (g.columns.isEmpty()) {
        p.setPen(QColor(0x70, 0x70, 0x70));
        p.drawText(
            QRectF(left, kPad + toPx(top), toPx(t.page.contentRect().width()), toPx(g.headerHeight + g.rowHeight)),
            Qt::AlignCenter, QStringLiteral("明细表格（尚无列）"));
    }
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF content = paintPaper(p);
    QFont caption = font();
    caption.setPointSizeF(7.5);
    paintBands(p, content, caption);

    p.setRenderHint(QPainter::Antialiasing, true);
    // Snapped millimetres turned back into pixels, so the preview jumps in the steps the release
    // will apply. At most one of the two offsets is not zero.
    const QPointF moveBy = m_mode == Mode::Move ? snappedDelta() * pixelsPerMm() : QPointF();
    const QPointF growBy = m_mode == Mode::Resize ? snappedDelta() * pixelsPerMm() : QPointF();
    paintControls(p, moveBy, growBy);
    p.setRenderHint(QPainter::Antialiasing, false);
    paintSelection(p, moveBy, growBy);
    paintDragMarks(p, content, caption);
}

QRectF DesignCanvas::paintPaper(QPainter& p) const
{
    const ReportTemplate& t = m_doc->templ();
    // The reverse of updateSize: what the gutters and pads leave is the paper, including any
    // length beyond the page.
    const QRectF paper(kGutter, kPad, width() - 2 * kGutter, height() - 2 * kPad);
    p.fillRect(paper.translated(3, 3), QColor(0x60, 0x68, 0x70));
    p.fillRect(paper, Qt::white);
    const QSizeF page = t.page.pageSize();
    // The sheet's real bottom edge, when the bands reach further.
    if (toPx(page.height()) + kPad < height() - kPad - 1) {
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        p.drawLine(QPointF(kGutter, kPad + toPx(page.height())), QPointF(paper.right(), kPad + toPx(page.height())));
    }
    const QRectF content(kGutter + toPx(t.page.margins.left()), kPad + toPx(t.page.margins.top()),
                         toPx(t.page.contentRect().width()), toPx(t.page.contentRect().height()));
    p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1, Qt::DashLine));
    p.drawRect(content);
    return content;
}

// Each band's area with its caption in the gutter, then the detail grid.
void DesignCanvas::paintBands(QPainter& p, const QRectF& content, const QFont& caption) const
{
    const ReportTemplate& t = m_doc->templ();
    for (const BandArea& a : bandAreas()) {
        const QRectF r(content.left(), kPad + toPx(a.top), content.width(), toPx(a.height));
        p.fillRect(r, a.band == BandId::PageHeader || a.band == BandId::PageFooter ? QColor(0xfb, 0xfb, 0xf4)
                                                                                   : QColor(0xf6, 0xfb, 0xf6));
        p.setPen(QPen(QColor(0x90, 0xa0, 0xb0), 1, Qt::DashLine));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setFont(caption);
        p.setPen(QColor(0xf4, 0xf6, 0xf8));
        // At least 14 pixels high, so the caption still fits beside a low band: 5 mm at zoom 0.25
        // and 96 dpi are under 5 pixels.
        p.drawText(QRectF(2, r.top(), kGutter - 6, qMax(r.height(), 14.0)), Qt::AlignRight | Qt::AlignTop,
                   bandCaption(a.band));
        p.setPen(QPen(QColor(0x90, 0xa0, 0xb0), 1, Qt::DotLine));
        p.drawLine(QPointF(kGutter - 4, r.top()), QPointF(kGutter, r.top())); // to the paper's left edge
    }
    if (t.hasDetailGrid) {
        p.setPen(QColor(0xf4, 0xf6, 0xf8));
        p.drawText(QRectF(2, kPad + toPx(gridTop()), kGutter - 6, 14), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("明细表格"));
        paintGrid(p, gridTop());
    }
}

// Every control, the selected ones where the drag moves or stretches them.
void DesignCanvas::paintControls(QPainter& p, const QPointF& moveBy, const QPointF& growBy) const
{
    // Later controls cover earlier ones; controlAt searches the same list backwards to hit what is
    // seen on top.
    for (const ControlRef& ref : m_doc->allControls()) {
        const Control& c = *m_doc->control(ref);
        QRectF box = QRectF(controlRect(ref));
        // The rounded box would tilt a level line: at y = 100.4 its top becomes 100 and its bottom
        // 101, and drawLine joins opposite corners. Lines therefore use the exact rectangle.
        if (c.kind == Control::Kind::Line) {
            const QRectF r = paperRect(ref);
            box = QRectF(kGutter + toPx(r.x()), kPad + toPx(r.y()), toPx(r.width()), toPx(r.height()));
        }
        if (m_doc->isSelected(ref)) {
            box.translate(moveBy);
            // Only the bottom right corner follows a resize; the top left stays in place.
            box.setBottomRight(box.bottomRight() + growBy);
        }
        paintControl(p, c, box);
    }
}

// Selection marks.
void DesignCanvas::paintSelection(QPainter& p, const QPointF& moveBy, const QPointF& growBy) const
{
    // A pass of its own after all controls, so no control hides a mark.
    for (const ControlRef& ref : m_doc->selection()) {
        QRect box = controlRect(ref);
        box.translate(moveBy.toPoint());
        box.setBottomRight(box.bottomRight() + growBy.toPoint());
        p.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(-2, -2, 2, 2));
        // The same square onHandle tests; a change to one needs the other.
        p.fillRect(QRect(box.bottomRight() - QPoint(kHandle / 2, kHandle / 2), QSize(kHandle, kHandle)),
                   QColor(0x1e, 0x6f, 0xd9));
    }
}

// What the drag under way would do: the band a move drops into, a band's
// new height, the rubber band.
void DesignCanvas::paintDragMarks(QPainter& p, const QRectF& content, const QFont& caption) const
{
    if (m_mode == Mode::Move) {
        // The band a drop here would take the selection into.
        if (const auto target = dropBand(m_current)) {
            p.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 2, Qt::DashLine));
            p.drawRect(QRectF(content.left(), kPad + toPx(target->top), content.width(), toPx(target->height)));
        }
    }
    if (m_mode == Mode::BandHeight) {
        // The bands keep their old layout during the drag. For a band at 15 mm and 20 high,
        // dragged by 5, the line stands at 15 + 25 = 40 mm.
        const double h = draggedBandHeight();
        const double y = kPad + toPx(m_edgeBand->top + h);
        p.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 2));
        p.drawLine(QPointF(content.left(), y), QPointF(content.right(), y));
        p.setFont(caption);
        p.drawText(QRectF(content.left() + 4, y + 2, 200, 16), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("%1高度 %2 毫米").arg(bandCaption(m_edgeBand->band)).arg(h, 0, 'f', 1));
    }
    if (m_mode == Mode::Rubber || m_mode == Mode::Place) {
        p.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 1, Qt::DashLine));
        // The raw pointer box, not snapped; a placed control is put on the raster only at the
        // release.
        p.drawRect(QRect(m_press, m_current).normalized());
    }
}

} // namespace report
