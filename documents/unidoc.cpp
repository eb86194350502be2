/*
 * Builds the document store window and handles its class tree, document list, search, export and
 * viewer rights. Selecting a class node runs tvdocChange, which fills the grid through
 * LoadDocList; a search goes through the same method with class 0. The handlers take their target
 * from the selected node and the current grid row, so both must be valid before anything is
 * changed. Changes to classes go through dialogs that report success in l_IFOK, after which
 * rebuildTree reloads the tree and drops the selection. The preview shows a staged file, which is
 * closed before the staging area is cleared.
 */
#include "unidoc.h"
#include "unidoc_p.h"

#include "ClassTrees.h"
#include "HandlerGuard.h"
#include "DocFiles.h"
#include "DocStore.h"
#include "DocViewer.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "uniAddDOCClass.h"
#include "uniAddDOCClass2.h"
#include "uniUserPermissionDOC.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace unidoc;

namespace {

QToolButton* toolButton(const QString& objectName, const QString& text, const QString& hint)
{
    auto* b = new QToolButton;
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

QPushButton* button(const QString& objectName, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfrmdoc::Tfrmdoc(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmdoc"));
    setWindowTitle(QStringLiteral("公司文档管理"));
    // Closing the window also deletes it, so a pointer to it must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    MarkWindow(this);

    // The order matters: layOut and wireHandlers use the widget pointers that the two build steps
    // set, and layOut gives those widgets their parents.
    buildTreeControls();
    buildListControls();
    layOut();
    wireHandlers();
}

// The title, the search and the class tree with its buttons and menu.
void Tfrmdoc::buildTreeControls()
{
    lbTitle = new QLabel(QStringLiteral("  管理公司文档"));
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont big = lbTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbTitle->setFont(big);
    edsearch = new QLineEdit;
    edsearch->setObjectName(QStringLiteral("edsearch"));
    edsearch->setToolTip(QStringLiteral("可输入: 文档名称. 如果有多个条件, 请使用空格分隔"));
    sbsearch = toolButton(QStringLiteral("sbsearch"), QStringLiteral("搜索"), QStringLiteral("搜索"));

    sbaddclass = toolButton(QStringLiteral("sbaddclass"), QStringLiteral("大类"), QStringLiteral("新增文档大类"));
    sbaddmodel = toolButton(QStringLiteral("sbaddmodel"), QStringLiteral("分类"), QStringLiteral("新增文档分类"));
    sbedit = toolButton(QStringLiteral("sbedit"), QStringLiteral("编辑"), QStringLiteral("编辑"));
    sbdelete = toolButton(QStringLiteral("sbdelete"), QStringLiteral("删除"), QStringLiteral("删除"));
    // The caption doubles as the state of the button: sbtvceClick compares it to choose between
    // collapsing and expanding. Whoever changes the text here must change it there and in
    // rebuildTree too.
    sbtvce = button(QStringLiteral("sbtvce"), QStringLiteral("收起"), QString());
    tvdoc = new QTreeWidget;
    tvdoc->setObjectName(QStringLiteral("tvdoc"));
    tvdoc->setHeaderHidden(true);
    // A class is renamed only through the edit dialogs, so typing in the tree itself is switched
    // off.
    tvdoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvdoc->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays visible while the list has the focus.
    QPalette tp = tvdoc->palette();
    tp.setColor(QPalette::Inactive, QPalette::Highlight, tp.color(QPalette::Active, QPalette::Highlight));
    tp.setColor(QPalette::Inactive, QPalette::HighlightedText, tp.color(QPalette::Active, QPalette::HighlightedText));
    tvdoc->setPalette(tp);
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    N1 = pm->addAction(QStringLiteral("设置浏览权限"));
    N1->setObjectName(QStringLiteral("N1"));
    // This entry is a hint, not a command: it is disabled and tells the user that a class without
    // a viewer list is open to everyone.
    N2 = pm->addAction(QStringLiteral("--未设置权限表示所有人可浏览--"));
    N2->setObjectName(QStringLiteral("N2"));
    N2->setEnabled(false);
}

// The document list with its buttons, and the preview.
void Tfrmdoc::buildListControls()
{
    ptitle = new QLabel(QStringLiteral("   公司文档列表 "));
    ptitle->setObjectName(QStringLiteral("ptitle"));
    btnshowdoc = button(QStringLiteral("btnshowdoc"), QStringLiteral("显示"), QStringLiteral("显示文档内容"));
    sbupload = button(QStringLiteral("sbupload"), QStringLiteral("上传"), QStringLiteral("上传文档"));
    sbdownload = button(QStringLiteral("sbdownload"), QStringLiteral("下载"), QStringLiteral("下载文档"));
    sbAddGuige = button(QStringLiteral("sbAddGuige"), QStringLiteral("新增"), QStringLiteral("新增文档"));
    sbdeleteGuige = button(QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"), QStringLiteral("删除文档"));
    sbexcel = button(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));

    advgrid = new StringGrid;
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    advgrid->setColCount(ColCount);
    // Row 0 holds the headers and row 1 is a blank data row, the same shape LoadDocList returns to
    // for an empty result.
    advgrid->setRowCount(2);
    const QStringList headers = {QString(),
                                 QStringLiteral("FItemID"),
                                 QStringLiteral("FParentID"),
                                 QStringLiteral("文档名称"),
                                 QStringLiteral("说明"),
                                 QStringLiteral("创建人"),
                                 QStringLiteral("创建时间")};
    // Widths and headers are matched by column index, so a new column needs an entry in both. The
    // two id columns have width 0: the user does not see them, but currentItemId reads the
    // document id from there.
    const int widths[ColCount] = {30, 0, 0, 278, 296, 60, 117};
    for (int c = 0; c < ColCount; ++c) {
        advgrid->setCells(c, 0, headers[c]);
        advgrid->setCellAlignment(c, 0, Qt::AlignCenter);
        advgrid->setColWidth(c, widths[c]);
    }
    WebBrowser = new docs::DocViewer;
}

void Tfrmdoc::layOut()
{
    // Layout: title strip and search on top, tree left, list above the preview right.
    auto* topStrip = new QHBoxLayout;
    topStrip->addWidget(lbTitle);
    topStrip->addStretch();
    topStrip->addWidget(new QLabel(QStringLiteral("搜索:")));
    topStrip->addWidget(edsearch);
    topStrip->addWidget(sbsearch);
    auto* treeButtons = new QHBoxLayout;
    for (QToolButton* b : {sbaddclass, sbaddmodel, sbedit, sbdelete})
        treeButtons->addWidget(b);
    treeButtons->addStretch();
    treeButtons->addWidget(sbtvce);
    auto* leftBox = new QWidget;
    auto* left = new QVBoxLayout(leftBox);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(treeButtons);
    left->addWidget(tvdoc, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(ptitle);
    listButtons->addStretch();
    for (QPushButton* b : {btnshowdoc, sbupload, sbdownload, sbAddGuige, sbdeleteGuige, sbexcel})
        listButtons->addWidget(b);
    splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(advgrid);
    splitter->addWidget(WebBrowser);
    // Extra height is shared 1 to 2, so of 300 added pixels the list gets about 100 and the
    // preview about 200.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    auto* rightBox = new QWidget;
    auto* right = new QVBoxLayout(rightBox);
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(listButtons);
    right->addWidget(splitter, 1);
    auto* body = new QSplitter(Qt::Horizontal);
    body->addWidget(leftBox);
    body->addWidget(rightBox);
    // Only the right side stretches, so the tree keeps its width when the window grows.
    body->setStretchFactor(1, 1);
    body->setSizes({220, 780});
    auto* v = new QVBoxLayout(this);
    v->addLayout(topStrip);
    v->addWidget(body, 1);
}

void Tfrmdoc::wireHandlers()
{
    // Connects a signal to a member function through RunHandler. The lambda takes no parameters,
    // so signal arguments such as the checked state of a button are dropped. Using this as the
    // context object ends the connection when the window is destroyed.
    const auto on = [this](auto* sender, auto signal, void (Tfrmdoc::*handler)()) {
        connect(sender, signal, this, [this, handler] { RunHandler(this, [this, handler] { (this->*handler)(); }); });
    };
    on(sbsearch, &QToolButton::clicked, &Tfrmdoc::sbsearchClick);
    on(edsearch, &QLineEdit::returnPressed, &Tfrmdoc::sbsearchClick);
    on(sbaddclass, &QToolButton::clicked, &Tfrmdoc::sbaddclassClick);
    on(sbaddmodel, &QToolButton::clicked, &Tfrmdoc::sbaddmodelClick);
    on(sbedit, &QToolButton::clicked, &Tfrmdoc::sbeditClick);
    on(sbdelete, &QToolButton::clicked, &Tfrmdoc::sbdeleteClick);
    on(sbtvce, &QPushButton::clicked, &Tfrmdoc::sbtvceClick);
    on(N1, &QAction::triggered, &Tfrmdoc::N1Click);
    on(btnshowdoc, &QPushButton::clicked, &Tfrmdoc::btnshowdocClick);
    on(sbupload, &QPushButton::clicked, &Tfrmdoc::sbuploadClick);
    on(sbdownload, &QPushButton::clicked, &Tfrmdoc::sbdownloadClick);
    on(sbAddGuige, &QPushButton::clicked, &Tfrmdoc::sbAddGuigeClick);
    on(sbdeleteGuige, &QPushButton::clicked, &Tfrmdoc::sbdeleteGuigeClick);
    on(sbexcel, &QPushButton::clicked, &Tfrmdoc::sbexcelClick);
    // Any change of the selection reloads the list, including one made by code. That is why
    // rebuildTree blocks the signals of the tree while it works.
    on(tvdoc, &QTreeWidget::itemSelectionChanged, &Tfrmdoc::tvdocChange);
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        // Row 0 is the header, and a double click there must not open a document. The row number
        // is not passed on: advgridDblClick works with the current row of the grid.
        if (row > 0)
            RunHandler(this, [this] { advgridDblClick(); });
    });
    // The position arrives in viewport coordinates, so it is mapped through the viewport and not
    // through the tree widget. N1Click acts on the selected node, whatever lies under the pointer.
    connect(tvdoc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm->popup(tvdoc->viewport()->mapToGlobal(at)); });
}

Tfrmdoc::~Tfrmdoc()
{
    // Whatever was staged for showing goes with the window.
    WebBrowser->showBlank();
    // The viewer is blanked before this call, as it may still hold the staged file open.
    docs::ClearStaging();
}

void Tfrmdoc::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A window can be shown again after it was hidden; loading once keeps the user's selection and
    // list.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void Tfrmdoc::closeEvent(QCloseEvent* e)
{
    // Closing clears the preview at once; the destructor repeats both steps for a window that is
    // destroyed without a close event.
    WebBrowser->showBlank();
    docs::ClearStaging();
    QWidget::closeEvent(e);
}

void Tfrmdoc::FormShow()
{
    WebBrowser->showBlank();
    docs::ClearStaging();
    rebuildTree(true);
    // Counts both levels of the tree: one class with one sub-class gives 1 + 1 = 2, and the first
    // class is selected. A lone class gives 1 and stays unselected, so the list remains blank
    // until the user clicks it.
    int nodes = tvdoc->topLevelItemCount();
    for (int i = 0; i < tvdoc->topLevelItemCount(); ++i)
        nodes += tvdoc->topLevelItem(i)->childCount();
    if (nodes > 1) {
        // Selecting the node fires itemSelectionChanged, and tvdocChange then loads the first
        // list. No explicit load is needed here.
        tvdoc->setCurrentItem(tvdoc->topLevelItem(0));
        tvdoc->topLevelItem(0)->setSelected(true);
    }
    advgrid->setFocus();
}

void Tfrmdoc::rebuildTree(bool expand)
{
    // The selection is lost; the list keeps its rows until a class is selected again.
    {
        // Without the blocker, clearing and refilling the tree would run tvdocChange on a
        // half-built tree. The inner braces end the block before the icons are set.
        const QSignalBlocker block(tvdoc);
        LoadDocClassTree(tvdoc);
        LoadDocClassChildren(tvdoc, tvdoc->topLevelItem(0));
        // Node pointers taken before the reload must not be used after it. Current item and
        // selection are both reset, so selectedClass returns nullptr until the user picks a class.
        tvdoc->setCurrentItem(nullptr);
        tvdoc->clearSelection();
    }
    // Folders for the classes, the open one for a selected sub-class.
    const QIcon top = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon sub = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int i = 0; i < tvdoc->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvdoc->topLevelItem(i);
        item->setIcon(0, top);
        for (int c = 0; c < item->childCount(); ++c)
            item->child(c)->setIcon(0, sub);
    }
    // Nodes and caption change together here, because sbtvceClick reads the state from the
    // caption.
    if (expand) {
        tvdoc->expandAll();
        sbtvce->setText(QStringLiteral("收起"));
    }
}

QTreeWidgetItem* Tfrmdoc::selectedClass() const
{
    QTreeWidgetItem* item = tvdoc->currentItem();
    // Qt keeps the current item apart from the selection, and an item can be current without being
    // highlighted. Both are required, so no handler acts on a class the user does not see as
    // selected.
    return item && item->isSelected() ? item : nullptr;
}

void Tfrmdoc::refusal()
{
    MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
}

bool Tfrmdoc::allowed(qint32 permission)
{
    // The refusal is shown here, so callers just return on false. They test for a selected node
    // first where they need one, which makes a click without a selection end silently instead of
    // with a message about rights.
    if (HasPermission(permission))
        return true;
    refusal();
    return false;
}

qint64 Tfrmdoc::currentItemId() const
{
    const int row = advgrid->row();
    // Rejects the header, a missing current row and rows past the data. The blank row of an empty
    // list yields 0 as well, since an empty text converts to 0; callers treat every id up to 0 as
    // no document.
    if (row < 1 || row > advgrid->lastDataRow())
        return 0;
    return advgrid->cells(ColId, row).trimmed().toLongLong();
}

QString Tfrmdoc::currentItemName() const
{
    const int row = advgrid->row();
    return row >= 1 ? advgrid->cells(ColName, row) : QString();
}

void Tfrmdoc::LoadDocList(qint32 classId, const QString& search)
{
    // The check stands before the first change to the grid; placed any later, a refusal would
    // leave the list emptied.
    if (classId != 0 && !docs::MayViewClass(classId)) {
        refusal();
        return;
    }
    const QList<docs::DocRow> rows = docs::LoadDocList(classId, search);
    advgrid->beginUpdate();
    // The guard ends the update even if filling a row throws; otherwise the grid would stay in its
    // update state.
    auto done = qScopeGuard([this] { advgrid->endUpdate(); });
    advgrid->setRowCount(2);
    advgrid->clearRow(1);
    advgrid->setCells(ColNo, 1, QString());
    int r = 1;
    for (const docs::DocRow& d : rows) {
        // The first document uses the blank row that is already there, so a row is added only from
        // the second one on. Three documents need two added rows and fill rows 1 to 3.
        if (r > 1)
            advgrid->addRow();
        advgrid->setCells(ColNo, r, QString::number(r));
        advgrid->setCells(ColId, r, QString::number(d.id));
        advgrid->setCells(ColParent, r, QString::number(d.parentId));
        advgrid->setCells(ColName, r, d.name);
        advgrid->setCells(ColDescription, r, d.description);
        advgrid->setCells(ColMan, r, d.createMan);
        advgrid->setCells(ColDate, r, d.createDate);
        ++r;
    }
}

void Tfrmdoc::tvdocChange()
{
    // Clearing the text does not fire returnPressed, so no search starts. An empty search box also
    // marks the list as that of a class, which sbdeleteGuigeClick relies on when it reloads.
    edsearch->clear();
    // With nothing selected the list is left as it is.
    if (QTreeWidgetItem* node = selectedClass())
        LoadDocList(classtrees::BasesOf(node).FClassID);
}

void Tfrmdoc::sbsearchClick()
{
    const QString text = edsearch->text().trimmed();
    // A blank search does nothing; it does not bring back the list of the class.
    if (text.isEmpty())
        return;
    // Class 0 searches across the classes. The tree keeps its selection, so the rows shown may
    // belong to classes other than the selected one.
    LoadDocList(0, text);
    advgrid->setFocus();
}

void Tfrmdoc::sbtvceClick()
{
    if (sbtvce->text() == QStringLiteral("收起")) {
        tvdoc->collapseAll();
        sbtvce->setText(QStringLiteral("展开"));
    } else {
        tvdoc->expandAll();
        sbtvce->setText(QStringLiteral("收起"));
    }
}

void Tfrmdoc::sbexcelClick()
{
    if (!allowed(kExport))
        return;
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    // The button and the grid are locked so that a second export cannot start and the rows stay
    // put during this one. The guard unlocks them on every way out, an exception included.
    auto restore = qScopeGuard([this] {
        sbexcel->setEnabled(true);
        advgrid->setEnabled(true);
    });
    ExportGridToExcel(*advgrid, TSAVEGRID{QString(), QStringLiteral("公司文档列表")}, this);
    QTreeWidgetItem* node = selectedClass();
    AddOperationLog(windowTitle(), QStringLiteral("导出文档列表"), node ? node->text(0) : QString());
}

void Tfrmdoc::sbaddclassClick()
{
    if (!allowed(kClasses))
        return;
    TfrmAddDOCClass dlg(this);
    dlg.l_IFNEW = true;
    dlg.exec();
    // The result of exec() is not used: l_IFOK says whether something was saved, and a cancelled
    // dialog causes neither a reload nor a log entry.
    if (!dlg.l_IFOK)
        return;
    rebuildTree(false);
    AddOperationLog(windowTitle(), QStringLiteral("新增文档大类"));
}

void Tfrmdoc::sbaddmodelClick()
{
    if (!allowed(kClasses))
        return;
    TfrmAddDOCClass2 dlg(this);
    dlg.l_IFNEW = true;
    dlg.exec();
    if (!dlg.l_IFOK)
        return;
    // The tree is expanded so that the new sub-class, which sits below its class, is in sight.
    rebuildTree(true);
    AddOperationLog(windowTitle(), QStringLiteral("新增文档分类"));
}

void Tfrmdoc::sbeditClick()
{
    QTreeWidgetItem* node = selectedClass();
    if (!node || !allowed(kClasses))
        return;
    // A copy is taken because the node belongs to the tree that rebuildTree reloads. The log
    // entries below still need the name, and they carry the one from before the edit.
    const TBases b = classtrees::BasesOf(node);
    // A parent id of 0 marks a top-level class; any other value is a sub-class, whose dialog also
    // needs the parent.
    if (b.FParentID != 0) {
        TfrmAddDOCClass2 dlg(this);
        dlg.l_IFNEW = false;
        dlg.l_ClassID = QString::number(b.FClassID);
        dlg.l_ParentID = QString::number(b.FParentID);
        dlg.l_Name = b.FName;
        dlg.exec();
        if (!dlg.l_IFOK)
            return;
        rebuildTree(true);
        AddOperationLog(windowTitle(), QStringLiteral("编辑文档分类"), b.FName);
    } else {
        TfrmAddDOCClass dlg(this);
        dlg.l_IFNEW = false;
        dlg.l_ClassID = QString::number(b.FClassID);
        dlg.l_Name = b.FName;
        dlg.exec();
        if (!dlg.l_IFOK)
            return;
        rebuildTree(false);
        AddOperationLog(windowTitle(), QStringLiteral("编辑文档大类"), b.FName);
    }
}

void Tfrmdoc::sbdeleteClick()
{
    QTreeWidgetItem* node = selectedClass();
    if (!node || !allowed(kClassDelete))
        return;
    const TBases b = classtrees::BasesOf(node);
    const QString question = b.FParentID != 0 ? QStringLiteral("确实要删除公司文档分类【%1】吗？")
                                              : QStringLiteral("确实要删除公司文档大类【%1】吗？");
    if (!MsgBox::question(this, question.arg(b.FName)))
        return;
    // A class is deleted only when it has neither sub-classes nor documents. A class with two
    // sub-classes and no documents stops here; one with no sub-classes but five documents stops at
    // the next check.
    if (docs::SubClassCount(b.FClassID) > 0) {
        MsgBox::information(
            this, QStringLiteral("公司文档大类【%1】下存在公司文档分类，不能删除此公司文档大类！").arg(b.FName));
        return;
    }
    if (docs::DocumentCount(b.FClassID) > 0) {
        MsgBox::information(
            this, QStringLiteral("公司文档分类【%1】下存在公司文档文件，不能删除此公司文档分类！").arg(b.FName));
        return;
    }
    docs::DeleteClass(b.FClassID);
    rebuildTree(true);
    AddOperationLog(windowTitle(), QStringLiteral("删除文档分类"), b.FName);
}

void Tfrmdoc::N1Click()
{
    QTreeWidgetItem* node = selectedClass();
    if (!node || !allowed(AdminOnly))
        return;
    TfrmUserPermissionDOC dlg(this);
    dlg.l_ClassID = classtrees::BasesOf(node).FClassID;
    dlg.exec();
    // The tree is not reloaded by this handler, so the node is still valid after the dialog has
    // closed.
    AddOperationLog(windowTitle(), QStringLiteral("设置文档分类权限"), node->text(0));
}
