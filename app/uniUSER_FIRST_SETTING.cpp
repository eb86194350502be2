/*
 * Builds a form of four text fields, fills it from the stored letterhead and writes it back on
 * request. The constructor creates the widgets and loads the values itself, so a caller only has
 * to run the dialog. Saving closes it as accepted; the other button rejects it and stores nothing.
 */
#include "uniUSER_FIRST_SETTING.h"

#include "DialogKeys.h"
#include "MsgBox.h"
#include "Letterhead.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUSER_FIRST_SETTING::TfrmUSER_FIRST_SETTING(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置打印公司名称抬头信息"));
    auto* form = new QFormLayout;
    edCName = new QLineEdit;
    edCAddress = new QLineEdit;
    edCPhone = new QLineEdit;
    edCFax = new QLineEdit;
    form->addRow(QStringLiteral("打印公司名称:"), edCName);
    form->addRow(QStringLiteral("打印公司地址:"), edCAddress);
    form->addRow(QStringLiteral("打印联系电话:"), edCPhone);
    form->addRow(QStringLiteral("传真号码:"), edCFax);
    btnOK = new QPushButton(QStringLiteral("保存并关闭"));
    btnClose = new QPushButton(QStringLiteral("暂不设置"));
    // Push buttons in a QDialog are auto-default, so Enter typed in a field would otherwise press
    // one of them.
    btnOK->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("在上面输入您公司的信息后，在打印时会自动打印出来")));
    v->addWidget(new QLabel(QStringLiteral("此窗口只在第一次使用时出现，也可到系统设置中修改")));
    v->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmUSER_FIRST_SETTING::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterMovesFocus(this);
    FormShow();
}

// Prefills name and address only; phone and fax start blank.
void TfrmUSER_FIRST_SETTING::FormShow()
{
    const Letterhead l = LoadLetterhead();
    edCName->setText(l.name);
    edCAddress->setText(l.address);
}

void TfrmUSER_FIRST_SETTING::btnOKClick()
{
    // A name of spaces trims to empty and is refused before anything is stored. The other fields
    // may stay empty.
    const QString name = edCName->text().trimmed();
    if (name.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("请输入要打印的公司抬头!"));
        edCName->setFocus();
        return;
    }
    SaveLetterhead(name, edCAddress->text().trimmed(), LetterheadContactLine(edCPhone->text(), edCFax->text()));
    MsgBox::information(this, QStringLiteral("打印抬头设置成功。\n送货单打印时，将按照上面的设置进行打印。"));
    accept();
}
