#pragma once
// Pieces that the master-data lists share: the select list that a grid layout
// asks for, the several-word search condition, and finding a list grid's
// columns by field name.

#include "Sql.h"

#include <QString>
#include <QStringList>

class StringGrid;

namespace masterlist {

// The ffieldname values of a layout's visible rows in findex order. The
// layout rows are data; a name that is not a column of `table` is kept as an
// empty text so the list still lines up with the layout's captions.
QStringList LayoutFields(const QString& layout, const QString& table);

// The select list for those fields: each known column by name, an empty
// column in place of an unknown one.
QString SelectList(const QStringList& fields);

// The condition of a search box: the trimmed text is cut at runs of blanks
// into words, and every word must be found, as a plain piece of text in any
// letter case, in at least one of the columns:
//   (c1 LIKE :w0 ESCAPE '!' OR c2 LIKE ...) AND (... :w1 ...)   (ILIKE on PostgreSQL)
// The words are bound ('%' word '%', with % and _ taken literally). Columns
// come from the caller's code. An empty condition for a blank text.
struct WordSearch {
    QString condition;
    Binds binds;
    bool isEmpty() const { return condition.isEmpty(); }
};
WordSearch BuildWordSearch(const QString& text, const QStringList& columns, const QString& prefix = QStringLiteral("w"));

// A grid filled by FillGridFromQuery carries no field names; this puts them
// on its column records (column j+1 gets fields[j]) so GetColIndex finds them.
void NameGridColumns(StringGrid& grid, const QStringList& fields);

} // namespace masterlist
