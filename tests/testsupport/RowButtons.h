#pragma once
// A report grid's button cell pressed as a clerk presses it: a left click on
// the cell's rectangle in the grid's viewport, or the cell made current and
// Space or Return typed with the keyboard in the grid (the key's command
// runs once the event loop is back, so it is let run here).

#include "GridLayouts.h"
#include "grid/StringGrid.h"

#include <QCoreApplication>
#include <QTableView>
#include <QtTest>

namespace rowbuttons {

// The window on the screen, as a clerk has it when clicking.
inline void show(QWidget& window)
{
    window.resize(1000, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// The centre of the field's cell in grid row `row`, scrolled into sight.
inline QPoint cellCentre(StringGrid& grid, const QString& field, int row)
{
    const int col = GetColIndex(grid, field);
    grid.view()->scrollTo(grid.model()->index(GridModel::toModelRow(row), col));
    return grid.cellRect(col, row).center();
}

inline void click(StringGrid& grid, const QString& field, int row)
{
    QVERIFY2(!grid.cellButton(GetColIndex(grid, field), row).isEmpty(), "the cell is no button");
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, field, row));
}

// The cell made current as the arrow keys make it, then `key` typed.
inline void typeOn(StringGrid& grid, const QString& field, int row, Qt::Key key,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    grid.setCurrentCell(GetColIndex(grid, field), row);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), key, modifiers);
    QCoreApplication::processEvents();
}

inline void press(StringGrid& grid, const QString& field, int row, Qt::Key key)
{
    QVERIFY2(!grid.cellButton(GetColIndex(grid, field), row).isEmpty(), "the cell is no button");
    typeOn(grid, field, row, key);
}

} // namespace rowbuttons
