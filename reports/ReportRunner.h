#pragma once
// Runs a definition: one statement, then the rows as the grid shows them —
// cells formatted by kind and pattern, subtotal rows after each block when
// asked, and the footer row with its sums. No widgets: the window lays the
// table onto its grid, tests compare it with an expected table.

#include "ReportDef.h"
#include "RowArrays.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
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
// The same for a footer under figures shown with `shownPattern`: never fewer
// decimals than they show, since a sum rounder than the figures it adds
// would not read as their sum.
int FooterDecimals(const QString& qtyPattern, const QString& pricePattern, const QString& shownPattern);

struct Row {
    enum class Kind { Data, Subtotal, Footer };
    Kind kind = Kind::Data;
    QString number;    // column 0: the row's grid number on result rows, empty elsewhere
    QStringList cells; // one per field of the definition, in its order
    QColor colour;     // invalid: the grid's own colour
    QList<int> marked; // indexes of the cells drawn marked
};

// How a marked cell is drawn: bold, italic, in this colour.
inline const QColor kMarkColour = QColor(0, 0, 255);

// How a table is drawn beyond its texts, by field index: footer cells
// merged, the footer label centred, fields drawn bold on data rows.
struct Looks {
    QList<QPair<int, int>> footerSpans; // first and last field of each merged footer cell
    int centredFooterCell = -1;         // the footer label's field, -1 none
    int centredSubtotalCell = -1;       // the subtotal rows' label field, -1 none
    QList<int> boldFields;
    QList<int> wholeFields; // cells that name something: read whole (Field::whole)

    // A definition's looks over its fields.
    static Looks of(const Definition& def);
};

struct Table {
    QStringList fields; // the definition's field names, in order
    QList<Row> rows;    // result and subtotal rows, the footer row last
    int footerDecimals = 2;
    bool stopped = false; // the layout has no id column and the definition needs one
    Looks looks;

    int fieldIndex(const QString& name) const; // case-blind; -1 when absent
    QString cell(int row, const QString& field) const;
    const Row& footer() const { return rows.last(); } // tables with a footer row only
};

namespace detail {
class PagedRun;
class LazyBuild;
class FigureSum;
} // namespace detail

// A run whose data rows are written when first read. The statement's values
// are kept as read; the rows' kinds, numbers and colours, the subtotal rows
// and the footer are worked out at once, the sums from the figures as the
// cells show them; a data row's texts only when asked. The window hands the
// rows to its grid as the grid paints them, so a long list shows its first
// page without writing every row first. table() gives the same Table as Run.
//
// A paged run (RunPaged) reads even less at first: one narrow pass over the
// result gives every bill's key and line count and the footer sums, then only
// the first bills' rows are read; further bills are read, a growing run of
// whole bills from the one asked for on (a page at first, then as many rows
// as are read already, so reading every row takes a few statements). Every
// answer is the one the whole read gives.
class LazyTable {
public:
    LazyTable() = default;

    const QStringList& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // case-blind; -1 when absent
    int footerDecimals() const { return m_footerDecimals; }
    bool stopped() const { return m_stopped; }
    const Looks& looks() const { return m_looks; }

    int rowCount() const { return int(m_rows.size()); }
    Row::Kind kind(int row) const { return m_rows[size_t(row)].kind; }
    QString number(int row) const;
    QColor colour(int row) const { return m_colours[size_t(m_rows[size_t(row)].colour)]; }
    const QList<int>& marked(int row) const { return std::as_const(m_rows[size_t(row)]).marked(); }
    // The row has the grid's own colour and no marked cell: a long list's
    // rows mostly, told apart without a colour or list copied.
    bool plain(int row) const
    {
        const Entry& e = m_rows[size_t(row)];
        return e.colour == 0 && (!e.written || e.written->marked.isEmpty());
    }
    // The row's cells, one per field, as Table::rows[row].cells. A row of a
    // bill not read yet reads it first (and may throw DbError).
    QStringList cells(int row) const;
    // The same for a row read out of the list's order (a sorted grid): a
    // bill not read yet is read with a few bills after it, never a growing
    // run.
    QStringList cellsOutOfOrder(int row) const;
    // The bills of rows shown out of the list's order (the rows a sorted
    // grid is about to paint), those not read yet, in one statement (a few
    // for many bills): row by row, each would take a statement of its own.
    void readRows(const std::vector<int>& rows) const;
    // The cells of the rows asked, in the order asked, as cells(row) gives
    // them (none for a row out of range). Bills not read yet are read for it
    // and let go again: an export of a long list a block at a time keeps
    // none of their rows. `along`, when given, gets the cells of every row
    // of the bills read for it (by row, ascending): a read of one customer's
    // lines gives them all, and an export goes on to them next.
    std::vector<QStringList> cellsLeftUnread(const std::vector<int>& rows,
                                             std::vector<std::pair<int, QStringList>>* along = nullptr) const;
    // One field's cell of every row, as cells(row)[field] gives it. Bills not
    // read yet are read a page at a time and let go again: a sort of a long
    // list keeps one text a row, not every row's values.
    std::vector<QString> fieldCells(int field) const;

    // Paged runs: true while some bills' rows are still unread.
    bool partial() const { return m_pages && m_pages->unread > 0; }
    // Rows read so far, subtotal rows included (every row once complete).
    int rowsRead() const;
    // Reads every bill still unread.
    void readAll() const;
    // A later read found other rows than the narrow pass counted (another
    // machine changed the bills meanwhile): the rows shown stay in the
    // places counted, and a new search shows the change whole. A bill whose
    // figures were re-saved or voided since the search is read as it is now,
    // its cells marked, and the footer follows: the rows read add up to it.
    bool changedSinceRun() const { return m_pages && m_pages->changed; }
    // Among those changes, a bill read with more lines than the search
    // counted: its lines counted are shown, marked; the lines added only
    // by a new search.
    bool linesAddedSinceRun() const { return m_pages && m_pages->linesAdded; }
    // Grows each time a later read changes the footer or marks a bill: a
    // grid holding the footer's texts writes them again.
    int revision() const { return m_pages ? m_pages->revision : 0; }

    Table table() const;
    // A table written already (rows worked out in code, or finished by a
    // last pass) handed on as it is.
    static LazyTable fromTable(const Table& table);

private:
    // An empty table with the definition's fields, patterns and looks.
    static LazyTable shapedFor(const Definition& def, const Patterns& patterns);
    // The footer row, last: each footer field's sum (one per field of the
    // definition) in fixed decimals without separators, and the caption.
    void appendFooter(const Definition& def, const std::vector<detail::FigureSum>& totals);
    friend LazyTable RunLazy(const Definition&, const Filters&, const Patterns&, const QStringList&);
    friend class detail::PagedRun;
    friend class detail::LazyBuild;

    static constexpr qsizetype kUnread = -2; // Entry::values of a row whose bill is not read yet

    // A row as kept: a long list keeps hundreds of thousands of them, so an
    // entry is small; the texts of a row written already (and its marks)
    // are shared apart, the colour is an index into the table's colours.
    struct Written : QSharedData {
        QStringList cells;
        QList<int> marked;
    };
    struct Entry {
        qsizetype values = -1; // data rows still to write: first of their values; kUnread
        int number = 0;        // data rows: the row's grid number
        int colour = 0;        // index into m_colours; 0 the grid's own colour
        Row::Kind kind = Row::Kind::Data;
        bool continued = false;              // a further line of its block: header fields blank
        bool uncounted = false;              // a void bill's line: listed, summed nowhere
        QSharedDataPointer<Written> written; // rows written already (subtotals, footer, rows with late sums)

        const QStringList& cells() const { return written ? written->cells : noCells(); }
        QStringList& cells() { return writable().cells; }
        const QList<int>& marked() const { return written ? written->marked : noMarks(); }
        QList<int>& marked() { return writable().marked; }

    private:
        Written& writable()
        {
            if (!written)
                written = new Written;
            return *written;
        }
        static const QStringList& noCells();
        static const QList<int>& noMarks();
    };
    // What a paged run needs to read the bills it has not read yet.
    struct Pages {
        struct Block {
            QVariant key;     // the key as stored, bound to read the block again
            QString keyText;  // the key as the blocks are told apart
            int firstRow = 0; // its first line's index in m_rows
            int lines = 0;
            int subtotalRow = -1;
            QColor colour;     // its lines' colour, when all share it (counted narrow pass)
            qint64 lastId = 0; // runs: the highest bill key among its lines at the search
            qsizetype sums = -1; // its first figure in `counted`; -1 where not counted apart
        };
        SelectParts parts;
        Binds binds;
        QString keyColumn; // the result's leading order, or the id field read by keys
        bool descending = true;
        bool byKeys = false; // bills read by their keys (the order leads with other columns)
        // Blocks are runs of lines sharing the order's leading column (keyColumn)
        // rather than bills; adjacent runs may share it and are read together.
        bool runs = false;
        QString idColumn;            // runs: the bills' key, to leave out bills saved since
        QHash<QString, int> blockOf; // byKeys: each bill's block, by its key as told apart
        QList<int> subtotalled;      // fields summed into the subtotal rows
        std::vector<Block> blocks;
        std::vector<char> read; // per block: its rows are read
        size_t unread = 0;      // blocks not read yet
        int rowsRead = 0;       // their rows, subtotal rows included
        int pageRows = 300;     // rows a read takes at least
        bool changed = false;
        bool linesAdded = false;
        int revision = 0;
        // The footer's fields, and per block counted apart their figures as
        // the search summed them into the footer (one per field, NaN where
        // not known), then as the last read found them.
        QList<int> footerFields;
        std::vector<double> counted;
        std::vector<double> footer; // per footer field: its sum as the footer shows it now
        std::vector<char> marked;   // per block: read with other figures than counted
    };
    QStringList writeRow(const Entry& e) const;
    double shownNumber(const Entry& e, int field) const;
    double shownValue(const QVariant& v, int field, bool continued) const;
    // The decimals shownValue rounds the field's figures to; -1 when it
    // reads them back from their texts (of some values or of all).
    int sumDecimals(int field) const;
    // The same for one value of the field.
    int sumDecimals(int field, const QVariant& v) const;
    void readRow(int row, bool alone) const;
    // The block a row belongs to.
    size_t blockOfRow(int row) const;
    // The blocks not read yet of the rows (with the rest of their runs),
    // ascending, each once.
    std::vector<size_t> unreadBlocksOf(const std::vector<int>& rows) const;
    // Reads the blocks picked (indexes into Pages::blocks, ascending): a run
    // of them, or blocks far apart (the rows in sight of a sorted grid).
    void readBlocks(const std::vector<size_t>& picked) const;
    // Whether the picked blocks are read by their keys rather than as the
    // range of keys between the first and the last.
    bool byTheirKeys(const std::vector<size_t>& picked) const;
    // The statement that reads the picked bills again, and its values.
    std::pair<QString, Binds> blocksStatement(const std::vector<size_t>& picked) const;
    // The subtotal rows of the picked bills, once their lines are read.
    void sumBlocks(const std::vector<size_t>& picked) const;
    // The picked bills' figures held against those the footer counted: a
    // bill changed since is marked and the footer moved by the difference.
    void recountBlocks(const std::vector<size_t>& picked) const;
    // The footer's cells written from Pages::footer.
    void writeFooterCells() const;
    // Each row of a read, put on the next line of its block.
    class LinePlacer;
    // The rows of a read of the picked blocks, each in its place.
    LinePlacer placeRows(QSqlQuery& q, const std::vector<size_t>& picked) const;
    // The cell of one field of a row read (or written) already.
    QString fieldCell(const Entry& e, int field) const;
    // The field's cells of every row of the bills not read yet, from one
    // statement that selects only the key and what the field reads; the
    // rows stay unread. told marks the rows written.
    void peekUnread(int field, std::vector<QString>& out, std::vector<char>& told) const;

    QList<Field> m_defFields;
    QString m_voidField; // Definition::voidField
    Patterns m_patterns;
    QStringList m_fields;
    QList<int> m_shownDecimals; // per field: the decimals its pattern shows (ShownFigure)
    // Paged runs fill rows in as their bills are read.
    mutable std::vector<Entry, RowsAllocator<Entry>> m_rows;
    // Per data row, one per field (late fields empty); in row blocks, so a
    // search repeated lays its values where the last search's were.
    using Values = std::vector<QVariant, RowsAllocator<QVariant>>;
    mutable Values m_values;
    mutable std::optional<Pages> m_pages;
    // The rows' colours, each once; 0 the invalid colour (the grid's own).
    std::vector<QColor> m_colours{QColor()};
    size_t m_lastColour = 0; // where colourIndex found a colour last
    int colourIndex(const QColor& colour);
    int m_footerDecimals = 2;
    bool m_stopped = false;
    Looks m_looks;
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

// The same run with its data rows written when first read. A long list of
// bills is read a page at a time (RunPaged) where the definition allows it.
LazyTable RunLazy(const Definition& def, const Filters& filters, const Patterns& patterns,
                  const QStringList& layoutFields = {});
// The paged run, or nullopt where the definition cannot be paged: rows
// worked out in code, a last pass, rows left out or marked, row colours
// without the fields they read (Definition::rowColourFields), late fields,
// a block key other than the id field, a statement not composed by
// SelectBuilder, an order that leads with another column than the id field
// (unless the definition says its bills' rows stand together in it, and no
// bill is split), no footer row. pageRows: the rows the first read takes at
// least (whole bills, or for a long list led by another column than the
// bill's key, counted in runs of that column: all lines of one value).
std::optional<LazyTable> RunPaged(const Definition& def, const Filters& filters, const Patterns& patterns,
                                  int pageRows = 300);
LazyTable BuildLazy(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns);

namespace detail {
// RunLazy's paged run: where the list's statement finds nothing, the whole
// read's empty table, without running the statement over the lines again.
std::optional<LazyTable> RunPagedOrEmpty(const Definition& def, const Filters& filters, const Patterns& patterns);
// From how many lines on a paged run's footer is summed on SQLite by several
// read connections at once (each over a share of the rows); tests lower it.
qint64 SharedFooterLines();
void SetSharedFooterLines(qint64 lines);
} // namespace detail

// A figure as its cell shows it, read back: the value rounded to the
// pattern's decimals, half away from zero (what summing the cells gives).
double ShownFigure(double value, const QString& pattern);

// The table as text rows: kind letter (D data, S subtotal, F footer), the
// number, then the named fields' cells, a marked cell with "*" after its
// text. What the case folders compare.
QList<QStringList> Dump(const Table& table, const QStringList& fields);

} // namespace report
