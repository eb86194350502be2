/*
 * Lets the user type a sub-class name and pick the top class it goes under, for a new sub-class or
 * an existing one. The opener sets the l_ fields first; FormShow then fills the tree and, for an
 * edit, shows the old name and parent. btnYESClick hands name and choice to
 * productclasses::SaveSubClass, whose result decides whether the dialog closes or asks again.
 */
#include "uniAddModel.h"

#include "DialogKeys.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "ProductClasses.h"
#include "ProductTree.h"
#include "Sql.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmAddModel::TfrmAddModel(QWidget* parent) : ConfirmDialog(QStringLiteral("物料分类"), parent)
{
    edModel = new QLineEdit(this);
    edModel->setObjectName(QStringLiteral("edModel"));
    tvproduct = new QTreeWidget(this);
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    producttree::Setup(tvproduct);
    QHBoxLayout* buttons = makeButtons();

    auto* help = new QLabel(
        QStringLiteral("请在上面输入物料分类，\n并在右边选择该分类的所属物料大类。\n\n在编辑物料分类的时候，\n"
                       "您可以重新选择物料大类，\n将该物料分类归属到别的物料大类中。"),
        this);
    help->setTextFormat(Qt::PlainText);

    auto* left = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("物料分类:"), this));
    row->addWidget(edModel, 1);
    left->addLayout(row);
    left->addWidget(help);
    left->addStretch(1);
    auto* panel = new QGroupBox(QStringLiteral("请选择物料大类"), this);
    auto* panelLay = new QVBoxLayout(panel);
    panelLay->addWidget(tvproduct);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(panel, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(buttons);
    resize(520, 300);

    InstallEnterMovesFocus(this);
}

void TfrmAddModel::FormShow()
{
    try {
        // The tree has to be filled before the edit branch below looks for the current parent in
        // it. A DbError is reported here, and the name and caption are still set afterwards.
        producttree::Load(tvproduct, false);
    } catch (const DbError& e) {
        ShowFault(this, DescribeFault(e));
    }
    if (l_IFNEW) {
        // The suffix goes onto the current title, so a second run of FormShow would add it twice.
        setWindowTitle(windowTitle() + QStringLiteral(" - 新增"));
    } else {
        edModel->setText(l_Name);
        setWindowTitle(windowTitle() + QStringLiteral(" - 编辑"));
        bool ok = false;
        const qint32 parent = l_ParentID.trimmed().toInt(&ok);
        // An empty or non-numeric l_ParentID leaves ok false and the tree without a preset choice;
        // "12" selects class 12.
        if (ok)
            producttree::Select(tvproduct, producttree::Find(tvproduct, parent));
    }
}

void TfrmAddModel::btnYESClick()
{
    const std::optional<TBases> top = producttree::Selected(tvproduct);
    // No selection is passed as top class 0. For a new sub-class l_ClassID is normally empty,
    // which toInt turns into 0.
    switch (productclasses::SaveSubClass(l_IFNEW, l_ClassID.toInt(), edModel->text(), top ? top->FClassID : 0)) {
    case productclasses::SaveResult::BlankName:
        MsgBox::information(this, QStringLiteral("必须输入【物料分类】！"));
        edModel->setFocus();
        return;
    case productclasses::SaveResult::NoTopClass:
        MsgBox::information(this, QStringLiteral("必须选择【物料大类】！"));
        tvproduct->setFocus();
        return;
    case productclasses::SaveResult::NameUsed:
        MsgBox::information(this, QStringLiteral("【物料分类】已经使用，请重新输入！"));
        edModel->setFocus();
        return;
    case productclasses::SaveResult::Saved:
        break;
    }
    acceptSaved();
}
