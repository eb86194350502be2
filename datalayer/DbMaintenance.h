#pragma once
// Services that work on the database as a whole and on the machine: backup
// and restore, compaction, emptying a staging folder, the report engine's
// registration and the tip of the day.
//
// A backup is a consistent copy taken while the program stays connected: on
// SQLite through SQLite's online backup (one file, without the live
// database's write-ahead log beside it), on PostgreSQL a dump made with the
// server's own pg_dump (custom format). Both are written under the ".mlo"
// name and checked before the backup date is recorded; a failed backup
// records nothing and leaves an older file of the same name as it was.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct MaintenanceResult {
    bool ok = false;
    QString file;     // the backup file written or read
    QString error;    // why it failed, for the message box: our sentence
    QString details;  // the engine's or the tool's own words, behind the box's details
    QString previous; // a restore: the copy of the database as it was before
    // A restore over a SQLite file that was damaged, missing or empty: the
    // files moved aside as they were (the file, its log, its shared memory,
    // its journal), under their new names; `previous` is then empty.
    QStringList movedAside;
};

// The automatic backup's file name: local date and time, fourteen digits,
// then ".mlo" ("20130508143005.mlo").
QString BackupFileName(const QDateTime& when);

// The automatic backup into `folder`, named by `when`. Two backups in the same
// second write the same name; the later replaces the earlier once it is
// complete and checked. On success "上次保存数据库的日期" and
// SysParas.BackUpDate become the day of `when` (yyyy-MM-dd).
MaintenanceResult BackupDatabase(const QString& folder, const QDateTime& when = QDateTime::currentDateTime());

// A backup into a file the user chose. An existing file is never replaced.
// Records the backup day like BackupDatabase.
MaintenanceResult BackupDatabaseToFile(const QString& file, const QDate& today = QDate::currentDate());

// Puts a backup back into the database the data module is connected to. The
// file is checked first (a SQLite backup must open, pass its integrity check
// and hold every table of our schema with its key columns, and must not be
// the live file itself; a dump must be readable by pg_restore and list every
// table); a file that fails changes nothing. Before anything is replaced a
// checked copy of the database as it is goes beside it as
// "<name>-恢复前-<date and time>.mlo" (on PostgreSQL into data/ of the
// application home), named in `previous`, so the restore can be undone. On SQLite the content is loaded through the
// online backup in one step, so the database is either wholly the old or
// wholly the restored one, and the log is emptied into the file; on PostgreSQL pg_restore replaces the dumped
// objects in one transaction. The data module is reconnected afterwards.
//
// A SQLite database that is damaged (found so, or failing the copy's check),
// missing or empty has no sound copy to keep: the file and its -wal, -shm
// and -journal are moved aside as they are, renamed
// "<name>-恢复前-<date and time>.<suffix>" (the log keeping its suffix after
// that name, so the two still read together), listed in `movedAside`; the
// backup, copied and checked beside the file first, then takes its place.
// Nothing is thrown away: a failed step puts the moved files back.
MaintenanceResult RestoreDatabase(const QString& file);

// The login could not open the SQLite file at `location` (missing, empty,
// not readable as a database, damaged past reading): once the backup `file`
// passes RestoreDatabase's check and `name` with the typed password is an
// administrator among the backup's own users, the backup takes the file's
// place as RestoreDatabase puts one in place of a damaged file (the file
// and its -wal, -shm and -journal moved aside as they are, named in
// `movedAside`), and the data module is opened on it.
MaintenanceResult RestoreRefusedDatabase(const QString& file, const QString& location, const QString& name,
                                         const QString& typed);

// PostgreSQL only: restores a dump into the database at `address` (for
// example a new, empty one), in one transaction.
MaintenanceResult RestoreDumpInto(const QString& file, const QString& address);

enum class CompactResult { Compacted, Failed, ServerMaintains };

// SQLite: VACUUM in place (SQLite rewrites the file under its own log, so
// no file is deleted or renamed and a failure leaves the database as it
// was), then the log is checkpointed into the file and emptied. PostgreSQL: nothing to do; the server maintains its own files, and
// `message` says so.
CompactResult CompactDatabase(QString* message = nullptr);
QString ServerMaintainsMessage();

// Deletes the files of `folder` (hidden ones too); sub-folders and what they
// hold stay, and failures are ignored.
void ClearFolder(const QString& folder);

// Our report engine is part of the program and needs no registration.
bool IsReportEngineInstalled();

// Nothing is registered or loaded: false when no file exists at `path`,
// otherwise true.
bool RegisterComServer(const QString& path, int flag);

// One tip of cqfriendhint by a random id from 0 to the number of tips; the
// empty text when no tip has that id (always for 0).
QString GetRandomHint();
