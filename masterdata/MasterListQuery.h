#pragma once
// Pieces that the master-data lists share: the select list that a grid layout
// asks for, the several-word search condition (datalayer), and finding a list
// grid's columns by field name.

#include "Sql.h"
#include "WordSearch.h"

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

// The condition of a search box: storage/WordSearch.h, named here too for
// the lists that call it by this name.
using sql::BuildWordSearch;
using sql::WordSearch;

// A grid filled by FillGridFromQuery carries no field names; this puts them
// on its column records (column j+1 gets fields[j]) so GetColIndex finds them.
void NameGridColumns(StringGrid& grid, const QStringList& fields);

} // namespace masterlist
