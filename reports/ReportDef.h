#pragma once
// A finder or report as a value: what its query is, which fields it shows and
// how, where its footer sums go and how its rows are grouped. The runner
// (ReportRunner.h) turns a definition and the filter values into a table; the
// one window (window/ReportWindow.h) lays that table onto a grid layout.
// A new report is a new Definition; only what truly differs is code (the
// query function, a computed field).

#include "ResultRow.h"
#include "Sql.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace report {

// The precision patterns of SysParas a field may be written with.
enum class Pattern { None, Qty, Price, Amount, Weight };

enum class CellKind {
    Text,      // the value as text, always written (empty stays empty)
    Date,      // a day, yyyy-MM-dd
    Formatted, // written with its pattern, left empty when 0
    Plain,     // written in its own number form, left empty when 0
    Number,    // written with its pattern, 0 included ("0.00")
    Given,     // written with its pattern, 0 included, when the row has a value; NULL stays empty
    // A number written with its pattern, 0 included; a text value stands as
    // it is (a figure's own stand-in, such as "0" where there is no key).
    // Its sums read the texts back and round the numbers as shown, so a
    // long list writes only the cells it shows.
    NumberOrText,
};

struct Field {
    QString name; // result field; the layout column with this ffieldname shows it
    CellKind kind = CellKind::Text;
    Pattern pattern = Pattern::None; // for Formatted cells
    bool footer = false;             // summed into the footer row
    std::optional<Pattern> subtotal; // summed into the subtotal rows, written with this pattern
    bool header = false;             // a bill-header cell: shown on a block's first line only
    // A field the statement does not select but the row gives (profit).
    std::function<QVariant(const ResultRow&)> compute;
    // The result fields compute reads; a paged run's narrow pass selects
    // them (none named: it reads whole rows to sum the field).
    QStringList reads;
    // The same figure as compute, written in SQL for the engine over the
    // fields `reads` names (each standing for its item's expression, NULL
    // where the line has none), so a long list's footer is summed by the
    // database; none: the lines are read to sum it.
    std::function<QString(Dialect)> sumsAs;
    // A field worked out once every row is read, from the row's other cells
    // (a balance that runs a statement of its own: on PostgreSQL a second
    // statement on the connection would drop the rows not yet fetched). Its
    // text is written as returned.
    std::function<QString(const std::function<QString(const QString& field)>& cellOf)> late;
    bool bold = false; // its cells on data rows are drawn bold (a class letter)
    // Its cells name something (a bill number, a product code, a day): read
    // whole or not at all like figures, their column as wide as they are.
    // Days and the schema's code columns are (NamesSomething).
    bool whole = false;
};

// The stored columns whose texts name a bill, a product or a partner
// (gridlayouts::NamesSomething): a part of one reads as another. Case-blind.
bool NamesSomething(const QString& field);

// Shorthands that keep the definitions' field tables readable.
Field makeField(const QString& name, CellKind kind, Pattern pattern = Pattern::None);
Field text(const QString& name);
Field date(const QString& name);
Field formatted(const QString& name, Pattern p);
Field plain(const QString& name);

// Rows of one key (a bill) form a block; with subtotals on, a subtotal row
// follows each block and the header fields show on the block's first line only.
struct Grouping {
    QString keyField = QStringLiteral("FInterID");
    // A block keyed by several fields (a product: name, model, specification):
    // their values joined with kKeySeparator, which no stored text holds, so
    // "AB"+"C" and "A"+"BC" stay two blocks. Empty: the definition's idField.
    QStringList keyFields;
    QString captionField = QStringLiteral("fcs");
    QString caption = QStringLiteral("本单小计");
    QColor colour = QColor(255, 128, 255);
    // With no result at all, the one empty row is a subtotal row (caption
    // and colour, no sums); false keeps it a plain empty row.
    bool subtotalWhenEmpty = true;
    bool centreCaption = false; // the caption stands centred in its cell
};

// The separator of a composite block key (the unit separator, U+001F).
inline const QChar kKeySeparator = QChar(0x1F);

// A column of a grid that no layout lays out (statements, statistics): the
// field it shows, its caption, width and alignment (-1 left, 0 centre,
// 1 right). Width 0 keeps the column out of sight (a key the code reads).
struct Column {
    QString field;
    QString caption;
    int align = -1;
    int width = 80;
};

inline constexpr int Left = -1;
inline constexpr int Centre = 0;
inline constexpr int Right = 1;

// A column of a definition's table: the field's name in Latin-1, its
// caption in UTF-8.
inline Column col(const char* field, const char* caption, int align = Left, int width = 80)
{
    return Column{QString::fromLatin1(field), QString::fromUtf8(caption), align, width};
}

// A hidden column: the block key or an id the code reads.
inline Column hidden(const char* field, const char* caption)
{
    return col(field, caption, Left, 0);
}

// Neighbouring columns drawn as one cell, from the column that shows the
// first field to the one that shows the last (a footer's label across two
// columns). The text of the first field's cell fills the merged cell.
struct FooterSpan {
    QString firstField;
    QString lastField;
};

// A caption over the columns of several fields in a second header row
// ("数量" over 送货, 退货 and 净量); columns no band covers show their own
// caption across both rows.
struct ColumnBand {
    QString firstField;
    QString lastField;
    QString caption;
};

// The values of a window's filter panel.
struct Filters {
    QDate from;
    QDate to;
    QString words;          // the search box, split at blanks by the query
    bool subtotals = false; // "显示小计"
    QVariantMap extra;      // anything else a definition reads (customer, kind, ...)
};

// The pieces a select statement was composed of (SelectBuilder keeps
// them), so the runner can read the same rows a few bills at a time.
struct SelectParts {
    QString select; // the select list
    QString from;
    QString where; // every condition, joined with AND; empty: none
    QString groupBy;
    QString orderBy;

    // The statement the pieces make, as SelectBuilder writes it.
    QString statement() const;
};

// A statement with its bound values.
struct Query {
    QString statement;
    Binds binds;
    // Set by SelectBuilder; honoured only while `statement` is still what
    // they compose (a caller may rewrite the text afterwards).
    std::optional<SelectParts> parts = std::nullopt;
    // An index lists the rows in the statement's order and holds every
    // column a paged run's narrow pass reads, and the conditions leave it
    // the way in (the days tested on each row): the narrow pass reads the
    // rows in order from it, which costs less than reading them in any
    // order and putting the bills in order by a second statement.
    bool orderIndexed = false;
    // Set by SelectBuilder::days(): the column and the days its condition
    // takes (from..to, both included), for a reader that shares them out.
    struct Days {
        QString column;
        QDate from;
        QDate to;
    };
    std::optional<Days> days = std::nullopt;
};

struct Table;
struct Patterns;

struct Definition {
    QString key;           // the builder's name, used in tests and logs of errors
    QString layout;        // the picxGridsetting layout the window lays the grid out with
    QList<Column> columns; // the fixed columns when no layout names them
    QList<Field> fields;
    std::function<Query(const Filters&)> query;
    // Rows worked out in code, used instead of `query` when set: one list of
    // values per row in the order of `fields` (a figure SQL cannot give alike
    // on both engines, such as a rate kept as free text).
    std::function<QList<QVariantList>(const Filters&)> rows;
    // A last pass over the finished table (running sums, shares, classes that
    // depend on the rows above and on the whole result).
    std::function<void(Table&, const Filters&, const Patterns&)> finish;
    std::optional<Grouping> grouping; // only definitions with a grouping honour Filters::subtotals
    QString idField = QStringLiteral("FInterID");
    bool needsIdColumn = false; // nothing is listed when the layout has no id column
    QString footerCaptionField = QStringLiteral("fcs");
    QString footerCaption = QStringLiteral("所有合计");
    bool centreFooterCaption = true; // the footer's label stands centred in its cell
    QList<FooterSpan> footerSpans;   // footer cells merged
    QList<ColumnBand> headerBands;   // a second header row; none: one header row
    // A result row's own colour (a return line among delivery lines); an
    // invalid colour keeps the grid's.
    std::function<QColor(const ResultRow&)> rowColour;
    // The result fields rowColour reads. A paged run selects them in its
    // narrow pass and colours every row there; a definition with row colours
    // that names none is read whole.
    QStringList rowColourFields;
    // The order does not lead with the id field, yet each bill's rows stand
    // together in it (it leads with columns of the bill's header): a paged
    // run may still read the list a few bills at a time, by their keys.
    bool billsStayTogether = false;
    // A row is kept only when this says so, asked once its late fields are
    // worked out (rows whose balances are all 0 left out); the rows left
    // are numbered again 1, 2, ...
    std::function<bool(const std::function<QString(const QString& field)>& cellOf)> keep;
    // The fields whose cells are drawn marked (bold, italic, blue) on a row,
    // asked once its late fields are worked out.
    std::function<QStringList(const std::function<QString(const QString& field)>& cellOf)> marks;
    // The bill-state field of a list that shows void bills ("已作废"): their
    // rows stay listed, but no footer or subtotal sums them (void bills
    // count nowhere). The statement must select it. Empty: every row counts.
    QString voidField;
    bool blankWhenEmpty = true; // an empty result still shows one empty row
    bool footerRow = true;      // the footer row closes the table
    // The footer writes each sum with the decimals its field's cells show
    // (a list of amounts alone, whose rows and sum must read alike), not the
    // family's fixed decimals.
    bool footerAsCells = false;

    const Field* field(const QString& name) const; // case-blind
};

} // namespace report
