// The program as a user meets it: login, main window, dispatch with the
// permission test and the log, the start counter, announcements, the close.

#include "AppHome.h"
#include "DamagedFiles.h"
#include "DatabaseUpgrade.h"
#include "DbFaults.h"
#include "LateCheck.h"
#include "OpenedWindow.h"
#include "SingleInstance.h"
#include "MainDispatch.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "ProgramIcon.h"
#include "Password.h"
#include "PgProxy.h"
#include "ReportRunner.h"
#include "RowsFoundFirst.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "RegisterWindows.h"
#include "WindowRegistry.h"
#include "uniMain.h"
#include "GridLayouts.h"
#include "grid/StringGrid.h"
#include "uniOrderBill.h"
#include "uniProcureBill.h"
#include "uniSaleBill.h"
#include "uniSaleBillTuihuo.h"
#include "uniSaleReport.h"
#include "finder/unisalebillmanagement.h"
#include "uniUSER_FIRST_SETTING.h"
#include "onhand/uniquerystock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

#include "ModalDialogs.h"

#include <functional>
#include <optional>

namespace {

using testkit::onModal;

// Fills both boxes and clicks the login button in one go. The click is handled before the call
// returns, so a caller may check LoginOK, the message boxes or the stored password straight after
// it. The name goes in as edited text, not as a choice from the list, so it works on a dialog that
// was never shown and whose users are not listed yet.
void typeLogin(TFRMLOGIN* d, const QString& user, const QString& password)
{
    d->edUser->setEditText(user);
    d->edPassword->setText(password);
    QTest::mouseClick(d->btnLogin, Qt::LeftButton);
}

// Counts the log rows of one module over the whole table, whoever made them. The tests compare the
// result with absolute numbers, which holds because each of them starts on a database of its own
// with no such rows yet.
int logRows(const QString& module)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = :m"),
                       {{QStringLiteral("m"), module}})
        .toInt();
}

void addUser(const QString& name, const QString& password, bool admin)
{
    sql::exec(QStringLiteral(
                  "INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin) VALUES (:c, :n, :p, 1, :a)"),
              {{QStringLiteral("c"), name},
               {QStringLiteral("n"), name},
               {QStringLiteral("p"), MakeStoredPassword(password)},
               {QStringLiteral("a"), admin ? 1 : 0}});
}

// The login is pointed at the test's database through setting.ini.
void useDatabase(const TestDb& db)
{
    // The same type value is written for SQLite and PostgreSQL; what tells them apart is the
    // address written on the next line.
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, db.address());
}

// Logs in through the real dialog; the main window is shown and started.
// The first-run dialog of a new database is kept back unless asked for.
void logIn(TfrmMain& w, const QString& user, const QString& password, bool firstRun = false)
{
    // The handler has to be in place before show(): the start of the main window brings up the
    // login as a modal dialog, and nothing else would answer it.
    onModal<TFRMLOGIN>([user, password](TFRMLOGIN* d) { typeLogin(d, user, password); });
    w.show();
    // LoginOK is a global that stays true after a login, so this wait means something only if it
    // was false before. init() clears it for each test; a test that logs in a second time has to
    // clear it itself.
    QTRY_VERIFY(LoginOK);
    // LoginOK tells that the dialog accepted the user; the name in the title tells that the main
    // window has gone on from there and can be used.
    QTRY_VERIFY(w.windowTitle().contains(user));
    if (!firstRun)
        w.TimerFirst->stop();
}

// The main window on a database of its own, the administrator logged in,
// every box told rather than waited on.
struct AdminSession {
    // The order of the members matters, for they are built from top to bottom: the database must
    // exist before the settings point to it, and the message boxes must be recorded before the
    // window can show one. They go in the reverse order, so the window is gone before its
    // database.
    TestDb db;
    // The value is of no use; the comma expression is there to run useDatabase() between the
    // building of db and that of the window.
    const bool pointed = (useDatabase(db), true);
    MsgBoxRecorder boxes;
    TfrmMain w;

    // Logs in with an empty password, which is what the administrator of a new database has, and
    // stops the timer that brings the navigation panel back, so that the panel moves only when the
    // test makes it.
    AdminSession()
    {
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
    }
};

} // namespace

// Each test makes its own database and window, but much of what they touch is global to the
// process: LoginOK, SysParas, frmData, the statement observer and the window registry. A test that
// changes one of these beyond what init() resets has to put it back. A slot ending in _data
// supplies the rows for the slot of the same name, which then runs once for each row with init()
// before it.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests, since the registry lasts as long as the process. Without it the
    // navigation buttons would find no factory for their windows and stay disabled.
    void initTestCase() { RegisterBuiltWindows(); }

    // Both globals outlive a test. With LoginOK left true by the test before, the wait in logIn()
    // would pass at once, and old values in SysParas could satisfy checks on the user or the start
    // counter.
    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    // Looks at the login dialog by itself first, then goes through the whole start. The dialog is
    // not used to log in, so LoginOK is still false when logIn() waits for it further down.
    void loginWithoutSettingsFile()
    {
        TestDb db;
        // Without setting.ini the login takes data/merlo.db of the home, where
        // the test database lies; PostgreSQL has to be named.
        if (testOnPostgres())
            useDatabase(db);
        // The file exists here only where useDatabase() has just written it, so on SQLite this
        // proves that the login really starts without one.
        QCOMPARE(QFile::exists(settings::File()), testOnPostgres());

        TFRMLOGIN login;
        QCOMPARE(login.windowTitle(), QStringLiteral("登录系统"));
        // The users are listed after the dialog's first paint, not before it.
        QCOMPARE(login.edUser->count(), 0);
        // Not settled before show(): the check behind the hint ends only some time after the
        // dialog is up, so the hint may be judged only after the wait below.
        QVERIFY(!login.hintSettled());
        login.show();
        QTRY_COMPARE(login.edUser->count(), 1);
        // "禾岚科技", the setting's default, is no user of the new database:
        // the box offers its administrator instead.
        QCOMPARE(settings::Read(settings::DataUserName), QStringLiteral("禾岚科技"));
        QCOMPARE(login.edUser->currentText(), QStringLiteral("系统管理员"));
        QCOMPARE(login.edUser->itemText(0), QStringLiteral("系统管理员"));
        QCOMPARE(login.lpasswordhint->text(), QStringLiteral("初次使用无需密码"));
        // Its check ends beside the dialog.
        QTRY_VERIFY(login.hintSettled());
        // The administrator of a new database has no password, so the hint is still there when the
        // check is over.
        QVERIFY(!login.lpasswordhint->isHidden());

        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("禾岚科技 - 电线行业管理系统 - 系统管理员 - TORVA WIRE MANAGEMENT"));
        QCOMPARE(SysParas.IfAdmin, QStringLiteral("1"));
        // The same setting gave its default before the login, so the name read now was stored by
        // the login.
        QCOMPARE(settings::Read(settings::DataUserName), QStringLiteral("系统管理员"));
        QVERIFY(w.navigationPanel()->isVisible());
        QCOMPARE(w.activePage(), 1);
        w.AutoShowTimer->stop();
    }

    // What happens in the dialog is kept in flags and checked after it has closed. A failing check
    // inside the handler would return from it and leave the modal dialog open.
    void enterTwiceLogsInOnANewDatabase()
    {
        TestDb db;
        if (testOnPostgres())
            useDatabase(db);
        QCOMPARE(QFile::exists(settings::File()), testOnPostgres());
        TfrmMain w;
        bool offered = false;
        bool movedOn = false;
        onModal<TFRMLOGIN>([&offered, &movedOn](TFRMLOGIN* d) {
            // Nothing here may return early: the dialog must close for the test to go on.
            // The users are listed once the dialog has painted.
            offered = QTest::qWaitFor([d] { return d->edUser->count() > 0; }, 5000)
                      && d->edUser->currentText() == QStringLiteral("系统管理员");
            // A newcomer follows the hint: Enter in the name box, Enter in the password box.
            d->edUser->setFocus();
            QTest::keyClick(d->edUser, Qt::Key_Return);
            // focusWidget() gives the child that has the focus within this dialog, even when the
            // window system has not made the dialog the active window, so the check does not
            // depend on the desktop.
            movedOn = d->focusWidget() == d->edPassword;
            QTest::keyClick(d->edPassword, Qt::Key_Return);
        });
        w.show();
        QTRY_VERIFY(LoginOK);
        // Checked only now that the dialog is gone and the login is through. The user name and the
        // administrator's right compared below show that the two Enter keys logged in the user who
        // was offered.
        QVERIFY(offered);
        QVERIFY(movedOn);
        QCOMPARE(SysParas.UserName, QStringLiteral("系统管理员"));
        QCOMPARE(SysParas.IfAdmin, QStringLiteral("1"));
        w.TimerFirst->stop();
        w.AutoShowTimer->stop();
    }

    void userBoxOffersAUserThatCanLogIn_data()
    {
        QTest::addColumn<QString>("stored"); // [DATA] USERNAME; empty: no key
        QTest::addColumn<QString>("offered");
        QTest::newRow("a valid user stays") << "张三"
                                            << "张三";
        // The user is added as ABC while the setting says abc. The two count as the same user, yet
        // the box keeps the spelling of the setting and does not change to that of the list.
        QTest::newRow("other letter case stays as stored") << "abc"
                                                           << "abc";
        QTest::newRow("an invalid user gives way") << "已停用"
                                                   << "系统管理员";
        QTest::newRow("unknown name gives way") << "禾岚科技"
                                                << "系统管理员";
    }
    // The setting names one user, the database holds four with one of them invalid, and the box
    // must open on a name that can log in. The keys then walk the list to show which users are in
    // it and in which order.
    void userBoxOffersAUserThatCanLogIn()
    {
        QFETCH(QString, stored);
        QFETCH(QString, offered);
        TestDb db;
        useDatabase(db);
        addUser(QStringLiteral("张三"), QString(), false);
        addUser(QStringLiteral("ABC"), QString(), false);
        // An administrator on purpose: that right does not keep an invalid user in the list.
        // addUser() stores everyone as valid, so the next statement has to take that back.
        addUser(QStringLiteral("已停用"), QString(), true);
        sql::exec(QStringLiteral("UPDATE cq_user SET FValid = 0 WHERE FUserName = '已停用'"));
        settings::Write(settings::DataUserName, stored);
        TFRMLOGIN login;
        login.show();
        // Down and Up step through the valid users; the invalid one is not listed.
        QTRY_COMPARE(login.edUser->count(), 3);
        QCOMPARE(login.edUser->currentText(), offered);
        login.edUser->setFocus();
        // Starts from the top whatever name was offered, so the steps are the same for each row:
        // index 0 is the administrator, Down goes to 1 and 2, Up goes back to 1. The list is thus
        // the administrator, 张三, ABC.
        login.edUser->setCurrentIndex(0);
        QCOMPARE(login.edUser->currentText(), QStringLiteral("系统管理员"));
        QTest::keyClick(login.edUser, Qt::Key_Down);
        QCOMPARE(login.edUser->currentText(), QStringLiteral("张三"));
        QTest::keyClick(login.edUser, Qt::Key_Down);
        QCOMPARE(login.edUser->currentText(), QStringLiteral("ABC"));
        QTest::keyClick(login.edUser, Qt::Key_Up);
        QCOMPARE(login.edUser->currentText(), QStringLiteral("张三"));
    }

    // The list is filled after the first paint, so a quick user can type before it arrives. The
    // typed name is not the one in the setting: if the filling set the box anew, it would show the
    // administrator and the last comparison would fail.
    void aNameTypedBeforeTheUsersAreListedStays()
    {
        TestDb db;
        useDatabase(db);
        addUser(QStringLiteral("张三"), QString(), false);
        TFRMLOGIN login;
        login.edUser->setEditText(QStringLiteral("张三"));
        login.show();
        // Two entries, the administrator and the added user, mean that the filling is over; a
        // comparison before this could pass just because nothing had touched the box yet.
        QTRY_COMPARE(login.edUser->count(), 2);
        QCOMPARE(login.edUser->currentText(), QStringLiteral("张三"));
    }

    void wrongPasswordOrInjectedNameStays_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << QStringLiteral("系统管理员") << QStringLiteral("nope");
        // As a bound value this is just a name nobody has. Pasted into the text of a statement,
        // the quote would end the literal and the condition after it would be true for every row.
        QTest::newRow("quote in name") << QStringLiteral("x' or '1'='1") << QString();
        // The user's password is pw, so the blank makes it a different one. Passwords are compared
        // as typed, while blanks around a name are dropped, as the test of the old digest shows.
        QTest::newRow("blank after password") << QStringLiteral("甲") << QStringLiteral("pw ");
    }
    // The dialog is driven without being shown, so the refusal can be checked right after the
    // click. Wrong password, unknown name and stray blank give the same message, which does not
    // tell which of the two boxes was wrong.
    void wrongPasswordOrInjectedNameStays()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        TestDb db;
        addUser(QStringLiteral("甲"), QStringLiteral("pw"), false);
        useDatabase(db);
        MsgBoxRecorder boxes;
        TFRMLOGIN login;
        typeLogin(&login, user, password);
        QCOMPARE(boxes.lastText(), QStringLiteral(" 用户名或密码不正确！"));
        QVERIFY(!LoginOK);
        // A refused login does not ask for the end of the program, and a result of 0 means that
        // the dialog was not accepted: the user may try again.
        QVERIFY(!login.terminateRequested());
        QCOMPARE(login.result(), 0);
    }

    // From the main window's start, by the keyboard alone: after a wrong
    // password the password box keeps the keyboard with the password
    // selected, so the next one typed replaces it, hidden; the name box
    // never takes it. The first-start hint shows only while the
    // administrator has no password.
    void aWrongPasswordIsTypedAgainHidden_data()
    {
        QTest::addColumn<QString>("password"); // the administrator's
        QTest::newRow("administrator without a password") << QString();
        QTest::newRow("administrator with a password") << QStringLiteral("s3cret");
    }
    // Types the way a user would, without a click, and collects what it sees in variables. The
    // checks come after the login, when the modal dialog no longer depends on them.
    void aWrongPasswordIsTypedAgainHidden()
    {
        QFETCH(QString, password);
        TestDb db;
        if (!password.isEmpty())
            sql::exec(QStringLiteral("UPDATE cq_user SET FPassword = :p WHERE FUserName = '系统管理员'"),
                      {{QStringLiteral("p"), MakeStoredPassword(password)}});
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        bool settled = false;
        bool hint = false;
        bool inPassword = false;
        QString selected;
        QString userAfter;
        bool hidden = false;
        onModal<TFRMLOGIN>([&](TFRMLOGIN* d) {
            // Nothing here may return early: the dialog must close for the test to go on.
            for (int i = 0; i < 500 && !d->hintSettled(); ++i)
                QTest::qWait(10);
            settled = d->hintSettled();
            hint = !d->lpasswordhint->isHidden();
            // Sends the keys to whichever widget holds the focus, or to the dialog when none does.
            // Typing straight into edPassword would hide a focus that went to the name box.
            const auto keys = [d]() -> QWidget* { return d->focusWidget() ? d->focusWidget() : d; };
            // Nothing has set the focus before this, so the text reaches the password box only if
            // the dialog starts there. The later comparison of the selected text with it proves
            // that it did.
            QTest::keyClicks(keys(), QStringLiteral("wrong"));
            QTest::keyClick(keys(), Qt::Key_Return);
            QTRY_COMPARE(boxes.texts(), QStringList{QStringLiteral(" 用户名或密码不正确！")});
            inPassword = d->focusWidget() == d->edPassword;
            selected = d->edPassword->selectedText();
            hidden = d->edPassword->echoMode() == QLineEdit::Password;
            userAfter = d->edUser->currentText();
            // Typed over the selection: the wrong password is gone.
            QTest::keyClick(keys(), Qt::Key_Backspace);
            QTest::keyClicks(keys(), password);
            QTest::keyClick(keys(), Qt::Key_Return);
            // Still up: the right password went astray; the test fails below.
            for (int i = 0; i < 50 && d->isVisible(); ++i)
                QTest::qWait(20);
            if (d->isVisible())
                d->reject();
        });
        w.show();
        QTRY_VERIFY(LoginOK);
        w.TimerFirst->stop();
        w.AutoShowTimer->stop();
        QVERIFY(settled);
        // Ties the hint to the row: shown with the empty password, hidden with the other one.
        QCOMPARE(hint, password.isEmpty());
        QVERIFY(inPassword);
        QCOMPARE(selected, QStringLiteral("wrong"));
        QVERIFY(hidden);
        QCOMPARE(userAfter, QStringLiteral("系统管理员"));
        QCOMPARE(SysParas.UserName, QStringLiteral("系统管理员"));
        // One message in all, from the wrong password; the second try raised none.
        QCOMPARE(boxes.texts().size(), 1);
    }

    // A user stored with an MD5 digest can still log in, and that login replaces the digest by an
    // Argon2id hash. The row is written by hand because addUser() would store the password in the
    // present form.
    void legacyDigestIsReplacedAtLogin()
    {
        TestDb db;
        sql::exec(
            QStringLiteral("INSERT INTO cq_user (FUserName, FPassword, FValid, FIfAdmin) VALUES ('乙', :p, 1, 0)"),
            {{QStringLiteral("p"), MD5DigestToStr(MD5String(QStringLiteral("abcd")))}});
        useDatabase(db);
        TFRMLOGIN login;
        // The blanks around the name are typed on purpose; the user is found all the same, and
        // SysParas holds the name without them.
        typeLogin(&login, QStringLiteral(" 乙 "), QStringLiteral("abcd"));
        QVERIFY(LoginOK);
        QCOMPARE(SysParas.UserName, QStringLiteral("乙"));
        const QString stored =
            sql::scalar(QStringLiteral("SELECT FPassword FROM cq_user WHERE FUserName = '乙'")).toString();
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        // The prefix alone would also fit a hash of something else. This shows that the new value
        // still admits the password just used.
        QVERIFY(CheckPassword(QStringLiteral("abcd"), stored));
    }

    // Does without TestDb, which would bring a database along: the home is an empty temporary
    // directory and frmData points to a data module of this test. The login fails, the main window
    // asks for its end, and neither the database file nor a changed setting.ini may be left
    // behind.
    void missingDatabaseEndsTheProgram()
    {
        QTemporaryDir home;
        qputenv("MERLO_HOME", home.path().toUtf8());
        TfrmData data;
        // The global points to a local object, so it is set back to null at the end, before that
        // object goes out of scope.
        frmData = &data;
        // TYPE "0" with a file that is not there; setting.ini is written here only to say so
        QDir().mkpath(home.path());
        {
            QFile ini(home.filePath(QStringLiteral("setting.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[NET]\nTYPE=0\n[DATA]\nPATH=" + home.filePath(QStringLiteral("none.db")).toUtf8() + "\n");
        }
        // Read back from the disk, not taken from the text written above, so that the comparison
        // at the end is between two states of the file itself.
        const QByteArray before = [&] {
            QFile f(home.filePath(QStringLiteral("setting.ini")));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        MsgBoxRecorder boxes;
        TfrmMain w;
        // Set up before show(), since a signal sent before the spy exists is not counted.
        QSignalSpy ended(&w, &TfrmMain::endRequested);
        onModal<TFRMLOGIN>([](TFRMLOGIN* d) { QTest::mouseClick(d->btnLogin, Qt::LeftButton); });
        w.show();
        QTRY_COMPARE(ended.count(), 1);
        // the reason on a line of its own
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("连接账套失败！ \n")
                                             + dbfault::missingFileReason(home.filePath(QStringLiteral("none.db")))
                                             + QStringLiteral("\n\n要进行数据恢复吗？")),
                 qPrintable(boxes.lastText()));
        QVERIFY(!LoginOK);
        QTRY_VERIFY(!w.isVisible());
        // SQLite by default creates a file that is missing when it opens it. A login that did so
        // would leave an empty database where the user expects the old one.
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("none.db"))));
        QFile f(home.filePath(QStringLiteral("setting.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // nothing written at the end
        frmData = nullptr;
    }

    // A user without rights meets two separate things: the permission test, which refuses a window
    // that is built, and the disabled button of a window that is not. An enabled button therefore
    // says nothing about the user's rights.
    void dispatchTestsPermissionAndLogs()
    {
        TestDb db;
        addUser(QStringLiteral("丙"), QStringLiteral("pw"), false);
        useDatabase(db);
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            logIn(w, QStringLiteral("丙"), QStringLiteral("pw"));
            QToolButton* x1 = w.button(QStringLiteral("x1"));
            QVERIFY(x1->isEnabled());
            QTest::mouseClick(x1, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
            QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
            // The refusal comes before the log entry, so a refused call leaves no row.
            QCOMPARE(logRows(QStringLiteral("开送货单")), 0);

            // Every navigation button is offered exactly when its window is
            // built; one that is not stays disabled with the tip.
            for (const DispatchRow& row : dispatchRows()) {
                // Rows with a negative page have no place on the navigation panel and are passed
                // over, as are rows whose button is not found.
                QToolButton* b = row.page >= 0 ? w.button(row.control) : nullptr;
                if (!b)
                    continue;
                // An empty factory converts to false, so this asks whether a window is registered
                // under the class the row opens.
                const bool built = bool(WindowFactoryFor(openedClass(row)));
                QVERIFY2(b->isEnabled() == built, qPrintable(row.control));
                if (!built)
                    QCOMPARE(b->toolTip(), QStringLiteral("尚未提供"));
            }
            // The loop above compares the button with the registry and would still pass if a
            // window were missing from both. These names pin down windows that must be there.
            for (const char* name : {"c3", "c5", "f1", "f2", "f3", "f4", "f5"})
                QVERIFY2(w.button(QString::fromLatin1(name))->isEnabled(), name);
            // So are the material stock editors.
            for (const char* name : {"cpc5", "cpc6", "nin2"}) {
                QToolButton* b = w.button(QString::fromLatin1(name));
                QVERIFY2(b && b->isEnabled() && b->toolTip() != QStringLiteral("尚未提供"), name);
            }
            w.AutoShowTimer->stop();
            boxes.answer(true);
        }
    }

    void statisticsWindowOpensWithoutTestAndLogsItsEntry()
    {
        TestDb db;
        addUser(QStringLiteral("丙"), QStringLiteral("pw"), false);
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("丙"), QStringLiteral("pw"));
        // Its button is never shown, yet it opens the window for any user.
        QToolButton* sr11 = w.button(QStringLiteral("sr11"));
        QVERIFY(sr11->isEnabled());
        QVERIFY(sr11->isHidden());
        // click() acts on the button directly; a hidden button offers no place for the mouse. The
        // second call brings the same window forward but is logged again, hence one window and two
        // rows below.
        sr11->click();
        sr11->click();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(qobject_cast<TfrmSaleReport*>(w.mdiArea()->subWindowList().first()->widget()));
        QVERIFY(boxes.shown.empty());
        QCOMPARE(logRows(QStringLiteral("送货单收款情况表(X)")), 2);
        // A report is logged as 进入报表, whereas the bill editors of the tests below are logged as
        // 进入功能.
        QCOMPARE(sql::scalar(
                     QStringLiteral("SELECT FFunction FROM piOperation WHERE FModule = '送货单收款情况表(X)' LIMIT 1"))
                     .toString(),
                 QStringLiteral("进入报表"));
        w.mdiArea()->closeAllSubWindows();
        w.AutoShowTimer->stop();
    }

    // The log counts calls and not windows: the second click finds the editor already open and
    // makes none, but still writes its row. AutoShowTimer is left running until the end because
    // the last part depends on it.
    void openingTwiceGivesOneWindowAndTwoLogRows()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        QTest::mouseClick(w.button(QStringLiteral("x1")), Qt::LeftButton);
        QVERIFY(!w.navigationPanel()->isVisible());
        // Opening the window has hidden the panel; this shows the sales page again for the second
        // click.
        w.agbClick(1);
        QTest::mouseClick(w.button(QStringLiteral("x1")), Qt::LeftButton);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(w.mdiArea()->subWindowList().first()->isMaximized());
        // The delivery-note editor on a new note, the user as its maker.
        auto* note = qobject_cast<TfrmSaleBill*>(w.mdiArea()->subWindowList().first()->widget());
        QVERIFY(note);
        QVERIFY(note->pResult->text().endsWith(QStringLiteral(" - 编辑")));
        QCOMPARE(note->header(QStringLiteral("fzhidan")), QStringLiteral("系统管理员"));
        // The row count comes from the parameters loaded at the login, so an editor made before
        // them would show a different grid.
        QCOMPARE(note->advgrid->rowCount(), SysParas.DefRowCount.toInt());
        QCOMPARE(logRows(QStringLiteral("开送货单")), 2);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FFunction FROM piOperation WHERE FModule = '开送货单' LIMIT 1"))
                     .toString(),
                 QStringLiteral("进入功能"));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FUserName FROM piOperation WHERE FModule = '开送货单' LIMIT 1"))
                     .toString(),
                 QStringLiteral("系统管理员"));

        // The timer brings the panel back when the last business window is gone.
        w.AutoShowTimerTimer();
        QVERIFY(!w.navigationPanel()->isVisible());
        w.mdiArea()->closeAllSubWindows();
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
        QTRY_VERIFY(w.navigationPanel()->isVisible());
        w.AutoShowTimer->stop();
    }

    void windowMenuListsEachOpenWindowOnce()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        w.agbClick(1);
        QTest::mouseClick(w.button(QStringLiteral("x1")), Qt::LeftButton);
        w.agbClick(4);
        QTest::mouseClick(w.button(QStringLiteral("c3")), Qt::LeftButton);
        // In the order in which they were opened: the delivery note at 0, the purchase bill at 1.
        // The expected titles and the active window below rely on it.
        const QList<QMdiSubWindow*> open = w.mdiArea()->subWindowList();
        QCOMPARE(open.size(), 2);
        QMenu* menu = nullptr;
        for (QAction* a : w.menuBar()->actions()) {
            if (a->text() == QStringLiteral("窗口(&W)"))
                menu = a->menu();
        }
        QVERIFY(menu);
        // Starts afresh at each separator, so what remains is the part after the last one, where
        // the open windows are listed. With the entries A, separator, B, separator, T1, T2 it
        // returns T1 and T2.
        const auto entries = [menu] {
            QList<QAction*> after;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    after.clear();
                else
                    after.append(a);
            }
            return after;
        };
        // The list is made again at every opening of the menu.
        for (int opening = 0; opening < 3; ++opening) {
            menu->popup(QPoint(0, 0));
            QTRY_VERIFY(menu->isVisible());
            menu->hide();
            QStringList titles;
            for (QAction* a : entries())
                titles.append(a->text());
            QCOMPARE(titles, QStringList({open[0]->windowTitle(), open[1]->windowTitle()}));
        }
        // The window opened last is the active one, so choosing the first entry has to cause a
        // change that can be seen.
        QCOMPARE(w.mdiArea()->activeSubWindow(), open[1]);
        entries().first()->trigger();
        QCOMPARE(w.mdiArea()->activeSubWindow(), open[0]);
        w.mdiArea()->closeAllSubWindows();
    }

    void purchaseStockInOpensOnceFromItsButton()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.agbClick(4);
        QToolButton* c3 = w.button(QStringLiteral("c3"));
        QVERIFY(c3->isEnabled());
        QTest::mouseClick(c3, Qt::LeftButton);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        auto* bill = qobject_cast<TfrmProcureBill*>(w.mdiArea()->subWindowList().first()->widget());
        QVERIFY(bill);
        QCOMPARE(bill->windowTitle(), QStringLiteral("采购进库单"));
        QCOMPARE(bill->pResult->text(), QStringLiteral(" 采购进库单 - 新增"));
        QCOMPARE(bill->header(QStringLiteral("fzhidan")), QStringLiteral("系统管理员"));
        // Opening it again brings the same window, with its bill, to the front.
        bill->ptitle->setValue(QStringLiteral("fcs"), QStringLiteral("铜材厂"));
        w.agbClick(4);
        QTest::mouseClick(c3, Qt::LeftButton);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(bill->header(QStringLiteral("fcs")), QStringLiteral("铜材厂"));
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
        w.mdiArea()->closeAllSubWindows();
        w.AutoShowTimer->stop();
    }

    void salesOrdersOpenFromTheirButtonAndByKey()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        // Written after the login, straight into the table, so that an order with the key 5 is
        // there to be opened while the new one is on screen.
        sql::exec(QStringLiteral("INSERT INTO cqorderbill (FInterID, FEntryID, fbillno, fcs, fxinghao, FBillStatus) "
                                 "VALUES (5, 1, 'XS-5', '甲公司', 'BV', '未审核')"));
        QToolButton* x3 = w.button(QStringLiteral("x3"));
        QVERIFY(x3->isEnabled());
        QTest::mouseClick(x3, Qt::LeftButton);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        auto* order = qobject_cast<TfrmOrderBill*>(w.mdiArea()->subWindowList().first()->widget());
        QVERIFY(order);
        QVERIFY(order->pResult->text().endsWith(QStringLiteral(" - 新增")));
        QCOMPARE(logRows(QStringLiteral("销售订单")), 1);
        // A stored order opened by its key, as the finder opens it.
        WindowArgs a;
        a.id = 5;
        // Gives a second window of a class that is already open, where the button would have
        // brought the first one forward. It shows the stored order for viewing (查看), not as a new
        // one (新增).
        auto* stored = qobject_cast<TfrmOrderBill*>(OpenFurtherWindow(QStringLiteral("TfrmOrderBill"), a));
        QVERIFY(stored);
        QCOMPARE(stored->header(QStringLiteral("fbillno")), QStringLiteral("XS-5"));
        QVERIFY(stored->pResult->text().endsWith(QStringLiteral(" - 查看")));
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
        w.mdiArea()->closeAllSubWindows();
        w.AutoShowTimer->stop();
    }

    void theReturnButtonOpensTheReturnEditor()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        QToolButton* x2 = w.button(QStringLiteral("x2"));
        QVERIFY(x2->isEnabled());
        QTest::mouseClick(x2, Qt::LeftButton);
        QTest::mouseClick(x2, Qt::LeftButton);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        auto* ret = qobject_cast<TfrmSaleBillTuihuo*>(w.mdiArea()->subWindowList().first()->widget());
        QVERIFY(ret);
        QVERIFY(ret->pResult->text().endsWith(QStringLiteral(" - 新增")));
        // The new return is not a stored bill yet, so its key is 0.
        QCOMPARE(ret->l_InterID, qint64(0));
        QCOMPARE(logRows(QStringLiteral("销售退货")), 2);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FFunction FROM piOperation WHERE FModule = '销售退货' LIMIT 1"))
                     .toString(),
                 QStringLiteral("进入功能"));
        w.mdiArea()->closeAllSubWindows();
        w.AutoShowTimer->stop();
    }

    void theStockQueryOpensFromItsButton()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        QToolButton* cpc3 = w.button(QStringLiteral("cpc3"));
        QVERIFY(cpc3->isEnabled());
        w.agbClick(2);
        QTest::mouseClick(cpc3, Qt::LeftButton);
        QTest::mouseClick(cpc3, Qt::LeftButton);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        auto* q = qobject_cast<Tfrmquerystock*>(w.mdiArea()->subWindowList().first()->widget());
        QVERIFY(q);
        QCOMPARE(logRows(QStringLiteral("存货查询")), 2);
        // The window searched once, as it appeared.
        QCOMPARE(logRows(QStringLiteral("仓库存货查询")), 1);
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
        w.mdiArea()->closeAllSubWindows();
    }

    // A click that opens a window shows the busy pointer from the click on,
    // over everything the opening reads (the statement's customer list and
    // its first search, the users dialog's list); a dialog waits for the
    // clerk under the ordinary pointer, and none is left up after.
    void openingAWindowIsBusyFromTheClick_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("modal");
        QTest::newRow("对账单") << QStringLiteral("x11") << 1 << false;
        QTest::newRow("用户以及权限管理") << QStringLiteral("sys2") << 0 << true;
    }
    // Watches each statement while a window opens and looks at the pointer at that moment. For the
    // dialog, the watch ends as soon as it is up, because from then on the ordinary pointer is the
    // right one.
    void openingAWindowIsBusyFromTheClick()
    {
        QFETCH(QString, control);
        QFETCH(int, page);
        QFETCH(bool, modal);
        AdminSession session;
        TfrmMain& w = session.w;
        w.agbClick(page);
        bool dialogUp = false;
        // Stays empty if no override pointer is set when the dialog appears, which is what the
        // check below asks for. In the row without a dialog it is not touched.
        std::optional<Qt::CursorShape> atDialog;
        QStringList idle; // statements of the opening read without the busy pointer
        int read = 0;
        // Called for each statement the program runs. Those that run without the wait pointer are
        // kept, cut to 60 characters, so that a failure names the reading that was not covered.
        sql::setStatementObserver([&](const QString& statement, const Binds&) {
            if (dialogUp)
                return;
            ++read;
            const QCursor* c = QApplication::overrideCursor();
            if (!c || c->shape() != Qt::WaitCursor)
                idle << statement.simplified().left(60);
        });
        // The observer refers to local variables, so it must go on every way out of the test, also
        // when a check fails and returns early.
        const auto unwatch = qScopeGuard([] { sql::setStatementObserver({}); });
        if (modal)
            testkit::onModal<QDialog>([&](QDialog* d) {
                dialogUp = true;
                if (const QCursor* c = QApplication::overrideCursor())
                    atDialog = c->shape();
                d->reject();
            });
        QTest::mouseClick(w.button(control), Qt::LeftButton);
        QTRY_VERIFY(!modal || dialogUp);
        sql::setStatementObserver({});
        // Without this, an opening that read nothing would leave the list empty and pass without
        // having shown anything.
        QVERIFY(read > 0);
        QVERIFY2(idle.isEmpty(), qPrintable(idle.join('\n')));
        QCOMPARE(atDialog, std::nullopt);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // A dialog is no child of the MDI area, so its row expects no window there and the other
        // row expects one.
        QCOMPARE(w.mdiArea()->subWindowList().size(), modal ? 0 : 1);
        QVERIFY2(session.boxes.shown.empty(), qPrintable(session.boxes.texts().join('\n')));
        w.mdiArea()->closeAllSubWindows();
    }

    // 销售查单 opened from the main window beside an open delivery note: a
    // long list's footer, summed on SQLite by read connections at once over
    // shares of the lines and on PostgreSQL on a connection of its own while
    // the bills are counted, is what the lines listed add up to, void notes
    // left out; paging on through the list keeps it.
    void theFindersFooterOfALongList()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        const QDate today = QDate::currentDate();
        double amount = 0;
        {
            // One transaction around the 120 inserts; the finder sees all of them or, if the block
            // is left early, none.
            Transaction t;
            for (int n = 1; n <= 60; ++n) {
                for (int e = 1; e <= 2; ++e) {
                    // Eighths have an exact binary form, so the total does not depend on the order
                    // in which the shares are added. Note 1 has 1.125 and 1.25, thus amounts of
                    // 2.25 and 2.50.
                    const double qty = n + e * 0.125;
                    // Every fifth note is void: 12 notes with 24 lines that are listed but not
                    // summed. The other 48 notes give 4n + 0.75 each, in all 4 × 1440 + 36 = 5796.
                    const bool isVoid = n % 5 == 0;
                    sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, "
                                             "FBillStatus, fname, fqty, fprice, famount) "
                                             "VALUES (:i, :e, 1, :no, :d, '甲公司', :s, '电线', :q, 2, :a)"),
                              {{QStringLiteral("i"), n},
                               {QStringLiteral("e"), e},
                               {QStringLiteral("no"), QStringLiteral("SS-%1").arg(n)},
                               {QStringLiteral("d"), today},
                               {QStringLiteral("s"), isVoid ? QStringLiteral("已作废") : QStringLiteral("已审核")},
                               {QStringLiteral("q"), qty},
                               {QStringLiteral("a"), qty * 2}});
                    amount += isVoid ? 0 : qty * 2;
                }
            }
            t.commit();
        }
        const qint64 sharedFrom = report::detail::SharedFooterLines();
        const auto unshare = qScopeGuard([sharedFrom] { report::detail::SetSharedFooterLines(sharedFrom); });
        // From one line on the footer is shared out; at the usual threshold 120 lines might be
        // summed in one piece. The guard above brings the old value back.
        report::detail::SetSharedFooterLines(1);
        const auto byTheMachine = qScopeGuard([] { sql::SetReadShares(0); });
        // A fixed number of shares, so that the count of statements below is the same on every
        // machine; the guard sets it back to 0.
        sql::SetReadShares(3);

        w.dispatch(QStringLiteral("x1"));
        QVERIFY(testkit::OpenedWindow<TfrmSaleBill>(w));
        w.dispatch(QStringLiteral("x4"));
        auto* finder = testkit::OpenedWindow<Tfrmsalebillmanagement>(w);
        QVERIFY(finder);
        int apart = 0;
        sql::setStatementObserver([&apart](const QString&, const Binds& binds) {
            // A share names its rows (SQLite); on PostgreSQL the bills are
            // counted with the footer in two halves of the days, one on the
            // connection kept aside.
            apart += binds.contains(QStringLiteral("merlo_share_from")) || binds.contains(QStringLiteral("merlo_half"));
        });
        const auto unwatch = qScopeGuard([] { sql::setStatementObserver({}); });
        QTest::mouseClick(finder->sbsearch, Qt::LeftButton);
        sql::setStatementObserver({});
        const bool sqlite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
        // One statement for each of the three shares on SQLite, two for the two halves on
        // PostgreSQL. A footer summed in one piece would have the right total too, so the total
        // alone would not show that the work was shared.
        QCOMPARE(apart, sqlite ? 3 : 2);
        StringGrid& grid = *finder->advgrid;
        const int famount = GetColIndex(grid, QStringLiteral("famount"));
        const int fcs = GetColIndex(grid, QStringLiteral("fcs"));
        // The header, the 120 lines with the void ones among them, and the footer.
        QCOMPARE(grid.rowCount(), 1 + 120 + 1);
        QCOMPARE(grid.cells(fcs, grid.rowCount() - 1), QStringLiteral("所有合计"));
        QCOMPARE(grid.cells(famount, grid.rowCount() - 1), QString::number(amount, 'f', 3));
        // Scrolled to the end, the last line read (the newest notes come
        // first: the first note's second line): the footer stands.
        grid.view()->scrollToBottom();
        // Lets the grid act on the scrolling and read the lines it had not fetched yet; the row
        // checked next is one of the last of these.
        QCoreApplication::processEvents();
        QCOMPARE(grid.cells(famount, grid.rowCount() - 2), QStringLiteral("2.50"));
        QCOMPARE(grid.cells(famount, grid.rowCount() - 1), QString::number(amount, 'f', 3));
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
        w.mdiArea()->closeAllSubWindows();
    }

    // A connection dropped while the program stood idle (the server
    // restarted, the link went down) is opened anew unseen: the first window
    // opened after it opens at the first click, its opening logged once.
    void theFirstWindowAfterADroppedConnectionOpens()
    {
        if (!testOnPostgres())
            QSKIP("a SQLite file has no connection that can drop");
        TestDb db;
        PgProxy proxy(db.address());
        // Written here and not by useDatabase(), which would store the address of the server
        // itself and lead past the proxy.
        settings::Write(settings::NetType, QStringLiteral("0"));
        settings::Write(settings::DataPath, proxy.through(db.address()));
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        // A first window over the working connection, so that the one opened after the cut differs
        // from it in nothing but the dropped connection.
        QTest::mouseClick(w.button(QStringLiteral("x2")), Qt::LeftButton);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);

        proxy.dropAll();
        w.agbClick(2);
        QTest::mouseClick(w.button(QStringLiteral("cpc3")), Qt::LeftButton);
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        QVERIFY(qobject_cast<Tfrmquerystock*>(w.mdiArea()->subWindowList().last()->widget()));
        QCOMPARE(logRows(QStringLiteral("存货查询")), 1);
        QCOMPARE(logRows(QStringLiteral("仓库存货查询")), 1);
        w.mdiArea()->closeAllSubWindows();
    }

    void builtMasterDataWindowsOpenFromTheirButtons()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        for (const char* control : {"j1", "j2", "j3"}) {
            QToolButton* b = w.button(QString::fromLatin1(control));
            QVERIFY(b->isEnabled());
            // Each window that opens hides the panel, so the page is shown again before the next
            // click.
            w.agbClick(0);
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QStringList classes;
        for (QMdiSubWindow* sw : w.mdiArea()->subWindowList())
            classes << QString::fromLatin1(sw->widget()->metaObject()->className());
        // The sub-windows come in the order of the clicks. The outer parentheses keep the commas
        // within the braces from splitting the macro's arguments.
        QCOMPARE(classes, (QStringList{QStringLiteral("TfrmProduct"), QStringLiteral("TfrmCustomer"),
                                       QStringLiteral("TfrmLinker")}));
        QCOMPARE(logRows(QStringLiteral("物料资料")), 1);
        QCOMPARE(logRows(QStringLiteral("商户资料")), 1);
        QCOMPARE(logRows(QStringLiteral("职员资料")), 1);
    }

    // Tests the registry without a database or a login: the main window is not shown, and the
    // factories make plain widgets. They note their arguments, so the lists tell how often and
    // with what they were called.
    void windowsOpenByKeyInTheMainWindow()
    {
        // One class serves two keys, as one bill editor serves several kinds.
        QList<qint64> ids;
        QList<QWidget*> owners;
        for (const QString& key : {QStringLiteral("TestSaleKind"), QStringLiteral("TestReturnKind")}) {
            RegisterWindow(key, [&ids, &owners](QWidget* owner, const WindowArgs& a) {
                ids << a.id;
                owners << owner;
                return new QWidget(owner); // any window class serves for the registry
            });
        }
        TfrmMain w;
        QWidget* sale = w.OpenMDIChild(QStringLiteral("TestSaleKind"));
        QWidget* ret = w.OpenMDIChild(QStringLiteral("TestReturnKind"));
        QVERIFY(sale && ret && sale != ret);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        QCOMPARE(WindowKeyOf(sale), QStringLiteral("TestSaleKind"));
        QCOMPARE(WindowKeyOf(ret), QStringLiteral("TestReturnKind"));
        // The same key again brings the first to the front.
        QCOMPARE(w.OpenMDIChild(QStringLiteral("TestSaleKind")), sale);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget(), sale);
        // A finder opens a further one on its bill through the registry alone.
        QWidget* further = OpenFurtherWindow(QStringLiteral("TestSaleKind"),
                                             WindowArgs{.id = 4711, .kind = 0, .values = {}});
        QVERIFY(further && further != sale);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 3);
        // Three calls for four openings: the repeated key found its window and called no factory.
        // Windows opened by key alone get the id 0, and the further one gets the id that was
        // passed.
        QCOMPARE(ids, (QList<qint64>{0, 0, 4711}));
        for (QWidget* o : owners)
            QCOMPARE(o, static_cast<QWidget*>(&w));
        // The factories refer to lists of this test while the registry lives on, so they are
        // replaced by empty ones before those lists are gone.
        RegisterWindow(QStringLiteral("TestSaleKind"), WindowFactory());
        RegisterWindow(QStringLiteral("TestReturnKind"), WindowFactory());
    }

    // Follows three things for the five navigation buttons: which one is pressed, which one is
    // bold, and where they stand. The first two belong together, except while the mouse is over
    // another button.
    void navigationNamesThePageShownAndNothingShifts()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        // The frame opens maximised, as its children do.
        QVERIFY(w.windowState() & Qt::WindowMaximized);

        // Returns every pressed page and not just the first, so that none at all or two at once
        // show up as different lists.
        auto pressed = [&w] {
            QList<int> out;
            for (int p = 0; p < 5; ++p) {
                if (w.navButton(p)->isChecked())
                    out << p;
            }
            return out;
        };
        auto bold = [&w] {
            QList<int> out;
            for (int p = 0; p < 5; ++p) {
                if (w.navButton(p)->font().bold())
                    out << p;
            }
            return out;
        };
        // The left edges of the five buttons. A bold caption is usually wider, so a layout that
        // followed it would move the buttons to its right.
        auto lefts = [&w] {
            QList<int> out;
            for (int p = 0; p < 5; ++p)
                out << w.navButton(p)->geometry().left();
            return out;
        };
        QCOMPARE(w.activePage(), 1); // the start shows the sales page
        QCOMPARE(pressed(), QList<int>{1});
        QCOMPARE(bold(), QList<int>{1});
        const QList<int> before = lefts();
        // Comes to each page from another one and ends on page 1, which the hover checks after the
        // loop take as the current page.
        for (int page : {3, 0, 4, 2, 1}) {
            QTest::mouseClick(w.navButton(page), Qt::LeftButton);
            QCOMPARE(w.activePage(), page);
            QCOMPARE(pressed(), QList<int>{page});
            QApplication::processEvents();
            QCOMPARE(lefts(), before); // a bold caption pushes nothing aside
        }
        // The mouse over another button makes it bold only while it is there.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w.navButton(4), &enter);
        // The button under the mouse takes the bold type over from the current page, while the
        // pressed state stays with page 1.
        QCOMPARE(bold(), QList<int>{4});
        QCOMPARE(pressed(), QList<int>{1});
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w.navButton(4), &leave);
        QCOMPARE(bold(), QList<int>{1});
        QApplication::processEvents();
        QCOMPARE(lefts(), before);
        // A child window on show: no page is named; F5 brings the page back, named.
        QTest::mouseClick(w.navButton(0), Qt::LeftButton);
        QTest::mouseClick(w.button(QStringLiteral("j2")), Qt::LeftButton);
        QVERIFY(!w.navigationPanel()->isVisible());
        QCOMPARE(pressed(), QList<int>{});
        QCOMPARE(bold(), QList<int>{});
        // The frame has the keys after the login, without a click.
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(w.navigationPanel()->isVisible());
        QCOMPARE(pressed(), QList<int>{0});
        QCOMPARE(bold(), QList<int>{0});
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(!w.navigationPanel()->isVisible());
        QCOMPARE(pressed(), QList<int>{});
    }

    void everyWindowCarriesTheProgramIcon()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        // Icons have no comparison, so all of them are drawn at the same size and compared as
        // images.
        const QImage own = ProgramIcon().pixmap(32, 32).toImage();
        // Two null images are equal, so without this a missing icon would pass every comparison
        // below.
        QVERIFY(!own.isNull());
        QCOMPARE(w.windowIcon().pixmap(32, 32).toImage(), own);
        QCOMPARE(QApplication::windowIcon().pixmap(32, 32).toImage(), own);
        QCOMPARE(w.login()->windowIcon().pixmap(32, 32).toImage(), own);
        QTest::mouseClick(w.button(QStringLiteral("j1")), Qt::LeftButton);
        QMdiSubWindow* child = w.mdiArea()->activeSubWindow();
        QVERIFY(child);
        QVERIFY(child->isMaximized());
        // The maximised child's menu-bar corner shows its window icon.
        QCOMPARE(child->windowIcon().pixmap(32, 32).toImage(), own);
        // The corner widget is put there once the maximised child is taken into the menu bar, so
        // the test has to wait for it.
        QTRY_VERIFY(w.menuBar()->cornerWidget(Qt::TopLeftCorner));
        QWidget* corner = w.menuBar()->cornerWidget(Qt::TopLeftCorner);
        // This is the name Qt gives inside its own code; where no such widget is found, the icon
        // is looked for on the corner widget itself.
        QWidget* label = corner->findChild<QWidget*>(QStringLiteral("qt_maximized_mdichild_menulabel"));
        QCOMPARE((label ? label : corner)->windowIcon().pixmap(32, 32).toImage(), own);
    }

    // The stepping depends on whether the panel is up. If it is, a press only hides it and keeps
    // the active window; if not, a press goes to the next window, or back to the panel when there
    // is just one.
    void pageKeysStepBetweenPanelAndWindows()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        QTest::mouseClick(w.button(QStringLiteral("j2")), Qt::LeftButton);
        QVERIFY(!w.navigationPanel()->isVisible());
        // one business window: F4 toggles between it and the panel
        w.NPREClick();
        QVERIFY(w.navigationPanel()->isVisible());
        w.NPREClick();
        QVERIFY(!w.navigationPanel()->isVisible());
        // two: the first press hides the panel, the next ones cycle through the windows
        w.agbClick(0);
        QTest::mouseClick(w.button(QStringLiteral("j3")), Qt::LeftButton);
        QMdiSubWindow* before = w.mdiArea()->activeSubWindow();
        // The panel again covers two windows, which sets up the first press; the active window was
        // noted before, to tell hiding from stepping.
        w.agbClick(0);
        w.NNEXClick();
        QVERIFY(!w.navigationPanel()->isVisible());
        QCOMPARE(w.mdiArea()->activeSubWindow(), before);
        w.NNEXClick();
        QVERIFY(w.mdiArea()->activeSubWindow() != before);
    }

    // Two starts on one database. The first counts 1, shows the dialog and stores what is typed;
    // the second counts 2 and must stay without it.
    void firstStartShowsTheLetterheadDialogOnce()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        bool shown = false;
        {
            TfrmMain w;
            // Set before logIn(), which adds a handler for the login dialog. Each of the two waits
            // for its own class, so they do not get in each other's way.
            onModal<TfrmUSER_FIRST_SETTING>([&shown](TfrmUSER_FIRST_SETTING* d) {
                shown = true;
                // The apostrophe would end a quoted literal if the name were pasted into the
                // statement. It has to come back from the table unchanged.
                d->edCName->setText(QStringLiteral("O'Brien 电缆厂"));
                d->edCAddress->setText(QStringLiteral("工业路 1 号"));
                d->edCPhone->setText(QStringLiteral("123"));
                QTest::mouseClick(d->btnOK, Qt::LeftButton);
            });
            logIn(w, QStringLiteral("系统管理员"), QString(), true);
            QCOMPARE(SysParas.USEDCOUNT, QStringLiteral("1"));
            QTRY_VERIFY(shown);
            w.AutoShowTimer->stop();
            // The close asks whether to leave the program; without a yes the window would stay
            // open.
            boxes.answer(true);
            w.close();
        }
        QVERIFY(frmData->Open(db.address())); // the close disconnected
        const auto value = [](int id) {
            return sql::scalar(QStringLiteral("SELECT FValue FROM cqprintpara WHERE FItemID = :id"),
                               {{QStringLiteral("id"), id}})
                .toString();
        };
        QCOMPARE(value(1), QStringLiteral("O'Brien 电缆厂"));
        QCOMPARE(value(2), QStringLiteral("工业路 1 号"));
        // Phone and fax share one stored line. With no fax entered, it holds the phone part alone.
        QCOMPARE(value(3), QStringLiteral("电话：123"));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = '软件使用次数'"))
                     .toString(),
                 QStringLiteral("1"));

        // The next start counts 2 and shows nothing.
        LoginOK = false;
        TfrmMain again;
        logIn(again, QStringLiteral("系统管理员"), QString(), true);
        QCOMPARE(SysParas.USEDCOUNT, QStringLiteral("2"));
        // Time for a dialog that should not come. Its absence can only be shown by waiting a while
        // and looking.
        QTest::qWait(800);
        QVERIFY(!again.TimerFirst->isActive());
        QVERIFY(!qobject_cast<TfrmUSER_FIRST_SETTING*>(QApplication::activeModalWidget()));
        again.AutoShowTimer->stop();
    }

    // The letterhead is a system setting: a user without that right who
    // happens to make the first start is not asked, and nothing is written.
    void firstStartOffersTheLetterheadOnlyToAdministrators()
    {
        TestDb db;
        useDatabase(db);
        addUser(QStringLiteral("丙"), QStringLiteral("p"), false);
        const QString before =
            sql::scalar(QStringLiteral("SELECT FValue FROM cqprintpara WHERE FItemID = 1")).toString();
        MsgBoxRecorder boxes;
        bool shown = false;
        // Watched for this test only (a dialog that never comes leaves no watcher behind).
        QTimer watch;
        // Looks for the dialog every 20 ms. If it came up, the handler would fill it in and
        // confirm it, so a wrong offer would show both in the flag and in the stored name.
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&shown] {
            if (auto* d = qobject_cast<TfrmUSER_FIRST_SETTING*>(QApplication::activeModalWidget())) {
                shown = true;
                d->edCName->setText(QStringLiteral("冒名公司"));
                QTest::mouseClick(d->btnOK, Qt::LeftButton);
            }
        });
        watch.start();
        TfrmMain w;
        logIn(w, QStringLiteral("丙"), QStringLiteral("p"), true);
        QCOMPARE(SysParas.USEDCOUNT, QStringLiteral("1"));
        // The start is counted as the first one, yet for this user the timer is not left running.
        QVERIFY(!w.TimerFirst->isActive());
        // The timer's handler refuses too, should it fire.
        w.TimerFirstTimer();
        QTest::qWait(800);
        QVERIFY(!shown);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FValue FROM cqprintpara WHERE FItemID = 1")).toString(), before);
        w.AutoShowTimer->stop();
        boxes.answer(true);
    }

    // A large file whose check goes on after the login: the start counter
    // and the first-run letterhead wait for the check to pass, the login
    // does not; a file the check finds damaged gets neither.
    void theStartCounterWaitsForTheCheck_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a clean file") << false;
        QTest::newRow("a damaged file") << true;
    }
    void theStartCounterWaitsForTheCheck()
    {
        if (testOnPostgres())
            QSKIP("the check of a database file is SQLite's");
        QFETCH(bool, damaged);
        TestDb db;
        // Reads the counter as stored in the database, to be set against SysParas.USEDCOUNT, which
        // holds the new number before it is written.
        const auto counted = [] {
            return sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = '软件使用次数'"))
                .toString();
        };
        const QString was = counted();
        damaged::fillWithProducts(db);
        // Current, as a file the program wrote its products into is.
        QVERIFY(frmData->Open(db.address()));
        // Brings the file up to date beforehand. Otherwise the login would upgrade it, and the
        // hash could change for a reason that has nothing to do with the counter.
        UpgradeDatabase();
        // Closed before the file is damaged and hashed, so that its content is not held back by an
        // open connection.
        frmData->Close();
        if (damaged)
            damaged::damageTheMiddle(db.address());
        const QByteArray before = damaged::hashOf(db.address());
        useDatabase(db);
        // With no time allowed at the opening, the check has to go on after the login; the delay
        // set next keeps it unfinished while the first comparisons run. The guard puts both values
        // back for the tests that follow.
        dbfault::setOpenCheckBudget(0);
        dbfault::setLateCheckDelay(2500);
        const auto restore = qScopeGuard([] {
            dbfault::setOpenCheckBudget(-1);
            dbfault::setLateCheckDelay(0);
        });
        MsgBoxRecorder boxes;
        boxes.answer(true);
        bool checkedFirst = false;
        bool offered = false;
        // Watched for this test only (a dialog that never comes leaves no watcher behind).
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<TfrmUSER_FIRST_SETTING*>(QApplication::activeModalWidget())) {
                offered = true;
                // Noted at the moment the dialog is seen; later the check would be over in any
                // case and the order could no longer be told.
                checkedFirst = !dbfault::stillChecking(*frmData);
                QTest::mouseClick(d->btnClose, Qt::LeftButton);
            }
        });
        watch.start();
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString(), true);
        w.AutoShowTimer->stop();
        QVERIFY(dbfault::stillChecking(*frmData));
        // The program already works with the new number while the table still has the old one, and
        // the hash shows that nothing else was written to the file either.
        QCOMPARE(SysParas.USEDCOUNT, QString::number(was.toLongLong() + 1));
        QCOMPARE(counted(), was);
        QCOMPARE(damaged::hashOf(db.address()), before);

        QTRY_VERIFY_WITH_TIMEOUT(!dbfault::stillChecking(*frmData), 20000);
        if (!damaged) {
            // For the sound file, the counter is written after the check, and the letterhead is
            // offered only then.
            QTRY_COMPARE(counted(), SysParas.USEDCOUNT);
            QTRY_VERIFY(offered);
            QVERIFY(checkedFirst);
            return;
        }
        QTRY_VERIFY(dbfault::isDamaged(frmData->connection()));
        QTest::qWait(800); // the counter's and the letterhead's turn, had they one
        QVERIFY(!offered);
        QCOMPARE(counted(), was);
        // Closed first, so that anything the closing itself might write is part of the comparison
        // too.
        frmData->Close();
        QCOMPARE(damaged::hashOf(db.address()), before);
    }

    void contactLine_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << "1"
                              << "2" << QStringLiteral("电话：1  传真：2");
        QTest::newRow("phone") << " 1 "
                               << "" << QStringLiteral("电话：1");
        QTest::newRow("fax") << ""
                             << "2" << QStringLiteral("传真：2");
        QTest::newRow("none") << ""
                              << " " << QString();
    }
    // The line is built from the parts that are not blank, each with its label and with two spaces
    // between them. Blanks around a value are dropped, so a fax of one space counts as none and
    // two empty parts give an empty line.
    void contactLine()
    {
        QFETCH(QString, phone);
        QFETCH(QString, fax);
        QFETCH(QString, line);
        QCOMPARE(LetterheadContactLine(phone, fax), line);
    }

    // A setting file far larger than any real one is not read: the login says
    // so, the program runs on the defaults, and the close leaves it as it was.
    void anOversizedSettingFileIsLeftAlone()
    {
        if (testOnPostgres())
            QSKIP("a server database is found only through setting.ini");
        TestDb db;
        // 8 << 20 is 8,388,608 bytes of padding. The file starts as a proper setting file with a
        // user name in it, so it is its size, not its form, that keeps it from being read.
        const QByteArray big = "[DATA]\nUSERNAME=张三\n[PAD]\n" + QByteArray(8 << 20, ';') + "\n";
        {
            QFile f(settings::File());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(big);
        }
        MsgBoxRecorder boxes;
        TfrmMain w;
        // Works without a readable setting file because the default place in the home is where the
        // SQLite test database lies.
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        QVERIFY2(boxes.texts().join(QLatin1Char('|')).contains(QStringLiteral("过大")),
                 qPrintable(boxes.texts().join(QLatin1Char('|'))));
        QVERIFY(boxes.texts().join(QLatin1Char('|')).contains(settings::File()));
        boxes.answer(true);
        QVERIFY(w.close());
        QFile f(settings::File());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == big);
        // Closed before it is removed, since some platforms refuse to delete a file that is open.
        f.close();
        QVERIFY(QFile::remove(settings::File()));
    }

    // Closes the same window twice, first with the answer no, then with yes. Only the second may
    // write the settings and empty the two directories.
    void closingAsksAndWritesTheSettings()
    {
        TestDb db;
        useDatabase(db);
        addUser(QStringLiteral("丁"), QStringLiteral("x"), false);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        QDir().mkpath(AppHome::file(QStringLiteral("tmp")));
        QDir().mkpath(AppHome::file(QStringLiteral("gif")));
        // Opening a file for writing creates it, and the temporary object closes it at once: an
        // empty file in each directory is enough to see whether it gets cleared.
        QFile(AppHome::file(QStringLiteral("tmp/a.txt"))).open(QIODevice::WriteOnly);
        QFile(AppHome::file(QStringLiteral("gif/b.gif"))).open(QIODevice::WriteOnly);
        const QString iniBefore = settings::Read(settings::SystemUserList);

        boxes.answer(false);
        // close() returns false when the window refuses. The settings and the temporary file are
        // checked next, because a refused close must not have begun to clear up.
        QVERIFY(!w.close());
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要退出【禾岚电线行业管理系统】吗？"));
        QCOMPARE(settings::Read(settings::SystemUserList), iniBefore);
        QVERIFY(QFile::exists(AppHome::file(QStringLiteral("tmp/a.txt"))));

        boxes.answer(true);
        QVERIFY(w.close());
        QCOMPARE(settings::Read(settings::SystemUsedCount), QStringLiteral("1"));
        // The list holds both users, divided by a comma, with the administrator first.
        QCOMPARE(settings::Read(settings::SystemUserList), QStringLiteral("系统管理员,丁"));
        QCOMPARE(QDir(AppHome::file(QStringLiteral("tmp"))).entryList(QDir::Files).size(), 0);
        QCOMPARE(QDir(AppHome::file(QStringLiteral("gif"))).entryList(QDir::Files).size(), 0);
    }

    void announcementsRotateForTheirAddressees()
    {
        TestDb db;
        for (int id : {3, 5, 7, 9}) {
            sql::exec(QStringLiteral("INSERT INTO cq_gg (FItemID, FCaption, FContent, FValid) VALUES (:id, :c, :t, 1)"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("c"), QStringLiteral("标题%1").arg(id)},
                       {QStringLiteral("t"), QStringLiteral("内容%1").arg(id)}});
        }
        // The user id 0 addresses everyone, 4 just that user. So user 1 may see 3, 5 and 7, and
        // user 4 may see 9 as well.
        sql::exec(QStringLiteral("INSERT INTO cq_gg_user (FItemID, FUserID) VALUES (3, 0), (5, 0), (7, 0), (9, 4)"));
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        QVERIFY(w.GONGGAO->isActive());
        QCOMPARE(w.announcementTitle(1), QStringLiteral("标题7")); // user 1 does not see 9
        QStringList seen;
        // The page starts on 7. Each step goes to the next lower number, 5 and then 3, and from
        // the last one round to 7 again.
        for (int i = 0; i < 3; ++i) {
            w.nextClick(1);
            seen << w.announcementText(1);
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("内容5"), QStringLiteral("内容3"), QStringLiteral("内容7")}));
        QCOMPARE(w.announcementTitle(2), QString()); // the other pages keep their own place

        // Changes the user in the global without a new login; the next step picks the
        // announcements for whoever is set there at that moment.
        SysParas.UserID = QStringLiteral("4");
        w.newClick(3);
        QCOMPARE(w.announcementTitle(3), QStringLiteral("标题9"));
        boxes.answer(true);
    }

    void cornerButtonsOfAnEmptyStripSaySo()
    {
        TestDb db;
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        // The object names count the pages from 1, while the methods of the window count them from
        // 0: new2, next2 and mnone2 belong to page 1.
        auto* older = w.findChild<QToolButton*>(QStringLiteral("new2"));
        auto* newer = w.findChild<QToolButton*>(QStringLiteral("next2"));
        QVERIFY(older && newer);
        QCOMPARE(older->arrowType(), Qt::LeftArrow);
        QCOMPARE(newer->arrowType(), Qt::RightArrow);
        auto* none = w.findChild<QLabel*>(QStringLiteral("mnone2"));
        QVERIFY(none);
        QVERIFY(none->isVisible()); // the start's step found nothing
        QCOMPARE(none->text(), QStringLiteral("暂无公告"));
        // A step with nothing to show must leave both the note and the empty title as they are.
        QTest::mouseClick(newer, Qt::LeftButton);
        QVERIFY(none->isVisible());
        QCOMPARE(w.announcementTitle(1), QString());
        // A new announcement is found by the next click, and the note goes.
        sql::exec(
            QStringLiteral("INSERT INTO cq_gg (FItemID, FCaption, FContent, FValid) VALUES (1, '通知', '盘点', 1)"));
        sql::exec(QStringLiteral("INSERT INTO cq_gg_user (FItemID, FUserID) VALUES (1, 0)"));
        QTest::mouseClick(newer, Qt::LeftButton);
        QCOMPARE(w.announcementTitle(1), QStringLiteral("通知"));
        QVERIFY(!none->isVisible());
        boxes.answer(true);
    }

    // Starts the real program twice with the same home. The processes inherit the environment of
    // the test, so they use the home whose lock file is looked for here.
    void secondStartEndsAtOnce()
    {
        TestDb db;
        const QString merlo = qEnvironmentVariable("MERLO_TEST_BIN") + QStringLiteral("/app/merlo");
        QProcess first, second;
        first.start(merlo, {});
        QVERIFY(first.waitForStarted());
        // The first holds the instance once its lock is there, however slow the machine.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(SingleInstance::lockFilePath(AppHome::path())), 30000);
        QCOMPARE(first.state(), QProcess::Running);
        second.start(merlo, {});
        QVERIFY(second.waitForFinished(10000));
        // A second start counts as an ordinary end, not as an error, and the first one must not be
        // disturbed by it.
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        // The first would go on running, so it is killed, and waited for so that it is gone before
        // the database of the test is cleared away.
        first.kill();
        first.waitForFinished();
    }

    void noAnnouncementPanelWhenSwitchedOff()
    {
        TestDb db;
        // Switched off before the login, since the parameter takes effect at the start of the main
        // window: the timer that rotates the announcements is then not running and every panel is
        // hidden.
        sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = '0' WHERE fbianliang = 'SHOWMAINGG'"));
        useDatabase(db);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w, QStringLiteral("系统管理员"), QString());
        w.AutoShowTimer->stop();
        QVERIFY(!w.GONGGAO->isActive());
        for (QWidget* p : w.pgg)
            QVERIFY(p->isHidden());
        boxes.answer(true);
    }
};

MERLO_GUARDED_TEST_MAIN(TestMainWindow)
#include "tst_db_mainwindow.moc"
