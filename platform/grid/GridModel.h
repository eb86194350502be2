#pragma once
// The item model behind StringGrid: its cells (GridCells) as the view sees
// them, row 0 the header, column 0 the row numbers, and the last row the
// footer when the grid shows one. The view sees only the data rows; the
// header row and column 0 reach it as header data. Every change of the
// cells is told to the view here; the columns' settings, the footer, what
// may be edited and the per-cell hooks of the windows live here too.

#include "GridCells.h"
#include "grid/TCols.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The editor a cell gets when the user edits it.
enum class CellEditor {
    Default,     // the grid's plain text editor
    Float,       // decimal number
    PositiveInt, // whole number, no sign
    Date,        // yyyy-MM-dd
    EditBtn,     // text with a button; the button raises ellipsClick
    ComboEdit,   // editable drop-down list
    ComboList,   // drop-down list, only its items
};

// "edFloat", "edDateEdit", "edEditBtn", "edComboEdit" (exact); anything else Default.
CellEditor editorFromName(const QString& name);

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        std::optional<TCols> record;
        int width = 64;
        Qt::Alignment alignment; // empty: the grid's default
        QColor color;            // invalid: the grid's default
        CellEditor editor = CellEditor::Default;
        bool readOnly = false;
        QStringList comboItems;
        // The user dragged the width: figures that do not fit show so
        // rather than widen the column again.
        bool userSized = false;
        // Its texts name something (a bill number, a product code): read
        // whole or not at all, as figures are, whatever they look like.
        bool whole = false;
    };
    using CellAttr = GridCells::CellAttr;
    using RowAttr = GridCells::RowAttr;

    // Hooks a window sets to decide per cell, in the manner of grid events.
    // Each returns std::nullopt to leave the grid's own answer.
    std::function<std::optional<bool>(int col, int row)> canEditCell;
    std::function<std::optional<QColor>(int col, int row)> getCellColor;
    std::function<std::optional<Qt::Alignment>(int col, int row)> getAlignment;
    std::function<std::optional<bool>(int col, int row)> getCellBold;
    // The hint of a data cell (what its column is for); with cell hints on,
    // a cell's text comes first.
    std::function<std::optional<QString>(int col, int row)> getCellHint;

    explicit GridModel(QObject* parent = nullptr);

    // Grid geometry (header row and column 0 included; the footer counts as a row).
    int gridRows() const { return m_cells.rows(); }
    // Whether anything was written to the row: a long list's rows are
    // written as they come into sight, the others read as empty.
    bool rowWritten(int row) const { return m_cells.rowWritten(row); }
    int gridCols() const { return m_cells.cols(); }
    void setGridRows(int rows);
    void setGridCols(int cols);
    int firstDataRow() const { return 1; }
    int lastDataRow() const; // rows 1..last are data rows
    bool footer() const { return m_footer; }
    void setFooter(bool on);
    int footerRow() const; // -1 without a footer

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void clearCells(); // every cell, header included; attributes too
    void clearRowCells(int row);

    Column& column(int col) { return m_columns[col]; }
    const Column& column(int col) const { return m_columns[col]; }

    RowAttr& rowAttr(int row) { return m_cells.rowAttr(row); }
    const RowAttr* rowAttrIf(int row) const { return m_cells.rowAttrIf(row); }
    const CellAttr* cellAttr(int col, int row) const { return m_cells.cellAttr(col, row); }
    // Bold by the hook, else by the cell's own attribute.
    bool effectiveBold(int col, int row) const;
    CellAttr& cellAttrRef(int col, int row) { return m_cells.cellAttrRef(col, row); }

    // Rows move with their texts and attributes.
    void insertGridRows(int row, int count);
    void removeGridRows(int row, int count);
    void moveGridRow(int from, int to);
    // Columns move with their texts, attributes and records.
    void moveGridColumn(int from, int to);
    // Stable sort of the data rows by one column, texts as names of goods
    // or of partners and people; column 0 keeps its numbers.
    void sortData(int col, Qt::SortOrder order, bool goods = false);

    // Rows written when first read. fill(row, cells) writes the texts of
    // grid row `row` into cells[0 .. gridCols()-1]; every data row present
    // now waits for it (the header and footer rows never do). Cells set
    // before stay unless the filler writes them (a row number set before is
    // shown in the row header without writing the row). The filler is
    // dropped once every row is written, by clearCells() and by the next call.
    // head(row), when given, is a waiting row's column 0 (the same filler
    // row number): the row header shows and measures it without writing the
    // row, and the filler finds it in cells[0]; a long list then keeps no
    // text per row until the row is read.
    using RowFiller = GridCells::RowFiller;
    using RowHead = GridCells::RowHead;
    void setRowFiller(RowFiller fill, RowHead head = {});
    // The texts one column of rows still waiting would get from the filler,
    // told without writing the rows, so a sort of a long list keeps only
    // its keys: peek(col, rows, texts) fills texts[k] for the filler's row
    // number rows[k], or returns false when it cannot tell (the sort then
    // asks the filler row by row, keeping only the column). A filler with a
    // peek leaves column 0 alone. Set after the filler; dropped with it.
    using ColumnPeek = GridCells::ColumnPeek;
    void setColumnPeek(ColumnPeek peek) { m_cells.setColumnPeek(std::move(peek)); }
    // Told the filler's row numbers of the waiting rows a paint is about to
    // show, before the filler is asked for them one by one: a filler whose
    // rows come from a database reads them in one go (the rows in sight of
    // a sorted long list lie far apart). Set after the filler; dropped with it.
    using RowsAhead = GridCells::RowsAhead;
    void setRowsAhead(RowsAhead ahead) { m_cells.setRowsAhead(std::move(ahead)); }
    // The waiting rows among grid rows first..last handed to RowsAhead.
    void readAhead(int first, int last) const;
    // Writes the rows still waiting among grid rows first..last, told to
    // RowsAhead first (the rows coming into sight, before they are painted).
    void fillRows(int first, int last) const;
    // The texts of waiting rows told without writing them, for an export:
    // peek(rows, cells) writes the texts of the filler's rows rows[k] into
    // cells[k * gridCols() + c] as the filler would (they hold what the rows
    // had before), or returns false when it cannot tell (the filler is then
    // asked row by row, into rows the grid does not keep). Set after the
    // filler; dropped with it.
    using RowsPeek = GridCells::RowsPeek;
    void setRowsPeek(RowsPeek peek) { m_cells.setRowsPeek(std::move(peek)); }
    // Grid rows first..last as cell() reads them, handed in order to
    // take(row, texts) with texts[c] the text of column c. Waiting rows stay
    // waiting: an export of a long list keeps none of the rows it reads.
    void readRowsUnkept(int first, int last, const std::function<void(int row, const QString* texts)>& take) const
    {
        m_cells.readRowsUnkept(first, last, take);
    }
    // Writes every row still waiting (a sort, a sum over all rows).
    void fillPendingRows() { m_cells.fillPendingRows(); }
    int pendingRows() const { return m_cells.pendingRows(); }
    // A cell's text as written so far: a row still waiting reads empty and
    // stays waiting (measuring widths must not read a long list whole).
    const QString& writtenCell(int col, int row) const { return m_cells.writtenCell(col, row); }
    // Rows whose texts beyond column 0 take room (written or set).
    int rowsStored() const { return m_cells.rowsStored(); }

    // Between begin and end the model may change wholesale and tells the
    // view once, at the end.
    void beginUpdate();
    void endUpdate();
    bool updating() const { return m_updateDepth > 0; }

    bool gridEditable() const { return m_editable; }
    void setGridEditable(bool on) { m_editable = on; }
    bool canEdit(int col, int row) const;
    QColor effectiveColor(int col, int row) const;
    Qt::Alignment effectiveAlignment(int col, int row) const;

    bool cellHints = false;
    QColor activeColor; // invalid: no special colour for the current cell
    bool activeBold = false;

    // grid row of a view row and back
    static int toGridRow(int modelRow) { return modelRow + 1; }
    static int toModelRow(int gridRow) { return gridRow - 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A long list is looked through only in the rows read so far (a key
    // typed into the list looks for a row starting with it): reading the
    // rows still waiting would read the whole list for one key.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

signals:
    // The user's edit changed the cell's text.
    void cellEdited(int col, int row);
    void checkToggled(int col, int row, bool checked);

private:
    int viewRows() const;
    void resizeStorage(int rows, int cols);
    void changed(int col, int row);

    GridCells m_cells;
    std::vector<Column> m_columns;
    bool m_footer = false;
    bool m_editable = false;
    int m_updateDepth = 0;
    // While match() runs on a long list: waiting rows read as empty.
    mutable bool m_writtenOnly = false;
};
