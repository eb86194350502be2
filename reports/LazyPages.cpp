// The paged run of a LazyTable, once its first pass (PagedRun.cpp) has
// counted the bills: the bills' rows read a run of whole bills at a time by
// their keys, when first asked for.

#include "ReportCells_p.h"
#include "ReportRunner.h"
#include "SelectText_p.h"

#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "ExactDecimal.h"
#include "NumberFormat.h"
#include "ShownSums.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace report {

using namespace detail;

namespace {

// A run of bills far apart in a range of whole-number keys (the few bills
// of one customer over a year) is read by its keys: the range between them
// would walk every other bill's lines.
template <class Pages>
bool sparseKeys(const Pages& p, size_t from, size_t to)
{
    const QVariant& lo = p.blocks[from].key;
    const QVariant& hi = p.blocks[to - 1].key;
    const auto whole = [](const QVariant& v) {
        return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    };
    if (!whole(lo) || !whole(hi))
        return false;
    constexpr qint64 kKeysPerBill = 4;
    const qint64 span = std::abs(hi.toLongLong() - lo.toLongLong()) + 1;
    return span > kKeysPerBill * qint64(to - from);
}

} // namespace

int LazyTable::rowsRead() const
{
    return partial() ? m_pages->rowsRead : rowCount();
}

void LazyTable::readAll() const
{
    // Each run of bills not read yet in one statement.
    const Pages& p = *m_pages;
    size_t b = 0;
    while (partial() && b < p.blocks.size()) {
        if (p.read[b]) {
            ++b;
            continue;
        }
        std::vector<size_t> picked;
        for (; b < p.blocks.size() && !p.read[b]; ++b)
            picked.push_back(b);
        readBlocks(picked);
    }
}

QString LazyTable::fieldCell(const Entry& e, int field) const
{
    if (e.values < 0)
        return e.cells().value(field);
    const Field& f = m_defFields[field];
    if (f.late)
        return writeRow(e).value(field);
    if (e.continued && f.header)
        return QString();
    return cellText(f, m_values[size_t(e.values + field)], m_patterns);
}

std::vector<QString> LazyTable::fieldCells(int field) const
{
    std::vector<QString> out(m_rows.size());
    if (field < 0 || field >= int(m_defFields.size()))
        return out;
    std::vector<char> told(m_rows.size(), 0);
    if (partial())
        peekUnread(field, out, told);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (!told[r])
            out[r] = fieldCell(m_rows[r], field);
    }
    return out;
}

// Each row of a read of the blocks picked (in the list's order), put on
// the next line of its block as the narrow pass counted them; a row it did
// not count (another machine changed the bills since) is left out and marks
// the table changed.
class LazyTable::LinePlacer {
public:
    LinePlacer(Pages& p, const std::vector<size_t>& picked, const QSqlRecord& rec)
        : m_p(p), m_picked(picked), m_keySource(rec.indexOf(p.keyColumn.section(QLatin1Char('.'), -1))),
          m_idSource(p.runs ? rec.indexOf(p.idColumn.section(QLatin1Char('.'), -1)) : -1), m_got(picked.size(), 0)
    {
    }

    // The table row of the result's current row, or -1.
    int place(const QSqlQuery& q)
    {
        const QString keyText = q.value(m_keySource).toString().trimmed();
        if (m_p.byKeys) {
            // Each bill stands once in the list; bills tied in the order
            // may come in either sequence.
            const auto at = m_p.blockOf.constFind(keyText);
            const size_t pos = at == m_p.blockOf.cend() ? m_picked.size() : positionOf(size_t(*at));
            if (pos == m_picked.size())
                return changed(); // a bill the narrow pass did not see
            m_pos = pos;
            // A value's runs fill in turn; a bill saved since the search
            // with a key above its run's is not slipped in.
            while (m_p.runs && m_got[m_pos] >= block().lines && m_pos + 1 < m_picked.size()
                   && m_picked[m_pos + 1] == m_picked[m_pos] + 1 && m_p.blocks[m_picked[m_pos + 1]].keyText == keyText)
                ++m_pos;
            if (m_p.runs && q.value(m_idSource).toLongLong() > block().lastId)
                return changed();
        } else if (m_pos < m_picked.size() && keyText != block().keyText) {
            size_t found = m_pos + 1;
            while (found < m_picked.size() && m_p.blocks[m_picked[found]].keyText != keyText)
                ++found;
            if (found == m_picked.size())
                return changed(); // a bill the narrow pass did not see
            m_pos = found;
        }
        if (m_pos >= m_picked.size())
            return changed();
        int& line = m_got[m_pos];
        if (line >= block().lines)
            return grown();
        return block().firstRow + line++;
    }
    // The block of the row placed last.
    size_t blockIndex() const { return m_picked[m_pos]; }
    // The lines placed so far of the block picked at `pos`.
    int got(size_t pos) const { return m_got[pos]; }

private:
    const Pages::Block& block() const { return m_p.blocks[m_picked[m_pos]]; }
    size_t positionOf(size_t b) const
    {
        const auto at = std::lower_bound(m_picked.begin(), m_picked.end(), b);
        return at != m_picked.end() && *at == b ? size_t(at - m_picked.begin()) : m_picked.size();
    }
    int changed()
    {
        m_p.changed = true;
        return -1;
    }
    // A bill with more lines than counted (another machine added some): its
    // lines stay in the places counted, the bill is marked and the list
    // told that a new search shows the rest.
    int grown()
    {
        const size_t k = m_picked[m_pos];
        if (!m_p.marked[k]) {
            m_p.marked[k] = 1;
            m_p.linesAdded = true;
            ++m_p.revision;
        }
        return changed();
    }

    Pages& m_p;
    const std::vector<size_t>& m_picked;
    const int m_keySource;
    const int m_idSource;
    std::vector<int> m_got;
    size_t m_pos = 0;
};

void LazyTable::peekUnread(int field, std::vector<QString>& out, std::vector<char>& told) const
{
    Pages& p = *m_pages;
    const Field& f = m_defFields[field];
    // The key (and the bills' own for runs), what the field reads and the
    // void state; a name the select list does not give reads the whole row.
    const QStringList items = selectItems(p.parts.select);
    QStringList select{p.keyColumn};
    if (p.runs && !select.contains(p.idColumn))
        select << p.idColumn;
    bool whole = false;
    const auto need = [&](const QString& name) {
        const int at = findItem(items, name);
        if (at < 0)
            whole = true;
        else if (!select.contains(items[at]))
            select << items[at];
    };
    const QStringList reads = f.compute ? f.reads : QStringList{f.name};
    whole = reads.isEmpty();
    for (const QString& name : reads)
        need(name);
    if (!m_voidField.isEmpty())
        need(m_voidField);
    SelectParts parts = p.parts;
    if (!whole)
        parts.select = select.join(QStringLiteral(", "));
    // Every bill at once, in the list's order: the rows of bills read
    // already are passed over.
    QSqlQuery q = sql::execStreaming(parts.statement(), p.binds);
    const ResultRow row(q);
    const QSqlRecord rec = q.record();
    const int source = f.compute ? -1 : rec.indexOf(f.name);
    const int voidSource = m_voidField.isEmpty() ? -1 : rec.indexOf(m_voidField);
    const bool summed = p.subtotalled.contains(field);
    std::vector<double> sums(summed ? p.blocks.size() : 0, 0.0);
    std::vector<size_t> every(p.blocks.size());
    std::iota(every.begin(), every.end(), size_t(0));
    LinePlacer placer(p, every, rec);
    while (q.next()) {
        const int r = placer.place(q);
        if (r < 0 || p.read[placer.blockIndex()])
            continue;
        const Entry& e = m_rows[size_t(r)];
        const QVariant v = f.compute ? f.compute(row) : (source >= 0 ? q.value(source) : QVariant());
        out[size_t(r)] = e.continued && f.header ? QString() : cellText(f, v, m_patterns);
        told[size_t(r)] = 1;
        if (summed && !(voidSource >= 0 && funclib::isVoidState(q.value(voidSource))))
            sums[placer.blockIndex()] += shownValue(v, field, e.continued);
    }
    for (size_t k = 0; k < p.blocks.size(); ++k) {
        if (p.read[k])
            continue;
        const Pages::Block& block = p.blocks[k];
        // Lines gone since the narrow pass stay blank in their places.
        for (int line = placer.got(k); line < block.lines; ++line) {
            out[size_t(block.firstRow + line)] = QString();
            told[size_t(block.firstRow + line)] = 1;
            p.changed = true;
        }
        if (block.subtotalRow < 0)
            continue;
        // The block's subtotal as a read writes it: a sum that is not 0
        // with its pattern.
        const size_t sub = size_t(block.subtotalRow);
        out[sub] = summed && sums[k] != 0 ? FormatNumber(sums[k], m_patterns.of(*f.subtotal))
                                          : m_rows[sub].cells().value(field);
        told[sub] = 1;
    }
}

size_t LazyTable::blockOfRow(int row) const
{
    // The last block starting at or before the row (a subtotal row follows
    // its block's lines).
    const Pages& p = *m_pages;
    const auto after = std::upper_bound(p.blocks.begin(), p.blocks.end(), row,
                                        [](int r, const Pages::Block& b) { return r < b.firstRow; });
    return size_t(after - p.blocks.begin()) - 1;
}

void LazyTable::readRow(int row, bool alone) const
{
    if (!partial() || row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].kind == Row::Kind::Footer)
        return;
    const Pages& p = *m_pages;
    const size_t first = blockOfRow(row);
    if (p.read[first])
        return;
    // A page before the bill (rows read from the end up, as the row header
    // measures them, take one statement), and from it on a page at first and
    // then as many rows as are read already: a sort or an export reading
    // every row takes a few statements.
    const auto rowsOf = [&p](size_t b) { return p.blocks[b].lines + (p.blocks[b].subtotalRow >= 0 ? 1 : 0); };
    // A row shown out of the list's order (a sorted grid) reads a few bills
    // from its own on: the rows in sight belong to bills far apart, and a
    // growing read for each would soon read every bill.
    constexpr int kAloneRows = 64;
    size_t begin = first;
    for (int back = 0; !alone && begin > 0 && !p.read[begin - 1] && back < p.pageRows;)
        back += rowsOf(--begin);
    const int want = alone ? kAloneRows : std::max(p.pageRows, p.rowsRead);
    int rows = 0;
    size_t end = first;
    while (end < p.blocks.size() && !p.read[end] && (end == first || rows < want))
        rows += rowsOf(end++);
    // Runs of one value are read together.
    if (p.runs) {
        while (begin > 0 && p.blocks[begin - 1].keyText == p.blocks[begin].keyText)
            --begin;
        while (end < p.blocks.size() && p.blocks[end].keyText == p.blocks[end - 1].keyText)
            ++end;
    }
    std::vector<size_t> picked(end - begin);
    std::iota(picked.begin(), picked.end(), begin);
    readBlocks(picked);
}

void LazyTable::readRows(const std::vector<int>& rows) const
{
    if (!partial())
        return;
    const std::vector<size_t> picked = unreadBlocksOf(rows);
    if (!picked.empty())
        readBlocks(picked);
}

std::vector<size_t> LazyTable::unreadBlocksOf(const std::vector<int>& rows) const
{
    const Pages& p = *m_pages;
    std::vector<size_t> picked;
    const auto pick = [&](size_t b) {
        if (!p.read[b])
            picked.push_back(b);
    };
    for (int row : rows) {
        if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].kind == Row::Kind::Footer)
            continue;
        const size_t b = blockOfRow(row);
        pick(b);
        // Runs of one value are read together.
        for (size_t k = b; p.runs && k > 0 && p.blocks[k - 1].keyText == p.blocks[b].keyText; --k)
            pick(k - 1);
        for (size_t k = b + 1; p.runs && k < p.blocks.size() && p.blocks[k].keyText == p.blocks[b].keyText; ++k)
            pick(k);
    }
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    return picked;
}

std::vector<QStringList> LazyTable::cellsLeftUnread(const std::vector<int>& rows,
                                                    std::vector<std::pair<int, QStringList>>* along) const
{
    if (along)
        along->clear();
    std::vector<QStringList> out(rows.size());
    const auto inRange = [this](int row) { return row >= 0 && size_t(row) < m_rows.size(); };
    const std::vector<size_t> picked = partial() ? unreadBlocksOf(rows) : std::vector<size_t>();
    const auto isPicked = [&](int row) {
        return !picked.empty() && m_rows[size_t(row)].kind != Row::Kind::Footer
               && std::binary_search(picked.begin(), picked.end(), blockOfRow(row));
    };
    // Rows read already first: their values are put aside during the read.
    for (size_t k = 0; k < rows.size(); ++k) {
        if (inRange(rows[k]) && !isPicked(rows[k]))
            out[k] = cells(rows[k]);
    }
    if (picked.empty())
        return out;
    // The picked bills are read as a scroll reads them (the same
    // statements, lines and subtotals), into values of their own; then their
    // rows, the read marks and the values are put back as they were.
    Pages& p = *m_pages;
    std::vector<std::pair<size_t, Entry>> saved;
    for (size_t b : picked) {
        const Pages::Block& block = p.blocks[b];
        for (int line = 0; line < block.lines; ++line)
            saved.emplace_back(size_t(block.firstRow + line), m_rows[size_t(block.firstRow + line)]);
        if (block.subtotalRow >= 0)
            saved.emplace_back(size_t(block.subtotalRow), m_rows[size_t(block.subtotalRow)]);
    }
    Values values;
    m_values.swap(values);
    const size_t unread = p.unread;
    const int rowsRead = p.rowsRead;
    const auto restore = qScopeGuard([&] {
        m_values.swap(values);
        for (auto& [row, e] : saved)
            m_rows[row] = std::move(e);
        for (size_t b : picked)
            p.read[b] = 0;
        p.unread = unread;
        p.rowsRead = rowsRead;
    });
    readBlocks(picked);
    // The picked bills' rows were saved by row (blocks in order, each
    // block's lines before its subtotal), so `along` is in order as written,
    // and the rows asked are taken from it rather than written twice.
    if (along) {
        for (const auto& [row, e] : saved)
            along->emplace_back(int(row), writeRow(m_rows[row]));
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        if (!inRange(rows[k]) || !isPicked(rows[k]))
            continue;
        if (along) {
            const auto at = std::lower_bound(along->cbegin(), along->cend(), rows[k],
                                             [](const auto& a, int row) { return a.first < row; });
            if (at != along->cend() && at->first == rows[k]) {
                out[k] = at->second;
                continue;
            }
        }
        out[k] = writeRow(m_rows[size_t(rows[k])]);
    }
    return out;
}

void LazyTable::readBlocks(const std::vector<size_t>& picked) const
{
    Pages& p = *m_pages;
    // Bills read by their keys: a bounded number of keys per statement.
    constexpr size_t kKeysPerRead = 400;
    if (picked.size() > kKeysPerRead && byTheirKeys(picked)) {
        for (size_t at = 0; at < picked.size();) {
            size_t to = std::min(picked.size(), at + kKeysPerRead);
            while (p.runs && to < picked.size() && picked[to] == picked[to - 1] + 1
                   && p.blocks[picked[to]].keyText == p.blocks[picked[to - 1]].keyText)
                ++to;
            readBlocks(std::vector<size_t>(picked.begin() + qsizetype(at), picked.begin() + qsizetype(to)));
            at = to;
        }
        return;
    }
    const auto [statement, binds] = blocksStatement(picked);
    QSqlQuery q = sql::exec(statement, binds);
    const LinePlacer placer = placeRows(q, picked);
    for (size_t pos = 0; pos < picked.size(); ++pos) {
        const Pages::Block& block = p.blocks[picked[pos]];
        // Lines gone since the narrow pass stay blank in their places.
        for (int line = placer.got(pos); line < block.lines; ++line) {
            Entry& e = m_rows[size_t(block.firstRow + line)];
            e.values = -1;
            e.cells() = QStringList(int(m_defFields.size()), QString());
            p.changed = true;
        }
    }
    sumBlocks(picked);
    recountBlocks(picked);
    for (size_t k : picked) {
        if (!p.read[k]) {
            p.read[k] = 1;
            --p.unread;
            p.rowsRead += p.blocks[k].lines + (p.blocks[k].subtotalRow >= 0 ? 1 : 0);
        }
    }
}

LazyTable::LinePlacer LazyTable::placeRows(QSqlQuery& q, const std::vector<size_t>& picked) const
{
    const int n = int(m_defFields.size());
    const ResultRow row(q);
    const QSqlRecord rec = q.record();
    QList<int> source(n, -1);
    for (int i = 0; i < n; ++i) {
        if (!m_defFields[i].compute)
            source[i] = rec.indexOf(m_defFields[i].name);
    }
    const int voidSource = m_voidField.isEmpty() ? -1 : rec.indexOf(m_voidField);
    // Room for the values of every line picked at once: grown value by
    // value, a first page would be copied a dozen times into memory the
    // system maps afresh each time.
    size_t lines = 0;
    for (size_t k : picked)
        lines += size_t(m_pages->blocks[k].lines);
    if (const size_t needed = m_values.size() + lines * size_t(n); needed > m_values.capacity())
        m_values.reserve(std::max(needed, 2 * m_values.capacity()));
    LinePlacer placer(*m_pages, picked, rec);
    while (q.next()) {
        const int r = placer.place(q);
        if (r < 0)
            continue;
        Entry& e = m_rows[size_t(r)];
        e.values = qsizetype(m_values.size());
        e.uncounted = voidSource >= 0 && funclib::isVoidState(q.value(voidSource));
        for (int i = 0; i < n; ++i) {
            const Field& f = m_defFields[i];
            m_values.push_back(f.compute ? f.compute(row) : (source[i] >= 0 ? q.value(source[i]) : QVariant()));
        }
    }
    return placer;
}

bool LazyTable::byTheirKeys(const std::vector<size_t>& picked) const
{
    const Pages& p = *m_pages;
    const bool together = picked.back() - picked.front() + 1 == picked.size();
    return p.byKeys || !together || sparseKeys(p, picked.front(), picked.back() + 1);
}

std::pair<QString, Binds> LazyTable::blocksStatement(const std::vector<size_t>& picked) const
{
    const Pages& p = *m_pages;
    QString condition;
    Binds binds = p.binds;
    if (p.runs) {
        // Each value once; an empty one is no value IN finds. Bills saved
        // since the search are left out by their keys.
        QStringList marks;
        bool empty = false;
        qint64 last = 0;
        for (size_t pos = 0; pos < picked.size(); ++pos) {
            const QVariant& key = p.blocks[picked[pos]].key;
            last = std::max(last, p.blocks[picked[pos]].lastId);
            if (key.isNull()) {
                empty = true;
            } else if (pos == 0 || picked[pos - 1] + 1 != picked[pos] || p.blocks[picked[pos - 1]].key.isNull()
                       || key != p.blocks[picked[pos - 1]].key) {
                const QString name = QStringLiteral("page_k%1").arg(pos);
                marks << QLatin1Char(':') + name;
                binds.insert(name, key);
            }
        }
        QStringList either;
        if (!marks.isEmpty())
            either << QStringLiteral("%1 IN (%2)").arg(p.keyColumn, marks.join(QStringLiteral(", ")));
        if (empty)
            either << QStringLiteral("%1 IS NULL").arg(p.keyColumn);
        condition = QStringLiteral("(%1) AND %2 <= :page_last").arg(either.join(QStringLiteral(" OR ")), p.idColumn);
        binds.insert(QStringLiteral("page_last"), last);
    } else if (byTheirKeys(picked)) {
        QStringList marks;
        for (size_t pos = 0; pos < picked.size(); ++pos) {
            const QString name = QStringLiteral("page_k%1").arg(pos);
            marks << QLatin1Char(':') + name;
            binds.insert(name, p.blocks[picked[pos]].key);
        }
        condition = QStringLiteral("%1 IN (%2)").arg(p.keyColumn, marks.join(QStringLiteral(", ")));
    } else {
        // The bills' keys bound the rows: the order leads with the key, so
        // the bills from first to end are exactly the rows whose keys lie
        // between.
        QVariant lo = p.blocks[picked.front()].key;
        QVariant hi = p.blocks[picked.back()].key;
        if (p.descending)
            std::swap(lo, hi);
        condition = QStringLiteral("%1 >= :page_lo AND %1 <= :page_hi").arg(p.keyColumn);
        binds.insert(QStringLiteral("page_lo"), lo);
        binds.insert(QStringLiteral("page_hi"), hi);
    }
    SelectParts parts = p.parts;
    parts.where = parts.where.isEmpty() ? condition : QStringLiteral("(%1)\n  AND %2").arg(parts.where, condition);
    return {parts.statement(), binds};
}

void LazyTable::sumBlocks(const std::vector<size_t>& picked) const
{
    const Pages& p = *m_pages;
    for (size_t k : picked) {
        const Pages::Block& block = p.blocks[k];
        if (block.subtotalRow < 0)
            continue;
        // The block's subtotal: its shown figures summed, each sum that is
        // not 0 written with its pattern.
        Entry& sub = m_rows[size_t(block.subtotalRow)];
        for (int i : std::as_const(p.subtotalled)) {
            numbertext::ExactDecimal sum;
            for (int line = 0; line < block.lines; ++line) {
                const Entry& e = m_rows[size_t(block.firstRow + line)];
                if (!e.uncounted)
                    sum += numbertext::ExactDecimal::FromFigure(shownNumber(e, i));
            }
            if (!sum.isZero())
                sub.cells()[i] = FormatNumber(sum.toDouble(), m_patterns.of(*m_defFields[i].subtotal));
        }
    }
}

void LazyTable::recountBlocks(const std::vector<size_t>& picked) const
{
    Pages& p = *m_pages;
    const qsizetype width = p.footerFields.size();
    const bool counted = width > 0 && !p.counted.empty();
    bool moved = false;
    // A bill marked for lines added has its figures marked, or every cell
    // where the list sums nothing.
    QList<int> all;
    for (int i = 0; width == 0 && i < int(m_defFields.size()); ++i)
        all << i;
    const QList<int>& markedFields = width > 0 ? p.footerFields : all;
    for (size_t k : picked) {
        const Pages::Block& block = p.blocks[k];
        for (qsizetype f = 0; counted && block.sums >= 0 && f < width; ++f) {
            double& counted = p.counted[size_t(block.sums + f)];
            if (std::isnan(counted))
                continue;
            const int i = p.footerFields[f];
            // Exact sums, so a bill read again in another order is the same
            // bill and a moved footer keeps its half cents.
            numbertext::ExactDecimal now;
            for (int line = 0; line < block.lines; ++line) {
                const Entry& e = m_rows[size_t(block.firstRow + line)];
                if (!e.uncounted)
                    now += numbertext::ExactDecimal::FromFigure(shownNumber(e, i));
            }
            const numbertext::ExactDecimal before = numbertext::ExactDecimal::FromFigure(counted);
            if (now == before)
                continue;
            double& footer = p.footer[size_t(f)];
            footer = (numbertext::ExactDecimal::FromFigure(footer) + now - before).toDouble();
            counted = now.toDouble();
            p.marked[k] = 1;
            moved = true;
        }
        // Marked again when read again (an export reads and lets go).
        if (p.marked[k]) {
            for (int line = 0; line < block.lines; ++line)
                m_rows[size_t(block.firstRow + line)].marked() = markedFields;
            if (block.subtotalRow >= 0)
                m_rows[size_t(block.subtotalRow)].marked() = markedFields;
        }
    }
    if (moved) {
        p.changed = true;
        ++p.revision;
        writeFooterCells();
    }
}

void LazyTable::writeFooterCells() const
{
    const Pages& p = *m_pages;
    QStringList& cells = m_rows.back().cells();
    for (qsizetype f = 0; f < p.footerFields.size(); ++f) {
        const int i = p.footerFields[f];
        cells[i] = QString::number(RoundHalfAway(p.footer[size_t(f)], m_footerDecimals), 'f', m_footerDecimals);
    }
}

} // namespace report
