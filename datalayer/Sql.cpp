/*
 * Runs statements with named values on SQLite or PostgreSQL, turns failures into DbError, and
 * builds the condition fragments whose values callers bind by name. The query helpers all end in
 * one exec, and the overloads without a connection use the program's default one. Transaction
 * objects nest through a depth count kept per connection name, so they must end in the reverse
 * order of their creation.
 */
#include "Sql.h"

#include "Schema.h"
#include "uniData.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

DbError::DbError(const QString& message, const QString& statement)
    : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement)
{
}

namespace sql {

QSqlDatabase defaultDb()
{
    if (!frmData)
        throw DbError(QStringLiteral("数据库尚未连接。"), QString());
    return frmData->connection();
}

// Every driver other than QPSQL is treated as SQLite.
Dialect dialectOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Dialect::PostgreSQL : Dialect::SQLite;
}

namespace {

// SQLite keeps dates as text; one text form for every stored date keeps
// range comparisons right ("2013-05-08" < "2013-05-08 10:00:00" < "2013-05-09").
QVariant bindable(const QVariant& v, Dialect d)
{
    if (d != Dialect::SQLite)
        return v;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return v;
    }
}

} // namespace

QSqlQuery exec(const QSqlDatabase& db, const QString& statement, const Binds& binds)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库尚未连接。"), statement);
    QSqlQuery q(db);
    // Rows can be walked once, with next(); a caller cannot step back.
    q.setForwardOnly(true);
    const Dialect d = dialectOf(db);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(statement);
    } else {
        ok = q.prepare(statement);
        if (ok) {
            // Keys carry no colon: the key "n" fills the placeholder ":n".
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                q.bindValue(QLatin1Char(':') + it.key(), bindable(it.value(), d));
            ok = q.exec();
        }
    }
    if (!ok)
        throw DbError(q.lastError().text(), statement);
    return q;
}

QSqlQuery exec(const QString& statement, const Binds& binds)
{
    return exec(defaultDb(), statement, binds);
}

// An invalid QVariant means no row; a NULL in the first row comes back as a null value, so
// isNull() holds for both.
QVariant scalar(const QSqlDatabase& db, const QString& statement, const Binds& binds)
{
    QSqlQuery q = exec(db, statement, binds);
    return q.next() ? q.value(0) : QVariant();
}

QVariant scalar(const QString& statement, const Binds& binds)
{
    return scalar(defaultDb(), statement, binds);
}

int execAffected(const QSqlDatabase& db, const QString& statement, const Binds& binds)
{
    return exec(db, statement, binds).numRowsAffected();
}

int execAffected(const QString& statement, const Binds& binds)
{
    return execAffected(defaultDb(), statement, binds);
}

// The column goes into the text as it is, so it must come from code or a checked name; only the
// parameter's value is bound.
QString ciEq(const QString& column, const QString& param)
{
    return QStringLiteral("UPPER(%1) = UPPER(:%2)").arg(column, param);
}

// The bound pattern must put "!" before a literal %, _ or !: "50!%" matches the text 50%, while
// "50%" matches whatever starts with 50.
QString ciLike(const QString& column, const QString& param)
{
    // Statements composed before any connection exists are SQLite's.
    const bool pg = frmData && dialectOf(frmData->connection()) == Dialect::PostgreSQL;
    const char* like = pg ? "ILIKE" : "LIKE";
    return QStringLiteral("%1 %2 :%3 ESCAPE '!'").arg(column, QLatin1String(like), param);
}

QString dayRange(const QString& column, const QString& param)
{
    return QStringLiteral("(%1 >= :%2_from AND %1 < :%2_to)").arg(column, param);
}

// The upper bound is the day after the last, matching dayRange's "<". For 2013-05-08 alone the
// bounds are 05-08 and 05-09, so a row of 10:00 that day is found.
void bindDayRange(Binds& binds, const QString& param, const QDate& from, const QDate& to)
{
    binds.insert(param + QStringLiteral("_from"), from);
    binds.insert(param + QStringLiteral("_to"), to.addDays(1));
}

void bindDay(Binds& binds, const QString& param, const QDate& day)
{
    bindDayRange(binds, param, day, day);
}

QDate toDate(const QVariant& v)
{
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
    // A format must fit the whole text, so "2013-05-08" falls through to the last one and becomes
    // midnight. Text that fits none gives an invalid QDateTime.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

bool isKnownTable(const QString& name)
{
    return schema::table(name) != nullptr;
}

bool isKnownColumn(const QString& table, const QString& column)
{
    const TableDef* t = schema::table(table);
    if (!t)
        return false;
    for (const ColumnDef& c : t->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace sql

namespace {

// Open transactions per connection name: the next Transaction on a
// connection that has one becomes a savepoint.
QHash<QString, int>& openDepth()
{
    static QHash<QString, int> depth;
    return depth;
}

QString savepointName(int level)
{
    return QStringLiteral("merlo_sp%1").arg(level);
}

} // namespace

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    int& depth = openDepth()[m_db.connectionName()];
    // IMMEDIATE takes SQLite's write lock at once, so what is read inside the transaction cannot
    // be outdated by another writer before it is written back.
    if (depth == 0)
        sql::exec(m_db, sql::dialectOf(m_db) == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                                : QStringLiteral("BEGIN"));
    else
        sql::exec(m_db, QStringLiteral("SAVEPOINT ") + savepointName(depth));
    // Counted only after the statement worked: if exec throws, the destructor does not run and the
    // depth must still be right. The first transaction gets level 0, one inside it level 1 and the
    // savepoint merlo_sp1.
    m_level = depth;
    ++depth;
}

Transaction::~Transaction()
{
    // The depth falls here and not in commit(), so a committed object still counts as open until
    // it is destroyed.
    --openDepth()[m_db.connectionName()];
    if (m_done)
        return;
    try {
        if (m_level == 0) {
            sql::exec(m_db, QStringLiteral("ROLLBACK"));
        } else {
            // Rolling back to a savepoint undoes its work but leaves it in place; RELEASE then
            // removes it, and the outer transaction goes on.
            sql::exec(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(m_level));
            sql::exec(m_db, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
        }
    } catch (const DbError&) {
        // The connection is gone; the server or file has dropped the transaction already.
    }
}

void Transaction::commit()
{
    // An inner commit only merges its work into the outer transaction, which can still roll it
    // back. If the statement throws, m_done stays false and the destructor rolls back.
    sql::exec(m_db, m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
    m_done = true;
}

// There is no unlock: PostgreSQL frees the lock when the transaction ends. Names differing only in
// case share one lock. On SQLite nothing is run, as BEGIN IMMEDIATE already keeps other writers
// out.
void Transaction::lock(const QString& name)
{
    if (sql::dialectOf(m_db) == Dialect::PostgreSQL)
        sql::exec(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(lower(:n)))"), {{QStringLiteral("n"), name}});
}

qint64 Transaction::nextKey(const QString& table, const QString& column)
{
    // Both names are put into the statement as text, so only names found in the schema pass.
    if (!sql::isKnownColumn(table, column))
        throw DbError(QStringLiteral("未知的表或字段：%1.%2").arg(table, column), QString());
    // Locked before MAX is read; otherwise two transactions could read the same maximum and take
    // the same key. The caller must insert its row within this transaction, as the key is not
    // reserved otherwise.
    lock(table);
    const QVariant v = sql::scalar(m_db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
    // MAX over an empty table is NULL, which gives 1; a highest key of 41 gives 42.
    return v.isNull() ? 1 : v.toLongLong() + 1;
}
