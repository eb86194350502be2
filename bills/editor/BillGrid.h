#pragma once
// The line grid of every bill editor: laid out from the kind's layout, cells
// of read-only columns grey and closed, the header row centred, each column
// edited as its layout says with drop-down lists filled when they open, the
// row commands, export, column widths and order saved, and the layout
// editor. Its lines are read and written by field name through lines().

#include "BillKinds.h"
#include "BillSettings.h"
#include "GridLines.h"
#include "grid/StringGrid.h"

#include <QColor>
#include <QKeyCombination>

#include <functional>

class QKeyEvent;

namespace bills {

class BillGrid : public StringGrid {
    Q_OBJECT
public:
    BillGrid(const BillKind& kind, QWidget* parent = nullptr);

    static QColor readOnlyColor() { return QColor(233, 236, 237); } // $EDECE9

    // The key that opens the product picker from the product-code cell:
    // the editor's own, one the main window's page keys (F4, F6, F12) and
    // menus leave free.
    static QKeyCombination pickerKey() { return QKeyCombination(Qt::AltModifier, Qt::Key_Down); }
    static bool isPickerKey(const QKeyEvent* k);
    // What the product-code cell tells the mouse resting on it.
    static QString pickerHint();

    // A double-click on a line belongs to the line (the stock pop-up) when
    // `takes` says so for the row: the cell's editor, opened by the first
    // click, is closed keeping its text, and dblClickCell follows. Otherwise
    // the editor keeps the double-click (a word selected).
    void setLineDoubleClick(std::function<bool(int row)> takes) { m_lineDoubleClick = std::move(takes); }

    void setSettings(const BillSettings& s) { m_settings = s; }

    // Lays the grid out from the kind's layout with `rows` rows (header
    // included); column 0 keeps the row numbers out of sight.
    void loadLayout(int rows);

    GridLines& lines() { return m_lines; }
    int column(const QString& field) const { return m_lines.column(field); }
    QString fieldOf(int col) const;

    // Row commands; the editor tests mode and permission first.
    void addLine();
    void deleteCurrentLine();
    void moveSelectionUp();
    void moveSelectionDown();
    void copyCellDown();
    void copyRowDown();
    // Every line emptied, `rows` rows (header included), renumbered.
    void resetLines(int rows);

    // Enter at the current cell: right to the next entry column; after the
    // line's last one to the first entry column of the next line, added
    // when this is the last line.
    void enterNavigation();
    // A column a clerk types into: in sight (5 pixels or wider) and not
    // read-only by the layout.
    bool isEntryColumn(int col) const;
    // Where a new line's typing starts: the first entry column from the
    // name column (4) on.
    int firstEntryColumn() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchEditor(QWidget* editor, int col, int row);

    const BillKind* m_kind;
    std::function<bool(int row)> m_lineDoubleClick;
    BillSettings m_settings;
    GridLines m_lines;
};

} // namespace bills
