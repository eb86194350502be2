/*
 * Files one product under another class. The opener sets l_ItemID before FormShow, which shows the
 * product's name and loads the class tree; btnYESClick passes the chosen class to
 * productclasses::MoveProduct and closes through acceptSaved.
 */
#include "uniChangeProductClass.h"

#include "DialogKeys.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "ProductClasses.h"
#include "ProductStore.h"
#include "ProductTree.h"
#include "Sql.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmChangeProductClass::TfrmChangeProductClass(QWidget* parent) : ConfirmDialog(QStringLiteral("更改资料分类"), parent)
{
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setTextFormat(Qt::PlainText);
    tvproduct = new QTreeWidget(this);
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    producttree::Setup(tvproduct);
    QHBoxLayout* buttons = makeButtons();

    auto* panel = new QGroupBox(QStringLiteral("请选择资料类别"), this);
    auto* panelLay = new QVBoxLayout(panel);
    panelLay->addWidget(tvproduct);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbName);
    lay->addWidget(panel, 1);
    lay->addLayout(buttons);
    resize(360, 400);

    InstallEnterMovesFocus(this);
}

void TfrmChangeProductClass::FormShow()
{
    try {
        // The name is read before the tree, in one try block: if reading it fails, the fault is
        // shown and the tree is not loaded.
        lbName->setText(QStringLiteral("资料名称：") + products::ProductDisplayName(l_ItemID.toInt()));
        producttree::Load(tvproduct, true);
    } catch (const DbError& e) {
        ShowFault(this, DescribeFault(e));
    }
}

void TfrmChangeProductClass::btnYESClick()
{
    const std::optional<TBases> cls = producttree::Selected(tvproduct);
    // Selected returns an empty optional when no class is chosen; it must be tested before cls is
    // dereferenced for the move.
    if (!cls) {
        MsgBox::information(this, QStringLiteral("必须选择【资料类别】！"));
        tvproduct->setFocus();
        return;
    }
    productclasses::MoveProduct(l_ItemID.toInt(), cls->FClassID);
    acceptSaved();
}
