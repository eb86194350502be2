#pragma once
// Names kept with their reading (NameReading, NameOrder.h) in a column
// beside them: the partners' names (picuslink.fnamereading) and the
// products' models (cqproduct.fmodelreading), which their lists are ordered
// by. Every write of such a name writes its reading in the same
// transaction; the upgrade fills the readings of rows written without one
// (rows stored before the column, or by an older copy of the program). A
// name itself is never changed for it.

#include "NameOrder.h"
#include "Sql.h"

namespace readings {

using names::NameKind;

// A table whose names are kept with their reading.
struct Kept {
    const char* table;
    const char* key;     // the row's key
    const char* name;    // the name read
    const char* reading; // the column of its reading
    NameKind kind;
};
const QList<Kept>& KeptColumns();

// The reading of the row `id` of `table` (one of KeptColumns) written from
// its name as stored; after an insert or a rename of it.
void WriteRow(const QSqlDatabase& db, const QString& table, qint64 id);

// Every row of `table` (all of KeptColumns when empty) with a name and no
// reading gets its reading. Returns the rows written.
int FillMissing(const QSqlDatabase& db, const QString& table = {});

// An ORDER BY term that puts the rows of a kept table in name order by their
// reading, `alias` prefixing the columns ("p." or empty). Rows not yet given
// one (written around the program) still go by name: on SQLite the same
// reading worked out as the statement runs, on PostgreSQL ahead of the rest
// by the name's sort form.
QString ByReading(const QSqlDatabase& db, const QString& table, const QString& alias = {});
QString ByReading(const QString& table, const QString& alias = {});
// The same for a statement grouped by the name: each group by the least of
// its rows' terms (a name without its reading beside the same name with it
// is one group).
QString ByReadingOfGroups(const QString& table);

} // namespace readings
