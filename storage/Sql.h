#pragma once
// The one SQL helper of the program. Every statement runs with bound values;
// the few places where SQLite and PostgreSQL differ are answered here.

#include "Connection.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>

namespace sql {

// Runs one statement. Throws DbError when it fails; the returned query is
// positioned before the first row of a select.
// Statements with bound values, and plain selects, are prepared once per
// connection and then only executed again with the new values: on PostgreSQL
// one round trip instead of prepare, execute and deallocate. The returned
// query holds its own copy of the rows (a long result streams on from the
// statement itself), so a caller may keep it while running the same
// statement again. Creating, altering or dropping a table forgets the
// connection's statements; so does closing the connection.
QSqlQuery exec(const QString& statement, const Binds& binds = {});
QSqlQuery exec(const QSqlDatabase& db, const QString& statement, const Binds& binds = {});

// Runs a select on the program's connection whose rows the caller reads
// through at once, before it runs any other statement: the rows come from
// the driver as they are read, neither copied first nor kept (a long list's
// narrow pass). Prepared afresh each time; throws DbError as exec does.
QSqlQuery execStreaming(const QString& statement, const Binds& binds = {});

// The same for a result the caller reads through at once that is short
// enough to hold whole (one row per bill of a year): on PostgreSQL the
// driver takes it in one piece, which costs less than a row at a time, and
// hands the rows over without a copy, each cell decoded when read.
QSqlQuery execWhole(const QString& statement, const Binds& binds = {});

// The statement (positional "?" placeholders) prepared once per connection
// and kept with the statements exec() keeps: the caller binds every value by
// position and runs it. For a long statement a save runs again and again,
// whose text the server would otherwise parse and plan from scratch each time.
// The statement stays alive while the caller holds it, even should the
// cache let it go. Throws DbError when it cannot be prepared.
std::shared_ptr<QSqlQuery> prepared(const QSqlDatabase& db, const QString& statement);

// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QString& statement, const Binds& binds = {});
QVariant scalar(const QSqlDatabase& db, const QString& statement, const Binds& binds = {});

// Sees every statement the helper runs, with its values, before it runs
// (benchmarks replay them on the bare connection). An empty function stops it.
void setStatementObserver(std::function<void(const QString& statement, const Binds& binds)> observer);
// Shows the observer a statement run on a read connection of the program's
// own for the default one (ReadSharesAtOnce).
void observeStatement(const QString& statement, const Binds& binds);

// Forgets the statements prepared on `db`'s connection; the data module calls
// it before it closes a connection.
void forgetStatements(const QSqlDatabase& db);

// The error a statement that failed outside this helper throws (a statement
// the caller prepared and ran itself): classified, explained and worded as
// the helper's own failures are.
DbError failure(const QSqlDatabase& db, const QSqlError& error, const QString& statement);

// Number of rows a statement changed.
int execAffected(const QString& statement, const Binds& binds = {});
int execAffected(const QSqlDatabase& db, const QString& statement, const Binds& binds = {});

// "UPPER(col) = UPPER(:param)": the case-blind equality of names, models,
// specifications, codes and user names.
QString ciEq(const QString& column, const QString& param);

// The values bound as :prefix0, :prefix1, ... and their marks for an
// "IN (...)" list, each mark put into `mark` ("%1" bare, "UPPER(%1)").
QString bindList(Binds& binds, const QString& prefix, const QStringList& values,
                 const QString& mark = QStringLiteral("%1"));

// "col LIKE :param ESCAPE '!'" without regard to letter case, for the
// default connection. SQLite's LIKE already ignores the case of a to z, which
// is all its UPPER() folds, so the column is compared bare there: a search
// over tens of thousands of rows and dozens of columns runs three times
// faster than through UPPER(). PostgreSQL says ILIKE.
QString ciLike(const QString& column, const QString& param);

// "(col >= :p_from and col < :p_to)" and its values: one whole day, or the
// days from..to inclusive, compared as ranges so an index on col serves.
QString dayRange(const QString& column, const QString& param);
void bindDayRange(Binds& binds, const QString& param, const QDate& from, const QDate& to);
void bindDay(Binds& binds, const QString& param, const QDate& day);

// Stored date and time values read back as QDate/QDateTime on both engines.
QDate toDate(const QVariant& v);
QDateTime toDateTime(const QVariant& v);

// Is `name` a bare SQL identifier (letters, digits and "_", not starting
// with a digit)? The helper's own statements that put a caller's table or
// column into their text ask this first; whether it is a name of our schema
// the schema answers (schema::isKnownTable, schema::isKnownColumn).
bool isIdentifier(const QString& name);

// What a writer tells when its save failed: `nothingSaved` followed by the
// reason. When it is not known whether the save was stored
// (Transaction::commit), no "nothing saved" is said: `unknown` (the
// helper's own words when empty); the driver's text stays in details().
// These words are the writer's report of the failure: a failure that turned
// the connection read-only is not told again (dbfault::toldBy).
QString saveFailureText(const DbError& e, const QString& nothingSaved, const QString& unknown = QString());

// The words of a save whose COMMIT got no answer and whose result could not
// be looked up; `where` names the window to look in, "" for none.
QString unknownOutcomeText(const QString& what, const QString& where);

} // namespace sql

// The text form of a stored value: numbers without grouping ("42", "12.5"),
// dates as "yyyy-MM-dd" (with " HH:mm:ss" when they carry a time), NULL "".
QString FieldText(const QVariant& value);


// One transaction: writes between construction and commit() are all or
// nothing. The destructor rolls back when commit() never came. On SQLite the
// transaction takes the write lock at once (BEGIN IMMEDIATE), so the keys it
// allocates cannot be taken by another machine.
// A Transaction opened while another one is open on the same connection is a
// savepoint inside it: shared functions that write open their own Transaction
// and still join a caller's save (a bill save refreshing order quantities).
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db = sql::defaultDb());
    // A run that changes the whole database (its creation, an upgrade, a
    // seed): begun and its lock `runLock` taken for the whole run (on SQLite
    // the write lock). Another such run in progress is waited for up to
    // kRunLockWaitMs (SqlSession.h), not the ordinary rows' bound, shown as
    // another machine building or upgrading the database.
    Transaction(const QSqlDatabase& db, const QString& runLock);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes the writes lasting. Should the connection break at the COMMIT
    // (it went out, no answer came back), the server may have stored all or
    // nothing: on PostgreSQL the connection is opened anew, the lost session
    // is waited for until it has ended, and `stored` (the writer's look-up
    // of what it wrote, by its key and save stamp) decides: stored, commit()
    // returns as after any commit; not stored, DbError (connection lost,
    // nothing saved); no answer (no `stored`, the server still away),
    // DbError whose outcomeUnknown() is set.
    void commit(const std::function<bool()>& stored = {});

    // "Largest plus one" of table.column, taken under the table's write lock
    // inside this transaction; 1 for an empty table.
    qint64 nextKey(const QString& table, const QString& column);

    // Holds the named lock until the transaction ends (PostgreSQL advisory
    // lock; SQLite's write lock covers it already).
    void lock(const QString& name);

    QSqlDatabase db() const { return m_db; }

private:
    Transaction(const QSqlDatabase& db, bool wholeRun);

    QSqlDatabase m_db;
    int m_level = 0; // 0 the outermost transaction, else the savepoint depth
    bool m_done = false;
    bool m_open = true;      // counted among the connection's open transactions
    int m_serverProcess = 0; // PostgreSQL: the server process of the session
};
