/*
 * Shows the stock on hand in a grid under a set of filter boxes, either as the query window
 * (values, fuzzy switch, grid menu) or as a pop-up whose caller may preset model and
 * specification. The constructor builds the widgets and wires them; FormShow then fills the lists
 * and runs the first search. A search takes the boxes through filter() into a Pages object, and
 * fill() lays out the grid and gives it a row filler sharing that object, so lines reach the cells
 * when the grid asks for them. Leaving the specification box searches again, while leaving the
 * model or option box refills the specifications.
 */
#include "StockOnHandPanel.h"

#include "AppHome.h"
#include "BannerPicture.h"
#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "HandlerGuard.h"
#include "LaterRowsFailure.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "ReportDef.h"
#include "SysParas.h"
#include "grid/StringGrid.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using namespace stockonhand;

namespace {

const qint32 kStockValues = permissionOf(module::StockQuery, right::StockValues);
const QString kLayout = QStringLiteral("QUERYSTOCK");
const QString kTitle = QStringLiteral(" 仓库存货查询");
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
// The hex notes hold blue, green, red in that order, QColor takes red first: $D8C6F4 is red F4 =
// 244, green C6 = 198, blue D8 = 216.
const QColor kFooter(244, 198, 216);   // $D8C6F4
const QColor kBand(187, 187, 255);     // $FFBBBB
const QColor kKeyCells(205, 205, 205); // $CDCDCD
const QColor kQtyCells(255, 255, 155); // $9BFFFF

QComboBox* combo(QWidget* parent, const char* name, bool editable, int width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    // Without this Qt would add typed text to the list when Enter is pressed, mixing it with the
    // values read from the database.
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(width);
    return c;
}

QLabel* label(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    // Keeps Qt from guessing at rich text, so a caption with markup characters shows as written.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Refills a box's list and keeps (or sets) its text.
void refill(QComboBox* box, const QStringList& items, const QString& text)
{
    // Clearing and filling change the current item several times; with the signals blocked no
    // listener sees the steps in between.
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    // Has to follow addItems, which makes the first item current and puts its text into the edit
    // line. A box that is not editable ignores `text` and stays on its first item.
    if (box->isEditable())
        box->setEditText(text);
    box->blockSignals(false);
}

// Where the fields of a line lie in the grid as laid out now; 0 where the
// layout has no such column.
struct GridColumns {
    // Column 0 holds the row numbers, so 0 is free to mean "not in this layout"; whoever uses
    // these numbers tests for > 0 first.
    int name, model, spec, colour, pack, qty, unit, batch, stock, place, pieces, price, amount;
    QList<int> colourQty;

    // Looks every field up once, so it must be built after the layout is loaded; a later layout
    // needs a new one.
    explicit GridColumns(StringGrid& grid)
    {
        const auto col = [&grid](const char* field) { return GetColIndex(grid, QString::fromLatin1(field)); };
        name = col("FNAME");
        model = col("FXINGHAO");
        spec = col("FGUIGE");
        colour = col("FCOLOR");
        pack = col("FPACK");
        qty = col("FQTY");
        unit = col("FUNIT");
        batch = col("FBATCHNO");
        stock = col("FSTOCK");
        place = col("STOCKPLACE");
        pieces = col("FJIANQTY");
        price = col("FPRICE");
        amount = col("FAMOUNT");
        // A missing FCQTY column is kept as 0 instead of being skipped, so that entry k still
        // belongs to sum k of Line::colourQty.
        for (int i = 1; i <= 10; ++i)
            colourQty << GetColIndex(grid, QStringLiteral("FCQTY%1").arg(i));
    }
};

// A whole warehouse is tens of thousands of rows: each is read and written
// as the grid first reads it (the rows in sight, a sort, an export), a page
// of the search at a time. The columns an option groups away stay empty;
// the values only in the query window.
GridModel::RowFiller lineFiller(std::shared_ptr<Pages> found, std::shared_ptr<LaterRowsFailure> failure,
                                const GridColumns& c, int option, bool withValues)
{
    // These three mirror what each option groups away. IgnorePackColour, for example, gives false,
    // true, true: batch and place are written, colour and pack are not. QtyOnly gives false for
    // all three.
    const bool withColourPack = option == AllColumns || option == IgnoreBatch || option == IgnorePlace;
    const bool withBatch = option == AllColumns || option == IgnorePackColour || option == IgnorePlace;
    const bool withPlace = option == AllColumns || option == IgnoreBatch || option == IgnorePackColour;
    // Captures by value: the filler outlives this call, and its shared pointers keep the search
    // and the failure reporter alive as long as the grid holds it.
    return [=](int row, QString* cells) {
        if (row < 1 || row > found->rowCount())
            return;
        const Line* read = nullptr;
        try {
            // May run a statement for a page not read yet. A pointer carries the result out of the
            // try block, as a reference could not be bound later.
            read = &found->line(row - 1);
        } catch (const std::exception& e) {
            // The error stops here instead of passing through the grid, which may be in the middle
            // of painting or sorting. The cells of this row stay as they were handed in.
            failure->tell(e);
            return;
        }
        const Line& l = *read;
        const auto put = [cells](int col, const QString& text) {
            if (col > 0)
                cells[col] = text;
        };
        put(c.name, l.name);
        put(c.model, l.model);
        put(c.spec, l.spec);
        if (withColourPack) {
            put(c.colour, l.colour);
            put(c.pack, l.pack);
        }
        if (withBatch)
            put(c.batch, l.batch);
        if (withPlace) {
            put(c.stock, l.warehouse);
            put(c.place, l.place);
        }
        // The list may be shorter than the ten columns; value(k) gives an empty text past its end,
        // where an index would be out of range.
        for (int k = 0; k < c.colourQty.size(); ++k)
            put(c.colourQty[k], l.colourQty.value(k));
        put(c.pieces, l.pieces);
        put(c.qty, l.qty);
        put(c.unit, l.unit);
        if (withValues) {
            put(c.price, l.price);
            put(c.amount, l.amount);
        }
    };
}

// Quantities right, units and colour quantities centred, values right.
void alignColumns(StringGrid& grid, const GridColumns& c)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int col : {c.qty, c.price, c.amount, c.pieces}) {
        if (col > 0)
            grid.setColAlignment(col, right);
    }
    // The unit column joins the colour columns in a temporary list, as it is centred like them.
    for (int col : c.colourQty + QList<int>{c.unit}) {
        if (col > 0)
            grid.setColAlignment(col, Qt::AlignCenter);
    }
    const int footer = grid.footerRow();
    for (int col : {c.qty, c.pieces, c.amount}) {
        if (col > 0 && footer > 0)
            grid.setCellAlignment(col, footer, right);
    }
}

} // namespace

// The order matters: the looks, the menu and the handlers all use widgets made by the three build
// calls before them. Nothing is searched yet; that waits for FormShow.
StockOnHandPanel::StockOnHandPanel(const Mode& mode, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTitleBand());
    v->addWidget(buildFilterBand());
    v->addWidget(buildGrid(), 1);
    cellLooks();
    if (mode.queryWindow)
        buildGridMenu();
    connectHandlers();
    bills::ShowBannerPicture(aptitle, AppHome::file(QStringLiteral("resource/querytop.jpg")));
}

// The title with the model and specification boxes and the search button.
QWidget* StockOnHandPanel::buildTitleBand()
{
    aptitle = new QWidget(this);
    aptitle->setObjectName(QStringLiteral("aptitle"));
    aptitle->setFixedHeight(34);
    auto* top = new QHBoxLayout(aptitle);
    top->setContentsMargins(4, 0, 4, 0);
    ptitle = label(aptitle, kTitle);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    QFont f = ptitle->font();
    f.setBold(true);
    f.setPixelSize(21);
    ptitle->setFont(f);
    top->addWidget(ptitle, 1);
    top->addWidget(label(aptitle, m_mode.queryWindow ? QStringLiteral("型号:") : QStringLiteral("产品名称:")));
    edxinghao = combo(aptitle, "edxinghao", true, 120);
    top->addWidget(edxinghao);
    // The pop-up gets no such box, so every other use of cbXINGHAOMOHU tests the pointer first.
    if (m_mode.queryWindow) {
        cbXINGHAOMOHU = new QCheckBox(QStringLiteral("模糊"), aptitle);
        cbXINGHAOMOHU->setObjectName(QStringLiteral("cbXINGHAOMOHU"));
        cbXINGHAOMOHU->setChecked(true);
        top->addWidget(cbXINGHAOMOHU);
    }
    top->addWidget(label(aptitle, QStringLiteral("规格:")));
    edguige = combo(aptitle, "edguige", true, 100);
    top->addWidget(edguige);
    sbsearch = new QPushButton(QStringLiteral("搜索"), aptitle);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    sbsearch->setToolTip(QStringLiteral("搜索"));
    // In a dialog Qt would otherwise let Enter press this button, while here Enter is meant to
    // move to the next box.
    sbsearch->setAutoDefault(false);
    top->addWidget(sbsearch);
    return aptitle;
}

// The band with warehouse, display option, zero switch and export.
QWidget* StockOnHandPanel::buildFilterBand()
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // A plain child widget does not paint its palette's window colour unless this is set, so the
    // band colour would not show.
    Panel3->setAutoFillBackground(true);
    QPalette pal = Panel3->palette();
    pal.setColor(QPalette::Window, kBand);
    Panel3->setPalette(pal);
    auto* band = new QHBoxLayout(Panel3);
    band->setContentsMargins(4, 2, 4, 2);
    band->addWidget(label(Panel3, QStringLiteral("   存货数据列表")), 1);
    band->addWidget(label(Panel3, QStringLiteral("仓库:")));
    edstock = combo(Panel3, "edstock", false, 110);
    band->addWidget(edstock);
    band->addWidget(label(Panel3, QStringLiteral("展示选项:")));
    edxx = combo(Panel3, "edxx", false, 140);
    // The position in this list is the Option value itself: filter() passes the current index on
    // as it is, so the items must keep the order of the enum.
    edxx->addItems(OptionItems());
    edxx->setCurrentIndex(IgnorePackColour);
    band->addWidget(edxx);
    cb21 = new QCheckBox(QStringLiteral("存货数量为零不显示"), Panel3);
    cb21->setObjectName(QStringLiteral("cb21"));
    cb21->setChecked(true);
    band->addWidget(cb21);
    sbexcel = new QPushButton(QStringLiteral("导出"), Panel3);
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    sbexcel->setToolTip(QStringLiteral("导出EXCEL"));
    sbexcel->setAutoDefault(false);
    band->addWidget(sbexcel);
    return Panel3;
}

QWidget* StockOnHandPanel::buildGrid()
{
    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->setDefaultRowHeight(21);
    advgrid->setSortOnHeaderClick(true);
    advgrid->setCellHints(true);
    // The pop-up colours and aligns its cells by fixed column numbers (see cellLooks), so its
    // columns must stay where the layout puts them.
    advgrid->setColumnsMovable(m_mode.queryWindow);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setFloatingFooter(true);
    advgrid->setFooterColor(kFooter);
    // Quantities and amounts are read whole: each search sizes their columns.
    advgrid->setFitFigureColumns(true);
    return advgrid;
}

// The query window's grid menu: layout editor and saving the widths.
void StockOnHandPanel::buildGridMenu()
{
    pmgrid = new QMenu(this);
    mgridsetting = pmgrid->addAction(QStringLiteral("表格设置"));
    mgridsetting->setObjectName(QStringLiteral("mgridsetting"));
    nsavegridproperty = pmgrid->addAction(QStringLiteral("保存表格宽度和列顺序"));
    nsavegridproperty->setObjectName(QStringLiteral("nsavegridproperty"));
    advgrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(advgrid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmgrid->popup(advgrid->view()->viewport()->mapToGlobal(p)); });
    connect(mgridsetting, &QAction::triggered, this, [this] { RunHandler(this, [this] { mgridsettingClick(); }); });
    // Called without RunHandler because the handler catches its own exceptions and shows its own
    // message.
    connect(nsavegridproperty, &QAction::triggered, this, [this] { nsavegridpropertyClick(); });
}

void StockOnHandPanel::connectHandlers()
{
    connect(sbsearch, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sbsearchClick(); }); });
    connect(sbexcel, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sbexcelClick(); }); });
    // Leaving a box acts as the windows always did; Enter moves on.
    for (QWidget* w : {static_cast<QWidget*>(edxinghao), static_cast<QWidget*>(edguige), static_cast<QWidget*>(edxx),
                       static_cast<QWidget*>(edstock)}) {
        // The warehouse box and the two check boxes are watched for Enter alone: eventFilter has
        // no branch for leaving them.
        w->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
    if (cbXINGHAOMOHU)
        cbXINGHAOMOHU->installEventFilter(this);
    cb21->installEventFilter(this);
}

bool StockOnHandPanel::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves the focus to the next box; leaving it does the rest.
            focusNextChild();
            // Swallows the key, so the box left behind does not act on Enter as well.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // A list dropping down or another window taking over is no leaving.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // A hidden panel neither refills nor searches when it loses the focus. The boxes
        // themselves are compared, not their line edits, so a focus event of a line edit runs
        // nothing here.
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason && isVisible()) {
            if (watched == edxinghao || watched == edxx)
                RunHandler(this, [this] { edxinghaoExit(); });
            else if (watched == edguige)
                RunHandler(this, [this] { edguigeExit(); });
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Call it after the caller has set its presets. Lists come first and the search last, because the
// search reads whatever the boxes then hold.
void StockOnHandPanel::FormShow()
{
    edxx->setCurrentIndex(IgnorePackColour);
    // The pop-up's text is copied before refill clears the box, so the preset model survives.
    refill(edxinghao, Models(), m_mode.queryWindow ? QString() : edxinghao->currentText());
    if (m_mode.queryWindow)
        refill(edguige, Specs(), QString());
    else
        refill(edguige, {}, edguige->currentText()); // the caller's preset, with an empty list
    // The empty item put in front stands for every warehouse, as an empty Filter::warehouse sets
    // no condition.
    refill(edstock, QStringList{QString()} + Warehouses(), QString());
    edstock->setCurrentIndex(0);
    sbsearchClick();
}

Filter StockOnHandPanel::filter() const
{
    Filter f;
    f.warehouse = edstock->currentText();
    f.model = edxinghao->currentText();
    f.spec = edguige->currentText();
    // Without the check box, as in the pop-up, the model is matched as a piece of the text.
    f.fuzzyModel = !cbXINGHAOMOHU || cbXINGHAOMOHU->isChecked();
    // currentIndex is -1 when nothing is chosen; that becomes 0, AllColumns.
    f.option = std::max(0, edxx->currentIndex());
    return f;
}

void StockOnHandPanel::sbsearchClick()
{
    Pricing p;
    // Both are needed: the pop-up asks for no prices even for a user who may see stock values.
    p.enabled = m_mode.queryWindow && HasPermission(kStockValues);
    p.from = SysParas.STOCKPRICEFROM;
    p.top = SysParas.STOCKPRICETOP;
    // The search is complete before fill touches the grid, so if it throws, the rows of the
    // previous search stay and no log entry is written.
    fill(std::make_shared<Pages>(filter(), p, Patterns::fromSysParas(), cb21->isChecked()));
    AddOperationLog(ptitle->text(), QStringLiteral("查询"), QStringLiteral("库存查询"));
}

void StockOnHandPanel::fill(const std::shared_ptr<Pages>& found)
{
    const Table& t = found->footer();
    // Every search lays the grid out afresh, so columns an earlier option
    // hid come back at their stored widths.
    LoadGridSetting(*advgrid, kLayout, 2);
    advgrid->beginUpdate();
    advgrid->setColWidth(0, 30);
    // Batch numbers and codes show whole, their columns sized to them.
    for (int col = 1; col < advgrid->colCount(); ++col) {
        // A column may have no layout record; it then counts as an ordinary one.
        const TCols* rec = advgrid->colRecord(col);
        advgrid->setColShowsWhole(col, rec && report::NamesSomething(rec->ffieldname));
    }
    // The option is read from the box again, not from `found`, so fill has to run right after the
    // search, before the choice can change.
    for (const QString& field : HiddenFields(filter().option)) {
        if (const int c = GetColIndex(*advgrid, field))
            advgrid->setColWidth(c, 0);
    }
    // Taken after LoadGridSetting, which decides where each field lies.
    const GridColumns c(*advgrid);
    // One row more for the header and one for the footer: 3 lines make 5 rows, with the header in
    // 0, the lines in 1 to 3 and the footer in 4.
    advgrid->setRowCount(found->rowCount() + 2);
    advgrid->setFloatingFooter(true);
    advgrid->setFooterColor(kFooter);
    advgrid->renumber();
    advgrid->setRowFiller(
        lineFiller(found, std::make_shared<LaterRowsFailure>(*advgrid), c, filter().option, m_mode.queryWindow));
    // Read after setRowCount, since the footer's place depends on the number of rows.
    const int footer = advgrid->footerRow();
    const auto put = [this, footer](int col, const QString& text) {
        if (col > 0)
            advgrid->setCells(col, footer, text);
    };
    put(c.qty, t.qtyTotal);
    put(c.pieces, t.piecesTotal);
    if (m_mode.queryWindow)
        put(c.amount, t.amountTotal);
    alignColumns(*advgrid, c);
    advgrid->endUpdate();
}

// Installs the hooks once for all searches. They look at the grid's rows and column records at
// each call, so a new layout or result needs no new hooks. An empty optional means the hook has no
// say on that cell.
void StockOnHandPanel::cellLooks()
{
    StringGrid* grid = advgrid;
    const bool byField = m_mode.queryWindow;
    // Name, model and specification grey, the quantity light yellow, in the
    // data rows only: the query window finds them by field, the pop-up by
    // their places in the layout.
    // The field of a data cell, upper-cased; empty elsewhere.
    const auto dataField = [grid](int col, int row) {
        // lastDataRow leaves the footer out, so neither header nor footer is taken for a data
        // cell.
        if (row < 1 || row > grid->lastDataRow() || col < 1)
            return QString();
        const TCols* rec = grid->colRecord(col);
        return rec ? rec->ffieldname.toUpper() : QString();
    };
    const auto isKey = [](const QString& f) {
        return f == QLatin1String("FNAME") || f == QLatin1String("FXINGHAO") || f == QLatin1String("FGUIGE");
    };
    grid->setCellColorHook([grid, byField, dataField, isKey](int col, int row) -> std::optional<QColor> {
        if (row < 1 || row > grid->lastDataRow() || col < 1)
            return std::nullopt;
        if (byField) {
            const QString f = dataField(col, row);
            if (isKey(f))
                return kKeyCells;
            if (f == QLatin1String("FQTY"))
                return kQtyCells;
            return std::nullopt;
        }
        if (col >= 1 && col <= 3)
            return kKeyCells;
        if (col == 6)
            return kQtyCells;
        return std::nullopt;
    });
    // What the stock is of stands out in bold, in both the window and the pop-up.
    grid->setCellBoldHook([dataField, isKey](int col, int row) -> std::optional<bool> {
        // Goes by field in both shapes, unlike the colours; outside the data rows the field is
        // empty and matches no key.
        if (isKey(dataField(col, row)))
            return true;
        return std::nullopt;
    });
    grid->setAlignmentHook([byField](int col, int row) -> std::optional<Qt::Alignment> {
        // Tested first, so the header is centred even above column 6, whose data is set right in
        // the pop-up.
        if (row == 0)
            return Qt::AlignCenter;
        if (!byField && col == 6)
            return Qt::AlignRight | Qt::AlignVCenter;
        if (!byField && col == 7)
            return Qt::AlignCenter;
        return std::nullopt;
    });
}

// The query window offers the specifications of all models containing the text and leaves the list
// alone when the model is empty. The pop-up offers those of exactly that model and empties the box
// first, so a cleared model leaves no old specification behind.
void StockOnHandPanel::edxinghaoExit()
{
    const QString model = edxinghao->currentText().trimmed();
    if (m_mode.queryWindow) {
        if (model.isEmpty())
            return;
        refill(edguige, SpecsOfModel(model, true), QString());
        return;
    }
    refill(edguige, {}, QString());
    if (model.isEmpty())
        return;
    refill(edguige, SpecsOfModel(model, false), QString());
}

void StockOnHandPanel::edguigeExit()
{
    sbsearchClick();
}

void StockOnHandPanel::sbexcelClick()
{
    sbexcel->setEnabled(false);
    // Keeps the user from sorting the grid or starting a second export while this one reads the
    // rows.
    advgrid->setEnabled(false);
    // Whatever the export does, the button and the grid come back.
    struct Restore {
        StockOnHandPanel* p;
        ~Restore()
        {
            p->sbexcel->setEnabled(true);
            p->advgrid->setEnabled(true);
        }
    } restore{this};
    // The export reads cells through the row filler, so pages of the search not read so far are
    // fetched during this call.
    ExportGridToExcel(*advgrid, TSAVEGRID{exportFile, QStringLiteral("仓库存货表")}, nullptr);
}

void StockOnHandPanel::mgridsettingClick()
{
    // The right is checked at the click; the menu entry itself is there for everyone who has the
    // query window.
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kRefused);
        return;
    }
    OpenGridSetting(this, QStringLiteral("表格设置-存货查询"), kLayout, QStringLiteral("BASE"));
}

void StockOnHandPanel::nsavegridpropertyClick()
{
    try {
        SaveGridSetting(*advgrid);
        AddOperationLog(ptitle->text(), QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const std::exception&) {
        MsgBox::warning(this, QStringLiteral("表格的宽度和列顺序保存失败。"));
        // Leaves before the success message, which therefore shows when both the saving and the
        // log entry went through.
        return;
    }
    MsgBox::information(this, QStringLiteral("表格的宽度和列顺序保存成功。"));
}
