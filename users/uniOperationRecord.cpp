/*
 * Shows logged operations in a grid, filtered by a span of days and a user name, with deletion by
 * the same filter and export of the grid. The constructor builds the controls, lays them out,
 * wires them and then fills in the starting filter through FormShow, so the grid stays empty until
 * a search is run. A search goes from the pickers and user box through sbsearchClick to
 * LoadOperationLog, which rewrites the grid from the store's rows. The quick date menu sets the
 * pickers first and then takes the same path, and a deletion ends in a fresh search.
 */
#include "uniOperationRecord.h"

#include "HandlerGuard.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "OperationLogStore.h"
#include "SysParas.h"
#include "grid/StringGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

// Grid columns. Numbering starts at 1 because column 0 holds the running row number, so ColCount
// comes to 7 and already includes that column. The header list in LoadOperationLog must keep this
// order and length.
enum Col { ColId = 1, ColTime, ColUser, ColModule, ColFunction, ColMemo, ColCount };
constexpr int kMinWidth = 700;

// An empty hint falls back to the caption, so the button still has a tooltip.
QPushButton* button(const QString& objectName, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption);
    b->setObjectName(objectName);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    b->setAutoDefault(false);
    return b;
}

QDateEdit* datePicker(const QString& objectName)
{
    auto* d = new QDateEdit;
    d->setObjectName(objectName);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

// The window deletes itself when closed, so it must be created with new and no pointer to it may
// be used after that. The build order matters: layOut and connectQuickDates use the pointers that
// buildControls sets, and FormShow writes into the finished controls.
TfrmOperationRecord::TfrmOperationRecord(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOperationRecord"));
    setWindowTitle(QStringLiteral("系统操作日志"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    layOut();
    connectQuickDates();
    // Wraps a slot's work in RunHandler with this window as its owner; the generic parameter lets
    // one wrapper serve every lambda below.
    const auto run = [this](auto handler) { RunHandler(this, handler); };
    connect(sbsearch, &QPushButton::clicked, this, [this, run] { run([this] { sbsearchClick(); }); });
    connect(sbdelete, &QPushButton::clicked, this, [this, run] { run([this] { sbdeleteClick(); }); });
    connect(sbexcel, &QPushButton::clicked, this, [this, run] { run([this] { sbexcelClick(); }); });

    resize(kMinWidth, 480);
    run([this] { FormShow(); });
}

// Creates the controls without parents, except the menu. They become children of the window when
// layOut puts them into its layout; the menu goes into no layout, so it gets the window as parent
// here to be freed with it.
void TfrmOperationRecord::buildControls()
{
    ptitle = new QLabel(QStringLiteral(" 操作日志列表"));
    ptitle->setObjectName(QStringLiteral("ptitle"));
    QFont big = ptitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    ptitle->setFont(big);

    spb = button(QStringLiteral("spb"), QStringLiteral("快捷日期"));
    quickDates = new QMenu(this);
    ntoday = quickDates->addAction(QStringLiteral("今日"));
    ntoyestory = quickDates->addAction(QStringLiteral("昨天"));
    ntotwoday = quickDates->addAction(QStringLiteral("近两日"));
    ntothreeday = quickDates->addAction(QStringLiteral("近三日"));
    ntoweek = quickDates->addAction(QStringLiteral("今周"));
    ntomonth = quickDates->addAction(QStringLiteral("今月"));
    ntoyear = quickDates->addAction(QStringLiteral("今年"));
    dtpfrom = datePicker(QStringLiteral("dtpfrom"));
    dtpend = datePicker(QStringLiteral("dtpend"));
    edusername = new QComboBox;
    edusername->setObjectName(QStringLiteral("edusername"));
    // Editable, so a name that is not in the list can be typed as the filter.
    edusername->setEditable(true);
    edusername->setMinimumWidth(120);
    sbsearch = button(QStringLiteral("sbsearch"), QStringLiteral("查询"), QStringLiteral("搜索"));
    sbdelete = button(QStringLiteral("sbdelete"), QStringLiteral("删除日志"));
    sbexcel = button(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));

    advgrid = new StringGrid;
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// The title, the bar of dates, user and buttons, and the grid.
void TfrmOperationRecord::layOut()
{
    auto* bar = new QHBoxLayout;
    bar->addWidget(spb);
    bar->addWidget(new QLabel(QStringLiteral("从")));
    bar->addWidget(dtpfrom);
    bar->addWidget(new QLabel(QStringLiteral("到")));
    bar->addWidget(dtpend);
    bar->addWidget(new QLabel(QStringLiteral("用户名称:")));
    bar->addWidget(edusername);
    for (QPushButton* b : {sbsearch, sbdelete, sbexcel})
        bar->addWidget(b);
    bar->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addWidget(ptitle);
    v->addLayout(bar);
    v->addWidget(advgrid, 1);
}

// Each menu entry is tied to a function that turns a given day into a first and last day, both
// inclusive. The shared lambda calls it and passes the pair to quickDate.
void TfrmOperationRecord::connectQuickDates()
{
    connect(spb, &QPushButton::clicked, this, [this] { quickDates->popup(QCursor::pos()); });
    // The pickers take the day of the click, not of the window's opening.
    const auto item = [this](QAction* a, std::function<QPair<QDate, QDate>(const QDate& today)> range) {
        connect(a, &QAction::triggered, this, [this, range] {
            const QPair<QDate, QDate> r = range(QDate::currentDate());
            RunHandler(this, [this, r] { quickDate(r.first, r.second); });
        });
    };
    item(ntoday, [](const QDate& d) { return qMakePair(d, d); });
    item(ntoyestory, [](const QDate& d) { return qMakePair(d.addDays(-1), d.addDays(-1)); });
    item(ntotwoday, [](const QDate& d) { return qMakePair(d.addDays(-1), d); });
    // Three days counting today: on the 10th the range runs from the 8th to the 10th.
    item(ntothreeday, [](const QDate& d) { return qMakePair(d.addDays(-2), d); });
    item(ntoweek, [](const QDate& d) {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday. A Wednesday (3) steps back 2 days and
        // a Sunday 6, so Sunday closes the week instead of opening the next one.
        const QDate monday = d.addDays(1 - d.dayOfWeek());
        return qMakePair(monday, monday.addDays(6));
    });
    item(ntomonth, [](const QDate& d) {
        const QDate first(d.year(), d.month(), 1);
        // The last day is found as the day before the next month's first, which gives 28, 29, 30
        // or 31 without a table. The range may end after today.
        return qMakePair(first, first.addMonths(1).addDays(-1));
    });
    item(ntoyear, [](const QDate& d) { return qMakePair(QDate(d.year(), 1, 1), QDate(d.year(), 12, 31)); });
}

// The resize call below sends another resize event, but that one arrives with the minimum width,
// fails the test and so ends the recursion. A maximized window is left alone because its size is
// not its own to choose.
void TfrmOperationRecord::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Narrower than its bar of controls it is of no use: widen it again.
    if (e->size().width() < kMinWidth && !isMaximized())
        resize(kMinWidth, e->size().height());
}

// Prepares the filter without searching. The span reaches back by the configured number of days: a
// setting of 3 starts three days before today, and text that is not a number gives today alone.
void TfrmOperationRecord::FormShow()
{
    edusername->clear();
    edusername->addItems(users::LogUserNames());
    // Adding items to an empty combo box selects the first one, which would preset a user filter;
    // the selection and the edit text are both cleared to begin with no name.
    edusername->setCurrentIndex(-1);
    edusername->setEditText(QString());
    bool ok = false;
    const int days = SysParas.AutoSearchDay.trimmed().toInt(&ok);
    const QDate today = QDate::currentDate();
    dtpfrom->setDate(today.addDays(-(ok ? days : 0)));
    dtpend->setDate(today);
    advgrid->setColCount(ColCount);
    advgrid->setRowCount(2);
}

// Both pickers must be set before the search, since sbsearchClick reads its range from them.
void TfrmOperationRecord::quickDate(const QDate& from, const QDate& to)
{
    dtpfrom->setDate(from);
    dtpend->setDate(to);
    sbsearchClick();
}

// Runs the search with the filter as it stands in the controls. The button is disabled meanwhile,
// which blocks a second click on it.
void TfrmOperationRecord::sbsearchClick()
{
    sbsearch->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on every way out, also when loading throws. Override cursors are stacked, so the one
    // set above needs exactly one restore or the wait cursor would stay.
    auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        sbsearch->setEnabled(true);
    });
    LoadOperationLog(dtpfrom->date(), dtpend->date(), edusername->currentText().trimmed());
    // Has to follow the load, because fitting the columns to their contents there gives the id
    // column a width again.
    advgrid->setColWidth(ColId, 0);
}

// Replaces the whole grid by the matching entries. The rows are fetched before the grid is
// touched, so a fetch that throws leaves the earlier result on display.
void TfrmOperationRecord::LoadOperationLog(const QDate& from, const QDate& to, const QString& user)
{
    const QList<users::LogEntry> rows = users::LoadOperationLog(from, to, user);
    advgrid->beginUpdate();
    // Closes the update if filling the grid throws; the normal path closes it by hand further
    // down.
    auto done = qScopeGuard([this] { advgrid->endUpdate(); });
    advgrid->clear();
    advgrid->setColCount(ColCount);
    // One header row plus one per entry, but at least two rows: 5 entries give 6 rows, and no
    // entries give the header with one blank row.
    advgrid->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    const QStringList headers = {QString(),
                                 QStringLiteral("FItemID"),
                                 QStringLiteral("时间"),
                                 QStringLiteral("用户名称"),
                                 QStringLiteral("功能模块"),
                                 QStringLiteral("操作"),
                                 QStringLiteral("备注")};
    for (int c = 0; c < ColCount; ++c) {
        advgrid->setCells(c, 0, headers[c]);
        advgrid->setCellAlignment(c, 0, Qt::AlignCenter);
    }
    int r = 1;
    for (const users::LogEntry& e : rows) {
        advgrid->setCells(0, r, QString::number(r));
        advgrid->setCells(ColId, r, QString::number(e.id));
        advgrid->setCells(ColTime, r, e.time);
        advgrid->setCells(ColUser, r, e.userName);
        advgrid->setCells(ColModule, r, e.module);
        advgrid->setCells(ColFunction, r, e.function);
        advgrid->setCells(ColMemo, r, e.memo);
        ++r;
    }
    // The update is ended here rather than at the end of the scope so that the widths are measured
    // afterwards. Dismissing the guard first keeps endUpdate from being called twice.
    done.dismiss();
    advgrid->endUpdate();
    // Widths fitted to what was loaded.
    advgrid->view()->resizeColumnsToContents();
}

// Deletes by the dates and user in the controls at this moment, not by the selected rows or by
// what the grid was last filled with. The search afterwards uses the same filter and shows what is
// left.
void TfrmOperationRecord::sbdeleteClick()
{
    if (!MsgBox::question(this, QStringLiteral("确实要删除操作日志吗？")))
        return;
    users::DeleteOperationLog(dtpfrom->date(), dtpend->date(), edusername->currentText().trimmed());
    sbsearchClick();
}

// Exports the grid as loaded, without a new search, under the window's title text. The guard
// enables the button again even if the export throws.
void TfrmOperationRecord::sbexcelClick()
{
    sbexcel->setEnabled(false);
    auto restore = qScopeGuard([this] { sbexcel->setEnabled(true); });
    ExportGridToExcel(*advgrid, TSAVEGRID{QString(), ptitle->text()}, this);
}
