// GridModel's storage: the rows and columns, cells as text, row and cell
// attributes, the footer row, rows and columns inserted, removed and moved,
// and the batched updates.
#include "GridModel.h"

#include <algorithm>

CellEditor editorFromName(const QString& name)
{
    if (name == QLatin1String("edFloat"))
        return CellEditor::Float;
    if (name == QLatin1String("edDateEdit"))
        return CellEditor::Date;
    if (name == QLatin1String("edEditBtn"))
        return CellEditor::EditBtn;
    if (name == QLatin1String("edComboEdit"))
        return CellEditor::ComboEdit;
    return CellEditor::Default;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent)
{
    resizeStorage(1, 1);
}

int GridModel::lastDataRow() const
{
    return m_rows - 1 - (footerRow() >= 0 ? 1 : 0);
}

int GridModel::footerRow() const
{
    return (m_footer && m_rows >= 2) ? m_rows - 1 : -1;
}

int GridModel::viewRows() const
{
    return std::max(0, lastDataRow());
}

const QString& GridModel::emptyText()
{
    static const QString empty;
    return empty;
}

QString& GridModel::textRef(int col, int row) const
{
    if (col == 0)
        return m_heads[size_t(row)];
    std::vector<QString>& r = m_body[size_t(row)];
    if (r.empty())
        r.resize(size_t(m_cols));
    return r[size_t(col)];
}

int GridModel::rowsStored() const
{
    return int(std::count_if(m_body.begin(), m_body.end(), [](const std::vector<QString>& r) { return !r.empty(); }));
}

void GridModel::resizeStorage(int rows, int cols)
{
    if (m_pendingCount > 0) {
        if (cols != m_cols) {
            fillPendingRows();
        } else {
            for (size_t r = size_t(rows); r < m_waiting.size(); ++r)
                m_pendingCount -= m_waiting[r] > 0 ? 1 : 0;
            m_waiting.resize(size_t(rows), 0);
            if (m_pendingCount == 0)
                dropFiller();
        }
    }
    // Rows dropped first, so a change of columns touches only the rows kept.
    if (size_t(rows) < m_body.size()) {
        m_heads.resize(size_t(rows));
        m_body.resize(size_t(rows));
        m_rowAttrs.resize(size_t(rows));
    }
    if (cols != m_cols) {
        for (std::vector<QString>& r : m_body) {
            if (!r.empty())
                r.resize(size_t(cols));
        }
        m_columns.resize(size_t(cols));
        for (RowAttr& ra : m_rowAttrs) {
            // An empty hash asked for a writable begin() would allocate one
            // for every row of a long list.
            if (ra.cells.isEmpty())
                continue;
            for (auto it = ra.cells.begin(); it != ra.cells.end();)
                it = it.key() >= cols ? ra.cells.erase(it) : std::next(it);
        }
    }
    m_heads.resize(size_t(rows));
    m_body.resize(size_t(rows));
    m_rowAttrs.resize(size_t(rows));
    m_rows = rows;
    m_cols = cols;
}

void GridModel::setGridRows(int rows)
{
    rows = std::max(rows, 1);
    if (rows == m_rows)
        return;
    const int before = viewRows();
    if (updating()) {
        resizeStorage(rows, m_cols);
        return;
    }
    // Work out the view rows after the change without touching storage yet.
    const int after = std::max(0, rows - 1 - ((m_footer && rows >= 2) ? 1 : 0));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        resizeStorage(rows, m_cols);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        resizeStorage(rows, m_cols);
        endRemoveRows();
    } else {
        resizeStorage(rows, m_cols);
    }
    if (m_footer)
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, after - 1));
}

void GridModel::setGridCols(int cols)
{
    cols = std::max(cols, 1);
    if (cols == m_cols)
        return;
    if (updating()) {
        resizeStorage(m_rows, cols);
        return;
    }
    if (cols > m_cols) {
        beginInsertColumns({}, m_cols, cols - 1);
        resizeStorage(m_rows, cols);
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, m_cols - 1);
        resizeStorage(m_rows, cols);
        endRemoveColumns();
    }
}

void GridModel::setFooter(bool on)
{
    if (on == m_footer)
        return;
    if (updating()) {
        m_footer = on;
        return;
    }
    beginResetModel();
    m_footer = on;
    endResetModel();
}

QString GridModel::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return {};
    ensureRow(row);
    return text(col, row);
}

void GridModel::changed(int col, int row)
{
    if (updating())
        return;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else if (col == 0 && row <= lastDataRow()) {
        emit headerDataChanged(Qt::Vertical, toModelRow(row), toModelRow(row));
    } else if (row <= lastDataRow()) {
        const QModelIndex i = index(toModelRow(row), col);
        emit dataChanged(i, i);
    } else {
        // The footer is drawn apart; a header change asks it to repaint.
        emit headerDataChanged(Qt::Horizontal, col, col);
    }
}

void GridModel::setCell(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return;
    ensureRow(row);
    // An empty text on a row holding none needs no room.
    if (this->text(col, row) == text)
        return;
    textRef(col, row) = text;
    changed(col, row);
}

void GridModel::clearCells()
{
    const bool reset = !updating();
    if (reset)
        beginResetModel();
    dropFiller();
    for (QString& s : m_heads)
        s.clear();
    for (std::vector<QString>& r : m_body)
        std::vector<QString>().swap(r);
    for (RowAttr& ra : m_rowAttrs)
        ra = RowAttr();
    if (reset)
        endResetModel();
}

void GridModel::clearRowCells(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    if (m_pendingCount > 0 && size_t(row) < m_waiting.size() && m_waiting[size_t(row)] > 0) {
        // Cleared before it was ever written: the filler must not write it later.
        m_waiting[size_t(row)] = 0;
        if (--m_pendingCount == 0)
            dropFiller();
    }
    m_heads[size_t(row)].clear();
    std::vector<QString>().swap(m_body[size_t(row)]);
    for (auto& ca : m_rowAttrs[size_t(row)].cells)
        ca.checked = false;
    if (!updating() && row >= 1 && row <= lastDataRow()) {
        emit dataChanged(index(toModelRow(row), 0), index(toModelRow(row), m_cols - 1));
        emit headerDataChanged(Qt::Vertical, toModelRow(row), toModelRow(row));
    } else if (!updating()) {
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    }
}

GridModel::RowAttr& GridModel::rowAttr(int row)
{
    return m_rowAttrs[size_t(row)];
}

const GridModel::RowAttr* GridModel::rowAttrIf(int row) const
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    const RowAttr& ra = m_rowAttrs[size_t(row)];
    return ra.empty() ? nullptr : &ra;
}

const GridModel::CellAttr* GridModel::cellAttr(int col, int row) const
{
    const RowAttr* ra = rowAttrIf(row);
    if (!ra)
        return nullptr;
    auto it = ra->cells.constFind(col);
    return it == ra->cells.cend() ? nullptr : &it.value();
}

GridModel::CellAttr& GridModel::cellAttrRef(int col, int row)
{
    return m_rowAttrs[size_t(row)].cells[col];
}

void GridModel::insertGridRows(int row, int count)
{
    if (count <= 0)
        return;
    const int limit = footerRow() >= 0 ? footerRow() : m_rows;
    row = std::clamp(row, 1, limit);
    const bool tell = !updating();
    if (tell)
        beginInsertRows({}, toModelRow(row), toModelRow(row) + count - 1);
    m_heads.insert(m_heads.begin() + row, size_t(count), QString());
    m_body.insert(m_body.begin() + row, size_t(count), std::vector<QString>());
    m_rowAttrs.insert(m_rowAttrs.begin() + row, size_t(count), RowAttr());
    if (m_pendingCount > 0)
        m_waiting.insert(m_waiting.begin() + row, size_t(count), 0);
    m_rows += count;
    if (tell)
        endInsertRows();
}

void GridModel::removeGridRows(int row, int count)
{
    if (row < 1 || row > lastDataRow() || count <= 0)
        return;
    count = std::min(count, lastDataRow() - row + 1);
    const bool tell = !updating();
    if (tell)
        beginRemoveRows({}, toModelRow(row), toModelRow(row) + count - 1);
    m_heads.erase(m_heads.begin() + row, m_heads.begin() + row + count);
    m_body.erase(m_body.begin() + row, m_body.begin() + row + count);
    m_rowAttrs.erase(m_rowAttrs.begin() + row, m_rowAttrs.begin() + row + count);
    if (m_pendingCount > 0) {
        for (int r = row; r < row + count; ++r)
            m_pendingCount -= m_waiting[size_t(r)] > 0 ? 1 : 0;
        m_waiting.erase(m_waiting.begin() + row, m_waiting.begin() + row + count);
        if (m_pendingCount == 0)
            dropFiller();
    }
    m_rows -= count;
    if (tell)
        endRemoveRows();
}

void GridModel::moveGridRow(int from, int to)
{
    const int last = lastDataRow();
    if (from == to || from < 1 || to < 1 || from > last || to > last)
        return;
    const bool tell = !updating();
    if (tell)
        beginMoveRows({}, toModelRow(from), toModelRow(from), {}, toModelRow(to > from ? to + 1 : to));
    const auto rotateRows = [from, to](auto& rows) {
        auto first = rows.begin() + std::min(from, to);
        auto end = rows.begin() + std::max(from, to) + 1;
        if (from < to)
            std::rotate(first, first + 1, end);
        else
            std::rotate(first, end - 1, end);
    };
    rotateRows(m_heads);
    rotateRows(m_body);
    auto af = m_rowAttrs.begin() + std::min(from, to);
    auto ae = m_rowAttrs.begin() + std::max(from, to) + 1;
    if (from < to)
        std::rotate(af, af + 1, ae);
    else
        std::rotate(af, ae - 1, ae);
    if (m_pendingCount > 0) {
        auto wf = m_waiting.begin() + std::min(from, to);
        auto we = m_waiting.begin() + std::max(from, to) + 1;
        if (from < to)
            std::rotate(wf, wf + 1, we);
        else
            std::rotate(wf, we - 1, we);
    }
    if (tell)
        endMoveRows();
}

void GridModel::moveGridColumn(int from, int to)
{
    if (from == to || from < 1 || to < 1 || from >= m_cols || to >= m_cols)
        return;
    // The filler writes the columns in their first order.
    fillPendingRows();
    auto rotateSpan = [&](auto first, auto last) {
        // first..last inclusive; the element at `from` goes to `to`.
        if (from < to)
            std::rotate(first, first + 1, last + 1);
        else
            std::rotate(first, last, last + 1);
    };
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    for (int r = 0; r < m_rows; ++r) {
        if (std::vector<QString>& texts = m_body[size_t(r)]; !texts.empty())
            rotateSpan(texts.begin() + lo, texts.begin() + hi);
        QHash<int, CellAttr>& cells = m_rowAttrs[size_t(r)].cells;
        if (!cells.isEmpty()) {
            QHash<int, CellAttr> moved;
            for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
                int c = it.key();
                if (c == from)
                    c = to;
                else if (from < to && c > from && c <= to)
                    --c;
                else if (from > to && c >= to && c < from)
                    ++c;
                moved.insert(c, it.value());
            }
            cells.swap(moved);
        }
    }
    rotateSpan(m_columns.begin() + lo, m_columns.begin() + hi);
    if (!updating()) {
        if (viewRows() > 0)
            emit dataChanged(index(0, lo), index(viewRows() - 1, hi));
        emit headerDataChanged(Qt::Horizontal, lo, hi);
    }
}

void GridModel::beginUpdate()
{
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void GridModel::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        endResetModel();
}
