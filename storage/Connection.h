#pragma once
// What every part of storage knows of a connection, below the SQL helper:
// its engine, the program's own connection, the error a statement throws,
// and whether the connection may still be written. The SQL helper, the
// fault texts, the SQL functions of the program and the data module stand
// on it.

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <stdexcept>

enum class Dialect { SQLite, PostgreSQL };

// A failed statement, or a write the program refused. The message is a
// Chinese sentence for the user that says what happened and what to do; the
// engine's own text, when there is one, is kept apart in details() (shown
// behind the message box's details, never in the sentence), as is the
// statement.
class DbError : public std::runtime_error {
public:
    // Every failure falls into one kind, and each kind has one text
    // (DbFaults.h words them).
    enum class Kind {
        Refused,  // the program's own refusal, worded in the message
        Storage,  // the disk is full, or the storage cannot be written or read
        Damaged,  // the database file is damaged
        Lost,     // the server cannot be reached, or the connection broke
        Busy,     // another connection held the rows (or the file) past the
                  // bound on waiting for a lock; nothing was changed
        Database, // any other failed statement
        Unknown,  // a COMMIT went out, its answer never came, and whether it
                  // was stored could not be found out (the message says so)
    };

    // The program's own refusal (Kind::Refused).
    DbError(const QString& message, const QString& statement);
    DbError(Kind kind, const QString& message, const QString& details, const QString& statement);
    QString message() const { return m_message; }
    QString details() const { return m_details; }
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    bool connectionLost() const { return m_kind == Kind::Lost || m_kind == Kind::Unknown; }
    bool outcomeUnknown() const { return m_kind == Kind::Unknown; }

private:
    Kind m_kind = Kind::Refused;
    QString m_message;
    QString m_details;
    QString m_statement;
};

// Values bound to ":name" placeholders; the keys are written without the colon.
using Binds = QVariantMap;

namespace sql {

// The connection that the data module opened (frmData); statements of the
// program run on it unless a caller hands its own. Throws DbError before
// there is a data module.
QSqlDatabase defaultDb();
// The same, or an invalid connection (read as SQLite's) before there is a
// data module: statements composed before any connection exists are SQLite's.
// Both are the data module's (uniData.cpp).
QSqlDatabase programConnection();

Dialect dialectOf(const QSqlDatabase& db);

// A connection that can only be read: the data module found its storage
// read-only or full, or its server read-only, and opened it for reading, or
// a storage fault or damage turned it (dbfault::markDamaged,
// dbfault::markUnwritable). Every write on it (a Transaction, an INSERT,
// UPDATE, DELETE or schema change) is refused with a DbError that says why;
// `reason` empty makes it writable again (the data module clears it when it
// closes).
void setReadOnly(const QSqlDatabase& db, const QString& reason);
// Empty when the connection takes writes; otherwise why not.
QString readOnlyReason(const QSqlDatabase& db);

} // namespace sql
