#pragma once
// The values a column of a line table holds, each once, read off an index
// the column leads one seek a value (a shop's lines are many, the values
// few), so a list fills without reading every line; the program puts them
// in order. A list narrowed by a text the clerk typed ("models of names
// containing 铜芯") cannot seek the text: the values of the narrowing column
// are walked and tested by the program, then the list's column is walked
// within each value kept, off an index led by the two columns.

#include "NameReadings.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sql {

// Each value of `column` of `table` (the code's own identifiers) once, in no
// order, NULL left out; `nonEmpty` leaves '' out in the statement itself, so
// an index kept only for non-empty values (`where column <> ''`) serves.
// The column must lead an index: without one each seek on PostgreSQL reads
// the whole table.
QList<QByteArray> WalkDistinct(const QSqlDatabase& db, const QString& table, const QString& column,
                               bool nonEmpty = false);
// That walk as a statement of one column `x`, for a statement of its own to
// read from.
QString WalkDistinctStatement(const QString& table, const QString& column, bool nonEmpty = false);

// Which values of the narrowing column a list keeps, as the program reads
// them.
using KeepValue = std::function<bool(const QString&)>;
// Values holding `text` in any letter case (a name containing the typed
// text), as UPPER(x) LIKE UPPER('%text%') tests.
KeepValue Containing(const QString& text);

// The non-empty values of `column` among the rows of `table` whose text
// column `by` holds a value `keep` takes, each once: `by`'s values walked
// and tested, then `column` walked within each kept one. `by` and `column`
// must lead an index in that order. In name order of `kind`, or in their
// plain order (by UTF-8 bytes, as SQLite's own order puts them) without one.
QStringList DistinctWithin(const QSqlDatabase& db, const QString& table, const QString& by, const KeepValue& keep,
                           const QString& column, std::optional<names::NameKind> kind = std::nullopt);
// The same within rows whose `by` is one of `values` exactly.
QStringList DistinctWithin(const QSqlDatabase& db, const QString& table, const QString& by, const QStringList& values,
                           const QString& column, std::optional<names::NameKind> kind = std::nullopt);
// The same within rows whose `by` equals `text` in any letter case, as
// UPPER(by) = UPPER(text): each spelling of it sought (every letter as
// typed, in lower and in upper case), or, for a text of too many letters,
// `by`'s values walked and tested.
QStringList DistinctWithinIgnoringCase(const QSqlDatabase& db, const QString& table, const QString& by,
                                       const QString& text, const QString& column,
                                       std::optional<names::NameKind> kind = std::nullopt);

// The values of `column` once, NULL left out, in name order of `kind` or
// their plain order (by UTF-8 bytes) without one.
QStringList DistinctInOrder(const QSqlDatabase& db, const QString& table, const QString& column,
                            std::optional<names::NameKind> kind = std::nullopt);
// The same without '', from the index kept for the non-empty ones.
QStringList DistinctNonEmpty(const QSqlDatabase& db, const QString& table, const QString& column,
                             std::optional<names::NameKind> kind = std::nullopt);

} // namespace sql
