/*
 * Edits the permissions of one user, module by module. Choosing a tree node fills the grid with
 * the items of that module, or of all child modules of a group, ticked where the user holds them;
 * the grant button writes back the rows then shown. l_UserID and l_UserName must be set before the
 * dialog appears, since the title, the ticks and the writes depend on them. A panel toggled by a
 * double click on the title label replaces a module's items and then reloads the grid.
 */
#include "uniModule.h"

#include "ClassTrees.h"
#include "HandlerGuard.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "PermissionStore.h"
#include "Permissions.h"
#include "grid/StringGrid.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 holds the row number, so the named columns start at 1 and ColCount comes to 4, with
// column 0 included.
enum Col { ColId = 1, ColGranted, ColName, ColCount };

struct ActionRow {
    const char* caption;
    const char* startName;
};
// Entry i belongs to action right::View + i, so the order must not change. The last five start
// without a name, and GenerateModuleItems skips them, even when ticked, until one is typed.
const ActionRow kActions[9] = {{"查看", "查看"},       {"编辑", "编辑"}, {"删除", "删除"},
                               {"打印", "打印(导出)"}, {"特殊项1", ""},  {"特殊项2", ""},
                               {"特殊项3", ""},        {"特殊项4", ""},  {"特殊项5", ""}};

} // namespace

TfrmModule::TfrmModule(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModule"));
    setWindowTitle(QStringLiteral("权限设置"));
    resize(760, 500);
    buildTitleBar();
    buildTreeAndGrid();
    QPushButton* closePanel = buildGenerator();
    // Arranges the widgets made by the three build steps, so it has to follow them.
    layOut();

    // Each connection keeps its own copy of run, which holds only this, so the slots still work
    // after the constructor has returned.
    const auto run = [this](void (TfrmModule::*h)()) { RunHandler(this, [this, h] { (this->*h)(); }); };
    connect(tvproduct, &QTreeWidget::currentItemChanged, this, [run] { run(&TfrmModule::tvproductChange); });
    connect(sbedit, &QPushButton::clicked, this, [run] { run(&TfrmModule::sbeditClick); });
    connect(sbexcel, &QPushButton::clicked, this, [run] { run(&TfrmModule::sbexcelClick); });
    connect(sbexit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [run] { run(&TfrmModule::Button1Click); });
    connect(closePanel, &QPushButton::clicked, pqxgn, &QWidget::hide);

    advgrid->setColCount(ColCount);
    advgrid->setRowCount(2);
}

void TfrmModule::buildTitleBar()
{
    lbTitle = new QLabel(QStringLiteral("  用户权限设置"));
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont big = lbTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbTitle->setFont(big);
    // QLabel has no signal for a double click, so the event is caught in eventFilter.
    lbTitle->installEventFilter(this);

    sbedit = new QPushButton(QStringLiteral("授权"));
    sbedit->setObjectName(QStringLiteral("sbedit"));
    sbexcel = new QPushButton(QStringLiteral("导出"));
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    sbexcel->setToolTip(QStringLiteral("导出EXCEL"));
    sbexit = new QPushButton(QStringLiteral("退出"));
    sbexit->setObjectName(QStringLiteral("sbexit"));
    for (QPushButton* b : {sbedit, sbexcel, sbexit})
        b->setAutoDefault(false);
}

void TfrmModule::buildTreeAndGrid()
{
    tvproduct = new QTreeWidget;
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    tvproduct->setHeaderHidden(true);
    advgrid = new StringGrid;
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setEditable(true);
    // The tick is the only cell a user changes.
    advgrid->setCanEditCellHook([](int col, int row) -> std::optional<bool> { return row > 0 && col == ColGranted; });
}

// The hidden panel that generates permission items; returns its close button.
QPushButton* TfrmModule::buildGenerator()
{
    pqxgn = new QGroupBox(QStringLiteral("选择需生成权限项"));
    pqxgn->setObjectName(QStringLiteral("pqxgn"));
    auto* g = new QGridLayout(pqxgn);
    for (int i = 0; i < 9; ++i) {
        P[i] = new QCheckBox(QString::fromUtf8(kActions[i].caption));
        // Object names carry the action number, P10 to P18, while the arrays are indexed 0 to 8.
        P[i]->setObjectName(QStringLiteral("P%1").arg(right::View + i));
        edP[i] = new QLineEdit(QString::fromUtf8(kActions[i].startName));
        edP[i]->setObjectName(QStringLiteral("edP%1").arg(right::View + i));
        // Two pairs a line keep the panel low beside the grid.
        g->addWidget(P[i], i / 2, (i % 2) * 2);
        g->addWidget(edP[i], i / 2, (i % 2) * 2 + 1);
    }
    Button1 = new QPushButton(QStringLiteral("生成(&S)"));
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* closePanel = new QPushButton(QStringLiteral("关闭"));
    closePanel->setAutoDefault(false);
    // Nine pairs at two a line end with i = 8 in row 4, columns 0 and 1. Columns 2 and 3 of that
    // row are free for the two buttons.
    g->addWidget(Button1, 4, 2);
    g->addWidget(closePanel, 4, 3);
    pqxgn->setVisible(false);
    return closePanel;
}

// The title bar over the module tree beside the grid and the generator.
void TfrmModule::layOut()
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbTitle);
    buttons->addStretch();
    for (QPushButton* b : {sbedit, sbexcel, sbexit})
        buttons->addWidget(b);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(tvproduct);
    auto* right = new QWidget;
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(advgrid, 1);
    rv->addWidget(pqxgn);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 540});
    auto* v = new QVBoxLayout(this);
    v->addLayout(buttons);
    v->addWidget(split, 1);
}

void TfrmModule::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog gets a show event each time it reappears. Loading only on the first one keeps the
    // chosen module and any ticks not yet written.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

bool TfrmModule::eventFilter(QObject* o, QEvent* e)
{
    if (o == lbTitle && e->type() == QEvent::MouseButtonDblClick) {
        toggleGenerator();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmModule::toggleGenerator()
{
    pqxgn->setVisible(!pqxgn->isVisible());
    if (pqxgn->isVisible())
        Button1->setDefault(true);
}

void TfrmModule::FormShow()
{
    // The constructor is given no user, so his name can enter the title only now.
    setWindowTitle(QStringLiteral("权限设置 - 【") + l_UserName + QStringLiteral("】"));
    LoadModuleTree(tvproduct);
    LoadModuleChildren(tvproduct, tvproduct->topLevelItem(0));
    // The grid stays empty until a module is chosen.
    showmodulepermission({});
}

void TfrmModule::tvproductChange()
{
    QTreeWidgetItem* node = tvproduct->currentItem();
    // The signal also arrives without a current item, for instance when the tree is emptied.
    if (!node)
        return;
    const TBases b = classtrees::BasesOf(node);
    // A parent id of 0 marks a group; any other node is a module with items of its own.
    if (b.FParentID != 0) {
        showmodulepermission({b.FClassID});
        return;
    }
    // A group shows the items of its modules, none of its own.
    const QList<int> children = users::ChildModules(b.FClassID);
    // A group without modules leaves the grid as it was.
    if (!children.isEmpty())
        showmodulepermission(children);
}

void TfrmModule::showmodulepermission(const QList<int>& moduleIds)
{
    // Items and grants are both read before the grid is touched, so a DbError leaves the old rows
    // standing.
    const QList<users::PermissionItem> items = users::ModuleItems(moduleIds);
    QList<qint64> ids;
    for (const users::PermissionItem& i : items)
        ids << i.id;
    // One query covers all listed ids, and the loop below only looks them up in the set.
    const QSet<qint64> held = users::UserGrants(l_UserID.toLongLong(), ids);

    advgrid->beginUpdate();
    // Pairs beginUpdate with endUpdate even when a step below throws.
    auto done = qScopeGuard([this] { advgrid->endUpdate(); });
    advgrid->clear();
    advgrid->setColCount(ColCount);
    // Three items need 4 rows, as row 0 is the header. Without items the grid keeps 2, the header
    // and one blank row.
    advgrid->setRowCount(std::max<int>(2, int(items.size()) + 1));
    // Needs one text for every column from 0 to ColCount - 1; a new column in the enum needs its
    // entry here as well.
    const QStringList headers = {QString(), QStringLiteral("权限ID"), QStringLiteral("是/否"),
                                 QStringLiteral("权限名称")};
    for (int c = 0; c < ColCount; ++c) {
        advgrid->setCells(c, 0, headers[c]);
        advgrid->setCellAlignment(c, 0, Qt::AlignCenter);
    }
    advgrid->setColAlignment(ColGranted, Qt::AlignCenter);
    int r = 1;
    for (const users::PermissionItem& i : items) {
        advgrid->setCells(0, r, QString::number(r));
        advgrid->setCells(ColId, r, QString::number(i.id));
        advgrid->addCheckBox(ColGranted, r, held.contains(i.id));
        advgrid->setCells(ColName, r, i.name);
        ++r;
    }
    advgrid->setColWidth(0, 30);
    advgrid->setColWidth(ColId, 80);
    advgrid->setColWidth(ColGranted, 50);
    advgrid->setColWidth(ColName, 260);
}

void TfrmModule::sbeditClick()
{
    QList<users::GrantLine> lines;
    // Only the rows on show are sent, so the user's grants in other modules are not affected.
    for (int r = 1; r <= advgrid->lastDataRow(); ++r) {
        const QString id = advgrid->cells(ColId, r).trimmed();
        // The blank row of an empty grid has no id and must not become a line.
        if (id.isEmpty())
            continue;
        // Unticked rows are sent too, because a line that is not granted is what takes a
        // permission away in WriteGrants.
        lines << users::GrantLine{id.toLongLong(),
                                  advgrid->hasCheckBox(ColGranted, r) && advgrid->checkBoxState(ColGranted, r)};
    }
    users::WriteGrants(l_UserID.toLongLong(), lines);
    MsgBox::information(this, QStringLiteral("权限分配成功。"));
}

void TfrmModule::sbexcelClick()
{
    // Both are disabled during the export so that it cannot be started again and the ticks cannot
    // change meanwhile. The guard enables them again on every way out, an exception included.
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    auto restore = qScopeGuard([this] {
        sbexcel->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid, TSAVEGRID{QString(), QStringLiteral("用户权限-") + l_UserName}, this);
}

void TfrmModule::Button1Click()
{
    // The right is tested when items are about to be written, not when the panel is opened.
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return;
    }
    QTreeWidgetItem* node = tvproduct->currentItem();
    if (!node)
        return;
    const TBases b = classtrees::BasesOf(node);
    QList<users::GeneratorAction> actions;
    // All nine actions go along, ticked or not, and GenerateModuleItems picks those to write. The
    // action number is formed as in buildGenerator, so box, edit and number stay in step.
    for (int i = 0; i < 9; ++i)
        actions << users::GeneratorAction{right::View + i, P[i]->isChecked(), edP[i]->text()};
    users::GenerateModuleItems(b.FClassID, b.FName, actions);
    MsgBox::information(this, QStringLiteral("权限子项生成成功。"));
    // Reads the new items back from the database. The user's grants were left alone, so an item
    // made again under its former id appears ticked if he held it before.
    showmodulepermission({b.FClassID});
}
