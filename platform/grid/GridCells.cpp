/*
 * Stores a grid's texts and cell attributes, spending memory on a row only when it gets content. A
 * row's text array is made on first need; until then its column 0 text can stand alone in m_heads.
 * Attributes sit in a pool that m_attrAt points into. Rows may also wait for a filler: m_waiting
 * keeps the number to ask it for, m_pendingCount how many are left, and fillRow writes one when it
 * is needed. These lists run parallel by row, so whatever inserts, removes, moves or sorts rows
 * must change them together.
 */
#include "GridCells.h"

#include "NameReadings.h"
#include "NumberText.h"

#include <algorithm>
#include <numeric>
#include <utility>

const QString& GridCells::emptyText()
{
    // One shared string, so that a reference can be returned where no text is stored.
    static const QString empty;
    return empty;
}

QString& GridCells::headRef(int row) const
{
    // The list is made at full length on first use, so it is either empty or has one entry per
    // row.
    if (m_heads.empty())
        m_heads.resize(size_t(m_rows));
    return m_heads[size_t(row)];
}

QString* GridCells::bodyOf(int row) const
{
    Texts& r = m_body[size_t(row)];
    if (!r) {
        // Making the array also moves the column 0 text out of m_heads. From then on it lives in
        // r[0] only, and the old place must not be read for this row.
        r = std::make_unique<QString[]>(size_t(m_cols));
        if (size_t(row) < m_heads.size())
            r[0] = std::move(m_heads[size_t(row)]);
    }
    return r.get();
}

QString GridCells::takeHead(int row) const
{
    // Takes the text from whichever place holds it and leaves that place empty, without making an
    // array for the row.
    if (const Texts& r = m_body[size_t(row)])
        return std::exchange(r[0], QString());
    if (size_t(row) < m_heads.size())
        return std::exchange(m_heads[size_t(row)], QString());
    return {};
}

GridCells::RowAttr& GridCells::rowAttr(int row)
{
    if (m_attrAt.empty())
        m_attrAt.resize(size_t(m_rows), 0);
    std::uint32_t& at = m_attrAt[size_t(row)];
    // Entries count from 1, as 0 means the row has no record: the first record made is stored as 1
    // and read as m_attrs[0]. Records given back by dropAttrs are used again before the pool
    // grows.
    if (at == 0) {
        if (!m_attrsFree.empty()) {
            at = m_attrsFree.back();
            m_attrsFree.pop_back();
        } else {
            m_attrs.emplace_back();
            at = std::uint32_t(m_attrs.size());
        }
    }
    return m_attrs[at - 1];
}

void GridCells::dropAttrs(int first, int last)
{
    if (m_attrAt.empty())
        return;
    // Both ends are included. The records are blanked for their next user, but the entries in
    // m_attrAt stay, so the caller must cut them off at once; otherwise two rows could come to
    // share one record.
    for (int r = first; r <= last; ++r) {
        if (const std::uint32_t at = m_attrAt[size_t(r)]) {
            m_attrs[at - 1] = RowAttr();
            m_attrsFree.push_back(at);
        }
    }
}

int GridCells::rowsStored() const
{
    return int(std::count_if(m_body.begin(), m_body.end(), [](const Texts& r) { return r != nullptr; }));
}

void GridCells::resize(int rows, int cols)
{
    // The grid never gets smaller than one row and one column here.
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    if (m_pendingCount > 0) {
        // The filler writes rows of the present width, so the waiting ones are written before the
        // width changes. With the width unchanged they can go on waiting.
        if (cols != m_cols) {
            fillPendingRows();
        } else {
            // Rows cut off while waiting leave the count: going from 10 rows to 6 checks rows 6 to
            // 9. Added rows get 0 and do not wait.
            for (size_t r = size_t(rows); r < m_waiting.size(); ++r)
                m_pendingCount -= m_waiting[r] > 0 ? 1 : 0;
            m_waiting.resize(size_t(rows), 0);
            if (m_pendingCount == 0)
                dropFiller();
        }
    }
    // Rows dropped first, so a change of columns touches only the rows kept.
    if (size_t(rows) < m_body.size()) {
        // The records must be freed while m_attrAt still has the entries of the rows being cut.
        dropAttrs(rows, m_rows - 1);
        if (!m_heads.empty())
            m_heads.resize(size_t(rows));
        m_body.resize(size_t(rows));
        if (!m_attrAt.empty())
            m_attrAt.resize(size_t(rows));
    }
    if (cols != m_cols) {
        // Going from 8 columns to 5 keeps the first 5 texts; going from 5 to 8 keeps 5 and leaves
        // 3 empty.
        const size_t kept = size_t(std::min(cols, m_cols));
        for (Texts& r : m_body) {
            if (!r)
                continue;
            Texts texts = std::make_unique<QString[]>(size_t(cols));
            std::move(r.get(), r.get() + kept, texts.get());
            r = std::move(texts);
        }
        for (RowAttr& ra : m_attrs) {
            // An empty hash asked for a writable begin() would allocate one
            // for every row of a long list.
            if (ra.cells.isEmpty())
                continue;
            // Attributes of columns cut off are erased, or they would come back when the grid is
            // widened again.
            for (auto it = ra.cells.begin(); it != ra.cells.end();)
                it = it.key() >= cols ? ra.cells.erase(it) : std::next(it);
        }
    }
    // These calls do the growing; after a cut the lists already have this length.
    if (!m_heads.empty())
        m_heads.resize(size_t(rows));
    m_body.resize(size_t(rows));
    if (!m_attrAt.empty())
        m_attrAt.resize(size_t(rows), 0);
    // The sizes are set last because the steps above still compare with the old ones.
    m_rows = rows;
    m_cols = cols;
}

void GridCells::clear()
{
    // The rows and columns keep their number; only the contents go. Rows still waiting are given
    // up unwritten.
    dropFiller();
    m_heads.clear();
    m_heads.shrink_to_fit();
    for (Texts& r : m_body)
        r.reset();
    m_attrAt.clear();
    m_attrAt.shrink_to_fit();
    m_attrs.clear();
    m_attrsFree.clear();
}

bool GridCells::clearRow(int row)
{
    if (row < 0 || row >= m_rows)
        return false;
    if (waiting(row)) {
        // Cleared before it was ever written: the filler must not write it later.
        m_waiting[size_t(row)] = 0;
        if (--m_pendingCount == 0)
            dropFiller();
    }
    // Column 0 may be in either place, so both are emptied.
    if (size_t(row) < m_heads.size())
        m_heads[size_t(row)].clear();
    m_body[size_t(row)].reset();
    // The attributes outlive the texts; only the check marks are taken off.
    if (const std::uint32_t at = size_t(row) < m_attrAt.size() ? m_attrAt[size_t(row)] : 0) {
        for (auto& ca : m_attrs[at - 1].cells)
            ca.checked = false;
    }
    return true;
}

const GridCells::RowAttr* GridCells::rowAttrIf(int row) const
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    // m_attrAt is empty until some row gets attributes, hence the size test. A record with nothing
    // in it is reported as none.
    const std::uint32_t at = size_t(row) < m_attrAt.size() ? m_attrAt[size_t(row)] : 0;
    if (at == 0)
        return nullptr;
    const RowAttr& ra = m_attrs[at - 1];
    return ra.empty() ? nullptr : &ra;
}

const GridCells::CellAttr* GridCells::cellAttr(int col, int row) const
{
    const RowAttr* ra = rowAttrIf(row);
    if (!ra)
        return nullptr;
    auto it = ra->cells.constFind(col);
    return it == ra->cells.cend() ? nullptr : &it.value();
}

void GridCells::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    // A row equal to m_rows is allowed and appends.
    row = std::clamp(row, 0, m_rows);
    if (!m_heads.empty())
        m_heads.insert(m_heads.begin() + row, size_t(count), QString());
    // The row arrays are owned pointers and cannot be inserted as copies of one value, so empty
    // ones are added at the end and rotated into place: A B C with 2 rows inserted at 1 becomes A
    // B C - - and then A - - B C.
    m_body.resize(m_body.size() + size_t(count));
    std::rotate(m_body.begin() + row, m_body.end() - count, m_body.end());
    if (!m_attrAt.empty())
        m_attrAt.insert(m_attrAt.begin() + row, size_t(count), 0);
    // New rows do not wait, and the rows pushed down keep their old filler numbers. Without a
    // filler the list is empty and must stay so.
    if (m_pendingCount > 0)
        m_waiting.insert(m_waiting.begin() + row, size_t(count), 0);
    m_rows += count;
}

void GridCells::removeRows(int row, int count)
{
    if (row < 0 || row >= m_rows || count <= 0)
        return;
    count = std::min(count, m_rows - row);
    // Records are freed before their entries are erased below, as the entries are the only way to
    // find them.
    dropAttrs(row, row + count - 1);
    if (!m_heads.empty())
        m_heads.erase(m_heads.begin() + row, m_heads.begin() + row + count);
    m_body.erase(m_body.begin() + row, m_body.begin() + row + count);
    if (!m_attrAt.empty())
        m_attrAt.erase(m_attrAt.begin() + row, m_attrAt.begin() + row + count);
    if (m_pendingCount > 0) {
        // The waiting rows among those removed are counted off before their marks are erased. When
        // none is left, the filler goes too.
        for (int r = row; r < row + count; ++r)
            m_pendingCount -= m_waiting[size_t(r)] > 0 ? 1 : 0;
        m_waiting.erase(m_waiting.begin() + row, m_waiting.begin() + row + count);
        if (m_pendingCount == 0)
            dropFiller();
    }
    m_rows -= count;
}

void GridCells::moveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_rows || to >= m_rows)
        return;
    // "to" is the row's place after the move. With rows A B C D, moving 0 to 2 gives B C A D and
    // moving 2 to 0 gives C A B D. Lists not made yet are skipped.
    const auto rotateRows = [from, to](auto& rows) {
        if (rows.empty())
            return;
        auto first = rows.begin() + std::min(from, to);
        auto end = rows.begin() + std::max(from, to) + 1;
        if (from < to)
            std::rotate(first, first + 1, end);
        else
            std::rotate(first, end - 1, end);
    };
    rotateRows(m_heads);
    rotateRows(m_body);
    rotateRows(m_attrAt);
    // The filler number travels with the row, so a row moved while waiting still gets its own
    // texts.
    if (m_pendingCount > 0)
        rotateRows(m_waiting);
}

void GridCells::moveColumn(int from, int to)
{
    // Column 0 holds the row numbers and can be neither moved nor displaced.
    if (from == to || from < 1 || to < 1 || from >= m_cols || to >= m_cols)
        return;
    // The filler writes the columns in their first order.
    fillPendingRows();
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    for (int r = 0; r < m_rows; ++r) {
        if (QString* texts = m_body[size_t(r)].get()) {
            if (from < to)
                std::rotate(texts + lo, texts + lo + 1, texts + hi + 1);
            else
                std::rotate(texts + lo, texts + hi, texts + hi + 1);
        }
    }
    for (RowAttr& ra : m_attrs) {
        QHash<int, CellAttr>& cells = ra.cells;
        if (!cells.isEmpty()) {
            // The keys shift as the texts did: moving 2 to 4 turns 2 into 4, 3 into 2 and 4 into
            // 3. A second hash is filled because renaming in place would overwrite entries not yet
            // visited.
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
}

// --- sorting

QCollator SortCollator()
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    // Digits inside a text count by value, so "A9" comes before "A10".
    collator.setNumericMode(true);
    return collator;
}

namespace {

// Numbers compare as numbers ("9" before "10"), other texts by the locale.
bool parseSortNumber(const QString& s, double* v)
{
    bool ok = false;
    *v = numbertext::Parse(s, &ok);
    return ok;
}

// The rows first..first+n-1 in the order of their keys, stably: numbers
// before texts, numbers by value, texts by their collation keys (worked out
// once a row: Chinese names in pinyin order, as names are read, the order
// the database gives them). keys are used up.
std::vector<int> sortedOrder(std::vector<QString>& keys, int first, Qt::SortOrder order, names::NameKind nameKind)
{
    const size_t n = keys.size();
    std::vector<int> perm(n);
    // The values are row numbers, not indexes: first 3 with 4 keys gives 3, 4, 5, 6. The
    // comparison subtracts first to get back to the index.
    std::iota(perm.begin(), perm.end(), first);
    std::vector<double> nums(n);
    std::vector<char> isNum(n);
    for (size_t i = 0; i < n; ++i)
        isNum[i] = parseSortNumber(keys[i], &nums[i]);
    QCollator collator = SortCollator();
    std::vector<QCollatorSortKey> textKeys;
    textKeys.reserve(n);
    // Sort keys are kept for texts only, and this list says where: "5", "b", "a" give -1, 0, 1.
    std::vector<int> textKeyOf(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (!isNum[i]) {
            textKeyOf[i] = int(textKeys.size());
            textKeys.push_back(collator.sortKey(names::SortForm(keys[i], nameKind)));
        }
    }
    // The texts are let go before sorting, since the comparison uses only the numbers and the
    // collation keys.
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
    // Descending swaps the arguments instead of reversing the result, so equal rows keep their
    // order in both directions. It also puts texts before numbers.
    if (order == Qt::AscendingOrder)
        std::stable_sort(perm.begin(), perm.end(), less);
    else
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return less(b, a); });
    return perm;
}

} // namespace

std::vector<int> GridCells::sortedRows(int col, int first, int last, Qt::SortOrder order, bool goods)
{
    first = std::max(first, 0);
    last = std::min(last, m_rows - 1);
    // Fewer than two rows need no order, and the empty list says so. Otherwise the result has the
    // form permuteRows takes, and no row has been moved yet.
    if (col < 0 || col >= m_cols || last - first < 1)
        return {};
    std::vector<QString> keys = sortKeys(col, first, last - first + 1);
    return sortedOrder(keys, first, order, goods ? names::NameKind::Goods : names::NameKind::Person);
}

std::vector<QString> GridCells::sortKeys(int col, int first, int n)
{
    // The column's texts, the rows still waiting told without writing them:
    // a long list sorted keeps its keys, not every row's texts.
    std::vector<QString> keys(static_cast<size_t>(n));
    // Two lists in step: the index in keys and the number the filler knows that row by.
    std::vector<int> at;
    std::vector<int> sources;
    for (int i = 0; i < n; ++i) {
        const int row = first + i;
        if (waiting(row)) {
            at.push_back(i);
            sources.push_back(m_waiting[size_t(row)]);
        } else {
            keys[size_t(i)] = text(col, row);
        }
    }
    if (at.empty())
        return keys;
    std::vector<QString> peeked;
    // The peek tells a whole column at once. If there is none, it declines, or its answer has the
    // wrong length, the filler is asked row by row instead.
    if (col > 0 && m_peek && m_peek(col, sources, peeked) && peeked.size() == sources.size()) {
        // Column 0 stays in place below; a waiting row's number is fixed
        // in its place first, as the filler's rows keep none.
        for (size_t k = 0; k < at.size(); ++k) {
            const size_t row = size_t(first + at[k]);
            keys[size_t(at[k])] = std::move(peeked[k]);
            if (text(0, int(row)).isEmpty() && m_head)
                textRef(0, int(row)) = m_head(sources[k]);
        }
    } else {
        // The filler writes each row into a scratch row; only the key
        // and the row's number are kept.
        std::vector<QString> scratch(static_cast<size_t>(m_cols));
        for (size_t k = 0; k < at.size(); ++k) {
            const int row = first + at[k];
            // The scratch row is set afresh each time, as the filler may leave cells alone that
            // still hold the previous row's texts.
            for (int c = 0; c < m_cols; ++c)
                scratch[size_t(c)] = text(c, row);
            if (scratch[0].isEmpty() && m_head)
                scratch[0] = m_head(sources[k]);
            m_filler(sources[k], scratch.data());
            keys[size_t(at[k])] = std::move(scratch[size_t(col)]);
            if (!scratch[0].isEmpty() || !text(0, row).isEmpty())
                textRef(0, row) = std::move(scratch[0]);
        }
    }
    // From here on column 0 of the waiting rows is final: the numbers belong to the places, not to
    // the rows about to be moved. Fills that come later put the stored text back over the
    // filler's.
    m_head = nullptr;
    m_headsFixed = true;
    return keys;
}

void GridCells::permuteRows(const std::vector<int>& perm, int first)
{
    const size_t n = perm.size();
    // perm[i] names the row whose contents come to row first + i: with first 1, {3, 1, 2} brings
    // old row 3 to row 1. A list that does not fit, or names a row twice, changes nothing.
    if (first < 0 || size_t(first) + n > size_t(m_rows))
        return;
    // Anything but an order of rows first..first+n-1 would lose rows.
    std::vector<char> seen(n, 0);
    for (const int src : perm) {
        if (src < first || size_t(src - first) >= n || seen[size_t(src - first)])
            return;
        seen[size_t(src - first)] = 1;
    }
    // Column 0 keeps the row numbers in place; the rest of each row moves,
    // a waiting row with its filler's number.
    const bool waiting = m_pendingCount > 0;
    const bool looks = !m_attrAt.empty();
    std::vector<QString> heads(n);
    std::vector<Texts> texts(n);
    std::vector<std::uint32_t> attrs(looks ? n : 0);
    std::vector<int> sourceOf(waiting ? n : 0);
    // The numbers are taken out before the arrays are moved, or they would travel along in r[0].
    for (size_t i = 0; i < n; ++i)
        heads[i] = takeHead(first + int(i));
    for (size_t i = 0; i < n; ++i) {
        const int src = perm[i];
        texts[i] = std::move(m_body[size_t(src)]);
        if (looks)
            attrs[i] = m_attrAt[size_t(src)];
        if (waiting)
            sourceOf[i] = m_waiting[size_t(src)];
    }
    // Writing back starts only after everything has been taken out, so no row is overwritten
    // before it is read. An empty number needs no write, as takeHead left the cell empty.
    for (size_t i = 0; i < n; ++i) {
        const int row = first + int(i);
        m_body[size_t(row)] = std::move(texts[i]);
        if (!heads[i].isEmpty())
            textRef(0, row) = std::move(heads[i]);
        if (looks)
            m_attrAt[size_t(row)] = attrs[i];
        if (waiting)
            m_waiting[size_t(row)] = sourceOf[i];
    }
}

// --- rows written when first read

void GridCells::setRowFiller(RowFiller fill, RowHead head, int first, int last)
{
    dropFiller();
    // Row 0 cannot wait, because 0 in m_waiting marks a row that does not.
    first = std::max(first, 1);
    last = std::min(last, m_rows - 1);
    if (!fill || last < first)
        return;
    m_filler = std::move(fill);
    m_head = std::move(head);
    m_waiting.assign(size_t(m_rows), 0);
    // The number is the row's place at this moment: row 5 moved to 9 later still asks the filler
    // for 5.
    for (int r = first; r <= last; ++r)
        m_waiting[size_t(r)] = r;
    m_pendingCount = last - first + 1;
}

void GridCells::setColumnPeek(ColumnPeek peek)
{
    // The optional helpers must be set after setRowFiller, which drops those of the filler before.
    // With no rows waiting they are ignored.
    if (m_pendingCount > 0)
        m_peek = std::move(peek);
}

void GridCells::setRowsAhead(RowsAhead ahead)
{
    if (m_pendingCount > 0)
        m_ahead = std::move(ahead);
}

void GridCells::setRowsPeek(RowsPeek peek)
{
    if (m_pendingCount > 0)
        m_rowsPeek = std::move(peek);
}

void GridCells::readRowsUnkept(int first, int last,
                               const std::function<void(int row, const QString* texts)>& take) const
{
    first = std::max(first, 0);
    last = std::min(last, m_rows - 1);
    if (first > last)
        return;
    const size_t cols = size_t(m_cols);
    // One block holds the range row after row: with first 10 and 4 columns, row 12 starts at index
    // 8. The waiting rows are told into copies and go on waiting.
    std::vector<QString> cells(size_t(last - first + 1) * cols);
    std::vector<int> sources; // the filler's numbers of the waiting rows
    std::vector<int> waitingRows;
    for (int r = first; r <= last; ++r) {
        QString* row = &cells[size_t(r - first) * cols];
        for (int c = 0; c < m_cols; ++c)
            row[c] = text(c, r);
        if (!waiting(r))
            continue;
        row[0] = headToFill(r, m_waiting[size_t(r)]);
        sources.push_back(m_waiting[size_t(r)]);
        waitingRows.push_back(r);
    }
    if (!sources.empty()) {
        // The waiting rows are packed together in the order of sources, as they need not be
        // neighbours in the range. The filler takes over when the peek is absent or declines.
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
    // The rows are handed over in ascending order once the range is complete. The pointer leads
    // into a local block and must not be kept.
    for (int r = first; r <= last; ++r)
        take(r, &cells[size_t(r - first) * cols]);
}

void GridCells::readAhead(int first, int last) const
{
    if (m_pendingCount == 0 || !m_ahead)
        return;
    first = std::max(first, 0);
    last = std::min(last, int(m_waiting.size()) - 1);
    // The numbers passed on are the filler's, not the present row places, which differ after a
    // move or sort. Nothing is written here.
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) {
        if (m_waiting[size_t(r)] > 0)
            rows.push_back(m_waiting[size_t(r)]);
    }
    if (!rows.empty())
        m_ahead(rows);
}

void GridCells::dropFiller() const
{
    // The callbacks and the waiting list go together, so a count of 0 means that no filler is
    // held. Rows still waiting simply keep what is stored.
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

void GridCells::fillRow(int row) const
{
    const int source = m_waiting[size_t(row)];
    // The row leaves the count before it is written, so that the test below can recognise the last
    // one.
    m_waiting[size_t(row)] = 0;
    --m_pendingCount;
    // The row's number at the time the filler was set: a row moved since
    // gets its own texts in its new place. The last row lets the filler go.
    // The filler sees the row whole, column 0 as set before.
    // A sort fixed column 0: the filler's does not count.
    const bool fixed = m_headsFixed;
    // The number is read before takeHead empties the cell it comes from.
    QString head = headToFill(row, source);
    QString before = takeHead(row);
    QString* r = bodyOf(row);
    r[0] = std::move(head);
    if (m_pendingCount > 0) {
        m_filler(source, r);
    } else {
        // The filler is moved to a local first, as dropFiller would otherwise destroy it before
        // its last call.
        const RowFiller fill = std::move(m_filler);
        dropFiller();
        fill(source, r);
    }
    // The flag was copied at the start because dropFiller resets m_headsFixed, and the last row
    // needs its number back as well.
    if (fixed)
        r[0] = std::move(before);
}

QString GridCells::headToFill(int row, int source) const
{
    // A stored text goes before the one m_head tells. After a sort m_head is gone, so the stored
    // text is what counts, even when empty.
    const QString& before = text(0, row);
    return before.isEmpty() && m_head ? m_head(source) : before;
}

void GridCells::keepFixedHead(int row, bool fixed, QString& head) const
{
    if (fixed)
        head = text(0, row);
}

void GridCells::fillRows(int first, int last) const
{
    if (m_pendingCount == 0)
        return;
    // The whole range is announced first, then the rows are written one by one. The loop checks
    // the count again because the last fill empties m_waiting.
    readAhead(first, last);
    first = std::max(first, 0);
    last = std::min(last, m_rows - 1);
    for (int r = first; r <= last && m_pendingCount > 0; ++r)
        ensureRow(r);
}

void GridCells::fillPendingRows()
{
    // The count ends the loop as soon as the last waiting row is written, wherever it stands.
    for (int r = 0; m_pendingCount > 0 && r < int(m_waiting.size()); ++r)
        ensureRow(r);
}

QString GridCells::rowHead(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    // A row number set before the filler, or told by its head, is shown as
    // it is: the header measures the last rows too, which a long list has
    // not read yet. Once sorted, every waiting row's number is fixed in its
    // place, an empty one too (a subtotal row's).
    if (text(0, row).isEmpty() && !m_headsFixed) {
        // With m_head the number is told and the row stays unwritten; without it the row has to be
        // filled to learn its number.
        if (m_head && waiting(row))
            return m_head(m_waiting[size_t(row)]);
        ensureRow(row);
    }
    return text(0, row);
}
