#pragma once
// Where the program keeps its files: setting.ini, data/, template/, gif/,
// tmp/, plugins/, skin/ and resource/ all live in one application home.

#include <QString>

namespace AppHome {

// MERLO_HOME when set; else the program folder when it is writable; else the
// per-user data folder. Always absolute, with "/" separators, no trailing "/".
QString path();

// A folder or file inside the home ("data", "template", "setting.ini", ...).
QString file(const QString& relative);

// A file the program ships beside itself (skin/, resource/): the home's copy
// when there is one, else the one in the program folder. An installed
// program's folder is read-only, so its home is elsewhere and holds only
// what the user put there.
QString shipped(const QString& relative);

// The default SQLite database: data/merlo.db in the home.
QString defaultDatabase();

} // namespace AppHome
