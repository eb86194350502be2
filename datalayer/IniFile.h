#pragma once
// Our own reader and writer of INI files (setting.ini): UTF-8 text, section
// and key names compared without letter case, one value per call. Nothing is
// cached: a value written is seen by the next read anywhere in the program.

#include <QString>

#include <functional>

// A real setting.ini holds a few dozen keys (a few KB). A larger file is not
// read at all, so a stray or hostile file cannot slow or swell every start.
constexpr qint64 kMaxIniBytes = 64 << 10;

// The value of [section] key, or `defaultValue` when the file, the section or
// the key is missing, or the file cannot be used (see IniFileProblem). Surrounding blanks of a value are not part of it; a
// value written with surrounding blanks or quotes is read back as written.
QString ReadIniString(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue = QString());

// Writes [section] key = value, creating the file, the section or the key as
// needed, and keeps the rest of the file as it was (comments included). The
// file is replaced whole, so a failed write leaves the old file intact.
// When the file cannot be written the value is kept in memory for this run
// (reads see it, and the next write of that file tries to write it again),
// the failure is reported once per file through the failure handler, and
// the result is false. A line break inside a value is written as a blank.
// A file that cannot be used (see IniFileProblem) is never replaced: the
// write fails in the same way.
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);

// Called once per file when its writes start failing (again after a write
// succeeded). The default handler writes a warning to the program's log
// stream; the main window installs one that shows a message box.
using IniWriteFailureHandler = std::function<void(const QString& path, const QString& reason)>;
void SetIniWriteFailureHandler(IniWriteFailureHandler handler);

// Empty when the file at `path` is missing or can be read; otherwise why it
// is not used (over kMaxIniBytes, not text, not a regular file, a symbolic
// link, not the user's own, unreadable), for a message at the start.
QString IniFileProblem(const QString& path);
