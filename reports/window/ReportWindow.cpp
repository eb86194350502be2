/*
 * Builds the common report window and puts the result of a search into its grid. The constructor
 * stacks banner, filter row, button row and either one grid or a tab per page. The search button,
 * Enter in the to-date, the kind box and a quick date all end in requestSearch, which only emits
 * searchRequested; whoever listens calls showDefinition or showTable. Both lay out the grid first
 * and fill it afterwards, and leave the result in m_lazy or in m_table, from which the last...
 * methods answer. advgrid follows the page shown, so code that uses it acts on that page's grid.
 */
#include "ReportWindow.h"

#include "WindowRegistry.h"

#include "BusyPointer.h"
#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "KeyCommands.h"
#include "RowArrays.h"
#include "grid/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Only asks the registry for a factory; no window is created.
bool CanOpenWindow(const QString& key)
{
    return bool(WindowFactoryFor(key));
}

// The parent is not used, so the new window is not tied to the caller. Returns false for an
// unknown key and also when the opening itself gives no window.
bool OpenWindowByKey(QWidget*, const QString& key, const QVariantMap& args)
{
    if (!CanOpenWindow(key))
        return false;
    WindowArgs a;
    // A missing or non-numeric "l_InterID" converts to 0, the id of a new bill. The whole map is
    // handed on as well, so the window can read its other arguments.
    a.id = args.value(QStringLiteral("l_InterID")).toLongLong();
    a.values = args;
    return OpenFurtherWindow(key, a) != nullptr;
}

ReportWindow::ReportWindow(const Options& options, QWidget* parent) : QWidget(parent), m_options(options)
{
    // Closing the window deletes it, so a plain pointer kept elsewhere dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(options.caption);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    aptitle = new QLabel(options.bannerTitle, this);
    aptitle->setObjectName(QStringLiteral("aptitle"));
    // Without this QLabel guesses the format, and a title that looks like markup would be rendered
    // instead of shown as written.
    aptitle->setTextFormat(Qt::PlainText);
    aptitle->setMinimumHeight(60);
    // The rule is bound to the object name; loadBanner appends a second rule for the same name, so
    // the two must stay in step.
    aptitle->setStyleSheet(QStringLiteral("QLabel#aptitle { padding-left: 8px; }"));
    QFont titleFont = aptitle->font();
    titleFont.setFamily(QStringLiteral("黑体"));
    titleFont.setPixelSize(21);
    titleFont.setBold(true);
    aptitle->setFont(titleFont);
    // QLabel has no double-click signal; eventFilter catches the event to change the picture.
    aptitle->installEventFilter(this);
    outer->addWidget(aptitle);
    // A window without a banner still has the label, only hidden, so loadBanner can use aptitle
    // without a null test.
    aptitle->setVisible(options.banner);

    m_filters = buildFilterPanel();
    outer->addLayout(m_filters);

    m_buttons = new QHBoxLayout;
    m_buttons->setObjectName(QStringLiteral("buttons"));
    outer->addLayout(m_buttons);
    // addButton puts its button into m_buttons, so the row must exist by now. As the first one
    // added, the search button stands leftmost.
    sbsearch = addButton(QStringLiteral("sbsearch"), options.searchCaption, QString(),
                         [this] { requestSearch(); });

    auto* gridTitle = new QLabel(options.gridTitle, this);
    gridTitle->setTextFormat(Qt::PlainText);
    gridTitle->setVisible(!options.gridTitle.isEmpty());
    outer->addWidget(gridTitle);

    // Without pages m_grids stays empty: pageCount() is 0 and pageGrid() gives nullptr, while
    // advgrid is set in both cases.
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
        // The tab widget chose its first page during addTab, before the connection below exists,
        // so the starting grid has to be set by hand.
        advgrid = m_grids.first();
        // advgrid is switched before pageChanged goes out, so a listener that searches at once
        // fills the new page. The fallback to the first grid keeps advgrid from becoming null when
        // the index is -1.
        connect(pc, &QTabWidget::currentChanged, this, [this](int page) {
            advgrid = m_grids.value(page, m_grids.first());
            emit pageChanged(page);
        });
        outer->addWidget(pc, 1);
    }

    loadBanner();
    setMinimumWidth(options.minimumWidth);
}

// Sets up one grid; the constructor calls it once for a plain window and once per page otherwise.
// The local advgrid hides the member of that name, which is why the lambdas capture grid and write
// this->advgrid when they mean the grid shown.
StringGrid* ReportWindow::makeGrid(QWidget* parent)
{
    auto* grid = new StringGrid(parent);
    StringGrid* advgrid = grid;
    advgrid->setEditable(false);
    advgrid->setColumnsMovable(true);
    advgrid->setSortOnHeaderClick(true);
    SortNamesAsStored(*advgrid);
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
        // Column 0 holds the row number and has no layout alignment; nullopt leaves the cell to
        // the grid's own default.
        if (col == 0)
            return std::nullopt;
        // A cell the fill aligned itself (a centred label, a merged caption)
        // keeps its alignment.
        if (const GridModel::CellAttr* own = grid->model()->cellAttr(col, row); own && own->alignment)
            return std::nullopt;
        // The sign of falign decides: -1 gives left, 0 centre, 1 right.
        const TCols* rec = grid->colRecord(col);
        if (!rec)
            return std::nullopt;
        if (rec->falign < 0)
            return Qt::AlignLeft | Qt::AlignVCenter;
        if (rec->falign == 0)
            return Qt::AlignCenter;
        return Qt::AlignRight | Qt::AlignVCenter;
    });
    // Row 0 is the header and never activates. The grid is compared with the member at click time,
    // so the signal always speaks of the page shown.
    connect(advgrid, &StringGrid::dblClickCell, this, [this, grid](int, int row) {
        if (row > 0 && grid == this->advgrid)
            emit rowActivated(row);
    });
    // The grid asks here whether a cell is a button, and the click below asks the same
    // rowButtonAt, so what is shown and what reacts cannot differ.
    grid->setCellButtonHook([this, grid](int col, int row) { return rowButtonAt(*grid, col, row); });
    connect(grid, &StringGrid::buttonClick, this, [this, grid](int col, int row) {
        const auto at = m_rowButtons.constFind(grid);
        if (at == m_rowButtons.cend() || rowButtonAt(*grid, col, row).isEmpty())
            return;
        // The handler is copied into the lambda because it may start a search, which removes this
        // grid's entry from m_rowButtons and would destroy the function while it runs.
        guarded([handler = at->handler, row] { handler(row); });
    });
    return grid;
}

// The QWidget base deletes the child widgets after this class's members are gone. A signal sent by
// a child at that moment would run a lambda on destroyed members, so the children are dealt with
// here, while the members still live.
ReportWindow::~ReportWindow()
{
    DisconnectChildren(this);
}

// edtype, edcs and cbshowxiaoji are created only when the options ask for them and otherwise stay
// null, which filters() and kindIndex() allow for. The date pickers always exist, hidden if not
// wanted. The returned layout gets its owner when the constructor adds it to the outer one.
QHBoxLayout* ReportWindow::buildFilterPanel()
{
    auto* row = new QHBoxLayout;
    if (!m_options.kinds.isEmpty()) {
        row->addWidget(new QLabel(m_options.kindLabel, this));
        edtype = new QComboBox(this);
        edtype->setObjectName(QStringLiteral("edtype"));
        edtype->addItems(m_options.kinds);
        // activated comes only from the user's choice, even of the same item again, so
        // setKindIndex can change the box without starting a search.
        connect(edtype, &QComboBox::activated, this, [this] { requestSearch(); });
        row->addWidget(edtype);
    }
    if (m_options.wordBox) {
        lcscaption = new QLabel(m_options.wordLabel, this);
        lcscaption->setObjectName(QStringLiteral("lcscaption"));
        row->addWidget(lcscaption);
        edcs = new QComboBox(this);
        edcs->setObjectName(QStringLiteral("edcs"));
        edcs->setEditable(true);
        // Words typed and confirmed with Enter are not added to the box's list.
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
        // Each action keeps its own copy of q, since the loop variable is gone when the menu is
        // used.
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

// A box the window does not have counts as unset: empty words, no subtotals. It is virtual, so a
// derived window can add the values of its own boxes.
report::Filters ReportWindow::filters() const
{
    report::Filters f;
    f.from = dtpfrom->date();
    f.to = dtpto->date();
    f.words = edcs ? edcs->currentText().trimmed() : QString();
    f.subtotals = cbshowxiaoji && cbshowxiaoji->isChecked();
    return f;
}

// Nothing here listens to the pickers' changes, so setting them starts no search; applyQuickDate
// asks for it explicitly.
void ReportWindow::setDates(const QDate& from, const QDate& to)
{
    dtpfrom->setDate(from);
    dtpto->setDate(to);
}

// Gives 0 for the first kind and also for a window without a kind box.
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
    // The range is worked out from today's date at the click, so a window left open past midnight
    // uses the new day.
    const report::DateRange r = report::QuickRange(which, QDate::currentDate());
    setDates(r.from, r.to);
    requestSearch();
}

// Directly connected listeners run inside the emit, so the busy pointer lasts until their search
// has returned.
void ReportWindow::requestSearch()
{
    const BusyPointer busy; // from the first moment of a search to its painted list
    emit searchRequested();
}

void ReportWindow::showDefinition(const report::Definition* def)
{
    showDefinition(def, filters(), advgrid);
}

// Order matters here: lay out the columns, drop the old result, apply the bands, run, then fill.
// The run needs the layout's fields, and the fill needs the finished columns.
void ReportWindow::showDefinition(const report::Definition* def, const report::Filters& filters, StringGrid* grid)
{
    // Returning before anything is touched leaves the list on screen and the last result as they
    // were.
    if (!def)
        return;
    // A run on the window's opening or a page of its own comes here without
    // a search request.
    const BusyPointer busy; // from the first moment of a search to its painted list
    // The last result's row blocks serve the new one; what they do not
    // serve, and the run's own reading, are freed at the end.
    const rowarrays::Reuse reuse;
    StringGrid& g = grid ? *grid : *advgrid;
    // The marks are kept by row number and would land on wrong rows of the new list, so a window
    // has to call addRowButtons again after each search.
    m_rowButtons.remove(&g); // the last search's rows
    QStringList layoutFields;
    // With the definition's fixed columns layoutFields stays empty. With a named layout the fields
    // are read back from the grid, starting at column 1 because column 0 is the row number.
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
    // The bands change the header's height: laid on first, the rows in
    // sight are sized once, at the height they are shown.
    ApplyHeaderBands(g, def->headerBands);
    // If the run throws, the old result is already gone, so lastRowCount() answers 0 rather than
    // describing rows no longer shown.
    auto table = std::make_shared<const report::LazyTable>(
        report::RunLazy(*def, filters, report::Patterns::fromSysParas(), layoutFields));
    // Window and grid share one table. m_table stays empty until lastTable() is asked for the
    // written rows.
    m_lazy = table;
    fillGrid(g, std::move(table));
}

// The first call after a lazy search writes every row into m_table and gives up the window's share
// of m_lazy; later calls return the same table at no cost. The reference is to a member, so the
// next search changes what it shows. Use the three methods below when only count, kind or number
// is needed.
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

// The row is not checked against the range; callers keep it from 0 to lastRowCount() - 1.
report::Row::Kind ReportWindow::lastRowKind(int row) const
{
    return m_lazy ? m_lazy->kind(row) : m_table.rows[row].kind;
}

QString ReportWindow::lastRowNumber(int row) const
{
    return m_lazy ? m_lazy->number(row) : m_table.rows[row].number;
}

// The empty band list also takes away a band row left by an earlier search.
void ReportWindow::showTable(const QList<report::Column>& columns, const report::Table& table, StringGrid* grid)
{
    showTable(columns, {}, table, grid);
}

void ReportWindow::showTable(const QList<report::Column>& columns, const QList<report::ColumnBand>& bands,
                             const report::Table& table, StringGrid* grid)
{
    const rowarrays::Reuse reuse; // the last result's row blocks serve the new one
    StringGrid& g = grid ? *grid : *advgrid;
    m_rowButtons.remove(&g); // the last search's rows
    LayOutColumns(g, columns, 3);
    ApplyHeaderBands(g, bands);
    // The last... methods prefer m_lazy whenever it is set, so one left from an earlier search
    // would answer for the wrong table.
    m_lazy.reset();
    m_table = table;
    fillGrid(g, m_table);
}

int ReportWindow::currentPage() const
{
    return pc ? pc->currentIndex() : 0;
}

// A real change of page goes through currentChanged, so advgrid is switched and pageChanged
// emitted before this returns.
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

void ReportWindow::setHeaderBands(const QList<HeaderBand>& bands)
{
    advgrid->setHeaderBands(bands);
}

// Buttons stand in the order of the calls. The handler runs through guarded, so an exception in it
// does not escape into Qt's event loop.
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

// Call it after addButton, whose own hint this tooltip replaces.
void ReportWindow::markNotProvided(QWidget* w)
{
    w->setEnabled(false);
    w->setToolTip(kNotProvided);
}

void ReportWindow::markNotProvided(QAction* a)
{
    a->setEnabled(false);
    a->setToolTip(kNotProvided);
    // Menus do not show tooltips by default, so the text is given as a status tip too.
    a->setStatusTip(kNotProvided);
}

void ReportWindow::guarded(const std::function<void()>& handler)
{
    RunHandler(this, handler);
}

// With a minimum of 794, a resize to 600 is set back to 794 at the same height. The resize event
// this causes no longer meets the condition, so it does not loop.
void ReportWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (width() < m_options.minimumWidth)
        resize(m_options.minimumWidth, height());
}

// Watches only the to-date and the banner label; returning true keeps the event from the widget.
// It can already be called during construction, when dtpto is still null and simply matches
// nothing.
bool ReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtpto && event->type() == QEvent::KeyPress) {
        // Key_Return is the main key, Key_Enter the one on the number pad.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The search may show a box: after the key (KeyCommands.h).
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return RunAfterEvent(event, this, [this] { requestSearch(); });
    }
    if (watched == aptitle && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { changeBannerPicture(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
