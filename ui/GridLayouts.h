#pragma once
// The layout binding of a grid: applies the layout rows of picxGridsetting
// (datalayer/LayoutColumns.h, included here for the windows that read them)
// to a StringGrid, fills grids from queries, sums and exports them.

#include "LayoutColumns.h"
#include "grid/StringGrid.h"
#include "grid/TCols.h"
#include "workbook/WorkbookWriter.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// The target of a grid export.
struct TSAVEGRID {
    QString FILENAME;  // empty: ask the user
    QString SHEETNAME; // empty: the writer's default sheet name
};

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

// The grid's header sort reads names as the database orders them: a model,
// and the name of a list of goods (one with a model or specification
// column), as goods (单 dan); any other name (a partner's, a person's) with
// its surname (单 shan).
void SortNamesAsStored(StringGrid& grid);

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
// complete. An export that takes over a second shows its progress and can
// be cancelled (取消), leaving no file behind and an existing one as it was.
// True when the user chose a file in the dialog.
bool ExportGridToExcel(StringGrid& grid, const TSAVEGRID& target, QWidget* owner = nullptr);

// The rows of a grid as ExportGridToExcel writes them, read from the grid a
// block at a time as the writer asks for them (the rows a long list has not
// read yet are read for it and not kept); `look` gets the sheet's name,
// columns, header rows and merges.
std::unique_ptr<SheetRows> GridSheetRows(const StringGrid& grid, const QString& sheetName, WorkbookSheet* look);
