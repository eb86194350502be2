// The paged run's first pass: the narrow pass over the whole result that
// counts every bill's lines and sums the footer, and lays out the table's
// rows. The bills' rows themselves are read later (LazyPages.cpp).

#include "PagedRun_p.h"
#include "Schema.h"
#include "SelectText_p.h"

#include "FuncLibCommon.h"
#include "NumberFormat.h"
#include "ShownSums.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

using namespace detail;

namespace {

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

} // namespace

namespace detail {

std::optional<LazyTable> PagedRun::result()
{
    if (!definitionPages(m_def))
        return std::nullopt;
    std::optional<PagedStatement> st = readStatement();
    if (!st || !chooseNarrowColumns(*st))
        return std::nullopt;
    CountPlan plan;
    Tally tally;
    startTable(*st, plan, tally);
    planCounting(*st, plan, tally);
    // One state of the database from the count to the first page; on SQLite
    // a footer that may be shared out gets its readers pinned to it.
    const bool mayShare = plan.totalled && sql::dialectOf(sql::defaultDb()) == Dialect::SQLite
                          && schema::isKnownTable(st->parts().from.trimmed());
    m_snapshot = std::make_unique<sql::ReadSnapshot>(mayShare ? sql::ReadShares() : 0);
    const auto done = qScopeGuard([this] { m_snapshot.reset(); });
    const bool inRuns = !plan.runs.isEmpty() && readRuns(*st, plan, tally);
    if (!inRuns && (plan.counted || plan.grouped))
        countBills(*st, plan, tally);
    if (!inRuns && !plan.counted && !readInOrder(*st, plan, tally))
        return std::nullopt;
    // An empty result is the whole read's (one empty row, its own rules).
    if (tally.first) {
        m_emptyQuery = noRowsQuery(*st);
        return std::nullopt;
    }
    if (plan.grouping)
        tally.pages.blocks.back().subtotalRow = tally.rows++;
    layOutRows(*st, plan, tally);
    writeFooter(tally);
    // What later reads hold the bills' figures against.
    tally.pages.footerFields = st->summed;
    for (int i : std::as_const(st->summed))
        tally.pages.footer.push_back(tally.total[size_t(i)].value());
    tally.pages.marked.assign(tally.pages.blocks.size(), 0);
    tally.pages.read.assign(tally.pages.blocks.size(), 0);
    tally.pages.unread = tally.pages.blocks.size();
    tally.table.m_pages = std::move(tally.pages);
    tally.table.readRow(0, false);
    return std::move(tally.table);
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

std::optional<PagedRun::PagedStatement> PagedRun::readStatement() const
{
    PagedStatement st;
    st.query = m_def.query(m_filters);
    if (!st.query.parts || st.query.parts->statement() != st.query.statement)
        return std::nullopt;
    if (!leadingOrder(st.parts().orderBy, &st.orderColumn, &st.descending, &st.orderCollation))
        return std::nullopt;
    st.items = selectItems(st.parts().select);
    st.keyItem = findItem(st.items, m_def.idField);
    if (st.keyItem < 0 || !isBareColumn(st.items[st.keyItem]))
        return std::nullopt;
    // Led by the id field, a run of bills is a range of keys; in another
    // order that keeps each bill's rows together, the bills' keys themselves.
    st.byKeys = itemName(st.orderColumn).compare(m_def.idField, Qt::CaseInsensitive) != 0;
    if (st.byKeys && !m_def.billsStayTogether)
        return std::nullopt;
    return st;
}

bool PagedRun::chooseNarrowColumns(PagedStatement& st) const
{
    st.n = int(m_def.fields.size());
    for (int i = 0; i < st.n; ++i) {
        if (m_def.fields[i].footer)
            st.summed << i;
    }
    // The narrow pass selects the key and the summed fields (for a field
    // worked out in code, the fields it reads); a field it cannot name in
    // the list makes it read the whole row.
    QStringList narrow{st.items[st.keyItem]};
    QStringList names;
    for (int i : std::as_const(st.summed)) {
        const Field& f = m_def.fields[i];
        const QStringList reads = f.compute ? f.reads : QStringList{f.name};
        if (reads.isEmpty())
            st.whole = true;
        names << reads;
    }
    names << colourFields();
    for (const QString& name : std::as_const(names)) {
        const int at = findItem(st.items, name);
        if (at < 0)
            st.whole = true;
        else if (!narrow.contains(st.items[at]))
            narrow << st.items[at];
    }
    // Void bills' lines are listed but summed nowhere: the narrow pass
    // reads their state, the database's sums leave them out.
    st.voidItem = m_def.voidField.isEmpty() ? -1 : findItem(st.items, m_def.voidField);
    if (!m_def.voidField.isEmpty() && st.voidItem < 0)
        return false;
    if (st.voidItem >= 0 && !narrow.contains(st.items[st.voidItem]))
        narrow << st.items[st.voidItem];
    st.narrowParts = st.parts();
    if (!st.whole)
        st.narrowParts.select = narrow.join(QStringLiteral(", "));
    return true;
}

void PagedRun::startTable(const PagedStatement& st, CountPlan& plan, Tally& tally) const
{
    tally.table = LazyTable::shapedFor(m_def, m_patterns);
    plan.subtotals = m_filters.subtotals && m_def.grouping.has_value();
    plan.grouping = plan.subtotals ? &*m_def.grouping : nullptr;
    tally.pages.parts = st.parts();
    tally.pages.binds = st.query.binds;
    tally.pages.keyColumn = st.items[st.keyItem];
    tally.pages.descending = st.descending;
    tally.pages.pageRows = std::max(1, m_pageRows);
    tally.pages.byKeys = st.byKeys;
    tally.source = QList<int>(st.n, -1);
}

// Keyed by whole numbers, the narrow pass needs no order: each bill's lines
// are counted under its key, and the bills are put in order afterwards (by
// their keys, or, in another order that keeps each bill's rows together, by
// a statement over the bills alone), so the database never sorts the lines.
// Header fields summed on a block's first line only need the lines in
// order; so does a row colour that differs between the lines of one bill.
void PagedRun::planCounting(const PagedStatement& st, CountPlan& plan, const Tally& tally) const
{
    bool summedHeader = false;
    for (int i : std::as_const(st.summed))
        summedHeader = summedHeader || (plan.subtotals && m_def.fields[i].header);
    plan.counted = !summedHeader && !st.whole;
    if (plan.counted && st.byKeys) {
        plan.billOrder = billOrderOf(st.parts().orderBy, m_def.idField);
        for (const QString& o : std::as_const(plan.billOrder))
            plan.counted = plan.counted && orderTerm(o).has_value();
        plan.counted = plan.counted && !plan.billOrder.isEmpty() && st.parts().groupBy.isEmpty();
    }
    // Each bill's line count and shown sums worked out by the database, one
    // row per bill in the list's order, when every summed field is a figure
    // of the list it can round as the cell shows it: reading every line to
    // count it costs the driver more than the database's grouping.
    // SQLite groups by sorting every line, which costs more than reading
    // them; PostgreSQL groups them by hashing, in parallel.
    const Dialect dialect = sql::dialectOf(sql::defaultDb());
    bool summable = plan.counted && st.parts().groupBy.isEmpty();
    for (int i : std::as_const(st.summed)) {
        summable = summable && !sumFigure(st, i).isEmpty() && tally.table.sumDecimals(i) >= 0
                   && tally.table.sumDecimals(i) <= sql::kShownSumMaxDecimals;
    }
    plan.grouped = summable && !st.query.orderIndexed && dialect == Dialect::PostgreSQL;
    // Otherwise the database adds up the shown figures of every line in one
    // statement without grouping them (SQLite would sort every line to group
    // them), for much less than the driver takes to hand the program each
    // line's figures; the lines are then read for their keys. Search words
    // would be matched on every line twice: the few lines they find are
    // read whole instead.
    plan.totalled = plan.counted && !plan.grouped && st.parts().groupBy.isEmpty() && !st.summed.isEmpty()
                    && !st.query.orderIndexed && m_filters.words.trimmed().isEmpty();
    // Runs (below) are grouped by hashing on PostgreSQL; on SQLite only where
    // an index in the list's order gives the lines grouped already.
    const bool runsGrouped = summable
                             && (dialect == Dialect::PostgreSQL ? !st.query.orderIndexed : st.query.orderIndexed);
    // The bills' own statement repeats the conditions: with search words,
    // matched on every line, matching twice costs more than sorting what
    // matched, so such a list is read in order.
    if (st.byKeys && !m_filters.words.trimmed().isEmpty())
        plan.counted = false;
    // An index in the list's order that holds the narrow columns gives the
    // rows in order for the price of reading them.
    if (st.query.orderIndexed)
        plan.counted = false;
    plan.leadItem = findItem(st.items, itemName(st.orderColumn));
    if (runsGrouped && st.byKeys && !plan.grouping && plan.leadItem >= 0 && isBareColumn(st.items[plan.leadItem]))
        plan.runs = runOrder(plan.billOrder, colourFields());
}

// The rows laid out once their number is known: a long list's rows are most
// of what a search keeps, and growing them row by row would copy them over
// and over.
void PagedRun::layOutRows(const PagedStatement& st, const CountPlan& plan, Tally& tally) const
{
    LazyTable& t = tally.table;
    t.m_rows.reserve(size_t(tally.rows) + 1);
    // Every subtotal row starts as one shared blank row (its texts are
    // copied only once its bill is read and summed).
    const Entry blankSubtotal = plan.grouping ? subtotalRow(st, plan, tally) : Entry();
    qsizetype dataRow = 0;
    const bool perRow = !tally.colours.isEmpty();
    for (const Block& b : tally.pages.blocks) {
        // A block's lines share its colour, found once for them all.
        const int blockColour = perRow ? 0 : t.colourIndex(b.colour);
        for (int line = 0; line < b.lines; ++line) {
            Entry& e = t.m_rows.emplace_back();
            e.number = int(t.m_rows.size());
            e.values = LazyTable::kUnread;
            e.continued = plan.subtotals && line > 0;
            e.colour = perRow ? t.colourIndex(tally.colours[dataRow]) : blockColour;
            ++dataRow;
        }
        if (b.subtotalRow >= 0)
            t.m_rows.push_back(blankSubtotal);
    }
    for (int i = 0; i < st.n; ++i) {
        if (plan.subtotals && m_def.fields[i].subtotal)
            tally.pages.subtotalled << i;
    }
}

void PagedRun::writeFooter(Tally& tally) const
{
    tally.table.appendFooter(m_def, tally.total);
}

QSqlQuery PagedRun::narrowPass(const PagedStatement& st, Tally& tally, const SelectParts& narrowRun) const
{
    // Every row of the narrow pass is read at once and only once: straight
    // from the driver.
    QSqlQuery nq = sql::execStreaming(narrowRun.statement(), st.query.binds);
    const QSqlRecord rec = nq.record();
    for (int i : std::as_const(st.summed))
        tally.source[i] = m_def.fields[i].compute ? -1 : rec.indexOf(m_def.fields[i].name);
    tally.voidSource = st.voidItem >= 0 ? rec.indexOf(m_def.voidField) : -1;
    tally.total.assign(size_t(st.n), FigureSum());
    return nq;
}

void PagedRun::addFigures(const PagedStatement& st, Tally& tally, const ResultRow& row, bool continued,
                          const QList<int>& fields, qsizetype sums) const
{
    if (fields.isEmpty() || (tally.voidSource >= 0 && funclib::isVoidState(row.value(tally.voidSource))))
        return;
    for (int i : fields) {
        const Field& f = m_def.fields[i];
        const QVariant value = f.compute ? f.compute(row)
                                         : (tally.source[i] >= 0 ? row.value(tally.source[i]) : QVariant());
        const double v = tally.table.shownValue(value, i, continued);
        tally.total[size_t(i)].add(v, continued && f.header ? -1 : tally.table.sumDecimals(i, value));
        if (sums >= 0)
            addExactly(tally.pages.counted[size_t(sums + st.summed.indexOf(i))], v);
    }
}

qsizetype PagedRun::openSums(const PagedStatement& st, Tally& tally, double fill)
{
    const qsizetype at = qsizetype(tally.pages.counted.size());
    tally.pages.counted.resize(tally.pages.counted.size() + size_t(st.summed.size()), fill);
    return at;
}

QString PagedRun::sumFigure(const PagedStatement& st, int field) const
{
    const Field& f = m_def.fields[field];
    if (!f.compute) {
        const int at = findItem(st.items, f.name);
        return at >= 0 ? itemExpression(st.items[at]) : QString();
    }
    if (!f.sumsAs || f.reads.isEmpty())
        return QString();
    const QString sumsAs = f.sumsAs(sql::dialectOf(sql::defaultDb()));
    // Each field it reads stands for its item's expression, in one pass (an
    // expression may name another field read).
    QStringList names;
    QHash<QString, QString> expressionOf;
    for (const QString& name : f.reads) {
        const int at = findItem(st.items, name);
        if (at < 0)
            return QString();
        names << QRegularExpression::escape(name);
        expressionOf.insert(name.toLower(), QStringLiteral("(%1)").arg(itemExpression(st.items[at])));
    }
    const QRegularExpression word(QStringLiteral("\\b(%1)\\b").arg(names.join(QLatin1Char('|'))),
                                  QRegularExpression::CaseInsensitiveOption);
    QString figure;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(sumsAs); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        figure += sumsAs.mid(from, m.capturedStart() - from) + expressionOf.value(m.captured(1).toLower());
        from = m.capturedEnd();
    }
    figure += sumsAs.mid(from);
    return QStringLiteral("(%1)").arg(figure);
}

QStringList PagedRun::shownSumItems(const PagedStatement& st, const Tally& tally, bool voidApart) const
{
    QStringList l;
    const bool notVoidOnly = st.voidItem >= 0 && !voidApart;
    const QString notVoid = notVoidOnly ? funclib::stateNotVoid(itemExpression(st.items[st.voidItem])) : QString();
    if (const QByteArray kinds = shownSumKinds(st, tally); !kinds.isEmpty()) {
        // One call a line for every figure, where a SUM per figure costs
        // SQLite a call and a step each: over a year's lines, most of the
        // grouped pass.
        QStringList values;
        for (int i : std::as_const(st.summed)) {
            const QString figure = sumFigure(st, i);
            values << (notVoidOnly ? QStringLiteral("CASE WHEN %1 THEN %2 END").arg(notVoid, figure) : figure);
        }
        l << QStringLiteral("%1('%2', %3) AS merlo_sums")
                 .arg(QLatin1String(sql::kFooterSumsFunction), QString::fromLatin1(kinds),
                      values.join(QStringLiteral(", ")));
        return l;
    }
    for (int i : std::as_const(st.summed)) {
        const QString figure = sumFigure(st, i);
        const int decimals = tally.table.sumDecimals(i);
        l << (notVoidOnly ? sql::ShownUnitsSumWhere(notVoid, figure, decimals) : sql::ShownUnitsSum(figure, decimals))
                 + QStringLiteral(" AS merlo_sum%1").arg(i);
    }
    return l;
}

QByteArray PagedRun::shownSumKinds(const PagedStatement& st, const Tally& tally)
{
    if (sql::dialectOf(sql::defaultDb()) != Dialect::SQLite || st.summed.isEmpty())
        return {};
    QByteArray kinds;
    for (int i : std::as_const(st.summed)) {
        const int decimals = tally.table.sumDecimals(i);
        if (decimals < 0 || decimals > sql::kShownSumMaxDecimals)
            return {};
        kinds += char('0' + decimals);
    }
    return kinds;
}

PagedRun::SumSources PagedRun::shownSumSources(const PagedStatement& st, const Tally& tally, const QSqlRecord& rec)
{
    SumSources from;
    from.blob = rec.indexOf(QStringLiteral("merlo_sums"));
    if (from.blob >= 0) {
        from.kinds = shownSumKinds(st, tally);
        return from;
    }
    from.at = QList<int>(st.n, -1);
    for (int i : std::as_const(st.summed))
        from.at[i] = rec.indexOf(QStringLiteral("merlo_sum%1").arg(i));
    return from;
}

void PagedRun::addShownSums(const PagedStatement& st, Tally& tally, const QSqlQuery& row, const SumSources& from,
                            qsizetype sums)
{
    std::vector<sql::FooterSum> blob;
    if (from.blob >= 0)
        blob = sql::FooterSums(row.value(from.blob).toByteArray(), from.kinds).sums;
    for (qsizetype pos = 0; pos < st.summed.size(); ++pos) {
        const int i = st.summed[pos];
        qint64 u = 0;
        if (from.blob >= 0) {
            // No line holding a figure: nothing, as a SUM gives NULL.
            if (size_t(pos) >= blob.size() || blob[size_t(pos)].lines == 0)
                continue;
            u = blob[size_t(pos)].units;
        } else {
            const QVariant units = row.value(from.at[i]);
            if (units.isNull())
                continue;
            u = std::llround(units.toDouble());
        }
        tally.total[size_t(i)].addUnits(u, tally.table.sumDecimals(i));
        addExactly(tally.pages.counted[size_t(sums + pos)], double(u) / std::pow(10.0, tally.table.sumDecimals(i)));
    }
}

void PagedRun::findColourSources(Tally& tally, const QSqlQuery& q) const
{
    tally.colourSources.clear();
    tally.colourValues.clear();
    const QSqlRecord rec = q.record();
    for (const QString& name : colourFields())
        tally.colourSources << rec.indexOf(name);
    // A field missing from the result: asked on every row.
    if (tally.colourSources.contains(-1))
        tally.colourSources.clear();
}

QColor PagedRun::colourOf(Tally& tally, const ResultRow& row) const
{
    bool same = !tally.colourValues.isEmpty();
    for (qsizetype i = 0; i < tally.colourSources.size(); ++i) {
        const QVariant v = row.value(tally.colourSources[i]);
        if (i >= tally.colourValues.size()) {
            tally.colourValues << v;
            same = false;
        } else if (same
                   && (v.typeId() != tally.colourValues[i].typeId() || v.isNull() != tally.colourValues[i].isNull()
                       || v != tally.colourValues[i])) {
            same = false;
        }
        tally.colourValues[i] = v;
    }
    if (!same)
        tally.lastColour = m_def.rowColour(row);
    return tally.lastColour;
}

bool PagedRun::wholeKey(Tally& tally, const QVariant& key, bool firstKey, qint64* k)
{
    const int type = key.typeId();
    if ((type != QMetaType::Int && type != QMetaType::LongLong) || (!firstKey && type != tally.keyType))
        return false;
    tally.keyType = type;
    *k = key.toLongLong();
    return true;
}

bool PagedRun::tiedWithPrevious(Tally& tally, const QSqlQuery& row, int from, int width)
{
    bool tied = !tally.previousOrder.isEmpty();
    for (int i = from; i < from + width; ++i) {
        const QVariant v = row.value(i);
        const qsizetype at = i - from;
        if (tied
            && (tally.previousOrder.size() <= at || v.typeId() != tally.previousOrder[at].typeId()
                || v.isNull() != tally.previousOrder[at].isNull() || v != tally.previousOrder[at]))
            tied = false;
        if (tally.previousOrder.size() <= at)
            tally.previousOrder << v;
        else
            tally.previousOrder[at] = v;
    }
    return tied;
}

void PagedRun::clearBlocks(Tally& tally)
{
    tally.pages.blocks.clear();
    tally.pages.counted.clear();
    tally.pages.blockOf.clear();
    tally.colours.clear();
    tally.rows = 0;
    tally.first = true;
}

PagedRun::Entry PagedRun::subtotalRow(const PagedStatement& st, const CountPlan& plan, Tally& tally)
{
    Entry e;
    e.kind = Row::Kind::Subtotal;
    e.cells() = QStringList(st.n, QString());
    e.colour = tally.table.colourIndex(plan.grouping->colour);
    const int captionAt = tally.table.fieldIndex(plan.grouping->captionField);
    if (captionAt >= 0)
        e.cells()[captionAt] = plan.grouping->caption;
    return e;
}

Query PagedRun::noRowsQuery(const PagedStatement& st)
{
    SelectParts none = st.parts();
    none.where = none.where.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(%1) AND 1 = 0").arg(none.where);
    Query q;
    q.statement = none.statement();
    q.binds = st.query.binds;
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

} // namespace report
