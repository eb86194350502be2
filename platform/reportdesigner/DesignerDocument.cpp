/*
 * Holds the edited report template and the selection, and makes every edit one undo step. An edit
 * copies the template, changes the copy and hands it to push, which ignores it when nothing
 * differs and otherwise puts a snapshot command on the undo stack. The stack runs redo during that
 * push, so new edits, undo and redo all reach the template through setState, which also tells the
 * listeners. The selection is not in the snapshots: it is a list of band and index pairs, which
 * setState prunes and edits that shift indexes must set again.
 */
#include "DesignerDocument.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {

QString bandCaption(BandId band)
{
    switch (band) {
    case BandId::PageHeader:
        return QStringLiteral("页眉");
    case BandId::ReportHeader:
        return QStringLiteral("报表头");
    case BandId::ReportFooter:
        return QStringLiteral("报表尾");
    case BandId::PageFooter:
        return QStringLiteral("页脚");
    }
    return QString();
}

// One edit: the whole template before and after it. Templates are small
// (a few dozen controls), so a snapshot is cheap and undo is exact.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(DesignerDocument* doc, ReportTemplate before, ReportTemplate after, const QString& what)
        : QUndoCommand(what), m_doc(doc), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    // Also runs once while the command is being pushed, which is how an edit first takes effect.
    void redo() override { m_doc->setState(m_after); }
    void undo() override { m_doc->setState(m_before); }

private:
    // Not owned. The undo stack holding the commands is a child of the document, so a command
    // cannot be run after the document is gone.
    DesignerDocument* m_doc;
    ReportTemplate m_before;
    ReportTemplate m_after;
};

namespace {

bool isLine(const Control& c)
{
    return c.kind == Control::Kind::Line;
}

// Millimetres kept to a hundredth, so repeated moves do not pile up
// floating-point dust in the saved file.
double tidy(double mm)
{
    return std::round(mm * 100.0) / 100.0;
}

QRectF tidy(const QRectF& r)
{
    // Position and size are rounded separately, so the right edge is the sum of two rounded
    // values: x 1.004 and width 2.004 give 1.00 + 2.00 = 3.00, not 3.01.
    return QRectF(tidy(r.x()), tidy(r.y()), tidy(r.width()), tidy(r.height()));
}

// A box keeps at least 1 mm each way; a line may be flat.
QRectF legal(const Control& c, QRectF r)
{
    const double least = isLine(c) ? 0.0 : 1.0;
    // Moving the edge keeps the size: a box at -3 that is 20 wide ends up from 0 to 20. The right
    // and bottom edges have no limit here.
    if (r.x() < 0)
        r.moveLeft(0);
    if (r.y() < 0)
        r.moveTop(0);
    // Catches negative sizes too: a 5 mm box shrunk by 8 comes in as -3 and leaves as 1.
    if (r.width() < least)
        r.setWidth(least);
    if (r.height() < least)
        r.setHeight(least);
    return tidy(r);
}

} // namespace

DesignerDocument::DesignerDocument(QObject* parent) : QObject(parent), m_undo(new QUndoStack(this)) {}

DesignerDocument::~DesignerDocument() = default;

void DesignerDocument::load(const ReportTemplate& t)
{
    // The old snapshots go first, or an undo could bring the previous template back. The selection
    // is emptied because its indexes belonged to that template.
    m_undo->clear();
    m_selection.clear();
    m_tmpl = t;
    emit changed();
    emit selectionChanged();
}

// The reference points into the template passed in, so callers edit their own copy through it.
Band& DesignerDocument::bandRef(ReportTemplate& t, BandId id) const
{
    switch (id) {
    case BandId::ReportHeader:
        return t.reportHeader;
    case BandId::ReportFooter:
        return t.reportFooter;
    case BandId::PageFooter:
        return t.pageFooter;
    case BandId::PageHeader:
        break;
    }
    return t.pageHeader;
}

const Band& DesignerDocument::band(BandId id) const
{
    // The cast only lets both lookups share one switch; the result is const again on return.
    return bandRef(const_cast<ReportTemplate&>(m_tmpl), id);
}

// Null when the index is outside the band. The pointer leads into the current template, so don't
// keep it across an edit.
const Control* DesignerDocument::control(const ControlRef& ref) const
{
    const Band& b = band(ref.band);
    if (ref.index < 0 || ref.index >= b.controls.size())
        return nullptr;
    return &b.controls[ref.index];
}

QList<ControlRef> DesignerDocument::allControls() const
{
    QList<ControlRef> all;
    for (BandId id : kBands)
        for (int i = 0; i < band(id).controls.size(); ++i)
            all.append({id, i});
    return all;
}

// Drops dead references and duplicates but keeps the order, which matters: alignSelection takes
// the first entry as its model. The same controls in another order therefore count as a change.
void DesignerDocument::setSelection(const QList<ControlRef>& refs)
{
    QList<ControlRef> valid;
    for (const ControlRef& r : refs)
        if (control(r) && !valid.contains(r))
            valid.append(r);
    if (valid == m_selection)
        return;
    m_selection = valid;
    emit selectionChanged();
}

void DesignerDocument::toggleSelected(const ControlRef& ref)
{
    QList<ControlRef> s = m_selection;
    if (s.contains(ref))
        s.removeAll(ref);
    else
        s.append(ref);
    setSelection(s);
}

void DesignerDocument::push(const ReportTemplate& after, const QString& what)
{
    // A move that the page edge stops completely, for example, leaves no empty undo step.
    if (after == m_tmpl)
        return;
    m_undo->push(new SnapshotCommand(this, m_tmpl, after, what));
}

void DesignerDocument::setState(const ReportTemplate& t)
{
    // Must come before the pruning, since control() checks against the current template.
    m_tmpl = t;
    // References past the end of a band (after an undo of an add) drop out.
    QList<ControlRef> valid;
    for (const ControlRef& r : m_selection)
        if (control(r))
            valid.append(r);
    const bool selChanged = valid != m_selection;
    m_selection = valid;
    emit changed();
    if (selChanged)
        emit selectionChanged();
}

ControlRef DesignerDocument::addControl(BandId id, const Control& c)
{
    ReportTemplate t = m_tmpl;
    Band& b = bandRef(t, id);
    Control placed = c;
    placed.rect = legal(c, c.rect);
    b.controls.append(placed);
    b.height = qMax(b.height, tidy(placed.rect.bottom()));
    const ControlRef ref{id, int(b.controls.size()) - 1};
    push(t, QStringLiteral("添加"));
    // Only after the push: until then the new index lies past the end of the band and would be
    // dropped.
    setSelection({ref});
    return ref;
}

void DesignerDocument::moveSelection(const QPointF& d)
{
    if (m_selection.isEmpty())
        return;
    ReportTemplate t = m_tmpl;
    for (const ControlRef& r : m_selection) {
        // No index check is needed, as setSelection and setState keep only references that exist.
        Control& c = bandRef(t, r.band).controls[r.index];
        c.rect = legal(c, c.rect.translated(d));
    }
    push(t, QStringLiteral("移动"));
}

// The rectangles run parallel to the selection and are relative to the target band; a differing
// count cancels the move.
void DesignerDocument::moveSelectionInto(BandId id, const QList<QRectF>& rects)
{
    if (m_selection.isEmpty() || rects.size() != m_selection.size())
        return;
    ReportTemplate t = m_tmpl;
    QList<Control> moved;
    for (int i = 0; i < m_selection.size(); ++i) {
        // Copied from the unchanged document, because the removals below shift the indexes in t.
        Control c = *control(m_selection[i]);
        c.rect = legal(c, rects[i]);
        moved.append(c);
    }
    // Out of their own bands, highest positions first so the lower ones
    // still point right; the target band's own controls keep their places.
    QList<int> order(m_selection.size());
    std::iota(order.begin(), order.end(), 0);
    // Bands may mix in this order; what counts is that indexes fall within each band.
    std::sort(order.begin(), order.end(), [this](int a, int b) { return m_selection[a].index > m_selection[b].index; });
    for (int i : order) {
        const ControlRef& r = m_selection[i];
        if (r.band != id)
            bandRef(t, r.band).controls.removeAt(r.index);
    }
    Band& b = bandRef(t, id);
    QList<ControlRef> now;
    for (int i = 0; i < m_selection.size(); ++i) {
        const ControlRef& r = m_selection[i];
        if (r.band == id) {
            // Nothing was removed from the target band, so this index still holds. Newcomers go to
            // the end: in a band of three they get 3, 4 and so on.
            b.controls[r.index] = moved[i];
            now.append(r);
        } else {
            b.controls.append(moved[i]);
            now.append({id, int(b.controls.size()) - 1});
        }
        // The band grows to fit but never shrinks: at 20 mm, a control ending at 26.5 makes it
        // 26.5, if the maximum allows.
        b.height = qMax(b.height, qMin(kMaxBandHeight, tidy(moved[i].rect.bottom())));
    }
    push(t, QStringLiteral("移到") + bandCaption(id));
    // The push has just pruned the selection by its old indexes, so the new ones are set after it.
    setSelection(now);
}

void DesignerDocument::resizeSelection(const QSizeF& d)
{
    if (m_selection.isEmpty())
        return;
    ReportTemplate t = m_tmpl;
    for (const ControlRef& r : m_selection) {
        Control& c = bandRef(t, r.band).controls[r.index];
        QRectF rect = c.rect;
        rect.setWidth(rect.width() + d.width());
        rect.setHeight(rect.height() + d.height());
        c.rect = legal(c, rect);
    }
    push(t, QStringLiteral("改变大小"));
}

void DesignerDocument::setRect(const ControlRef& ref, const QRectF& rect)
{
    if (!control(ref))
        return;
    ReportTemplate t = m_tmpl;
    Control& c = bandRef(t, ref.band).controls[ref.index];
    c.rect = legal(c, rect);
    push(t, QStringLiteral("改变位置"));
}

void DesignerDocument::replaceControl(const ControlRef& ref, const Control& c)
{
    if (!control(ref))
        return;
    ReportTemplate t = m_tmpl;
    Control changedControl = c;
    // The new kind decides the minimum, so a flat line turned into a box becomes 1 mm high.
    changedControl.rect = legal(c, c.rect);
    bandRef(t, ref.band).controls[ref.index] = changedControl;
    push(t, QStringLiteral("修改属性"));
}

void DesignerDocument::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    ReportTemplate t = m_tmpl;
    // Highest positions first, so the lower ones still point right.
    QList<ControlRef> refs = m_selection;
    std::sort(refs.begin(), refs.end(), [](const ControlRef& a, const ControlRef& b) {
        return a.band != b.band ? a.band < b.band : a.index > b.index;
    });
    for (const ControlRef& r : refs)
        bandRef(t, r.band).controls.removeAt(r.index);
    // Cleared before the push, or a stale index could select a neighbour: with 0 deleted, the old
    // 1 becomes 0. As setState then sees no change in the selection, the signal is sent below.
    m_selection.clear();
    push(t, QStringLiteral("删除"));
    emit selectionChanged();
}

void DesignerDocument::alignSelection(AlignOp op)
{
    if (m_selection.size() < 2)
        return;
    ReportTemplate t = m_tmpl;
    // The first selected control is the model and stays put. Top and bottom are compared within
    // each control's own band, not on the paper.
    const QRectF first = control(m_selection.first())->rect;
    for (const ControlRef& r : m_selection.mid(1)) {
        Control& c = bandRef(t, r.band).controls[r.index];
        QRectF rect = c.rect;
        switch (op) {
        case AlignOp::Left:
            rect.moveLeft(first.left());
            break;
        case AlignOp::Right:
            rect.moveRight(first.right());
            break;
        case AlignOp::Top:
            rect.moveTop(first.top());
            break;
        case AlignOp::Bottom:
            rect.moveBottom(first.bottom());
            break;
        case AlignOp::SameWidth:
            rect.setWidth(first.width());
            break;
        case AlignOp::SameHeight:
            rect.setHeight(first.height());
            break;
        }
        c.rect = legal(c, rect);
    }
    push(t, QStringLiteral("对齐"));
}

void DesignerDocument::setBandHeight(BandId id, double heightMm)
{
    ReportTemplate t = m_tmpl;
    // Controls below the new edge keep their places.
    bandRef(t, id).height = tidy(qBound(0.0, heightMm, kMaxBandHeight));
    push(t, QStringLiteral("区域高度"));
}

void DesignerDocument::applyTemplate(const ReportTemplate& t, const QString& what)
{
    // Unlike load, this can be undone and keeps the selected references that still exist.
    push(t, what);
}

QString DesignerDocument::freeName(const QString& prefix) const
{
    // Takes the lowest free number over all bands, ignoring case: with Text1 and text3 present,
    // the prefix Text gives Text2. It ends because the names in use are finite.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const ControlRef& r : allControls())
            used = used || control(r)->name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

} // namespace report
