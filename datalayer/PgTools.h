#pragma once
// PostgreSQL's own client programs (pg_dump, pg_restore) run for backup and
// restore. They are started with an argument list, never through a shell,
// and reach the server with the address's host, port, user and database; a
// password comes only from libpq's password file, never from us. `error` is
// our sentence; `details` what the program itself wrote on failing.

#include <QString>

namespace pgtools {

// The newest installed client program of that name, or an empty text.
QString program(const QString& name);

// A custom-format dump of the database at `address` into `file`.
bool dump(const QString& address, const QString& file, QString* error, QString* details = nullptr);

// The dump reads as a pg_restore archive of our database.
bool checkDump(const QString& file, QString* error, QString* details = nullptr);

// Restores `file` into the database at `address` in one transaction,
// replacing the objects the dump holds.
bool restore(const QString& file, const QString& address, QString* error, QString* details = nullptr);

} // namespace pgtools
