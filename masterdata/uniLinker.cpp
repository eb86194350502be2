#include "uniLinker.h"

#include "BrowserFrame.h"
#include "ClassBrowser.h"
#include "FlatClasses.h"
#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "LinkerStore.h"
#include "Lookups.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "uniAddLinkerClass.h"
#include "uniModLinker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

const QString kCaption = QStringLiteral("职员资料");
const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

constexpr qint32 kEdit = 100511;
constexpr qint32 kDelete = 100512;
constexpr qint32 kExport = 100513;

} // namespace

TfrmLinker::TfrmLinker(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    const BrowserFrame f = BuildBrowserFrame(this, QStringLiteral("  管理职员资料"), QStringLiteral("   职员名单列表"));
    lbTitle = f.header;
    tvlinker = f.tree;
    tvlinker->setObjectName(QStringLiteral("tvlinker"));
    edsearch = f.search;
    sbsearch = f.searchButton;
    advgrid = f.grid;
    m_list = std::make_unique<ClassBrowser>(f, QStringLiteral("piperlink"), LoadLinkerClassTree,
                                            [](const QStringList& fields, qint32 cls) { return linkers::ClassList(fields, cls); },
                                            [](const QStringList& fields, const QString& text) { return linkers::Search(fields, text); });

    sbaddclass = MakeButton(this, QStringLiteral("sbaddclass"), QStringLiteral("新增联系人分类"));
    sbedit = MakeButton(this, QStringLiteral("sbedit"), QStringLiteral("编辑联系人分类"));
    sbdelete = MakeButton(this, QStringLiteral("sbdelete"), QStringLiteral("删除联系人分类"));
    f.classButtons->addWidget(sbaddclass);
    f.classButtons->addWidget(sbedit);
    f.classButtons->addWidget(sbdelete);
    sbAddLinker = MakeButton(this, QStringLiteral("sbAddLinker"), QStringLiteral("新增"), QStringLiteral("新增联系人"));
    sbdeleteLinker = MakeButton(this, QStringLiteral("sbdeleteLinker"), QStringLiteral("删除"), QStringLiteral("删除联系人"));
    sbexcel = MakeButton(this, QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    for (QPushButton* b : {sbAddLinker, sbdeleteLinker, sbexcel})
        f.buttons->addWidget(b);
    f.buttons->addStretch();

    auto on = [this](auto handler) { return [this, handler] { RunHandler(this, [this, handler] { (this->*handler)(); }); }; };
    connect(tvlinker, &QTreeWidget::currentItemChanged, this, on(&TfrmLinker::tvlinkerChange));
    connect(edsearch, &QLineEdit::returnPressed, this, on(&TfrmLinker::sbsearchClick));
    connect(sbsearch, &QPushButton::clicked, this, on(&TfrmLinker::sbsearchClick));
    connect(sbaddclass, &QPushButton::clicked, this, on(&TfrmLinker::sbaddclassClick));
    connect(sbedit, &QPushButton::clicked, this, on(&TfrmLinker::sbeditClick));
    connect(sbdelete, &QPushButton::clicked, this, on(&TfrmLinker::sbdeleteClick));
    connect(sbAddLinker, &QPushButton::clicked, this, on(&TfrmLinker::sbAddLinkerClick));
    connect(sbdeleteLinker, &QPushButton::clicked, this, on(&TfrmLinker::sbdeleteLinkerClick));
    connect(sbexcel, &QPushButton::clicked, this, on(&TfrmLinker::sbexcelClick));
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        if (row >= 1)
            RunHandler(this, [this] { advgridDblClick(); });
    });
}

TfrmLinker::~TfrmLinker() = default;

QString TfrmLinker::currentId() const
{
    return m_list->currentId();
}

QString TfrmLinker::currentName() const
{
    return m_list->currentName();
}

void TfrmLinker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmLinker::FormShow()
{
    m_list->loadTree();
    m_list->selectFirstOfSeveral();
}

bool TfrmLinker::allowed(qint32 permission)
{
    if (HasPermission(permission))
        return true;
    MsgBox::information(this, kRefused);
    return false;
}

void TfrmLinker::log(const QString& function, const QString& memo)
{
    AddOperationLog(kCaption, function, memo);
}

void TfrmLinker::tvlinkerChange()
{
    TBases cls;
    if (m_list->selectedClass(&cls))
        m_list->showClass();
}

void TfrmLinker::sbsearchClick()
{
    m_list->search();
}

void TfrmLinker::sbaddclassClick()
{
    if (!allowed(kEdit))
        return;
    TfrmAddLinkerClass dlg(this);
    dlg.l_IFNEW = true;
    dlg.exec();
    if (dlg.l_IFOK)
        m_list->loadTree();
    log(QStringLiteral("新增职员分类"));
}

void TfrmLinker::sbeditClick()
{
    if (!allowed(kEdit))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    TfrmAddLinkerClass dlg(this);
    dlg.l_IFNEW = false;
    dlg.l_ClassID = QString::number(cls.FClassID);
    dlg.l_Name = cls.FName;
    dlg.exec();
    if (dlg.l_IFOK)
        m_list->loadTree();
    log(QStringLiteral("编辑职员分类"), cls.FName);
}

void TfrmLinker::sbdeleteClick()
{
    if (!allowed(kDelete))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    if (!MsgBox::question(this, QStringLiteral("确实要删除联系人分类【%1】吗？").arg(cls.FName)))
        return;
    const QString refusal = flatclasses::DeleteClass(flatclasses::Table::Linker, cls.FClassID, cls.FName);
    if (!refusal.isEmpty()) {
        MsgBox::information(this, refusal);
        return;
    }
    m_list->loadTree();
    log(QStringLiteral("删除职员分类"), cls.FName);
}

void TfrmLinker::sbAddLinkerClick()
{
    if (!allowed(kEdit))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    TfrmModLinker dlg(this);
    dlg.l_IFNEW = true;
    dlg.l_ItemID = QStringLiteral("0");
    dlg.l_ParentID = QString::number(cls.FClassID);
    dlg.exec();
    m_list->refresh();
    log(QStringLiteral("新增职员资料"));
}

void TfrmLinker::advgridDblClick()
{
    if (!allowed(kEdit))
        return;
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    const QString id = m_list->currentId();
    if (id.isEmpty())
        return;
    // A person reached through the search keeps his own class.
    const qint32 own = flatclasses::ClassOf(flatclasses::Table::Linker, id.toInt());
    TfrmModLinker dlg(this);
    dlg.l_IFNEW = false;
    dlg.l_ItemID = id;
    dlg.l_ParentID = QString::number(own > 0 ? own : cls.FClassID);
    dlg.exec();
    m_list->refresh();
    log(QStringLiteral("编辑职员"), GetFieldValue(QStringLiteral("piperlink"), QStringLiteral("FName"),
                                                  QStringLiteral(" where FItemID = :id"), {{QStringLiteral("id"), id.toInt()}}));
}

void TfrmLinker::sbdeleteLinkerClick()
{
    if (!allowed(kDelete))
        return;
    const QString id = m_list->currentId();
    if (id.isEmpty())
        return;
    const QString name = m_list->currentName();
    if (!MsgBox::question(this, QStringLiteral("确实要删除联系人【%1】吗？").arg(name)))
        return;
    flatclasses::DeleteRecord(flatclasses::Table::Linker, id.toInt());
    TBases cls;
    if (!m_list->selectedClass(&cls))
        return;
    m_list->refresh();
    log(QStringLiteral("删除职员资料"), name);
}

void TfrmLinker::sbexcelClick()
{
    if (!allowed(kExport))
        return;
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    const auto enable = qScopeGuard([this] {
        sbexcel->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid, {QString(), QStringLiteral("联系人清单")}, this);
    log(QStringLiteral("导出职员资料"));
}
