/*
 * Builds the editor widgets the designer shares and writes text into cells and combo boxes in
 * place, so that a refill keeps the items already there.
 */
#include "DesignerEditors_p.h"

#include "ReportDesigner.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTableWidget>

namespace report::designer {

QDoubleSpinBox* mmSpin(QWidget* parent, double min, double max)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(min, max);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    // One edit when the value is finished, not one per typed digit.
    s->setKeyboardTracking(false);
    return s;
}

QComboBox* fontCombo(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(DesignerFontFamilies());
    return c;
}

void setCell(QTableWidget* t, int row, int col, const QString& text)
{
    if (QTableWidgetItem* it = t->item(row, col))
        it->setText(text);
    else
        t->setItem(row, col, new QTableWidgetItem(text));
}

// The search is exact and case-sensitive. Text not in the list is typed into an editable box
// without changing its current index; a box that is not editable stays as it was.
void setComboText(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(text);
}

} // namespace report::designer
