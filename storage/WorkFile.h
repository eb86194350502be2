#pragma once
// Files written under a private name beside their target and moved into place
// only when complete: backups, the copy kept before a restore, a new database.
//
// A work file is hidden and names its writer (host and process id), so the
// next writer in that folder can tell a file left by a killed run from one
// that another run is still writing.

#include <QString>

namespace workfile {

// A new private name in the folder of `target`.
QString nameFor(const QString& target);

// A new private name, made at once as an empty file only its owner can read:
// what is written into it (and the log files SQLite keeps beside it, which
// take its mode) is never readable by others. Where the file cannot be made,
// the writer's own open says why.
QString create(const QString& target);

// Removes a work file with the side files SQLite may have left beside it.
void remove(const QString& work);

// Moves a finished work file to `target`: replacing an older file in one
// step, or, with replace false, only when no file has that name (then false
// with `*exists` set, and the work file stays for the caller to remove).
bool moveIntoPlace(const QString& work, const QString& target, bool replace, QString* error, bool* exists = nullptr);

// Removes the work files in `folder` that were written on this host by a
// process that no longer runs.
void removeStale(const QString& folder);

} // namespace workfile
