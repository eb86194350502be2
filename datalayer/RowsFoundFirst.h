#pragma once
// A search that reads every row of a long period to keep a few (the search
// words over a year) costs one core all its time on SQLite. Several read
// connections of their own, each over an equal share of the days, find the
// matching rows at once; the caller's statement then reads only those rows
// and still tests every condition itself, so a row changed in between is
// never listed wrongly.

#include "Sql.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>

#include <optional>
#include <thread>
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

// A statement of one row (a sum over many lines, say) shared out by rows:
// read connections to db's SQLite file run it at once, each over its share
// of a table's rows, the share's condition (RowShare) among the statement's
// conditions. splits: the rowids each share after the first starts at, in
// order (merlo_row_splits gives them); the shares cover every rowid. The
// first column of each share's row (a blob; NULL as an empty one), or
// nothing where that cannot give what db would: as FindRowsAtOnce, and
// where any share fails (an error the statement raises too: db then runs
// it and raises it).
int ReadShares(); // how many read connections work at once here
QString RowShare();
std::optional<std::vector<QByteArray>> ReadSharesAtOnce(const QString& statement, const Binds& binds,
                                                        const std::vector<qint64>& splits,
                                                        const QSqlDatabase& db = defaultDb());

// A statement of one row run aside on PostgreSQL: on a connection of its
// own (db's settings) and a thread of its own, while the caller runs other
// statements on db; the server works on both at once. Not where db has a
// transaction open (its rows are its own) nor on SQLite (ReadSharesAtOnce).
class RowAside {
public:
    explicit RowAside(const QString& statement, const Binds& binds, const QSqlDatabase& db = defaultDb());
    ~RowAside(); // waits for it
    RowAside(const RowAside&) = delete;
    RowAside& operator=(const RowAside&) = delete;

    // The row with its fields named, once read; nothing where it could not
    // be read aside (the caller then runs the statement on db, and raises
    // what it raises).
    std::optional<QSqlRecord> row();

private:
    std::thread m_thread;
    std::optional<QSqlRecord> m_row;
};

// "rowid IN (...)" over the rows found, read from one bound text (a JSON
// list, which SQLite reads as a table): the statement stays the same text
// whatever the number of rows.
QString rowIdIn(const QString& param);
QString rowIdList(const std::vector<qint64>& rowIds);

} // namespace sql
