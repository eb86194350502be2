#include "uniCustomer.h"

#include "BrowserFrame.h"
#include "ClassBrowser.h"
#include "FlatClasses.h"
#include "GridLayouts.h"
#include "GridSettingOpener.h"
#include "HandlerGuard.h"
#include "Lookups.h"
#include "MsgBox.h"
#include "PartnerStore.h"
#include "Permissions.h"
#include "uniAddCustomerClass.h"
#include "uniChangeCustomerClass.h"
#include "uniModCustomer.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

const QString kCaption = QStringLiteral("商户资料");
const QString kLayout = QStringLiteral("picuslink");
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

constexpr qint32 kEdit = 100311;
constexpr qint32 kDelete = 100312;
constexpr qint32 kExport = 100313;

} // namespace

TfrmCustomer::TfrmCustomer(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    const BrowserFrame f = BuildBrowserFrame(this, QStringLiteral("  管理商户资料"), QString());
    lbTitle = f.header;
    tvcustomer = f.tree;
    tvcustomer->setObjectName(QStringLiteral("tvcustomer"));
    edsearch = f.search;
    sbsearch = f.searchButton;
    advgrid = f.grid;
    m_list = std::make_unique<ClassBrowser>(f, QStringLiteral("picuslink"), LoadCustomerClassTree,
                                            [](const QStringList& fields, qint32 cls) { return partners::ClassList(fields, cls); },
                                            [](const QStringList& fields, const QString& text) { return partners::Search(fields, text); });

    sbaddclass = MakeButton(this, QStringLiteral("sbaddclass"), QStringLiteral("新增商户分类"));
    sbedit = MakeButton(this, QStringLiteral("sbedit"), QStringLiteral("编辑商户分类"));
    sbdelete = MakeButton(this, QStringLiteral("sbdelete"), QStringLiteral("删除商户分类"));
    f.classButtons->addWidget(sbaddclass);
    f.classButtons->addWidget(sbedit);
    f.classButtons->addWidget(sbdelete);

    sbAddGuige = MakeButton(this, QStringLiteral("sbAddGuige"), QStringLiteral("新增"), QStringLiteral("新增商户"));
    sbdeleteGuige = MakeButton(this, QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"), QStringLiteral("删除商户"));
    sbexcel = MakeButton(this, QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    sbImport = MakeButton(this, QStringLiteral("sbImport"), QStringLiteral("批量导入 - 商户资料"), QStringLiteral("批量导入客户"));
    sbmore = MakeButton(this, QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"));
    for (QPushButton* b : {sbAddGuige, sbdeleteGuige, sbexcel, sbImport, sbmore})
        f.buttons->addWidget(b);
    f.buttons->addStretch();
    // The import window is not built yet.
    sbImport->setEnabled(false);
    sbImport->setToolTip(QStringLiteral("尚未提供"));

    pmmore = new QMenu(this);
    mgridsetting = pmmore->addAction(QStringLiteral("表格设置"));
    mgridsetting->setObjectName(QStringLiteral("mgridsetting"));
    if (!HasGridSettingOpener()) {
        mgridsetting->setEnabled(false);
        mgridsetting->setToolTip(QStringLiteral("尚未提供"));
    }
    mniN2 = pmmore->addAction(QStringLiteral("更改选中资料分类"));
    mniN2->setObjectName(QStringLiteral("mniN2"));
    pm = new QMenu(this);
    mniN4 = pm->addAction(QStringLiteral("删除该分类下所有资料"));
    mniN4->setObjectName(QStringLiteral("mniN4"));
    tvcustomer->setContextMenuPolicy(Qt::CustomContextMenu);

    auto on = [this](auto handler) { return [this, handler] { RunHandler(this, [this, handler] { (this->*handler)(); }); }; };
    connect(tvcustomer, &QTreeWidget::currentItemChanged, this, on(&TfrmCustomer::tvcustomerChange));
    connect(edsearch, &QLineEdit::returnPressed, this, on(&TfrmCustomer::sbsearchClick));
    connect(sbsearch, &QPushButton::clicked, this, on(&TfrmCustomer::sbsearchClick));
    connect(sbaddclass, &QPushButton::clicked, this, on(&TfrmCustomer::sbaddclassClick));
    connect(sbedit, &QPushButton::clicked, this, on(&TfrmCustomer::sbeditClick));
    connect(sbdelete, &QPushButton::clicked, this, on(&TfrmCustomer::sbdeleteClick));
    connect(sbAddGuige, &QPushButton::clicked, this, on(&TfrmCustomer::sbAddGuigeClick));
    connect(sbdeleteGuige, &QPushButton::clicked, this, on(&TfrmCustomer::sbdeleteGuigeClick));
    connect(sbexcel, &QPushButton::clicked, this, on(&TfrmCustomer::sbexcelClick));
    connect(sbmore, &QPushButton::clicked, this, on(&TfrmCustomer::sbmoreClick));
    connect(mgridsetting, &QAction::triggered, this, on(&TfrmCustomer::mgridsettingClick));
    connect(mniN2, &QAction::triggered, this, on(&TfrmCustomer::mniN2Click));
    connect(mniN4, &QAction::triggered, this, on(&TfrmCustomer::mniN4Click));
    connect(tvcustomer, &QWidget::customContextMenuRequested, this, [this] { pm->popup(QCursor::pos()); });
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        if (row >= 1)
            RunHandler(this, [this] { advgridDblClick(); });
    });
}

TfrmCustomer::~TfrmCustomer() = default;

QString TfrmCustomer::currentId() const
{
    return m_list->currentId();
}

QString TfrmCustomer::currentName() const
{
    return m_list->currentName();
}

void TfrmCustomer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmCustomer::FormShow()
{
    m_list->loadTree();
    m_list->selectFirstOfSeveral();
}

bool TfrmCustomer::allowed(qint32 permission)
{
    if (HasPermission(permission))
        return true;
    MsgBox::information(this, kRefused);
    return false;
}

void TfrmCustomer::log(const QString& function, const QString& memo)
{
    AddOperationLog(kCaption, function, memo);
}

void TfrmCustomer::tvcustomerChange()
{
    TBases cls;
    if (m_list->selectedClass(&cls))
        m_list->showClass();
}

void TfrmCustomer::sbsearchClick()
{
    m_list->search();
}

void TfrmCustomer::sbaddclassClick()
{
    if (!allowed(kEdit))
        return;
    TfrmAddCustomerClass dlg(this);
    dlg.l_IFNEW = true;
    dlg.exec();
    if (dlg.l_IFOK)
        m_list->loadTree();
    log(QStringLiteral("新增商户分类"));
}

void TfrmCustomer::sbeditClick()
{
    if (!allowed(kEdit))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    TfrmAddCustomerClass dlg(this);
    dlg.l_IFNEW = false;
    dlg.l_ClassID = QString::number(cls.FClassID);
    dlg.l_Name = cls.FName;
    dlg.exec();
    if (dlg.l_IFOK)
        m_list->loadTree();
    log(QStringLiteral("编辑商户分类"), cls.FName);
}

void TfrmCustomer::sbdeleteClick()
{
    if (!allowed(kDelete))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    if (!MsgBox::question(this, QStringLiteral("确实要删除商户分类【%1】吗？").arg(cls.FName)))
        return;
    const QString refusal = flatclasses::DeleteClass(flatclasses::Table::Customer, cls.FClassID, cls.FName);
    if (!refusal.isEmpty()) {
        MsgBox::information(this, refusal);
        return;
    }
    m_list->loadTree();
    log(QStringLiteral("删除商户分类"), cls.FName);
}

void TfrmCustomer::sbAddGuigeClick()
{
    if (!allowed(kEdit))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    TfrmModCustomer dlg(this);
    dlg.l_IFNEW = true;
    dlg.l_ParentID = QString::number(cls.FClassID);
    dlg.exec();
    m_list->refresh();
    log(QStringLiteral("新增商户"));
}

void TfrmCustomer::advgridDblClick()
{
    if (!allowed(kEdit))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    const QString id = m_list->currentId();
    if (id.isEmpty())
        return;
    // A record reached through the search may be of another class than the
    // tree's: it keeps its own.
    const qint32 own = flatclasses::ClassOf(flatclasses::Table::Customer, id.toInt());
    TfrmModCustomer dlg(this);
    dlg.l_IFNEW = false;
    dlg.l_ItemID = id;
    dlg.l_ParentID = QString::number(own > 0 ? own : cls.FClassID);
    dlg.exec();
    m_list->refresh();
    log(QStringLiteral("编辑商户"), GetFieldValue(QStringLiteral("picuslink"), QStringLiteral("FName"),
                                                  QStringLiteral(" where FItemID = :id"), {{QStringLiteral("id"), id.toInt()}}));
}

void TfrmCustomer::sbdeleteGuigeClick()
{
    if (!allowed(kDelete))
        return;
    const QString id = m_list->currentId();
    if (id.isEmpty())
        return;
    const QString name = m_list->currentName();
    if (!MsgBox::question(this, QStringLiteral("确实要删除商户【%1】吗？").arg(name)))
        return;
    flatclasses::DeleteRecord(flatclasses::Table::Customer, id.toInt());
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    m_list->refresh();
    log(QStringLiteral("删除商户"), name);
}

void TfrmCustomer::sbexcelClick()
{
    if (!allowed(kExport))
        return;
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    const auto enable = qScopeGuard([this] {
        sbexcel->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid, {QString(), QStringLiteral("商户清单")}, this);
    log(QStringLiteral("导出商户资料"));
}

void TfrmCustomer::sbmoreClick()
{
    pmmore->popup(QCursor::pos());
}

void TfrmCustomer::mgridsettingClick()
{
    if (!allowed(AdminOnly))
        return;
    OpenGridSetting(this, QStringLiteral("表格设置-商户资料"), kLayout, QStringLiteral("BASE"));
}

void TfrmCustomer::mniN2Click()
{
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    const QString id = m_list->currentId();
    if (id.isEmpty())
        return;
    if (!allowed(kEdit))
        return;
    const QString name = m_list->currentName();
    TfrmChangeCustomerClass dlg(this);
    dlg.l_ItemID = id;
    dlg.exec();
    if (!dlg.l_IFOK)
        return;
    m_list->showClass();
    log(QStringLiteral("更改资料分类"), name);
}

void TfrmCustomer::mniN4Click()
{
    if (!allowed(AdminOnly))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    if (!MsgBox::question(this, QStringLiteral("删除该分类【%1】下所有资料，确认继续吗？").arg(cls.FName)))
        return;
    flatclasses::DeleteClassRecords(flatclasses::Table::Customer, cls.FClassID);
    m_list->showClass();
    log(QStringLiteral("删除分类下资料"), QStringLiteral(" 分类名称:") + cls.FName);
}
