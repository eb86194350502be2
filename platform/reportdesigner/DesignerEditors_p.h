#pragma once
// Editor widgets and table cells the designer's panels and dialogs share.

#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QTableWidget;
class QWidget;

namespace report::designer {

// A box of millimetres that makes one edit when its value is finished.
QDoubleSpinBox* mmSpin(QWidget* parent, double min = 0, double max = 2000);
// An editable box of the font names a template may use.
QComboBox* fontCombo(QWidget* parent);
// Sets a cell's text, reusing its item: the editors reload while a cell's
// change is still being signalled, and that item must stay alive.
void setCell(QTableWidget* t, int row, int col, const QString& text);
// Picks the item with the text, or types it into an editable box.
void setComboText(QComboBox* c, const QString& text);

} // namespace report::designer
