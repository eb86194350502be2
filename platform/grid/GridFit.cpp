#include "GridFit.h"

#include "StringGrid.h"

#include <QTableView>

void FitColumnsToCells(StringGrid& grid, const QList<int>& hidden)
{
    QTableView* view = grid.view();
    const int footer = grid.footerRow();
    for (int c = 0; c < grid.colCount(); ++c) {
        if (hidden.contains(c)) {
            grid.setColWidth(c, 0);
            continue;
        }
        view->resizeColumnToContents(c);
        const int sums = footer > 0 ? view->fontMetrics().horizontalAdvance(grid.cells(c, footer)) + 12 : 0;
        grid.setColWidth(c, qMax(qMax(view->columnWidth(c), sums), 24));
    }
}
