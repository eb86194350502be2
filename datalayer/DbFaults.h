#pragma once
// What a failed statement means to the user: its kind, the one Chinese text
// of that kind, and what the program does about it. A full disk, storage
// that can no longer be written or read, and a damaged database file turn
// the connection read-only until the program is started again (the same
// read-only state the data module sets at the login, sql::setReadOnly), so
// every later save is refused in the same words and nothing more is written.

#include "Sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace dbfault {

// The kind of a failure the engine reported: SQLite's result code or
// PostgreSQL's SQLSTATE. Lost and Database are told apart by the caller.
DbError::Kind classify(const QSqlDatabase& db, const QSqlError& error);

// The error a failed statement throws. `explained` is the connection's own
// account (a sentence of ours, then the engine's text after a line break;
// or the engine's text alone); the engine's text goes to the details. A
// storage or damage failure turns the connection read-only first.
DbError fromEngine(const QSqlDatabase& db, const QSqlError& error, const QString& explained, const QString& statement);

// The texts of the kinds. A database that can only be read refuses every
// save with refusal(reason); a storage failure's reason says what filled or
// broke and what to do.
QString refusal(const QString& reason);
QString storageReason(const QSqlDatabase& db, const QSqlError& error);
// "The file is damaged, restore it from a backup", naming the newest backup
// when one is known (the automatic backup's folder). `opened`: the program
// goes on with the file for reading; otherwise it cannot open it at all.
QString damagedReason(bool opened = true);
QString otherDatabaseText();

// The newest automatic backup (…/yyyyMMddHHmmss.mlo) in `folder`; empty
// when there is none. With an empty folder, the folder of the system
// parameter "退出时自动备份数据库" (read from the open database when the
// parameters are not loaded yet).
QString newestBackup(const QString& folder = QString());

// The connection was found damaged: it takes no more writes (the refusal
// names the damage), and closing it does not copy its log into the file.
void markDamaged(const QSqlDatabase& db);
bool isDamaged(const QSqlDatabase& db);

// Turns the connection read-only after a storage failure, with `reason`.
void markUnwritable(const QSqlDatabase& db, const QString& reason);

// Told once, with the failure's text and details, when a failure turns the
// connection read-only while the program runs: the window layer makes sure
// the user hears of it even where the failed write was not the user's (a
// log row) and was passed over.
using ReadOnlyNotice = void (*)(const QString& text, const QString& details);
void setReadOnlyNotice(ReadOnlyNotice notice);

// SQLite's quick check of the file behind `db` (the structure of every
// table's and index's pages, their cells, the free list, then the rows'
// NOT NULL columns), stopped when it has run `budgetMs` milliseconds: the
// check walks the tables and indexes in the order of the schema, so a large
// file is checked as far as the budget reaches (statements that read the
// rest later still find damage there). Empty when no damage was found;
// otherwise SQLite's account. `finished`: the whole file was checked.
constexpr int kQuickCheckMs = 1000;
QString QuickCheck(const QSqlDatabase& db, int budgetMs = kQuickCheckMs, bool* finished = nullptr);

} // namespace dbfault
