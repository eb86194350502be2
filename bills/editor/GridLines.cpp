/*
 * Lets bill logic read and write grid cells by field name instead of column number. A lookup
 * upper-cases the field name and asks the map that remap fills. Column 0 stands for a field that
 * is not there, so reading it gives an empty text and writing it does nothing.
 */
#include "GridLines.h"

#include "grid/StringGrid.h"

namespace bills {

bool GridRow::has(const QString& field) const
{
    return m_lines->column(field) > 0;
}

QString GridRow::text(const QString& field) const
{
    const int c = m_lines->column(field);
    return c > 0 ? m_lines->grid().cells(c, m_row) : QString();
}

void GridRow::setText(const QString& field, const QString& text)
{
    const int c = m_lines->column(field);
    if (c > 0)
        m_lines->grid().setCells(c, m_row, text);
}

GridLines::GridLines(StringGrid& grid) : m_grid(&grid)
{
    remap();
}

void GridLines::remap()
{
    m_columns.clear();
    // The first column of a field wins, as a lookup from the left finds it.
    for (int c = m_grid->colCount() - 1; c >= 1; --c) {
        if (const TCols* rec = m_grid->colRecord(c))
            m_columns.insert(rec->ffieldname.toUpper(), c);
    }
}

int GridLines::column(const QString& field) const
{
    return m_columns.value(field.toUpper(), 0);
}

int GridLines::lineCount() const
{
    return m_grid->lastDataRow();
}

QString GridLines::text(int line, const QString& field) const
{
    const int c = column(field);
    return c > 0 ? m_grid->cells(c, line + 1) : QString();
}

void GridLines::appendLine()
{
    m_grid->addRow();
    m_grid->renumber();
}

LineValues& GridLines::line(int index)
{
    // One GridRow is reused by each call, so a reference kept from line(0) describes grid row 2
    // after line(1).
    m_current = GridRow(*this, index + 1);
    return m_current;
}

} // namespace bills
