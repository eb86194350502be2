// Report grids laid out and filled: the definition's fixed columns, header
// bands, columns sized to what they show, and a table's rows written into the
// grid, whole or lazily as the grid reads them (a long run's later bills are
// read only when their rows come into sight, a sort or an export asks).
#include "ReportWindow.h"

#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "LaterRowsFailure.h"
#include "MsgBox.h"
#include "grid/GridFit.h"
#include "grid/StringGrid.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <utility>

void ApplyHeaderBands(StringGrid& grid, const QList<report::ColumnBand>& bands)
{
    QList<HeaderBand> shown;
    for (const report::ColumnBand& b : bands) {
        const int first = GetColIndex(grid, b.firstField);
        const int last = GetColIndex(grid, b.lastField);
        if (first > 0 && last >= first)
            shown.append({first, last, b.caption});
    }
    grid.setHeaderBands(shown);
}

void LayOutColumns(StringGrid& grid, const QList<report::Column>& columns, int rowCount)
{
    grid.beginUpdate();
    grid.clear();
    grid.setColCount(1);
    grid.setColCount(int(columns.size()) + 1);
    for (int i = 0; i < columns.size(); ++i) {
        const int c = i + 1;
        const report::Column& col = columns[i];
        grid.resetColumn(c);
        TCols rec;
        rec.FCOLID = c;
        rec.findex = c;
        rec.ffieldname = col.field;
        rec.fshowname = col.caption;
        rec.fwidth = col.width;
        rec.falign = col.align;
        grid.setColRecord(c, rec);
        grid.setColWidth(c, col.width);
        grid.setCells(c, 0, col.caption);
    }
    grid.setRowCount(std::max(rowCount, 2));
    grid.endUpdate();
}

void FitColumns(StringGrid& grid)
{
    QTableView* view = grid.view();
    // The rows in sight and a few more tell the width; reading thousands of
    // rows per column would delay the first page.
    view->horizontalHeader()->setResizeContentsPrecision(100);
    grid.changeColumns([&grid, view] {
        for (int c = 1; c < grid.colCount(); ++c) {
            if (grid.isColumnHidden(c))
                continue;
            view->resizeColumnToContents(c);
            // The footer lies outside the view, so its sums are measured apart;
            // an empty report would otherwise cut "0.000" to its caption's width.
            const int width = std::max(view->columnWidth(c) + 6, FooterCellWidth(grid, c));
            grid.setColWidth(c, std::clamp(width, 30, 400));
        }
        // The rows in sight may hold shorter figures than the rows read before.
        if (grid.fitFigureColumns())
            grid.widenFigureColumns();
    });
}

namespace {

// Each layout column finds its field once; a field the layout lacks is not
// shown, a column the definition lacks stays empty.
template <typename T>
QList<QPair<int, int>> shownFields(const StringGrid& grid, const T& table)
{
    QList<QPair<int, int>> columns;
    for (int c = 1; c < grid.colCount(); ++c) {
        const TCols* rec = grid.colRecord(c);
        const int i = rec ? table.fieldIndex(rec->ffieldname.trimmed()) : -1;
        if (i >= 0)
            columns.append({c, i});
    }
    return columns;
}

// The table's looks on the grid: merged footer cells, the centred footer
// label, bold fields on the data rows, the columns read whole. Marked cells
// keep their marks.
void ApplyLooksTo(StringGrid& grid, const report::Looks& looks, const QList<QPair<int, int>>& columns, int rows,
                  const std::function<report::Row::Kind(int row)>& kindOf,
                  const std::function<bool(int row, int field)>& marked)
{
    const auto columnOf = [&columns](int field) {
        for (const auto& [c, i] : columns) {
            if (i == field)
                return c;
        }
        return -1;
    };
    const int footer = grid.footerRow();
    QList<StringGrid::ColumnSpan> spans;
    for (const auto& [first, last] : looks.footerSpans) {
        const int a = columnOf(first);
        const int b = columnOf(last);
        if (a > 0 && b > 0)
            spans.append({std::min(a, b), std::max(a, b)});
    }
    grid.setFooterSpans(spans);
    if (footer > 0 && columnOf(looks.centredFooterCell) > 0)
        grid.setCellAlignment(columnOf(looks.centredFooterCell), footer, Qt::AlignCenter);
    if (const int c = columnOf(looks.centredSubtotalCell); c > 0) {
        for (int r = 0; r < rows; ++r) {
            if (kindOf(r) == report::Row::Kind::Subtotal)
                grid.setCellAlignment(c, r + 1, Qt::AlignCenter);
        }
    }
    // Bill numbers, codes and days show whole, their columns sized to them.
    for (const auto& [c, i] : columns)
        grid.setColShowsWhole(c, looks.wholeFields.contains(i));
    for (int field : looks.boldFields) {
        const int c = columnOf(field);
        if (c <= 0)
            continue;
        for (int r = 0; r < rows; ++r) {
            if (kindOf(r) == report::Row::Kind::Data && !marked(r, field))
                grid.setCellFontStyle(c, r + 1, true, false, QColor());
        }
    }
}

} // namespace

namespace {

using LazyTablePtr = std::shared_ptr<const report::LazyTable>;
using ShownFields = QList<QPair<int, int>>;

// What the grid needs of every row at once: its colour and marks, and the
// texts of the footer (and of whatever row the floating footer holds). The
// other rows' texts wait for the grid to read them, since the rows of a
// paged run's later bills are not read yet.
void WriteKnownRows(StringGrid& grid, const report::LazyTable& table, const ShownFields& columns)
{
    const int rows = table.rowCount();
    for (int r = 0; r < rows; ++r) {
        const int g = r + 1;
        if (table.kind(r) == report::Row::Kind::Footer || r == rows - 1) {
            const QStringList cells = table.cells(r);
            for (const auto& [c, i] : columns)
                grid.setCells(c, g, cells[i]);
        }
        if (table.plain(r))
            continue;
        if (const QColor colour = table.colour(r); colour.isValid())
            grid.setRowColor(g, colour);
        if (const QList<int>& marked = table.marked(r); !marked.isEmpty()) {
            for (const auto& [c, i] : columns) {
                if (marked.contains(i))
                    grid.setCellFontStyle(c, g, true, true, report::kMarkColour);
            }
        }
    }
}

// A later read that found bills re-saved or voided since the search moved
// the footer and marked them: the grid's footer and marks are written
// again once the paint is over, and the clerk is told once.
class FooterFollower {
public:
    FooterFollower(StringGrid& grid, LazyTablePtr table, ShownFields columns)
        : m_where(&grid), m_table(std::move(table)), m_columns(std::move(columns)), m_seen(m_table->revision())
    {
    }
    void check()
    {
        if (m_table->revision() == m_seen)
            return;
        m_seen = m_table->revision();
        // Told once, and once more should bills with lines added turn up
        // after other changes were told.
        const bool added = m_table->linesAddedSinceRun();
        const bool tell = !m_told || (added && !m_toldAdded);
        m_told = true;
        m_toldAdded = added;
        QTimer::singleShot(0, m_where.data(), [where = m_where, table = m_table, columns = m_columns, tell, added] {
            if (!where)
                return;
            WriteKnownRows(*where, *table, columns);
            if (tell)
                MsgBox::information(
                    where->window(),
                    added ? QStringLiteral("搜索后有单据被修改、作废或增加了明细：标出的单据按现在的内容显示，"
                                           "合计已随之重算；增加的明细要重新搜索才会列出。")
                          : QStringLiteral("搜索后有单据被修改或作废：标出的单据按现在的内容显示，合计已随之重算。"));
        });
    }

private:
    QPointer<StringGrid> m_where;
    LazyTablePtr m_table;
    ShownFields m_columns;
    int m_seen = 0;
    bool m_told = false;
    bool m_toldAdded = false;
};

// A data row's texts when the grid first reads it. Once sorted, the rows in
// sight come from bills far apart.
GridModel::RowFiller LazyRowFiller(const LazyTablePtr& table, const ShownFields& columns,
                                   const std::shared_ptr<LaterRowsFailure>& failure, const std::shared_ptr<bool>& sorted,
                                   const std::shared_ptr<FooterFollower>& follower)
{
    return [table, columns, failure, sorted, follower](int row, QString* cells) {
        if (row < 1 || row >= table->rowCount() || table->kind(row - 1) == report::Row::Kind::Footer)
            return;
        try {
            const QStringList written = *sorted ? table->cellsOutOfOrder(row - 1) : table->cells(row - 1);
            for (const auto& [c, i] : columns)
                cells[c] = written[i];
            follower->check();
        } catch (const std::exception& e) {
            failure->tell(e);
        }
    };
}

// The row numbers, told as the header asks for them: a long list would
// otherwise write a text for every row before the first page.
GridModel::RowHead LazyRowHead(const LazyTablePtr& table)
{
    return [table](int row) {
        if (row < 1 || row > table->rowCount() || table->kind(row - 1) == report::Row::Kind::Footer)
            return QString();
        return table->number(row - 1);
    };
}

// A sort asks the table for the one field: the bills not read yet are read
// for it and let go, so sorting a long list keeps its keys only.
GridModel::ColumnPeek LazyColumnPeek(const LazyTablePtr& table, const ShownFields& columns,
                                     const std::shared_ptr<bool>& sorted)
{
    return [table, columns, sorted](int col, const std::vector<int>& rows, std::vector<QString>& texts) {
        const auto at = std::find_if(columns.cbegin(), columns.cend(),
                                     [col](const auto& ci) { return ci.first == col; });
        if (at == columns.cend())
            return false;
        try {
            const std::vector<QString> all = table->fieldCells(at->second);
            texts.clear();
            texts.reserve(rows.size());
            for (int row : rows)
                texts.push_back(row >= 1 && size_t(row) <= all.size() ? all[size_t(row - 1)] : QString());
            *sorted = true;
            return true;
        } catch (const std::exception&) {
            return false; // the rows are read one by one; the filler tells a failure
        }
    };
}

// Once sorted, the bills of the rows a paint is about to show are read in
// one statement, not one statement a row. In the list's order the filler's
// own pages serve better.
GridModel::RowsAhead LazyRowsAhead(const LazyTablePtr& table, const std::shared_ptr<LaterRowsFailure>& failure,
                                   const std::shared_ptr<bool>& sorted, const std::shared_ptr<FooterFollower>& follower)
{
    return [table, failure, sorted, follower](const std::vector<int>& rows) {
        if (!*sorted)
            return;
        std::vector<int> tableRows;
        tableRows.reserve(rows.size());
        for (int row : rows)
            tableRows.push_back(row - 1);
        try {
            table->readRows(tableRows);
            follower->check();
        } catch (const std::exception& e) {
            failure->tell(e);
        }
    };
}

// An export reads the rows a block at a time: the bills not read yet are
// read for it and let go, so exporting a long list keeps no more than the
// scroll had read. A read gives every line of the bills it reads (all of a
// customer's, in a list led by the customer); the rows beyond the block
// serve the next block, as long as the export goes on in the list's order.
GridModel::RowsPeek LazyRowsPeek(const LazyTablePtr& table, const ShownFields& columns)
{
    auto ahead = std::make_shared<std::vector<std::pair<int, QStringList>>>();
    return [table, columns, ahead](const std::vector<int>& rows, std::vector<QString>& cells) {
        if (rows.empty())
            return true;
        const size_t width = cells.size() / rows.size();
        const auto kept = [&ahead](int tableRow) -> const QStringList* {
            const auto at = std::lower_bound(ahead->cbegin(), ahead->cend(), tableRow,
                                             [](const auto& e, int r) { return e.first < r; });
            return at != ahead->cend() && at->first == tableRow ? &at->second : nullptr;
        };
        std::vector<int> asked;
        for (int row : rows) {
            if (!kept(row - 1))
                asked.push_back(row - 1);
        }
        try {
            std::vector<std::pair<int, QStringList>> along;
            const std::vector<QStringList> read = table->cellsLeftUnread(asked, &along);
            size_t next = 0;
            for (size_t k = 0; k < rows.size(); ++k) {
                // The rows the filler writes, as it writes them.
                const int row = rows[k];
                const QStringList* written = kept(row - 1);
                if (!written)
                    written = &read[next++];
                if (row < 1 || row >= table->rowCount() || table->kind(row - 1) == report::Row::Kind::Footer)
                    continue;
                for (const auto& [c, i] : columns)
                    cells[k * width + size_t(c)] = written->value(i);
            }
            // Rows of this read beyond the block wait for the next one; a
            // block at the list's end lets them go.
            if (!asked.empty())
                *ahead = std::move(along);
            if (rows.back() >= table->rowCount() - 1)
                ahead->clear();
            return true;
        } catch (const std::exception&) {
            ahead->clear();
            return false; // the filler reads them row by row and tells a failure
        }
    };
}

} // namespace

void FillGridLazily(StringGrid& grid, std::shared_ptr<const report::LazyTable> table)
{
    if (!table || table->stopped())
        return;
    const ShownFields columns = shownFields(grid, *table);
    const int rows = table->rowCount();
    grid.beginUpdate();
    grid.setRowCount(rows + 1);
    WriteKnownRows(grid, *table, columns);
    ApplyLooksTo(
        grid, table->looks(), columns, rows, [&table](int r) { return table->kind(r); },
        [&table](int r, int field) { return table->marked(r).contains(field); });
    const auto failure = std::make_shared<LaterRowsFailure>(grid);
    const auto sorted = std::make_shared<bool>(false);
    const auto follower = std::make_shared<FooterFollower>(grid, table, columns);
    grid.setRowFiller(LazyRowFiller(table, columns, failure, sorted, follower), LazyRowHead(table));
    grid.setColumnPeek(LazyColumnPeek(table, columns, sorted));
    grid.setRowsAhead(LazyRowsAhead(table, failure, sorted, follower));
    grid.setRowsPeek(LazyRowsPeek(table, columns));
    grid.endUpdate();
}

void FillGridFromTable(StringGrid& grid, const report::Table& table)
{
    StringGrid* advgrid = &grid;
    if (table.stopped)
        return;
    const QList<QPair<int, int>> columns = shownFields(grid, table);
    advgrid->beginUpdate();
    advgrid->setRowCount(int(table.rows.size()) + 1);
    for (int r = 0; r < table.rows.size(); ++r) {
        const report::Row& row = table.rows[r];
        const int g = r + 1;
        if (row.kind != report::Row::Kind::Footer)
            advgrid->setCells(0, g, row.number);
        for (const auto& [c, i] : columns)
            advgrid->setCells(c, g, row.cells[i]);
        if (row.colour.isValid())
            advgrid->setRowColor(g, row.colour);
        for (const auto& [c, i] : columns) {
            if (row.marked.contains(i))
                advgrid->setCellFontStyle(c, g, true, true, report::kMarkColour);
        }
    }
    ApplyLooksTo(
        grid, table.looks, columns, int(table.rows.size()), [&table](int r) { return table.rows[r].kind; },
        [&table](int r, int field) { return table.rows[r].marked.contains(field); });
    advgrid->endUpdate();
}
