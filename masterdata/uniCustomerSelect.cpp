/*
 * Lets the user find a customer by class or by search text and returns the chosen name. The opener
 * sets l_SearchContent, runs the dialog and reads l_SelectName. On the first show the tree is
 * loaded, then either the search runs or a class is preselected; a double-click on a row stores
 * the name and accepts. A ClassBrowser does the listing, working on the widgets that
 * BuildBrowserFrame made.
 */
#include "uniCustomerSelect.h"

#include "BrowserFrame.h"
#include "ClassBrowser.h"
#include "GridLayouts.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "PartnerStore.h"
#include "PermissionCatalog.h"
#include "Permissions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kCaption = QStringLiteral("客户资料 - 选择");
const QString kLayout = QStringLiteral("picuslink");
} // namespace

TfrmCustomerSelect::TfrmCustomerSelect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kCaption);
    resize(860, 540);
    const BrowserFrame f = BuildBrowserFrame(this, QStringLiteral("  选择客户资料"),
                                             QStringLiteral("   客户名单列表（双击选择客户）"));
    lbTitle = f.header;
    tvcustomer = f.tree;
    tvcustomer->setObjectName(QStringLiteral("tvcustomer"));
    edsearch = f.search;
    sbsearch = f.searchButton;
    advgrid = f.grid;
    // Customers only: suppliers never appear here.
    m_list = std::make_unique<ClassBrowser>(
        f, kLayout, LoadCustomerClassTree,
        [](const QStringList& fields, qint32 cls) { return partners::ClassList(fields, cls, true); },
        [](const QStringList& fields, const QString& text) { return partners::Search(fields, text, true); });
    sbexcel = MakeButton(this, QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    sbexit = MakeButton(this, QStringLiteral("sbexit"), QStringLiteral("退出"));
    f.buttons->addWidget(sbexcel);
    f.buttons->addWidget(sbexit);
    f.buttons->addStretch();

    connect(tvcustomer, &QTreeWidget::currentItemChanged, this,
            [this] { RunHandler(this, [this] { tvcustomerChange(); }); });
    connect(edsearch, &QLineEdit::returnPressed, this, [this] { RunHandler(this, [this] { sbsearchClick(); }); });
    connect(sbsearch, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sbsearchClick(); }); });
    connect(sbexcel, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { sbexcelClick(); }); });
    // Leaving this way does not touch l_SelectName, so it stays empty and the opener can tell that
    // no customer was chosen.
    connect(sbexit, &QPushButton::clicked, this, &QDialog::reject);
    connect(advgrid, &StringGrid::dblClickCell, this, [this](int, int row) {
        // Row 0 is ignored, so a double-click on it does not choose a name; the records begin at
        // row 1.
        if (row >= 1)
            advgridDblClick();
    });
}

void TfrmCustomerSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again. The flag keeps FormShow from
    // reloading the tree and repeating the search.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

// Defined here, where ClassBrowser is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TfrmCustomerSelect::~TfrmCustomerSelect() = default;

void TfrmCustomerSelect::FormShow()
{
    m_list->loadTree();
    // A search text of blanks counts as none. Otherwise the text is put into the box first, since
    // search takes no argument.
    if (!l_SearchContent.trimmed().isEmpty()) {
        edsearch->setText(l_SearchContent);
        edsearch->setFocus();
        m_list->search();
    } else {
        m_list->selectFirstOfSeveral();
    }
}

void TfrmCustomerSelect::tvcustomerChange()
{
    TBases cls;
    // The current item can also change to none, for example while the tree is refilled; the list
    // is then left as it is.
    if (m_list->selectedClass(&cls))
        m_list->showClass();
}

void TfrmCustomerSelect::sbsearchClick()
{
    m_list->search();
}

void TfrmCustomerSelect::advgridDblClick()
{
    l_SelectName = m_list->currentName().trimmed();
    // A row without a name does not close the dialog, so an accepted dialog has a non-empty name.
    if (!l_SelectName.isEmpty())
        accept();
}

void TfrmCustomerSelect::sbexcelClick()
{
    // The right is tested at the click and not when the button is made, so the button stays
    // enabled for users who may not export.
    if (!HasPermission(permissionOf(module::Partners, right::Export))) {
        MsgBox::information(this, QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        return;
    }
    ExportGridWhileDisabled(sbexcel, *advgrid, QStringLiteral("客户清单"), this);
    AddOperationLog(kCaption, QStringLiteral("导出客户资料"));
}
