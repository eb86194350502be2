#pragma once
// The grid of every list, bill and report window: text cells addressed as
// cells(col, row), row 0 the header row (each header cell may carry the
// column's TCols record), column 0 the row-number column, columns of width 0
// present but out of sight, columns that the user drags carry their texts,
// attributes and records, per-column editors, per-cell colours and
// alignment, check-box cells, and an optional footer row (the last row) that
// stays visible under the data.

#include "GridBands.h"
#include "GridModel.h"
#include "grid/TCols.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class GridDelegate;
class GridFooter;
class GridWidths;
class QTableView;

class StringGrid : public QWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // --- size: the header row, the data rows and the footer row all count
    int colCount() const;
    void setColCount(int cols);
    int rowCount() const;
    void setRowCount(int rows);
    int lastDataRow() const; // data rows are 1..lastDataRow()
    int dataRowCount() const { return lastDataRow(); }

    // --- texts
    QString cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);
    void clear();            // every cell, header and records included (merged footer cells and header bands too)
    void clearNormalCells(); // the data rows' cells (header, column 0, footer kept)
    void clearRow(int row);

    // --- column records (one per header cell)
    TCols* colRecord(int col);
    const TCols* colRecord(int col) const;
    void setColRecord(int col, const TCols& record);
    void clearColRecords();

    // --- columns
    int colWidth(int col) const;
    void setColWidth(int col, int width); // 0 keeps the column but out of sight
    bool isColumnHidden(int col) const { return colWidth(col) <= 0; }
    void setColAlignment(int col, Qt::Alignment a);
    void setColColor(int col, const QColor& c);
    void setColEditor(int col, CellEditor e);
    CellEditor colEditor(int col) const;
    void setColReadOnly(int col, bool readOnly);
    void setColComboItems(int col, const QStringList& items);
    void resetColumn(int col); // width, alignment, colour, editor, flags and record to defaults
    void moveColumn(int from, int to);
    void setColumnsMovable(bool on);

    // --- cells
    void setCellColor(int col, int row, const QColor& c);
    QColor cellColor(int col, int row) const; // what the cell is painted with (invalid: default)
    void setRowColor(int row, const QColor& c);
    // A cell's own font style and text colour (an invalid colour: the view's).
    void setCellFontStyle(int col, int row, bool bold, bool italic, const QColor& textColor);
    bool cellBold(int col, int row) const;
    bool cellItalic(int col, int row) const;
    QColor cellTextColor(int col, int row) const;
    void setCellAlignment(int col, int row, Qt::Alignment a);
    Qt::Alignment cellAlignment(int col, int row) const;
    void addCheckBox(int col, int row, bool checked);
    void removeCheckBox(int col, int row);
    bool hasCheckBox(int col, int row) const;
    bool checkBoxState(int col, int row) const;
    void setCheckBoxState(int col, int row, bool checked);

    // --- editing
    void setEditable(bool on); // the grid-wide switch; columns and hooks narrow it
    bool isEditable() const;
    bool canEditCell(int col, int row) const;
    CellEditor editorFor(int col, int row) const;
    bool editCell(int col, int row); // opens the editor of a cell as a click would
    // Ends the open cell edit as leaving the cell does: the typed text is
    // kept (cellValidate follows when it changed). An editor can outlive a
    // detour to another window, its text not yet in the cell; read the cell
    // after this.
    void endEdit();
    // Whether an open cell editor holds what the user typed, not yet in
    // its cell.
    bool editorHoldsTyping() const;

    // Hooks in the manner of grid events; std::nullopt leaves the grid's own answer.
    void setCanEditCellHook(std::function<std::optional<bool>(int col, int row)> f);
    void setCellColorHook(std::function<std::optional<QColor>(int col, int row)> f);
    void setAlignmentHook(std::function<std::optional<Qt::Alignment>(int col, int row)> f);
    // Bold text decided per cell: a long list marks whole columns without
    // an attribute for every cell.
    void setCellBoldHook(std::function<std::optional<bool>(int col, int row)> f);
    void setEditorTypeHook(std::function<std::optional<CellEditor>(int col, int row)> f);
    // The list of a drop-down cell, asked each time the list opens.
    void setComboItemsHook(std::function<QStringList(int col, int row)> f);
    // A data cell's hint shown when the mouse rests on it (after its text
    // when cell hints are on); std::nullopt or empty: none.
    void setCellHintHook(std::function<std::optional<QString>(int col, int row)> f);

    // --- button cells: painted as push buttons, no widget per cell, so a
    // list of thousands of rows with a button on each opens as fast as
    // without. The hook tells a cell's caption, empty for a plain cell; it is
    // asked for the cells painted, clicked or current when a key comes.
    // A left click released on a button cell, or Space, Enter or Return
    // while it is current and the grid has the keyboard, emits buttonClick
    // (the key's after its delivery, KeyCommands.h).
    void setCellButtonHook(std::function<QString(int col, int row)> f);
    QString cellButton(int col, int row) const;

    // --- rows
    void insertRows(int row, int count = 1);
    void removeRows(int row, int count = 1);
    void moveRow(int from, int to);
    void addRow();   // one row more at the end (above the footer)
    void renumber(); // column 0 := 1, 2, ... on the data rows

    // --- fast filling: cells set between the two reach the screen once
    void beginUpdate();
    void endUpdate();

    // --- long lists: the data rows' texts written when first read (the rows
    // in sight when painted); see GridModel::setRowFiller
    void setRowFiller(GridModel::RowFiller fill, GridModel::RowHead head = {});
    // A sort's keys told without writing the rows; see GridModel::setColumnPeek
    void setColumnPeek(GridModel::ColumnPeek peek);
    // The waiting rows a paint is about to show, told first; see
    // GridModel::setRowsAhead
    void setRowsAhead(GridModel::RowsAhead ahead);
    // The waiting rows' texts told without writing them, for an export; see
    // GridModel::setRowsPeek
    void setRowsPeek(GridModel::RowsPeek peek);

    // --- footer: the last row, kept visible under the data and left out of sums
    void setFloatingFooter(bool on);
    bool hasFloatingFooter() const;
    int footerRow() const; // -1 without
    void setFooterColor(const QColor& c);
    // Neighbouring footer cells drawn as one (first and last column, both
    // included): the text and alignment of the first column stand in the
    // whole cell. Columns dragged apart are drawn one by one again.
    using ColumnSpan = QPair<int, int>;
    void setFooterSpans(const QList<ColumnSpan>& spans);
    const QList<ColumnSpan>& footerSpans() const { return m_footerSpans; }
    // Where the footer draws a column's cell, in the footer's own
    // coordinates (a merged cell's whole rectangle); empty when out of sight.
    QRect footerCellRect(int col) const;
    QWidget* footerWidget() const;
    // The text the footer draws in a column's cell (a merged cell's text for
    // each of its columns): whole, "###" for a figure without room, other
    // texts elided; empty when the cell is out of sight.
    QString footerShownText(int col) const;
    // The text a data cell shows at its column's width, the same way.
    QString cellShownText(int col, int row) const;

    // --- columns of figures sized to them (every grid, unless switched off:
    // a bar code, a bill number or a time shows whole wherever it is listed
    // in a column left at its laid-out width): after every fill (endUpdate)
    // each shown column is widened to its widest figure among the rows
    // written so far (a few figures of each of the longest lengths) and its
    // footer cell, and to every figure of the rows in sight, written first
    // if they wait. Rows that come into sight later (a scroll, a sort, a
    // larger window), a changed cell and the bold current cell widen their
    // columns the same way before they are painted, so a figure is never
    // painted as "###" in a column the user left alone. A column the user
    // narrowed keeps its width and shows "###" instead. Columns are never
    // narrowed, and rows a long list has not read and not shown stay
    // unread. A column whose texts name something (setColShowsWhole) is
    // sized to all its texts the same way, and every column to its header
    // caption.
    void setFitFigureColumns(bool on);
    bool fitFigureColumns() const;
    // Widens the columns (all with -1) as a fill would.
    void widenFigureColumns(int col = -1);
    // Column widths set inside `change` (a window sizing its columns) reach
    // the view at once after it, not each on its own after the next paint,
    // which would paint the view a second time.
    void changeColumns(const std::function<void()>& change);
    // A column of codes, bill numbers and such: read whole or not at all
    // ("###") like figures, whatever its texts look like.
    void setColShowsWhole(int col, bool on);
    bool colShowsWhole(int col) const;

    // --- a second header row: bands over several columns (GridBands.h)
    void setHeaderBands(const QList<HeaderBand>& bands);
    const QList<HeaderBand>& headerBands() const;
    GridHeader* header() const { return m_header; }

    // --- sorting by a click on a header cell
    void setSortOnHeaderClick(bool on);
    bool sortOnHeaderClick() const { return m_sortOnClick; }
    // Whether the names of a column are goods, which read no surname at
    // their start (without a hook every name is a partner's or a person's).
    void setSortGoodsHook(std::function<bool(int col)> goods) { m_sortGoods = std::move(goods); }
    void sortByColumn(int col, Qt::SortOrder order);

    // --- current cell and selection
    int col() const;
    int row() const;
    void setCurrentCell(int col, int row);
    int selectionTop() const;
    int selectionBottom() const;
    void selectRows(int top, int bottom);

    // --- looks
    void setDefaultRowHeight(int h);
    void setActiveCellColor(const QColor& c, bool bold);
    void setCellHints(bool on);

    QTableView* view() const { return m_view; }
    GridModel* model() const { return m_model; }
    // The rectangle of a cell in view()->viewport() coordinates (tests click there).
    QRect cellRect(int col, int row) const;

signals:
    void cellValidate(int col, int row);                  // the user finished editing a cell, its text changed
    void ellipsClick(int col, int row);                   // the button of an "edEditBtn" cell
    void dblClickCell(int col, int row);                  // row 0: a header cell
    void editorOpened(QWidget* editor, int col, int row); // a cell's editor, made and about to show
    void currentCellChanged(int col, int row, int oldCol, int oldRow);
    void checkBoxClick(int col, int row, bool checked);
    void columnMoved(int from, int to); // the user dragged a column
    void buttonClick(int col, int row); // a button cell pressed (setCellButtonHook)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpView();
    void setUpDelegate();
    void connectModel();
    void connectView();
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onHeaderClicked(int section);
    void followColumnMove(int from, int to);

    GridModel* m_model;
    QTableView* m_view;
    GridDelegate* m_delegate;
    GridFooter* m_footer;
    GridHeader* m_header;
    GridWidths* m_widths;
    QList<ColumnSpan> m_footerSpans;
    std::function<std::optional<CellEditor>(int, int)> m_editorHook;
    std::function<QStringList(int, int)> m_comboHook;
    std::function<QString(int, int)> m_buttonHook;
    QPointer<QWidget> m_openEditor; // the last cell editor made
    bool m_sortOnClick = false;
    // The header's section moved back by us, not dragged by the user.
    bool m_movingSection = false;
    int m_sortCol = -1;
    std::function<bool(int col)> m_sortGoods;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
