// The whole read of a LazyTable: every row of one statement kept as read,
// the subtotal rows and the footer summed at once.

#include "ReportCells_p.h"
#include "ReportRunner.h"

#include "ExactDecimal.h"
#include "FuncLibCommon.h"
#include "NumberFormat.h"

#include <QHash>
#include <QSqlRecord>

#include <mutex>

namespace report {

namespace detail {

// The room a definition's last whole read ended with, where the driver does
// not tell a result's size (SQLite). A search repeated asks for its arrays
// at those sizes at once and so takes the blocks the last result let go
// (rowarrays::Reuse) instead of growing through memory touched afresh.
struct Room {
    size_t values = 0;
    size_t rows = 0;
};

namespace {

struct LastRooms {
    std::mutex mutex;
    QHash<QString, Room> byKey;
};

LastRooms& lastRooms()
{
    static LastRooms r;
    return r;
}

// The room kept while the rows fill at least half of it (a result grown by
// doubling, or the same result again); a result much smaller than its room
// asks for its own size next time, so a month read after a year does not
// hold the year's room for good.
size_t roomFor(size_t used, size_t capacity)
{
    return used * 2 > capacity ? capacity : used;
}

} // namespace

// The whole read's rows, stage by stage: each result row's values kept (its
// texts are written when it is first read), every row written at once
// where late sums, rows left out or marked cells need the texts, then the
// last block closed and the subtotal rows and the footer summed.
class LazyBuild {
public:
    LazyBuild(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns)
        : m_def(def), m_query(query), m_patterns(patterns), m_subtotals(subtotals && def.grouping.has_value()),
          m_n(int(def.fields.size())), m_table(LazyTable::shapedFor(def, patterns))
    {
    }
    LazyTable result();

private:
    using Entry = LazyTable::Entry;

    // The stages, in the order result() runs them.
    void findSources();
    void readRows();
    void writeLateSums();
    void writeRows();
    void keepRows();
    void markRows();
    void closeLastBlock();
    void sumRows();
    void writeFooter();

    // The current result row's block key.
    QString keyOf() const;
    Entry blankRow(Row::Kind kind) const;
    // A row's cells by field name, as keep and marks ask for them, each
    // written as it is asked for.
    auto cellReader(const Entry& e) const
    {
        return [this, &e](const QString& field) {
            const int at = m_table.fieldIndex(field);
            return at < 0 ? QString() : m_table.fieldCell(e, at);
        };
    }

    const Definition& m_def;
    QSqlQuery& m_query;
    const Patterns& m_patterns;
    bool m_subtotals;
    const int m_n;
    LazyTable m_table;
    // Each selected field's place in the result, found once.
    QList<int> m_source;
    int m_voidSource = -1;
    QList<int> m_keySources;
    std::vector<FigureSum> m_total; // the footer's sums
    Room m_read;                    // the values and rows readRows laid out
};

LazyTable LazyBuild::result()
{
    findSources();
    readRows();
    writeLateSums();
    // Rows the definition leaves out go before anything is summed; those
    // left are numbered again. Then the marked cells, which read whole rows;
    // the test of a row writes only the cells it reads, the rest wait until
    // the row is read.
    if (m_def.marks)
        writeRows();
    if (m_def.keep)
        keepRows();
    if (m_def.marks)
        markRows();
    closeLastBlock();
    sumRows();
    if (m_def.footerRow)
        writeFooter();
    if (m_query.size() < 0 && !m_def.key.isEmpty()) {
        LastRooms& r = lastRooms();
        const std::lock_guard<std::mutex> lock(r.mutex);
        r.byKey.insert(m_def.key, Room{roomFor(m_read.values, m_table.m_values.capacity()),
                                       roomFor(m_read.rows, m_table.m_rows.capacity())});
    }
    return std::move(m_table);
}

void LazyBuild::findSources()
{
    const QSqlRecord rec = m_query.record();
    m_source = QList<int>(m_n, -1);
    for (int i = 0; i < m_n; ++i) {
        if (!m_def.fields[i].compute && !m_def.fields[i].late)
            m_source[i] = rec.indexOf(m_def.fields[i].name);
    }
    m_voidSource = m_def.voidField.isEmpty() ? -1 : rec.indexOf(m_def.voidField);
    const QStringList keyFields = m_def.grouping && !m_def.grouping->keyFields.isEmpty() ? m_def.grouping->keyFields
                                                                                         : QStringList{m_def.idField};
    for (const QString& k : keyFields)
        m_keySources << rec.indexOf(k);
}

QString LazyBuild::keyOf() const
{
    if (m_keySources.size() == 1)
        return m_keySources[0] >= 0 ? m_query.value(m_keySources[0]).toString().trimmed() : QString();
    QString key;
    for (int i = 0; i < m_keySources.size(); ++i) {
        if (i > 0)
            key += kKeySeparator;
        if (m_keySources[i] >= 0)
            key += m_query.value(m_keySources[i]).toString().trimmed();
    }
    return key;
}

// Each result row's values kept, its block's subtotal row placed before the
// next block's first row.
void LazyBuild::readRows()
{
    LazyTable& t = m_table;
    QString previousKey;
    bool first = true;
    const ResultRow row(m_query);
    // Where the driver holds the whole result (PostgreSQL) its rows are laid
    // out at once: grown as read, the values moved at every growth and each
    // size asked afresh, which no block the last search left fits.
    if (const int expected = m_query.size(); expected > 0) {
        t.m_values.reserve(size_t(expected) * size_t(m_n));
        // A block's subtotal row at most once a line, the last block's and
        // the footer besides.
        t.m_rows.reserve(size_t(expected) * (m_subtotals ? 2 : 1) + 2);
    } else if (expected < 0 && !m_def.key.isEmpty()) {
        Room last;
        {
            LastRooms& r = lastRooms();
            const std::lock_guard<std::mutex> lock(r.mutex);
            last = r.byKey.value(m_def.key);
        }
        t.m_values.reserve(last.values);
        t.m_rows.reserve(last.rows);
    }
    while (m_query.next()) {
        const QString key = keyOf();
        const bool sameBlock = !first && key == previousKey;
        if (m_subtotals && !first && !sameBlock)
            t.m_rows.push_back(blankRow(Row::Kind::Subtotal));
        Entry e;
        e.number = int(t.m_rows.size()) + 1;
        e.values = qsizetype(t.m_values.size());
        e.continued = m_subtotals && sameBlock;
        e.uncounted = m_voidSource >= 0 && funclib::isVoidState(m_query.value(m_voidSource));
        for (int i = 0; i < m_n; ++i) {
            const Field& f = m_def.fields[i];
            t.m_values.push_back(f.compute ? f.compute(row)
                                           : (m_source[i] >= 0 ? m_query.value(m_source[i]) : QVariant()));
        }
        if (m_def.rowColour)
            e.colour = t.colourIndex(m_def.rowColour(row));
        t.m_rows.push_back(std::move(e));
        previousKey = key;
        first = false;
    }
    m_read = Room{t.m_values.size(), t.m_rows.size()};
}

// A late field that is summed is written on every row now (its sums need
// it); other rows wait until they are read.
void LazyBuild::writeLateSums()
{
    bool lateSums = false;
    for (const Field& f : m_def.fields)
        lateSums = lateSums || (f.late && (f.footer || f.subtotal));
    if (lateSums)
        writeRows();
}

// Every row not written yet written, and the kept values let go.
void LazyBuild::writeRows()
{
    for (Entry& e : m_table.m_rows) {
        if (e.values >= 0) {
            e.cells() = m_table.writeRow(e);
            e.values = -1;
        }
    }
    m_table.m_values.clear();
}

void LazyBuild::keepRows()
{
    LazyTable& t = m_table;
    std::vector<Entry, RowsAllocator<Entry>> kept;
    kept.reserve(t.m_rows.size());
    for (Entry& e : t.m_rows) {
        if (e.kind != Row::Kind::Data || m_def.keep(cellReader(e)))
            kept.push_back(std::move(e));
    }
    t.m_rows = std::move(kept);
    int number = 0;
    for (Entry& e : t.m_rows)
        e.number = e.kind == Row::Kind::Data ? ++number : 0;
}

void LazyBuild::markRows()
{
    for (Entry& e : m_table.m_rows) {
        if (e.kind != Row::Kind::Data)
            continue;
        for (const QString& f : m_def.marks(cellReader(e))) {
            const int at = m_table.fieldIndex(f);
            if (at >= 0 && !std::as_const(e).marked().contains(at))
                e.marked() << at;
        }
    }
}

// The last block's subtotal; with no result at all it stands in the one
// empty row and carries no sums.
void LazyBuild::closeLastBlock()
{
    if (m_subtotals && m_table.m_rows.empty() && !m_def.grouping->subtotalWhenEmpty)
        m_subtotals = false;
    if (m_subtotals)
        m_table.m_rows.push_back(blankRow(Row::Kind::Subtotal));
    else if (m_table.m_rows.empty() && m_def.blankWhenEmpty)
        m_table.m_rows.push_back(blankRow(Row::Kind::Data));
}

// Subtotals: the displayed cells of each block summed, each sum that is not
// 0 written with its pattern; the footer: sums over the result rows only.
void LazyBuild::sumRows()
{
    LazyTable& t = m_table;
    QList<int> summed;
    for (int i = 0; i < m_n; ++i) {
        if (m_def.fields[i].footer || (m_subtotals && m_def.fields[i].subtotal))
            summed << i;
    }
    std::vector<numbertext::ExactDecimal> running(static_cast<size_t>(m_n));
    m_total.assign(static_cast<size_t>(m_n), FigureSum());
    const Grouping* g = m_subtotals ? &*m_def.grouping : nullptr;
    const int captionAt = g ? t.fieldIndex(g->captionField) : -1;
    for (Entry& e : t.m_rows) {
        if (e.kind == Row::Kind::Data) {
            if (e.uncounted)
                continue;
            for (int i : std::as_const(summed)) {
                const double v = t.shownNumber(e, i);
                running[i] += numbertext::ExactDecimal::FromFigure(v);
                m_total[size_t(i)].add(v, e.values < 0 ? -1 : t.sumDecimals(i, t.m_values[size_t(e.values + i)]));
            }
            continue;
        }
        if (!g)
            continue;
        e.colour = t.colourIndex(g->colour);
        if (captionAt >= 0)
            e.cells()[captionAt] = g->caption;
        for (int i = 0; i < m_n; ++i) {
            if (m_def.fields[i].subtotal && !running[i].isZero())
                e.cells()[i] = FormatNumber(running[i].toDouble(), m_patterns.of(*m_def.fields[i].subtotal));
            running[i] = {};
        }
    }
}

void LazyBuild::writeFooter()
{
    m_table.appendFooter(m_def, m_total);
}

LazyBuild::Entry LazyBuild::blankRow(Row::Kind kind) const
{
    Entry e;
    e.kind = kind;
    e.cells() = QStringList(m_n, QString());
    return e;
}

} // namespace detail

LazyTable BuildLazy(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns)
{
    return detail::LazyBuild(def, query, subtotals, patterns).result();
}

} // namespace report
