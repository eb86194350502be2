#pragma once
// A bill's line grid seen by the bill logic: grid row r (from 1) is line
// r - 1, columns are found by the field name of their layout record. The
// field-to-column map is built once and again whenever columns move, so a
// cell is found without scanning the header at every read.

#include "LineValues.h"

#include <QHash>
#include <QString>

class StringGrid;

namespace bills {

class GridLines;

// One grid row as LineValues.
class GridRow : public LineValues {
public:
    GridRow(GridLines& lines, int row) : m_lines(&lines), m_row(row) {}
    bool has(const QString& field) const override;
    QString text(const QString& field) const override;
    void setText(const QString& field, const QString& text) override;
    int row() const { return m_row; }

private:
    GridLines* m_lines;
    int m_row;
};

class GridLines : public LineTable {
public:
    explicit GridLines(StringGrid& grid);

    // Reads the layout records of the header again (after loading a layout
    // or moving a column).
    void remap();
    // The grid column of a field; 0 when the layout lacks it.
    int column(const QString& field) const;

    StringGrid& grid() { return *m_grid; }

    int lineCount() const override;
    bool has(const QString& field) const override { return column(field) > 0; }
    QString text(int line, const QString& field) const override;
    void appendLine() override;
    LineValues& line(int index) override;

    GridRow row(int gridRow) { return GridRow(*this, gridRow); }

private:
    StringGrid* m_grid;
    QHash<QString, int> m_columns; // upper-cased field -> column
    GridRow m_current{*this, 1};
};

} // namespace bills
