#include "uniChangeProductClass.h"

#include "DialogKeys.h"
#include "MsgBox.h"
#include "ProductClasses.h"
#include "ProductStore.h"
#include "ProductTree.h"
#include "Sql.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmChangeProductClass::TfrmChangeProductClass(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("更改资料分类"));
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setTextFormat(Qt::PlainText);
    tvproduct = new QTreeWidget(this);
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    producttree::Setup(tvproduct);
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    btnYES->setDefault(true);

    auto* panel = new QGroupBox(QStringLiteral("请选择资料类别"), this);
    auto* panelLay = new QVBoxLayout(panel);
    panelLay->addWidget(tvproduct);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbName);
    lay->addWidget(panel, 1);
    lay->addLayout(buttons);
    resize(360, 400);

    connect(btnYES, &QPushButton::clicked, this, &TfrmChangeProductClass::btnYESClick);
    connect(btnNO, &QPushButton::clicked, this, &TfrmChangeProductClass::btnNOClick);
    InstallEnterMovesFocus(this);
}

void TfrmChangeProductClass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmChangeProductClass::FormShow()
{
    try {
        lbName->setText(QStringLiteral("资料名称：") + products::ProductDisplayName(l_ItemID.toInt()));
        producttree::Load(tvproduct, true);
    } catch (const DbError& e) {
        MsgBox::error(this, e.message());
    }
}

void TfrmChangeProductClass::btnYESClick()
{
    const std::optional<TBases> cls = producttree::Selected(tvproduct);
    if (!cls) {
        MsgBox::information(this, QStringLiteral("必须选择【资料类别】！"));
        tvproduct->setFocus();
        return;
    }
    try {
        productclasses::MoveProduct(l_ItemID.toInt(), cls->FClassID);
    } catch (const DbError& e) {
        MsgBox::error(this, e.message());
        return;
    }
    l_IFOK = true;
    accept();
}

void TfrmChangeProductClass::btnNOClick()
{
    reject();
}
