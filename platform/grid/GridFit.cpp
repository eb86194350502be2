/*
 * Sizes each column not hidden to the largest of its contents in the view, its own footer text and
 * 24 pixels; the footer is measured in the footer widget's font.
 */
#include "GridFit.h"

#include "FittedText.h"
#include "StringGrid.h"

#include <QTableView>

void FitColumnsToCells(StringGrid& grid, const QList<int>& hidden)
{
    QTableView* view = grid.view();
    for (int c = 0; c < grid.colCount(); ++c) {
        if (hidden.contains(c)) {
            grid.setColWidth(c, 0);
            continue;
        }
        view->resizeColumnToContents(c);
        grid.setColWidth(c, qMax(qMax(view->columnWidth(c), FooterCellWidth(grid, c)), 24));
    }
}

int FooterCellWidth(const StringGrid& grid, int col)
{
    const int footer = grid.footerRow();
    if (footer <= 0)
        return 0;
    for (const StringGrid::ColumnSpan& s : grid.footerSpans())
        if (col >= s.first && col <= s.second && s.first != s.second)
            return 0;
    const QString text = grid.cells(col, footer);
    if (text.isEmpty())
        return 0;
    // The 12 covers the 3 pixels GridFooter::textRect takes from each side, 6 in all, and leaves 6
    // more.
    return fittedtext::TextWidth(text, grid.footerWidget()->font()) + 12;
}
