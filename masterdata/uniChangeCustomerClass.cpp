/*
 * Files one partner record under another class of the customer class tree. The opener sets
 * l_ItemID before FormShow, which shows the record's name and fills the tree; btnYESClick then
 * moves the record and closes through acceptSaved.
 */
#include "uniChangeCustomerClass.h"

#include "ClassTrees.h"
#include "FlatClasses.h"
#include "Lookups.h"
#include "MsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmChangeCustomerClass::TfrmChangeCustomerClass(QWidget* parent)
    : ConfirmDialog(QStringLiteral("更改资料分类"), parent)
{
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
    layout->addLayout(makeButtons(false));
}

void TfrmChangeCustomerClass::FormShow()
{
    const QString name = GetFieldValue(QStringLiteral("picuslink"), QStringLiteral("FName"),
                                       QStringLiteral(" where FItemID = :id"),
                                       {{QStringLiteral("id"), l_ItemID.toInt()}});
    lbName->setText(QStringLiteral("资料名称：") + name);
    LoadCustomerClassTree(tvclass);
    // Clears any current item, so that btnYESClick sees a class the user picked and not one left
    // current by the loading.
    tvclass->setCurrentItem(nullptr);
}

void TfrmChangeCustomerClass::btnYESClick()
{
    QTreeWidgetItem* item = tvclass->currentItem();
    // Without a choice the dialog stays open and the record is not touched.
    if (!item) {
        MsgBox::information(this, QStringLiteral("必须选择【资料类别】！"));
        tvclass->setFocus();
        return;
    }
    flatclasses::MoveRecord(flatclasses::Table::Customer, l_ItemID.toInt(), classtrees::BasesOf(item).FClassID);
    acceptSaved();
}
