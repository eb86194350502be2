/*
 * Lets the user edit the three texts of one bill type. The caller sets TYPEID before showing the
 * dialog; the first show loads the row into the edits. The OK button checks the entries, then
 * either points at the refused box and stays open or saves and closes with Accepted. Database work
 * runs inside RunHandler.
 */
#include "uniBillInfoEdit.h"

#include "BillTypeStore.h"
#include "HandlerGuard.h"
#include "DialogKeys.h"
#include "MsgBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBillInfoEdit::TfrmBillInfoEdit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("单据编号名称 - 编辑"));
    edcaptionname = new QLineEdit(this);
    edcaptionname->setObjectName(QStringLiteral("edcaptionname"));
    edprefix = new QLineEdit(this);
    edprefix->setObjectName(QStringLiteral("edprefix"));
    eddescription = new QLineEdit(this);
    eddescription->setObjectName(QStringLiteral("eddescription"));
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    // In a QDialog push buttons are auto-default, so Enter in an edit would press one of them;
    // switching this off leaves Enter free for moving the focus.
    btnYES->setAutoDefault(false);
    btnNO->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("显示名称:"), edcaptionname);
    form->addRow(QStringLiteral("编号前缀:"), edprefix);
    form->addRow(QStringLiteral("说        明:"), eddescription);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    resize(360, 150);

    setTabOrder(edcaptionname, edprefix);
    setTabOrder(edprefix, eddescription);
    setTabOrder(eddescription, btnYES);
    setTabOrder(btnYES, btnNO);
    connect(btnYES, &QPushButton::clicked, this, &TfrmBillInfoEdit::btnYESClick);
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterMovesFocus(this);
}

void TfrmBillInfoEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again for the same dialog, and loading again would overwrite what the
    // user has typed. The flag also means that a second TYPEID needs a new dialog object.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmBillInfoEdit::FormShow()
{
    RunHandler(this, [&] {
        // A TYPEID that is not a number becomes 0; if no row has that id, the edits are simply
        // empty.
        const billtypes::BillTypeRow r = billtypes::LoadBillType(TYPEID.trimmed().toInt());
        edcaptionname->setText(r.captionName);
        edprefix->setText(r.prefix);
        eddescription->setText(r.description);
    });
    edcaptionname->setFocus();
}

void TfrmBillInfoEdit::btnYESClick()
{
    const int typeId = TYPEID.trimmed().toInt();
    RunHandler(this, [&] {
        QString focus;
        // The raw texts go in here and into the save below, since both functions trim for
        // themselves.
        const QString refusal = billtypes::CheckBillType(typeId, edcaptionname->text(), edprefix->text(), &focus);
        if (!refusal.isEmpty()) {
            MsgBox::information(this, refusal);
            (focus == QLatin1String("edprefix") ? edprefix : edcaptionname)->setFocus();
            // Leaves only the lambda, before the save; the dialog stays open with the typed texts.
            return;
        }
        billtypes::SaveBillType(typeId, edcaptionname->text(), edprefix->text(), eddescription->text());
        // Reached only when the save has returned normally. If it throws, the dialog is not
        // accepted and the entries remain for another try.
        accept();
    });
}
