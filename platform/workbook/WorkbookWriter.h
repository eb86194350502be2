#pragma once
// Writes a workbook (.xlsx) of one sheet from a text matrix, or from rows
// handed over one by one (a long list never stands whole in memory). The file is
// written beside the target under a temporary name and renamed over it only
// when complete, so a failed write leaves an existing file whole.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What a column holds. A text column is written as text whatever its cells
// look like ("1.0", "00123", a 13-digit barcode, a phone number stay as
// typed); a number column as numbers (a cell that is no number stays text);
// Auto decides by the cell's look (see numbersAsNumbers).
enum class ColumnKind { Auto, Text, Number };

struct WorkbookSheet {
    QString name;                          // empty: the writer's default ("Sheet1")
    QVector<QStringList> rows;             // row by row, column by column
    QList<int> columnWidths;               // pixels per column; missing or 0: default
    QList<Qt::Alignment> columnAlignments; // per column of the data rows; missing: default
    QList<ColumnKind> columnKinds;         // per column of the data rows; missing: Auto
    int headerRows = 1;                    // leading rows written bold and centred
    bool numbersAsNumbers = true;          // Auto columns: plain decimal texts become numeric cells
    // Cells drawn as one (x the column, y the row, both 0-based): the text
    // of the top-left cell stands in the whole range.
    QList<QRect> merges;
};

// The number a cell of a number column holds: blanks trimmed, thousands
// separators "," removed. False for a text that is no finite number.
bool NumberOfCell(const QString& text, double* value);

// A sheet name Excel accepts: []:*?/\ become "_", at most 31 characters.
QString SafeSheetName(const QString& name);

// True for a text that is a plain decimal number without grouping and without
// leading zeros ("-12.5", "0.25", "300"), short enough to survive as a number;
// codes such as "00123" and long numbers stay texts.
bool IsPlainNumberText(const QString& text);

// Told every kRowsPerProgress rows while the rows are written (rows
// written, rows in all); false stops the write.
using WriteProgress = std::function<bool(int done, int total)>;
// A source reading its rows a block at a time reads as many at once.
inline constexpr int kRowsPerProgress = 500;
// Told now and then while the written rows are packed into the file (a long
// list's take seconds); false stops the write as the progress does.
using PackProgress = std::function<bool()>;

// The rows of a sheet, asked for in order (0, 1, 2 ...), each once: a
// source may read a long list a block at a time and let each block go.
class SheetRows {
public:
    virtual ~SheetRows() = default;
    virtual int rowCount() const = 0;
    // The widest row's cells; wider rows are cut to it.
    virtual int columnCount() const = 0;
    virtual QStringList row(int r) = 0;
};

// The rows of a text matrix.
class MatrixRows : public SheetRows {
public:
    explicit MatrixRows(const QVector<QStringList>& rows);
    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return m_cols; }
    QStringList row(int r) override { return m_rows[r]; }

private:
    const QVector<QStringList>& m_rows;
    int m_cols = 0;
};

// Writes `sheet` to `path`. On failure returns false with a Chinese message.
// Stopped by `progress`, it returns false with an empty message: the
// temporary file is gone and an existing file at `path` is left as it was.
bool WriteXlsx(const QString& path, const WorkbookSheet& sheet, QString* error = nullptr,
               const WriteProgress& progress = {});

// The same with the rows taken from `rows` as they are written (sheet.rows
// is not read; everything else of `sheet` is).
bool WriteXlsx(const QString& path, const WorkbookSheet& sheet, SheetRows& rows, QString* error = nullptr,
               const WriteProgress& progress = {}, const PackProgress& packing = {});
