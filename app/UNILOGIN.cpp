#include "UNILOGIN.h"

#include "AppHome.h"
#include "BusyNotice.h"
#include "BusyPointer.h"
#include "DbFaults.h"
#include "DbHealth.h"
#include "DbMaintenance.h"
#include "HandlerGuard.h"
#include "IniFile.h"
#include "KeyCommands.h"
#include "LateCheck.h"
#include "LoginUsers.h"
#include "LoginWait.h"
#include "MsgBox.h"
#include "Password.h"
#include "Permissions.h"
#include "Settings.h"
#include "SmallFile.h"
#include "SysParas.h"
#include "WindowRegistry.h"
#include "uniData.h"
#include "uniMain.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

QString LoginDatabaseLocation()
{
    if (settings::Read(settings::NetType) == QLatin1String("1"))
        return AppHome::defaultDatabase();
    return settings::Read(settings::DataPath);
}

namespace {

// The valid users of the database the login will open; none when it cannot
// be opened now (the login attempt then says why).
QList<LoginUser> usersOfLoginDatabase()
{
    if (!frmData)
        return {};
    const QString location = LoginDatabaseLocation();
    if (!frmData->isOpen() || ConnectionString != location) {
        QString error;
        if (!frmData->Open(location, &error))
            return {};
    }
    try {
        return ValidLoginUsers();
    } catch (const DbError& e) {
        dbfault::passedOver(e);
        return {};
    }
}

// The administrators' stored passwords the first-start hint is checked
// against; none from a database that cannot be read now (no hint).
QStringList administratorPasswords(const QList<LoginUser>& users)
{
    if (users.isEmpty())
        return {};
    try {
        return AdministratorPasswords();
    } catch (const DbError&) {
        return {};
    }
}

} // namespace

QString ApplySkinFromSettings()
{
    if (settings::Read(settings::DataUseSkin) != QLatin1String("1"))
        return QString();
    QString name = settings::Read(settings::DataSkinName).trimmed();
    if (name.isEmpty())
        return QString();
    if (name.endsWith(QLatin1String(".skn"), Qt::CaseInsensitive))
        name.chop(4);
    // A skin name names a file of ours only: no folders.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return QString();
    for (const QString& path : {AppHome::shipped(QStringLiteral("skin/") + name + QStringLiteral(".qss")),
                                AppHome::shipped(name + QStringLiteral(".qss"))}) {
        QByteArray sheet;
        switch (ReadSmallFile(path, kMaxSkinBytes, &sheet)) {
        case SmallFileResult::Ok:
            qApp->setStyleSheet(QString::fromUtf8(sheet));
            return QString();
        case SmallFileResult::Missing:
            continue;
        case SmallFileResult::NotRegular:
        case SmallFileResult::Unreadable:
        case SmallFileResult::Link: // only for a file of the user's own
        case SmallFileResult::NotMine:
            return QStringLiteral("皮肤文件不是可读的普通文件，已忽略：%1").arg(path);
        case SmallFileResult::TooLarge:
            return QStringLiteral("皮肤文件过大（超过 1 MB），已忽略：%1").arg(path);
        }
    }
    return QString();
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
    // Its check ends after the first paint: the dialog keeps its size.
    QSizePolicy keep = lpasswordhint->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lpasswordhint->setSizePolicy(keep);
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
    // As large as its layout wants and no larger: it grows with the font, and
    // a window manager shows no resize frame along its foot.
    v->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(edPassword, btnLogin);
    setTabOrder(btnLogin, btnclose);
    setTabOrder(btnclose, edUser);
    connect(btnLogin, &QPushButton::clicked, this, &TFRMLOGIN::btnLoginClick);
    connect(btnclose, &QPushButton::clicked, this, &TFRMLOGIN::btncloseClick);
    edUser->installEventFilter(this);
    edPassword->installEventFilter(this);
    chooseBackupFile = [this](const QString& proposed) { return AskBackupFile(this, false, proposed); };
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
    // A setting file we do not read (far too large, not a file) is left as
    // it is: the program starts on the defaults and says so once.
    const QString settingsProblem = IniFileProblem(settings::File());
    if (!settingsProblem.isEmpty()) {
        qWarning("%s", qPrintable(settingsProblem));
        MsgBox::warning(this, settingsProblem + QStringLiteral("\n程序按默认设置启动，该文件不会被读取或改动。"));
    }
    SysParas.UserName = settings::Read(settings::DataUserName);
    SysParas.UPDATEDATE = settings::Read(settings::UpdateDate);

    const QString skinNotice = ApplySkinFromSettings();
    if (!skinNotice.isEmpty()) {
        qWarning("%s", qPrintable(skinNotice));
        MsgBox::warning(this, skinNotice);
    }

    lpasswordhint->setVisible(false);
    lver->setText(SysParas.Version);
    edPassword->setFocus();
    // The users are listed once the dialog has painted (paintEvent): the
    // clerk sees the login without waiting for the database's open and the
    // check of its file.
}

void TFRMLOGIN::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    if (!m_listingPosted) {
        m_listingPosted = true;
        QTimer::singleShot(0, this, &TFRMLOGIN::listUsers);
    }
}

void TFRMLOGIN::listUsers()
{
    if (m_listed)
        return;
    m_listed = true;
    // A name typed before the list came stays.
    const QString typed = edUser->currentText();
    edUser->clear();
    QStringList names = settings::Read(settings::SystemUserList).split(QLatin1Char(','));
    // The users of the database join the list, so Down and Up step through
    // them; a stored name that is no user gives way to one that can log in
    // (a new database knows only its administrator).
    const QList<LoginUser> users = usersOfLoginDatabase();
    for (const LoginUser& u : users) {
        if (!names.contains(u.name))
            names << u.name;
    }
    edUser->addItems(names);
    const QString offered = typed.isEmpty() ? OfferedLoginName(SysParas.UserName, users) : typed;
    edUser->setCurrentIndex(int(names.indexOf(offered)));
    edUser->setEditText(offered);
    bool ok = false;
    const int used = settings::Read(settings::SystemUsedCount).trimmed().toInt(&ok);
    checkHint(ok && used > 10 ? QStringList() : administratorPasswords(users));
}

TFRMLOGIN::~TFRMLOGIN()
{
    // Its answer, posted to this dialog, goes with it.
    if (m_hintCheck.joinable())
        m_hintCheck.join();
}

// The hint tells the truth only while an administrator has no password.
// Finding out costs a password check apiece, a tenth of a second and more
// on a busy PC, which the dialog does not wait for: the hint shows when the
// check has found it true.
void TFRMLOGIN::checkHint(const QStringList& stored)
{
    if (m_hintCheck.joinable())
        m_hintCheck.join();
    m_hintSettled = stored.isEmpty();
    if (m_hintSettled)
        return;
    m_hintCheck = std::thread([this, stored] {
        const bool show = AnyEmptyPassword(stored);
        QMetaObject::invokeMethod(
            this,
            [this, show] {
                lpasswordhint->setVisible(show);
                m_hintSettled = true;
            },
            Qt::QueuedConnection);
    });
}

namespace {

// The busy cursor of a login, as long as it lives (a child of the dialog,
// found by its name: it ends with the dialog at the latest).
const QString kBusyCursor = QStringLiteral("merloLoginBusyCursor");

class BusyCursor : public QObject {
public:
    explicit BusyCursor(QObject* parent) : QObject(parent)
    {
        setObjectName(kBusyCursor);
        ShowBusyPointer();
    }
    ~BusyCursor() override { QApplication::restoreOverrideCursor(); }
};

void showBusy(TFRMLOGIN* login)
{
    if (!login->findChild<QObject*>(kBusyCursor, Qt::FindDirectChildrenOnly))
        new BusyCursor(login);
}

} // namespace

void EndLoginWait(TFRMLOGIN* login)
{
    if (login)
        delete login->findChild<QObject*>(kBusyCursor, Qt::FindDirectChildrenOnly);
}

void TFRMLOGIN::endProgram()
{
    m_terminate = true;
    LoginOK = false;
    reject();
}

// A file the open refused as one it cannot open at all: the box offers
// 数据恢复, whose backup takes the file's place once the name and password
// typed here are an administrator's of that backup. True when the backup
// is in place and open; false when the program ends, or when the login
// stays for another try (no backup chosen, or the restore refused).
bool TFRMLOGIN::restoreRefused(const QString& location, const QString& reason, const QString& details)
{
    if (!MsgBox::question(this,
                          QStringLiteral("连接账套失败！ \n") + reason
                              + QStringLiteral("\n\n要进行数据恢复吗？选“是”选择备份文件，用本窗口输入的系统管理员"
                                               "名称和密码确认后，备份将替换这个数据库文件（现有的文件原样移到一旁）；"
                                               "选“否”退出程序。"),
                          details)) {
        endProgram();
        return false;
    }
    const QString newest = dbfault::newestBackup();
    const QString file = chooseBackupFile(newest.isEmpty() ? dbfault::backupFolder() : newest);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    MaintenanceResult r;
    {
        BusyNotice busy(this, QStringLiteral("正在恢复数据库，请稍候……"));
        r = RestoreRefusedDatabase(file, location, edUser->currentText().trimmed(), edPassword->text());
    }
    if (!r.ok) {
        MsgBox::error(this, r.error, r.details);
        return false;
    }
    MsgBox::information(this, RestoredText(r));
    return true;
}

void TFRMLOGIN::btnLoginClick()
{
    // A database that cannot be opened or read (missing, damaged, foreign,
    // locked for too long) ends the program with the reason; one that a
    // backup may replace is offered 数据恢复 first.
    const auto connectFailed = [this](const QString& reason, const QString& details) {
        EndLoginWait(this);
        if (frmData)
            frmData->Close();
        MsgBox::warning(this, QStringLiteral("连接账套失败！ \n") + reason, details);
        endProgram();
    };
    // From Return to the main window the clerk sees the program at work.
    showBusy(this);
    listUsers();
    const QString location = LoginDatabaseLocation();
    // The database the dialog opened to list its users is the one logged
    // into: opened once, its check and its notices paid once.
    if (!frmData->isOpen() || ConnectionString != location) {
        QString error;
        QString details;
        if (!frmData->Open(location, &error, &details)) {
            if (!frmData->restorable()) {
                connectFailed(error, details);
                return;
            }
            EndLoginWait(this);
            if (!restoreRefused(location, error, details))
                return;
            m_restored = true;
            showBusy(this);
        }
    }

    const QString name = edUser->currentText().trimmed();
    const QString typed = edPassword->text(); // as typed, never trimmed
    LoginOutcome login;
    try {
        login = Authenticate(name, typed);
    } catch (const DbError& e) {
        connectFailed(e.message(), e.details());
        return;
    }
    if (!login.ok) {
        EndLoginWait(this);
        MsgBox::error(this, QStringLiteral(" 用户名或密码不正确！"));
        // The password is typed again, hidden, over the wrong one; never
        // into the name box, where it would show in clear.
        edPassword->setFocus(Qt::OtherFocusReason);
        edPassword->selectAll();
        return;
    }

    LoginOK = true;
    settings::Write(settings::DataUserName, name);
    const QString cannotSave = DatabaseWriteProblem(frmData->connection(), location);
    // A box waits for the clerk: the busy cursor is not shown over it.
    if (!cannotSave.isEmpty() || frmData->madePrivate() || !frmData->logNotice().isEmpty())
        EndLoginWait(this);
    if (!cannotSave.isEmpty()) {
        // The check that runs on from the open may have found the damage
        // already: this box says it, the fault box does not say it again.
        dbfault::toldReadOnly();
        const QString damage = frmData->damage().isEmpty() ? dbfault::lateDamage(*frmData) : frmData->damage();
        MsgBox::warning(this, cannotSave + QStringLiteral("\n本次所作的任何修改都无法保存。"), damage);
    }
    // What the open did with the log beside the file: a save an
    // interruption may have cut off, or another file's log set aside.
    if (!frmData->logNotice().isEmpty())
        MsgBox::warning(this, frmData->logNotice());
    if (frmData->madePrivate())
        MsgBox::information(
            this,
            QStringLiteral("数据库文件原来本机的其他用户也能读取，现已改为只有本用户可以读写：%1").arg(DatabasePath));
    SysParas.Password = login.stored;
    SysParas.UserName = name;
    SysParas.UserID = login.userId.toString();
    SysParas.IfAdmin = login.ifAdmin;
    // A restore from this dialog is logged into the restored data, as one
    // from the main window is.
    if (std::exchange(m_restored, false))
        RunHandler(this, [] { AddOperationLog(QStringLiteral("数据恢复"), QStringLiteral("进入功能")); });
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
            // The login closes this window or shows a box: after the key.
            if (o == edPassword)
                return RunAfterEvent(e, this, [this] { btnLogin->click(); });
        }
    }
    return QDialog::eventFilter(o, e);
}
