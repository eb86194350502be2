#include "Sql.h"
#include "SqlInternal_p.h"
#include "SqlSession.h"

#include "DbFaults.h"
#include "LateCheck.h"
#include "NameOrder.h"
#include "PgConnection.h"
#include "PgRows_p.h"
#include "ExactSums.h"
#include "ShownSums.h"
#include "ShownWait.h"
#include "SqliteConnection.h"
#include "WordSearch.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <optional>

namespace sql {

// The state of each connection, and a failed statement classified and
// answered (the connection opened again where the server went away).

// Open transactions per connection name: the next Transaction on a
// connection that has one becomes a savepoint.
QHash<QString, int>& openDepth()
{
    static QHash<QString, int> depth;
    return depth;
}

// A write on a connection that can only be read: refused in the words of
// the reason it was opened or turned read-only for.
DbError readOnlyRefusal(const QSqlDatabase& db, const QString& reason, const QString& statement)
{
    return DbError(dbfault::isDamaged(db) ? DbError::Kind::Damaged : DbError::Kind::Storage, dbfault::refusal(reason),
                   QString(), statement);
}

namespace {

// Does a statement change a SQLite file? SQLite's own answer: the statement
// compiled aside and asked (sqlite3_stmt_readonly), so a WITH that ends in a
// change, a change after a comment and a PRAGMA that sets what the file keeps
// or copies the log into it are changes; a read is none, and neither is
// transaction control (BEGIN, SAVEPOINT, RELEASE, COMMIT, ROLLBACK): a save
// that only reads writes nothing, and its first change is what waits (the
// transaction's BEGIN IMMEDIATE, which SQLite counts as a write, takes its own
// way: execControl). The answer is kept per text. A statement SQLite cannot
// compile for a mistake in it (SQLITE_ERROR: a word, a table that is not
// there) writes nothing, and its run says why; one it cannot compile for
// anything else (a lock, the storage) counts as a change.
bool sqliteWrites(sqlite3* lite, const QString& statement)
{
    thread_local QHash<QString, bool> known;
    if (const auto found = known.constFind(statement); found != known.constEnd())
        return *found;
    const QByteArray text = statement.toUtf8();
    sqlite3_stmt* compiled = nullptr;
    const int rc = sqlite3_prepare_v2(lite, text.constData(), int(text.size()), &compiled, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(compiled);
        return rc != SQLITE_ERROR;
    }
    // An empty statement (only blanks or a comment) compiles to nothing.
    const bool writes = compiled && !sqlite3_stmt_readonly(compiled);
    sqlite3_finalize(compiled);
    if (known.size() >= 4096) // texts with their values written in: kept few
        known.clear();
    known.insert(statement, writes);
    return writes;
}

// PostgreSQL is asked nothing beforehand: the server is the judge of what
// changes the database. The session of a connection that may only be read
// is set to refuse every change (serverRefusesChanges), and the server's
// refusal (read_only_sql_transaction) is worded as the connection's
// reason; a statement run again after a lost connection runs in such a
// session too, so a change is never run twice.
const QString kChangeRefused = QStringLiteral("25006");

// Connections whose server session is set to refuse every change.
QSet<QString>& refusingSessions()
{
    static QSet<QString> sessions;
    return sessions;
}

// The last statement failed because the server refused it as a change.
thread_local bool t_changeRefused = false;

// A statement run again after a lost connection is running.
thread_local bool t_repeating = false;

// The session refuses changes while the connection may only be read or a
// statement runs again, and takes them again at the next statement after
// (a statement's rows may still be coming in before that).
void serverRefusesChanges(const QSqlDatabase& db)
{
    const bool refuse = t_repeating || !readOnlyReason(db).isEmpty();
    if (refuse == refusingSessions().contains(db.connectionName()))
        return;
    // Outside a transaction: a setting made inside one goes with its rollback.
    if (openDepth().value(db.connectionName()) > 0)
        return;
    if (!QSqlQuery(db).exec(refuse ? QStringLiteral("SET default_transaction_read_only TO on")
                                   : QStringLiteral("RESET default_transaction_read_only"))) {
        // A statement that may change the database is not run again unrefused.
        if (t_repeating) {
            t_changeRefused = true;
            throw DbError(QStringLiteral("数据库服务器没有接受会话设置。"), QString());
        }
        return;
    }
    if (refuse)
        refusingSessions().insert(db.connectionName());
    else
        refusingSessions().remove(db.connectionName());
}

} // namespace

// PostgreSQL connections whose server went away and could not be reached
// again yet; the next statement on them tries to connect first.
QSet<QString>& lostConnections()
{
    static QSet<QString> lost;
    return lost;
}

bool reopen(QSqlDatabase db)
{
    // Statements prepared on the lost session are gone with it.
    sql::forgetStatements(db);
    db.close();
    if (!db.open())
        return false;
    sql::setUpSession(db);
    lostConnections().remove(db.connectionName());
    refusingSessions().remove(db.connectionName());
    return true;
}

namespace {

QString lostText()
{
    return QStringLiteral("与数据库服务器的连接已断开，操作没有完成。服务器恢复后，程序会在下一次操作时自动重新连接。");
}

} // namespace

QString lostInTransactionText()
{
    return QStringLiteral("与数据库服务器的连接已断开，操作没有完成，本次的修改没有保存。");
}

namespace {

// The connection that engineFailure() has just opened again: the statement
// that failed never reached a live session, so its caller may run it once
// more when it writes nothing.
thread_local QString t_reopened;

// Did the server go away (no answer at all, or a connection failure or
// shutdown it reported, or the session it ended after a silence inside a
// transaction) rather than refuse the statement?
bool connectionLost(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    return state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
           || state == QLatin1String("25P03");
}

} // namespace

namespace {

std::atomic<int> g_lockBound{-1};
std::atomic<int> g_idleBound{-1};

// SQLite's busy wait runs in steps this long, the window painting between them.
constexpr int kLockStepMs = 100;

bool sqliteBusy(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xff) == SQLITE_BUSY;
}

} // namespace

void setLockWaitBound(int ms)
{
    g_lockBound = ms;
}

void setIdleInTransactionBound(int ms)
{
    g_idleBound = ms;
}

int lockWaitBound()
{
    const int set = g_lockBound.load();
    return set >= 0 ? set : kLockWaitMs;
}

namespace {

thread_local const LongerLockWait* t_longerWait = nullptr;

void setSessionLockBound(const QSqlDatabase& db, int ms)
{
    if (dialectOf(db) == Dialect::PostgreSQL) {
        // Local to the transaction the run's lock is taken in: its end puts
        // the session's own bound back even when this cannot.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT set_config('lock_timeout', :ms, true)"));
        q.bindValue(QStringLiteral(":ms"), QString::number(ms));
        pgAnswered(db, [&] { return q.exec(); });
    } else if (sqlite3* lite = SqliteHandle(db)) {
        sqlite3_busy_timeout(lite, ms);
    }
}

} // namespace

LongerLockWait::LongerLockWait(const QSqlDatabase& db, int ms, const QString& word)
    : m_db(db), m_outer(t_longerWait), ms(ms), word(word)
{
    setSessionLockBound(m_db, ms);
    t_longerWait = this;
}

LongerLockWait::~LongerLockWait()
{
    t_longerWait = m_outer;
    setSessionLockBound(m_db, m_outer ? m_outer->ms : lockWaitBound());
}

bool answered(const QSqlDatabase& db, QSqlQuery& q, const std::function<bool()>& call)
{
    const LongerLockWait* longer = t_longerWait;
    if (dialectOf(db) == Dialect::PostgreSQL)
        return longer ? pgAnswered(db, call, longer->ms, longer->word) : pgAnswered(db, call);
    sqlite3* lite = SqliteHandle(db);
    // Without a window to paint the engine waits the whole bound itself, at
    // the connection's own busy timeout.
    if (!lite || !waitShownHere())
        return call();
    // A statement refused as busy changed nothing: it runs again until the
    // bound, in steps between which the windows paint, the wait shown past a
    // moment.
    const int bound = longer ? longer->ms : lockWaitBound();
    sqlite3_busy_timeout(lite, kLockStepMs);
    const auto whole = qScopeGuard([lite, bound] { sqlite3_busy_timeout(lite, bound); });
    QElapsedTimer waited;
    waited.start();
    std::optional<ShownWait> wait;
    for (;;) {
        if (call())
            return true;
        if (!sqliteBusy(q.lastError()) || waited.elapsed() >= bound)
            return false;
        if (!wait)
            wait.emplace(longer ? longer->word
                                : QStringLiteral("另一台电脑或另一个程序正在使用这些数据，正在等它用完，请稍候……"));
        wait->step();
    }
}

// A statement failed. On PostgreSQL outside a transaction, when the server
// no longer answers, the connection is opened again (the server may be back
// at once) or marked lost, and the message says what happened. Inside a
// transaction nothing is tried: the transaction ends with the failure and
// the next action finds out; the message says in our words that nothing
// was saved, with the server's after it.
DbError engineFailure(const QSqlDatabase& db, const QSqlError& error, const QString& statement)
{
    const QString driverText = error.text();
    const auto engine = [&] { return dbfault::fromEngine(db, error, driverText, statement); };
    if (sql::dialectOf(db) != Dialect::PostgreSQL)
        return engine();
    t_changeRefused = error.nativeErrorCode() == kChangeRefused;
    if (t_changeRefused) {
        // Refused as it ran again: the caller tells the first failure.
        if (t_repeating)
            return DbError(error.text(), statement);
        if (const QString reason = readOnlyReason(db); !reason.isEmpty())
            return readOnlyRefusal(db, reason, statement);
    }
    const auto lost = [&](const QString& words) {
        qWarning("%s\n%s", qPrintable(driverText.trimmed()), qPrintable(statement.left(500)));
        return DbError(DbError::Kind::Lost, words, driverText.trimmed(), statement);
    };
    if (openDepth().value(db.connectionName()) > 0)
        return connectionLost(error) ? lost(lostInTransactionText()) : engine();
    QSqlQuery probe(db);
    if (answered(db, probe, [&] { return probe.exec(QStringLiteral("SELECT 1")); }))
        return engine();
    if (reopen(db)) {
        t_reopened = db.connectionName();
        return lost(QStringLiteral("与数据库服务器的连接中断过，现已重新连接，请再操作一次。"));
    }
    lostConnections().insert(db.connectionName());
    return lost(lostText());
}

namespace {

// Before a statement outside a transaction: a PostgreSQL connection that the
// server closed while it was idle (a restart, a dropped link) is opened anew
// first, so the statement reaches a live session and a write need not be
// refused for fear of running twice.
void reviveIfDead(const QSqlDatabase& db, const QString& statement)
{
    if (sql::dialectOf(db) != Dialect::PostgreSQL || openDepth().value(db.connectionName()) > 0
        || !sql::pgConnectionDead(db))
        return;
    if (!reopen(db)) {
        lostConnections().insert(db.connectionName());
        throw DbError(DbError::Kind::Lost, lostText(), QString(), statement);
    }
}

// Runs `run`; when it failed because the server had gone and the connection
// is open again, it runs once more, so the first action after a server
// restart works: transaction control as it is (it writes nothing of
// itself), any other statement in a session that refuses changes, so one
// that changes the database (it may have reached the server before it went)
// is not run twice but fails as at first.
template <typename F>
QSqlQuery withOneRetry(const QSqlDatabase& db, F&& run, bool control = false)
{
    t_reopened.clear();
    std::optional<DbError> first;
    try {
        return run();
    } catch (const DbError& e) {
        const bool again = t_reopened == db.connectionName();
        t_reopened.clear();
        if (!again)
            throw;
        first = e;
    }
    if (control)
        return run();
    t_repeating = true;
    t_changeRefused = false;
    const auto over = qScopeGuard([] { t_repeating = false; });
    try {
        return run();
    } catch (const DbError&) {
        if (t_changeRefused)
            throw *first;
        throw;
    }
}

} // namespace

} // namespace sql

namespace sql {

// SQLite keeps dates as text (SqliteBindable).
QVariant bindable(const QVariant& v, Dialect d)
{
    return d == Dialect::SQLite ? SqliteBindable(v) : v;
}

namespace {

QString firstWord(const QString& statement)
{
    const QString t = statement.trimmed();
    qsizetype end = 0;
    while (end < t.size() && t[end].isLetter())
        ++end;
    return t.left(end).toUpper();
}

// A statement whose result columns are "*" takes the shape the table has when
// it is planned: PostgreSQL refuses to run such a plan once another
// connection has added a column, so it is planned afresh every time.
bool selectsStar(const QString& statement)
{
    static const QRegularExpression star(QStringLiteral("(?:^|[\\s,(])(?:\\w+\\.)?\\*\\s*(?:,|from\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return statement.contains(star);
}

// Statements worth keeping: every statement with values, and plain selects.
// Transaction control, pragmas and schema changes run as they are.
bool cacheable(const QString& statement, const QString& word, bool hasBinds)
{
    if (selectsStar(statement))
        return false;
    if (word == QLatin1String("SELECT") || word == QLatin1String("WITH"))
        return true;
    return hasBinds
           && (word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") || word == QLatin1String("DELETE"));
}

bool changesSchema(const QString& word)
{
    return word == QLatin1String("CREATE") || word == QLatin1String("ALTER") || word == QLatin1String("DROP");
}

std::function<void(const QString&, const Binds&)>& observer()
{
    static std::function<void(const QString&, const Binds&)> o;
    return o;
}

} // namespace

void setStatementObserver(std::function<void(const QString& statement, const Binds& binds)> o)
{
    observer() = std::move(o);
}

void observeStatement(const QString& statement, const Binds& binds)
{
    if (observer())
        observer()(statement, binds);
}

void AddProgramFunctions(sqlite3* db)
{
    if (!db)
        return;
    AddWordFunction(db);
    AddShownUnitsFunction(db);
    AddExactFunctions(db);
    AddBillLinesFunction(db);
    AddNameCollation(db);
}

void setUpSession(const QSqlDatabase& db)
{
    if (dialectOf(db) != Dialect::PostgreSQL) {
        sqlite3* lite = SqliteHandle(db);
        AddProgramFunctions(lite);
        if (lite)
            sqlite3_busy_timeout(lite, lockWaitBound());
        return;
    }
    forgetPgSession(db);
    static const QStringList settings = {
        // Plain texts compare as written; the program's own case-blind tests use UPPER().
        QStringLiteral("SET client_min_messages TO warning"),
        QStringLiteral("SET plan_cache_mode TO force_custom_plan"),
        // A report's sort or grouping of some 100,000 rows stays in memory.
        QStringLiteral("SET work_mem TO '32MB'"),
        // A report over a year costs the planner enough to compile its
        // expressions, which takes longer (a tenth of a second and more)
        // than the compiled code saves on a million lines.
        QStringLiteral("SET jit TO off"),
        // A month's lines are read through the days' index: from 64 kB of it
        // on (not 512 kB), the planner weighs two helper processes, which
        // halve a long read such as a report's over months; a short read
        // still costs too little to start them.
        QStringLiteral("SET min_parallel_index_scan_size TO '64kB'"),
    };
    // The bounds on waiting for another session, and on a session that
    // waits for its client inside a transaction.
    const int idle = g_idleBound >= 0 ? g_idleBound.load() : kIdleInTransactionMs;
    const QStringList bounds = {QStringLiteral("SET lock_timeout TO %1").arg(lockWaitBound()),
                                QStringLiteral("SET idle_in_transaction_session_timeout TO %1").arg(idle)};
    // Sent together, one answer for all; a server that refuses one of them
    // (an older one) gets each alone and keeps those it knows.
    const auto run = [&](const QString& statement) {
        QSqlQuery q(db);
        return pgAnswered(db, [&] { return q.exec(statement); });
    };
    if (run((settings + bounds).join(QStringLiteral("; "))))
        return;
    for (const QString& s : settings + bounds)
        run(s);
}

namespace {
// The statement prepared and run on its own, its rows read from the driver.
QSqlQuery runPlain(const QSqlDatabase& db, const QString& statement, const Binds& binds, bool forwardOnly = true);
} // namespace

namespace {

// Transaction control writes nothing of itself: BEGIN IMMEDIATE only
// takes the write lock, and the transaction's first change waits.
enum class Run { Checked, Control };

QSqlQuery execOnce(const QSqlDatabase& db, const QString& statement, const Binds& binds, Run control = Run::Checked)
{
    if (!db.isOpen()) {
        // A transaction does not go on in another session: what it wrote
        // went with the lost one.
        if (dialectOf(db) == Dialect::PostgreSQL && openDepth().value(db.connectionName()) > 0)
            throw DbError(DbError::Kind::Lost, lostInTransactionText(), QString(), statement);
        // The PostgreSQL driver closes a connection whose server went away.
        const bool lost = lostConnections().contains(db.connectionName()) || dialectOf(db) == Dialect::PostgreSQL;
        if (!lost || !reopen(db)) {
            if (!lost)
                throw DbError(QStringLiteral("数据库尚未连接。"), statement);
            lostConnections().insert(db.connectionName());
            throw DbError(DbError::Kind::Lost, lostText(), QString(), statement);
        }
    }
    reviveIfDead(db, statement);
    if (observer())
        observer()(statement, binds);
    const QString word = firstWord(statement);
    if (sqlite3* lite = SqliteHandle(db); !lite) {
        serverRefusesChanges(db);
    } else if (control == Run::Checked && sqliteWrites(lite, statement)) {
        if (const QString reason = readOnlyReason(db); !reason.isEmpty())
            throw readOnlyRefusal(db, reason, statement);
        dbfault::awaitCheck(db, statement);
    }
    if (cacheable(statement, word, !binds.isEmpty()))
        return runCached(db, statement, binds);
    if (changesSchema(word))
        forgetStatements(db);
    // A select not kept (one that names its columns by "*") comes whole on
    // PostgreSQL too, read straight from libpq's rows, as a kept one does.
    const bool pgSelect = dialectOf(db) == Dialect::PostgreSQL
                          && (word == QLatin1String("SELECT") || word == QLatin1String("WITH"));
    QSqlQuery q = runPlain(db, statement, binds, !pgSelect);
    if (pgSelect)
        return PgRowsOrAsIs(q);
    return q;
}

} // namespace

QSqlQuery exec(const QSqlDatabase& db, const QString& statement, const Binds& binds)
{
    return withOneRetry(db, [&] { return execOnce(db, statement, binds); });
}

QSqlQuery execControl(const QSqlDatabase& db, const QString& statement)
{
    return withOneRetry(db, [&] { return execOnce(db, statement, {}, Run::Control); }, true);
}

namespace {

// A select whose rows the caller reads through at once. `whole`: the
// PostgreSQL driver takes the result in one piece instead of a row at a
// time (it does so for a query that is not forward only).
QSqlQuery runRead(const QString& statement, const Binds& binds, bool whole)
{
    const QSqlDatabase db = defaultDb();
    if (!db.isOpen())
        return exec(db, statement, binds); // reopens or says why not
    reviveIfDead(db, statement);
    if (observer())
        observer()(statement, binds);
    const bool pg = dialectOf(db) == Dialect::PostgreSQL;
    return withOneRetry(db, [&] {
        if (pg)
            serverRefusesChanges(db);
        QSqlQuery q = runPlain(db, statement, binds, !(whole && pg));
        if (pg)
            return PgRowsOrAsIs(q);
        return q;
    });
}

} // namespace

QSqlQuery execStreaming(const QString& statement, const Binds& binds)
{
    return runRead(statement, binds, false);
}

QSqlQuery execWhole(const QString& statement, const Binds& binds)
{
    return runRead(statement, binds, true);
}

namespace {

QSqlQuery runPlain(const QSqlDatabase& db, const QString& statement, const Binds& binds, bool forwardOnly)
{
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    const Dialect d = dialectOf(db);
    bool ok;
    if (binds.isEmpty()) {
        ok = answered(db, q, [&] { return q.exec(statement); });
    } else {
        ok = answered(db, q, [&] { return q.prepare(statement); });
        if (ok) {
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                q.bindValue(QLatin1Char(':') + it.key(), bindable(it.value(), d));
            ok = answered(db, q, [&] { return q.exec(); });
        }
    }
    if (!ok) {
        const QSqlError error = q.lastError();
        q.clear();
        throw engineFailure(db, error, statement);
    }
    return q;
}

} // namespace

QSqlQuery exec(const QString& statement, const Binds& binds)
{
    return exec(defaultDb(), statement, binds);
}

QVariant scalar(const QSqlDatabase& db, const QString& statement, const Binds& binds)
{
    QSqlQuery q = exec(db, statement, binds);
    return q.next() ? q.value(0) : QVariant();
}

QVariant scalar(const QString& statement, const Binds& binds)
{
    return scalar(defaultDb(), statement, binds);
}

DbError failure(const QSqlDatabase& db, const QSqlError& error, const QString& statement)
{
    return engineFailure(db, error, statement);
}

int execAffected(const QSqlDatabase& db, const QString& statement, const Binds& binds)
{
    return exec(db, statement, binds).numRowsAffected();
}

int execAffected(const QString& statement, const Binds& binds)
{
    return execAffected(defaultDb(), statement, binds);
}

QString unknownOutcomeText(const QString& what, const QString& where)
{
    const QString look =
        where.isEmpty() ? QStringLiteral("请在服务器恢复后先查看，确认没有保存再重新保存，以免重复。")
                        : QStringLiteral("请在服务器恢复后到“%1”中查找，确认没有保存再重新保存，以免重复。").arg(where);
    return QStringLiteral("不知道%1是否已经保存：提交时与数据库服务器的连接断开了，程序也没能连上服务器查看结果。")
               .arg(what)
           + look;
}

QString saveFailureText(const DbError& e, const QString& nothingSaved, const QString& unknown)
{
    dbfault::toldBy(e);
    if (!e.outcomeUnknown())
        return nothingSaved + e.message();
    if (unknown.isEmpty())
        return e.message();
    return unknown;
}

// ---- pieces of statements and their values: case-blind comparisons, day
// ranges, stored dates read back, the tables and columns of our schema

QString ciEq(const QString& column, const QString& param)
{
    return QStringLiteral("UPPER(%1) = UPPER(:%2)").arg(column, param);
}

QString bindList(Binds& binds, const QString& prefix, const QStringList& values, const QString& mark)
{
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        binds.insert(name, values[i]);
        marks << mark.arg(QLatin1Char(':') + name);
    }
    return marks.join(QLatin1Char(','));
}

QString ciLike(const QString& column, const QString& param)
{
    // Statements composed before any connection exists are SQLite's.
    const bool pg = dialectOf(programConnection()) == Dialect::PostgreSQL;
    const char* like = pg ? "ILIKE" : "LIKE";
    return QStringLiteral("%1 %2 :%3 ESCAPE '!'").arg(column, QLatin1String(like), param);
}

QString dayRange(const QString& column, const QString& param)
{
    return QStringLiteral("(%1 >= :%2_from AND %1 < :%2_to)").arg(column, param);
}

void bindDayRange(Binds& binds, const QString& param, const QDate& from, const QDate& to)
{
    binds.insert(param + QStringLiteral("_from"), from);
    binds.insert(param + QStringLiteral("_to"), to.addDays(1));
}

void bindDay(Binds& binds, const QString& param, const QDate& day)
{
    bindDayRange(binds, param, day, day);
}

namespace {

// A day stored as "yyyy-MM-dd" text, read without the general parser, which
// asks the time zone several times a value: a report reads thousands.
QDate plainDay(const QString& s)
{
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    return QDate::fromString(s, Qt::ISODate);
}

} // namespace

QDate toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QDate day = plainDay(v.toString().trimmed());
        if (day.isValid())
            return day;
    }
    return toDateTime(v).date();
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    if (const QDate day = plainDay(s); day.isValid())
        return day.startOfDay();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

bool isIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace sql

QString FieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}
