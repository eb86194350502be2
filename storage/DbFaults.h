#pragma once
// What a failed statement means to the user: its kind, the one Chinese text
// of that kind, and what the program does about it. A full disk, storage
// that can no longer be written or read, and a damaged database file turn
// the connection read-only until the program is started again (the same
// read-only state the data module sets at the login, sql::setReadOnly), so
// every later save is refused in the same words and nothing more is written.

#include "Connection.h"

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
// The log could not be copied into the database file.
QString checkpointFailedReason();
// "The file is damaged, restore it from a backup", naming the newest backup
// when one is known (the automatic backup's folder). `opened`: the program
// goes on with the file for reading; otherwise it cannot open it at all.
// `logCopy`: the damage is in the write-ahead log, whose copy is kept there.
QString damagedReason(bool opened = true, const QString& logCopy = QString());
// A database file of no bytes, or a file that is not a SQLite database at
// all: what it is, and the newest backup to restore.
QString emptyFileReason(const QString& path);
// A SQLite file that is not there: where it was looked for, and the newest
// backup to restore.
QString missingFileReason(const QString& path);
QString notADatabaseReason(const QString& path);
// A SQLite file beside the journal of a save a crash cut off, which must be
// written back into the file before it can be read, where the file or its
// folder cannot be written.
QString stuckJournalReason(const QString& path);
QString otherDatabaseText();
// Another connection held what a statement needed past the bound on waiting
// for it: nothing was changed.
QString busyText();
// What the open tells of the log beside a SQLite file: the one save a power
// cut can cut off (the log's copy is at `copy`), a log of another file moved
// aside to `aside`, and one that could not be moved from `log`.
QString lastSaveCutText(const QString& copy);
QString foreignLogText(const QString& aside);
QString foreignLogStuckText(const QString& log);

// The newest automatic backup (…/yyyyMMddHHmmss.mlo) in `folder`; empty
// when there is none. With an empty folder: the folder the layers above
// know (setBackupFolderSource), else read from the open database, else the
// home's own backup/ folder.
QString newestBackup(const QString& folder = QString());
// The folder newestBackup() looks in when given none: where a restore's
// file question opens.
QString backupFolder();
// Where the automatic backups are as the settings know it (the system
// parameter "退出时自动备份数据库", else the folder setting.ini remembers of
// it, for the day the database cannot be read); empty when they know none.
// The settings (datalayer/Settings.cpp) set it when they are loaded.
using BackupFolderSource = QString (*)();
void setBackupFolderSource(BackupFolderSource source);

// The connection was found damaged: it takes no more writes (the refusal
// names the damage: `reason`, damagedReason() when empty), and closing it
// does not copy its log into the file.
void markDamaged(const QSqlDatabase& db, const QString& reason = QString());
bool isDamaged(const QSqlDatabase& db);

// Turns the connection read-only after a storage failure, with `reason`.
void markUnwritable(const QSqlDatabase& db, const QString& reason);

// The window layer's notice of a connection turned read-only while the
// program runs, given after the action and only while the turn is still
// untold (takeUntoldReadOnly). A failed statement announces nothing: the
// fault box that shows its error says it; a site that passes a failure over
// tells it (passedOver), as does a turn outside any statement
// (tellReadOnly).
using ReadOnlyNotice = void (*)(const QString& text, const QString& details);
void setReadOnlyNotice(ReadOnlyNotice notice);
// Tells it of a connection turned read-only outside any statement (damage
// found by the check that goes on after the open).
void tellReadOnly(const QString& text, const QString& details);
// A failure the caller passes over without a word (a log row, a list that
// stays as it was, a lookup that reads as "not known"): when it turned the
// connection read-only and nothing has said so, the notice says it.
void passedOver(const DbError& e);
// The action that met the failure words it to the user itself (a save's
// refusal, a box of its own, the windows' fault box): the turn to read-only
// is told, and the notice says nothing more. `e` of any other kind than
// Storage or Damaged changes nothing.
void toldBy(const DbError& e);
void toldReadOnly();
// True once after a turn to read-only that nothing has told yet; then it
// counts as told (the caller tells it now). False while a notice is held.
bool takeUntoldReadOnly();

// While one lives, a turn to read-only is told by nobody but the window that
// holds it (the login, which says in its own box why nothing can be saved,
// damage found meanwhile included: toldReadOnly); once the last goes, a turn
// it left untold is told by the notice.
class ReadOnlyNoticeHeld {
public:
    ReadOnlyNoticeHeld();
    ~ReadOnlyNoticeHeld();
    ReadOnlyNoticeHeld(const ReadOnlyNoticeHeld&) = delete;
    ReadOnlyNoticeHeld& operator=(const ReadOnlyNoticeHeld&) = delete;
};

// SQLite's quick check of the file behind `db` (the structure of every
// table's and index's pages, their cells, the free list, then the rows'
// NOT NULL columns), stopped when it has run `budgetMs` milliseconds: the
// check walks the tables and indexes in the order of the schema, so a large
// file is checked as far as the budget reaches (statements that read the
// rest later still find damage there). Empty when no damage was found;
// otherwise SQLite's account. `finished`: the whole file was checked.
// A budget of 0 or less checks nothing and reports the check unfinished.
constexpr int kQuickCheckMs = 1000;
QString QuickCheck(const QSqlDatabase& db, int budgetMs = kQuickCheckMs, bool* finished = nullptr);

// How long the open may check a file before the login: kQuickCheckMs; a
// file larger than kOpenCheckBytes, which a second could not cover, only
// kPartialCheckMs (the schema and the first tables). What the open did not
// reach is checked from the open on in the background, and every write
// waits until that check has passed (LateCheck.h).
// Tests set another budget to stand for a check that is slow, and another
// size to stand for a large file.
constexpr qint64 kOpenCheckBytes = 64ll << 20;
constexpr int kPartialCheckMs = 250;
int openCheckBudget(qint64 fileBytes);
void setOpenCheckBudget(int ms);       // negative: the rule above again
void setOpenCheckBytes(qint64 bytes); // negative: kOpenCheckBytes again

} // namespace dbfault
