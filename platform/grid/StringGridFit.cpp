// StringGrid's columns of figures and codes sized to what they show, before
// the view paints them, and the text a cell shows at its column's width.
#include "StringGrid.h"

#include "GridDelegate.h"
#include "GridFooter.h"

#include "FittedText.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

#include <climits>
#include <optional>
#include <vector>

// --- columns of figures

void StringGrid::setFitFigureColumns(bool on)
{
    m_fitFigures = on;
}

void StringGrid::noteCutFigure(int col, int missing)
{
    if (!m_fitFigures || col <= 0 || col >= colCount() || m_model->column(col).userSized)
        return;
    // Not while the view paints: the column widens once it is done, to
    // what the widest figure cut in it needs.
    const bool first = m_cutColumns.isEmpty();
    int& need = m_cutColumns[col];
    need = std::max(need, m_model->column(col).width + missing);
    if (first)
        QTimer::singleShot(0, this, [this] { widenCutColumns(); });
}

void StringGrid::widenCutColumns()
{
    const QHash<int, int> cut = std::exchange(m_cutColumns, {});
    for (auto it = cut.cbegin(); it != cut.cend(); ++it) {
        if (it.key() >= colCount())
            continue;
        const GridModel::Column& column = m_model->column(it.key());
        if (!column.userSized && column.width > 0 && it.value() > column.width)
            setColWidth(it.key(), it.value());
    }
}

QString StringGrid::cellShownText(int col, int row) const
{
    const QModelIndex i = m_model->index(GridModel::toModelRow(row), col);
    if (!i.isValid() || m_view->isColumnHidden(col))
        return QString();
    return m_delegate->shownText(cellOption(col, row), i);
}

QStyleOptionViewItem StringGrid::cellOption(int col, int row) const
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

void StringGrid::widenFigureColumns(int only)
{
    // The rows in sight are written now, so the first paint finds them
    // measured.
    const auto [firstInSight, lastInSight] = rowsInSight();
    if (firstInSight <= lastInSight)
        m_model->fillRows(firstInSight, lastInSight);
    const int last = lastDataRow();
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
    for (int c = std::max(1, only); c < colCount() && (only < 0 || c == only); ++c) {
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
            setColWidth(c, need);
    }
    // The sample above may miss a figure in sight as long as the longest
    // but wider: the rows in sight are measured whole.
    if (only < 0)
        fitInSight();
    else
        fitInSight(1, INT_MAX, only, only);
}

void StringGrid::changeColumns(const std::function<void()>& change)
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

std::pair<int, int> StringGrid::rowsInSight() const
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

void StringGrid::fitInSight(int firstRow, int lastRow, int firstCol, int lastCol, const QRect& painting)
{
    if (!m_fitFigures)
        return;
    const auto [top, bottom] = rowsInSight();
    firstRow = std::max(firstRow, top);
    lastRow = std::min({lastRow, bottom, lastDataRow()});
    if (firstRow > lastRow)
        return;
    m_model->fillRows(firstRow, lastRow);
    m_delegate->beginPass();
    firstCol = std::max(firstCol, 1);
    lastCol = std::min(lastCol, colCount() - 1);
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
            setColWidth(c, need);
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

void StringGrid::setColShowsWhole(int col, bool on)
{
    if (col <= 0 || col >= colCount() || m_model->column(col).whole == on)
        return;
    m_model->column(col).whole = on;
    m_view->viewport()->update();
}

bool StringGrid::colShowsWhole(int col) const
{
    return col > 0 && col < colCount() && m_model->column(col).whole;
}

int StringGrid::footerFigureWidth(int col) const
{
    const int footer = footerRow();
    if (footer <= 0)
        return 0;
    for (const ColumnSpan& s : m_footerSpans)
        if (col >= s.first && col <= s.second)
            return 0;
    const QString& text = m_model->writtenCell(col, footer);
    if (!fittedtext::IsFigure(text))
        return 0;
    // drawCell's padding either side and the cell's border.
    return fittedtext::TextWidth(text, m_footer->font()) + 6 + 2;
}
