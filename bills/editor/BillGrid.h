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

namespace bills {

class BillGrid : public StringGrid {
    Q_OBJECT
public:
    BillGrid(const BillKind& kind, QWidget* parent = nullptr);

    static QColor readOnlyColor() { return QColor(233, 236, 237); } // $EDECE9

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

private:
    const BillKind* m_kind;
    BillSettings m_settings;
    GridLines m_lines;
};

} // namespace bills
