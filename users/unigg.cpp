/*
 * Shows the announcements in a read-only grid, filtered by three radio buttons, and starts adding,
 * editing, deleting and exporting them. The grid is rebuilt from the store by reload, at
 * construction, on a filter click and after each change, so it holds no edits of its own. The
 * handlers for a single announcement take its id from a zero-width column of the chosen row. Each
 * button or double-click handler asks for its permission first, and adding, editing and deleting
 * leave an entry in the operation log.
 */
#include "unigg.h"

#include "AnnouncementStore.h"
#include "HandlerGuard.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "grid/StringGrid.h"
#include "uniggADD.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column 0 holds the running number, so the named columns start at 1 and ColCount comes to 10. The
// headers and widths in LoadAnnouncements follow this order; a new column needs an entry in both
// at the same position.
enum Col { ColId = 1, ColValid, ColCaption, ColBeg, ColEnd, ColContent, ColUsers, ColMan, ColDate, ColCount };

const qint32 kOpen = permissionOf(module::Notices, right::View);
const qint32 kEdit = permissionOf(module::Notices, right::Edit);
const qint32 kDelete = permissionOf(module::Notices, right::Delete);

QPushButton* button(const QString& objectName, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption);
    b->setObjectName(objectName);
    // Without a hint the caption doubles as tooltip; only the export button passes its own.
    b->setToolTip(hint.isEmpty() ? caption : hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfrmgg::Tfrmgg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmgg"));
    setWindowTitle(QStringLiteral("公告管理"));
    // Closing the widget deletes it, so it must be created with new, and a pointer kept elsewhere
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    lbTitle = new QLabel(QStringLiteral("  管理公告"));
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont big = lbTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbTitle->setFont(big);
    sbAddGuige = button(QStringLiteral("sbAddGuige"), QStringLiteral("新增"));
    sbdeleteGuige = button(QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"));
    sbexcel = button(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    rball = new QRadioButton(QStringLiteral("所有"));
    rball->setObjectName(QStringLiteral("rball"));
    rbvalid = new QRadioButton(QStringLiteral("生效"));
    rbvalid->setObjectName(QStringLiteral("rbvalid"));
    rbdisvalid = new QRadioButton(QStringLiteral("失效"));
    rbdisvalid->setObjectName(QStringLiteral("rbdisvalid"));
    rball->setChecked(true);

    advgrid = new StringGrid;
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {sbAddGuige, sbdeleteGuige, sbexcel})
        buttons->addWidget(b);
    buttons->addSpacing(24);
    for (QRadioButton* r : {rball, rbvalid, rbdisvalid})
        buttons->addWidget(r);
    buttons->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addWidget(lbTitle);
    v->addLayout(buttons);
    v->addWidget(advgrid, 1);

    // A local of the constructor, so the connections below capture it by value; a reference would
    // dangle once the constructor returns.
    const auto run = [this](auto handler) { RunHandler(this, handler); };
    connect(sbAddGuige, &QPushButton::clicked, this, [this, run] { run([this] { sbAddGuigeClick(); }); });
    connect(sbdeleteGuige, &QPushButton::clicked, this, [this, run] { run([this] { sbdeleteGuigeClick(); }); });
    connect(sbexcel, &QPushButton::clicked, this, [this, run] { run([this] { sbexcelClick(); }); });
    // clicked comes once for each user click, whereas toggled would also fire for the button being
    // switched off and load the list twice.
    for (QRadioButton* r : {rball, rbvalid, rbdisvalid})
        connect(r, &QRadioButton::clicked, this, [this, run] { run([this] { reload(); }); });
    connect(advgrid, &StringGrid::dblClickCell, this,
            [this, run](int col, int row) { run([this, col, row] { advgridDblClickCell(col, row); }); });

    // Runs last, since reload reads the radio buttons and fills the grid created above.
    run([this] { reload(); });
}

int Tfrmgg::chosenFilter() const
{
    // The radio buttons share a parent and exclude each other, so one test each is enough; with
    // rbdisvalid checked the result is 3, and with neither tested button checked it is 1.
    return rbvalid->isChecked() ? 2 : rbdisvalid->isChecked() ? 3 : 1;
}

void Tfrmgg::reload()
{
    LoadAnnouncements(chosenFilter());
}

// Tells the user about a refusal itself, so callers simply return on false.
bool Tfrmgg::allowed(qint32 permission)
{
    if (HasPermission(permission))
        return true;
    MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    return false;
}

void Tfrmgg::LoadAnnouncements(int filter)
{
    // Read before the grid is touched: if loading throws, the old rows are still there. The cast
    // relies on the numbers from chosenFilter matching the values of AnnouncementFilter.
    const QList<users::Announcement> rows = users::LoadAnnouncements(static_cast<users::AnnouncementFilter>(filter));
    advgrid->beginUpdate();
    // Pairs with beginUpdate on every way out, exceptions included; otherwise the grid would be
    // left in its update state.
    auto done = qScopeGuard([this] { advgrid->endUpdate(); });
    advgrid->clear();
    advgrid->setColCount(ColCount);
    // One header row plus the data, but at least two rows: 5 announcements give 6, none give 2.
    // The blank row of an empty list has no id, which the edit and delete handlers check for.
    advgrid->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    const QStringList headers = {QString(),
                                 QStringLiteral("FItemID"),
                                 QStringLiteral("FValid"),
                                 QStringLiteral("标题"),
                                 QStringLiteral("开始日期"),
                                 QStringLiteral("结束日期"),
                                 QStringLiteral("内容"),
                                 QStringLiteral("公告用户"),
                                 QStringLiteral("编辑人"),
                                 QStringLiteral("编辑时间")};
    // Id, validity and both dates get width 0: they are filled but not seen. The id column must
    // stay filled, since editing and deleting read it back.
    const int widths[ColCount] = {30, 0, 0, 200, 0, 0, 420, 100, 60, 70};
    for (int c = 0; c < ColCount; ++c) {
        advgrid->setCells(c, 0, headers[c]);
        advgrid->setCellAlignment(c, 0, Qt::AlignCenter);
        advgrid->setColWidth(c, widths[c]);
    }
    int r = 1;
    for (const users::Announcement& a : rows) {
        advgrid->setCells(0, r, QString::number(r));
        advgrid->setCells(ColId, r, QString::number(a.id));
        advgrid->setCells(ColValid, r, a.valid ? QStringLiteral("1") : QStringLiteral("0"));
        advgrid->setCells(ColCaption, r, a.caption);
        advgrid->setCells(ColBeg, r, a.begDate);
        advgrid->setCells(ColEnd, r, a.endDate);
        advgrid->setCells(ColContent, r, a.content);
        advgrid->setCells(ColUsers, r, a.recipientText);
        advgrid->setCells(ColMan, r, a.createMan);
        advgrid->setCells(ColDate, r, a.createDate);
        ++r;
    }
    advgrid->setDefaultRowHeight(60);
}

void Tfrmgg::sbAddGuigeClick()
{
    if (!allowed(kEdit))
        return;
    TfrmggADD dlg(this);
    dlg.l_IFNEW = true;
    dlg.l_ItemID = QStringLiteral("0");
    dlg.exec();
    // l_IFOK turns true only after the dialog has saved, so cancelling neither reloads nor logs.
    if (dlg.l_IFOK) {
        reload();
        AddOperationLog(windowTitle(), QStringLiteral("新增公告"), QString());
    }
}

void Tfrmgg::advgridDblClickCell(int, int row)
{
    // Tested first, so a double click on the header without it also says so.
    if (!allowed(kEdit))
        return;
    if (row <= 0)
        return;
    // Copied before the dialog opens, because reload rebuilds the grid and the row number may then
    // belong to another announcement.
    const QString id = advgrid->cells(ColId, row).trimmed();
    if (id.isEmpty())
        return;
    TfrmggADD dlg(this);
    dlg.l_IFNEW = false;
    dlg.l_ItemID = id;
    dlg.exec();
    if (dlg.l_IFOK) {
        reload();
        // The title is looked up after saving, so the log carries the new one if it was changed.
        AddOperationLog(windowTitle(), QStringLiteral("编辑公告"), users::AnnouncementTitle(id.toLongLong()));
    }
}

void Tfrmgg::sbdeleteGuigeClick()
{
    if (!allowed(kDelete))
        return;
    const int row = advgrid->row();
    // Row 0 is the header and a negative row means no selection; both give an empty id and end
    // here without a message.
    const QString id = row > 0 ? advgrid->cells(ColId, row).trimmed() : QString();
    if (id.isEmpty())
        return;
    // Fetched before the deletion, as both the question and the log entry need it and the record
    // is gone afterwards.
    const QString title = users::AnnouncementTitle(id.toLongLong());
    if (!MsgBox::question(this, QStringLiteral("确实要删除公告【") + title + QStringLiteral("】吗？")))
        return;
    users::DeleteAnnouncement(id.toLongLong());
    AddOperationLog(windowTitle(), QStringLiteral("删除公告"), title);
    reload();
}

void Tfrmgg::sbexcelClick()
{
    // Whoever may open the list may export it.
    if (!allowed(kOpen))
        return;
    // Neither the button nor the grid takes input while the export runs, so it cannot be started
    // twice or have its rows changed by a double click.
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    // Enables both again however the export ends, also when it throws.
    auto restore = qScopeGuard([this] {
        sbexcel->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid, TSAVEGRID{QString(), QStringLiteral("公告列表")}, this);
}
