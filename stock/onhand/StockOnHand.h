#pragma once
// Stock on hand of every stock bill line (product and material, in and
// out, unaudited and automatic lines alike; void bills never), read from
// the balance the database keeps per item (schema/StockBalance.h). No
// widgets: the query window and the stock pop-up lay the table onto their
// grid, tests compare it with the expected figures.
//
// One statement per search: the balance rows summed by the view's columns
// and, when the value columns are asked for, the price of every row joined
// on in the same statement.

#include "Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace stockonhand {

// The display options by their position in "展示选项:".
enum Option {
    AllColumns = 0,       // ""
    IgnoreBatch = 1,      // "忽略: 盘号"
    IgnorePackColour = 2, // "忽略: 包装与颜色" (the default)
    IgnorePlace = 3,      // "忽略: 仓库与仓位"
    QtyOnly = 4,          // "仅统计仓库存货数量"
};

// The items of "展示选项:", in position order.
QStringList OptionItems();

// The layout fields an option leaves out of the grouping (their columns
// are set to width 0).
QStringList HiddenFields(int option);

struct Filter {
    QString warehouse;      // matched whole; empty: every line, none left out
    QString model;          // a piece of the model, any letter case; empty: no condition
    QString spec;           // a piece of the specification; empty: no condition
    bool fuzzyModel = true; // false: the model must match whole
    int option = IgnorePackColour;
};

// Where the value columns take their price from (STOCKPRICEFROM and
// STOCKPRICETOP); `enabled` is the right to see stock values.
struct Pricing {
    bool enabled = false;
    QString from; // "0" product stock price, "1" newest purchase lines, "2" newest stock-in lines
    QString top;  // how many of the newest lines; not a positive whole number: no price
};

struct Patterns {
    QString qty = QStringLiteral("#0.00");
    QString price = QStringLiteral("#0.00");
    QString amount = QStringLiteral("#0.00"); // jineround: only the footer's decimals read it

    static Patterns fromSysParas();
};

// One grid row, as the cells show it.
struct Line {
    QString name, model, spec, colour, pack, unit, batch, warehouse, place;
    QString qty; // in the quantity pattern; empty only on the empty row of an empty result
    // FCQTY1..10: the sum as the number it is, empty when 0 or none; read
    // with value(i): the list ends after its last sum.
    QStringList colourQty;
    QString pieces; // FJIANQTY, the same way
    QString price;  // empty without a price
    QString amount;
};

} // namespace stockonhand

// Texts only: a long result grows by moving its lines, not copying them.
Q_DECLARE_TYPEINFO(stockonhand::Line, Q_RELOCATABLE_TYPE);

namespace stockonhand {

struct Table {
    QList<Line> lines;
    int footerDecimals = 2;
    QString qtyTotal, piecesTotal, amountTotal; // the footer sums, in footerDecimals decimals
};

// The statement of a search and its bound values (the benchmark replays it).
// `rowEach`: each group the view makes is one row of the balance, so its
// rows are read as stored (GroupsOfOneRow).
QString Statement(const Filter& f, const Pricing& p, Binds& binds, Dialect d, bool rowEach = false);

// True when no balance row the search reads holds a text in a column the
// view leaves out: each of its groups is then one row, read as it is stored
// (Statement's `rowEach`), without summing it again. A shop that keeps no
// colours or packs has such groups only; one that does is told by the first
// row found.
bool GroupsOfOneRow(const Filter& f, const QSqlDatabase& db = sql::defaultDb());

// Runs the search. A result without rows gives one empty line (as the grid
// keeps one empty data row), which `hideZero` removes with the zero lines.
Table Run(const Filter& f, const Pricing& p, const Patterns& patterns, bool hideZero,
          const QSqlDatabase& db = sql::defaultDb());

// A search read a page at a time, for a grid that shows a few of its rows
// at once: the rows it keeps are counted and the footer summed by the
// database, in one state with the first rows read; any other row is read
// with a page from it on when first asked for, each page as long as what
// was read before (every row of a long list in a few statements). Rows,
// order and footer are Run's. Later pages read the balance as it is then.
// Where the database cannot work the footer out as the program does (a
// price text that is no plain number, a figure too large for its whole
// units), the search is Run's whole read.
class Pages {
public:
    // The first page's rows, and the least any later read takes.
    static constexpr int kPageRows = 200;

    Pages(const Filter& f, const Pricing& p, const Patterns& patterns, bool hideZero, int pageRows = kPageRows,
          const QSqlDatabase& db = sql::defaultDb());

    int rowCount() const { return m_rows; }
    // The footer as Run gives it; its lines stay empty.
    const Table& footer() const { return m_footer; }
    // Line `row` (from 0), read now when it was not. A read that fails
    // throws once; the rows still unread then read as empty.
    const Line& line(int row);
    // Rows read so far.
    int rowsRead() const { return m_read; }

private:
    void readFooter(bool rowEach);
    void wholeRead();
    void readPage(int from, int rows);

    QSqlDatabase m_db;
    Filter m_filter;
    Pricing m_pricing;
    Patterns m_patterns;
    bool m_hideZero = true;
    int m_pageRows = kPageRows;
    bool m_rowEach = true;
    int m_rows = 0;
    int m_read = 0;
    Table m_footer;
    // The rows read, by the row each page starts at; or (a price text the
    // database does not read as the program does) every row at once.
    std::map<int, std::vector<Line>> m_pages;
    std::optional<Table> m_whole;
    bool m_failed = false;
};

// A quantity cell that the zero filter removes: empty, or reading as 0
// after its group separators are taken out.
bool IsZeroQty(const QString& cell);

// Decimals of the footer: the longer of the quantity and amount patterns
// less 2; 2 when that leaves none.
int FooterDecimals(const QString& qtyPattern, const QString& amountPattern);

// The distinct values of a column of the stock lines (fxinghao or fguige),
// in their plain order, NULL left out and, unless withEmpty, the empty text
// too; walked off the column's index.
QStringList DistinctValues(const QString& column, bool withEmpty, const QSqlDatabase& db = sql::defaultDb());

// The lists of the filter boxes.
QStringList Models(const QSqlDatabase& db = sql::defaultDb());
QStringList Specs(const QSqlDatabase& db = sql::defaultDb());
// The specifications of lines whose model contains `model` (fuzzy) or is
// `model` (exact), both without regard to letter case.
QStringList SpecsOfModel(const QString& model, bool fuzzy, const QSqlDatabase& db = sql::defaultDb());
QStringList Warehouses(const QSqlDatabase& db = sql::defaultDb());

} // namespace stockonhand
