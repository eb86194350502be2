#include "ReportWindow.h"

#include "WindowRegistry.h"

#include "AppHome.h"
#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "RowArrays.h"
#include "grid/GridFit.h"
#include "grid/StringGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

} // namespace

bool CanOpenWindow(const QString& key)
{
    return bool(WindowFactoryFor(key));
}

bool OpenWindowByKey(QWidget*, const QString& key, const QVariantMap& args)
{
    if (!CanOpenWindow(key))
        return false;
    WindowArgs a;
    a.id = args.value(QStringLiteral("l_InterID")).toLongLong();
    a.values = args;
    return OpenFurtherWindow(key, a) != nullptr;
}

ReportWindow::ReportWindow(const Options& options, QWidget* parent) : QWidget(parent), m_options(options)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(options.caption);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    aptitle = new QLabel(options.bannerTitle, this);
    aptitle->setObjectName(QStringLiteral("aptitle"));
    aptitle->setTextFormat(Qt::PlainText);
    aptitle->setMinimumHeight(60);
    aptitle->setStyleSheet(QStringLiteral("QLabel#aptitle { padding-left: 8px; }"));
    QFont titleFont = aptitle->font();
    titleFont.setFamily(QStringLiteral("黑体"));
    titleFont.setPixelSize(21);
    titleFont.setBold(true);
    aptitle->setFont(titleFont);
    aptitle->installEventFilter(this);
    outer->addWidget(aptitle);
    aptitle->setVisible(options.banner);

    m_filters = buildFilterPanel();
    outer->addLayout(m_filters);

    m_buttons = new QHBoxLayout;
    m_buttons->setObjectName(QStringLiteral("buttons"));
    outer->addLayout(m_buttons);
    sbsearch = addButton(QStringLiteral("sbsearch"), options.searchCaption, QString(),
                         [this] { emit searchRequested(); });

    auto* gridTitle = new QLabel(options.gridTitle, this);
    gridTitle->setTextFormat(Qt::PlainText);
    gridTitle->setVisible(!options.gridTitle.isEmpty());
    outer->addWidget(gridTitle);

    if (options.pages.isEmpty()) {
        advgrid = makeGrid(this);
        advgrid->setObjectName(QStringLiteral("advgrid"));
        outer->addWidget(advgrid, 1);
    } else {
        pc = new QTabWidget(this);
        pc->setObjectName(QStringLiteral("pc"));
        for (int i = 0; i < options.pages.size(); ++i) {
            auto* page = new QWidget(pc);
            auto* v = new QVBoxLayout(page);
            v->setContentsMargins(2, 2, 2, 2);
            auto* strip = new QHBoxLayout;
            v->addLayout(strip);
            StringGrid* g = makeGrid(page);
            g->setObjectName(QStringLiteral("advgrid%1").arg(i + 1));
            v->addWidget(g, 1);
            m_grids << g;
            m_strips << strip;
            pc->addTab(page, options.pages[i]);
        }
        advgrid = m_grids.first();
        connect(pc, &QTabWidget::currentChanged, this, [this](int page) {
            advgrid = m_grids.value(page, m_grids.first());
            emit pageChanged(page);
        });
        outer->addWidget(pc, 1);
    }

    loadBanner();
    setMinimumWidth(options.minimumWidth);
}

StringGrid* ReportWindow::makeGrid(QWidget* parent)
{
    auto* grid = new StringGrid(parent);
    StringGrid* advgrid = grid;
    advgrid->setEditable(false);
    advgrid->setColumnsMovable(true);
    advgrid->setSortOnHeaderClick(true);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setFloatingFooter(true);
    advgrid->setFooterColor(m_options.footerColour);
    // Amounts, days and bill numbers are read whole: each search sizes their
    // columns to them.
    advgrid->setFitFigureColumns(true);
    // A name or note cut to an ellipsis shows whole in its tooltip.
    advgrid->setCellHints(true);
    // Header row centred; the data rows follow their column's layout alignment.
    advgrid->setAlignmentHook([grid](int col, int row) -> std::optional<Qt::Alignment> {
        if (row == 0)
            return Qt::AlignCenter;
        if (col == 0)
            return std::nullopt;
        // A cell the fill aligned itself (a centred label, a merged caption)
        // keeps its alignment.
        if (const GridModel::CellAttr* own = grid->model()->cellAttr(col, row); own && own->alignment)
            return std::nullopt;
        const TCols* rec = grid->colRecord(col);
        if (!rec)
            return std::nullopt;
        if (rec->falign < 0)
            return Qt::AlignLeft | Qt::AlignVCenter;
        if (rec->falign == 0)
            return Qt::AlignCenter;
        return Qt::AlignRight | Qt::AlignVCenter;
    });
    connect(advgrid, &StringGrid::dblClickCell, this, [this, grid](int, int row) {
        if (row > 0 && grid == this->advgrid)
            emit rowActivated(row);
    });
    return grid;
}

ReportWindow::~ReportWindow() = default;

QHBoxLayout* ReportWindow::buildFilterPanel()
{
    auto* row = new QHBoxLayout;
    if (!m_options.kinds.isEmpty()) {
        row->addWidget(new QLabel(m_options.kindLabel, this));
        edtype = new QComboBox(this);
        edtype->setObjectName(QStringLiteral("edtype"));
        edtype->addItems(m_options.kinds);
        connect(edtype, &QComboBox::activated, this, [this] { emit searchRequested(); });
        row->addWidget(edtype);
    }
    if (m_options.wordBox) {
        lcscaption = new QLabel(m_options.wordLabel, this);
        lcscaption->setObjectName(QStringLiteral("lcscaption"));
        row->addWidget(lcscaption);
        edcs = new QComboBox(this);
        edcs->setObjectName(QStringLiteral("edcs"));
        edcs->setEditable(true);
        edcs->setInsertPolicy(QComboBox::NoInsert);
        edcs->setMinimumWidth(180);
        edcs->setToolTip(m_options.wordHint);
        row->addWidget(edcs, 1);
    }
    auto* fromLabel = new QLabel(QStringLiteral("从"), this);
    row->addWidget(fromLabel);
    dtpfrom = new QDateEdit(this);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    dtpfrom->setCalendarPopup(true);
    dtpfrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    row->addWidget(dtpfrom);
    auto* toLabel = new QLabel(QStringLiteral("到"), this);
    row->addWidget(toLabel);
    dtpto = new QDateEdit(this);
    dtpto->setObjectName(QStringLiteral("dtpto"));
    dtpto->setCalendarPopup(true);
    dtpto->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpto->installEventFilter(this);
    row->addWidget(dtpto);
    // A report of all dates keeps the pickers (the filters read them) out of sight.
    for (QWidget* w : {static_cast<QWidget*>(fromLabel), static_cast<QWidget*>(dtpfrom), static_cast<QWidget*>(toLabel),
                       static_cast<QWidget*>(dtpto)})
        w->setVisible(m_options.dates);

    spkuaijie = new QPushButton(QStringLiteral("快捷日期"), this);
    spkuaijie->setObjectName(QStringLiteral("spkuaijie"));
    pmdate = new QMenu(this);
    pmdate->setObjectName(QStringLiteral("pmdate"));
    for (report::QuickDate q : m_options.longQuickDates ? report::LongQuickDates() : report::FinderQuickDates()) {
        QAction* a = pmdate->addAction(report::QuickCaption(q));
        connect(a, &QAction::triggered, this, [this, q] { applyQuickDate(q); });
    }
    connect(spkuaijie, &QPushButton::clicked, this, [this] { pmdate->popup(QCursor::pos()); });
    row->addWidget(spkuaijie);
    spkuaijie->setVisible(m_options.quickDates && m_options.dates);

    if (m_options.subtotalBox) {
        cbshowxiaoji = new QCheckBox(QStringLiteral("显示小计"), this);
        cbshowxiaoji->setObjectName(QStringLiteral("cbshowxiaoji"));
        row->addWidget(cbshowxiaoji);
    }
    return row;
}

report::Filters ReportWindow::filters() const
{
    report::Filters f;
    f.from = dtpfrom->date();
    f.to = dtpto->date();
    f.words = edcs ? edcs->currentText().trimmed() : QString();
    f.subtotals = cbshowxiaoji && cbshowxiaoji->isChecked();
    return f;
}

void ReportWindow::setDates(const QDate& from, const QDate& to)
{
    dtpfrom->setDate(from);
    dtpto->setDate(to);
}

int ReportWindow::kindIndex() const
{
    return edtype ? edtype->currentIndex() : 0;
}

void ReportWindow::setKindIndex(int index)
{
    if (edtype)
        edtype->setCurrentIndex(index);
}

void ReportWindow::applyQuickDate(report::QuickDate which)
{
    const report::DateRange r = report::QuickRange(which, QDate::currentDate());
    setDates(r.from, r.to);
    emit searchRequested();
}

void ReportWindow::showDefinition(const report::Definition* def)
{
    showDefinition(def, filters(), advgrid);
}

void ReportWindow::showDefinition(const report::Definition* def, const report::Filters& filters, StringGrid* grid)
{
    if (!def)
        return;
    StringGrid& g = grid ? *grid : *advgrid;
    QStringList layoutFields;
    if (def->layout.isEmpty()) {
        LayOutColumns(g, def->columns, 3);
    } else {
        LoadGridSetting(g, def->layout, 3);
        for (int c = 1; c < g.colCount(); ++c) {
            if (const TCols* rec = g.colRecord(c))
                layoutFields << rec->ffieldname.trimmed();
        }
    }
    // The grid let go of the last search's rows as it was laid out; the
    // window lets go of them too before the new run, so a search repeated
    // never holds two results at once.
    m_table = report::Table();
    m_lazy.reset();
    auto table = std::make_shared<const report::LazyTable>(
        report::RunLazy(*def, filters, report::Patterns::fromSysParas(), layoutFields));
    m_lazy = table;
    fillGrid(g, std::move(table));
    ApplyHeaderBands(g, def->headerBands);
    // The last result and the run's own reading are freed by now.
    rowarrays::returnFreedPages();
}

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

const report::Table& ReportWindow::lastTable() const
{
    if (m_lazy) {
        m_table = m_lazy->table();
        m_lazy.reset();
    }
    return m_table;
}

int ReportWindow::lastRowCount() const
{
    return m_lazy ? m_lazy->rowCount() : int(m_table.rows.size());
}

report::Row::Kind ReportWindow::lastRowKind(int row) const
{
    return m_lazy ? m_lazy->kind(row) : m_table.rows[row].kind;
}

QString ReportWindow::lastRowNumber(int row) const
{
    return m_lazy ? m_lazy->number(row) : m_table.rows[row].number;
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

void ReportWindow::showTable(const QList<report::Column>& columns, const report::Table& table, StringGrid* grid)
{
    StringGrid& g = grid ? *grid : *advgrid;
    LayOutColumns(g, columns, 3);
    m_lazy.reset();
    m_table = table;
    fillGrid(g, m_table);
    rowarrays::returnFreedPages(); // the last result is freed by now
}

int ReportWindow::currentPage() const
{
    return pc ? pc->currentIndex() : 0;
}

void ReportWindow::setCurrentPage(int page)
{
    if (pc)
        pc->setCurrentIndex(page);
}

void ReportWindow::fillGrid(StringGrid& grid, const report::Table& table)
{
    FillGridFromTable(grid, table);
}

void ReportWindow::fillGrid(StringGrid& grid, std::shared_ptr<const report::LazyTable> table)
{
    FillGridLazily(grid, std::move(table));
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

// A failed read of later rows leaves them blank and says so once: the grid
// asks while it paints, where nothing may throw.
class ReadFailure {
public:
    explicit ReadFailure(StringGrid& grid) : m_where(&grid) {}
    void tell(const std::exception& e)
    {
        if (m_told)
            return;
        m_told = true;
        const QString text = QStringLiteral("读取其余的行失败，请重新搜索。");
        QString details = QString::fromUtf8(e.what());
        if (const auto* db = dynamic_cast<const DbError*>(&e))
            details = db->message() + QLatin1Char('\n') + DescribeFault(*db).details;
        QTimer::singleShot(0, m_where.data(), [where = m_where, text, details] {
            if (where)
                MsgBox::warning(where->window(), text, details);
        });
    }

private:
    QPointer<StringGrid> m_where;
    bool m_told = false;
};

// A data row's texts when the grid first reads it. Once sorted, the rows in
// sight come from bills far apart.
GridModel::RowFiller LazyRowFiller(const LazyTablePtr& table, const ShownFields& columns,
                                   const std::shared_ptr<ReadFailure>& failure, const std::shared_ptr<bool>& sorted)
{
    return [table, columns, failure, sorted](int row, QString* cells) {
        if (row < 1 || row >= table->rowCount() || table->kind(row - 1) == report::Row::Kind::Footer)
            return;
        try {
            const QStringList written = *sorted ? table->cellsOutOfOrder(row - 1) : table->cells(row - 1);
            for (const auto& [c, i] : columns)
                cells[c] = written[i];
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
GridModel::RowsAhead LazyRowsAhead(const LazyTablePtr& table, const std::shared_ptr<ReadFailure>& failure,
                                   const std::shared_ptr<bool>& sorted)
{
    return [table, failure, sorted](const std::vector<int>& rows) {
        if (!*sorted)
            return;
        std::vector<int> tableRows;
        tableRows.reserve(rows.size());
        for (int row : rows)
            tableRows.push_back(row - 1);
        try {
            table->readRows(tableRows);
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
    const auto failure = std::make_shared<ReadFailure>(grid);
    const auto sorted = std::make_shared<bool>(false);
    grid.setRowFiller(LazyRowFiller(table, columns, failure, sorted), LazyRowHead(table));
    grid.setColumnPeek(LazyColumnPeek(table, columns, sorted));
    grid.setRowsAhead(LazyRowsAhead(table, failure, sorted));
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

void ReportWindow::setHeaderBands(const QList<HeaderBand>& bands)
{
    advgrid->setHeaderBands(bands);
}

int ReportWindow::addRowButtons(const QString& field, const QString& caption, std::function<void(int row)> handler)
{
    const int col = GetColIndex(*advgrid, field);
    if (col <= 0)
        return 0;
    int made = 0;
    const int footer = advgrid->footerRow();
    for (int r = 1; r <= lastRowCount() && (footer < 0 || r < footer); ++r) {
        if (lastRowKind(r - 1) != report::Row::Kind::Data || lastRowNumber(r - 1).isEmpty())
            continue;
        auto* b = new QPushButton(caption);
        b->setObjectName(QStringLiteral("%1%2").arg(field).arg(r));
        connect(b, &QPushButton::clicked, this, [this, r, handler] { guarded([r, handler] { handler(r); }); });
        advgrid->view()->setIndexWidget(advgrid->model()->index(GridModel::toModelRow(r), col), b);
        ++made;
    }
    return made;
}

QPushButton* ReportWindow::rowButton(const QString& field, int row) const
{
    const int col = GetColIndex(*advgrid, field);
    if (col <= 0 || row <= 0)
        return nullptr;
    return qobject_cast<QPushButton*>(
        advgrid->view()->indexWidget(advgrid->model()->index(GridModel::toModelRow(row), col)));
}

std::optional<QString> ReportWindow::selectedId(const QString& idField) const
{
    const int col = GetColIndex(*advgrid, idField);
    if (col <= 0)
        return std::nullopt;
    const int row = advgrid->row();
    if (row <= 0 || row == advgrid->footerRow())
        return QString();
    return advgrid->cells(col, row).trimmed();
}

void ReportWindow::setSelectedCell(const QString& field, const QString& text)
{
    const int col = GetColIndex(*advgrid, field);
    const int row = advgrid->row();
    if (col > 0 && row > 0)
        advgrid->setCells(col, row, text);
}

void ReportWindow::exportGrid(int permission, const QString& sheetName, const QString& logModule,
                              const QString& logMemo)
{
    if (!HasPermission(permission)) {
        MsgBox::information(this, kRefused);
        return;
    }
    QPushButton* button = sbexcel;
    if (button)
        button->setEnabled(false);
    advgrid->setEnabled(false);
    const auto enable = qScopeGuard([this, button] {
        if (button)
            button->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid, {exportFile, sheetName}, this);
    AddOperationLog(logModule, QStringLiteral("导出"), logMemo);
}

void ReportWindow::openGridSetting(const QString& caption, const QString& layout)
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kRefused);
        return;
    }
    OpenGridSetting(this, caption, layout, QStringLiteral("REPORT"));
}

void ReportWindow::saveGridWidths(const QString& logModule)
{
    try {
        SaveGridSetting(*advgrid);
        AddOperationLog(logModule, QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const std::exception&) {
        MsgBox::warning(this, QStringLiteral("表格的宽度和列顺序保存失败。"));
        return;
    }
    MsgBox::information(this, QStringLiteral("表格的宽度和列顺序保存成功。"));
}

void ReportWindow::loadBanner()
{
    const QString file = AppHome::file(QStringLiteral("resource/querytop.jpg"));
    if (!QFileInfo::exists(file))
        return;
    const QPixmap pix(file);
    if (pix.isNull())
        return;
    aptitle->setStyleSheet(aptitle->styleSheet()
                           + QStringLiteral(" QLabel#aptitle { border-image: url(%1); }").arg(file));
}

void ReportWindow::changeBannerPicture()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kRefused);
        return;
    }
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                        QStringLiteral("JPG图片格式 (*.jpg *.JPG)"));
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return;
    const QString target = AppHome::file(QStringLiteral("resource/querytop.jpg"));
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    // The old picture goes only once the new one is copied whole.
    if (!QFile::copy(chosen, temp) || (QFile::exists(target) && !QFile::remove(target))
        || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        MsgBox::warning(this, QStringLiteral("图片保存失败。"));
        return;
    }
    loadBanner();
}

QPushButton* ReportWindow::addButton(const QString& objectName, const QString& caption, const QString& hint,
                                     std::function<void()> handler)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    connect(b, &QPushButton::clicked, this, [this, handler = std::move(handler)] { guarded(handler); });
    m_buttons->addWidget(b);
    return b;
}

QAction* ReportWindow::addMenuItem(QMenu* menu, const QString& caption, std::function<void()> handler)
{
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] { guarded(handler); });
    return a;
}

void ReportWindow::markNotProvided(QWidget* w)
{
    w->setEnabled(false);
    w->setToolTip(kNotProvided);
}

void ReportWindow::markNotProvided(QAction* a)
{
    a->setEnabled(false);
    a->setToolTip(kNotProvided);
    a->setStatusTip(kNotProvided);
}

void ReportWindow::guarded(const std::function<void()>& handler)
{
    RunHandler(this, handler);
}

void ReportWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (width() < m_options.minimumWidth)
        resize(m_options.minimumWidth, height());
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtpto && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit searchRequested();
            return true;
        }
    }
    if (watched == aptitle && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { changeBannerPicture(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
