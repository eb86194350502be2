/*
 * Puts a ProductBrowser into a window and adds an import button and two menus that act on whole
 * classes or chosen products. The usual path of an action is: run inside browser->guarded, check a
 * permission, ask the browser for the selection, confirm or open a dialog, change the data, then
 * refill the list with ShowClass. The window keeps no selection of its own; each handler asks the
 * browser at the time of the click.
 */
#include "uniProduct.h"

#include "GridSettingOpener.h"
#include "InputBox.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "ProductBrowser.h"
#include "ProductClasses.h"
#include "ProductTree.h"
#include "grid/StringGrid.h"
#include "uniBatchProductPrice.h"
#include "uniChangeProductClass.h"
#include "uniImportProduct.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Asked by the import, price, class change, unit and name handlers. Deleting a class's products
// and the grid settings ask for AdminOnly instead.
const qint32 kEdit = permissionOf(module::Products, right::Edit);
const QString kNotYet = QStringLiteral("尚未提供");

} // namespace

TfrmProduct::TfrmProduct(QWidget* owner) : QWidget(owner)
{
    setWindowTitle(QStringLiteral("物料库"));
    setAttribute(Qt::WA_DeleteOnClose); // closing the window frees it
    browser = new ProductBrowser(ProductBrowserProfile::Browser(), this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(browser);

    sbImport = new QToolButton(this);
    sbImport->setObjectName(QStringLiteral("sbImport"));
    sbImport->setText(QStringLiteral("批量导入 -  物料资料"));
    sbImport->setToolTip(QStringLiteral("批量导入产品资料"));
    browser->leftFoot->addWidget(sbImport);

    sbmore = new QToolButton(this);
    sbmore->setObjectName(QStringLiteral("sbmore"));
    sbmore->setText(QStringLiteral("更多"));
    sbmore->setToolTip(QStringLiteral("更多其它功能"));
    sbmore->setAutoRaise(true);
    browser->titleButtons->addWidget(sbmore);

    pmmore = new QMenu(this);
    mgridsetting = pmmore->addAction(QStringLiteral("表格设置"));
    pmmore->addSeparator();
    nbatchprice = pmmore->addAction(QStringLiteral("批量更新价格"));
    N5 = pmmore->addAction(QStringLiteral("更改选中资料的分类"));
    // QMenu hides the tool tips of its actions by default; without this the reason sbmoreClick
    // gives for a disabled 表格设置 would not be seen.
    pmmore->setToolTipsVisible(true);

    pm = new QMenu(this);
    mniN4 = pm->addAction(QStringLiteral("批量更改计量单位: 扎"));
    tokm = pm->addAction(QStringLiteral("批量更改计量单位: KM"));
    togl = pm->addAction(QStringLiteral("批量更改计量单位: 公里"));
    toqm = pm->addAction(QStringLiteral("批量更改计量单位: 千米"));
    tom = pm->addAction(QStringLiteral("批量更改计量单位: M"));
    tomi = pm->addAction(QStringLiteral("批量更改计量单位: 米"));
    pm->addSeparator();
    N2 = pm->addAction(QStringLiteral("批量更改产品名称"));
    pm->addSeparator();
    N4 = pm->addAction(QStringLiteral("删除该分类下所有资料"));

    // Routes an action through browser->guarded. The handler is captured by value because the
    // connection outlives this constructor; a reference would dangle at the first click.
    auto on = [this](QAction* a, std::function<void()> handler) {
        connect(a, &QAction::triggered, this, [this, handler] { browser->guarded(handler); });
    };
    on(mgridsetting, [this] { mgridsettingClick(); });
    on(N5, [this] { N5Click(); });
    on(nbatchprice, [this] { nbatchpriceClick(); });
    // The second member is the exact text written as the unit, separate from the menu caption.
    // Choosing tokm calls SetClassUnit("KM"), so a changed caption needs the same change here.
    const QList<QPair<QAction*, QString>> units{{mniN4, QStringLiteral("扎")},  {tokm, QStringLiteral("KM")},
                                                {togl, QStringLiteral("公里")}, {toqm, QStringLiteral("千米")},
                                                {tom, QStringLiteral("M")},     {tomi, QStringLiteral("米")}};
    for (const auto& u : units) {
        const QString unit = u.second;
        on(u.first, [this, unit] { SetClassUnit(unit); });
    }
    on(N2, [this] { N2Click(); });
    on(N4, [this] { N4Click(); });
    connect(sbmore, &QToolButton::clicked, this, [this] { sbmoreClick(); });
    connect(sbImport, &QToolButton::clicked, this, [this] { browser->guarded([this] { sbImportClick(); }); });

    // Makes a right click on the tree emit the signal below instead of going to the tree's own
    // context menu handling.
    browser->tvproduct->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates, so the viewport does the
    // mapping. The point only places the menu: the handlers work on the browser's selected class.
    connect(browser->tvproduct, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm->popup(browser->tvproduct->viewport()->mapToGlobal(at)); });
    connect(browser, &ProductBrowser::gridDoubleClicked, this,
            [this] { browser->guarded([this] { browser->EditCurrentProduct(); }); });
}

// Fills the browser on the first show only; showing the window again keeps the list and the
// selection as they are.
void TfrmProduct::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        browser->guarded([this] { FormShow(); });
    }
}

void TfrmProduct::FormShow()
{
    browser->FormShow();
}

// The opener is looked up each time the menu opens, so one registered after this window was built
// still enables the item. The tool tip is set both ways to clear an earlier 尚未提供.
void TfrmProduct::sbmoreClick()
{
    const bool canOpen = HasGridSettingOpener();
    mgridsetting->setEnabled(canOpen);
    mgridsetting->setToolTip(canOpen ? QString() : kNotYet);
    pmmore->popup(QCursor::pos());
}

void TfrmProduct::mgridsettingClick()
{
    if (!browser->allowed(AdminOnly))
        return;
    // The grid keeps its columns until it is filled again.
    OpenGridSetting(this, QStringLiteral("表格设置-物料资料"), QStringLiteral("cqproduct"), QStringLiteral("BASE"));
}

void TfrmProduct::sbImportClick()
{
    if (!browser->allowed(kEdit))
        return;
    const std::optional<TBases> cls = browser->selectedClass();
    if (!cls) {
        // The products go into one class: without a choice nothing could be imported.
        MsgBox::information(this, QStringLiteral("请先在左边选择要导入物料资料的物料分类！"));
        return;
    }
    TfrmImportProduct dlg(window());
    // The dialog gets the target class before exec, the id as text. It is taken from the copy in
    // cls, so it does not follow a later change in the tree.
    dlg.l_ClassID = QString::number(cls->FClassID);
    dlg.l_ClassName = cls->FName;
    dlg.exec();
    AddOperationLog(browser->profile().module, QStringLiteral("批量导入物料资料"));
}

void TfrmProduct::nbatchpriceClick()
{
    if (!browser->allowed(kEdit))
        return;
    TfrmBatchProductPrice dlg(window());
    dlg.exec();
    AddOperationLog(browser->profile().module, QStringLiteral("批量更新物料价格"));
}

// Moves the chosen products to another class. With no class or no product chosen it ends before
// the permission is asked.
void TfrmProduct::N5Click()
{
    const QString id = browser->currentId();
    if (!browser->selectedClass() || id.isEmpty())
        return;
    if (!browser->allowed(kEdit))
        return;
    // Taken before the dialog and the reload: once moved, the products may no longer be in the
    // list of the class shown, and the log row needs their names.
    const QString names = browser->currentNames();
    TfrmChangeProductClass dlg(window());
    dlg.l_ItemID = id;
    dlg.exec();
    // The dialog reports through l_IFOK whether the change was made; otherwise the list is not
    // reloaded and no log row is written.
    if (!dlg.l_IFOK)
        return;
    browser->ShowClass();
    AddOperationLog(browser->profile().module, QStringLiteral("更改资料分类"), names);
}

void TfrmProduct::SetClassUnit(const QString& unit)
{
    // Rewriting a whole class is an edit: it takes the edit permission.
    if (!browser->allowed(kEdit))
        return;
    // A copy of the class, so the question and the update mean the same one. With class 12
    // selected and tokm clicked, the user confirms KM and SetClassUnit(12, "KM") runs.
    const std::optional<TBases> cls = browser->selectedClass();
    if (!cls)
        return;
    if (!MsgBox::question(this, QStringLiteral("物料分类【") + cls->FName
                                    + QStringLiteral("】下所有物料的计量单位将被更改为【") + unit
                                    + QStringLiteral("】，确认继续吗？")))
        return;
    productclasses::SetClassUnit(cls->FClassID, unit);
    browser->ShowClass();
}

// Gives all products of the selected class one name. Cancelling the input box changes nothing,
// while confirming it empty is a request to clear the names and gets a question of its own.
void TfrmProduct::N2Click()
{
    if (!browser->allowed(kEdit))
        return;
    const std::optional<TBases> cls = browser->selectedClass();
    if (!cls)
        return;
    QString name;
    if (!InputBox::getText(this, QStringLiteral("提示"), QStringLiteral("请输入物料名称"), &name))
        return;
    // Trimmed before the choice of question, so input of blanks alone counts as empty and asks
    // about clearing; "  A1 " is shown and stored as "A1".
    name = name.trimmed();
    const QString ask = name.isEmpty() ? QStringLiteral("你没有输入任何文字，物料分类【") + cls->FName
                                             + QStringLiteral("】下所有物料的物料名称将被清空，确认继续吗？")
                                       : QStringLiteral("物料分类【") + cls->FName
                                             + QStringLiteral("】下所有物料的物料名称将被更改为【") + name
                                             + QStringLiteral("】，确认继续吗？");
    if (!MsgBox::question(this, ask))
        return;
    productclasses::SetClassProductName(cls->FClassID, name);
    browser->ShowClass();
}

// Deletes every product of the selected class, hence the stricter AdminOnly check and the question
// naming the class.
void TfrmProduct::N4Click()
{
    if (!browser->allowed(AdminOnly))
        return;
    const std::optional<TBases> cls = browser->selectedClass();
    if (!cls)
        return;
    if (!MsgBox::question(this,
                          QStringLiteral("删除该分类【") + cls->FName + QStringLiteral("】下所有资料，确认继续吗？")))
        return;
    productclasses::DeleteClassProducts(cls->FClassID);
    browser->ShowClass();
    // Written after the deletion, so an exception there leaves no log row for it. The name comes
    // from the copy in cls and does not depend on the reloaded browser.
    AddOperationLog(browser->profile().module, QStringLiteral("删除分类下资料"),
                    QStringLiteral(" 分类名称:") + cls->FName);
}
