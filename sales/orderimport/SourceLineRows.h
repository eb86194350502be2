#pragma once
// The rows of a source-line picker, apart from any widget: the open lines of
// the source bills in bill order, the bill's header texts on its first line
// only, a subtotal row after every bill's lines ("本单小计") and the footer
// ("所有合计"). Every picker lays its grid out with the same five leading
// columns: row number, bill id, line id, the check box and the customer
// (which also carries the subtotal and footer captions).

#include "Sql.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orderimport {

inline constexpr int kPickNo = 0;
inline constexpr int kPickInterId = 1;
inline constexpr int kPickEntryId = 2;
inline constexpr int kPickCheck = 3;
inline constexpr int kPickLabel = 4;

// One open line of a source bill (a sales order or a delivery note): what
// the pickers list. The fields a kind has not (a note's own number and
// delivery date) stay empty.
struct OpenLine {
    qint64 interId = 0;
    qint64 entryId = 0;
    QString customer;
    QDate date;
    QString billNo;
    QString ownNo; // orders only
    QString contractNo;
    QString model;
    QString spec;
    QString colour;
    QString pack;
    double qty = 0; // notes: ABS(fqty)
    QString fenduan;
    QDate deliveryDate; // orders only
    QString unit;
    double open = 0; // what has not gone out; a quantity gone out never recorded counts 0
};

// Where a kind's open lines are read: the line table, the expressions of a
// line's quantity and of what is open of it, and the columns of the own
// number and the delivery date (empty where the kind has none).
struct OpenLineSource {
    QString table;
    QString qty;
    QString open;
    QString ownNo;
    QString deliveryDate;
};

// The open lines of `source` that meet `where` (its marks bound by `binds`).
struct OpenLineQuery {
    OpenLineSource source;
    QString where;
    Binds binds;
};

// The open lines a query selects, by bill and line.
QList<OpenLine> QueryOpenLines(const OpenLineQuery& query);

struct PickerRow {
    enum class Kind { Line, Subtotal, Empty, Footer };
    Kind kind = Kind::Line;
    QStringList cells; // one text per column
};

// One open line: its bill and every cell's text as shown (numbers already
// in their patterns); the row number and the repeated header texts are the
// layout's business.
struct SourceLine {
    qint64 interId = 0;
    QStringList cells;
};

struct RowShape {
    int columnCount = 0;
    QList<int> firstOnly; // shown on a bill's first line only
    int qtyCol = 0;       // summed per bill and in the footer
    int openCol = 0;
    QString subtotalQtyPattern; // a zero sum is left blank
    QString subtotalOpenPattern;
    int footerDecimals = 2;
    bool numberSubtotals = true; // a subtotal row carries its row number too
    // The patterns a line's quantity and open quantity are shown in: the
    // sums add the figures as shown.
    QString lineQtyPattern;
    QString lineOpenPattern;
};

// The rows from grid row 1 to the footer; without lines one empty row and
// the footer.
QList<PickerRow> LayOutGroupedRows(const QList<SourceLine>& lines, const RowShape& shape);

// A kind's line written as its picker shows it: its cells (the bill and
// line ids, the texts, the figures in their patterns), the row number and
// the repeated header texts left to the layout.
using LineCells = std::function<QStringList(const OpenLine&)>;

// The columns a kind's picker shows a line's fields in; -1 where it shows
// none (a note has no own number and no delivery date).
struct LineColumns {
    int count = 0;
    int date = -1;
    int billNo = -1;
    int ownNo = -1;
    int contract = -1;
    int model = -1;
    int spec = -1;
    int colour = -1;
    int pack = -1;
    int qty = -1;
    int fenduan = -1;
    int deliveryDate = -1;
    int unit = -1;
    int open = -1;
};
// A line written into those columns (the ids and the customer in the five
// leading ones), days as yyyy-MM-dd, both figures in `qtyPattern`.
LineCells LineCellsAt(const LineColumns& at, const QString& qtyPattern);

// The rows LayOutGroupedRows lays out from the whole read, read as the
// grid shows them: one narrow pass over the open lines (bill, line and the
// two figures) lays out every row, the subtotal rows and the footer at
// once; a line's texts are read when first asked for, with the bills of
// the lines after it (a page), so a month of lines paints without reading
// the month. Lines another machine changed meanwhile are read as they are
// now; a line no longer open reads blank.
class PagedPickerRows {
public:
    // Runs the narrow pass (may throw DbError).
    PagedPickerRows(OpenLineQuery query, RowShape shape, LineCells cells);

    int rowCount() const { return int(m_rows.size()); }
    PickerRow::Kind kind(int row) const { return m_rows[size_t(row)].kind; }
    QString number(int row) const;
    // The row's cells, one per column, as LayOutGroupedRows gives them; a
    // line not read yet is read with its page first (may throw DbError).
    QStringList cells(int row) const;

    // Lines a page read takes at least.
    static constexpr int kPageLines = 300;

private:
    struct Line {
        qint64 interId = 0;
        qint64 entryId = 0;
    };
    struct Planned {
        PickerRow::Kind kind = PickerRow::Kind::Line;
        int line = -1;     // lines: their index in m_lines
        QStringList cells; // the other rows: written at once
    };
    void readPage(int line) const;

    OpenLineQuery m_query;
    RowShape m_shape;
    LineCells m_cells;
    std::vector<Line> m_lines;
    std::vector<Planned> m_rows;
    // The page read last: its lines' cells from m_pageFirst on (empty for a
    // line the read did not find).
    mutable int m_pageFirst = -1;
    mutable std::vector<QStringList> m_page;
};

// The distinct customers (fcs) of the bills `interIds` of a line table the
// code names ("cqorderbill", "cqsalebill"); none for another table.
QStringList DistinctCustomers(const QString& table, const QList<qint64>& interIds);

} // namespace orderimport
