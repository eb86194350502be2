#pragma once
// Grid layouts: the rows of picxGridsetting that lay out a grid, one row per
// column, found by layout name. The database part is plain functions on
// TCols lists; the grid functions apply them to a StringGrid.

#include "grid/StringGrid.h"
#include "grid/TCols.h"
#include "workbook/WorkbookWriter.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class QWidget;

// The target of a grid export.
struct TSAVEGRID {
    QString FILENAME;  // empty: ask the user
    QString SHEETNAME; // empty: the writer's default sheet name
};

namespace gridlayouts {

// The visible rows (fhide = 0) of a layout in findex order.
QList<TCols> LoadLayout(const QString& layout);

// Where a column stands now: written back as FIndex and FWidth of its row.
struct ColumnPlace {
    qint32 itemId = 0;
    int index = 0;
    int width = 0;
};
// All places in one transaction.
void SaveLayoutPlaces(const QList<ColumnPlace>& places);

// The values of one column of picxGridsetting over a layout's visible rows,
// in findex order. Table and column must be known to the schema.
QStringList LayoutValues(const QString& layout, const QString& table, const QString& column);

// The pattern of a sum kind: 1 quantity, 2 price, 3 amount, 4 weight; empty
// for any other kind.
QString PatternOfKind(int kind);

// The sum of cell texts: blanks trimmed, "," removed; empty cells and cells
// that are not numbers count 0. Formatted with `pattern`.
QString SumTexts(const QStringList& cells, const QString& pattern);

// Text of a query value as a grid cell shows it (days as yyyy-MM-dd).
QString CellText(const QVariant& v);

} // namespace gridlayouts

// Lays the grid out from a layout: one column per visible row plus column 0,
// `rowCount` rows, each column's TCols on its header cell, caption, width,
// alignment (falign), editor (FEDITORTYPE) and read-only flag (FReadOnly = 0).
void LoadGridSetting(StringGrid& grid, const QString& layout, int rowCount);

// Writes every column's current position and width back to its layout row.
void SaveGridSetting(StringGrid& grid);

// The first column from 1 whose ffieldname equals `name` without regard to
// the case of a to z; 0 when none does.
int GetColIndex(const StringGrid& grid, const QString& name);

// ffieldname of every column whose FIsSave is 0, in column order.
QStringList GetSaveFields(const StringGrid& grid);

// LayoutValues joined by ",".
QString GetGridSettingList(const QString& layout, const QString& table, const QString& column);

// Lays the grid out from the layout's captions, widths and alignments and
// fills it with the query's rows, the query's j-th field under the layout's
// j-th caption; fields beyond the layout are left out. A query without rows
// leaves one empty data row.
void FillGridFromQuery(StringGrid& grid, QSqlQuery& query, const QString& layout);

// The sum of a column over the data rows (never the footer), formatted with
// the pattern of `kind`; another kind gives `current` back unchanged. A
// column number of 0 or less (a field the layout lacks) sums nothing.
QString GetGridColumnSum(const StringGrid& grid, int col, int kind, const QString& current = QString());

// Writes the grid as the screen shows it (header row, row numbers, the
// visible columns, every row) into a one-sheet workbook. Asks for the file
// when FILENAME is empty; ".xlsx" is added to a name without it; an existing
// file is replaced only after the question and only once the new file is
// complete. True when the user chose a file in the dialog.
bool ExportGridToExcel(StringGrid& grid, const TSAVEGRID& target, QWidget* owner = nullptr);

// The text matrix and look of a grid as ExportGridToExcel writes it.
WorkbookSheet GridToSheet(const StringGrid& grid, const QString& sheetName);
