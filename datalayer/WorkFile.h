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
