#pragma once
// Our own reader and writer of INI files (setting.ini): UTF-8 text, section
// and key names compared without letter case, one value per call. Nothing is
// cached: a value written is seen by the next read anywhere in the program.

#include <QString>

#include <functional>

// The value of [section] key, or `defaultValue` when the file, the section or
// the key is missing. Surrounding blanks of a value are not part of it; a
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
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);

// Called once per file when its writes start failing (again after a write
// succeeded). The default handler writes a warning to the program's log
// stream; the main window installs one that shows a message box.
using IniWriteFailureHandler = std::function<void(const QString& path, const QString& reason)>;
void SetIniWriteFailureHandler(IniWriteFailureHandler handler);
