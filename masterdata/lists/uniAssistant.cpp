/*
 * Feeds the shared list window with plain name lists and supplies the dialog that adds or edits
 * one entry. The node text is the key throughout: assistant::ListOf turns it into a ListKind,
 * whose extra says whether entries carry a second value. fillGrid writes id, name and that value
 * to grid columns 1 to 3, and runDialog reads them back from there. The dialog's l_ fields must be
 * set before exec, because FormShow picks its boxes from them and btnYESClick saves with them.
 */
#include "uniAssistant.h"

#include "AssistantLists.h"
#include "BoxWidth.h"
#include "DialogKeys.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

ListTreeSetup assistantSetup()
{
    // A free function, because the base class needs the setup before any member of TfrmAssistant
    // exists.
    ListTreeSetup s;
    s.caption = QStringLiteral("辅助资料");
    s.header = QStringLiteral("  管理辅助资料");
    s.gridTitle = QStringLiteral("   辅助资料列表");
    // The tree shows l.node unchanged because the selected text later goes back to
    // assistant::ListOf; added spaces or a count would break that lookup.
    for (const assistant::ListKind& l : assistant::Lists())
        s.nodes << l.node;
    s.editRight = permissionOf(module::Assistant, right::Edit);
    s.deleteRight = permissionOf(module::Assistant, right::Delete);
    s.exportRight = permissionOf(module::Assistant, right::Export);
    s.addLog = QStringLiteral("新增辅助资料");
    s.editLog = QStringLiteral("编辑辅助资料");
    s.deleteLog = QStringLiteral("删除辅助资料");
    s.exportLog = QStringLiteral("导出辅助资料");
    s.deleteMemoSeparator = QStringLiteral("-");
    s.sheetTitle = QStringLiteral("辅助资料");
    return s;
}

} // namespace

TfrmAssistant::TfrmAssistant(QWidget* parent) : ListTreeWindow(assistantSetup(), parent)
{
    // A second pointer to the base's tree, not a tree of its own.
    tvAssist = tree;
    tvAssist->setObjectName(QStringLiteral("tvAssist"));
}

// Captions, widths and each row must keep the same length and order. A list with an extra value
// gets widths 0, 200, 200 and rows of id, name, extra. For an unknown node the grid is left
// untouched.
void TfrmAssistant::fillGrid(const QString& node)
{
    const assistant::ListKind* list = assistant::ListOf(node);
    if (!list)
        return;
    QStringList captions{QStringLiteral("ID"), QStringLiteral("名称")};
    QList<int> widths{0, 200};
    if (list->extra != assistant::Extra::None) {
        captions << list->extraCaption;
        widths << 200;
    }
    setupGrid(captions, widths);
    QList<QStringList> rows;
    for (const assistant::Entry& e : assistant::Rows(*list)) {
        QStringList r{e.id, e.name};
        if (list->extra != assistant::Extra::None)
            r << e.extra;
        rows << r;
    }
    writeRows(rows);
}

// An edit takes its values from the grid row, not from the store, so the column numbers here must
// match fillGrid. For a new entry `row` is not read and the l_ fields keep their empty defaults.
void TfrmAssistant::runDialog(const QString& node, bool isNew, int row)
{
    const assistant::ListKind* list = assistant::ListOf(node);
    if (!list)
        return;
    TfrmAddAssistant dlg(this);
    dlg.l_IFNEW = isNew;
    dlg.l_Title = node;
    dlg.l_Table = list->table;
    if (!isNew) {
        dlg.l_ItemID = advgrid->cells(1, row).trimmed();
        dlg.l_Name = advgrid->cells(2, row);
        if (list->extra != assistant::Extra::None)
            dlg.l_Stock = advgrid->cells(3, row);
    }
    dlg.exec();
}

void TfrmAssistant::deleteRow(const QString& node, const QString& id)
{
    if (const assistant::ListKind* list = assistant::ListOf(node))
        assistant::Delete(*list, id);
}

// The list is not known yet, so both boxes are built here and FormShow hides the second when it is
// not needed. The fixed-size constraint then lets the dialog shrink to what is left.
TfrmAddAssistant::TfrmAddAssistant(QWidget* parent) : ConfirmDialog(QString(), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(50);
    form->addRow(QStringLiteral("名称:"), edName);
    lstock = new QLabel(this);
    lstock->setObjectName(QStringLiteral("lstock"));
    edstock = new QComboBox(this);
    edstock->setObjectName(QStringLiteral("edstock"));
    edstock->setEditable(false);
    form->addRow(lstock, edstock);
    layout->addLayout(form);
    layout->addLayout(makeButtons());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitToText(edName, QStringLiteral("华南地区一号仓库货架"));
    InstallEnterMovesFocus(this);
}

void TfrmAddAssistant::FormShow()
{
    setWindowTitle(l_Title + (l_IFNEW ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑")));
    const assistant::ListKind* list = assistant::ListOf(l_Title);
    const assistant::Extra extra = list ? list->extra : assistant::Extra::None;
    edstock->clear();
    if (extra == assistant::Extra::Warehouse) {
        lstock->setText(QStringLiteral("所属仓库:"));
        edstock->addItems(assistant::WarehouseNames());
        // No warehouse is preselected, so one left unchosen reaches Save as an empty text, whereas
        // the type list below starts on its first entry.
        edstock->setCurrentIndex(-1);
    } else if (extra == assistant::Extra::WarehouseType) {
        lstock->setText(QStringLiteral("仓库类型:"));
        edstock->addItems(assistant::WarehouseTypes());
        edstock->setCurrentIndex(0);
    } else {
        // The other lists need the name only.
        lstock->hide();
        edstock->hide();
    }
    // This comes after the list is filled, since findText searches its items. A stored value that
    // is no longer among them gives index -1, and so no selection.
    if (!l_IFNEW) {
        edName->setText(l_Name);
        if (extra != assistant::Extra::None)
            edstock->setCurrentIndex(edstock->findText(l_Stock, Qt::MatchExactly));
    }
    edName->setFocus();
}

void TfrmAddAssistant::btnYESClick()
{
    const assistant::ListKind* list = assistant::ListOf(l_Title);
    if (!list)
        return;
    // A name-only list leaves edstock without items, so its index is -1 and the extra value is
    // empty.
    const QString extra = edstock->currentIndex() < 0 ? QString() : edstock->currentText();
    const QString refusal = assistant::Save(*list, l_IFNEW, l_ItemID, edName->text(), extra);
    // An empty refusal means saved. Otherwise the dialog stays open with the typed values, and the
    // focus goes to the box the message is about.
    if (!refusal.isEmpty()) {
        MsgBox::information(this, refusal);
        if (assistant::RefusalConcernsList(refusal))
            edstock->setFocus();
        else
            edName->setFocus();
        return;
    }
    acceptSaved();
}
