// GridModel's sorting: numbers as numbers, texts in the order names are read,
// the keys of waiting rows told without writing those rows; rows moved whole,
// the row numbers kept in place.
#include "GridModel.h"

#include "NameReadings.h"
#include "NumberText.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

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
