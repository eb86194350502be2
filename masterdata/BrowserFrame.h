#pragma once
// The skeleton that the partner browser, the customer picker and the staff
// browser share: a header label, the class tree on the left with its class
// buttons above it, and on the right a row of buttons, the search box with
// its button, the grid's title and the grid (read-only, whole rows
// selected, sorted by a click on a header cell).

#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class StringGrid;

struct BrowserFrame {
    QLabel* header = nullptr;
    QTreeWidget* tree = nullptr;
    QHBoxLayout* classButtons = nullptr; // above the tree
    QHBoxLayout* buttons = nullptr;      // above the grid
    QLineEdit* search = nullptr;
    QPushButton* searchButton = nullptr;
    QLabel* gridTitle = nullptr;
    StringGrid* grid = nullptr;
};

BrowserFrame BuildBrowserFrame(QWidget* window, const QString& header, const QString& gridTitle);

// A button of the frame: caption, hint and object name.
QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint = {});

// Makes the first data row whose cell in `col` (trimmed) equals `text` the
// current, selected row and scrolls to it; false when no row does.
bool SelectGridRow(StringGrid& grid, int col, const QString& text);

// Exports the grid to a workbook sheet titled sheetTitle; the export button
// and the grid stay disabled until it is done.
void ExportGridWhileDisabled(QPushButton* button, StringGrid& grid, const QString& sheetTitle, QWidget* owner);
