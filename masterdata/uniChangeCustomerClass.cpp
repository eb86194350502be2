#include "uniChangeCustomerClass.h"

#include "ClassTrees.h"
#include "FlatClasses.h"
#include "HandlerGuard.h"
#include "Lookups.h"
#include "MsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmChangeCustomerClass::TfrmChangeCustomerClass(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("更改资料分类"));
    auto* layout = new QVBoxLayout(this);
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setTextFormat(Qt::PlainText);
    layout->addWidget(lbName);
    tvclass = new QTreeWidget(this);
    tvclass->setObjectName(QStringLiteral("tvclass"));
    tvclass->setHeaderHidden(true);
    tvclass->setRootIsDecorated(false);
    layout->addWidget(tvclass, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    row->addWidget(btnYES);
    row->addWidget(btnNO);
    layout->addLayout(row);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChangeCustomerClass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmChangeCustomerClass::FormShow()
{
    const QString name = GetFieldValue(QStringLiteral("picuslink"), QStringLiteral("FName"),
                                       QStringLiteral(" where FItemID = :id"), {{QStringLiteral("id"), l_ItemID.toInt()}});
    lbName->setText(QStringLiteral("资料名称：") + name);
    LoadCustomerClassTree(tvclass);
    tvclass->setCurrentItem(nullptr);
}

void TfrmChangeCustomerClass::btnYESClick()
{
    QTreeWidgetItem* item = tvclass->currentItem();
    if (!item) {
        MsgBox::information(this, QStringLiteral("必须选择【资料类别】！"));
        tvclass->setFocus();
        return;
    }
    flatclasses::MoveRecord(flatclasses::Table::Customer, l_ItemID.toInt(), classtrees::BasesOf(item).FClassID);
    l_IFOK = true;
    accept();
}
