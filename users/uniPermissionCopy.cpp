/*
 * Lets one user be picked from a list and overwrites that user's permissions with those of the
 * source user. The caller sets l_UserID and l_UserName after construction and before showing the
 * dialog, so the list is filled on first show. Confirming runs through btnYESClick, which closes
 * the dialog only after a successful copy.
 */
#include "uniPermissionCopy.h"

#include "HandlerGuard.h"
#include "MsgBox.h"
#include "PermissionStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPermissionCopy::TfrmPermissionCopy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPermissionCopy"));
    setWindowTitle(QStringLiteral("权限复制"));
    lHINT = new QLabel;
    lHINT->setObjectName(QStringLiteral("lHINT"));
    // Plain text, so that a user name containing markup characters is shown as typed.
    lHINT->setTextFormat(Qt::PlainText);
    LB = new QListWidget;
    LB->setObjectName(QStringLiteral("LB"));
    btnYES = new QPushButton(QStringLiteral("确定"));
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    for (QPushButton* b : {btnYES, btnNO})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lHINT);
    v->addWidget(new QLabel(QStringLiteral("选择一个用户")));
    v->addWidget(LB, 1);
    v->addLayout(buttons);
    resize(340, 380);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPermissionCopy::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show fills the list; a later show event would otherwise clear it and lose the
    // selection.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmPermissionCopy::FormShow()
{
    lHINT->setText(QStringLiteral("将用户【") + l_UserName + QStringLiteral("】的权限复制到:"));
    LB->clear();
    // Administrators hold every permission anyway: they are never offered.
    for (const users::CopyTarget& t : users::CopyTargets(l_UserID.toLongLong())) {
        auto* item = new QListWidgetItem(t.name, LB);
        // The id travels with the item, so the choice does not depend on the name being unique.
        item->setData(Qt::UserRole, t.id);
    }
}

void TfrmPermissionCopy::btnYESClick()
{
    QListWidgetItem* item = LB->currentItem();
    // A list can have a current item that is not selected, for instance after its selection was
    // removed; such an item does not count as a choice.
    if (!item || !item->isSelected()) {
        MsgBox::information(this, QStringLiteral("请选择一个用户！"));
        return;
    }
    const qint64 target = item->data(Qt::UserRole).toLongLong();
    const QString targetName = item->text();
    // A missing or non-numeric id converts to 0 and is stopped here along with negative ones.
    if (target <= 0) {
        MsgBox::information(this, QStringLiteral("选择用户出错，请重新选择！"));
        return;
    }
    const QString question = QStringLiteral("将用户【") + l_UserName + QStringLiteral("】的权限复制到用户【")
                             + targetName + QStringLiteral("】。\n注意：复制过程将清空用户【") + targetName
                             + QStringLiteral("】原有的权限！\n确实要复制吗？");
    if (!MsgBox::question(this, question))
        return;
    // A refused copy leaves the dialog open with the same list, so another user can be chosen.
    if (!users::CopyPermissions(l_UserID.toLongLong(), target)) {
        // Deleted or made administrator since the list was filled.
        MsgBox::information(this, QStringLiteral("选择用户出错，请重新选择！"));
        return;
    }
    MsgBox::information(this, QStringLiteral("权限复制成功。"));
    accept();
}
