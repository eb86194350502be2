#pragma once
// What the creator's statements make that a database holds otherwise,
// compared by what each thing is, not by its name: the tables and their
// columns, the indexes by what they cover, the print views by their
// statement, and on PostgreSQL the numbering of automatic ids. The
// upgrade runs them inside its transaction, after its steps, each with the
// creator's statements of the engine (schema::createStatements) read once;
// on a database the creator made today each only reads the catalogue.

#include "Sql.h"
#include "TriggerSets.h"

namespace schemamend {

// A table the database lacks is made; a column a table lacks is added as
// the creator writes it. Returns the number of tables and columns made.
int MakeTables(const QSqlDatabase& db, const QStringList& statements);

// Every plain index of the creator's that no index of the table covers
// the same is made. An index of the program's own (Schema.h isOwnIndex)
// that covers what no index of today does, or what another already
// covers, is dropped; any other is the user's and stays. Unique keys are
// neither made nor dropped: an older file may hold rows that break one.
struct IndexChanges {
    int made = 0;
    int dropped = 0;
};
IndexChanges MakeIndexes(const QSqlDatabase& db, const QStringList& statements);

// Every print view the database lacks, or holds as another statement made
// it (SQLite keeps the statement; PostgreSQL the mark the creator writes
// as the view's comment), is made again. Returns the number made.
int MakeViews(const QSqlDatabase& db, const QStringList& statements);

// PostgreSQL: the numbering function of automatic ids and each table's
// trigger calling it, as the creator makes them (TriggerSets.h
// MakeCurrent): what was made or switched on.
triggersets::Changes MakeNumbering(const QSqlDatabase& db, const QStringList& statements);

} // namespace schemamend
