#pragma once
// The company's data is readable by the user who runs the program and by
// nobody else on the machine: the database with its log files, backups, the
// copy kept before a restore, setting.ini and the home's folders.

#include <QString>

namespace privatefiles {

// Makes `folder` and any missing parent; the folders made here are readable
// by their owner only. Folders that already exist keep their modes.
bool makeFolder(const QString& folder);

// Makes `path` readable and writable by its owner only; false when it does
// not exist or its mode cannot be changed.
bool restrict(const QString& path);

// Takes away every other user's access to the SQLite file at `path` and the
// log files beside it. True when it took some away; then the application
// home, its data/ folder and the folders down to the file's, when the file
// lies inside the home, are made the owner's alone as well (0700; a folder
// of another owner or a sticky one, as /tmp, stays as it is).
bool tightenDatabase(const QString& path);

} // namespace privatefiles
