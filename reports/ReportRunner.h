#pragma once
// Runs a definition: one statement, then the rows as the grid shows them —
// cells formatted by kind and pattern, subtotal rows after each block when
// asked, and the footer row with its sums. No widgets: the window lays the
// table onto its grid, tests compare it with an expected table.

#include "ReportDef.h"

#include <QColor>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

// The precision patterns a run formats with (a snapshot of SysParas, or a
// test's own).
struct Patterns {
    QString qty = QStringLiteral("#0.00");
    QString price = QStringLiteral("#0.00");
    QString amount = QStringLiteral("#0.00");
    QString weight = QStringLiteral("#0.00");

    static Patterns fromSysParas();
    QString of(Pattern p) const;
};

// Decimals of the footer sums: the longer of the quantity and the price
// pattern, less 2, at least 2 ("#0.00" and "#0.000" give 4).
int FooterDecimals(const QString& qtyPattern, const QString& pricePattern);

struct Row {
    enum class Kind { Data, Subtotal, Footer };
    Kind kind = Kind::Data;
    QString number;     // column 0: the row's grid number on result rows, empty elsewhere
    QStringList cells;  // one per field of the definition, in its order
    QColor colour;      // invalid: the grid's own colour
    QList<int> marked;  // indexes of the cells drawn marked
};

// How a marked cell is drawn: bold, italic, in this colour.
inline const QColor kMarkColour = QColor(0, 0, 255);

struct Table {
    QStringList fields;   // the definition's field names, in order
    QList<Row> rows;      // result and subtotal rows, the footer row last
    int footerDecimals = 2;
    bool stopped = false; // the layout has no id column and the definition needs one

    int fieldIndex(const QString& name) const; // case-blind; -1 when absent
    QString cell(int row, const QString& field) const;
    const Row& footer() const { return rows.last(); } // tables with a footer row only
};

// A run whose data rows are written when first read. The statement's values
// are kept as read; the rows' kinds, numbers and colours, the subtotal rows
// and the footer are worked out at once, the sums from the figures as the
// cells show them; a data row's texts only when asked. The window hands the
// rows to its grid as the grid paints them, so a long list shows its first
// page without writing every row first. table() gives the same Table as Run.
class LazyTable {
public:
    LazyTable() = default;

    const QStringList& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // case-blind; -1 when absent
    int footerDecimals() const { return m_footerDecimals; }
    bool stopped() const { return m_stopped; }

    int rowCount() const { return int(m_rows.size()); }
    Row::Kind kind(int row) const { return m_rows[size_t(row)].kind; }
    QString number(int row) const;
    QColor colour(int row) const { return m_rows[size_t(row)].colour; }
    const QList<int>& marked(int row) const { return m_rows[size_t(row)].marked; }
    // The row's cells, one per field, as Table::rows[row].cells.
    QStringList cells(int row) const;

    Table table() const;
    // A table written already (rows worked out in code, or finished by a
    // last pass) handed on as it is.
    static LazyTable fromTable(const Table& table);

private:
    friend LazyTable BuildLazy(const Definition&, QSqlQuery&, bool, const Patterns&);
    friend LazyTable RunLazy(const Definition&, const Filters&, const Patterns&, const QStringList&);

    struct Entry {
        Row::Kind kind = Row::Kind::Data;
        bool continued = false;  // a further line of its block: header fields blank
        int number = 0;          // data rows: the row's grid number
        qsizetype values = -1;   // data rows still to write: first of their values
        QColor colour;
        QStringList cells;       // rows written already (subtotals, footer, rows with late sums)
        QList<int> marked;       // indexes of the cells drawn marked
    };
    QStringList writeRow(const Entry& e) const;
    double shownNumber(const Entry& e, int field) const;

    QList<Field> m_defFields;
    Patterns m_patterns;
    QStringList m_fields;
    std::vector<Entry> m_rows;
    std::vector<QVariant> m_values; // per data row, one per field (late fields empty)
    std::vector<int> m_shownDecimals; // per field: the decimals its pattern shows
    int m_footerDecimals = 2;
    bool m_stopped = false;
};

// layoutFields: the ffieldname values of the layout the window shows (only
// read to tell whether the id column is there; empty means "all").
Table Run(const Definition& def, const Filters& filters, const Patterns& patterns,
          const QStringList& layoutFields = {});

// The rows of a query already run (the benchmark times the two halves).
Table Build(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns);

// The rows a definition works out in code (Definition::rows), laid out as
// Build lays out a statement's rows.
Table BuildValues(const Definition& def, const QList<QVariantList>& rows, const Patterns& patterns);

// The same run with its data rows written when first read.
LazyTable RunLazy(const Definition& def, const Filters& filters, const Patterns& patterns,
                  const QStringList& layoutFields = {});
LazyTable BuildLazy(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns);

// A figure as its cell shows it, read back: the value rounded to the
// pattern's decimals, half away from zero (what summing the cells gives).
double ShownFigure(double value, const QString& pattern);

// The table as text rows: kind letter (D data, S subtotal, F footer), the
// number, then the named fields' cells, a marked cell with "*" after its
// text. What the case folders compare.
QList<QStringList> Dump(const Table& table, const QStringList& fields);

} // namespace report
