#pragma once
// Creates a new database: every table, view and index, and the starting rows.

#include "Sql.h"

#include <QString>

enum class CreateResult { Created, AlreadyExists, Failed };

// `target` is a SQLite file path or a postgresql:// address. An existing
// database is never touched. The administrator "系统管理员" gets
// `adminPassword` (empty by default, as the login's hint expects).
// `details`, when given, receives the engine's own text of a failure.
CreateResult CreateDatabase(const QString& target, const QString& adminPassword, QString* message,
                            QString* details = nullptr);

// The starting rows of a new database, written inside the creator's transaction.
void WriteStartingRows(const QSqlDatabase& db, const QString& adminPassword);
