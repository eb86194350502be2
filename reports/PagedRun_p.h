#pragma once
// The paged run's first pass, stage by stage. It checks that the definition
// and its statement can be paged, picks the narrow pass's columns, then
// counts the bills: in runs of the order's leading column, bill by bill by
// the database, by their lines in any order, or line by line in the list's
// order (each way falls back to the next where it cannot hold). Last it
// lays out the rows and writes the footer.
//
// Every statement of the first pass reads one state of the database (a
// read snapshot, its readers pinned to it where the footer is shared out).
// What a stage learns is handed on in three values rather than kept on the
// run: the statement (read once, then only read), the plan (how the bills
// are counted, narrowed by a way that cannot hold) and the tally (what the
// counting builds). The stages themselves are in PagedRun.cpp and, the ways
// of counting, PagedCount.cpp; the footer summed by the database,
// PagedFooter.cpp.

#include "NameOrder.h"
#include "ReportCells_p.h"
#include "ReportRunner.h"
#include "ResultRow.h"
#include "RowsFoundFirst.h"
#include "ShownSums.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report::detail {

class PagedRun {
public:
    PagedRun(const Definition& def, const Filters& filters, const Patterns& patterns, int pageRows)
        : m_def(def), m_filters(filters), m_patterns(patterns), m_pageRows(pageRows)
    {
    }
    std::optional<LazyTable> result();
    // After result(): the list's statement found no row.
    bool foundNothing() const { return m_emptyQuery.has_value(); }
    // After result() found nothing: the list's statement with conditions no
    // row meets, the whole read's columns without searching the lines again.
    Query emptyQuery() const { return *m_emptyQuery; }

private:
    using Entry = LazyTable::Entry;
    using Block = LazyTable::Pages::Block;

    // What the list's statement and its select list and order say, and the
    // narrow pass's columns.
    struct PagedStatement {
        Query query;
        QStringList items;
        int keyItem = -1;
        int voidItem = -1;
        QString orderColumn;
        bool descending = true;
        QString orderCollation;
        bool byKeys = false;

        // The narrow pass: the summed fields and the columns it selects.
        int n = 0;
        QList<int> summed;
        bool whole = false; // reads the whole row
        SelectParts narrowParts;

        const SelectParts& parts() const { return *query.parts; }
    };

    // How the bills are counted.
    struct CountPlan {
        bool subtotals = false;
        const Grouping* grouping = nullptr;
        int leadItem = -1;
        QStringList billOrder; // byKeys: the order's columns before the line number
        bool counted = false;
        bool grouped = false;
        // The footer summed by the database in one statement, the lines
        // read for their keys alone.
        bool totalled = false;
        QStringList runs;
    };

    // What the counting builds.
    struct Tally {
        // A bill counted before its place in the list is known.
        struct Count {
            qint64 key;
            int lines;
            QColor colour;
            qsizetype sums = -1; // its figures in pages.counted, as Block::sums
        };

        LazyTable table;
        LazyTable::Pages pages;
        std::vector<FigureSum> total;
        QList<int> source; // per summed field, its column in the narrow pass
        int voidSource = -1;
        bool first = true;
        int rows = 0;          // rows of the table so far, subtotal rows included
        QList<QColor> colours; // each data row's, in order, when the ordered pass colours rows

        // Led by names in the program's collation: each name the runs counted,
        // by its tag (none where two names share one).
        QHash<qint64, QByteArray> runNames;

        // A row's colour is worked out again only when the fields it reads
        // change (a bill's lines mostly share them).
        QList<int> colourSources;
        QVariantList colourValues;
        QColor lastColour;

        // Bills counted before they are put in order.
        std::vector<Count> counts;
        QHash<qint64, qsizetype> countOf;
        // Where the bills were counted on SQLite: the rowids splitting the
        // lines into equal shares (sql::RowSplits), for the footer's shares.
        std::vector<qint64> rowSplits;
        // Where the footer's statement summed each bill apart (SQLite): per
        // bill its units of the fields summed there (billFields), from
        // billAt's place on.
        QList<int> billFields;
        QHash<qint64, qsizetype> billAt;
        std::vector<qint64> billUnits;
        bool billsSummed = false;
        int keyType = QMetaType::UnknownType;
        QVariantList previousOrder;
    };

    using Count = Tally::Count;

    // The footer's one statement (sumTotals) and what its row holds.
    struct FooterStatement {
        SelectParts totals;
        QList<int> summedHere; // summed as the cells show them, in the row's order
        QList<int> looked;     // plain figures, left to the lines where one holds a figure
        bool held = false;     // the row tells whether a line holds a plain figure
        QString heldWhere;     // held: the condition of a line that holds one
        bool texts = false;    // the row tells whether a figure reads a text (SQLite)
        // SQLite: one letter per value handed to the footer's function: the
        // summed figures' decimals (values of them), then 'h' per plain
        // figure (heldValues), then 't' per text test.
        QByteArray kinds;
        int values = 0;
        int heldValues = 0;
    };
    // The footer's row as read: per summed figure its units (none where no
    // line holds one), whether a line holds a plain figure, whether a
    // figure read a text.
    struct FooterRow {
        std::vector<std::optional<qint64>> units;
        bool holds = false;
        bool textRead = false;
        std::optional<sql::BillSums> bills; // SQLite: each bill's units apart
    };

    // The stages, in the order result() runs them.
    static bool definitionPages(const Definition& def);
    std::optional<PagedStatement> readStatement() const;
    bool chooseNarrowColumns(PagedStatement& st) const;
    void startTable(const PagedStatement& st, CountPlan& plan, Tally& tally) const;
    void planCounting(const PagedStatement& st, CountPlan& plan, const Tally& tally) const;
    bool readRuns(const PagedStatement& st, const CountPlan& plan, Tally& tally) const;
    bool blocksFromRuns(const PagedStatement& st, Tally& tally, QSqlQuery& rq, bool byName) const;
    void countBills(const PagedStatement& st, CountPlan& plan, Tally& tally) const;
    SelectParts billSumsStatement(const PagedStatement& st, const CountPlan& plan, const Tally& tally) const;
    bool sumPerBill(const PagedStatement& st, const CountPlan& plan, Tally& tally) const;
    // lineFields: the summed fields the lines still add (the others summed
    // apart), their keys read with only what those fields read; nullptr:
    // every summed field.
    void countLines(const PagedStatement& st, CountPlan& plan, Tally& tally,
                    const QList<int>* lineFields = nullptr) const;
    // The footer summed by the database over every line that is not void,
    // in one statement; false where it cannot be (a field no number there).
    // lineFields: the summed fields it leaves to the lines (a plain figure
    // that the list holds, a figure worked out in code alone). meanwhile:
    // what the caller counts of the same lines (the bills' lines), run first
    // once the statement is known (not where no figure is summed there): on
    // PostgreSQL it sums the footer too, bill by bill, and gives its row (the
    // lines read once); on SQLite how many lines it counts tells whether the
    // footer is shared out by rows.
    using Meanwhile = std::function<std::optional<FooterRow>(const FooterStatement&)>;
    bool sumTotals(const PagedStatement& st, Tally& tally, QList<int>* lineFields,
                   const Meanwhile& meanwhile = {}) const;
    // Its stages: the statement (nothing where no figure is summed there;
    // lineFields gets the fields no number there stands for), the way it
    // is run (with meanwhile's count on PostgreSQL, in shares on SQLite
    // for a long list, else on the program's connection; raises what the
    // statement raises), and the two shapes of its row read.
    std::optional<FooterStatement> footerStatement(const PagedStatement& st, const Tally& tally,
                                                   QList<int>* lineFields) const;
    std::optional<FooterRow> readFooter(const PagedStatement& st, const Tally& tally, const FooterStatement& fs,
                                        const Meanwhile& meanwhile) const;
    static FooterRow footerOfSums(const FooterStatement& fs, const sql::FooterBlob& sums);
    static FooterRow footerOfRecord(const FooterStatement& fs, const QSqlRecord& row);
    // Every bill's lines (void ones too) counted by the database into the
    // tally's counts; false for a key that is no whole number. On PostgreSQL
    // with each bill's figures, and given the footer's statement, its row
    // (`footer`) added up from them in the same statement.
    bool countPerBill(const PagedStatement& st, Tally& tally, const FooterStatement* fs = nullptr,
                      std::optional<FooterRow>* footer = nullptr) const;
    void orderByStatement(const PagedStatement& st, CountPlan& plan, Tally& tally) const;
    static void placeCounts(const PagedStatement& st, const CountPlan& plan, Tally& tally);
    static bool ledByNames(const PagedStatement& st);
    // Which of the two the names are (the collation of the leading term).
    static sql::NameKind nameKindOf(const PagedStatement& st);
    bool readInOrder(const PagedStatement& st, const CountPlan& plan, Tally& tally) const;
    enum class Lines { Read, Split, Unnamed };
    Lines readLines(const PagedStatement& st, const CountPlan& plan, Tally& tally, bool byName) const;
    static bool putBillsInNameOrder(const PagedStatement& st, Tally& tally, const std::vector<QVariant>& tagOf);
    void layOutRows(const PagedStatement& st, const CountPlan& plan, Tally& tally) const;
    void writeFooter(Tally& tally) const;
    // The list's statement with conditions no row meets.
    static Query noRowsQuery(const PagedStatement& st);

    // The fields the row colour reads; none without a row colour (a list
    // may name them and colour nothing).
    QStringList colourFields() const { return m_def.rowColour ? m_def.rowColourFields : QStringList(); }
    // The narrow pass over narrowRun, its sums started afresh.
    QSqlQuery narrowPass(const PagedStatement& st, Tally& tally, const SelectParts& narrowRun) const;
    // One narrow row's figures into the footer sums, and into its bill's
    // figures at `sums` (Block::sums) where that is not -1.
    void addFigures(const PagedStatement& st, Tally& tally, const ResultRow& row, bool continued,
                    qsizetype sums) const
    {
        addFigures(st, tally, row, continued, st.summed, sums);
    }
    void addFigures(const PagedStatement& st, Tally& tally, const ResultRow& row, bool continued,
                    const QList<int>& fields, qsizetype sums) const;
    // A bill's or a run's figures, one per summed field, started at `fill`
    // (0, or NaN where not known): their place in pages.counted.
    static qsizetype openSums(const PagedStatement& st, Tally& tally, double fill);
    // Each counted bill's figures summed apart by the footer's statement
    // (the fields not in lineFields), NaN where it did not.
    static void takeBillSums(const PagedStatement& st, Tally& tally, const QList<int>& lineFields);
    // The footer fields summed by the database in a grouped first pass,
    // each line rounded as its cell shows it, and added into the footer.
    // voidApart: the statement leaves void lines out itself.
    QStringList shownSumItems(const PagedStatement& st, const Tally& tally, bool voidApart = false) const;
    // What a summed field's figure is in the list's statement: its select
    // item's expression, or a computed field's SQL over the items it reads;
    // empty where the database cannot work it out.
    QString sumFigure(const PagedStatement& st, int field) const;
    // Where a grouped row holds its shown sums: a column per field, or on
    // SQLite one blob of them all (blob >= 0, read by its kinds).
    struct SumSources {
        QList<int> at;
        int blob = -1;
        QByteArray kinds;
    };
    // On SQLite the kinds of one call summing every field a line
    // (merlo_footer_sums); empty where that cannot be.
    static QByteArray shownSumKinds(const PagedStatement& st, const Tally& tally);
    static SumSources shownSumSources(const PagedStatement& st, const Tally& tally, const QSqlRecord& rec);
    // A grouped row's shown sums into the footer, and into its bill's or
    // run's figures at `sums`.
    static void addShownSums(const PagedStatement& st, Tally& tally, const QSqlQuery& row, const SumSources& from,
                             qsizetype sums);
    void findColourSources(Tally& tally, const QSqlQuery& q) const;
    QColor colourOf(Tally& tally, const ResultRow& row) const;
    // A whole-number key of one kind throughout.
    static bool wholeKey(Tally& tally, const QVariant& key, bool firstKey, qint64* k);
    // Two bills tied in the list's order would have their lines mixed by
    // line number: such a list is left to the ordered pass.
    static bool tiedWithPrevious(Tally& tally, const QSqlQuery& row, int from, int width);
    static Entry subtotalRow(const PagedStatement& st, const CountPlan& plan, Tally& tally);
    // The blocks and rows a way of counting left half built, dropped for
    // the next way to start afresh.
    static void clearBlocks(Tally& tally);

    const Definition& m_def;
    const Filters& m_filters;
    const Patterns& m_patterns;
    const int m_pageRows;
    std::optional<Query> m_emptyQuery; // result() found nothing
    // The one state of the database the first pass reads (the count, the
    // footer, the first page), while result() runs.
    std::unique_ptr<sql::ReadSnapshot> m_snapshot;
};

} // namespace report::detail
