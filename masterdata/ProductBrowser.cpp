/*
 * Shows the product classes as a tree beside a grid of products, with a search box above. Choosing
 * a class clears the box and lists that class; a search fills the same grid across classes, and
 * the text in the box later tells a refresh which of the two to repeat. Changes run through modal
 * dialogs: check the right, ask or edit, then reload and write the operation log. The browser and
 * the picker differ in their profile, which supplies wording and button captions. Buttons, Enter
 * and tree selection all run their handlers through guarded.
 */
#include "ProductBrowser.h"

#include "BrowserFrame.h"
#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "ProductQueries.h"
#include "ProductStore.h"
#include "ProductTree.h"
#include "grid/StringGrid.h"
#include "uniAddClass.h"
#include "uniAddGuige.h"
#include "uniAddModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kNoPermission = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
// Adding and editing ask for this same right, for classes and products alike.
const qint32 kEdit = permissionOf(module::Products, right::Edit);
const qint32 kDelete = permissionOf(module::Products, right::Delete);
const qint32 kExport = permissionOf(module::Products, right::Export);

// Without a caption the hint is also the button's text.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint, const QString& caption = QString())
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(caption.isEmpty() ? hint : caption);
    b->setAutoRaise(true);
    return b;
}

// A right click on the tree opens its menu without choosing another class.
class RightClickKeepsSelection : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning true swallows the right button's mouse events, so the tree never changes its
        // selection for them. The context menu comes as an event of its own and passes through.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick
            || e->type() == QEvent::MouseButtonRelease)
            return static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
        return false;
    }
};

} // namespace

ProductBrowserProfile ProductBrowserProfile::Browser()
{
    ProductBrowserProfile p;
    p.module = QStringLiteral("物料库");
    p.header = QStringLiteral("  管理物料资料");
    p.searchHint = QStringLiteral("可输入: 物料编码、物料名称、物料型号或规格. 如果有多个条件, 请使用空格分隔.");
    // The title buttons carry words here; the picker uses short signs and leaves the explaining to
    // the tooltips.
    p.captionedTitleButtons = true;
    p.hintAddClass = QStringLiteral("新增物料大类");
    p.hintAddModel = QStringLiteral("新增物料分类");
    p.hintEdit = QStringLiteral("编辑物料分类");
    p.hintDelete = QStringLiteral("删除物料分类");
    p.hintAddGuige = QStringLiteral("新增物料");
    p.hintDeleteGuige = QStringLiteral("删除物料");
    p.logAddClass = QStringLiteral("新增物料大类");
    p.logAddModel = QStringLiteral("新增物料分类");
    p.logEditModel = QStringLiteral("编辑物料分类");
    p.logEditClass = QStringLiteral("编辑物料大类");
    p.logDeleteClass = QStringLiteral("删除物料分类");
    p.logAddProduct = QStringLiteral("新增物料");
    p.logEditProduct = QStringLiteral("编辑物料");
    p.logDeleteProduct = QStringLiteral("删除物料");
    p.logExport = QStringLiteral("导出物料资料");
    // The question stops at the opening bracket: the delete handlers add the name and the closing
    // "】吗？". Keep the three texts open like this.
    p.askDeleteProduct = QStringLiteral("确实要删除物料【");
    p.askDeleteSubClass = QStringLiteral("确实要删除分类【");
    p.askDeleteTopClass = QStringLiteral("确实要删除大类【");
    // The same words go to the early refusal and to the deletion itself, so both speak alike.
    p.deleteWords = productclasses::BrowserDeleteWords();
    p.sheetName = QStringLiteral("物料列表");
    p.chooseClassFirst = QStringLiteral("请先在左边选择新物料所属的物料分类！");
    return p;
}

ProductBrowserProfile ProductBrowserProfile::Picker()
{
    ProductBrowserProfile p;
    p.module = QStringLiteral("产品库");
    p.header = QStringLiteral("  选择产品资料");
    p.searchHint = QStringLiteral("可输入: 产品编码、产品描述、产品名称或规格. 如果有多个条件, 请使用空格分隔.");
    p.captionedTitleButtons = false;
    p.hintAddClass = QStringLiteral("新增产品大类");
    p.hintAddModel = QStringLiteral("新增产品分类");
    p.hintEdit = QStringLiteral("编辑");
    p.hintDelete = QStringLiteral("删除");
    p.hintAddGuige = QStringLiteral("新增产品");
    p.hintDeleteGuige = QStringLiteral("删除产品");
    p.logAddClass = QStringLiteral("新增产品大类");
    p.logAddModel = QStringLiteral("新增产品分类");
    p.logEditModel = QStringLiteral("编辑产品分类");
    p.logEditClass = QStringLiteral("编辑产品大类");
    p.logDeleteClass = QStringLiteral("删除产品分类");
    p.logAddProduct = QStringLiteral("新增产品");
    p.logEditProduct = QStringLiteral("编辑产品");
    p.logDeleteProduct = QStringLiteral("删除产品");
    p.logExport = QStringLiteral("导出产品资料");
    p.askDeleteProduct = QStringLiteral("确实要删除产品【");
    p.askDeleteSubClass = QStringLiteral("确实要删除产品分类【");
    p.askDeleteTopClass = QStringLiteral("确实要删除产品大类【");
    p.deleteWords = productclasses::PickerDeleteWords();
    p.sheetName = QStringLiteral("产品列表");
    p.chooseClassFirst = QStringLiteral("请先在左边选择新产品所属的产品分类！");
    return p;
}

ProductBrowser::ProductBrowser(const ProductBrowserProfile& profile, QWidget* parent)
    : QWidget(parent), m_profile(profile)
{
    // The order counts: the layout below takes the top bar and both panels, and connectHandlers
    // needs every button to exist.
    buildTopBar();
    QWidget* left = buildClassPanel();
    QWidget* right = buildProductPanel();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // When the window grows, the extra width goes to the product panel.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 600});

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addLayout(topBar);
    lay->addWidget(splitter, 1);
    connectHandlers();
}

// Label, search box, search button.
void ProductBrowser::buildTopBar()
{
    lbheader = new QLabel(m_profile.header, this);
    lbheader->setObjectName(QStringLiteral("lbheader"));
    QFont f = lbheader->font();
    f.setBold(true);
    lbheader->setFont(f);
    edsearch = new QLineEdit(this);
    edsearch->setObjectName(QStringLiteral("edsearch"));
    edsearch->setToolTip(m_profile.searchHint);
    edsearch->setMinimumWidth(220);
    sbsearch = speedButton(this, "sbsearch", QStringLiteral("搜索"));
    // Made without a parent; it gets one when the constructor adds it to the outer layout.
    topBar = new QHBoxLayout;
    topBar->addWidget(lbheader);
    topBar->addStretch(1);
    topBar->addWidget(new QLabel(QStringLiteral("搜索:"), this));
    topBar->addWidget(edsearch);
    topBar->addWidget(sbsearch);
}

// The class buttons over the class tree, and the foot the windows fill.
QWidget* ProductBrowser::buildClassPanel()
{
    auto* left = new QWidget(this);
    sbaddclass = speedButton(left, "sbaddclass", m_profile.hintAddClass);
    sbaddmodel = speedButton(left, "sbaddmodel", m_profile.hintAddModel);
    sbedit = speedButton(left, "sbedit", m_profile.hintEdit);
    sbdelete = speedButton(left, "sbdelete", m_profile.hintDelete);
    // The caption starts as "收起" because the tree is first shown expanded, and sbtvceClick reads
    // its state from this text.
    sbtvce = speedButton(left, "sbtvce", QString(), QStringLiteral("收起"));
    tvproduct = new QTreeWidget(left);
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    producttree::Setup(tvproduct);
    // Mouse events of an item view arrive at its viewport, so the filter sits there. The tree owns
    // it.
    tvproduct->viewport()->installEventFilter(new RightClickKeepsSelection(tvproduct));
    auto* classButtons = new QHBoxLayout;
    classButtons->setSpacing(1);
    for (QToolButton* b : {sbaddclass, sbaddmodel, sbedit, sbdelete, sbtvce})
        classButtons->addWidget(b);
    classButtons->addStretch(1);
    // Left empty here; whatever is added later appears under the tree.
    leftFoot = new QVBoxLayout;
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    leftLay->addLayout(classButtons);
    leftLay->addWidget(tvproduct, 1);
    leftLay->addLayout(leftFoot);
    return left;
}

// The title bar with the product buttons over the grid.
QWidget* ProductBrowser::buildProductPanel()
{
    auto* right = new QWidget(this);
    ptitle = new QLabel(QStringLiteral("   产品资料列表 "), right);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    ptitle->setTextFormat(Qt::PlainText);
    const bool captions = m_profile.captionedTitleButtons;
    // The caption is chosen by the profile, the tooltip stays the full hint in both cases.
    sbAddGuige = speedButton(right, "sbAddGuige", m_profile.hintAddGuige,
                             captions ? QStringLiteral("新增") : QStringLiteral("+"));
    sbdeleteGuige = speedButton(right, "sbdeleteGuige", m_profile.hintDeleteGuige,
                                captions ? QStringLiteral("删除") : QStringLiteral("-"));
    sbexcel = speedButton(right, "sbexcel", QStringLiteral("导出EXCEL"),
                          captions ? QStringLiteral("导出") : QStringLiteral("XLS"));
    titleButtons = new QHBoxLayout;
    titleButtons->setSpacing(1);
    titleButtons->addWidget(ptitle, 1);
    titleButtons->addWidget(sbAddGuige);
    titleButtons->addWidget(sbdeleteGuige);
    titleButtons->addWidget(sbexcel);
    advgrid = new StringGrid(right);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setEditable(false);
    advgrid->setSortOnHeaderClick(true);
    SortNamesAsStored(*advgrid);
    // Whole rows, one at a time: the handlers for editing and deleting work on the grid's current
    // row.
    advgrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // Focus given to the grid widget lands in its table view, so the keys work at once.
    advgrid->setFocusProxy(advgrid->view());
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(0, 0, 0, 0);
    rightLay->addLayout(titleButtons);
    rightLay->addWidget(advgrid, 1);
    return right;
}

void ProductBrowser::connectHandlers()
{
    // Ties a button to a member function and wraps the call in guarded, so a new button needs just
    // one more line below.
    auto on = [this](QToolButton* b, void (ProductBrowser::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(sbsearch, &ProductBrowser::sbsearchClick);
    on(sbaddclass, &ProductBrowser::sbaddclassClick);
    on(sbaddmodel, &ProductBrowser::sbaddmodelClick);
    on(sbedit, &ProductBrowser::sbeditClick);
    on(sbdelete, &ProductBrowser::sbdeleteClick);
    on(sbtvce, &ProductBrowser::sbtvceClick);
    on(sbAddGuige, &ProductBrowser::sbAddGuigeClick);
    on(sbdeleteGuige, &ProductBrowser::sbdeleteGuigeClick);
    on(sbexcel, &ProductBrowser::sbexcelClick);
    // Enter searches and leaves the focus in the box for the next words.
    connect(edsearch, &QLineEdit::returnPressed, this, [this] { guarded([this] { Search(); }); });
    connect(tvproduct, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Refilling the tree changes its selection too; during a reload this must not list
        // products.
        if (!m_reloading)
            guarded([this] { tvproductChange(); });
    });
    // Row 0 is the header, so a double click there is ignored. What a double click on a product
    // does is left to whoever connects to the signal.
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        if (row >= 1)
            emit gridDoubleClicked();
    });
}

void ProductBrowser::guarded(const std::function<void()>& handler)
{
    // The window is looked up at each call, so it is the one the widget stands in at that moment.
    RunHandler(window(), handler);
}

// Tells the user itself when the right is missing, so a handler simply returns on false.
bool ProductBrowser::allowed(qint32 permissionId)
{
    if (HasPermission(permissionId))
        return true;
    MsgBox::information(this, kNoPermission);
    return false;
}

std::optional<TBases> ProductBrowser::selectedClass() const
{
    return producttree::Selected(tvproduct);
}

QString ProductBrowser::currentId() const
{
    // Column 1 holds the product's id. A row below 1 is the header or no row, and gives an empty
    // text like a blank cell does.
    const int row = advgrid->row();
    if (row < 1)
        return QString();
    return advgrid->cells(1, row).trimmed();
}

QString ProductBrowser::currentNames() const
{
    const int row = advgrid->row();
    if (row < 1)
        return QString();
    // Columns 4 to 6 joined by blanks, as the list shows them; used for the delete question and
    // its log entry.
    return advgrid->cells(4, row) + QLatin1Char(' ') + advgrid->cells(5, row) + QLatin1Char(' ')
           + advgrid->cells(6, row);
}

void ProductBrowser::FormShow()
{
    ReloadTree(true);
    // Selecting a class changes the tree's selection, which lists its products through
    // tvproductChange.
    if (producttree::NodeCount(tvproduct) > 1)
        producttree::Select(tvproduct, tvproduct->topLevelItem(0));
    // Without a class nothing else would fill the grid.
    if (!selectedClass())
        showEmptyList();
    advgrid->setFocus();
}

void ProductBrowser::ReloadTree(bool expanded)
{
    // Holds back the selection handler until the tree is complete.
    m_reloading = true;
    try {
        producttree::Load(tvproduct, true);
    } catch (...) {
        // Reset before the error goes on; left set, it would make the tree ignore later choices.
        m_reloading = false;
        throw;
    }
    if (expanded)
        tvproduct->expandAll();
    else
        tvproduct->collapseAll();
    // The caption must follow the tree's state, because the next click decides by it.
    sbtvce->setText(expanded ? QStringLiteral("收起") : QStringLiteral("展开"));
    m_reloading = false;
}

void ProductBrowser::tvproductChange()
{
    ShowClass();
}

void ProductBrowser::fill(const products::Statement& statement)
{
    QSqlQuery q = products::Run(statement);
    // The statement selects the fields of the grid's layout, so its columns line up with the
    // captions.
    FillGridFromQuery(*advgrid, q, products::kLayout);
    // Moves to the first data row, so a caller that wants another product selected must do so
    // after filling.
    if (advgrid->colCount() > 1)
        advgrid->setCurrentCell(1, 1);
}

void ProductBrowser::showEmptyList()
{
    // No class chosen yet: the grid shows its captions over no rows.
    const products::Statement s = products::ClassProducts(products::GridFieldList(), -1);
    // The statement asks for class -1, an id that stands for no class.
    fill(s);
}

bool ProductBrowser::selectProduct(const QString& id)
{
    // Looks in column 1, the column currentId reads.
    return SelectGridRow(*advgrid, 1, id);
}

int ProductBrowser::listedProducts() const
{
    const int last = advgrid->lastDataRow();
    // A last data row of 1 can be an empty line: a blank id there counts as 0 products, a filled
    // one as 1.
    return last == 1 && advgrid->cells(1, 1).trimmed().isEmpty() ? 0 : last;
}

void ProductBrowser::focusList()
{
    // A current row outside the data goes back to row 1. The column is kept, but at least 1, so
    // column 0 becomes 1.
    if (advgrid->row() < 1 || advgrid->row() > advgrid->lastDataRow())
        advgrid->setCurrentCell(std::max(advgrid->col(), 1), 1);
    advgrid->setFocus(Qt::OtherFocusReason);
}

void ProductBrowser::ShowClass()
{
    // Cleared even when no class is selected: text left in the box would make RefreshList repeat
    // the search.
    edsearch->clear();
    const std::optional<TBases> cls = selectedClass();
    // The grid keeps its present rows.
    if (!cls)
        return;
    const products::Statement s = products::ClassProducts(products::GridFieldList(), cls->FClassID);
    fill(s);
}

void ProductBrowser::Search()
{
    // An emptied box lists the selected class again.
    if (edsearch->text().trimmed().isEmpty()) {
        ShowClass();
        return;
    }
    const products::Statement s = products::SearchProducts(products::GridFieldList(), edsearch->text());
    // No statement came from this text, so the list stays as it is.
    if (s.text.isEmpty())
        return;
    fill(s);
}

void ProductBrowser::sbsearchClick()
{
    Search();
    // Unlike Enter, the button hands the focus to the list.
    advgrid->setFocus();
}

void ProductBrowser::RefreshList()
{
    // The box tells what the grid shows: text means a search, blank means the selected class. Both
    // paths refill the grid and move to row 1, so the handlers select their product afterwards.
    if (!edsearch->text().trimmed().isEmpty())
        Search();
    else
        ShowClass();
}

// An edit must pass `cls`, because its name is logged at the end; a new class may come without
// one.
void ProductBrowser::openClassDialog(bool isNew, bool topClass, const std::optional<TBases>& cls)
{
    bool saved = false;
    if (topClass) {
        // The dialogs live on the stack, so l_IFOK is read before the block ends.
        TfrmAddClass dlg(window());
        dlg.l_IFNEW = isNew;
        if (cls) {
            dlg.l_ClassID = QString::number(cls->FClassID);
            dlg.l_Name = cls->FName;
        }
        dlg.exec();
        saved = dlg.l_IFOK;
    } else {
        TfrmAddModel dlg(window());
        dlg.l_IFNEW = isNew;
        if (cls) {
            dlg.l_ClassID = QString::number(cls->FClassID);
            // A sub-class also hands over its parent; a top class has none.
            dlg.l_ParentID = QString::number(cls->FParentID);
            dlg.l_Name = cls->FName;
        }
        dlg.exec();
        saved = dlg.l_IFOK;
    }
    // A dialog closed without saving changes neither the tree nor the log.
    if (!saved)
        return;
    // A new or renamed top class shows the tree collapsed, a sub-class expanded.
    ReloadTree(!topClass);
    QString function;
    if (isNew)
        function = topClass ? m_profile.logAddClass : m_profile.logAddModel;
    else
        function = topClass ? m_profile.logEditClass : m_profile.logEditModel;
    // `cls` was copied before the dialog opened, so a rename is logged under the old name. A new
    // class is logged without a name.
    AddOperationLog(m_profile.module, function, isNew ? QString() : cls->FName);
}

void ProductBrowser::sbaddclassClick()
{
    if (!allowed(kEdit))
        return;
    openClassDialog(true, true, std::nullopt);
}

void ProductBrowser::sbaddmodelClick()
{
    if (!allowed(kEdit))
        return;
    // The class selected in the tree is not handed to the dialog.
    openClassDialog(true, false, std::nullopt);
}

void ProductBrowser::sbeditClick()
{
    if (!allowed(kEdit))
        return;
    const std::optional<TBases> cls = selectedClass();
    if (!cls)
        return;
    // FParentID 0 marks a top class, which has a dialog of its own.
    openClassDialog(false, cls->FParentID == 0, cls);
}

void ProductBrowser::sbdeleteClick()
{
    if (!allowed(kDelete))
        return;
    const std::optional<TBases> cls = selectedClass();
    if (!cls)
        return;
    // A class that cannot go is refused before the user is asked.
    QString refusal = productclasses::DeleteRefusal(cls->FClassID, cls->FName, m_profile.deleteWords);
    if (!refusal.isEmpty()) {
        MsgBox::information(this, refusal);
        return;
    }
    const QString ask = cls->FParentID == 0 ? m_profile.askDeleteTopClass : m_profile.askDeleteSubClass;
    if (!MsgBox::question(this, ask + cls->FName + QStringLiteral("】吗？")))
        return;
    // Can still refuse after the early test passed, since the data may have changed while the
    // question stood open.
    refusal = productclasses::DeleteClass(cls->FClassID, cls->FName, m_profile.deleteWords);
    if (!refusal.isEmpty()) {
        MsgBox::information(this, refusal);
        return;
    }
    // Reached only when the class is gone; a refusal returned above and writes no log entry.
    ReloadTree(true);
    AddOperationLog(m_profile.module, m_profile.logDeleteClass, cls->FName);
}

void ProductBrowser::sbtvceClick()
{
    // The caption names what the next click does: "展开" means the tree is collapsed now. Caption
    // and tree are switched together.
    if (sbtvce->text() == QStringLiteral("展开")) {
        sbtvce->setText(QStringLiteral("收起"));
        tvproduct->expandAll();
    } else {
        sbtvce->setText(QStringLiteral("展开"));
        tvproduct->collapseAll();
    }
}

void ProductBrowser::sbAddGuigeClick()
{
    if (!allowed(kEdit))
        return;
    const std::optional<TBases> cls = selectedClass();
    // A new product needs a class to go into, so none selected is told to the user, where editing
    // a class simply returns.
    if (!cls) {
        MsgBox::information(this, m_profile.chooseClassFirst);
        return;
    }
    TfrmAddGuige dlg(window());
    dlg.l_IFNEW = true;
    // "0" stands in until the save; afterwards l_ModelID is read as the new product's id.
    dlg.l_ModelID = QStringLiteral("0");
    dlg.l_ClassID = QString::number(cls->FClassID);
    dlg.l_ClassName = cls->FName;
    dlg.exec();
    if (!dlg.l_IFOK)
        return;
    // The list is refilled first, as the new row must be there before it can be selected. During a
    // search the new product appears only if it matches the words.
    RefreshList();
    selectProduct(dlg.l_ModelID);
    AddOperationLog(m_profile.module, m_profile.logAddProduct);
}

void ProductBrowser::EditCurrentProduct()
{
    if (!allowed(kEdit))
        return;
    // Empty when no product row is current, so there is nothing to edit.
    const QString id = currentId();
    if (id.isEmpty())
        return;
    // The product keeps its own class, whatever the tree shows (it may have
    // been found by a search in another class).
    const products::ProductClassRef own = products::ProductClassOf(id.toInt());
    TfrmAddGuige dlg(window());
    dlg.l_IFNEW = false;
    dlg.l_ModelID = id;
    dlg.l_ClassID = QString::number(own.classId);
    dlg.l_ClassName = own.name;
    dlg.exec();
    if (!dlg.l_IFOK)
        return;
    RefreshList();
    // Refilling moved to row 1; this returns to the edited product.
    selectProduct(id);
    // The name is read after the save, so the log carries the new one.
    AddOperationLog(m_profile.module, m_profile.logEditProduct, products::ProductDisplayName(id.toInt()));
}

void ProductBrowser::sbdeleteGuigeClick()
{
    if (!allowed(kDelete))
        return;
    const QString id = currentId();
    // A class must be selected as well, even when the list came from a search.
    if (!selectedClass() || id.isEmpty())
        return;
    // Taken before the deletion and the refill, after which the current row is another product;
    // the log needs the deleted one's names.
    const QString names = currentNames();
    if (!MsgBox::question(this, m_profile.askDeleteProduct + names + QStringLiteral("】吗？")))
        return;
    products::DeleteProduct(id.toInt());
    RefreshList();
    AddOperationLog(m_profile.module, m_profile.logDeleteProduct, names);
}

void ProductBrowser::sbexcelClick()
{
    if (!allowed(kExport))
        return;
    // While the export runs, neither a second export nor a change in the grid can be started from
    // these two.
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    // Both come back also when the export fails.
    struct Enable {
        ProductBrowser* b;
        // Runs when the function is left, so after the log entry too, on return and on an
        // exception alike.
        ~Enable()
        {
            b->sbexcel->setEnabled(true);
            b->advgrid->setEnabled(true);
        }
    } enable{this};
    ExportGridToExcel(*advgrid, TSAVEGRID{QString(), m_profile.sheetName}, window());
    // Not reached when the export throws, so a failed one leaves no entry here.
    AddOperationLog(m_profile.module, m_profile.logExport);
}
