// The program under faults of its database and its files: damaged or foreign
// files at the login, a table gone under a timer, a PostgreSQL server that
// goes away under a logged-in window and comes back, hostile skins. Runs
// under the program's own application object and its guard.

#include "AppHome.h"
#include "DamagedFiles.h"
#include "DatabaseCreator.h"
#include "DbFaults.h"
#include "GuardedTestMain.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "PgConnection.h"
#include "LateCheck.h"
#include "PgProxy.h"
#include "ShownWait.h"
#include "SqlSession.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "RegisterWindows.h"
#include "WindowRegistry.h"
#include "uniMain.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QStatusBar>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

using testkit::onModal;

// What these tests wait for (a login, a server back, the messages of failed
// timers) comes as soon as it happens; the limit only has to hold on a slow,
// loaded machine of two cores.
constexpr int kWait = 120000;

void pointLoginAt(const QString& address)
{
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, address);
}

void logIn(TfrmMain& w)
{
    onModal<TFRMLOGIN>([](TFRMLOGIN* d) {
        d->edUser->setEditText(QStringLiteral("系统管理员"));
        d->edPassword->clear();
        QTest::mouseClick(d->btnLogin, Qt::LeftButton);
    });
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(LoginOK, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(QStringLiteral("系统管理员")), kWait);
    w.TimerFirst->stop();
}

// Fires the tip timer and the announcement timer often, as two hours of use would.
void hurryTimers(TfrmMain& w)
{
    w.statusBar()->setVisible(true);
    w.TimerHint->start(30);
    w.GONGGAO->start(40);
}

QString script()
{
    return QStringLiteral(MERLO_FIXTURES) + QStringLiteral("/../../scripts/pg-test-server");
}

int runScript(const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(script(), args);
    if (!p.waitForFinished(120000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    return p.exitCode();
}

// A window that counts its paints.
class PaintCount : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// What a shown wait puts on screen (its word, the busy pointer), looked at
// every 20 ms while `w` is asked to paint.
struct WaitOnScreen {
    explicit WaitOnScreen(QWidget& w)
    {
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [this, &w] {
            if (const QLabel* l = word())
                said = l->text();
            const QCursor* pointer = QApplication::overrideCursor();
            busy = busy || (pointer && pointer->shape() == Qt::WaitCursor);
            w.update();
        });
        look.start();
    }
    static QLabel* word()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("merloWaitWord") && top->isVisible())
                return qobject_cast<QLabel*>(top);
        }
        return nullptr;
    }
    QString said;
    bool busy = false;
    QTimer look;
};

// Runs `wait` over a shown window and holds what a shown wait must do: its
// word `expected` over the window, the busy pointer, the window painting
// meanwhile; neither word nor pointer left once it is over.
void holdsTheWaitOnScreen(const std::function<void()>& wait, const QString& expected)
{
    PaintCount w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    const int painted = w.paints;
    WaitOnScreen seen(w);
    wait();
    seen.look.stop();
    QCOMPARE(seen.said, expected);
    QVERIFY(seen.busy);
    QVERIFY(w.paints > painted);
    QVERIFY(!WaitOnScreen::word());
    QVERIFY(!QApplication::overrideCursor());
}


} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    void initTestCase() { RegisterBuiltWindows(); }

    // Damaged, foreign and non-file databases: the login says why and the
    // program ends; no exception leaves the handler.
    void damagedDatabaseAtLogin_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("zero-length file") << QStringLiteral("empty");
        QTest::newRow("foreign SQLite file") << QStringLiteral("foreign");
        QTest::newRow("text file") << QStringLiteral("text");
        QTest::newRow("device") << QStringLiteral("device");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void damagedDatabaseAtLogin()
    {
        QFETCH(QString, kind);
        QTemporaryDir home; // a home of its own for setting.ini
        qputenv("MERLO_HOME", home.path().toUtf8());
        TfrmData data;
        frmData = &data;
        const auto reset = qScopeGuard([] { frmData = nullptr; });
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("bad.db"));
        if (kind == QLatin1String("device")) {
            path = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("foreign")) {
            QVERIFY(openConnection(QStringLiteral("foreign"), path, true, nullptr));
            sql::exec(QSqlDatabase::database(QStringLiteral("foreign"), false),
                      QStringLiteral("CREATE TABLE t (a integer)"));
            QSqlDatabase::database(QStringLiteral("foreign"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                f.write(QByteArray(8192, 'x'));
        }
        QByteArray before;
        if (QFileInfo(path).isFile()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
            // Others may read it: a file that is no database keeps its mode too.
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        pointLoginAt(path);
        const int caught = GuardedApplication::caughtFaults();
        MsgBoxRecorder boxes;
        TFRMLOGIN login;
        login.edUser->setEditText(QStringLiteral("系统管理员"));
        QTest::mouseClick(login.btnLogin, Qt::LeftButton);
        QVERIFY(!LoginOK);
        QVERIFY(login.terminateRequested());
        const QString text = boxes.lastText();
        QVERIFY2(text.startsWith(QStringLiteral("连接账套失败！ \n")), qPrintable(text));
        QVERIFY2(text.size() > QStringLiteral("连接账套失败！ \n").size(), qPrintable(text)); // the reason
        // A file that cannot be opened at all is offered 数据恢复 (answered
        // no here: the program ends); a foreign database, a device or a
        // folder is only refused.
        const bool offered = kind == QLatin1String("text") || kind == QLatin1String("empty");
        QCOMPARE(boxes.shown.back().kind, offered ? MsgBox::Kind::Question : MsgBox::Kind::Warning);
        if (kind == QLatin1String("text")) {
            // SQLite's "not a database" is ours to say: no database, or a damaged one.
            QVERIFY2(text.startsWith(QStringLiteral("连接账套失败！ \n") + dbfault::notADatabaseReason(path)
                                     + QStringLiteral("\n\n要进行数据恢复吗？")),
                     qPrintable(text));
            QVERIFY2(boxes.lastDetails().contains(QLatin1String("not a database")), qPrintable(boxes.lastDetails()));
        }
        if (kind == QLatin1String("foreign"))
            QCOMPARE(text, QStringLiteral("连接账套失败！ \n") + dbfault::notADatabaseReason(path));
        if (kind == QLatin1String("empty"))
            QVERIFY2(text.startsWith(QStringLiteral("连接账套失败！ \n") + dbfault::emptyFileReason(path)
                                     + QStringLiteral("\n\n要进行数据恢复吗？")),
                     qPrintable(text));
        QCOMPARE(GuardedApplication::caughtFaults(), caught);
        QVERIFY(!data.isOpen());
        if (QFileInfo(path).isFile()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, mode_t(0644));
        }
    }

    // A database file other users could read is made private at the login
    // that finds it so, and that login says it once (the dialog's listing of
    // the users opened it first); the next login has nothing to say.
    void theLoginSaysOnceThatTheFileWasMadePrivate()
    {
        if (testOnPostgres())
            QSKIP("the server keeps its own files");
        TestDb db;
        db.data().Close();
        const QString path = db.address();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        // The folders around it were open too: the home and its data folder.
        const QString home = AppHome::path();
        const QString data = QFileInfo(path).absolutePath();
        QCOMPARE(data, AppHome::file(QStringLiteral("data")));
        for (const QString& folder : {home, data})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        pointLoginAt(path);
        const QString notice =
            QStringLiteral("数据库文件原来本机的其他用户也能读取，现已改为只有本用户可以读写：%1").arg(path);
        for (int login = 0; login < 2; ++login) {
            MsgBoxRecorder boxes;
            TfrmMain w;
            logIn(w);
            QCOMPARE(boxes.texts().count(notice), login == 0 ? 1 : 0);
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0600u);
            for (const QString& folder : {home, data}) {
                QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
                QCOMPARE(st.st_mode & 0777, 0700u);
            }
            boxes.answer(true);
            w.close();
            LoginOK = false;
        }
        frmData = &db.data();
    }

    // The tip and announcement timers with their tables gone: each says so
    // once, not at every tick; the window stays, nothing reaches the guard.
    void timersWithTheirTablesGone()
    {
        TestDb db;
        pointLoginAt(db.address());
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w);
        const int caught = GuardedApplication::caughtFaults();
        w.AutoShowTimer->stop();
        sql::exec(QStringLiteral("DROP TABLE cqfriendhint"));
        sql::exec(QStringLiteral("DROP TABLE cq_gg_user"));
        const size_t shown = boxes.shown.size();
        hurryTimers(w);
        QTRY_VERIFY_WITH_TIMEOUT(boxes.shown.size() >= shown + 2, kWait);
        // Many more ticks of both timers say nothing more.
        for (int i = 0; i < 10; ++i) {
            w.TimerHintTimer();
            QTest::qWait(50);
        }
        QCOMPARE(boxes.shown.size(), shown + 2);
        QVERIFY(w.isVisible());
        QCOMPARE(GuardedApplication::caughtFaults(), caught);
        // Our one sentence for a failed statement; the engine's words behind it.
        for (size_t i = shown; i < boxes.shown.size(); ++i) {
            QCOMPARE(boxes.shown[i].text, dbfault::otherDatabaseText());
            const QString& details = boxes.shown[i].details;
            QVERIFY2(details.contains(QLatin1String("cqfriendhint")) || details.contains(QLatin1String("cq_gg_user")),
                     qPrintable(details));
        }
        // A click on the strip still says it each time.
        w.nextClick(1);
        QCOMPARE(boxes.shown.size(), shown + 3);
        w.TimerHint->stop();
        w.GONGGAO->stop();
        // Once the tips work again, a later failure is said again.
        sql::exec(QStringLiteral("CREATE TABLE cqfriendhint (finterid integer, fhint varchar(255))"));
        w.TimerHintTimer();
        QCOMPARE(boxes.shown.size(), shown + 3);
        sql::exec(QStringLiteral("DROP TABLE cqfriendhint"));
        w.TimerHintTimer();
        QCOMPARE(boxes.shown.size(), shown + 4);
        boxes.answer(true);
    }

    // What a handler misses, the guard at the event dispatch catches: the
    // program shows it and goes on.
    void guardCatchesWhatAHandlerMissed()
    {
        MsgBoxRecorder boxes;
        const int caught = GuardedApplication::caughtFaults();
        QPushButton b;
        QObject::connect(&b, &QPushButton::clicked,
                         [] { throw DbError(QStringLiteral("no such table: cqx"), QString()); });
        b.show();
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(GuardedApplication::caughtFaults(), caught + 1);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), size_t(1), kWait);
        QVERIFY(boxes.lastText().contains(QStringLiteral("no such table: cqx")));
        // the button goes on working
        int clicks = 0;
        QObject::disconnect(&b, &QPushButton::clicked, nullptr, nullptr);
        QObject::connect(&b, &QPushButton::clicked, [&clicks] { ++clicks; });
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // A PostgreSQL server of this test alone goes away under a logged-in
    // window: the timers' next ticks say so, the program runs on, and after
    // the server is back the next action works again.
    void postgresServerGoesAwayAndComesBack()
    {
        if (!QFileInfo(script()).isExecutable())
            QSKIP("no test server script");
        // directly in the temporary folder: the server may run as another
        // user, who cannot enter a private folder of ours
        const QString dir = QDir::tempPath() + QStringLiteral("/merlo-faults-pg-")
                            + QUuid::createUuid().toString(QUuid::Id128);
        QByteArray maintenance;
        QCOMPARE(runScript({QStringLiteral("start"), dir}, &maintenance), 0);
        const auto stop = qScopeGuard([&] { runScript({QStringLiteral("stop"), dir}); });

        QTemporaryDir home;
        qputenv("MERLO_HOME", home.path().toUtf8());
        {
            const QString admin = QStringLiteral("admin-") + QUuid::createUuid().toString(QUuid::Id128);
            QVERIFY(openConnection(admin, QString::fromUtf8(maintenance), false, nullptr));
            sql::exec(QSqlDatabase::database(admin, false), QStringLiteral("CREATE DATABASE merlo_faults"));
            QSqlDatabase::database(admin, false).close();
            QSqlDatabase::removeDatabase(admin);
        }
        QUrl url(QString::fromUtf8(maintenance));
        url.setPath(QStringLiteral("/merlo_faults"));
        const QString address = url.toString();
        QString message;
        QCOMPARE(CreateDatabase(address, QString(), &message), CreateResult::Created);

        TfrmData data;
        frmData = &data;
        const auto reset = qScopeGuard([] { frmData = nullptr; });
        pointLoginAt(address);
        MsgBoxRecorder boxes;
        TfrmMain w;
        logIn(w);
        w.AutoShowTimer->stop();
        const int caught = GuardedApplication::caughtFaults();

        QCOMPARE(runScript({QStringLiteral("halt"), dir}), 0);
        const size_t before = boxes.shown.size();
        hurryTimers(w);
        // Each timer says it once (the tips and the announcements), however
        // often it ticks while the server is away.
        QTRY_VERIFY_WITH_TIMEOUT(boxes.shown.size() >= before + 2, kWait);
        QTest::qWait(500);
        QCOMPARE(boxes.shown.size(), before + 2);
        QVERIFY(w.isVisible());
        QCOMPARE(GuardedApplication::caughtFaults(), caught);
        bool saidGone = false;
        for (size_t i = before; i < boxes.shown.size(); ++i)
            saidGone |= boxes.shown[i].text.contains(QStringLiteral("与数据库服务器的连接"));
        QVERIFY2(saidGone, qPrintable(boxes.lastText()));

        w.TimerHint->stop();
        w.GONGGAO->stop();
        QCOMPARE(runScript({QStringLiteral("resume"), dir}), 0);
        // The next action finds the server again.
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                try {
                    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cq_user")).toInt() == 1;
                } catch (const DbError&) {
                    return false;
                }
            }(),
            kWait);
        const size_t afterBack = boxes.shown.size();
        w.TimerHintTimer();
        w.nextClick(1);
        QCOMPARE(boxes.shown.size(), afterBack);
        QVERIFY(w.isVisible());
        boxes.answer(true);
        w.close();
        data.Close();
    }

    // A server that goes away in the middle of a save: the message says in
    // our words what happened, with the server's text after it. A server that
    // restarted while the program was idle: the first read and the first save
    // after it work without a failed try; a lone write is not repeated (it
    // may have reached the server) but says why.
    void postgresOutageSaysWhyAndRetriesWhatWroteNothing()
    {
        try {
            outageSteps();
        } catch (const DbError& e) {
            QFAIL(qPrintable(QStringLiteral("an action failed: ") + e.message()));
        }
    }

private:
    void outageSteps()
    {
        if (!QFileInfo(script()).isExecutable())
            QSKIP("no test server script");
        const QString dir = QDir::tempPath() + QStringLiteral("/merlo-outage-pg-")
                            + QUuid::createUuid().toString(QUuid::Id128);
        QByteArray maintenance;
        QCOMPARE(runScript({QStringLiteral("start"), dir}, &maintenance), 0);
        const auto stop = qScopeGuard([&] { runScript({QStringLiteral("stop"), dir}); });
        QTemporaryDir home;
        qputenv("MERLO_HOME", home.path().toUtf8());
        QUrl url(QString::fromUtf8(maintenance));
        url.setPath(QStringLiteral("/postgres"));
        TfrmData data;
        frmData = &data;
        const auto reset = qScopeGuard([] { frmData = nullptr; });
        QString error;
        QVERIFY2(data.Open(url.toString(), &error), qPrintable(error));
        sql::exec(QStringLiteral("CREATE TABLE notes (id integer)"));
        const auto notes = [] { return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(); };
        const auto restart = [&] {
            QCOMPARE(runScript({QStringLiteral("halt"), dir}), 0);
            QCOMPARE(runScript({QStringLiteral("resume"), dir}), 0);
        };

        // Gone in the middle of a transaction.
        {
            Transaction t;
            sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (:id)"), {{QStringLiteral("id"), 1}});
            QCOMPARE(runScript({QStringLiteral("halt"), dir}), 0);
            try {
                sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (:id)"), {{QStringLiteral("id"), 2}});
                t.commit();
                QFAIL("a save went through with the server gone");
            } catch (const DbError& e) {
                QCOMPARE(e.message(), QStringLiteral("与数据库服务器的连接已断开，操作没有完成，本次的修改没有保存。"));
                QVERIFY(!e.details().isEmpty()); // the server's reason, apart from our sentence
            }
        }
        QCOMPARE(runScript({QStringLiteral("resume"), dir}), 0);
        QCOMPARE(notes(), 0);

        // Restarted while idle: a read, then a save.
        restart();
        QCOMPARE(notes(), 0);
        restart();
        {
            Transaction t;
            sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (:id)"), {{QStringLiteral("id"), 3}});
            t.commit();
        }
        QCOMPARE(notes(), 1);

        // A lone write after a restart: the connection was found closed
        // before the write went out, so it goes to the new session, once.
        restart();
        sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (:id)"), {{QStringLiteral("id"), 4}});
        QCOMPARE(notes(), 2);

        // A lone write whose answer was lost is not run twice: the server
        // may have stored it.
        PgProxy proxy(url.toString());
        QVERIFY2(data.Open(proxy.through(url.toString()), &error), qPrintable(error));
        proxy.cutAt(QStringLiteral("INSERT"), PgProxy::Cut::AfterForwarding);
        try {
            sql::exec(QStringLiteral("INSERT INTO notes (id) VALUES (5)"));
            QFAIL("a lone write whose answer was lost went through");
        } catch (const DbError& e) {
            QVERIFY(proxy.hasCut());
            QVERIFY2(e.message().startsWith(QStringLiteral("与数据库服务器的连接中断过，现已重新连接，请再操作一次。")),
                     qPrintable(e.message()));
        }
        QCOMPARE(notes(), 3);
        data.Close();
    }

private slots:

    // A skin that is a device or far too large is ignored with a notice.
    // A wait of the data layer on the program's thread (the end of a lost
    // server session) shows the busy pointer and lets the windows paint;
    // the pointer is as before afterwards.
    void aWaitShowsTheBusyPointerAndPaints()
    {
        sql::setShowWaitAfter(0);
        const auto restore = qScopeGuard([] { sql::setShowWaitAfter(-1); });
        PaintCount w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        const int painted = w.paints;
        w.update();
        bool busy = false;
        int polls = 0;
        QVERIFY(sql::waitUntil(
            [&] {
                const QCursor* pointer = QApplication::overrideCursor();
                busy = busy || (pointer && pointer->shape() == Qt::WaitCursor);
                return ++polls > 2 && w.paints > painted;
            },
            20, 250, QStringLiteral("等待")));
        QVERIFY(busy);
        QVERIFY(!QApplication::overrideCursor());
    }

    // A write that waits for the check of the file says why over the window
    // beside the busy pointer, the windows painting meanwhile; both go when
    // the write goes on.
    void aWriteWaitingForTheCheckSaysSoAndPaints()
    {
        if (testOnPostgres())
            QSKIP("the check of a database file is SQLite's");
        TestDb db;
        damaged::fillWithProducts(db);
        dbfault::setOpenCheckBudget(0);
        dbfault::setLateCheckDelay(600);
        const auto restore = qScopeGuard([] {
            dbfault::setOpenCheckBudget(-1);
            dbfault::setLateCheckDelay(0);
        });
        QVERIFY(frmData->Open(db.address()));
        QVERIFY(dbfault::stillChecking(*frmData));
        holdsTheWaitOnScreen(
            [] { sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = fparameter WHERE fname = 'none'")); },
            QStringLiteral("正在检查数据库文件，检查完毕后才能保存，请稍候……"));
        QVERIFY(!dbfault::stillChecking(*frmData));
        frmData->Close();
    }

    // A save waiting for a lock another machine holds shows, past a moment,
    // the busy pointer and its word over the window, the windows painting,
    // and gives up at the bound: both go then.
    void aSaveWaitingForALockSaysSoAndPaints()
    {
        sql::setLockWaitBound(1200);
        sql::setShowWaitAfter(150);
        const auto restore = qScopeGuard([] {
            sql::setLockWaitBound(-1);
            sql::setShowWaitAfter(-1);
        });
        TestDb db;
        QVERIFY(frmData->Open(db.address()));
        const QString other = QStringLiteral("other-machine");
        QString error;
        QVERIFY2(openConnection(other, db.address(), false, &error), qPrintable(error));
        const auto drop = qScopeGuard([&] { QSqlDatabase::removeDatabase(other); });
        {
            QSqlQuery hold(QSqlDatabase::database(other, false));
            QVERIFY(hold.exec(testOnPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")));
            if (testOnPostgres())
                QVERIFY(hold.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(lower('cqcolor')))")));
        }
        std::optional<DbError::Kind> refused;
        holdsTheWaitOnScreen(
            [&] {
                try {
                    Transaction t;
                    t.lock(QStringLiteral("cqcolor"));
                    sql::exec(QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9201, '灰')"));
                    t.commit();
                } catch (const DbError& e) {
                    refused = e.kind();
                }
            },
            testOnPostgres() ? QStringLiteral("正在等待数据库服务器的回答，请稍候……")
                             : QStringLiteral("另一台电脑或另一个程序正在使用这些数据，正在等它用完，请稍候……"));
        QCOMPARE(refused, std::optional<DbError::Kind>(DbError::Kind::Busy));
        QSqlQuery(QSqlDatabase::database(other, false)).exec(QStringLiteral("ROLLBACK"));
        frmData->Close();
    }

    void hostileSkinsAreIgnored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("applied");
        QTest::newRow("ordinary") << QStringLiteral("ordinary") << true;
        QTest::newRow("link to a device") << QStringLiteral("device") << false;
        QTest::newRow("50 MB") << QStringLiteral("large") << false;
        QTest::newRow("pipe") << QStringLiteral("pipe") << false;
    }
    void hostileSkinsAreIgnored()
    {
        QFETCH(QString, kind);
        QFETCH(bool, applied);
        QTemporaryDir home;
        qputenv("MERLO_HOME", home.path().toUtf8());
        const QString skins = home.filePath(QStringLiteral("skin"));
        QVERIFY(QDir().mkpath(skins));
        const QString path = skins + QStringLiteral("/hostile.qss");
        const QByteArray sheet = "QPushButton { color: red; }";
        if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(sheet);
            if (kind == QLatin1String("large"))
                QVERIFY(f.resize(50ll << 20));
        }
        settings::Write(settings::DataUseSkin, QStringLiteral("1"));
        settings::Write(settings::DataSkinName, QStringLiteral("hostile.skn"));
        qApp->setStyleSheet(QString());
        MsgBoxRecorder boxes;
        QElapsedTimer t;
        t.start();
        TFRMLOGIN login;
        QVERIFY(t.elapsed() < 5000);
        if (applied) {
            QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));
            QVERIFY(boxes.shown.empty());
        } else {
            QCOMPARE(qApp->styleSheet(), QString());
            QCOMPARE(boxes.shown.size(), size_t(1));
            QVERIFY2(boxes.lastText().contains(QStringLiteral("已忽略")), qPrintable(boxes.lastText()));
        }
        qApp->setStyleSheet(QString());
    }
};

MERLO_GUARDED_TEST_MAIN(TestFaults)
#include "tst_db_faults.moc"
