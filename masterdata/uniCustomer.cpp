/*
 * Configures the shared class-and-record window for customers and suppliers and adds the commands
 * that belong to them. customerSetup supplies the texts, rights and data functions; the
 * constructor puts buttons and menus into the frame the base class built. Adding and deleting go
 * straight to the base class, which gets its dialogs through makeClassDialog and runRecordDialog.
 * Import, moving a record and emptying a class are handled here, each behind its own permission
 * test.
 */
#include "uniCustomer.h"

#include "GridSettingOpener.h"
#include "MsgBox.h"
#include "PartnerStore.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "uniAddCustomerClass.h"
#include "uniChangeCustomerClass.h"
#include "uniImportCustomer.h"
#include "uniModCustomer.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// One key for two uses: the table of the window setup and the layout opened by mgridsettingClick.
// Both must name the same layout, or the settings would change another grid.
const QString kLayout = QStringLiteral("picuslink");

// Builds the settings by value, since they are needed as a constructor argument of the base class,
// before any member of TfrmCustomer exists.
ClassRecordSetup customerSetup()
{
    ClassRecordSetup s;
    s.caption = QStringLiteral("商户资料");
    s.header = QStringLiteral("  管理商户资料");
    s.table = kLayout;
    s.store = flatclasses::Table::Customer;
    s.loadTree = LoadCustomerClassTree;
    // The lambdas leave out the last argument of ClassList and Search, which the customer picker
    // passes as true to leave suppliers out. This window manages both kinds.
    s.classList = [](const QStringList& fields, qint32 cls) { return partners::ClassList(fields, cls); };
    s.search = [](const QStringList& fields, const QString& text) { return partners::Search(fields, text); };
    s.editRight = permissionOf(module::Partners, right::Edit);
    s.deleteRight = permissionOf(module::Partners, right::Delete);
    s.exportRight = permissionOf(module::Partners, right::Export);
    s.addClassCaption = QStringLiteral("新增商户分类");
    s.editClassCaption = QStringLiteral("编辑商户分类");
    s.deleteClassCaption = QStringLiteral("删除商户分类");
    s.addClassLog = QStringLiteral("新增商户分类");
    s.editClassLog = QStringLiteral("编辑商户分类");
    s.deleteClassLog = QStringLiteral("删除商户分类");
    // The %1 is the place for the class name and must survive any change of the text.
    s.deleteClassQuestion = QStringLiteral("确实要删除商户分类【%1】吗？");
    s.addRecordLog = QStringLiteral("新增商户");
    s.editRecordLog = QStringLiteral("编辑商户");
    s.deleteRecordLog = QStringLiteral("删除商户");
    s.deleteRecordQuestion = QStringLiteral("确实要删除商户【%1】吗？");
    s.chooseClassFirst = QStringLiteral("请先在左边选择新商户所属的商户分类！");
    s.sheetTitle = QStringLiteral("商户清单");
    s.exportLog = QStringLiteral("导出商户资料");
    return s;
}

} // namespace

TfrmCustomer::TfrmCustomer(QWidget* parent) : ClassRecordWindow(customerSetup(), parent)
{
    // The tree belongs to the base frame; this is a second pointer to it under the name used in
    // this window.
    tvcustomer = m_frame.tree;
    tvcustomer->setObjectName(QStringLiteral("tvcustomer"));

    sbAddGuige = MakeButton(this, QStringLiteral("sbAddGuige"), QStringLiteral("新增"), QStringLiteral("新增商户"));
    sbdeleteGuige = MakeButton(this, QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"),
                               QStringLiteral("删除商户"));
    sbexcel = MakeButton(this, QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    sbImport = MakeButton(this, QStringLiteral("sbImport"), QStringLiteral("批量导入 - 商户资料"),
                          QStringLiteral("批量导入客户"));
    sbmore = MakeButton(this, QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"));
    // This order is the order on the screen. The stretch added after the loop keeps the buttons
    // together at the start of the row.
    for (QPushButton* b : {sbAddGuige, sbdeleteGuige, sbexcel, sbImport, sbmore})
        m_frame.buttons->addWidget(b);
    m_frame.buttons->addStretch();

    pmmore = new QMenu(this);
    mgridsetting = pmmore->addAction(QStringLiteral("表格设置"));
    mgridsetting->setObjectName(QStringLiteral("mgridsetting"));
    // Without a registered opener the menu entry stays visible but disabled, so mgridsettingClick
    // is not reached from it.
    if (!HasGridSettingOpener()) {
        mgridsetting->setEnabled(false);
        mgridsetting->setToolTip(QStringLiteral("尚未提供"));
    }
    mniN2 = pmmore->addAction(QStringLiteral("更改选中资料分类"));
    mniN2->setObjectName(QStringLiteral("mniN2"));
    pm = new QMenu(this);
    mniN4 = pm->addAction(QStringLiteral("删除该分类下所有资料"));
    mniN4->setObjectName(QStringLiteral("mniN4"));
    // With this policy Qt emits customContextMenuRequested, which the last connection below
    // answers with the menu pm. Under the default policy the signal would not come.
    tvcustomer->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(tvcustomer, &QTreeWidget::currentItemChanged, this, guarded(this, &TfrmCustomer::tvcustomerChange));
    connect(sbAddGuige, &QPushButton::clicked, this, guarded(this, &TfrmCustomer::sbAddGuigeClick));
    connect(sbdeleteGuige, &QPushButton::clicked, this, guarded(this, &TfrmCustomer::sbdeleteGuigeClick));
    connect(sbexcel, &QPushButton::clicked, this, guarded(this, &TfrmCustomer::sbexcelClick));
    connect(sbmore, &QPushButton::clicked, this, guarded(this, &TfrmCustomer::sbmoreClick));
    connect(sbImport, &QPushButton::clicked, this, guarded(this, &TfrmCustomer::sbImportClick));
    connect(mgridsetting, &QAction::triggered, this, guarded(this, &TfrmCustomer::mgridsettingClick));
    connect(mniN2, &QAction::triggered, this, guarded(this, &TfrmCustomer::mniN2Click));
    connect(mniN4, &QAction::triggered, this, guarded(this, &TfrmCustomer::mniN4Click));
    connect(tvcustomer, &QWidget::customContextMenuRequested, this, [this] { pm->popup(QCursor::pos()); });
}

TfrmCustomer::~TfrmCustomer() = default;

// The caller owns the dialog through the unique_ptr, although the window is its parent too.
// Deleting it first is fine, because a QObject then removes itself from its parent's children.
std::unique_ptr<ClassNameDialog> TfrmCustomer::makeClassDialog()
{
    return std::make_unique<TfrmAddCustomerClass>(this);
}

QString TfrmCustomer::runRecordDialog(bool isNew, const QString& itemId, const QString& parentId)
{
    return RunRecordEditor<TfrmModCustomer>(this, isNew, itemId, parentId);
}

void TfrmCustomer::tvcustomerChange()
{
    showSelectedClass();
}

void TfrmCustomer::sbAddGuigeClick()
{
    addRecord();
}

void TfrmCustomer::sbdeleteGuigeClick()
{
    deleteRecord();
}

// Tests the edit right first and the class second, so a user without the right is not asked to
// choose a class. The import dialog gets the class id as text and the class name.
void TfrmCustomer::sbImportClick()
{
    if (!allowed(m_setup.editRight))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls)) {
        // The records go into one class: without a choice nothing could be imported.
        MsgBox::information(this, QStringLiteral("请先在左边选择要导入商户资料的商户分类！"));
        return;
    }
    TfrmImportCustomer dlg(window());
    dlg.l_ClassID = QString::number(cls.FClassID);
    dlg.l_ClassName = cls.FName;
    dlg.exec();
    log(QStringLiteral("批量导入商户资料"));
}

void TfrmCustomer::sbmoreClick()
{
    pmmore->popup(QCursor::pos());
}

// Changing the grid layout is kept to administrators, unlike the other commands of this menu,
// which ask for the edit right.
void TfrmCustomer::mgridsettingClick()
{
    if (!allowed(AdminOnly))
        return;
    OpenGridSetting(this, QStringLiteral("表格设置-商户资料"), kLayout, QStringLiteral("BASE"));
}

// Moves the current record to another class. It needs a selected class and a current row, and
// returns silently if either is missing; the right is tested after that.
void TfrmCustomer::mniN2Click()
{
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    const QString id = m_list->currentId();
    if (id.isEmpty())
        return;
    if (!allowed(m_setup.editRight))
        return;
    // The name is read before the move, because showClass below reloads the list and the record
    // may no longer be in it.
    const QString name = m_list->currentName();
    TfrmChangeCustomerClass dlg(this);
    dlg.l_ItemID = id;
    dlg.exec();
    // l_IFOK tells whether the move was saved. After a cancel the list is not reloaded and no log
    // entry is written.
    if (!dlg.l_IFOK)
        return;
    m_list->showClass();
    log(QStringLiteral("更改资料分类"), name);
}

// Deletes the records of the selected class after a question that names the class. The class
// itself is not deleted here; the list is then shown again and the log gets the class name.
void TfrmCustomer::mniN4Click()
{
    if (!allowed(AdminOnly))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    // For a class named A the user reads 删除该分类【A】下所有资料，确认继续吗？ Anything but a yes leaves the
    // records alone.
    if (!MsgBox::question(this, QStringLiteral("删除该分类【%1】下所有资料，确认继续吗？").arg(cls.FName)))
        return;
    flatclasses::DeleteClassRecords(flatclasses::Table::Customer, cls.FClassID);
    m_list->showClass();
    log(QStringLiteral("删除分类下资料"), QStringLiteral(" 分类名称:") + cls.FName);
}
