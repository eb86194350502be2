/*
 * Gives dialogs a confirm and a cancel button and a first-show hook. A subclass places the row
 * from makeButtons(), saves in btnYESClick() and calls acceptSaved() on success; otherwise the
 * dialog stays open. Callers read l_IFOK after exec().
 */
#include "ConfirmDialog.h"

#include "HandlerGuard.h"

#include <QHBoxLayout>
#include <QPushButton>

ConfirmDialog::ConfirmDialog(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
}

// The returned row has no parent yet; the caller must add it to a layout, which then owns it.
QHBoxLayout* ConfirmDialog::makeButtons(bool yesIsDefault)
{
    btnYES = new QPushButton(QStringLiteral("确定"), this);
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    if (yesIsDefault)
        btnYES->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnYES);
    row->addWidget(btnNO);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &ConfirmDialog::btnNOClick);
    return row;
}

void ConfirmDialog::btnNOClick()
{
    reject();
}

void ConfirmDialog::acceptSaved()
{
    l_IFOK = true;
    accept();
}

void ConfirmDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing the dialog again must not run FormShow() over what the user has entered.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}
