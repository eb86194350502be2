/*
 * Lists and prunes operation log rows by a range of days and an optional piece of a user name.
 * Loading and deleting build their condition with the same helper, so equal arguments select the
 * same rows and only the listing is cut by a limit. The names offered for filtering come from
 * cq_user, not from the log.
 */
#include "OperationLogStore.h"

#include "Sql.h"
#include "WordSearch.h"

namespace users {

namespace {

// The where clause and its values of one filter.
QString whereOf(const QDate& from, const QDate& to, const QString& user, Binds& b)
{
    // The prefix "d" ties the placeholders in the text to the values bound next, so both calls
    // must use the same one.
    QString where = QStringLiteral(" WHERE ") + sql::dayRange(QStringLiteral("FDateTime"), QStringLiteral("d"));
    sql::bindDayRange(b, QStringLiteral("d"), from, to);
    QString text = user.trimmed();
    // A blank name adds neither condition nor value; a deletion then covers the rows of every user
    // in the range.
    if (!text.isEmpty()) {
        // The text is looked for as typed: % and _ are no wildcards here.
        b.insert(QStringLiteral("user"), sql::ContainsPattern(text));
        where += QStringLiteral(" AND ") + sql::ciLike(QStringLiteral("FUserName"), QStringLiteral("user"));
    }
    return where;
}

} // namespace

QList<LogEntry> LoadOperationLog(const QDate& from, const QDate& to, const QString& user, int limit)
{
    Binds b;
    const QString where = whereOf(from, to, user, b);
    b.insert(QStringLiteral("limit"), limit);
    // Sorting by descending id makes the limit drop the lowest ids.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FItemID, FDateTime, FUserName, FModule, FFunction, FMemo FROM piOperation") + where
            + QStringLiteral(" ORDER BY FItemID DESC LIMIT :limit"),
        b);
    QList<LogEntry> out;
    while (q.next()) {
        LogEntry e;
        e.id = q.value(0).toLongLong();
        const QDateTime t = sql::toDateTime(q.value(1));
        // A value that cannot be read as a date and time is shown as its raw text.
        e.time = t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : q.value(1).toString();
        e.userName = q.value(2).toString();
        e.module = q.value(3).toString();
        e.function = q.value(4).toString();
        e.memo = q.value(5).toString();
        out << e;
    }
    return out;
}

int DeleteOperationLog(const QDate& from, const QDate& to, const QString& user)
{
    Binds b;
    const QString where = whereOf(from, to, user, b);
    Transaction t;
    const int n = sql::execAffected(QStringLiteral("DELETE FROM piOperation") + where, b);
    t.commit();
    return n;
}

QStringList LogUserNames()
{
    QStringList out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT DISTINCT FUserName FROM cq_user ORDER BY FUserName"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace users
