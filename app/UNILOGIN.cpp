#include "UNILOGIN.h"

#include "AppHome.h"
#include "MsgBox.h"
#include "Password.h"
#include "Settings.h"
#include "SysParas.h"
#include "WindowRegistry.h"
#include "uniData.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString LoginDatabaseLocation()
{
    if (settings::Read(settings::NetType) == QLatin1String("1"))
        return AppHome::defaultDatabase();
    return settings::Read(settings::DataPath);
}

void ApplySkinFromSettings()
{
    if (settings::Read(settings::DataUseSkin) != QLatin1String("1"))
        return;
    QString name = settings::Read(settings::DataSkinName).trimmed();
    if (name.isEmpty())
        return;
    if (name.endsWith(QLatin1String(".skn"), Qt::CaseInsensitive))
        name.chop(4);
    // A skin name names a file of ours only: no folders.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return;
    for (const QString& path : {AppHome::file(QStringLiteral("skin/") + name + QStringLiteral(".qss")),
                                AppHome::file(name + QStringLiteral(".qss"))}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
            return;
        }
    }
}

TFRMLOGIN::TFRMLOGIN(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMLOGIN"));
    setWindowTitle(QStringLiteral("登录系统"));
    MarkWindow(this);

    auto* title = new QLabel(QStringLiteral("禾岚电线行业管理系统"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 8);
    tf.setBold(true);
    title->setFont(tf);
    auto* sub = new QLabel(QStringLiteral("销售/采购/仓库/财务一体化管理"));

    edUser = new QComboBox;
    edUser->setEditable(true);
    edPassword = new QLineEdit;
    edPassword->setEchoMode(QLineEdit::Password);
    btnLogin = new QPushButton(QStringLiteral("登录(&L)"));
    btnclose = new QPushButton(QStringLiteral("退出(&E)"));
    btnLogin->setAutoDefault(false);
    btnclose->setAutoDefault(false);
    lpasswordhint = new QLabel(QStringLiteral("初次使用无需密码"));
    lver = new QLabel(QStringLiteral("版本"));
    lver->setTextFormat(Qt::PlainText);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名称:")), 0, 0);
    grid->addWidget(edUser, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("登录密码:")), 1, 0);
    grid->addWidget(edPassword, 1, 1);
    grid->addWidget(lpasswordhint, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lver);
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnclose);
    auto* v = new QVBoxLayout(this);
    v->addWidget(title);
    v->addWidget(sub);
    v->addLayout(grid);
    v->addLayout(buttons);

    setTabOrder(edPassword, btnLogin);
    setTabOrder(btnLogin, btnclose);
    setTabOrder(btnclose, edUser);
    connect(btnLogin, &QPushButton::clicked, this, &TFRMLOGIN::btnLoginClick);
    connect(btnclose, &QPushButton::clicked, this, &TFRMLOGIN::btncloseClick);
    edUser->installEventFilter(this);
    edPassword->installEventFilter(this);
    FormShow();
}

void TFRMLOGIN::FormShow()
{
    SysParas.ExePath = AppHome::path() + QLatin1Char('/');
    SysParas.SoftName = QStringLiteral("禾岚科技 - 电线行业管理系统");
    SysParas.SimpName = QStringLiteral("禾岚电线行业管理系统");
    SysParas.EngName = QStringLiteral("TORVA WIRE MANAGEMENT");
    SysParas.Version = QStringLiteral("MERLO 2014 电线管理系统");
    SysParas.Sys32Path.clear(); // no system folder on this platform
    SysParas.UserName = settings::Read(settings::DataUserName);
    SysParas.UPDATEDATE = settings::Read(settings::UpdateDate);

    ApplySkinFromSettings();

    bool ok = false;
    const int used = settings::Read(settings::SystemUsedCount).trimmed().toInt(&ok);
    if (ok && used > 10)
        lpasswordhint->hide();

    edUser->clear();
    edUser->addItems(settings::Read(settings::SystemUserList).split(QLatin1Char(',')));
    edUser->setEditText(SysParas.UserName);
    lver->setText(SysParas.Version);
    edPassword->setFocus();
}

void TFRMLOGIN::btnLoginClick()
{
    const QString location = LoginDatabaseLocation();
    QString error;
    if (!frmData->Open(location, &error)) {
        MsgBox::warning(this, QStringLiteral("连接账套失败！ "));
        m_terminate = true;
        LoginOK = false;
        reject();
        return;
    }

    const QString name = edUser->currentText().trimmed();
    const QString typed = edPassword->text(); // as typed, never trimmed
    const LoginOutcome login = Authenticate(name, typed);
    if (!login.ok) {
        MsgBox::error(this, QStringLiteral(" 用户名或密码不正确！"));
        edUser->setFocus();
        return;
    }

    LoginOK = true;
    settings::Write(settings::DataUserName, name);
    SysParas.Password = login.stored;
    SysParas.UserName = name;
    SysParas.UserID = login.userId.toString();
    SysParas.IfAdmin = login.ifAdmin;
    accept();
}

void TFRMLOGIN::btncloseClick()
{
    LoginOK = false;
    m_terminate = true;
    reject();
}

bool TFRMLOGIN::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edUser) {
                edPassword->setFocus();
                return true;
            }
            if (o == edPassword) {
                btnLogin->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}
