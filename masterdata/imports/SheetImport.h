#pragma once
// The writing side of the workbook imports: customers and suppliers into a
// partner class, products into a product class, and the batch price change.
// Each takes the work grid's data rows as texts (a row's cells by grid
// column, column 0 the row number, never read), checks every row, marks the
// cells the user must look at, and writes in one transaction: all rows or
// none. Every cell reaches SQL as a bound value. No widgets.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace sheetimport {

// The titles of grid columns 1.. and the hints of the template's row 1.
const QStringList& CustomerTitles();
const QStringList& CustomerHints();
const QStringList& ProductTitles();
const QStringList& ProductHints();
const QStringList& PriceTitles();

using Rows = QVector<QStringList>;

// A sheet's used range as the work grid takes it: its first row is the
// title row and its first column the row-number column. A range that
// begins with the first title itself (a sheet typed from column A, or our
// template whose first column is empty) gets an empty first column, so the
// titles stay over their columns.
Rows PlaceUnderTitles(const Rows& usedRange, const QStringList& titles);

// What a window asks of a sheet before its grid takes it.
struct SheetRules {
    // The template's own hint row (row 1 of the template, under the
    // titles): a data row holding exactly these texts under the titles is
    // left out. Empty: every row is taken.
    QStringList hintRow;
    // The most characters a cell of title column i + 1 holds; cells beside
    // the titles hold at most kSheetCellLimit. Empty: no limit.
    QList<int> cellLimits;
};
// The most characters a cell of a spreadsheet program holds.
inline constexpr int kSheetCellLimit = 32767;

// The products' rules: the hint row of ProductHints(), and texts and figures
// no longer than a product's texts and figures sensibly are.
SheetRules ProductSheetRules();

// What the work grid takes of a sheet's used range (`firstRow`: the
// workbook's number of its first row): the range placed under the titles,
// each data row numbered in column 0 as the workbook numbers it, the rows
// `rules` leave out gone. Refused, with the rows and columns named, when a
// cell holds more than its column's limit: nothing is loaded then.
struct GridSheet {
    Rows rows;
    QString refusal;
};
GridSheet SheetForGrid(const Rows& usedRange, qint64 firstRow, const QStringList& titles, const SheetRules& rules);

enum class Mark { White, Blue, Red };
// A mark of every cell of a row, under the cells' own marks: a cell marked
// white shows its row's mark.
inline constexpr int kWholeRow = -1;
struct CellMark {
    int col = 0; // kWholeRow: the row
    int row = 0; // grid row: data row i is grid row i + 1
    Mark mark = Mark::White;
};
QColor ColorOf(Mark m);

struct Outcome {
    enum Kind { Done, Refused, Failed };
    Kind kind = Done;
    QString message;       // what the window shows
    QList<CellMark> marks; // cells to colour, in order (later marks win)
    int count = 0;         // rows written or updated
};

// Called as rows are passed: done of total.
using Progress = std::function<void(int done, int total)>;

// A refusal's message names its cause and, a line each, the rows and what
// is wrong there. A row is named by the workbook's number of it (第N行): the
// number in its row-number cell (column 0), where the window writes the
// workbook's row on loading a sheet; a row without one is numbered as under
// titles on the workbook's first row (the first data row is 第2行).

// Customers and suppliers into partner class `classId`.
// Refused when a name reads empty (a blank or space-only cell, a formula
// without a kept value; those name cells red), is stored already (any row
// of picuslink, letter case aside) or given twice in the sheet (those name
// cells blue); or when a type is neither "客户" nor "供应商" (those type
// cells blue).
Outcome ImportCustomers(const Rows& rows, qint64 classId, const QString& className, const Progress& progress = {});

// Products into product class `classId`. Refused when model and
// specification are both empty (the row red), their joined text is a stored
// product's or appears twice in the sheet (the row blue), or a figure would not be stored as typed
// (that cell red): a price or weight that is no number or below zero, any
// figure past 12 digits before the point. The stock limits and the piece
// count fall back to -1, -1 and 0 when they hold no number.
Outcome ImportProducts(const Rows& rows, qint64 classId, const QString& className, const Progress& progress = {});

// Sets the filled prices of every product with the row's model and
// specification (letter case aside). A row without both keys is marked red
// there; a row with a price that is no number, below zero or past 12
// digits before the point gets that cell red, a line in the message, and
// changes nothing; a row that matches no product is marked blue and counted
// apart.
Outcome UpdatePrices(const Rows& rows, const Progress& progress = {});

} // namespace sheetimport
