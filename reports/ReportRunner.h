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

// layoutFields: the ffieldname values of the layout the window shows (only
// read to tell whether the id column is there; empty means "all").
Table Run(const Definition& def, const Filters& filters, const Patterns& patterns,
          const QStringList& layoutFields = {});

// The rows of a query already run (the benchmark times the two halves).
Table Build(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns);

// The table as text rows: kind letter (D data, S subtotal, F footer), the
// number, then the named fields' cells, a marked cell with "*" after its
// text. What the case folders compare.
QList<QStringList> Dump(const Table& table, const QStringList& fields);

} // namespace report
