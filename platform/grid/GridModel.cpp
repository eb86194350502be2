#include "GridModel.h"

#include "NameReadings.h"
#include "NumberText.h"

#include <QCollator>
#include <QFont>

#include <algorithm>
#include <numeric>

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

void GridModel::setRowFiller(RowFiller fill, RowHead head)
{
    dropFiller();
    if (!fill)
        return;
    const int last = lastDataRow();
    if (last < 1)
        return;
    m_filler = std::move(fill);
    m_head = std::move(head);
    m_waiting.assign(size_t(m_rows), 0);
    for (int r = 1; r <= last; ++r)
        m_waiting[size_t(r)] = r;
    m_pendingCount = last;
}

void GridModel::setColumnPeek(ColumnPeek peek)
{
    if (m_pendingCount > 0)
        m_peek = std::move(peek);
}

void GridModel::setRowsAhead(RowsAhead ahead)
{
    if (m_pendingCount > 0)
        m_ahead = std::move(ahead);
}

void GridModel::setRowsPeek(RowsPeek peek)
{
    if (m_pendingCount > 0)
        m_rowsPeek = std::move(peek);
}

void GridModel::readRowsUnkept(int first, int last,
                               const std::function<void(int row, const QString* texts)>& take) const
{
    first = std::max(first, 0);
    last = std::min(last, m_rows - 1);
    if (first > last)
        return;
    const size_t cols = size_t(m_cols);
    std::vector<QString> cells(size_t(last - first + 1) * cols);
    std::vector<int> sources; // the filler's numbers of the waiting rows
    std::vector<int> waitingRows;
    for (int r = first; r <= last; ++r) {
        QString* row = &cells[size_t(r - first) * cols];
        for (int c = 0; c < m_cols; ++c)
            row[c] = text(c, r);
        if (m_pendingCount == 0 || size_t(r) >= m_waiting.size() || m_waiting[size_t(r)] == 0)
            continue;
        row[0] = headToFill(r, m_waiting[size_t(r)]);
        sources.push_back(m_waiting[size_t(r)]);
        waitingRows.push_back(r);
    }
    if (!sources.empty()) {
        std::vector<QString> told(sources.size() * cols);
        for (size_t k = 0; k < sources.size(); ++k)
            std::copy_n(&cells[size_t(waitingRows[k] - first) * cols], cols, &told[k * cols]);
        if (!m_rowsPeek || !m_rowsPeek(sources, told)) {
            for (size_t k = 0; k < sources.size(); ++k)
                m_filler(sources[k], &told[k * cols]);
        }
        for (size_t k = 0; k < sources.size(); ++k) {
            QString* row = &cells[size_t(waitingRows[k] - first) * cols];
            // A sort fixed column 0: the filler's does not count.
            std::move(&told[k * cols], &told[k * cols] + cols, row);
            keepFixedHead(waitingRows[k], m_headsFixed, row[0]);
        }
    }
    for (int r = first; r <= last; ++r)
        take(r, &cells[size_t(r - first) * cols]);
}

void GridModel::readAhead(int first, int last) const
{
    if (m_pendingCount == 0 || !m_ahead)
        return;
    first = std::max(first, 1);
    last = std::min(last, std::min(lastDataRow(), int(m_waiting.size()) - 1));
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) {
        if (m_waiting[size_t(r)] > 0)
            rows.push_back(m_waiting[size_t(r)]);
    }
    if (!rows.empty())
        m_ahead(rows);
}

void GridModel::dropFiller()
{
    m_filler = nullptr;
    m_head = nullptr;
    m_peek = nullptr;
    m_ahead = nullptr;
    m_rowsPeek = nullptr;
    m_headsFixed = false;
    m_waiting.clear();
    m_waiting.shrink_to_fit();
    m_pendingCount = 0;
}

void GridModel::fillRow(int row) const
{
    const int source = m_waiting[size_t(row)];
    m_waiting[size_t(row)] = 0;
    --m_pendingCount;
    // The row's number at the time the filler was set: a row moved since
    // gets its own texts in its new place. The last row lets the filler go.
    // The filler sees the row whole, column 0 as set before.
    std::vector<QString>& r = m_body[size_t(row)];
    if (r.empty())
        r.resize(size_t(m_cols));
    r[0] = headToFill(row, source);
    if (m_pendingCount > 0) {
        m_filler(source, r.data());
    } else {
        const RowFiller fill = std::move(m_filler);
        const bool fixed = m_headsFixed;
        m_filler = nullptr;
        m_head = nullptr;
        m_peek = nullptr;
        m_ahead = nullptr;
        m_rowsPeek = nullptr;
        m_headsFixed = false;
        m_waiting.clear();
        fill(source, r.data());
        keepFixedHead(row, fixed, r[0]);
    }
    if (!m_headsFixed)
        m_heads[size_t(row)] = std::move(r[0]);
    r[0] = QString();
}

QString GridModel::headToFill(int row, int source) const
{
    const QString& before = text(0, row);
    return before.isEmpty() && m_head ? m_head(source) : before;
}

void GridModel::keepFixedHead(int row, bool fixed, QString& head) const
{
    if (fixed)
        head = text(0, row);
}

void GridModel::fillRows(int first, int last) const
{
    if (m_pendingCount == 0)
        return;
    readAhead(first, last);
    first = std::max(first, 1);
    last = std::min(last, lastDataRow());
    for (int r = first; r <= last && m_pendingCount > 0; ++r)
        ensureRow(r);
}

void GridModel::fillPendingRows()
{
    for (int r = 0; m_pendingCount > 0 && r < int(m_waiting.size()); ++r)
        ensureRow(r);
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

namespace {

// Numbers compare as numbers ("9" before "10"), other texts by the locale.
bool parseSortNumber(const QString& s, double* v)
{
    bool ok = false;
    *v = numbertext::Parse(s, &ok);
    return ok;
}

} // namespace

QCollator SortCollator()
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    return collator;
}

namespace {

// The rows first..first+n-1 in the order of their keys, stably: numbers
// before texts, numbers by value, texts by their collation keys (worked out
// once a row: Chinese names in pinyin order, as names are read, the order
// the database gives them). keys are used up.
std::vector<int> sortedOrder(std::vector<QString>& keys, int first, Qt::SortOrder order)
{
    const size_t n = keys.size();
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), first);
    std::vector<double> nums(n);
    std::vector<char> isNum(n);
    for (size_t i = 0; i < n; ++i)
        isNum[i] = parseSortNumber(keys[i], &nums[i]);
    QCollator collator = SortCollator();
    std::vector<QCollatorSortKey> textKeys;
    textKeys.reserve(n);
    std::vector<int> textKeyOf(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (!isNum[i]) {
            textKeyOf[i] = int(textKeys.size());
            textKeys.push_back(collator.sortKey(names::SortForm(keys[i])));
        }
    }
    keys.clear();
    keys.shrink_to_fit();
    auto less = [&](int a, int b) {
        const size_t ia = size_t(a - first), ib = size_t(b - first);
        if (isNum[ia] && isNum[ib])
            return nums[ia] < nums[ib];
        if (isNum[ia] != isNum[ib])
            return bool(isNum[ia]); // numbers before texts
        return textKeys[size_t(textKeyOf[ia])].compare(textKeys[size_t(textKeyOf[ib])]) < 0;
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(perm.begin(), perm.end(), less);
    else
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return less(b, a); });
    return perm;
}

} // namespace

void GridModel::sortData(int col, Qt::SortOrder order)
{
    const int first = 1;
    const int last = lastDataRow();
    if (col < 0 || col >= m_cols || last - first < 1)
        return;
    std::vector<QString> keys = sortKeys(col, first, last - first + 1);
    reorderRows(sortedOrder(keys, first, order), first);
}

std::vector<QString> GridModel::sortKeys(int col, int first, int n)
{
    // The column's texts, the rows still waiting told without writing them:
    // a long list sorted keeps its keys, not every row's texts.
    std::vector<QString> keys(static_cast<size_t>(n));
    std::vector<int> at;
    std::vector<int> sources;
    for (int i = 0; i < n; ++i) {
        const int row = first + i;
        if (m_pendingCount > 0 && size_t(row) < m_waiting.size() && m_waiting[size_t(row)] > 0) {
            at.push_back(i);
            sources.push_back(m_waiting[size_t(row)]);
        } else {
            keys[size_t(i)] = text(col, row);
        }
    }
    if (at.empty())
        return keys;
    std::vector<QString> peeked;
    if (col > 0 && m_peek && m_peek(col, sources, peeked) && peeked.size() == sources.size()) {
        // Column 0 stays in place below; a waiting row's number is fixed
        // in its place first, as the filler's rows keep none.
        for (size_t k = 0; k < at.size(); ++k) {
            const size_t row = size_t(first + at[k]);
            keys[size_t(at[k])] = std::move(peeked[k]);
            if (m_heads[row].isEmpty() && m_head)
                m_heads[row] = m_head(sources[k]);
        }
    } else {
        // The filler writes each row into a scratch row; only the key
        // and the row's number are kept.
        std::vector<QString> scratch(static_cast<size_t>(m_cols));
        for (size_t k = 0; k < at.size(); ++k) {
            const int row = first + at[k];
            for (int c = 0; c < m_cols; ++c)
                scratch[size_t(c)] = text(c, row);
            if (scratch[0].isEmpty() && m_head)
                scratch[0] = m_head(sources[k]);
            m_filler(sources[k], scratch.data());
            keys[size_t(at[k])] = std::move(scratch[size_t(col)]);
            m_heads[size_t(row)] = std::move(scratch[0]);
        }
    }
    m_head = nullptr;
    m_headsFixed = true;
    return keys;
}

void GridModel::reorderRows(const std::vector<int>& perm, int first)
{
    const size_t n = perm.size();
    const bool tell = !updating();
    if (tell)
        emit layoutAboutToBeChanged();
    // Column 0 keeps the row numbers in place; the rest of each row moves,
    // a waiting row with its filler's number.
    const bool waiting = m_pendingCount > 0;
    std::vector<std::vector<QString>> texts(n);
    std::vector<RowAttr> attrs(n);
    std::vector<int> sourceOf(waiting ? n : 0);
    for (size_t i = 0; i < n; ++i) {
        const int src = perm[i];
        texts[i] = std::move(m_body[size_t(src)]);
        attrs[i] = std::move(m_rowAttrs[size_t(src)]);
        if (waiting)
            sourceOf[i] = m_waiting[size_t(src)];
    }
    for (size_t i = 0; i < n; ++i) {
        m_body[size_t(first) + i] = std::move(texts[i]);
        m_rowAttrs[size_t(first) + i] = std::move(attrs[i]);
        if (waiting)
            m_waiting[size_t(first) + i] = sourceOf[i];
    }
    if (tell)
        emit layoutChanged();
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

bool GridModel::canEdit(int col, int row) const
{
    if (col <= 0 || row < 1 || row > lastDataRow())
        return false;
    if (canEditCell) {
        if (const auto v = canEditCell(col, row))
            return *v;
    }
    return m_editable && !m_columns[size_t(col)].readOnly;
}

QColor GridModel::effectiveColor(int col, int row) const
{
    if (getCellColor) {
        if (const auto v = getCellColor(col, row))
            return *v;
    }
    if (const CellAttr* ca = cellAttr(col, row); ca && ca->color.isValid())
        return ca->color;
    if (const RowAttr* ra = rowAttrIf(row); ra && ra->color.isValid())
        return ra->color;
    if (row >= 1 && col < m_cols && m_columns[size_t(col)].color.isValid())
        return m_columns[size_t(col)].color;
    return {};
}

bool GridModel::effectiveBold(int col, int row) const
{
    if (getCellBold) {
        if (const auto v = getCellBold(col, row))
            return *v;
    }
    const CellAttr* ca = cellAttr(col, row);
    return ca && ca->bold;
}

Qt::Alignment GridModel::effectiveAlignment(int col, int row) const
{
    if (getAlignment) {
        if (const auto v = getAlignment(col, row))
            return *v;
    }
    if (const CellAttr* ca = cellAttr(col, row); ca && ca->alignment)
        return ca->alignment;
    if (row == 0)
        return Qt::AlignCenter;
    if (col < m_cols && m_columns[size_t(col)].alignment)
        return m_columns[size_t(col)].alignment;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : viewRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    const int row = toGridRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        ensureRow(row);
        return text(col, row);
    case Qt::ToolTipRole: {
        ensureRow(row);
        const QString shown = cellHints ? text(col, row) : QString();
        const std::optional<QString> hint = getCellHint && row > 0 ? getCellHint(col, row) : std::nullopt;
        if (hint && !hint->isEmpty())
            return shown.isEmpty() ? *hint : shown + QLatin1Char('\n') + *hint;
        if (!shown.isEmpty())
            return shown;
        return {};
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(effectiveAlignment(col, row));
    case Qt::BackgroundRole: {
        const QColor c = effectiveColor(col, row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::CheckStateRole: {
        const CellAttr* ca = cellAttr(col, row);
        if (ca && ca->hasCheck)
            return ca->checked ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    case Qt::FontRole: {
        const CellAttr* ca = cellAttr(col, row);
        const bool bold = effectiveBold(col, row);
        const bool italic = ca && ca->italic;
        if (!bold && !italic)
            return {};
        QFont f;
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }
    case Qt::ForegroundRole: {
        const CellAttr* ca = cellAttr(col, row);
        return ca && ca->textColor.isValid() ? QVariant(ca->textColor) : QVariant();
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const int col = index.column();
    const int row = toGridRow(index.row());
    if (role == Qt::EditRole) {
        if (!canEdit(col, row))
            return false;
        ensureRow(row);
        const QString written = value.toString();
        if (text(col, row) != written) {
            textRef(col, row) = written;
            emit dataChanged(index, index);
        }
        emit cellEdited(col, row);
        return true;
    }
    if (role == Qt::CheckStateRole) {
        CellAttr* ca = const_cast<CellAttr*>(cellAttr(col, row));
        if (!ca || !ca->hasCheck || !canEdit(col, row))
            return false;
        ca->checked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index);
        emit checkToggled(col, row, ca->checked);
        return true;
    }
    return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    const int row = toGridRow(index.row());
    if (canEdit(col, row)) {
        const CellAttr* ca = cellAttr(col, row);
        f |= (ca && ca->hasCheck) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_cols || m_rows < 1)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(section, 0);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(effectiveAlignment(section, 0));
        case Qt::ToolTipRole:
            return cellHints ? QVariant(text(section, 0)) : QVariant();
        default:
            return {};
        }
    }
    const int row = toGridRow(section);
    if (row < 1 || row >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A row number set before the filler, or told by its head, is shown
        // as it is: the header measures the last rows too, which a long list
        // has not read yet. Once sorted, every waiting row's number is fixed
        // in its place, an empty one too (a subtotal row's).
        if (m_heads[size_t(row)].isEmpty() && !m_headsFixed) {
            if (m_head && size_t(row) < m_waiting.size() && m_waiting[size_t(row)] > 0)
                return m_head(m_waiting[size_t(row)]);
            ensureRow(row);
        }
        return m_heads[size_t(row)];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(effectiveAlignment(0, row) == (Qt::AlignLeft | Qt::AlignVCenter)
                                       ? Qt::Alignment(Qt::AlignCenter)
                                       : effectiveAlignment(0, row));
    default:
        return {};
    }
}
