#pragma once
// A search that reads every row of a long period to keep a few (the search
// words over a year) costs one core all its time on SQLite. Several read
// connections of their own, each over an equal share of the days, find the
// matching rows at once; the caller's statement then reads only those rows
// and still tests every condition itself, so a row changed in between is
// never listed wrongly.

#include "Sql.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace sql {

struct RowSearch {
    QString table;     // one table of our schema, with rowids
    QString condition; // every condition but the days, its values in binds; empty: none
    Binds binds;
    QString dayColumn; // the days from..to (both included) are shared out on it
    QDate from;
    QDate to;
};

// The rowids of the rows meeting the search, in no order, found by a few
// read connections to db's SQLite file at once (one thread each). Nothing
// when that cannot give what db itself would see: not SQLite, no file
// (":memory:"), a transaction open on db (its rows are its own), no valid
// days, or any helper connection failing.
std::optional<std::vector<qint64>> FindRowsAtOnce(const RowSearch& search, const QSqlDatabase& db = defaultDb());

// "rowid IN (...)" over the rows found, read from one bound text (a JSON
// list, which SQLite reads as a table): the statement stays the same text
// whatever the number of rows.
QString rowIdIn(const QString& param);
QString rowIdList(const std::vector<qint64>& rowIds);

} // namespace sql
