/*
 * Asks for the name of a product class and stores it through productclasses::SaveTopClass. The
 * opener sets l_IFNEW, l_ClassID and l_Name before showing the dialog; FormShow puts them on
 * screen, and btnYESClick keeps the dialog open while the name is blank or already used.
 */
#include "uniAddClass.h"

#include "BoxWidth.h"

#include "DialogKeys.h"
#include "MsgBox.h"
#include "ProductClasses.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmAddClass::TfrmAddClass(QWidget* parent) : ConfirmDialog(QStringLiteral("物料大类"), parent)
{
    edClass = new QLineEdit(this);
    edClass->setObjectName(QStringLiteral("edClass"));
    QHBoxLayout* buttons = makeButtons();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("大类名称:"), edClass);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    // As large as its layout wants and no larger: it grows with the font, and
    // a window manager shows no resize frame along its foot.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    FitToText(edClass, QStringLiteral("铜芯聚氯乙烯绝缘电线"));

    InstallEnterMovesFocus(this);
}

// The suffix is appended to the current title, so this must run once per dialog: a second run
// would give "物料大类 - 新增 - 新增".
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
    // The name is passed as typed, since SaveTopClass itself detects blank and used names. An
    // empty l_ClassID converts to 0.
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
    acceptSaved();
}
