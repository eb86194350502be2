// GridModel's lazily filled rows: a long list's rows wait for a filler that
// writes each one when it is first read; the peeks and reads ahead that let a
// sort or an export see the waiting rows without writing them all.
#include "GridModel.h"

#include <algorithm>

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
