/*
 * Configures the shared class-and-record window for staff and contact persons. linkerSetup
 * supplies the texts, rights and data functions, and the constructor adds the buttons to the frame
 * of the base class and connects them. The handlers hand over to the base class, which calls back
 * makeClassDialog and runRecordDialog for the dialogs of this kind of record.
 */
#include "uniLinker.h"

#include "LinkerStore.h"
#include "PermissionCatalog.h"
#include "uniAddLinkerClass.h"
#include "uniModLinker.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Fills the settings that make the general window one for staff. They are returned by value
// because the base class needs them before the members of TfrmLinker exist.
ClassRecordSetup linkerSetup()
{
    ClassRecordSetup s;
    s.caption = QStringLiteral("职员资料");
    s.header = QStringLiteral("  管理职员资料");
    s.gridTitle = QStringLiteral("   职员名单列表");
    s.table = QStringLiteral("piperlink");
    s.store = flatclasses::Table::Linker;
    // Tree, store and the two list functions must all belong to the same kind of record, since
    // class ids picked in the tree are used to list and change the records.
    s.loadTree = LoadLinkerClassTree;
    s.classList = [](const QStringList& fields, qint32 cls) { return linkers::ClassList(fields, cls); };
    s.search = [](const QStringList& fields, const QString& text) { return linkers::Search(fields, text); };
    // The three rights come from the Staff module, so rights on partners do not count in this
    // window.
    s.editRight = permissionOf(module::Staff, right::Edit);
    s.deleteRight = permissionOf(module::Staff, right::Delete);
    s.exportRight = permissionOf(module::Staff, right::Export);
    s.addClassCaption = QStringLiteral("新增联系人分类");
    s.editClassCaption = QStringLiteral("编辑联系人分类");
    s.deleteClassCaption = QStringLiteral("删除联系人分类");
    s.addClassLog = QStringLiteral("新增职员分类");
    s.editClassLog = QStringLiteral("编辑职员分类");
    s.deleteClassLog = QStringLiteral("删除职员分类");
    s.deleteClassQuestion = QStringLiteral("确实要删除联系人分类【%1】吗？");
    s.addRecordLog = QStringLiteral("新增职员资料");
    s.editRecordLog = QStringLiteral("编辑职员");
    s.deleteRecordLog = QStringLiteral("删除职员资料");
    // The record name replaces %1; for a person named A the question reads 确实要删除联系人【A】吗？
    s.deleteRecordQuestion = QStringLiteral("确实要删除联系人【%1】吗？");
    s.chooseClassFirst = QStringLiteral("请先在左边选择新联系人所属的联系人分类！");
    s.sheetTitle = QStringLiteral("联系人清单");
    s.exportLog = QStringLiteral("导出职员资料");
    return s;
}

} // namespace

TfrmLinker::TfrmLinker(QWidget* parent) : ClassRecordWindow(linkerSetup(), parent)
{
    // A second pointer to the tree of the base frame, which is not created here.
    tvlinker = m_frame.tree;
    tvlinker->setObjectName(QStringLiteral("tvlinker"));
    sbAddLinker = MakeButton(this, QStringLiteral("sbAddLinker"), QStringLiteral("新增"), QStringLiteral("新增联系人"));
    sbdeleteLinker = MakeButton(this, QStringLiteral("sbdeleteLinker"), QStringLiteral("删除"),
                                QStringLiteral("删除联系人"));
    sbexcel = MakeButton(this, QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    // The button sbexcel is inherited, as is its handler; it is created here so that it stands
    // after the two buttons of this window.
    for (QPushButton* b : {sbAddLinker, sbdeleteLinker, sbexcel})
        m_frame.buttons->addWidget(b);
    m_frame.buttons->addStretch();

    connect(tvlinker, &QTreeWidget::currentItemChanged, this, guarded(this, &TfrmLinker::tvlinkerChange));
    connect(sbAddLinker, &QPushButton::clicked, this, guarded(this, &TfrmLinker::sbAddLinkerClick));
    connect(sbdeleteLinker, &QPushButton::clicked, this, guarded(this, &TfrmLinker::sbdeleteLinkerClick));
    connect(sbexcel, &QPushButton::clicked, this, guarded(this, &TfrmLinker::sbexcelClick));
}

TfrmLinker::~TfrmLinker() = default;

// Supplies the dialog for class names. The unique_ptr makes the caller its owner, even though this
// window is the parent.
std::unique_ptr<ClassNameDialog> TfrmLinker::makeClassDialog()
{
    return std::make_unique<TfrmAddLinkerClass>(this);
}

// The template argument picks the person editor; new or edit, the record id and the class id are
// passed on unchanged.
QString TfrmLinker::runRecordDialog(bool isNew, const QString& itemId, const QString& parentId)
{
    return RunRecordEditor<TfrmModLinker>(this, isNew, itemId, parentId);
}

void TfrmLinker::tvlinkerChange()
{
    showSelectedClass();
}

void TfrmLinker::sbAddLinkerClick()
{
    addRecord();
}

void TfrmLinker::sbdeleteLinkerClick()
{
    deleteRecord();
}
