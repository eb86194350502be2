#pragma once
// Reads a small file of the user's own folders (a skin, a setting file) whole:
// only a regular file, only up to a size. A link to a device, a pipe or a
// folder is refused without blocking, a file over the size without reading it.

#include <QByteArray>
#include <QString>

enum class SmallFileResult { Ok, Missing, NotRegular, TooLarge, Unreadable, Link, NotMine };

// Whose file may be read: any readable one, or only the user's own, never
// through a symbolic link (a file the program also writes: what it writes
// must not land where a link points). Link and NotMine answer only the latter.
enum class SmallFileOwner { Anyone, User };

SmallFileResult ReadSmallFile(const QString& path, qint64 maxBytes, QByteArray* out,
                              SmallFileOwner owner = SmallFileOwner::Anyone);
