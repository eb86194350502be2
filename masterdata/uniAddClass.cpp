#include "uniAddClass.h"

#include "DialogKeys.h"
#include "MsgBox.h"
#include "ProductClasses.h"
#include "Sql.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAddClass::TfrmAddClass(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("物料大类"));
    edClass = new QLineEdit(this);
    edClass->setObjectName(QStringLiteral("edClass"));
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    btnYES->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("大类名称:"), edClass);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    resize(320, 110);

    connect(btnYES, &QPushButton::clicked, this, &TfrmAddClass::btnYESClick);
    connect(btnNO, &QPushButton::clicked, this, &TfrmAddClass::btnNOClick);
    InstallEnterMovesFocus(this);
}

void TfrmAddClass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmAddClass::FormShow()
{
    if (l_IFNEW) {
        setWindowTitle(windowTitle() + QStringLiteral(" - 新增"));
    } else {
        edClass->setText(l_Name);
        setWindowTitle(windowTitle() + QStringLiteral(" - 编辑"));
    }
}

void TfrmAddClass::btnYESClick()
{
    try {
        switch (productclasses::SaveTopClass(l_IFNEW, l_ClassID.toInt(), edClass->text())) {
        case productclasses::SaveResult::BlankName:
            MsgBox::information(this, QStringLiteral("必须输入【大类名称】！"));
            edClass->setFocus();
            return;
        case productclasses::SaveResult::NameUsed:
            MsgBox::information(this, QStringLiteral("【大类名称】已经使用，请重新输入！"));
            edClass->setFocus();
            return;
        case productclasses::SaveResult::NoTopClass:
        case productclasses::SaveResult::Saved:
            break;
        }
    } catch (const DbError& e) {
        MsgBox::error(this, e.message());
        return;
    }
    l_IFOK = true;
    accept();
}

void TfrmAddClass::btnNOClick()
{
    reject();
}
