#pragma once
// Whether what the user does can be saved at all: a read-only database file
// or folder, a read-only file system, a full disk, a read-only server.

#include "Connection.h"

#include <QSqlDatabase>
#include <QString>

// Below this much free space a SQLite database is treated as full.
constexpr qint64 kMinFreeBytes = 4ll << 20;

// Empty when the database takes writes; otherwise why nothing can be saved,
// for the warning after the login.
QString DatabaseWriteProblem(const QSqlDatabase& db, const QString& connectionString);

// Empty when the storage of the SQLite file at `path` takes writes: its file
// system is writable and not full, the file and its folder (where SQLite
// keeps its log) writable. Otherwise why not. (Root passes the permission
// tests; an immutable file or a read-only mount still fails them.)
QString SqliteStorageProblem(const QString& path);
