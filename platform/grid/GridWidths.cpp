#include "GridWidths.h"

#include "GridBands.h"
#include "GridDelegate.h"
#include "GridModel.h"

#include "FittedText.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

GridWidths::GridWidths(GridModel* model, QTableView* view, GridDelegate* delegate, GridHeader* header,
                       GridFooter* footer, const QList<GridColumnSpan>& spans, QObject* parent)
    : QObject(parent), m_model(model), m_view(view), m_viewport(view->viewport()), m_delegate(delegate),
      m_header(header), m_footer(footer), m_spans(spans)
{
    m_delegate->figureCut = [this](int col, int missing) { noteCutFigure(col, missing); };
    m_viewport->installEventFilter(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyAll(); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int c = first; c <= last; ++c)
            apply(c);
    });
    // A cell changed on screen widens its column before the view paints it.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br) {
        if (m_fitFigures && tl.isValid() && br.isValid())
            fitInSight(GridModel::toGridRow(tl.row()), GridModel::toGridRow(br.row()), tl.column(), br.column());
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (!m_applying && !m_header->isSectionHidden(logical) && logical > 0 && logical < m_model->gridCols()
            && newSize > 0) {
            m_model->column(logical).width = newSize;
            m_model->column(logical).userSized = true;
        }
        m_footer->update();
    });
    // Rows scrolled into sight are measured before the view paints them.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_fitFigures)
            fitInSight();
    });
    // The current cell may be drawn bold, and wider.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
        if (m_fitFigures && m_model->activeBold && cur.isValid())
            fitInSight(GridModel::toGridRow(cur.row()), GridModel::toGridRow(cur.row()), cur.column(), cur.column());
    });
}

// --- widths laid on the view

void GridWidths::setWidth(int col, int width)
{
    if (col < 0 || col >= m_model->gridCols())
        return;
    m_model->column(col).width = std::max(0, width);
    m_model->column(col).userSized = false;
    apply(col);
}

void GridWidths::apply(int col)
{
    if (col < 0 || col >= m_model->gridCols())
        return;
    const int w = m_model->column(col).width;
    m_applying = true; // the resizes below are ours, not the user's
    // Within an update the view is laid out once at its end; told of each
    // column, it would lay out and paint again after its first paint.
    const QSignalBlocker quiet(m_model->updating() ? m_header : nullptr);
    if (col == 0) {
        QHeaderView* vh = m_view->verticalHeader();
        vh->setVisible(w > 0);
        if (w > 0)
            vh->setFixedWidth(w);
        m_view->setColumnHidden(0, true);
    } else {
        m_view->setColumnHidden(col, w <= 0);
        if (w > 0)
            m_view->setColumnWidth(col, w);
    }
    m_applying = false;
    m_footer->update();
}

void GridWidths::applyAll()
{
    for (int c = 0; c < m_model->gridCols(); ++c)
        apply(c);
}

void GridWidths::change(const std::function<void()>& change)
{
    {
        const QSignalBlocker quiet(m_header);
        change();
    }
    if (m_view->isVisible())
        m_view->doItemsLayout();
    m_header->viewport()->update();
    m_footer->update();
}

// --- columns of figures

void GridWidths::noteCutFigure(int col, int missing)
{
    if (!m_fitFigures || col <= 0 || col >= m_model->gridCols() || m_model->column(col).userSized)
        return;
    // Not while the view paints: the column widens once it is done, to
    // what the widest figure cut in it needs.
    const bool first = m_cutColumns.isEmpty();
    int& need = m_cutColumns[col];
    need = std::max(need, m_model->column(col).width + missing);
    if (first)
        QTimer::singleShot(0, this, [this] { widenCutColumns(); });
}

void GridWidths::widenCutColumns()
{
    const QHash<int, int> cut = std::exchange(m_cutColumns, {});
    for (auto it = cut.cbegin(); it != cut.cend(); ++it) {
        if (it.key() >= m_model->gridCols())
            continue;
        const GridModel::Column& column = m_model->column(it.key());
        if (!column.userSized && column.width > 0 && it.value() > column.width)
            setWidth(it.key(), it.value());
    }
}

QStyleOptionViewItem GridWidths::cellOption(int col, int row) const
{
    QStyleOptionViewItem opt;
    opt.initFrom(m_view->viewport());
    opt.widget = m_view;
    opt.font = m_view->font();
    opt.textElideMode = m_view->textElideMode();
    // As the table draws its cells: the text may take the whole cell.
    opt.showDecorationSelected = true;
    // The table draws a cell inside its grid line.
    const int line = m_view->showGrid() ? 1 : 0;
    opt.rect = QRect(0, 0, m_view->columnWidth(col) - line, m_view->rowHeight(GridModel::toModelRow(row)) - line);
    return opt;
}

namespace {

// Cheap test before the exact one: figures end in a digit (or a percent or
// a closing bracket).
bool mayBeFigure(const QString& t)
{
    if (t.isEmpty())
        return false;
    const QChar last = t.back();
    return last.isDigit() || last == QLatin1Char('%') || last == QLatin1Char(')');
}

} // namespace

void GridWidths::widenFigures(int only)
{
    // The rows in sight are written now, so the first paint finds them
    // measured.
    const auto [firstInSight, lastInSight] = rowsInSight();
    if (firstInSight <= lastInSight)
        m_model->fillRows(firstInSight, lastInSight);
    const int last = m_model->lastDataRow();
    const QStyle* style = m_view->style();
    // The width a text needs: the style's margins either side and the grid line.
    const int padding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1)
                        + (m_view->showGrid() ? 1 : 0) + 1;
    QFont boldFont = m_view->font();
    boldFont.setBold(true);
    const QFont& plainFont = m_view->font();
    // Rows nothing was written to (the unread rows of a long list) hold no
    // figure: only the written ones are walked, once for every column.
    std::vector<int> written;
    for (int r = 1; r <= last; ++r) {
        if (m_model->rowWritten(r))
            written.push_back(r);
    }
    for (int c = std::max(1, only); c < m_model->gridCols() && (only < 0 || c == only); ++c) {
        const GridModel::Column& column = m_model->column(c);
        if (column.width <= 0 || column.userSized || m_view->isColumnHidden(c))
            continue;
        // A caption cut reads as another column's: it is shown whole too.
        int need = std::max(footerFigureWidth(c), m_header->captionWidth(c));
        // A column of codes takes every text as a figure: its texts are
        // measured as figures are, by their longest lengths.
        const auto counts = [whole = column.whole](const QString& t) { return whole ? !t.isEmpty() : mayBeFigure(t); };
        const auto isFigure = [whole = column.whole](const QString& t) { return whole || fittedtext::IsFigure(t); };
        // Figures of one column differ in width mostly by their length: a
        // few of the three longest lengths are measured, not every row of a
        // long list (a figure missed here widens its column when painted,
        // by what it lacks).
        qsizetype longest = 0;
        for (int r : written) {
            const QString& t = m_model->writtenCell(c, r);
            if (t.size() > longest && counts(t))
                longest = t.size();
        }
        constexpr int kSamples = 32;
        int sampled[3] = {0, 0, 0};
        for (const int r : written) {
            if (longest == 0)
                break;
            const QString& t = m_model->writtenCell(c, r);
            const qsizetype shorter = longest - t.size();
            if (shorter < 0 || shorter > 2 || sampled[shorter] >= kSamples || !counts(t))
                continue;
            ++sampled[shorter];
            if (!isFigure(t))
                continue;
            const QFont& font = m_model->effectiveBold(c, r) ? boldFont : plainFont;
            need = std::max(need, m_delegate->textWidth(t, font) + padding);
        }
        if (need > column.width)
            setWidth(c, need);
    }
    // The sample above may miss a figure in sight as long as the longest
    // but wider: the rows in sight are measured whole.
    if (only < 0)
        fitInSight();
    else
        fitInSight(1, INT_MAX, only, only);
}

std::pair<int, int> GridWidths::rowsInSight() const
{
    const int rows = m_model->rowCount();
    if (rows == 0 || !m_view->viewport()->isVisible())
        return {1, 0};
    int top = m_view->rowAt(0);
    int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
    if (top < 0)
        top = 0;
    if (bottom < 0)
        bottom = rows - 1;
    return {GridModel::toGridRow(top), GridModel::toGridRow(bottom)};
}

void GridWidths::fitInSight(int firstRow, int lastRow, int firstCol, int lastCol, const QRect& painting)
{
    if (!m_fitFigures)
        return;
    const auto [top, bottom] = rowsInSight();
    firstRow = std::max(firstRow, top);
    lastRow = std::min({lastRow, bottom, m_model->lastDataRow()});
    if (firstRow > lastRow)
        return;
    m_model->fillRows(firstRow, lastRow);
    m_delegate->beginPass();
    firstCol = std::max(firstCol, 1);
    lastCol = std::min(lastCol, m_model->gridCols() - 1);
    bool widened = false;
    // The view is laid out once below, not told of each column (it would
    // lay out and paint again after the paint to come).
    QSignalBlocker quiet(m_header);
    for (int c = firstCol; c <= lastCol; ++c) {
        const GridModel::Column& column = m_model->column(c);
        if (column.width <= 0 || column.userSized || m_view->isColumnHidden(c))
            continue;
        int need = column.width;
        std::optional<QStyleOptionViewItem> opt; // one for the column: its rows are of one height
        for (int r = firstRow; r <= lastRow; ++r) {
            const QString& t = m_model->writtenCell(c, r);
            if (column.whole ? t.isEmpty() : !mayBeFigure(t))
                continue;
            if (!opt)
                opt = cellOption(c, r);
            // Measured as the delegate paints it: its font, room and mark.
            const int missing = m_delegate->missingRoom(*opt, m_model->index(GridModel::toModelRow(r), c));
            need = std::max(need, column.width + missing);
        }
        if (need > column.width) {
            setWidth(c, need);
            widened = true;
        }
    }
    quiet.unblock();
    if (!widened)
        return;
    m_header->viewport()->update();
    m_footer->update();
    if (painting.isNull()) {
        // Rows scrolled by are moved, not painted again: a wider column has
        // every row painted anew.
        m_view->doItemsLayout();
        return;
    }
    // Widened as the view starts to paint: the paint draws the new widths;
    // the scroll bars follow after it, and a paint of part of the view
    // has the rest painted again.
    QMetaObject::invokeMethod(m_view, "updateGeometries", Qt::QueuedConnection);
    if (painting != m_view->viewport()->rect())
        m_view->viewport()->update();
}

int GridWidths::footerFigureWidth(int col) const
{
    const int footer = m_model->footerRow();
    if (footer <= 0)
        return 0;
    for (const GridColumnSpan& s : m_spans)
        if (col >= s.first && col <= s.second)
            return 0;
    const QString& text = m_model->writtenCell(col, footer);
    if (!fittedtext::IsFigure(text))
        return 0;
    // drawCell's padding either side and the cell's border.
    return fittedtext::TextWidth(text, m_footer->font()) + 6 + 2;
}

bool GridWidths::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport)
        return QObject::eventFilter(watched, event);
    // Shown or grown, the view paints rows it has not shown yet: they are
    // measured first.
    if (m_fitFigures
        && (event->type() == QEvent::Show || (event->type() == QEvent::Resize && m_viewport->isVisible())))
        fitInSight();
    if (event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    // The rows the view is about to paint, told to the filler before it is
    // asked for them one by one, and measured before they are drawn (rows
    // a sort brought into sight).
    m_delegate->beginPass();
    if (m_model->pendingRows() > 0 || m_fitFigures) {
        const QRect r = static_cast<QPaintEvent*>(event)->rect();
        const int top = m_view->rowAt(r.top());
        const int bottom = m_view->rowAt(r.bottom());
        const int first = GridModel::toGridRow(top);
        const int last = GridModel::toGridRow(bottom >= 0 ? bottom : m_model->rowCount() - 1);
        if (top >= 0 && m_fitFigures)
            fitInSight(first, last, 1, INT_MAX, r);
        else if (top >= 0)
            m_model->readAhead(first, last);
    }
    return QObject::eventFilter(watched, event);
}
