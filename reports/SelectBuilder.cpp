/*
 * Conditions pile up as texts in m_where and their values in m_binds; query() joins them into a
 * statement from copies, so the builder stays as it was and can be extended or asked again. The
 * day, word and text conditions name their values with a number from one shared counter, m_params,
 * so the same method can be called twice without its values colliding. The free functions at the
 * end work on a finished Query, wrapping its text in a further grouping and carrying its values
 * along.
 */
#include "SelectBuilder.h"

#include "ExactSums.h"
#include "SaleMonthSums.h"
#include "WordSearch.h"
#include "NameOrder.h"
#include "RowsFoundFirst.h"
#include "Sql.h"
#include "uniData.h"

#include <QRegularExpression>

namespace report {

namespace {

// Past this many rows found (a seventh of a busy year), the statement reads
// them as it would without the list: every page read takes the list in
// again, some 20 ms for 100,000 rows.
constexpr size_t kMostRowsFoundFirst = 100000;

// The longest period a grouping finds by the day index: past it, walking the
// grouping index costs less than sorting the period's lines (on a year of
// 1,000,000 lines, some 60,000 groups a month, about even at 45 days and the
// walk ahead at two months). It holds a window's opening period, a week back
// to the end of this month.
constexpr qint64 kMostDaysByDayIndex = 45;

} // namespace

SelectBuilder::SelectBuilder(const QString& selectList, const QString& table) : m_select(selectList), m_table(table) {}

SelectBuilder& SelectBuilder::where(const QString& condition, const Binds& binds)
{
    // Conditions are later joined by a bare AND, so one with an OR at its top level must bring its
    // own parentheses: "a OR b" followed by "c" would read as a OR (b AND c).
    m_where << condition;
    return bind(binds);
}

SelectBuilder& SelectBuilder::bind(const Binds& binds)
{
    // These names share one space with the generated ones (d0, w1_, c2, n3) and with merlo_found,
    // so a caller's own must differ from them.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        m_binds.insert(it.key(), it.value());
    return *this;
}

SelectBuilder& SelectBuilder::days(const QString& column, const QDate& from, const QDate& to)
{
    const QString param = QStringLiteral("d%1").arg(m_params++);
    // Taken before the append below, the size is the place the day condition will get. Conditions
    // are only ever appended, so it stays right for query().
    m_dayAt = m_where.size();
    m_dayColumn = column;
    m_from = from;
    m_to = to;
    m_where << sql::dayRange(column, param);
    sql::bindDayRange(m_binds, param, from, to);
    return *this;
}

QString unindexed(const QString& column)
{
    const bool pg = frmData && sql::dialectOf(frmData->connection()) == Dialect::PostgreSQL;
    return pg ? column : QLatin1Char('+') + column;
}

QString dayTest(const QString& column, const QString& param)
{
    return sql::dayRange(unindexed(column), param);
}

SelectBuilder& SelectBuilder::daysOfEachRow(const QString& column, const QDate& from, const QDate& to)
{
    const QString param = QStringLiteral("d%1").arg(m_params++);
    // m_dayAt is left alone here, so these days neither allow the search for words first nor reach
    // Query::days.
    m_where << dayTest(column, param);
    sql::bindDayRange(m_binds, param, from, to);
    return *this;
}

SelectBuilder& SelectBuilder::daysOfGrouping(const QString& column, const QDate& from, const QDate& to)
{
    // daysTo leaves out the first day: 1 January to 14 February gives 44, which is 45 days and
    // still short; one day more is long. A period open at either end counts as long.
    const bool shortPeriod = from.isValid() && to.isValid() && from.daysTo(to) < kMostDaysByDayIndex;
    const QString param = QStringLiteral("d%1").arg(m_params++);
    m_where << (shortPeriod ? sql::dayRange(column, param) : dayTest(column, param));
    sql::bindDayRange(m_binds, param, from, to);
    return *this;
}

SelectBuilder& SelectBuilder::words(const QString& text, const QStringList& columns)
{
    const sql::WordSearch w = sql::BuildWordSearch(text, columns, QStringLiteral("w%1_").arg(m_params++));
    if (!w.isEmpty()) {
        where(w.condition, w.binds);
        // Set only when a condition was really added, so an empty search text never starts the
        // search for rows in query().
        m_hasWords = true;
    }
    return *this;
}

SelectBuilder& SelectBuilder::contains(const QString& column, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return *this;
    const QString param = QStringLiteral("c%1").arg(m_params++);
    return where(sql::ciLike(column, param), {{param, sql::ContainsPattern(t)}});
}

SelectBuilder& SelectBuilder::named(const QString& column, const QString& name)
{
    // The name is compared untrimmed, unlike in contains(): a single space is a name of its own,
    // not the empty one.
    if (name.isEmpty())
        return where(salemonthsums::EmptyNameOf(column) + QStringLiteral(" = ''"));
    const QString param = QStringLiteral("n%1").arg(m_params++);
    return where(QStringLiteral("%1 = :%2").arg(column, param), {{param, name}});
}

SelectBuilder& SelectBuilder::groupBy(const QString& list)
{
    m_groupBy = list;
    return *this;
}

SelectBuilder& SelectBuilder::orderBy(const QString& list)
{
    m_orderBy = list;
    return *this;
}

QString SelectParts::statement() const
{
    QString s = QStringLiteral("SELECT ") + select + QStringLiteral("\nFROM ") + from;
    if (!where.isEmpty())
        s += QStringLiteral("\nWHERE ") + where;
    if (!groupBy.isEmpty())
        s += QStringLiteral("\nGROUP BY ") + groupBy;
    if (!orderBy.isEmpty())
        s += QStringLiteral("\nORDER BY ") + orderBy;
    return s;
}

SelectBuilder& SelectBuilder::orderIndexed(bool indexed)
{
    m_orderIndexed = indexed;
    return *this;
}

SelectBuilder& SelectBuilder::findWordsFirst(bool on)
{
    m_wordsFirst = on;
    return *this;
}

Query SelectBuilder::query() const
{
    QStringList conditions = m_where;
    Binds binds = m_binds;
    if (m_wordsFirst && m_hasWords && m_dayAt >= 0 && m_groupBy.isEmpty() && frmData) {
        QStringList others = m_where;
        // The day condition is taken out because its column and dates are handed over separately,
        // to be divided into shares.
        others.removeAt(m_dayAt);
        const std::optional<std::vector<qint64>> found = sql::FindRowsAtOnce(
            {m_table, others.join(QStringLiteral("\n  AND ")), m_binds, m_dayColumn, m_from, m_to},
            frmData->connection());
        // The list only narrows the statement, as all conditions stay in it. With no answer, or
        // from 100,001 rows on, it is left out and the result is the same.
        if (found && found->size() <= kMostRowsFoundFirst) {
            conditions << sql::rowIdIn(QStringLiteral("merlo_found"));
            binds.insert(QStringLiteral("merlo_found"), sql::rowIdList(*found));
        }
    }
    SelectParts parts{m_select, m_table, conditions.join(QStringLiteral("\n  AND ")), m_groupBy, m_orderBy};
    Query q{parts.statement(), binds, parts, m_orderIndexed};
    if (m_dayAt >= 0)
        q.days = Query::Days{m_dayColumn, m_from, m_to};
    return q;
}

QStringList Columns(const QString& spec)
{
    static const QRegularExpression range(QStringLiteral("^(.*)\\{(\\d+)-(\\d+)\\}$"));
    QStringList out;
    for (const QString& part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        const QRegularExpressionMatch m = range.match(item);
        if (!m.hasMatch()) {
            out << item;
            continue;
        }
        // Both ends are included and read as numbers: q{08-10} gives q8, q9, q10, while a backward
        // range such as q{3-1} adds nothing.
        for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
            out << m.captured(1) + QString::number(i);
    }
    return out;
}

Query MergedPerName(const Query& grouped, const QStringList& names, const QString& orderBy, const QStringList& sums)
{
    const Dialect d = sql::dialectOf(sql::defaultDb());
    QStringList select, group;
    for (const QString& n : names) {
        // Grouping repeats the whole expression, since the bare name could mean the inner column,
        // where NULL and '' are still apart.
        group << salemonthsums::EmptyNameOf(QStringLiteral("u.") + n);
        select << QStringLiteral("%1 AS %2").arg(group.last(), n);
    }
    for (const QString& f : sums)
        select << QStringLiteral("%1 AS %2").arg(sql::ExactSum(d, QStringLiteral("u.") + f), f);
    Query q;
    q.binds = grouped.binds;
    // A single arg call fills all marks in one pass, so a "%1" inside the inner statement stays
    // untouched; chained calls would replace it.
    q.statement = QStringLiteral("SELECT %1 FROM (%2) u GROUP BY %3 ORDER BY %4")
                      .arg(select.join(QStringLiteral(", ")), grouped.statement, group.join(QStringLiteral(", ")),
                           orderBy);
    return q;
}

Query MergedPerProduct(const Query& units)
{
    // The order must use the same expressions MergedPerName groups by, as PostgreSQL refuses to
    // sort a grouped select by an ungrouped column.
    QStringList names;
    for (const char* n : {"fname", "fxinghao", "fguige"})
        names << salemonthsums::EmptyNameOf(QStringLiteral("u.") + QLatin1String(n));
    return MergedPerName(units, {QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige")},
                         sql::byGoodsNames(names));
}

Query SelectBuilder::queryInNameOrder(const QList<sql::OrderTerm>& terms) const
{
    Query q = query();
    q.statement = sql::InNameOrder(q.statement, terms);
    // The parts no longer compose the statement.
    q.parts.reset();
    return q;
}

} // namespace report
