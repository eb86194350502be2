/*
 * Supplies the finance lists to the shared list window and holds the two dialogs that edit their
 * rows. The node text decides between accounts and items, in fillGrid for the columns and in
 * runDialog for the dialog. Only the record id passes from the grid to a dialog; FormShow reads
 * the record itself by that id. btnYESClick hands the raw texts to cwset, which answers with a
 * refusal naming the box to correct, or with success, and only then does acceptSaved run.
 */
#include "uniCwset.h"

#include "BoxWidth.h"
#include "DialogKeys.h"
#include "FinanceLists.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

ListTreeSetup cwsetSetup()
{
    ListTreeSetup s;
    s.caption = QStringLiteral("财务资料设置");
    s.header = QStringLiteral("  管理财务资料");
    s.gridTitle = QStringLiteral("   财务资料列表");
    // fillGrid and runDialog compare the selected text with cwset::kAccounts and cwset::kItems, so
    // the node texts must equal those constants exactly.
    s.nodes = cwset::Nodes();
    s.editRight = permissionOf(module::FinanceSettings, right::Edit);
    s.deleteRight = permissionOf(module::FinanceSettings, right::Delete);
    s.exportRight = permissionOf(module::FinanceSettings, right::Export);
    s.addLog = QStringLiteral("新增财务资料");
    s.editLog = QStringLiteral("编辑财务资料");
    s.deleteLog = QStringLiteral("删除财务资料");
    s.exportLog = QStringLiteral("导出财务资料");
    s.deleteMemoSeparator = QStringLiteral(" ");
    s.sheetTitle = QStringLiteral("财务资料");
    return s;
}

// Shared by both dialogs: a title "X" becomes "X - 新增" for a new record and "X - 编辑" for an
// existing one.
QString caption(const QString& title, bool isNew)
{
    return title + (isNew ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑"));
}

} // namespace

Tfrmcwset::Tfrmcwset(QWidget* parent) : ListTreeWindow(cwsetSetup(), parent)
{
    // Another name for the base's tree; both pointers refer to the same widget.
    tvcwset = tree;
    tvcwset->setObjectName(QStringLiteral("tvcwset"));
}

// Each branch lays out its columns first and then collects rows in the same order as its captions.
// An unknown node returns before writeRows, so the grid keeps what it shows.
void Tfrmcwset::fillGrid(const QString& node)
{
    QList<QStringList> rows;
    if (node == cwset::kAccounts) {
        setupGrid({QStringLiteral("ID"), QStringLiteral("开户名称"), QStringLiteral("开户行"), QStringLiteral("账号"),
                   QStringLiteral("初始余额")},
                  {0, 150, 180, 200, 100});
        // Captions start at grid column 1 with the id, so the fifth one, the opening balance, is
        // column 5. Adding a column before it means changing this number.
        advgrid->setColAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        for (const cwset::Account& a : cwset::Accounts())
            rows << QStringList{a.id, a.name, a.bank, a.account, a.balance};
    } else if (node == cwset::kItems) {
        setupGrid({QStringLiteral("ID"), QStringLiteral("项目名称"), QStringLiteral("项目类型")}, {0, 200, 200});
        for (const cwset::Item& i : cwset::Items())
            rows << QStringList{i.id, i.name, i.type};
    } else {
        return;
    }
    writeRows(rows);
}

// A new record gets an empty id and `row` is not read. For an edit the id comes from grid column
// 1, the one value taken from the grid, so the dialog does not depend on the other columns.
void Tfrmcwset::runDialog(const QString& node, bool isNew, int row)
{
    const QString id = isNew ? QString() : advgrid->cells(1, row).trimmed();
    if (node == cwset::kAccounts) {
        Tfrmaddcwaccount dlg(this);
        dlg.l_IFNEW = isNew;
        dlg.l_Title = node;
        dlg.l_Table = cwset::TableOf(node);
        dlg.l_ItemID = id;
        dlg.exec();
    } else if (node == cwset::kItems) {
        Tfrmaddcwszitem dlg(this);
        dlg.l_IFNEW = isNew;
        dlg.l_Title = node;
        dlg.l_Table = cwset::TableOf(node);
        dlg.l_ItemID = id;
        dlg.exec();
    }
}

void Tfrmcwset::deleteRow(const QString& node, const QString& id)
{
    cwset::Delete(node, id);
}

Tfrmaddcwaccount::Tfrmaddcwaccount(QWidget* parent) : ConfirmDialog(QStringLiteral("银行账户"), parent)
{
    // No title-bar buttons: the dialog closes through its own two.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Makes one labelled row of the form, so the four boxes share the same limit of 50 characters
    // and the same width. The order of the calls below is the order of the rows, and the returned
    // pointer is what FormShow and btnYESClick work with.
    auto box = [this, form](const char* name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(50);
        form->addRow(label, e);
        FitToText(e, QStringLiteral("6222 0000 0000 0000 0000"));
        return e;
    };
    edname = box("edname", QStringLiteral("开户名称:"));
    edbank = box("edbank", QStringLiteral("开户银行:"));
    edaccount = box("edaccount", QStringLiteral("账        号:"));
    edbalance = box("edbalance", QStringLiteral("初始余额:"));
    layout->addLayout(form);
    // Enter moves between the boxes and never presses "确定".
    layout->addLayout(makeButtons(false));
    btnYES->setAutoDefault(false);
    btnNO->setAutoDefault(false);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    InstallEnterMovesFocus(this);
}

// Needs l_Title, l_IFNEW and l_ItemID set beforehand. An existing account is read from the store
// at this moment, so the boxes show its stored values even if the grid is older; for a new one
// they stay blank.
void Tfrmaddcwaccount::FormShow()
{
    setWindowTitle(caption(l_Title, l_IFNEW));
    if (!l_IFNEW) {
        const cwset::Account a = cwset::AccountById(l_ItemID);
        edname->setText(a.name);
        edbank->setText(a.bank);
        edaccount->setText(a.account);
        edbalance->setText(a.balance);
    }
    edname->setFocus();
}

// The balance goes over as text like the others; nothing is converted or checked here, so a rule
// for these values belongs in cwset::SaveAccount.
void Tfrmaddcwaccount::btnYESClick()
{
    const cwset::Refusal r = cwset::SaveAccount(l_IFNEW, l_ItemID, edname->text(), edbank->text(), edaccount->text(),
                                                edbalance->text());
    if (!r.saved()) {
        MsgBox::information(this, r.message);
        // The refusal says which box is at fault. The account name has no case of its own: it
        // falls under default, as does any box value not listed, so the focus lands somewhere
        // useful in each case.
        switch (r.box) {
        case cwset::Box::Bank:
            edbank->setFocus();
            break;
        case cwset::Box::Number:
            edaccount->setFocus();
            break;
        case cwset::Box::Balance:
            edbalance->setFocus();
            break;
        default:
            edname->setFocus();
            break;
        }
        return;
    }
    acceptSaved();
}

// Unlike the account dialog, this one does not install the Enter key handling that moves the
// focus, and it asks makeButtons for the other variant.
Tfrmaddcwszitem::Tfrmaddcwszitem(QWidget* parent) : ConfirmDialog(QStringLiteral("收支项目"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edname = new QLineEdit(this);
    edname->setObjectName(QStringLiteral("edname"));
    edname->setMaxLength(50);
    form->addRow(QStringLiteral("项目名称:"), edname);
    edtype = new QComboBox(this);
    edtype->setObjectName(QStringLiteral("edtype"));
    edtype->addItems(cwset::ItemTypes());
    // A new item starts with the first type, so the user can save without touching the list.
    edtype->setCurrentIndex(0);
    form->addRow(QStringLiteral("收支类型:"), edtype);
    layout->addLayout(form);
    layout->addLayout(makeButtons(true));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitToText(edname, QStringLiteral("运输费用及装卸费"));
}

void Tfrmaddcwszitem::FormShow()
{
    setWindowTitle(caption(l_Title, l_IFNEW));
    if (!l_IFNEW) {
        const cwset::Item i = cwset::ItemById(l_ItemID);
        edname->setText(i.name);
        // The types were filled in by the constructor, so the search has items to match. A stored
        // type outside them gives index -1, which btnYESClick passes on as an empty type.
        edtype->setCurrentIndex(edtype->findText(i.type, Qt::MatchExactly));
    }
    edname->setFocus();
}

void Tfrmaddcwszitem::btnYESClick()
{
    const QString type = edtype->currentIndex() < 0 ? QString() : edtype->currentText();
    const cwset::Refusal r = cwset::SaveItem(l_IFNEW, l_ItemID, edname->text(), type);
    // After a refusal the dialog stays open with its input; a refusal about anything but the type
    // sends the focus to the name.
    if (!r.saved()) {
        MsgBox::information(this, r.message);
        if (r.box == cwset::Box::Type)
            edtype->setFocus();
        else
            edname->setFocus();
        return;
    }
    acceptSaved();
}
