#pragma once
// Reading and pruning the operation log (piOperation). The user text is a
// plain piece of a name, bound and matched literally anywhere in FUserName
// without regard to letter case; both days count in full.
// Every function throws DbError when a statement fails.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace users {

inline constexpr int kLogRowLimit = 2000;

struct LogEntry {
    qint64 id = 0;    // FItemID
    QString time;     // FDateTime, "yyyy-MM-dd HH:mm:ss"
    QString userName; // FUserName
    QString module;   // FModule
    QString function; // FFunction
    QString memo;     // FMemo
};

// The newest entries (at most `limit`) of the days from..to whose user name
// contains `user` (trimmed; empty: every user), newest first.
QList<LogEntry> LoadOperationLog(const QDate& from, const QDate& to, const QString& user, int limit = kLogRowLimit);

// Deletes every entry the same filter matches, also those beyond the limit.
// Returns the number deleted.
int DeleteOperationLog(const QDate& from, const QDate& to, const QString& user);

// The names the user box offers: every user of cq_user, valid or not.
QStringList LogUserNames();

} // namespace users
