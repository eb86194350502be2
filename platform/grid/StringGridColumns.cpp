// StringGrid's columns: records, widths, editors, moves (the user's drags
// carry texts, records, merged footer cells and bands along), header bands,
// sorting by a header click, and the column settings applied to the view.
#include "StringGrid.h"

#include "GridFooter.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>

// --- column records

TCols* StringGrid::colRecord(int col)
{
    if (col < 0 || col >= colCount())
        return nullptr;
    auto& rec = m_model->column(col).record;
    return rec ? &*rec : nullptr;
}

const TCols* StringGrid::colRecord(int col) const
{
    if (col < 0 || col >= colCount())
        return nullptr;
    const auto& rec = m_model->column(col).record;
    return rec ? &*rec : nullptr;
}

void StringGrid::setColRecord(int col, const TCols& record)
{
    if (col >= 0 && col < colCount())
        m_model->column(col).record = record;
}

void StringGrid::clearColRecords()
{
    for (int c = 0; c < colCount(); ++c)
        m_model->column(c).record.reset();
}

// --- columns

int StringGrid::colWidth(int col) const
{
    return (col >= 0 && col < colCount()) ? m_model->column(col).width : 0;
}

void StringGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= colCount())
        return;
    m_model->column(col).width = std::max(0, width);
    m_model->column(col).userSized = false;
    applyColumn(col);
}

void StringGrid::setColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= colCount())
        return;
    m_model->column(col).alignment = a;
    m_view->viewport()->update();
}

void StringGrid::setColColor(int col, const QColor& c)
{
    if (col < 0 || col >= colCount())
        return;
    m_model->column(col).color = c;
    m_view->viewport()->update();
}

void StringGrid::setColEditor(int col, CellEditor e)
{
    if (col >= 0 && col < colCount())
        m_model->column(col).editor = e;
}

CellEditor StringGrid::colEditor(int col) const
{
    return (col >= 0 && col < colCount()) ? m_model->column(col).editor : CellEditor::Default;
}

void StringGrid::setColReadOnly(int col, bool readOnly)
{
    if (col >= 0 && col < colCount())
        m_model->column(col).readOnly = readOnly;
}

void StringGrid::setColComboItems(int col, const QStringList& items)
{
    if (col >= 0 && col < colCount())
        m_model->column(col).comboItems = items;
}

void StringGrid::resetColumn(int col)
{
    if (col < 0 || col >= colCount())
        return;
    m_model->column(col) = GridModel::Column();
    applyColumn(col);
}

void StringGrid::moveColumn(int from, int to)
{
    m_model->moveGridColumn(from, to);
    followColumnMove(from, to);
    applyColumns();
}

void StringGrid::followColumnMove(int from, int to)
{
    if (from == to)
        return;
    const auto moved = [from, to](int c) {
        if (c == from)
            return to;
        if (from < to && c > from && c <= to)
            return c - 1;
        if (from > to && c >= to && c < from)
            return c + 1;
        return c;
    };
    // Merged footer cells and bands stay with their columns while those
    // still stand side by side; a column dragged in or out splits them.
    QList<ColumnSpan> spans;
    for (const ColumnSpan& s : m_footerSpans) {
        const int a = moved(s.first);
        const int b = moved(s.second);
        if (b - a == s.second - s.first)
            spans << ColumnSpan(a, b);
    }
    m_footerSpans = spans;
    QList<HeaderBand> bands;
    for (const HeaderBand& b : m_header->bands()) {
        const int first = moved(b.firstCol);
        const int last = moved(b.lastCol);
        if (last - first == b.lastCol - b.firstCol)
            bands.append({first, last, b.caption});
    }
    if (bands.size() != m_header->bands().size() || !bands.isEmpty())
        m_header->setBands(bands);
    m_footer->update();
}

void StringGrid::setColumnsMovable(bool on)
{
    m_view->horizontalHeader()->setSectionsMovable(on);
}

void StringGrid::onSectionMoved(int logical, int oldVisual, int newVisual)
{
    if (m_movingSection)
        return;
    Q_UNUSED(logical);
    // Keep the header's order equal to the model's: the column's texts and
    // record move in the model instead, so cells(col, row) follows the screen.
    m_movingSection = true;
    m_view->horizontalHeader()->moveSection(newVisual, oldVisual);
    m_movingSection = false;
    const int to = std::max(1, newVisual);
    if (to == oldVisual)
        return;
    m_model->moveGridColumn(oldVisual, to);
    followColumnMove(oldVisual, to);
    applyColumns();
    emit columnMoved(oldVisual, to);
}

// --- header bands

void StringGrid::setHeaderBands(const QList<HeaderBand>& bands)
{
    m_header->setBands(bands);
}

const QList<HeaderBand>& StringGrid::headerBands() const
{
    return m_header->bands();
}

// --- sorting

void StringGrid::setSortOnHeaderClick(bool on)
{
    m_sortOnClick = on;
    m_view->horizontalHeader()->setSortIndicatorShown(on);
}

void StringGrid::sortByColumn(int col, Qt::SortOrder order)
{
    m_model->sortData(col, order);
    m_sortCol = col;
    m_sortOrder = order;
    if (m_sortOnClick)
        m_view->horizontalHeader()->setSortIndicator(col, order);
}

void StringGrid::onHeaderClicked(int section)
{
    if (!m_sortOnClick || section <= 0)
        return;
    const Qt::SortOrder order = (section == m_sortCol && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                                            : Qt::AscendingOrder;
    sortByColumn(section, order);
}

// --- applying column settings to the view

void StringGrid::applyColumn(int col)
{
    if (col < 0 || col >= colCount())
        return;
    const int w = m_model->column(col).width;
    m_movingSection = true; // the resizes below are ours, not the user's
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
    m_movingSection = false;
    m_footer->update();
}

void StringGrid::applyColumns()
{
    for (int c = 0; c < colCount(); ++c)
        applyColumn(c);
}
