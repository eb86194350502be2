#pragma once
// The checks a save makes on the lines before it writes anything: which grid
// rows are lines, the required columns, and every number a statement would
// carry. Plain functions over line values, tested without a database.

#include "BillStore.h"
#include "LineValues.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace bills::savechecks {

// Whether a row is a line by savepanduan: "1" model or specification, "2"
// both, "3" name, model or specification; any other value: no row is.
bool lineCounts(const LineValues& line, const QString& savepanduan);

// Whether a row holds something the clerk typed: a code, model or
// specification, or a quantity, price, amount or weight other than 0 (a
// text that is no number counts). A row that holds nothing of these (a name
// alone at most, as a name list leaves it) is empty and is dropped at a
// save without a word.
bool holdsTyping(const LineValues& line);

// The first row (from 0) that holds typing but is no line by `savepanduan`
// ("1" to "3"; any other value refuses no row here): a save would drop it,
// so it refuses naming the row and what it lacks, and that its code is no
// product when `knownCode` says so. Nothing when every such row is a line.
std::optional<Refusal> unsavedLine(const QList<const LineValues*>& lines, const QString& savepanduan,
                                   const std::function<bool(const QString& code)>& knownCode);

// The first failing required column (FNULL not 0) counted from the right:
// an "edFloat" column fails on an empty cell or a value of 0, any other on a
// blank cell; a cell that is not a number ends the search with what was found.
Refusal requiredColumns(const QList<const LineValues*>& lines, const GridColumns& columns);

// A saved cell as the statement binds it. kind: 'n' number (empty 0, ","
// removed), 'i' whole number (only trimmed, empty 0), 'd' date (empty NULL,
// yyyy-MM-dd), 't' text as typed. ok false when the cell is not such a value.
QVariant cellValue(const QString& text, char kind, bool* ok);

// "【" + caption + "】列数据录入不完整，请检查！"
QString incompleteColumn(const QString& caption);

} // namespace bills::savechecks
