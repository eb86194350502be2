/*
 * Asks for the name of a top class and stores it as a new class or a rename. The caller sets
 * l_IFNEW, and for a rename l_ClassID and l_Name, before showing the dialog, as FormShow reads
 * them on the first show. Only after the store has accepted the write is l_IFOK set, so it stays
 * false when the user cancels.
 */
#include "uniAddDOCClass.h"

#include "HandlerGuard.h"
#include "DocStore.h"
#include "MsgBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAddDOCClass::TfrmAddDOCClass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddDOCClass"));
    setWindowTitle(QStringLiteral("公司文档大类"));
    edClass = new QLineEdit;
    edClass->setObjectName(QStringLiteral("edClass"));
    btnYES = new QPushButton(QStringLiteral("确定"));
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnYES->setDefault(true);
    btnNO = new QPushButton(QStringLiteral("取消"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    btnNO->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("大类名称:"), edClass);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    resize(340, 110);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

// A dialog can be shown more than once; a second FormShow would append the title suffix again and
// overwrite what the user typed.
void TfrmAddDOCClass::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmAddDOCClass::FormShow()
{
    if (l_IFNEW) {
        setWindowTitle(windowTitle() + QStringLiteral(" - 新增"));
    } else {
        edClass->setText(l_Name);
        setWindowTitle(windowTitle() + QStringLiteral(" - 编辑"));
    }
}

void TfrmAddDOCClass::btnYESClick()
{
    const QString name = edClass->text().trimmed();
    if (name.isEmpty()) {
        MsgBox::information(this, QStringLiteral("必须输入【大类名称】！"));
        edClass->setFocus();
        return;
    }
    // On a rename the class's own id is left out of the check, so confirming an unchanged name
    // passes.
    const qint32 id = l_IFNEW ? 0 : l_ClassID.toInt();
    if (docs::TopClassNameUsed(name, id)) {
        MsgBox::information(this, QStringLiteral("【大类名称】已经使用，请重新输入！"));
        edClass->setFocus();
        return;
    }
    // Parent 0 makes a top class, and its new id goes back to the caller in l_ClassID. If the
    // write throws, the lines below are skipped and the dialog is not accepted.
    if (l_IFNEW)
        l_ClassID = QString::number(docs::AddClass(0, name));
    else
        docs::RenameTopClass(id, name);
    l_IFOK = true;
    accept();
}
