#include "ClassNameDialog.h"

#include "DialogKeys.h"
#include "HandlerGuard.h"
#include "MsgBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClassNameDialog::ClassNameDialog(flatclasses::Table table, const QString& caption, QWidget* parent)
    : QDialog(parent), m_table(table), m_caption(caption)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edClass = new QLineEdit(this);
    edClass->setObjectName(QStringLiteral("edClass"));
    form->addRow(QStringLiteral("分类名称:"), edClass);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnYES->setDefault(true);
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    row->addWidget(btnYES);
    row->addWidget(btnNO);
    layout->addLayout(row);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterMovesFocus(this);
}

void ClassNameDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void ClassNameDialog::FormShow()
{
    setWindowTitle(m_caption + (l_IFNEW ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑")));
    if (!l_IFNEW)
        edClass->setText(l_Name);
    edClass->setFocus();
}

void ClassNameDialog::btnYESClick()
{
    const auto r = flatclasses::SaveClass(m_table, l_IFNEW, l_ClassID.toInt(), edClass->text());
    if (!r.ok()) {
        MsgBox::information(this, r.message);
        edClass->setFocus();
        return;
    }
    l_IFOK = true;
    accept();
}
