// The paged run of a LazyTable: a narrow pass over the whole result (each
// bill's key and line count, the footer sums), then the bills' rows read a
// run of whole bills at a time by their keys, when first asked for.

#include "ReportCells_p.h"
#include "ReportRunner.h"

#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "ShownSums.h"

#include <QRegularExpression>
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

// The select list's items, split at the commas outside brackets and quotes.
QStringList selectItems(const QString& list)
{
    QStringList items;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            items << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    items << list.mid(start).trimmed();
    return items;
}

// The name an item gives its result column: "expr AS name", "name" or
// "t.name"; empty for an expression without a name.
QString itemName(const QString& item)
{
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+\"?(\\w+)\"?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral("^(?:\\w+\\.)?(\\w+)$"));
    if (const QRegularExpressionMatch m = alias.match(item); m.hasMatch())
        return m.captured(1);
    if (const QRegularExpressionMatch m = column.match(item); m.hasMatch())
        return m.captured(1);
    return {};
}

// What an item computes: "expr AS name" without its name.
QString itemExpression(const QString& item)
{
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+\"?\\w+\"?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(item).remove(alias);
}

// A bare column, so a condition on it means what ordering by it means.
bool isBareColumn(const QString& item)
{
    static const QRegularExpression column(QStringLiteral("^(?:\\w+\\.)?\\w+$"));
    return column.match(item).hasMatch();
}

// An item of an order that names a column: "fcs", "p.fcs DESC",
// "fcs COLLATE merlo_pinyin", `fcs COLLATE "zh-x-icu" ASC` (around the
// column its sort form, translate(replace(fcs, ...), ...)).
struct OrderTerm {
    QString column;
    QString collation; // unquoted; empty for the column's own order
    bool descending = false;
};

std::optional<OrderTerm> orderTerm(const QString& item)
{
    static const QRegularExpression term(
        QStringLiteral("^\\s*((?:\\w+\\.)?\\w+)(?:\\s+COLLATE\\s+(?:\"([^\"]+)\"|(\\w+)))?(?:\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // A name's order on PostgreSQL sorts the column's sort form.
    const QRegularExpressionMatch m = term.match(sql::withoutSortForm(item));
    if (!m.hasMatch())
        return std::nullopt;
    return OrderTerm{m.captured(1), m.captured(2) + m.captured(3),
                     m.captured(4).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0};
}

// "FInterID DESC, FEntryID ASC": the leading column, its direction and the
// collation it is ordered by.
bool leadingOrder(const QString& orderBy, QString* column, bool* descending, QString* collation)
{
    const std::optional<OrderTerm> t = orderTerm(selectItems(orderBy).value(0));
    if (!t)
        return false;
    *column = t->column;
    *descending = t->descending;
    *collation = t->collation;
    return true;
}

// An item of an order without its ASC or DESC and its collation: the
// column it reads.
QString orderedColumn(const QString& item)
{
    if (const std::optional<OrderTerm> t = orderTerm(item))
        return t->column;
    static const QRegularExpression direction(QStringLiteral("\\s+(?:ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return QString(item).remove(direction);
}

// An order with its leading item in the column's own order (its collation
// left out), for reads that place each row by that column's value.
QString withoutLeadingCollation(const QString& orderBy)
{
    QStringList items = selectItems(orderBy);
    const std::optional<OrderTerm> t = orderTerm(items.value(0));
    if (!t || t->collation.isEmpty())
        return orderBy;
    items[0] = t->column + (t->descending ? QStringLiteral(" DESC") : QString());
    return items.join(QStringLiteral(", "));
}

// The order's columns up to the last one a row colour reads (at least the
// leading one): lines grouped by these share their colour. Empty when a
// field the colour reads is not among them.
QStringList runOrder(const QStringList& billOrder, const QStringList& colourFields)
{
    qsizetype last = 0;
    for (const QString& field : colourFields) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < billOrder.size() && at < 0; ++i) {
            if (orderedColumn(billOrder[i]).section(QLatin1Char('.'), -1).compare(field, Qt::CaseInsensitive) == 0)
                at = i;
        }
        if (at < 0)
            return {};
        last = std::max(last, at);
    }
    return billOrder.mid(0, last + 1);
}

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

int findItem(const QStringList& items, const QString& name)
{
    for (int i = 0; i < items.size(); ++i) {
        if (itemName(items[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A whole-number key is told apart as a number (its text would be the same
// test), anything else by its trimmed text.
bool isWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The order's columns that put bills (not lines) in order: the order
// without the line number, and without the bill's key after it (ascending,
// as the bills are put in order by their count), which only settles lines
// of tied bills.
QStringList billOrderOf(const QString& orderBy, const QString& idField)
{
    QStringList order = selectItems(orderBy);
    static const QRegularExpression line(QStringLiteral("^(?:\\w+\\.)?FEntryID(?:\\s+(?:ASC|DESC))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ascending(QStringLiteral("^(?:\\w+\\.)?(\\w+)(?:\\s+ASC)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto keyLast = [&](const QString& o) {
        const QRegularExpressionMatch m = ascending.match(o);
        return m.hasMatch() && m.captured(1).compare(idField, Qt::CaseInsensitive) == 0;
    };
    if (order.size() >= 2 && keyLast(order.last()) && line.match(order[order.size() - 2]).hasMatch())
        order.removeLast();
    while (!order.isEmpty() && line.match(order.last()).hasMatch())
        order.removeLast();
    return order;
}

// Items (each with `null` for no name and `name`, as the collation compares
// it) put in the order the database sorts the program's collation in: no
// name first, last when descending; items of one name keep their order.
template <class Named>
void putInNameOrder(std::vector<Named>& items, bool descending)
{
    const auto before = [](const Named& a, const Named& b) {
        if (a.null || b.null)
            return a.null && !b.null;
        return sql::CompareNames(a.name, b.name) < 0;
    };
    if (descending)
        std::stable_sort(items.begin(), items.end(), [&](const Named& a, const Named& b) { return before(b, a); });
    else
        std::stable_sort(items.begin(), items.end(), before);
}

} // namespace

namespace detail {

// The paged run's first pass, stage by stage. It checks that the definition
// and its statement can be paged, picks the narrow pass's columns, then
// counts the bills: in runs of the order's leading column, bill by bill by
// the database, by their lines in any order, or line by line in the list's
// order (each way falls back to the next where it cannot hold). Last it
// lays out the rows and writes the footer.
class PagedRun {
public:
    PagedRun(const Definition& def, const Filters& filters, const Patterns& patterns, int pageRows)
        : m_def(def), m_filters(filters), m_patterns(patterns), m_pageRows(pageRows)
    {
    }
    std::optional<LazyTable> result();
    // After result(): the list's statement found no row.
    bool foundNothing() const { return m_foundNothing; }
    // The list's statement with conditions no row meets: the whole read's
    // columns without searching the lines again.
    Query emptyQuery() const;

private:
    using Entry = LazyTable::Entry;
    using Block = LazyTable::Pages::Block;
    // A bill counted before its place in the list is known.
    struct Count {
        qint64 key;
        int lines;
        QColor colour;
    };

    // The stages, in the order result() runs them.
    static bool definitionPages(const Definition& def);
    bool readStatement();
    bool chooseNarrowColumns();
    void startTable();
    void planCounting();
    bool readRuns();
    bool blocksFromRuns(QSqlQuery& rq, bool byName);
    void countBills();
    SelectParts billSumsStatement() const;
    bool sumPerBill();
    void countLines();
    void orderByStatement();
    void placeCounts();
    bool ledByNames() const;
    bool readInOrder();
    enum class Lines { Read, Split, Unnamed };
    Lines readLines(bool byName);
    bool putBillsInNameOrder(const std::vector<QVariant>& tagOf);
    void layOutRows();
    void writeFooter();

    const SelectParts& parts() const { return *m_query.parts; }
    // The fields the row colour reads; none without a row colour (a list
    // may name them and colour nothing).
    QStringList colourFields() const { return m_def.rowColour ? m_def.rowColourFields : QStringList(); }
    // The narrow pass over narrowRun, its sums started afresh.
    QSqlQuery narrowPass(const SelectParts& narrowRun);
    // One narrow row's figures into the footer sums.
    void addFigures(const ResultRow& row, bool continued);
    // The footer fields summed by the database in a grouped first pass,
    // each line rounded as its cell shows it, and added into the footer.
    QStringList shownSumItems() const;
    QList<int> shownSumSources(const QSqlRecord& rec) const;
    void addShownSums(const QSqlQuery& row, const QList<int>& at);
    void findColourSources(const QSqlQuery& q);
    QColor colourOf(const ResultRow& row);
    // A whole-number key of one kind throughout.
    bool wholeKey(const QVariant& key, bool firstKey, qint64* k);
    // Two bills tied in the list's order would have their lines mixed by
    // line number: such a list is left to the ordered pass.
    bool tiedWithPrevious(const QSqlQuery& row, int from, int width);
    Entry subtotalRow();
    // The blocks and rows a way of counting left half built, dropped for
    // the next way to start afresh.
    void clearBlocks();

    const Definition& m_def;
    const Filters& m_filters;
    const Patterns& m_patterns;
    const int m_pageRows;

    // The statement and what its select list and order say.
    Query m_query;
    QStringList m_items;
    int m_keyItem = -1;
    int m_voidItem = -1;
    int m_leadItem = -1;
    QString m_orderColumn;
    bool m_descending = true;
    QString m_orderCollation;
    bool m_byKeys = false;

    // The narrow pass: the summed fields and the columns it selects.
    int m_n = 0;
    QList<int> m_summed;
    bool m_whole = false; // reads the whole row
    SelectParts m_narrowParts;

    // How the bills are counted.
    QStringList m_billOrder; // byKeys: the order's columns before the line number
    bool m_counted = false;
    bool m_grouped = false;
    QStringList m_runs;
    // Led by names in the program's collation: each name the runs counted,
    // by its tag (none where two names share one).
    QHash<qint64, QByteArray> m_runNames;

    // What is built.
    LazyTable m_table;
    bool m_subtotals = false;
    const Grouping* m_grouping = nullptr;
    LazyTable::Pages m_pages;
    std::vector<FigureSum> m_total;
    QList<int> m_source; // per summed field, its column in the narrow pass
    int m_voidSource = -1;
    bool m_first = true;
    bool m_foundNothing = false;
    int m_rows = 0;          // rows of the table so far, subtotal rows included
    QList<QColor> m_colours; // each data row's, in order, when the ordered pass colours rows

    // A row's colour is worked out again only when the fields it reads
    // change (a bill's lines mostly share them).
    QList<int> m_colourSources;
    QVariantList m_colourValues;
    QColor m_lastColour;

    // Bills counted before they are put in order.
    std::vector<Count> m_counts;
    QHash<qint64, qsizetype> m_countOf;
    int m_keyType = QMetaType::UnknownType;
    QVariantList m_previousOrder;
};

std::optional<LazyTable> PagedRun::result()
{
    if (!definitionPages(m_def) || !readStatement() || !chooseNarrowColumns())
        return std::nullopt;
    startTable();
    planCounting();
    const bool inRuns = !m_runs.isEmpty() && readRuns();
    if (!inRuns && (m_counted || m_grouped))
        countBills();
    if (!inRuns && !m_counted && !readInOrder())
        return std::nullopt;
    // An empty result is the whole read's (one empty row, its own rules).
    if (m_first) {
        m_foundNothing = true;
        return std::nullopt;
    }
    if (m_grouping)
        m_pages.blocks.back().subtotalRow = m_rows++;
    layOutRows();
    writeFooter();
    m_pages.read.assign(m_pages.blocks.size(), 0);
    m_pages.unread = m_pages.blocks.size();
    m_table.m_pages = std::move(m_pages);
    m_table.readRow(0, false);
    return std::move(m_table);
}

bool PagedRun::definitionPages(const Definition& def)
{
    if (!def.query || def.rows || def.finish || def.keep || def.marks || !def.footerRow)
        return false;
    // Row colours are worked out in the narrow pass, from the fields named.
    if (def.rowColour && def.rowColourFields.isEmpty())
        return false;
    // Blocks keyed by the id field alone are the bills the pages read.
    if (def.grouping && !def.grouping->keyFields.isEmpty()
        && !(def.grouping->keyFields.size() == 1
             && def.grouping->keyFields.first().compare(def.idField, Qt::CaseInsensitive) == 0))
        return false;
    for (const Field& f : def.fields) {
        if (f.late)
            return false;
    }
    return true;
}

bool PagedRun::readStatement()
{
    m_query = m_def.query(m_filters);
    if (!m_query.parts || m_query.parts->statement() != m_query.statement)
        return false;
    if (!leadingOrder(parts().orderBy, &m_orderColumn, &m_descending, &m_orderCollation))
        return false;
    m_items = selectItems(parts().select);
    m_keyItem = findItem(m_items, m_def.idField);
    if (m_keyItem < 0 || !isBareColumn(m_items[m_keyItem]))
        return false;
    // Led by the id field, a run of bills is a range of keys; in another
    // order that keeps each bill's rows together, the bills' keys themselves.
    m_byKeys = itemName(m_orderColumn).compare(m_def.idField, Qt::CaseInsensitive) != 0;
    return !m_byKeys || m_def.billsStayTogether;
}

bool PagedRun::chooseNarrowColumns()
{
    m_n = int(m_def.fields.size());
    for (int i = 0; i < m_n; ++i) {
        if (m_def.fields[i].footer)
            m_summed << i;
    }
    // The narrow pass selects the key and the summed fields (for a field
    // worked out in code, the fields it reads); a field it cannot name in
    // the list makes it read the whole row.
    QStringList narrow{m_items[m_keyItem]};
    QStringList names;
    for (int i : std::as_const(m_summed)) {
        const Field& f = m_def.fields[i];
        const QStringList reads = f.compute ? f.reads : QStringList{f.name};
        if (reads.isEmpty())
            m_whole = true;
        names << reads;
    }
    names << colourFields();
    for (const QString& name : std::as_const(names)) {
        const int at = findItem(m_items, name);
        if (at < 0)
            m_whole = true;
        else if (!narrow.contains(m_items[at]))
            narrow << m_items[at];
    }
    // Void bills' lines are listed but summed nowhere: the narrow pass
    // reads their state, the database's sums leave them out.
    m_voidItem = m_def.voidField.isEmpty() ? -1 : findItem(m_items, m_def.voidField);
    if (!m_def.voidField.isEmpty() && m_voidItem < 0)
        return false;
    if (m_voidItem >= 0 && !narrow.contains(m_items[m_voidItem]))
        narrow << m_items[m_voidItem];
    m_narrowParts = parts();
    if (!m_whole)
        m_narrowParts.select = narrow.join(QStringLiteral(", "));
    return true;
}

void PagedRun::startTable()
{
    m_table = LazyTable::shapedFor(m_def, m_patterns);
    m_subtotals = m_filters.subtotals && m_def.grouping.has_value();
    m_grouping = m_subtotals ? &*m_def.grouping : nullptr;
    m_pages.parts = parts();
    m_pages.binds = m_query.binds;
    m_pages.keyColumn = m_items[m_keyItem];
    m_pages.descending = m_descending;
    m_pages.pageRows = std::max(1, m_pageRows);
    m_pages.byKeys = m_byKeys;
    m_source = QList<int>(m_n, -1);
}

// Keyed by whole numbers, the narrow pass needs no order: each bill's lines
// are counted under its key, and the bills are put in order afterwards (by
// their keys, or, in another order that keeps each bill's rows together, by
// a statement over the bills alone), so the database never sorts the lines.
// Header fields summed on a block's first line only need the lines in
// order; so does a row colour that differs between the lines of one bill.
void PagedRun::planCounting()
{
    bool summedHeader = false;
    for (int i : std::as_const(m_summed))
        summedHeader = summedHeader || (m_subtotals && m_def.fields[i].header);
    m_counted = !summedHeader && !m_whole;
    if (m_counted && m_byKeys) {
        m_billOrder = billOrderOf(parts().orderBy, m_def.idField);
        for (const QString& o : std::as_const(m_billOrder))
            m_counted = m_counted && orderTerm(o).has_value();
        m_counted = m_counted && !m_billOrder.isEmpty() && parts().groupBy.isEmpty();
    }
    // Each bill's line count and shown sums worked out by the database, one
    // row per bill in the list's order, when every summed field is a figure
    // of the list it can round as the cell shows it: reading every line to
    // count it costs the driver more than the database's grouping.
    // SQLite groups by sorting every line, which costs more than reading
    // them; PostgreSQL groups them by hashing, in parallel.
    const Dialect dialect = sql::dialectOf(sql::defaultDb());
    bool summable = m_counted && parts().groupBy.isEmpty();
    for (int i : std::as_const(m_summed)) {
        summable = summable && !m_def.fields[i].compute && findItem(m_items, m_def.fields[i].name) >= 0
                   && m_table.sumDecimals(i) >= 0 && m_table.sumDecimals(i) <= sql::kShownSumMaxDecimals;
    }
    m_grouped = summable && !m_query.orderIndexed && dialect == Dialect::PostgreSQL;
    // Runs (below) are grouped by hashing on PostgreSQL; on SQLite only where
    // an index in the list's order gives the lines grouped already.
    const bool runsGrouped = summable
                             && (dialect == Dialect::PostgreSQL ? !m_query.orderIndexed : m_query.orderIndexed);
    // The bills' own statement repeats the conditions: with search words,
    // matched on every line, matching twice costs more than sorting what
    // matched, so such a list is read in order.
    if (m_byKeys && !m_filters.words.trimmed().isEmpty())
        m_counted = false;
    // An index in the list's order that holds the narrow columns gives the
    // rows in order for the price of reading them.
    if (m_query.orderIndexed)
        m_counted = false;
    m_leadItem = findItem(m_items, itemName(m_orderColumn));
    if (runsGrouped && m_byKeys && !m_grouping && m_leadItem >= 0 && isBareColumn(m_items[m_leadItem]))
        m_runs = runOrder(m_billOrder, colourFields());
}

// A long list led by another column than the bill's key (the statement's
// customer): counted in runs of lines that share that column and the
// order's columns up to the last one the row colour reads. On PostgreSQL
// the database groups and sorts a few hundred runs where bill by bill it
// would group and sort tens of thousands of bills; on SQLite the order's
// index gives the runs without a sort, and the program reads a few hundred
// rows instead of every line. A single value is read as before (bill by
// bill, or line by line), which reads less at first. Led by names in the
// program's own collation, the runs are read in the column's own order
// (the index's, so SQLite still sorts nothing) and put in name order here
// by the collation's own comparison, which is the order the statement
// gives when read whole.
bool PagedRun::readRuns()
{
    const bool byName = ledByNames();
    QStringList select;
    for (const QString& o : std::as_const(m_runs))
        select << orderedColumn(o);
    const QString groupBy = select.join(QStringLiteral(", "));
    select << QStringLiteral("COUNT(*) AS merlo_lines")
           << QStringLiteral("MAX(%1) AS merlo_last").arg(m_items[m_keyItem]) << shownSumItems();
    SelectParts runParts = parts();
    runParts.select = select.join(QStringLiteral(", "));
    runParts.groupBy = groupBy;
    runParts.orderBy = m_runs.join(QStringLiteral(", "));
    if (byName)
        runParts.orderBy = withoutLeadingCollation(runParts.orderBy);
    m_total.assign(size_t(m_n), FigureSum());
    bool inRuns = true;
    try {
        QSqlQuery rq = sql::execWhole(runParts.statement(), m_query.binds);
        inRuns = blocksFromRuns(rq, byName);
    } catch (const DbError&) {
        inRuns = false; // a summed field that is no number there: bill by bill
    }
    if (inRuns) {
        m_first = false;
        m_pages.runs = true;
        m_pages.keyColumn = m_items[m_leadItem];
        m_pages.idColumn = m_items[m_keyItem];
        // Each row read is placed on its run by its value, so the values may
        // come in any order: the column's own lets an index give them.
        m_pages.parts.orderBy = withoutLeadingCollation(m_pages.parts.orderBy);
    } else {
        clearBlocks();
    }
    return inRuns;
}

// Each run a block (put in name order first when byName). A run is read
// whole by its leading value, so none may be longer than kRunLines.
bool PagedRun::blocksFromRuns(QSqlQuery& rq, bool byName)
{
    constexpr int kRunLines = 5000;
    const ResultRow runRow(rq);
    const QSqlRecord rec = rq.record();
    const int linesAt = rec.indexOf(QStringLiteral("merlo_lines"));
    const int lastAt = rec.indexOf(QStringLiteral("merlo_last"));
    findColourSources(rq);
    const QList<int> sumAt = shownSumSources(rec);
    struct Run {
        QVariant key;
        bool null;       // no value
        QByteArray name; // the value as the collation compares it
        int lines;
        QColor colour;
        qint64 lastId;
    };
    std::vector<Run> runs;
    while (rq.next()) {
        const QVariant key = rq.value(0);
        const QVariant last = rq.value(lastAt);
        if (last.typeId() != QMetaType::Int && last.typeId() != QMetaType::LongLong)
            return false;
        runs.push_back({key, key.isNull(), byName && !key.isNull() ? key.toString().toUtf8() : QByteArray(),
                        rq.value(linesAt).toInt(), m_def.rowColour ? colourOf(runRow) : QColor(), last.toLongLong()});
        addShownSums(rq, sumAt);
    }
    if (byName) {
        // Every name counted, for a list read line by line after all.
        bool clash = false;
        for (const Run& run : runs) {
            if (run.null)
                continue;
            const qint64 tag = sql::NameTag(run.name);
            const auto at = m_runNames.constFind(tag);
            clash = clash || (at != m_runNames.cend() && *at != run.name);
            m_runNames.insert(tag, run.name);
        }
        if (clash)
            m_runNames.clear();
        putInNameOrder(runs, m_descending);
    }
    QSet<QString> values;
    int valueLines = 0;
    for (const Run& run : runs) {
        const QString keyText = run.key.toString().trimmed();
        // Runs of one value stand together; another value told apart by the
        // same text elsewhere could not be read apart.
        if (m_pages.blocks.empty() || keyText != m_pages.blocks.back().keyText) {
            if (values.contains(keyText))
                return false;
            values.insert(keyText);
            m_pages.blockOf.insert(keyText, int(m_pages.blocks.size()));
            valueLines = 0;
        }
        valueLines += run.lines;
        if (valueLines > kRunLines)
            return false;
        Block& b = m_pages.blocks.emplace_back();
        b.key = run.key;
        b.keyText = keyText;
        b.firstRow = m_rows;
        b.lines = run.lines;
        b.colour = run.colour;
        b.lastId = run.lastId;
        m_rows += run.lines;
    }
    return values.size() >= 2;
}

// Every bill counted under its whole-number key (by the database, or by
// reading its lines in any order), then put in the list's order.
void PagedRun::countBills()
{
    // Every bill counted and the footer summed by the database.
    const bool perBill = m_grouped && sumPerBill();
    const bool inOrder = perBill && m_byKeys;
    m_counted = perBill || m_counted;
    if (m_counted && !perBill)
        countLines();
    if (m_counted && !inOrder && !m_byKeys) {
        std::sort(m_counts.begin(), m_counts.end(),
                  [this](const Count& a, const Count& b) { return m_descending ? a.key > b.key : a.key < b.key; });
    } else if (m_counted && !inOrder) {
        orderByStatement();
    }
    if (m_counted)
        placeCounts();
    else
        clearBlocks();
}

void PagedRun::clearBlocks()
{
    m_pages.blocks.clear();
    m_pages.blockOf.clear();
    m_colours.clear();
    m_rows = 0;
    m_first = true;
}

// One row per bill: its key, its order's values (as texts, so a day is not
// made a date and time in the program's zone: they only tell ties), the
// fields its colour reads, its line count and its shown sums. Bills keyed in
// the list's order are put in order here, as the count does.
SelectParts PagedRun::billSumsStatement() const
{
    QStringList select{m_items[m_keyItem]};
    QStringList groupBy{m_items[m_keyItem]};
    for (const QString& o : std::as_const(m_billOrder)) {
        const QString column = orderedColumn(o);
        select << QStringLiteral("CAST(%1 AS TEXT) AS merlo_order%2").arg(column).arg(select.size());
        groupBy << column;
    }
    for (const QString& name : colourFields()) {
        // Each is in the list, or the narrow pass reads whole rows and the
        // bills are never summed apart.
        const int at = findItem(m_items, name);
        if (at < 0)
            continue;
        select << m_items[at];
        if (!groupBy.contains(itemExpression(m_items[at]), Qt::CaseInsensitive))
            groupBy << itemExpression(m_items[at]);
    }
    select << QStringLiteral("COUNT(*) AS merlo_lines") << shownSumItems();
    SelectParts bills = parts();
    bills.select = select.join(QStringLiteral(", "));
    bills.groupBy = groupBy.join(QStringLiteral(", "));
    bills.orderBy = m_byKeys ? m_billOrder.join(QStringLiteral(", ")) + QStringLiteral(", ") + m_items[m_keyItem]
                             : QString();
    return bills;
}

bool PagedRun::sumPerBill()
{
    const SelectParts bills = billSumsStatement();
    const int orderWidth = int(m_billOrder.size());
    m_total.assign(size_t(m_n), FigureSum());
    bool perBill = true;
    try {
        QSqlQuery bq = sql::execWhole(bills.statement(), m_query.binds);
        const ResultRow billRow(bq);
        const QSqlRecord rec = bq.record();
        const int linesAt = rec.indexOf(QStringLiteral("merlo_lines"));
        findColourSources(bq);
        const QList<int> sumAt = shownSumSources(rec);
        while (perBill && bq.next()) {
            qint64 k = 0;
            // A bill met twice has lines that differ in the order or the
            // colour; a tie mixes two bills' lines.
            if (!wholeKey(bq.value(0), m_counts.empty(), &k) || m_countOf.contains(k)
                || (m_byKeys && tiedWithPrevious(bq, 1, orderWidth))) {
                perBill = false;
                break;
            }
            m_countOf.insert(k, qsizetype(m_counts.size()));
            m_counts.push_back({k, bq.value(linesAt).toInt(), m_def.rowColour ? colourOf(billRow) : QColor()});
            addShownSums(bq, sumAt);
        }
    } catch (const DbError&) {
        perBill = false; // a summed field that is no number there: the lines are read
    }
    if (!perBill) {
        m_counts.clear();
        m_countOf.clear();
        m_previousOrder.clear();
    }
    return perBill;
}

// The narrow pass in no order: each line counted under its bill's key.
void PagedRun::countLines()
{
    SelectParts unordered = m_narrowParts;
    unordered.orderBy.clear();
    QSqlQuery nq = narrowPass(unordered);
    const ResultRow row(nq);
    const int keySource = nq.record().indexOf(m_def.idField);
    findColourSources(nq);
    qint64 previous = 0;
    qsizetype at = -1;
    while (m_counted && nq.next()) {
        qint64 k = 0;
        if (!wholeKey(nq.value(keySource), at < 0, &k)) {
            m_counted = false; // keys of another kind: counted in order below
            break;
        }
        const QColor colour = m_def.rowColour ? colourOf(row) : QColor();
        if (at < 0 || k != previous) {
            auto it = m_countOf.constFind(k);
            if (it == m_countOf.cend()) {
                it = m_countOf.insert(k, qsizetype(m_counts.size()));
                m_counts.push_back({k, 0, colour});
            }
            at = *it;
            previous = k;
        }
        Count& c = m_counts[size_t(at)];
        if (colour != c.colour)
            m_counted = false; // lines of one bill in different colours
        ++c.lines;
        addFigures(row, false);
    }
}

// The bills in the list's order: one row per bill. Two bills tied in it
// would have their lines mixed by line number, and a bill in two places is
// split: both are left to the ordered pass.
void PagedRun::orderByStatement()
{
    SelectParts bills = parts();
    QStringList columns{m_items[m_keyItem]};
    for (const QString& o : std::as_const(m_billOrder))
        columns << orderedColumn(o);
    bills.select = columns.join(QStringLiteral(", "));
    bills.groupBy = bills.select;
    bills.orderBy = m_billOrder.join(QStringLiteral(", ")) + QStringLiteral(", ") + m_items[m_keyItem];
    QSqlQuery bq = sql::execStreaming(bills.statement(), m_query.binds);
    std::vector<Count> ordered;
    ordered.reserve(m_counts.size());
    std::vector<char> placed(m_counts.size(), 0);
    const int width = int(columns.size()) - 1;
    while (bq.next()) {
        const auto it = m_countOf.constFind(bq.value(0).toLongLong());
        if (it == m_countOf.cend() || placed[size_t(*it)] || tiedWithPrevious(bq, 1, width)) {
            m_counted = false; // a bill in two places, one the count did not see, or a tie
            break;
        }
        placed[size_t(*it)] = 1;
        ordered.push_back(m_counts[size_t(*it)]);
    }
    m_counted = m_counted && ordered.size() == m_counts.size();
    m_counts = std::move(ordered);
}

// The counted bills as blocks, in order; the text of a key is written once
// per bill.
void PagedRun::placeCounts()
{
    m_pages.blocks.reserve(m_counts.size());
    for (const Count& c : m_counts) {
        if (m_grouping && !m_first)
            m_pages.blocks.back().subtotalRow = m_rows++;
        Block& b = m_pages.blocks.emplace_back();
        b.key = m_keyType == QMetaType::Int ? QVariant(int(c.key)) : QVariant(c.key);
        b.keyText = QString::number(c.key);
        if (m_byKeys)
            m_pages.blockOf.insert(b.keyText, int(m_pages.blocks.size()) - 1);
        b.firstRow = m_rows;
        b.lines = c.lines;
        b.colour = c.colour;
        m_rows += c.lines;
        m_first = false;
    }
}

bool PagedRun::ledByNames() const
{
    return m_orderCollation.compare(QLatin1String(sql::kNameCollation), Qt::CaseInsensitive) == 0;
}

// The narrow pass in the list's order, line by line; false where the order
// splits a bill (the list is then read whole). Led by names in the
// program's own collation, a list an index gives in the column's own order
// is read in that order and each name's bills are then moved into name
// order: sorting every line by the collation costs the database twice the
// read. Each line gives its name's tag (a number: reading every line's name
// costs half as much again), the names come from the runs counted before.
bool PagedRun::readInOrder()
{
    if (ledByNames() && m_query.orderIndexed && m_byKeys && !m_grouping && m_leadItem >= 0
        && isBareColumn(m_items[m_leadItem]) && !m_runNames.isEmpty()) {
        const Lines read = readLines(true);
        if (read != Lines::Unnamed)
            return read == Lines::Read;
        clearBlocks();
    }
    return readLines(false) == Lines::Read;
}

PagedRun::Lines PagedRun::readLines(bool byName)
{
    SelectParts narrow = m_narrowParts;
    if (byName) {
        narrow.orderBy = withoutLeadingCollation(narrow.orderBy);
        narrow.select += QStringLiteral(", %1(%2) AS merlo_name_tag")
                             .arg(QLatin1String(sql::kNameTagFunction), itemExpression(m_items[m_leadItem]));
    }
    QSqlQuery nq = narrowPass(narrow);
    const ResultRow row(nq);
    const int keySource = nq.record().indexOf(m_def.idField);
    const int tagSource = byName ? nq.record().indexOf(QStringLiteral("merlo_name_tag")) : -1;
    std::vector<QVariant> tagOf; // each bill's name's
    findColourSources(nq);
    QVariant previousKey;
    while (nq.next()) {
        const QVariant key = nq.value(keySource);
        bool sameBlock = false;
        if (!m_first) {
            if (isWholeNumber(key) && isWholeNumber(previousKey) && key.typeId() == previousKey.typeId())
                sameBlock = key == previousKey;
            else
                sameBlock = key.toString().trimmed() == m_pages.blocks.back().keyText;
        }
        if (!sameBlock) {
            const QString keyText = key.toString().trimmed();
            if (m_byKeys) {
                // A bill met again further down is split by the order.
                if (m_pages.blockOf.contains(keyText))
                    return Lines::Split;
                m_pages.blockOf.insert(keyText, int(m_pages.blocks.size()));
            }
            if (m_grouping && !m_first)
                m_pages.blocks.back().subtotalRow = m_rows++;
            Block& b = m_pages.blocks.emplace_back();
            b.key = key;
            b.keyText = keyText;
            b.firstRow = m_rows;
            if (byName)
                tagOf.push_back(nq.value(tagSource));
        }
        if (m_def.rowColour)
            m_colours.push_back(colourOf(row));
        addFigures(row, m_subtotals && sameBlock);
        ++m_pages.blocks.back().lines;
        ++m_rows;
        previousKey = key;
        m_first = false;
    }
    if (byName) {
        if (!putBillsInNameOrder(tagOf))
            return Lines::Unnamed;
        // Each row read is placed on its bill by the bill's key.
        m_pages.parts.orderBy = withoutLeadingCollation(m_pages.parts.orderBy);
    }
    return Lines::Read;
}

// The bills read in the leading column's own order moved, a name's bills
// together and in their order, into the order of the program's collation
// (no name first, last when descending), as the database sorts by it. No
// subtotal rows stand between them. False for a tag of a name the runs did
// not count (saved since).
bool PagedRun::putBillsInNameOrder(const std::vector<QVariant>& tagOf)
{
    struct Name {
        size_t first;
        size_t count;
        bool null;
        QByteArray name;
    };
    std::vector<Name> names;
    for (size_t b = 0; b < tagOf.size(); ++b) {
        const QVariant& tag = tagOf[b];
        if (!names.empty()) {
            const QVariant& last = tagOf[names.back().first];
            if (tag.isNull() == last.isNull() && (tag.isNull() || tag.toLongLong() == last.toLongLong())) {
                ++names.back().count;
                continue;
            }
        }
        Name& n = names.emplace_back(Name{b, 1, tag.isNull(), {}});
        if (!n.null) {
            const auto known = m_runNames.constFind(tag.toLongLong());
            if (known == m_runNames.cend())
                return false;
            n.name = *known;
        }
    }
    putInNameOrder(names, m_descending);
    std::vector<Block> blocks;
    blocks.reserve(m_pages.blocks.size());
    QList<QColor> colours;
    colours.reserve(m_colours.size());
    int row = 0;
    for (const Name& n : names) {
        for (size_t b = n.first; b < n.first + n.count; ++b) {
            Block& moved = blocks.emplace_back(std::move(m_pages.blocks[b]));
            if (!m_colours.isEmpty()) {
                for (int line = 0; line < moved.lines; ++line)
                    colours.push_back(m_colours[moved.firstRow + line]);
            }
            moved.firstRow = row;
            row += moved.lines;
            m_pages.blockOf[moved.keyText] = int(blocks.size()) - 1;
        }
    }
    m_pages.blocks = std::move(blocks);
    if (!m_colours.isEmpty())
        m_colours = std::move(colours);
    return true;
}

// The rows laid out once their number is known: a long list's rows are most
// of what a search keeps, and growing them row by row would copy them over
// and over.
void PagedRun::layOutRows()
{
    LazyTable& t = m_table;
    t.m_rows.reserve(size_t(m_rows) + 1);
    // Every subtotal row starts as one shared blank row (its texts are
    // copied only once its bill is read and summed).
    const Entry blankSubtotal = m_grouping ? subtotalRow() : Entry();
    qsizetype dataRow = 0;
    for (const Block& b : m_pages.blocks) {
        for (int line = 0; line < b.lines; ++line) {
            Entry& e = t.m_rows.emplace_back();
            e.number = int(t.m_rows.size());
            e.values = LazyTable::kUnread;
            e.continued = m_subtotals && line > 0;
            e.colour = t.colourIndex(m_colours.isEmpty() ? b.colour : m_colours[dataRow]);
            ++dataRow;
        }
        if (b.subtotalRow >= 0)
            t.m_rows.push_back(blankSubtotal);
    }
    for (int i = 0; i < m_n; ++i) {
        if (m_subtotals && m_def.fields[i].subtotal)
            m_pages.subtotalled << i;
    }
}

void PagedRun::writeFooter()
{
    m_table.appendFooter(m_def, m_total);
}

QSqlQuery PagedRun::narrowPass(const SelectParts& narrowRun)
{
    // Every row of the narrow pass is read at once and only once: straight
    // from the driver.
    QSqlQuery nq = sql::execStreaming(narrowRun.statement(), m_query.binds);
    const QSqlRecord rec = nq.record();
    for (int i : std::as_const(m_summed))
        m_source[i] = m_def.fields[i].compute ? -1 : rec.indexOf(m_def.fields[i].name);
    m_voidSource = m_voidItem >= 0 ? rec.indexOf(m_def.voidField) : -1;
    m_total.assign(size_t(m_n), FigureSum());
    return nq;
}

void PagedRun::addFigures(const ResultRow& row, bool continued)
{
    if (m_voidSource >= 0 && funclib::isVoidState(row.value(m_voidSource)))
        return;
    for (int i : std::as_const(m_summed)) {
        const Field& f = m_def.fields[i];
        const QVariant value = f.compute ? f.compute(row) : (m_source[i] >= 0 ? row.value(m_source[i]) : QVariant());
        const double v = m_table.shownValue(value, i, continued);
        m_total[size_t(i)].add(v, continued && f.header ? -1 : m_table.sumDecimals(i, value));
    }
}

QStringList PagedRun::shownSumItems() const
{
    QStringList l;
    for (int i : std::as_const(m_summed)) {
        QString figure = itemExpression(m_items[findItem(m_items, m_def.fields[i].name)]);
        if (m_voidItem >= 0)
            figure = QStringLiteral("CASE WHEN %1 THEN %2 END")
                         .arg(funclib::stateNotVoid(itemExpression(m_items[m_voidItem])), figure);
        l << sql::ShownUnitsSum(figure, m_table.sumDecimals(i)) + QStringLiteral(" AS merlo_sum%1").arg(i);
    }
    return l;
}

QList<int> PagedRun::shownSumSources(const QSqlRecord& rec) const
{
    QList<int> at(m_n, -1);
    for (int i : std::as_const(m_summed))
        at[i] = rec.indexOf(QStringLiteral("merlo_sum%1").arg(i));
    return at;
}

void PagedRun::addShownSums(const QSqlQuery& row, const QList<int>& at)
{
    for (int i : std::as_const(m_summed)) {
        const QVariant units = row.value(at[i]);
        if (!units.isNull())
            m_total[size_t(i)].addUnits(std::llround(units.toDouble()), m_table.sumDecimals(i));
    }
}

void PagedRun::findColourSources(const QSqlQuery& q)
{
    m_colourSources.clear();
    m_colourValues.clear();
    const QSqlRecord rec = q.record();
    for (const QString& name : colourFields())
        m_colourSources << rec.indexOf(name);
    // A field missing from the result: asked on every row.
    if (m_colourSources.contains(-1))
        m_colourSources.clear();
}

QColor PagedRun::colourOf(const ResultRow& row)
{
    bool same = !m_colourValues.isEmpty();
    for (qsizetype i = 0; i < m_colourSources.size(); ++i) {
        const QVariant v = row.value(m_colourSources[i]);
        if (i >= m_colourValues.size()) {
            m_colourValues << v;
            same = false;
        } else if (same
                   && (v.typeId() != m_colourValues[i].typeId() || v.isNull() != m_colourValues[i].isNull()
                       || v != m_colourValues[i])) {
            same = false;
        }
        m_colourValues[i] = v;
    }
    if (!same)
        m_lastColour = m_def.rowColour(row);
    return m_lastColour;
}

bool PagedRun::wholeKey(const QVariant& key, bool firstKey, qint64* k)
{
    const int type = key.typeId();
    if ((type != QMetaType::Int && type != QMetaType::LongLong) || (!firstKey && type != m_keyType))
        return false;
    m_keyType = type;
    *k = key.toLongLong();
    return true;
}

bool PagedRun::tiedWithPrevious(const QSqlQuery& row, int from, int width)
{
    bool tied = !m_previousOrder.isEmpty();
    for (int i = from; i < from + width; ++i) {
        const QVariant v = row.value(i);
        const qsizetype at = i - from;
        if (tied
            && (m_previousOrder.size() <= at || v.typeId() != m_previousOrder[at].typeId()
                || v.isNull() != m_previousOrder[at].isNull() || v != m_previousOrder[at]))
            tied = false;
        if (m_previousOrder.size() <= at)
            m_previousOrder << v;
        else
            m_previousOrder[at] = v;
    }
    return tied;
}

PagedRun::Entry PagedRun::subtotalRow()
{
    Entry e;
    e.kind = Row::Kind::Subtotal;
    e.cells() = QStringList(m_n, QString());
    e.colour = m_table.colourIndex(m_grouping->colour);
    const int captionAt = m_table.fieldIndex(m_grouping->captionField);
    if (captionAt >= 0)
        e.cells()[captionAt] = m_grouping->caption;
    return e;
}

} // namespace detail

namespace detail {

Query PagedRun::emptyQuery() const
{
    SelectParts none = parts();
    none.where = none.where.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(%1) AND 1 = 0").arg(none.where);
    Query q;
    q.statement = none.statement();
    q.binds = m_query.binds;
    return q;
}

std::optional<LazyTable> RunPagedOrEmpty(const Definition& def, const Filters& filters, const Patterns& patterns)
{
    PagedRun run(def, filters, patterns, 300);
    if (std::optional<LazyTable> paged = run.result())
        return paged;
    if (!run.foundNothing())
        return std::nullopt;
    // Searching every line again to learn that none is found costs as much
    // as the search itself (a year's lines with words that match nothing);
    // the database answers a false condition without reading a line.
    const Query none = run.emptyQuery();
    QSqlQuery result = sql::exec(none.statement, none.binds);
    return BuildLazy(def, result, filters.subtotals, patterns);
}

} // namespace detail

std::optional<LazyTable> RunPaged(const Definition& def, const Filters& filters, const Patterns& patterns, int pageRows)
{
    return detail::PagedRun(def, filters, patterns, pageRows).result();
}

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
            return changed(); // more lines than counted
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
    std::vector<QVariant> values;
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
            double sum = 0;
            for (int line = 0; line < block.lines; ++line) {
                const Entry& e = m_rows[size_t(block.firstRow + line)];
                if (!e.uncounted)
                    sum += shownNumber(e, i);
            }
            if (sum != 0)
                sub.cells()[i] = FormatNumber(sum, m_patterns.of(*m_defFields[i].subtotal));
        }
    }
}

} // namespace report
