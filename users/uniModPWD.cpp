/*
 * Asks the logged-in user for his old password once and the new one twice. The confirm button
 * hands the three texts to users::ChangeOwnPassword, which does the checking and storing. An empty
 * answer closes the dialog as accepted; otherwise the message is shown and the dialog stays open
 * for another try.
 */
#include "uniModPWD.h"

#include "HandlerGuard.h"
#include "DialogKeys.h"
#include "MsgBox.h"
#include "SysParas.h"
#include "UserStore.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModPWD::TfrmModPWD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModPWD"));
    setWindowTitle(QStringLiteral("更改密码"));
    edusername = new QLineEdit(SysParas.UserName);
    edusername->setObjectName(QStringLiteral("edusername"));
    // The name is for display only; ChangeOwnPassword takes the user from SysParas, not from this
    // field.
    edusername->setEnabled(false);
    edusername->setReadOnly(true);
    foldpw = new QLineEdit;
    foldpw->setObjectName(QStringLiteral("foldpw"));
    edpw1 = new QLineEdit;
    edpw1->setObjectName(QStringLiteral("edpw1"));
    edpw2 = new QLineEdit;
    edpw2->setObjectName(QStringLiteral("edpw2"));
    for (QLineEdit* e : {foldpw, edpw1, edpw2})
        e->setEchoMode(QLineEdit::Password);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("用户名称:"), edusername);
    auto* box = new QGroupBox(QStringLiteral("更改密码"));
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("原密码:"), foldpw);
    form->addRow(QStringLiteral("密码:"), edpw1);
    form->addRow(QStringLiteral("确认密码:"), edpw2);

    btnYES = new QPushButton(QStringLiteral("确定"));
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    // Enter in a field must not press a button, because InstallEnterMovesFocus below is there to
    // handle that key.
    for (QPushButton* b : {btnYES, btnNO})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(box);
    v->addLayout(buttons);
    setMinimumWidth(320);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterMovesFocus(this);
}

void TfrmModPWD::btnYESClick()
{
    // Passwords are taken as typed, as the login takes them.
    const QString refused = users::ChangeOwnPassword(foldpw->text(), edpw1->text(), edpw2->text());
    // The start of the message picks the field to return to: "原密码" leads to the old password,
    // other texts to the first new one. Rewording the message in ChangeOwnPassword would send the
    // focus to edpw1.
    if (!refused.isEmpty()) {
        MsgBox::error(this, refused);
        (refused.startsWith(QStringLiteral("原密码")) ? foldpw : edpw1)->setFocus();
        return;
    }
    accept();
}
