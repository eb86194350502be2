#pragma once
// Composes a report's select statement from parts, every value bound: the
// conditions a finder adds one after another (kind, maker, days, words),
// then grouping and ordering. Identifiers come from the definitions' own
// lists, never from user text.

#include "NameOrder.h"
#include "ReportDef.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace report {

class SelectBuilder {
public:
    SelectBuilder(const QString& selectList, const QString& table);

    // A condition written by the definition, with its values.
    SelectBuilder& where(const QString& condition, const Binds& binds = {});
    // The values of the table's own text (a subquery's conditions).
    SelectBuilder& bind(const Binds& binds);
    // The days from..to, both included, whatever the time of day stored.
    SelectBuilder& days(const QString& column, const QDate& from, const QDate& to);
    // The same days tested on each row and never used to enter the table
    // (sql::dayTest): for groupings over long periods that an index in
    // grouping order serves whole.
    SelectBuilder& daysOfEachRow(const QString& column, const QDate& from, const QDate& to);
    // The days of such a grouping whatever the period: a long one tested on
    // each row as above; a short one (a window's opening period, this month)
    // found by the day index and its lines grouped apart, since the walk of
    // the grouping index reads every line of the file however few the
    // period holds.
    SelectBuilder& daysOfGrouping(const QString& column, const QDate& from, const QDate& to);
    // The search words: each word must occur (as typed, any letter case) in
    // at least one of the columns; an empty text adds nothing.
    SelectBuilder& words(const QString& text, const QStringList& columns);
    // The column holds the text (any letter case, "%" and "_" taken
    // literally); an empty text adds no condition, so rows whose column is
    // empty or missing still count.
    SelectBuilder& contains(const QString& column, const QString& text);
    // The column is the name, as a summary merged its rows: the empty name
    // is NULL and '' alike; a given name is matched where its index finds it.
    SelectBuilder& named(const QString& column, const QString& name);
    SelectBuilder& groupBy(const QString& list);
    SelectBuilder& orderBy(const QString& list);
    // Query::orderIndexed: an index serves the order and the narrow columns.
    SelectBuilder& orderIndexed(bool indexed);
    // For search words over a long period: on a SQLite file the rows that
    // hold the words are found first by several connections at once, each
    // over a share of the days (sql::FindRowsAtOnce), and the statement reads
    // only those, testing every condition again. Needs days() on one table
    // without grouping; otherwise, or when the helpers cannot answer, the
    // statement is composed as without it.
    SelectBuilder& findWordsFirst(bool on);

    Query query() const;
    // The statement without orderBy(), its rows in the order of `terms`
    // (sql::InNameOrder): a grouping of many rows over few names.
    Query queryInNameOrder(const QList<sql::OrderTerm>& terms) const;

private:
    QString m_select;
    QString m_table;
    QStringList m_where;
    Binds m_binds;
    QString m_groupBy;
    QString m_orderBy;
    int m_params = 0;
    bool m_orderIndexed = false;
    bool m_wordsFirst = false;
    bool m_hasWords = false;
    // The last days() condition: where in m_where, on which column, which days.
    qsizetype m_dayAt = -1;
    QString m_dayColumn;
    QDate m_from;
    QDate m_to;
};

// The days from..to (values bound by sql::bindDayRange) as a test read from
// each row, never a way into the table. A grouping over a long period then
// walks an index that lists its rows in grouping order and holds the day and
// the summed columns: SQLite would otherwise take the day index, fetch every
// line of the period from the table and sort them all. SQLite keeps the
// column out of its index choice through a unary plus; PostgreSQL, which
// weighs the period by its statistics, gets the plain range.
QString dayTest(const QString& column, const QString& param);
// The column as a test on each row writes it, never a way into the table
// ("+col" on SQLite, the plain column on PostgreSQL).
QString unindexed(const QString& column);

// "a{1-3}" stands for a1, a2, a3: the definitions' column lists stay short.
QStringList Columns(const QString& spec);

// Sales lines grouped by product and unit (fname, fxinghao, fguige and the
// sums fqty, famount, flirun), merged into one row per product in product
// order: grouping with the unit first follows the product index. The
// merge takes NULL and '' as one empty name and sums exactly.
Query MergedPerProduct(const Query& units);
// Grouped rows (the `names` columns and the `sums` columns) merged per
// name, NULL and '' one empty name, the sums exact, in `orderBy` (over the
// merged names, written as EmptyNameOf("u.name")).
Query MergedPerName(const Query& grouped, const QStringList& names, const QString& orderBy,
                    const QStringList& sums = {QStringLiteral("fqty"), QStringLiteral("famount"),
                                               QStringLiteral("flirun")});

} // namespace report
