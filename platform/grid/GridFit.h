#pragma once
// Column widths of a list grid sized to what it shows.

#include <QList>

class StringGrid;

// Sizes each column to its cells, the floating footer's sums included (the
// footer lies outside the view, so the view alone would cut them); the
// columns in `hidden` are kept out of sight.
void FitColumnsToCells(StringGrid& grid, const QList<int>& hidden);

// The width a column needs for its own footer cell, padding included; 0
// without a footer or where the cell is merged with its neighbours (the
// merged cell takes its room from all of them).
int FooterCellWidth(const StringGrid& grid, int col);
