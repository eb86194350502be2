/*
 * Manages the user accounts in a grid and opens the dialogs that edit a user, assign permissions
 * or copy them. Every action works on the grid's current row, whose id and name come from
 * currentId and currentName, and the changes themselves are made by the user store or by the
 * dialogs. Handlers that may change an account end in LoadUsers, so the grid is read afresh rather
 * than patched. Buttons, menu entries and the double click reach their handlers through guarded.
 */
#include "uniUser.h"

#include "HandlerGuard.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "UserStore.h"
#include "grid/StringGrid.h"
#include "uniModule.h"
#include "uniPermissionCopy.h"
#include "uniUserEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Serves both as the text LoadUsers writes into the type column and as the value the permission
// handlers compare that cell with, so the two cannot drift apart.
const QString kAdmin = QStringLiteral("系统管理员");

// Column 0 holds the running row number, so the fields start at 1 and ColCount is 7, the number of
// grid columns. The header list in LoadUsers follows this order.
enum Col { ColId = 1, ColCode, ColName, ColValid, ColType, ColDescription, ColCount };

QPushButton* button(const QString& objectName, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption);
    b->setObjectName(objectName);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then
    // trigger one of them, deletion included.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the menu, buttons and grid, connects them and loads the users last, because LoadUsers
// needs the finished grid.
TfrmUser::TfrmUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("用户权限管理"));
    resize(720, 460);

    menu = new QMenuBar(this);
    QMenu* ops = menu->addMenu(QStringLiteral("操作"));
    N4 = ops->addAction(QStringLiteral("清除当前用户密码（设置为空密码）"));
    ops->addSeparator();
    N6 = ops->addAction(QStringLiteral("设置当前用户为生效"));
    N7 = ops->addAction(QStringLiteral("设置当前用户为失效"));
    ops->addSeparator();
    N9 = ops->addAction(QStringLiteral("关闭"));
    QMenu* perms = menu->addMenu(QStringLiteral("权限管理"));
    nfenpeiper = perms->addAction(QStringLiteral("分配权限"));
    ncopyper = perms->addAction(QStringLiteral("权限复制"));
    perms->addSeparator();
    nmodiusername = perms->addAction(QStringLiteral("更改用户名称"));

    lbTitle = new QLabel(QStringLiteral("  用户及权限管理"));
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont big = lbTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbTitle->setFont(big);
    auto* hint = new QLabel(QStringLiteral("(双击用户分配权限)"));

    snnew = button(QStringLiteral("snnew"), QStringLiteral("新增用户"));
    sbdelete = button(QStringLiteral("sbdelete"), QStringLiteral("删除用户"));
    sbexcel = button(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    sbexit = button(QStringLiteral("sbexit"), QStringLiteral("退出"));

    advgrid = new StringGrid;
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->setToolTip(QStringLiteral("双击:为某个用户分配权限"));
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since the actions take a single current row as their user.
    advgrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* top = new QHBoxLayout;
    top->addWidget(lbTitle);
    top->addWidget(hint);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {snnew, sbdelete, sbexcel, sbexit})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* v = new QVBoxLayout(this);
    v->setMenuBar(menu);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addWidget(advgrid, 1);

    connect(snnew, &QPushButton::clicked, this, [this] { guarded(&TfrmUser::snnewClick); });
    connect(sbdelete, &QPushButton::clicked, this, [this] { guarded(&TfrmUser::sbdeleteClick); });
    connect(sbexcel, &QPushButton::clicked, this, [this] { guarded(&TfrmUser::sbexcelClick); });
    connect(sbexit, &QPushButton::clicked, this, &QDialog::reject);
    connect(N4, &QAction::triggered, this, [this] { guarded(&TfrmUser::N4Click); });
    connect(N6, &QAction::triggered, this, [this] { guarded(&TfrmUser::N6Click); });
    connect(N7, &QAction::triggered, this, [this] { guarded(&TfrmUser::N7Click); });
    connect(N9, &QAction::triggered, this, &QDialog::reject);
    connect(nfenpeiper, &QAction::triggered, this, [this] { guarded(&TfrmUser::nfenpeiperClick); });
    connect(ncopyper, &QAction::triggered, this, [this] { guarded(&TfrmUser::ncopyperClick); });
    connect(nmodiusername, &QAction::triggered, this, [this] { guarded(&TfrmUser::nmodiusernameClick); });
    // Double clicking a user does the same as the menu entry for assigning permissions. Row 0 is
    // the header and is ignored.
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        if (row > 0)
            guarded(&TfrmUser::nfenpeiperClick);
    });

    guarded(&TfrmUser::LoadUsers);
    advgrid->setColWidth(ColId, 0);
}

// Takes a pointer to a parameterless member function and calls it on this window inside
// RunHandler, so each connection needs only the handler's name.
void TfrmUser::guarded(void (TfrmUser::*handler)())
{
    RunHandler(this, [this, handler] { (this->*handler)(); });
}

// Rebuilds the grid from the store and puts the cursor back by row position, not by user. The
// users are fetched before the grid is cleared, so a fetch that throws leaves the old list
// standing.
void TfrmUser::LoadUsers()
{
    // Read before the grid is cleared and resized, as either may move the current row.
    const int keepRow = advgrid->row();
    const QList<users::UserRow> rows = users::LoadUsers();
    advgrid->beginUpdate();
    // Ends the update on every way out, including an exception while the rows are written.
    auto done = qScopeGuard([this] { advgrid->endUpdate(); });
    advgrid->clear();
    advgrid->setColCount(ColCount);
    // Header plus one row per user, and at least two rows, so an empty list still leaves one blank
    // row. On that row currentId is empty and the handlers return early.
    advgrid->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    const QStringList headers = {QString(),
                                 QStringLiteral("FUserID"),
                                 QStringLiteral("用户编码"),
                                 QStringLiteral("用户名称"),
                                 QStringLiteral("是否生效"),
                                 QStringLiteral("用户类型"),
                                 QStringLiteral("说明")};
    for (int c = 0; c < ColCount; ++c) {
        advgrid->setCells(c, 0, headers[c]);
        advgrid->setCellAlignment(c, 0, Qt::AlignCenter);
    }
    advgrid->setColAlignment(ColValid, Qt::AlignCenter);
    int r = 1;
    for (const users::UserRow& u : rows) {
        advgrid->setCells(0, r, QString::number(r));
        advgrid->setCells(ColId, r, QString::number(u.id));
        advgrid->setCells(ColCode, r, u.code);
        advgrid->setCells(ColName, r, u.name);
        advgrid->addCheckBox(ColValid, r, u.valid);
        advgrid->setCells(ColType, r, u.admin ? kAdmin : QStringLiteral("普通用户"));
        advgrid->setCells(ColDescription, r, u.description);
        ++r;
    }
    advgrid->setColWidth(0, 30);
    // The id column gets no width but keeps its text, which currentId reads.
    advgrid->setColWidth(ColId, 0);
    advgrid->setColWidth(ColCode, 80);
    advgrid->setColWidth(ColName, 120);
    advgrid->setColWidth(ColValid, 70);
    advgrid->setColWidth(ColType, 90);
    advgrid->setColWidth(ColDescription, 240);
    // With 5 users, deleting the one in row 3 puts the cursor on the user who moved up into row 3.
    // Deleting row 5 leaves a row count of 5, so 5 fails the test and the cursor goes to row 1.
    if (keepRow > 0 && keepRow < advgrid->rowCount())
        advgrid->setCurrentCell(ColName, keepRow);
    else if (!rows.isEmpty())
        advgrid->setCurrentCell(ColName, 1);
}

// Reads the id from the zero-width column. The row test also covers a negative row, so callers
// need only check for an empty result.
QString TfrmUser::currentId() const
{
    const int r = advgrid->row();
    return r > 0 ? advgrid->cells(ColId, r).trimmed() : QString();
}

QString TfrmUser::currentName() const
{
    const int r = advgrid->row();
    return r > 0 ? advgrid->cells(ColName, r) : QString();
}

// Opens the edit dialog with id 0, where nmodiusernameClick passes the id of an existing user. The
// list is reloaded whether the dialog was confirmed or cancelled.
void TfrmUser::snnewClick()
{
    TfrmUserEdit dlg(this);
    dlg.l_UserID = QStringLiteral("0");
    dlg.exec();
    LoadUsers();
}

void TfrmUser::nmodiusernameClick()
{
    const QString id = currentId();
    if (id.isEmpty() || currentName().isEmpty())
        return;
    TfrmUserEdit dlg(this);
    dlg.l_UserID = id;
    dlg.exec();
    LoadUsers();
}

// Checks in order: a row with a user, not the logged-in user, not the last valid administrator,
// then the confirmation. The first checks spare the user a question whose answer would be refused.
void TfrmUser::sbdeleteClick()
{
    const QString id = currentId();
    const QString name = currentName();
    if (id.isEmpty())
        return;
    if (users::IsLoggedInName(name)) {
        MsgBox::information(this, QStringLiteral("当前登录用户不能删除！"));
        return;
    }
    const std::optional<users::UserRow> u = users::FindUser(id.toLongLong());
    // Blocks only a valid administrator with no other valid one beside it; with a second valid
    // administrator, or if this one is already invalid, the deletion goes on. A user no longer
    // found also passes, leaving the decision to DeleteUser.
    if (u && u->admin && u->valid && users::ValidAdminsOtherThan(u->id) < 1) {
        MsgBox::information(this, QStringLiteral("系统管理员不能删除！"));
        return;
    }
    if (!MsgBox::question(this, QStringLiteral("确实要删除用户【") + name + QStringLiteral("】吗？")))
        return;
    // Asked again inside the deletion: another machine may have changed things meanwhile.
    const QString refused = users::DeleteUser(id.toLongLong());
    // An empty string means the deletion was carried out; otherwise it is the reason to show. The
    // list is reloaded in both cases, since a refusal can mean that the grid is out of date.
    if (!refused.isEmpty())
        MsgBox::information(this, refused);
    LoadUsers();
}

// Clears the password of the current user after a confirmation that names the account.
void TfrmUser::N4Click()
{
    const QString id = currentId();
    if (id.isEmpty())
        return;
    if (!MsgBox::question(this, QStringLiteral("确实要清除用户【") + currentName() + QStringLiteral("】的密码吗？")))
        return;
    users::ClearPassword(id.toLongLong());
    LoadUsers();
}

void TfrmUser::N6Click()
{
    setValid(true);
}

void TfrmUser::N7Click()
{
    setValid(false);
}

// Shared by N6Click and N7Click, which differ only in the flag. The store has the last word: a
// non-empty answer is its reason for refusing and is shown before the reload.
void TfrmUser::setValid(bool valid)
{
    const QString id = currentId();
    const QString name = currentName();
    if (id.isEmpty())
        return;
    if (name.toUpper() == kAdmin) {
        MsgBox::information(this, QStringLiteral("系统管理员不允许进行此设置！"));
        return;
    }
    const QString question = QStringLiteral("确实要使用户【") + name
                             + (valid ? QStringLiteral("】生效吗？") : QStringLiteral("】失效吗？"));
    if (!MsgBox::question(this, question))
        return;
    const QString refused = users::SetValid(id.toLongLong(), valid);
    if (!refused.isEmpty())
        MsgBox::information(this, refused);
    LoadUsers();
}

// Reached from the menu and from a double click on a row. Whether the user is an administrator is
// judged by the type cell, that is, as of the last load.
void TfrmUser::nfenpeiperClick()
{
    const QString id = currentId();
    const QString name = currentName();
    if (id.isEmpty() || name.isEmpty())
        return;
    if (advgrid->cells(ColType, advgrid->row()) == kAdmin) {
        MsgBox::information(this, QStringLiteral("系统管理员无须分配权限。"));
        return;
    }
    // The id and name must be set before exec. No reload follows, because the grid shows nothing
    // about permissions.
    TfrmModule dlg(this);
    dlg.l_UserID = id;
    dlg.l_UserName = name;
    dlg.exec();
}

// Opens the copy dialog with the current row as the source; the receiving user is chosen there.
// Administrators are turned away as a source by the same cell test as in nfenpeiperClick.
void TfrmUser::ncopyperClick()
{
    const QString id = currentId();
    const QString name = currentName();
    if (id.isEmpty() || name.isEmpty())
        return;
    if (advgrid->cells(ColType, advgrid->row()) == kAdmin) {
        MsgBox::information(this, QStringLiteral("系统管理员权限不允许复制！"));
        return;
    }
    TfrmPermissionCopy dlg(this);
    dlg.l_UserID = id;
    dlg.l_UserName = name;
    dlg.exec();
}

void TfrmUser::sbexcelClick()
{
    sbexcel->setEnabled(false);
    // The grid is disabled along with the button, so no double click can open the permission
    // window while its cells are being exported.
    advgrid->setEnabled(false);
    // Enables both again however the export ends; without it an exception would leave the grid
    // unusable.
    auto restore = qScopeGuard([this] {
        sbexcel->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid, TSAVEGRID{QString(), QStringLiteral("用户及权限管理")}, this);
}
