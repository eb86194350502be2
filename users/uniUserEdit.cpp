/*
 * Lets an operator add or edit one user account and hands the result to the user store. l_UserID
 * decides the mode and has to be set before the dialog is first shown: "0" adds, any other text is
 * read as the number of a stored user. The first showEvent runs FormShow, which fills the fields
 * for that mode, and btnYESClick checks them, saves and accepts. A failed check or a refused
 * update leaves the dialog open with the input intact.
 */
#include "uniUserEdit.h"

#include "HandlerGuard.h"
#include "DialogKeys.h"
#include "MsgBox.h"
#include "UserStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kOrdinary = QStringLiteral("普通用户");
// Shown in cbtype and compared again in btnYESClick to decide whether the user is an
// administrator, so list and test must share this one constant.
const QString kAdmin = QStringLiteral("系统管理员");
const QString kUseClear = QStringLiteral("如需更改,请使用清空密码功能");
} // namespace

TfrmUserEdit::TfrmUserEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserEdit"));
    setWindowTitle(QStringLiteral("新增用户"));
    edusercode = new QLineEdit;
    edusercode->setObjectName(QStringLiteral("edusercode"));
    edusername = new QLineEdit;
    edusername->setObjectName(QStringLiteral("edusername"));
    cbtype = new QComboBox;
    cbtype->setObjectName(QStringLiteral("cbtype"));
    // FormShow selects by position, 0 for ordinary and 1 for administrator, so this order must
    // stay.
    cbtype->addItems({kOrdinary, kAdmin});
    cbvalid = new QCheckBox(QStringLiteral("是否生效"));
    cbvalid->setObjectName(QStringLiteral("cbvalid"));
    cbvalid->setChecked(true);
    eddescription = new QLineEdit;
    eddescription->setObjectName(QStringLiteral("eddescription"));
    edpw1 = new QLineEdit;
    edpw1->setObjectName(QStringLiteral("edpw1"));
    edpw2 = new QLineEdit;
    edpw2->setObjectName(QStringLiteral("edpw2"));
    for (QLineEdit* e : {edpw1, edpw2})
        e->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户代码:"), edusercode);
    form->addRow(QStringLiteral("用户名称:"), edusername);
    form->addRow(QStringLiteral("用户类型:"), cbtype);
    form->addRow(QString(), cbvalid);
    form->addRow(QStringLiteral("说明:"), eddescription);
    form->addRow(QStringLiteral("密码:"), edpw1);
    form->addRow(QStringLiteral("确认密码:"), edpw2);

    btnYES = new QPushButton(QStringLiteral("确定"));
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    // Push buttons in a QDialog are auto-default, so Enter in a field would press one of them;
    // here Enter is left to InstallEnterMovesFocus.
    for (QPushButton* b : {btnYES, btnNO})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    setMinimumWidth(360);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterMovesFocus(this);
}

void TfrmUserEdit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog gets a show event each time it is shown again; without the flag FormShow would
    // overwrite what has been typed.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmUserEdit::FormShow()
{
    // A new user starts as administrator; whoever creates him chooses.
    cbtype->setCurrentIndex(1);
    if (l_UserID == QLatin1String("0")) {
        setWindowTitle(QStringLiteral("新增用户"));
        for (QLineEdit* e : {edpw1, edpw2}) {
            e->setEnabled(true);
            e->setReadOnly(false);
        }
        return;
    }
    setWindowTitle(QStringLiteral("编辑用户"));
    // Both boxes get the same notice, in readable echo mode, so the comparison of the two
    // passwords in btnYESClick still passes for an edited user.
    for (QLineEdit* e : {edpw1, edpw2}) {
        e->setEnabled(false);
        e->setReadOnly(true);
        e->setEchoMode(QLineEdit::Normal);
        e->setText(kUseClear);
    }
    const std::optional<users::UserRow> u = users::FindUser(l_UserID.toLongLong());
    if (!u)
        return;
    edusercode->setText(u->code);
    edusername->setText(u->name);
    eddescription->setText(u->description);
    cbtype->setCurrentIndex(u->admin ? 1 : 0);
    cbvalid->setChecked(u->valid);
}

void TfrmUserEdit::btnYESClick()
{
    // The trimmed name is the one tested, looked up and stored, so a name of blanks counts as
    // missing.
    const QString name = edusername->text().trimmed();
    if (name.isEmpty()) {
        MsgBox::information(this, QStringLiteral("必须输入用户名称！"));
        edusername->setFocus();
        return;
    }
    if (cbtype->currentText().trimmed().isEmpty()) {
        MsgBox::information(this, QStringLiteral("必须输入用户类型！"));
        cbtype->setFocus();
        return;
    }
    // Passwords are taken as typed, as the login takes them.
    if (edpw1->text() != edpw2->text()) {
        MsgBox::error(this, QStringLiteral("两次输入的密码不相同，请重新输入。"));
        edpw1->setFocus();
        return;
    }
    const bool isNew = l_UserID == QLatin1String("0");
    // A new user goes on as id 0, while "17" becomes 17; the same id serves the name check and the
    // saved row.
    const qint64 id = isNew ? 0 : l_UserID.toLongLong();
    if (users::NameTaken(name, id)) {
        MsgBox::information(this, QStringLiteral("【用户名称】已经使用，请重新输入！"));
        edusername->setFocus();
        return;
    }
    users::UserRow u;
    u.id = id;
    u.code = edusercode->text().trimmed();
    u.name = name;
    u.admin = cbtype->currentText() == kAdmin;
    u.valid = cbvalid->isChecked();
    u.description = eddescription->text().trimmed();
    if (isNew) {
        // The typed password goes only to AddUser; an update passes the row alone, so the notice
        // in the password boxes is never saved as one.
        users::AddUser(u, edpw1->text());
    } else {
        // An empty answer means the update went through; any other text is the reason, shown while
        // the dialog stays open.
        const QString refused = users::UpdateUser(u);
        if (!refused.isEmpty()) {
            MsgBox::information(this, refused);
            return;
        }
    }
    accept();
}
