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
#include <QVariant>

#include <functional>
#include <future>
#include <optional>
#include <vector>

struct sqlite3;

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

// One state of the database for the statements of a list's first pass
// (its bills' count, its footer, its first page), from here to the end of
// the scope: a read-only transaction on db, REPEATABLE READ on PostgreSQL
// (a statement read aside shares it, RowAside). On SQLite, with `readers`
// of 2 or more, that many read connections of its own to the file start
// their read transactions with db's, pinned to the same state: no commit
// came between the first and the last of them (a commit between leaves
// none pinned, and db sums alone). Holds nothing where db has a transaction
// open already (the state it reads is its own) or is closed.
class ReadSnapshot {
public:
    explicit ReadSnapshot(int readers = 0, const QSqlDatabase& db = defaultDb());
    ~ReadSnapshot(); // ends the read transaction
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    bool held() const { return m_held; }
    const QSqlDatabase& db() const { return m_db; }
    // SQLite: the read connections pinned to it.
    int readers() const { return int(m_readers.size()); }
    // A statement of one row (a sum over many lines, say) shared out by rows
    // among the pinned readers, each over its share of a table's rows at
    // once, the share's condition (RowShare) among the statement's
    // conditions. splits: the rowids each share after the first starts at,
    // in order (merlo_row_splits gives them), one fewer than the readers.
    // The first column of each share's row (a blob; NULL as an empty one),
    // or nothing where that cannot be had (the caller then runs it on db,
    // and raises what it raises).
    std::optional<std::vector<QByteArray>> readShares(const QString& statement, const Binds& binds,
                                                      const std::vector<qint64>& splits) const;
    // PostgreSQL: its name for another session (SET TRANSACTION SNAPSHOT),
    // asked of the server once; empty where it holds none.
    QString exported();
    // Runs work, which may fail (a figure that is no number there): on
    // PostgreSQL inside a savepoint, so that after the failure the same
    // state is read on. Raises what work raises.
    void attempt(const std::function<void()>& work);

private:
    void end();

    QSqlDatabase m_db;
    bool m_held = false;
    std::vector<sqlite3*> m_readers;
    QString m_exported;
};

// How many read connections work at once here: ReadSharesFor the cores the
// machine has free (FreeCores of its processors, the load of the last
// minute and the threads runnable now). SetReadShares(n) fixes it (0: the
// machine's again).
int ReadShares();
// The read connections for that many free cores: 1 (none beside the
// caller's) below three, else as many, at most a few. Each connection opened
// for a search maps its own cache afresh and reads all of the period's
// lines for its share: two shared a month's footer no faster than one
// summed it.
int ReadSharesFor(int freeCores);
// The cores of `cores` that other work leaves free: less the load of the
// last minute or the threads runnable now besides the caller
// (runnableOthers; -1 unknown), whichever is more. Work started a moment
// ago shows in the minute's average only slowly, and a moment's pause
// hides long work: either keeps its cores.
int FreeCores(int cores, double lastMinute, int runnableOthers);
void SetReadShares(int shares);
QString RowShare();
// ReadSnapshot::readShares on a snapshot of its own (no transaction open
// on db, which is a file).
std::optional<std::vector<QByteArray>> ReadSharesAtOnce(const QString& statement, const Binds& binds,
                                                        const std::vector<qint64>& splits,
                                                        const QSqlDatabase& db = defaultDb());

// A statement run aside on PostgreSQL, on a connection kept for
// db (db's settings, made on a thread of its own the first time, closed
// with db) while the caller runs other statements on db; the server works
// on both at once. Given a snapshot it reads the snapshot's state; without,
// not where db has a transaction open (its rows are its own). Nothing on
// SQLite (ReadSnapshot::readShares).
class RowAside {
public:
    explicit RowAside(const QString& statement, const Binds& binds, const QSqlDatabase& db = defaultDb());
    RowAside(const QString& statement, const Binds& binds, ReadSnapshot& snapshot);
    ~RowAside(); // waits for it
    RowAside(const RowAside&) = delete;
    RowAside& operator=(const RowAside&) = delete;

    // The row with its fields named, once read; nothing where it could not
    // be read aside (the caller then runs the statement on db, and raises
    // what it raises).
    std::optional<QSqlRecord> row();
    // Every row's values (a statement of many rows), likewise: a record
    // each would cost more than the row.
    std::optional<std::vector<QVariantList>> rows();

    // What was read aside: the first row with its fields named, and every
    // row's values.
    struct Read {
        QSqlRecord first;
        std::vector<QVariantList> values;
    };

private:
    void start(const QString& statement, const Binds& binds, const QSqlDatabase& db, const QString& snapshot);

    std::future<std::optional<Read>> m_read;
};

// The connection kept aside for db closed (db closes or opens anew).
void ForgetAside(const QSqlDatabase& db);
// The connection kept aside for db made now, on its own thread, so that the
// first search after the login does not pay for it, and `plans` planned on
// it (statements of EXPLAIN, made by the program, nothing in them run): a
// new server session reads what it knows of a table, its columns, indexes
// and statistics, at the first statement that names it. Nothing on SQLite.
void OpenAsideAhead(const QSqlDatabase& db, const QStringList& plans = {});
// `plans` planned likewise on db itself, outside a transaction (a failure
// is passed over: the search that needs the table says it); nothing on
// SQLite.
void PlanAhead(const QSqlDatabase& db, const QStringList& plans);

// "rowid IN (...)" over the rows found, read from one bound text (a JSON
// list, which SQLite reads as a table): the statement stays the same text
// whatever the number of rows.
QString rowIdIn(const QString& param);
QString rowIdList(const std::vector<qint64>& rowIds);

} // namespace sql
