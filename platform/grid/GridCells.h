#pragma once
// The cells behind the grid as plain storage: every cell as text, row 0 the
// header, column 0 the row numbers, each row's colour and its cells' own
// looks; rows inserted, removed and moved with all of that, columns moved,
// rows put in the order of a column. It tells nobody: GridModel tells the
// view of each change.
// A row's texts take room only once one of them is written, and its looks
// once it has any: a long list costs a pointer and a few bytes per row until
// its rows are read.
// A long list may leave its rows' texts to a row filler: each row is written
// the first time anything reads it (the view paints only the rows in sight),
// and every change that moves texts around writes all the rows first, so the
// cells read exactly as if they had been filled whole.
// Indexes out of range are ignored: a read gets an empty text, a write or a
// move does nothing.

#include "RowArrays.h"

#include <QCollator>
#include <QColor>
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// How the grid orders texts: Chinese names in pinyin order, numbers within
// texts by their value.
QCollator SortCollator();

class GridCells {
public:
    struct CellAttr {
        QColor color;
        Qt::Alignment alignment;
        bool hasCheck = false;
        bool checked = false;
        bool bold = false;
        bool italic = false;
        QColor textColor; // invalid: the view's own
    };
    struct RowAttr {
        QColor color;
        QHash<int, CellAttr> cells;
        bool empty() const { return !color.isValid() && cells.isEmpty(); }
    };

    GridCells() { resize(1, 1); }

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // At least one row and one column; rows dropped take their texts and
    // looks along, columns dropped their cells' looks.
    void resize(int rows, int cols);

    // A cell's text, its row written first if it waits. The reference holds
    // until the cells change.
    const QString& cell(int col, int row) const
    {
        if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
            return emptyText();
        ensureRow(row);
        return text(col, row);
    }
    // Whether the text changed.
    bool setCell(int col, int row, const QString& text)
    {
        if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
            return false;
        ensureRow(row);
        // An empty text on a row holding none needs no room.
        if (this->text(col, row) == text)
            return false;
        textRef(col, row) = text;
        return true;
    }
    // A cell's text as written so far: a row still waiting reads empty and
    // stays waiting (measuring widths must not read a long list whole).
    const QString& writtenCell(int col, int row) const
    {
        if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
            return emptyText();
        return text(col, row);
    }
    // Whether anything was written to the row: a long list's rows are
    // written as they come into sight, the others read as empty.
    bool rowWritten(int row) const { return row >= 0 && row < m_rows && m_body[size_t(row)]; }
    // Rows whose texts beyond column 0 take room (written or set).
    int rowsStored() const;
    // Every cell and look; the size stays.
    void clear();
    // The row's texts, and its check boxes unticked; false out of range.
    bool clearRow(int row);

    // rowAttr() and cellAttrRef() give a row or cell that must exist; the
    // reference holds until the row is dropped.
    RowAttr& rowAttr(int row);
    // nullptr out of range or for a row without looks of its own.
    const RowAttr* rowAttrIf(int row) const;
    const CellAttr* cellAttr(int col, int row) const;
    CellAttr& cellAttrRef(int col, int row) { return rowAttr(row).cells[col]; }

    // Rows move with their texts, looks and waiting fills. Inserted rows
    // go at row..row+count-1 (row kept within 0..rows()); removed rows are
    // cut to those that exist.
    void insertRows(int row, int count);
    void removeRows(int row, int count);
    void moveRow(int from, int to);
    // Texts and cell looks of column `from` go to `to`, the columns between
    // shift by one; column 0 stays.
    void moveColumn(int from, int to);

    // Sorting rows first..last by one column, stably: numbers as numbers
    // before texts, texts in the order names are read (`goods`: names of
    // goods, no surname read at their start). sortedRows() tells
    // the order, perm[i] the row that goes to first + i (the keys of rows
    // still waiting told without writing them; their numbers are fixed in
    // column 0 then); permuteRows() puts the rows in it, column 0 staying.
    std::vector<int> sortedRows(int col, int first, int last, Qt::SortOrder order, bool goods = false);
    void permuteRows(const std::vector<int>& perm, int first);

    // Rows written when first read; see GridModel::setRowFiller. Rows
    // first..last wait, each for the filler's row of its own number (row 0
    // never waits).
    using RowFiller = std::function<void(int row, QString* cells)>;
    using RowHead = std::function<QString(int row)>;
    using ColumnPeek = std::function<bool(int col, const std::vector<int>& rows, std::vector<QString>& texts)>;
    using RowsAhead = std::function<void(const std::vector<int>& rows)>;
    using RowsPeek = std::function<bool(const std::vector<int>& rows, std::vector<QString>& cells)>;
    void setRowFiller(RowFiller fill, RowHead head, int first, int last);
    void setColumnPeek(ColumnPeek peek);
    void setRowsAhead(RowsAhead ahead);
    void setRowsPeek(RowsPeek peek);
    // The waiting rows among first..last handed to RowsAhead.
    void readAhead(int first, int last) const;
    // Writes the rows still waiting among first..last, told to RowsAhead first.
    void fillRows(int first, int last) const;
    // Rows first..last as cell() reads them, handed in order to take();
    // waiting rows stay waiting.
    void readRowsUnkept(int first, int last, const std::function<void(int row, const QString* texts)>& take) const;
    void fillPendingRows();
    int pendingRows() const { return m_pendingCount; }
    // Column 0 of a row as the row header shows it: a waiting row's number
    // told by the filler's head without writing the row.
    QString rowHead(int row) const;

private:
    // A cell's text; an empty one for a row nothing was written to.
    const QString& text(int col, int row) const
    {
        if (const Texts& r = m_body[size_t(row)])
            return r[size_t(col)];
        return col == 0 && size_t(row) < m_heads.size() ? m_heads[size_t(row)] : emptyText();
    }
    // The cell to write, the row's room made first.
    QString& textRef(int col, int row) const
    {
        if (col == 0 && !m_body[size_t(row)])
            return headRef(row);
        return bodyOf(row)[size_t(col)];
    }
    // Column 0 of a row holding no other texts.
    QString& headRef(int row) const;
    // The row's texts, made with column 0 in them if it had none.
    QString* bodyOf(int row) const;
    // Column 0 moved out of the row, leaving it empty.
    QString takeHead(int row) const;
    // The row's looks given back to be handed out again.
    void dropAttrs(int first, int last);
    static const QString& emptyText();
    bool waiting(int row) const
    {
        return m_pendingCount > 0 && row >= 0 && size_t(row) < m_waiting.size() && m_waiting[size_t(row)] > 0;
    }
    // The row's texts, written by the filler if it still waits.
    void ensureRow(int row) const
    {
        if (waiting(row))
            fillRow(row);
    }
    void fillRow(int row) const;
    // Column 0 of waiting row `row` as the filler is handed it: the text set
    // before, else the head of the filler's row `source`.
    QString headToFill(int row, int source) const;
    // Column 0 as a fill leaves it: the filler's text, unless a sort fixed
    // the heads (`fixed`), the text set before then.
    void keepFixedHead(int row, bool fixed, QString& head) const;
    void dropFiller() const;
    // The column's texts of rows first..first+n-1, rows still waiting told
    // without writing them.
    std::vector<QString> sortKeys(int col, int first, int n);

    int m_rows = 0;
    int m_cols = 0;
    // mutable: a const read may write a waiting row's texts.
    // Per row: the row's texts by column, column 0 too, or nothing while
    // all but column 0 are empty. Column 0 of a row without texts is in
    // m_heads, which is empty until such a head is written.
    using Texts = std::unique_ptr<QString[]>;
    mutable std::vector<Texts, RowsAllocator<Texts>> m_body;
    mutable std::vector<QString, RowsAllocator<QString>> m_heads; // empty or sized like the rows
    // Per row the place of its looks in m_attrs plus one, 0 for none; empty
    // until a row has looks. Looks of dropped rows are handed out again
    // (m_attrsFree). A deque: a row's looks stay where they are as more come.
    std::vector<std::uint32_t, RowsAllocator<std::uint32_t>> m_attrAt;
    std::deque<RowAttr> m_attrs;
    std::vector<std::uint32_t> m_attrsFree;
    // While a filler is set: per row, the filler's row number of a row
    // still waiting (rows move with their number), 0 for a written row.
    mutable RowFiller m_filler;
    mutable RowHead m_head;
    mutable ColumnPeek m_peek;
    mutable RowsAhead m_ahead;
    mutable RowsPeek m_rowsPeek;
    // A sort fixed every waiting row's number in its place: the filler's
    // column 0 no longer counts.
    mutable bool m_headsFixed = false;
    mutable std::vector<int, RowsAllocator<int>> m_waiting;
    mutable int m_pendingCount = 0;
};
