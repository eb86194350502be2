/*
 * Shows open source lines in a grid, lets the user tick some and leaves their ids for the caller.
 * The constructor builds the controls and an empty grid; the first show sets the current month and
 * loads the list, and each refresh empties the grid before QueryLines asks listRows for new rows.
 * Line texts are fetched by a row filler while the grid paints, which is also when a line gets its
 * check box. The import step checks the ticks, requires one customer, fills sInterID and sEntryID
 * in step and closes the dialog with bOK set.
 */
#include "SourceLinePicker.h"

#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "LaterRowsFailure.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "ReportRunner.h"
#include "grid/GridFit.h"
#include "grid/StringGrid.h"

#include <QAction>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace orderimport;

namespace {

constexpr int kMinimumWidth = 920;
const QColor kSubtotalColour(255, 128, 255);

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a date box could then
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Calls neither listRows nor customersOf, which are pure virtual and cannot be reached while the
// base is being constructed; the first read waits for showEvent.
SourceLinePicker::SourceLinePicker(const Setup& setup, QWidget* parent) : QDialog(parent), m_setup(setup)
{
    setWindowTitle(setup.caption);
    setMinimumWidth(kMinimumWidth);
    resize(kMinimumWidth, 520);
    auto* v = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    pResult = new QLabel(setup.title, this);
    pResult->setObjectName(QStringLiteral("pResult"));
    pResult->setTextFormat(Qt::PlainText);
    QFont f = pResult->font();
    f.setBold(true);
    f.setPixelSize(18);
    pResult->setFont(f);
    top->addWidget(pResult, 1);
    sprefresh = button(this, "sprefresh", QStringLiteral("刷新(&R)"), QStringLiteral("刷新"));
    spImport = button(this, "spImport", QStringLiteral("引入(&I)"), setup.importHint);
    spExit = button(this, "spExit", QStringLiteral("退出(&E)"), QStringLiteral("退出此引入界面"));
    for (QPushButton* b : {sprefresh, spImport, spExit})
        top->addWidget(b);
    v->addLayout(top);

    // Kept as a member so that the constructor of a derived picker can append its filter box after
    // the dates.
    filterRow = new QHBoxLayout;
    spb = new QToolButton(this);
    spb->setObjectName(QStringLiteral("spb"));
    spb->setText(QStringLiteral("快捷日期"));
    pm = new QMenu(this);
    for (report::QuickDate q : report::FinderQuickDates()) {
        QAction* a = pm->addAction(report::QuickCaption(q));
        // q is captured by value because the loop variable is gone when the action fires.
        // applyQuickDate guards its own refresh, so no RunHandler is needed here.
        connect(a, &QAction::triggered, this, [this, q] { applyQuickDate(q); });
    }
    filterRow->addWidget(spb);
    const auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    filterRow->addWidget(label(QStringLiteral("从")));
    dtpfrom = new QDateEdit(this);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    dtpfrom->setCalendarPopup(true);
    dtpfrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    filterRow->addWidget(dtpfrom);
    filterRow->addWidget(label(QStringLiteral("到")));
    dtpend = new QDateEdit(this);
    dtpend->setObjectName(QStringLiteral("dtpend"));
    dtpend->setCalendarPopup(true);
    dtpend->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    filterRow->addWidget(dtpend);
    v->addLayout(filterRow);

    advgrid = new StringGrid(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(advgrid, 1);
    pmgrid = new QMenu(this);
    sbexcel = pmgrid->addAction(QStringLiteral("导出EXCEL"));
    advgrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view reports the position in viewport coordinates, so the viewport does the mapping;
    // mapping from the view itself would shift the menu by the size of the headers.
    connect(advgrid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmgrid->popup(advgrid->view()->viewport()->mapToGlobal(p)); });
    // Only the check boxes take input.
    advgrid->setEditable(true);
    advgrid->setCanEditCellHook([](int col, int) -> std::optional<bool> { return col == kPickCheck; });

    // Handlers that read data or write a file run through RunHandler; leaving the dialog and
    // opening the date menu are connected directly.
    connect(sprefresh, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sprefreshClick(); }); });
    connect(spImport, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { spImportClick(); }); });
    connect(spExit, &QPushButton::clicked, this, [this] { spExitClick(); });
    connect(spb, &QToolButton::clicked, this, [this] { spbClick(); });
    connect(sbexcel, &QAction::triggered, this, [this] { RunHandler(this, [this] { sbexcelClick(); }); });
    SetupLineGrid();
}

// Loads the list on the first show only. The flag is set before FormShow runs, so a show event
// arriving during the load does not start a second one.
void SourceLinePicker::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    RunHandler(this, [this] { FormShow(); });
}

// Widens the window back to the minimum. The resize brings a second event, which finds the width
// at 920 and stops there.
void SourceLinePicker::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (width() < kMinimumWidth)
        resize(kMinimumWidth, height());
}

void SourceLinePicker::FormShow()
{
    applyQuickDate(report::QuickDate::Month);
}

// Sets both dates and then refreshes once. Nothing in this class reacts to a date box being
// edited, so dates typed by hand take effect at the next refresh.
void SourceLinePicker::applyQuickDate(report::QuickDate which)
{
    const report::DateRange r = report::QuickRange(which, QDate::currentDate());
    dtpfrom->setDate(r.from);
    dtpend->setDate(r.to);
    RunHandler(this, [this] { sprefreshClick(); });
}

void SourceLinePicker::spbClick()
{
    pm->popup(QCursor::pos());
}

// Puts the grid back to its captions and two empty rows. It uses nothing but m_setup and the grid,
// so it can run in the constructor before any list exists.
void SourceLinePicker::SetupLineGrid()
{
    const int columns = int(m_setup.captions.size());
    advgrid->beginUpdate();
    advgrid->setSortOnHeaderClick(false);
    advgrid->setColCount(columns);
    // The caption row, one empty row and the footer, the same shape as a list without lines.
    advgrid->setRowCount(3);
    advgrid->clearNormalCells();
    advgrid->setFloatingFooter(true);
    for (int c = 0; c < columns; ++c) {
        advgrid->setCells(c, 0, m_setup.captions[c]);
        for (int r = 1; r < 3; ++r)
            advgrid->setCells(c, r, QString());
    }
    advgrid->setColAlignment(kPickCheck, Qt::AlignCenter);
    advgrid->setColAlignment(m_setup.qtyCol, Qt::AlignRight | Qt::AlignVCenter);
    advgrid->setColAlignment(m_setup.openCol, Qt::AlignRight | Qt::AlignVCenter);
    advgrid->setColAlignment(m_setup.unitCol, Qt::AlignCenter);
    // The captions of the subtotal rows and the footer stand centred.
    advgrid->setAlignmentHook([this](int col, int row) -> std::optional<Qt::Alignment> {
        // The hook reads m_rows at the time of painting, so it follows each refresh without being
        // set again. Grid row 0 is the captions, hence grid row 1 is list row 0; with no list
        // loaded the column's own alignment applies.
        if (row == 0)
            return Qt::AlignCenter;
        if (col != kPickLabel || !m_rows || row > m_rows->rowCount())
            return std::nullopt;
        const PickerRow::Kind k = m_rows->kind(row - 1);
        if (k == PickerRow::Kind::Subtotal || k == PickerRow::Kind::Footer)
            return Qt::AlignCenter;
        return Qt::AlignLeft | Qt::AlignVCenter;
    });
    advgrid->endUpdate();
    fitColumns();
}

void SourceLinePicker::fitColumns()
{
    FitColumnsToCells(*advgrid, {kPickInterId, kPickEntryId});
}

// Loads the list for the current filters and prepares the grid without fetching line texts.
// Subtotal colours and the footer are set at once; the rest is written by the row filler when a
// row is needed.
void SourceLinePicker::QueryLines()
{
    // Dropped before the read, so that if listRows throws the alignment hook does not go on using
    // the rows of the previous list.
    m_rows.reset();
    const std::shared_ptr<const PagedPickerRows> rows = listRows();
    const int count = rows->rowCount();
    const int columns = int(m_setup.captions.size());
    advgrid->beginUpdate();
    // The rows of the last list go with their check boxes and colours.
    advgrid->setRowCount(1);
    // One more than the list because of the caption row. The list has at least two rows, the empty
    // row or a line with its subtotal and then the footer, so count - 1 below is valid.
    advgrid->setRowCount(count + 1);
    for (int r = 0; r < count; ++r) {
        if (rows->kind(r) == PickerRow::Kind::Subtotal)
            advgrid->setRowColor(r + 1, kSubtotalColour);
    }
    // The footer never waits for the filler.
    const QStringList footer = rows->cells(count - 1);
    for (int c = 0; c < columns && c < footer.size(); ++c)
        advgrid->setCells(c, count, footer[c]);
    // Published once the grid has its new row count, so that the alignment hook and the grid speak
    // of the same rows.
    m_rows = rows;
    // A failed read of later lines leaves them blank and says so once: the
    // grid asks while it paints, where nothing may throw.
    const auto failure = std::make_shared<LaterRowsFailure>(*advgrid, QStringLiteral("读取其余的行失败，请重新刷新。"));
    QPointer<SourceLinePicker> self(this);
    // A line gets its check box as its row is written (before it is first
    // painted): the looks of a check box cost a month's lines hundreds of
    // megabytes, and only a line the clerk has seen can be ticked.
    advgrid->setRowFiller(
        [rows, columns, failure, self](int row, QString* cells) {
            try {
                // This may run a query, because cells fetches a page when the line is not in the
                // one held. The filler owns a share of rows, so the list stays alive for it even
                // after m_rows is reset.
                const QStringList written = rows->cells(row - 1);
                for (int c = 0; c < columns && c < written.size(); ++c)
                    cells[c] = written[c];
                // The test for an existing box matters when a row is filled again: adding a fresh
                // unticked box would lose the user's tick.
                if (self && rows->kind(row - 1) == PickerRow::Kind::Line
                    && !self->advgrid->hasCheckBox(kPickCheck, row))
                    self->advgrid->addCheckBox(kPickCheck, row, false);
            } catch (const std::exception& e) {
                failure->tell(e);
            }
        },
        [rows](int row) { return rows->number(row - 1); });
    advgrid->endUpdate();
    fitColumns();
}

// The grid is emptied first, so ticks are lost and a failing read leaves an empty grid instead of
// lines that no longer fit the filters.
void SourceLinePicker::sprefreshClick()
{
    SetupLineGrid();
    QueryLines();
}

QList<qint64> SourceLinePicker::GetCheckedInterIDs() const
{
    QList<qint64> ids;
    // Stops before the footer. Subtotals, the empty row and lines not yet filled have no check box
    // and are passed over. The ids are read from the cells, which the filler writes before it adds
    // the box.
    for (int r = 1; r < advgrid->footerRow(); ++r) {
        if (!advgrid->hasCheckBox(kPickCheck, r) || !advgrid->checkBoxState(kPickCheck, r))
            continue;
        bool ok = false;
        const qint64 id = advgrid->cells(kPickInterId, r).trimmed().toLongLong(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

void SourceLinePicker::CollectCheckedLines()
{
    for (int r = 1; r < advgrid->footerRow(); ++r) {
        if (!advgrid->hasCheckBox(kPickCheck, r) || !advgrid->checkBoxState(kPickCheck, r))
            continue;
        const QString id = advgrid->cells(kPickInterId, r).trimmed();
        const QString entry = advgrid->cells(kPickEntryId, r).trimmed();
        // Both ids are added or neither, because the caller pairs the two lists by position. A
        // line whose texts could not be read has blank ids and is left out here.
        if (id.isEmpty() || entry.isEmpty())
            continue;
        sInterID << id;
        sEntryID << entry;
    }
}

// Either message leaves the dialog open with the ticks in place and the result lists untouched.
void SourceLinePicker::spImportClick()
{
    const QList<qint64> ids = GetCheckedInterIDs();
    if (ids.isEmpty()) {
        MsgBox::error(this, QStringLiteral("选择一个或几个产品，才可以进行引入！"));
        return;
    }
    // The customers are asked for by bill id, since the grid shows a customer just on a bill's
    // first line and a ticked later line has that cell blank.
    if (customersOf(ids).size() > 1) {
        MsgBox::error(this, QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！"));
        return;
    }
    sInterID.clear();
    sEntryID.clear();
    CollectCheckedLines();
    bOK = true;
    accept();
}

// bOK is cleared explicitly so that the caller can rely on it without looking at the dialog's
// result code.
void SourceLinePicker::spExitClick()
{
    bOK = false;
    reject();
}

void SourceLinePicker::sbexcelClick()
{
    if (m_setup.exportPermission != 0 && !HasPermission(m_setup.exportPermission)) {
        MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return;
    }
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    // Turns the menu entry and the grid on again however the function is left, also when the
    // export throws.
    struct Enable {
        SourceLinePicker* w;
        ~Enable()
        {
            w->sbexcel->setEnabled(true);
            w->advgrid->setEnabled(true);
        }
    } enable{this};
    // The log entry is written after the export reports success, and then only if the setup asks
    // for it.
    if (ExportGridToExcel(*advgrid, TSAVEGRID{QString(), m_setup.exportSheet}, this) && m_setup.exportLogged)
        AddOperationLog(m_setup.caption, QStringLiteral("导出"), QStringLiteral("报表数据导出"));
}
