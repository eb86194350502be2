#include "ClassNameDialog.h"

#include "BoxWidth.h"

#include "DialogKeys.h"
#include "MsgBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

ClassNameDialog::ClassNameDialog(flatclasses::Table table, const QString& caption, QWidget* parent)
    : ConfirmDialog(caption, parent), m_table(table), m_caption(caption)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edClass = new QLineEdit(this);
    edClass->setObjectName(QStringLiteral("edClass"));
    form->addRow(QStringLiteral("分类名称:"), edClass);
    layout->addLayout(form);
    layout->addLayout(makeButtons());
    // As large as its layout wants and no larger: it grows with the font, and
    // a window manager shows no resize frame along its foot.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitToText(edClass, QStringLiteral("华南地区批发商户"));
    InstallEnterMovesFocus(this);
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
    acceptSaved();
}
