// Times the program's start as the clerk meets it, on a large database:
// from the process's start (the loader and the libraries included) to the
// end of the login's first paint; (a) from the start of main() until the
// login window has painted and nothing is left to do (the application
// object, the data module, the main window made and shown, the login made
// over it, which after its first paint opens the database and lists its
// users); (b) from Return in the login's password box until
// the main window has painted and nothing is left to do (the login, the
// upgrade's probe, the parameters, the main window's start-up). Beside
// each: the processor time of the process (all its threads), the machine's
// one-minute load, the time from the process's start to main(),
// the longest stretches between the statements and steps of the path, and
// then the raw figures of its parts, each timed alone on a connection of
// its own: the data module's open, the users listed, the password checked,
// the upgrade's probe, LoadSysParas. After (b) the check for damage a large
// SQLite file gets in the background is waited for and timed. Under an X
// display (bench/window-session) the pointer rests on the login, and the
// display server's own word says when the busy pointer showed after Return
// (BenchPointer.h). Return waits until the login's first-start hint has
// been checked (beside the painted dialog), told apart. BENCH_LOGIN_OPEN
// names a main window's button (x11: 对账单) clicked after the login, with
// when the display showed the busy pointer.
//
// Every run is a process of its own, as every start of the program is (the
// first widgets, fonts and drivers paid each time); the bench runs itself
// once per run and prints every run. A run that has not ended within
// BENCH_TIMEOUT_S seconds (default 300) is stopped and said so.
//
// MERLO_BENCH_DB names the database: a SQLite file is copied first (with its
// log) and only the copy is opened; a postgresql:// address is used as given
// (each login writes its start counter there); BENCH_COPY_DIR puts the copy
// elsewhere than the temporary folder. BENCH_RUNS (default 3) runs;
// BENCH_TIMELINE=1 prints each run's whole timeline. The login is the
// administrator's with an empty password unless BENCH_LOGIN_USER and
// BENCH_LOGIN_PASSWORD say otherwise. Not a test.

#include "AppHome.h"
#include "BenchPointer.h"
#include "BenchWindow.h"
#include "DatabaseUpgrade.h"
#include "DbHealth.h"
#include "GuardedApplication.h"
#include "LateCheck.h"
#include "LoginUsers.h"
#include "MainDispatch.h"
#include "MsgBox.h"
#include "Password.h"
#include "QtChinese.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "SqliteLibrary.h"
#include "SysParas.h"
#include "UNILOGIN.h"
#include "uniData.h"
#include "uniMain.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

const char* const kChildRun = "MERLO_BENCH_LOGIN_RUN";
const char* const kSpawnedAt = "MERLO_BENCH_LOGIN_SPAWNED_NS";

qint64 monotonicNs()
{
    return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

int timeoutSeconds()
{
    const int s = qEnvironmentVariableIntValue("BENCH_TIMEOUT_S");
    return s > 0 ? s : 300;
}

QString loginUser()
{
    return qEnvironmentVariableIsSet("BENCH_LOGIN_USER") ? qEnvironmentVariable("BENCH_LOGIN_USER")
                                                         : QStringLiteral("系统管理员");
}

// Ends the process, saying where it stood, when the run has not ended in
// time: a modal window nobody answers must not keep the bench waiting.
class Watchdog {
public:
    explicit Watchdog(int seconds)
    {
        m_thread = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                std::printf("TIMED OUT after %d s while %s\n", seconds, m_stage.load());
                std::fflush(stdout);
                std::_Exit(3);
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }
    void stage(const char* what) { m_stage = what; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::atomic<const char*> m_stage{"starting"};
    std::thread m_thread;
};

// Sees every event of the application: the paints of the login and of the
// main window, and any other dialog, which is put away and told.
class Watch : public QObject {
public:
    benchwindow::PaintCount loginPaints;
    benchwindow::PaintCount mainPaints;
    // When the login's first paint had ended (µs since main()): the first
    // thing the event loop does after it, posted before anything the
    // dialog's own paint posts.
    qint64 loginPaintedUs = 0;
    QStringList strayDialogs;
    QWidget* mainWindow = nullptr;
    benchwindow::Timeline* line = nullptr;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Paint) {
            if (qobject_cast<TFRMLOGIN*>(w->window())) {
                if (loginPaints.paints++ == 0 && line) {
                    line->mark(QStringLiteral("the login's first paint"));
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            loginPaintedUs = line->clock.nsecsElapsed() / 1000;
                            line->mark(QStringLiteral("the login's first paint ended"));
                        },
                        Qt::QueuedConnection);
                }
            } else if (w->window() == mainWindow) {
                if (mainPaints.paints++ == 0 && line)
                    line->mark(QStringLiteral("the main window's first paint"));
            }
        } else if (e->type() == QEvent::Show && w->isWindow()) {
            if (line)
                line->mark(QStringLiteral("shown: ") + QString::fromLatin1(w->metaObject()->className()));
            auto* d = qobject_cast<QDialog*>(w);
            if (d && !qobject_cast<TFRMLOGIN*>(d)) {
                strayDialogs << QString::fromLatin1(d->metaObject()->className()) + QLatin1Char(' ')
                                    + d->windowTitle();
                QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

double ms(qint64 us)
{
    return us / 1000.0;
}

// The raw parts of the login's path, each alone, on a data module of their
// own, the program's closed first (as at the next start).
void rawParts(const QString& location)
{
    TfrmData* program = frmData;
    program->Close();
    TfrmData raw;
    QElapsedTimer t;
    t.start();
    QString error;
    if (!raw.Open(location, &error)) {
        std::printf("  raw: the open failed: %s\n", qPrintable(error));
        return;
    }
    const double open = t.nsecsElapsed() / 1e6;
    frmData = &raw;
    try {
        t.restart();
        const int users = int(ValidLoginUsers().size());
        const double listed = t.nsecsElapsed() / 1e6;
        t.restart();
        const LoginOutcome login = Authenticate(loginUser(), qEnvironmentVariable("BENCH_LOGIN_PASSWORD"));
        const double checked = t.nsecsElapsed() / 1e6;
        // The password's hash alone: its cost is chosen, not spent by us.
        t.restart();
        (void)CheckPassword(qEnvironmentVariable("BENCH_LOGIN_PASSWORD"), login.stored);
        const double hash = t.nsecsElapsed() / 1e6;
        t.restart();
        (void)DatabaseWriteProblem(raw.connection(), location);
        const double writable = t.nsecsElapsed() / 1e6;
        benchwindow::Timeline probe;
        sql::setStatementObserver([&probe](const QString& statement, const Binds&) {
            probe.mark(QStringLiteral("statement ") + statement.simplified().left(90));
        });
        probe.clock.start();
        t.restart();
        const UpgradeCounts c = UpgradeDatabase();
        const double upgrade = t.nsecsElapsed() / 1e6;
        probe.mark(QStringLiteral("the probe's end"));
        sql::setStatementObserver(nullptr);
        const int statements = int(probe.marks.size()) - 1;
        t.restart();
        LoadSysParas();
        const double paras = t.nsecsElapsed() / 1e6;
        std::printf("  raw (load %.2f): data module open %.1f ms, %d users listed %.1f ms, login %.1f ms (%s; "
                    "its password hash alone %.1f ms), write test %.1f ms, upgrade probe %.1f ms (%d statements, "
                    "%d added), LoadSysParas %.1f ms\n",
                    benchwindow::LoadAverage(), open, users, listed, checked, login.ok ? "in" : "refused", hash,
                    writable, upgrade, statements, c.total(), paras);
        std::printf("  where the upgrade probe went, the longest stretches:\n");
        probe.printLongest(5);
    } catch (const DbError& e) {
        std::printf("  raw: failed: %s %s\n", qPrintable(e.message()), qPrintable(e.details()));
    }
    frmData = program;
}

// A window opened from the main window by a click on its button, the
// pointer resting on the button: when the display showed another pointer
// (the busy one), when the click's handler returned (the window made,
// shown, its lists read and its first search run) and when nothing was left
// to do.
void openTimed(TfrmMain& w, const QString& control, const benchpointer::Watch& pointer)
{
    const DispatchRow* row = dispatchRow(control);
    QToolButton* button = w.button(control);
    if (!row || !button) {
        std::printf("  no button %s to open a window with\n", qPrintable(control));
        return;
    }
    w.agbClick(row->page);
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QTest::qWait(300);
    QElapsedTimer clock;
    const double load = benchwindow::LoadAverage();
    const qint64 clickNs = benchpointer::nowNs();
    clock.start();
    QTest::mouseClick(button, Qt::LeftButton);
    const double handlerMs = clock.nsecsElapsed() / 1e6;
    benchwindow::PaintCount settle;
    settle.paints = 1; // the click's handler painted what it opened
    benchwindow::Settle(settle, clock);
    const double settledMs = clock.nsecsElapsed() / 1e6;
    std::printf("  %s (%s) opened from its button (load %.2f): the display's pointer changed %.1f ms after the "
                "click, the click's handler returned at %.1f ms, nothing left to do at %.1f ms\n",
                qPrintable(row->caption), qPrintable(control), load, pointer.firstChange(clickNs), handlerMs,
                settledMs);
}

// One start of the program, as main() makes it, timed; the figures on
// standard output, the last line "result a=… b=…" for the summary.
int oneRun(int argc, char** argv, const QElapsedTimer& sinceMain, qint64 mainNs)
{
    // From the parent's start of this process to main(): the loader and the
    // program's libraries (both clocks are the machine's monotonic one).
    const qint64 spawned = qEnvironmentVariable(kSpawnedAt).toLongLong();
    const double beforeMain = spawned > 0 ? (mainNs - spawned) / 1e6 : -1;
    Watchdog dog(timeoutSeconds());
    const std::clock_t cpu0 = std::clock();
    benchwindow::Timeline line;
    line.clock = sinceMain;
    GuardedApplication app(argc, argv);
    InstallQtChinese(app);
    line.mark(QStringLiteral("application object made"));
    if (const QString problem = sql::SqliteLibraryProblem(); !problem.isEmpty()) {
        std::printf("%s\n", qPrintable(problem));
        return 1;
    }
    SingleInstance guard(AppHome::path());
    if (guard.CheckSingleInstance() == SingleInstance::Outcome::HandedOver) {
        std::printf("another instance runs on this home\n");
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("禾岚电线管理系统"));
    MsgBoxRecorder boxes; // a box is told, not waited on
    Watch watch;
    watch.line = &line;
    app.installEventFilter(&watch);
    const double loadA = benchwindow::LoadAverage();
    // The main thread's statements (a footer's helpers are left aside).
    sql::setStatementObserver([&line](const QString& statement, const Binds&) {
        if (QThread::currentThread() == QApplication::instance()->thread())
            line.mark(QStringLiteral("statement ") + statement.simplified().left(90));
    });

    TfrmData data;
    line.mark(QStringLiteral("data module made"));
    RegisterBuiltWindows();
    line.mark(QStringLiteral("windows registered"));
    TfrmMain w;
    watch.mainWindow = &w;
    line.mark(QStringLiteral("main window made"));

    enum class Phase { Login, Main, Done, Failed } phase = Phase::Login;
    qint64 loginUs = 0;
    qint64 hintUs = 0;
    long loginCpuMs = 0;
    QElapsedTimer fromReturn;
    qint64 returnNs = 0;
    const benchpointer::Watch pointer;
    std::clock_t cpuReturn = 0;
    bool busyAtFirstStatement = false;
    bool afterReturn = false; // the next statement is the first after Return
    QTimer driver;
    driver.setInterval(1);
    bool stepping = false;
    // Runs inside the login's own event loop: once it has painted, the
    // events are handled until nothing is left, then Return is pressed.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* login = qobject_cast<TFRMLOGIN*>(QApplication::activeModalWidget());
        if (stepping || phase != Phase::Login || !login || watch.loginPaints.paints == 0)
            return;
        stepping = true;
        driver.stop();
        dog.stage("settling the login window");
        benchwindow::Settle(watch.loginPaints, sinceMain);
        loginUs = sinceMain.nsecsElapsed() / 1000;
        loginCpuMs = long((std::clock() - cpu0) * 1000 / CLOCKS_PER_SEC);
        line.mark(QStringLiteral("the login settled"));
        // The pointer rests on the login's title, where the display shows
        // the ordinary arrow until the busy pointer replaces it.
        if (pointer.available()) {
            if (auto* title = login->findChild<QLabel*>())
                QCursor::setPos(title->mapToGlobal(title->rect().center()));
            QTest::qWait(200);
        }
        // The first-start hint is checked beside the painted dialog; a clerk
        // types a password for longer than that takes.
        while (!login->hintSettled())
            QTest::qWait(5);
        hintUs = sinceMain.nsecsElapsed() / 1000;
        line.mark(QStringLiteral("the first-start hint settled"));
        login->edUser->setEditText(loginUser());
        login->edPassword->setText(qEnvironmentVariable("BENCH_LOGIN_PASSWORD"));
        login->edPassword->setFocus();
        // A refused login leaves the dialog up: it is left by its exit button.
        QObject::connect(login, &QDialog::finished, login, [&phase] { phase = Phase::Main; });
        QTimer::singleShot(2000, login, [login, &boxes] {
            if (login->isVisible() && !boxes.shown.empty())
                login->btnclose->click();
        });
        sql::setStatementObserver([&](const QString& statement, const Binds&) {
            if (QThread::currentThread() != QApplication::instance()->thread())
                return;
            if (afterReturn) {
                afterReturn = false;
                const QCursor* pointer = QApplication::overrideCursor();
                busyAtFirstStatement = pointer && pointer->shape() == Qt::WaitCursor;
            }
            line.mark(QStringLiteral("statement ") + statement.simplified().left(90));
        });
        dog.stage("logging in (Return in the password box)");
        watch.mainPaints.paints = 0;
        fromReturn.start();
        returnNs = benchpointer::nowNs();
        cpuReturn = std::clock();
        line.mark(QStringLiteral("Return"));
        afterReturn = true;
        QTest::keyClick(login->edPassword, Qt::Key_Return);
        stepping = false;
    });
    driver.start();
    dog.stage("showing the main window and the login");
    w.show();
    line.mark(QStringLiteral("main window's show() returned"));
    // The login's loop runs inside this one until the login has ended and
    // the main window's start-up has run.
    while (phase == Phase::Login)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    qint64 mainUs = 0;
    long mainCpuMs = 0;
    if (!LoginOK) {
        phase = Phase::Failed;
    } else {
        dog.stage("settling the main window");
        benchwindow::Settle(watch.mainPaints, fromReturn);
        mainUs = fromReturn.nsecsElapsed() / 1000;
        mainCpuMs = long((std::clock() - cpuReturn) * 1000 / CLOCKS_PER_SEC);
        line.mark(QStringLiteral("the main window settled"));
        phase = Phase::Done;
    }
    sql::setStatementObserver(nullptr);
    w.TimerFirst->stop();
    w.AutoShowTimer->stop();
    const double loadB = benchwindow::LoadAverage();
    const bool busyLeft = QApplication::overrideCursor() != nullptr;

    std::printf("  process start to the login's first paint: %7.1f ms (load %.2f), of it before main() (process "
                "start, loader, libraries) %.1f ms\n",
                beforeMain + ms(watch.loginPaintedUs), loadA, beforeMain);
    std::printf("  (a) main() to the painted login with nothing left to do: %7.1f ms (processor %ld ms, %d paints, "
                "load %.2f)\n",
                ms(loginUs), loginCpuMs, watch.loginPaints.paints, loadA);
    std::printf("      its first-start hint settled %.1f ms after main()\n", ms(hintUs));
    if (phase == Phase::Done)
        std::printf("  (b) Return to the painted main window: %7.1f ms (processor %ld ms, %d paints, load %.2f); "
                    "busy pointer at the first statement: %s, left up after: %s\n",
                    ms(mainUs), mainCpuMs, watch.mainPaints.paints, loadB, busyAtFirstStatement ? "yes" : "NO",
                    busyLeft ? "YES" : "no");
    else
        std::printf("  (b) the login did not go through\n");
    if (pointer.available() && phase == Phase::Done) {
        // The first few: an animated busy pointer is told at every picture.
        std::printf("  the display's pointer changed after Return (ms, its name where it has one):");
        const std::vector<benchpointer::Watch::Change> changes = pointer.since(returnNs);
        for (size_t i = 0; i < changes.size() && i < 4; ++i)
            std::printf(" %.1f %s;", (changes[i].atNs - returnNs) / 1e6, qPrintable(changes[i].name));
        std::printf(" %zu changes\n", changes.size());
    }
    for (const MsgBoxRecorder::Shown& b : boxes.shown)
        std::printf("  a box was shown: %s\n", qPrintable(b.text));
    for (const QString& d : watch.strayDialogs)
        std::printf("  a dialog was shown (and put away): %s\n", qPrintable(d));
    // The longest stretches of each path: up to Return, and after it.
    benchwindow::Timeline before, after;
    const auto marks = line.sorted();
    for (int i = 0; i < marks.size(); ++i) {
        (marks[i].second == QLatin1String("Return") || !after.marks.isEmpty() ? after : before).marks.append(marks[i]);
    }
    std::printf("  where (a) went, the longest stretches:\n");
    before.printLongest(6);
    std::printf("  where (b) went, the longest stretches (from the start of main()):\n");
    after.printLongest(8);
    if (qEnvironmentVariableIntValue("BENCH_TIMELINE")) {
        std::printf("  the whole timeline:\n");
        line.print();
    }
    if (phase != Phase::Done)
        return 1;

    // The check the open left to the background, to its end.
    if (dbfault::stillChecking(data)) {
        dog.stage("waiting for the background check");
        QElapsedTimer t;
        t.start();
        while (dbfault::stillChecking(data)) {
            app.processEvents();
            QThread::msleep(5);
        }
        const QString damage = dbfault::lateDamage(data);
        std::printf("  the background check ended %.0f ms after the main window settled (load %.2f)%s\n",
                    t.nsecsElapsed() / 1e6, benchwindow::LoadAverage(),
                    damage.isEmpty() ? "" : qPrintable(QStringLiteral(", damage: ") + damage));
    }
    if (const QString control = qEnvironmentVariable("BENCH_LOGIN_OPEN"); !control.isEmpty() && pointer.available()) {
        dog.stage("opening a window from the main window");
        openTimed(w, control, pointer);
    }
    dog.stage("timing the raw parts");
    rawParts(ConnectionString);
    std::printf("result painted=%.1f a=%.1f b=%.1f loada=%.2f loadb=%.2f cpua=%ld cpub=%ld beforemain=%.1f "
                "busyshown=%.1f\n",
                beforeMain + ms(watch.loginPaintedUs), ms(loginUs), ms(mainUs), loadA, loadB, loginCpuMs, mainCpuMs,
                beforeMain, pointer.firstChange(returnNs));
    std::fflush(stdout);
    return 0;
}

// A SQLite file copied with its log, owner's only, as the program keeps it.
bool copyDatabase(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        return false;
    const QString log = from + QStringLiteral("-wal");
    if (QFileInfo(log).size() > 0 && !QFile::copy(log, to + QStringLiteral("-wal")))
        return false;
    for (const QString& f : {to, to + QStringLiteral("-wal")}) {
        if (QFileInfo::exists(f))
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

int runAll(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString source = qEnvironmentVariable("MERLO_BENCH_DB");
    const bool postgres = isPostgresAddress(source);
    if (source.isEmpty() || (!postgres && !QFileInfo(source).isFile())) {
        std::printf("MERLO_BENCH_DB must name a SQLite file (copied first) or a postgresql:// address\n");
        return 2;
    }
    QTemporaryDir work(qEnvironmentVariableIsSet("BENCH_COPY_DIR")
                           ? qEnvironmentVariable("BENCH_COPY_DIR") + QStringLiteral("/bench-login-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/bench-login-XXXXXX"));
    QString location = source;
    if (!postgres) {
        location = work.filePath(QStringLiteral("login.db"));
        QElapsedTimer t;
        t.start();
        if (!copyDatabase(source, location)) {
            std::printf("cannot copy %s to %s\n", qPrintable(source), qPrintable(location));
            return 1;
        }
        std::printf("copied %s (%lld MB) in %lld ms\n", qPrintable(source), QFileInfo(location).size() >> 20,
                    t.elapsed());
    }
    // The machine's own settings: this database, the user last logged in.
    const QString home = work.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("MERLO_HOME", home.toUtf8());
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, location);
    settings::Write(settings::DataUserName, loginUser());

    const int runs = qMax(1, qEnvironmentVariableIntValue("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS")
                                                                          : 3);
    std::printf("%s, %d runs, each a process of its own\n", postgres ? "PostgreSQL" : "SQLite", runs);
    std::fflush(stdout);
    QStringList results;
    for (int i = 1; i <= runs; ++i) {
        std::printf("run %d (load %.2f before it)\n", i, benchwindow::LoadAverage());
        std::fflush(stdout);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildRun), QString::number(i));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        env.insert(QString::fromLatin1(kSpawnedAt), QString::number(monotonicNs()));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QByteArray said;
        QElapsedTimer t;
        t.start();
        // Its output as it comes; the child's own watchdog ends a hung
        // run, this one a child that could not even say so.
        while (!child.waitForFinished(200)) {
            said += child.readAllStandardOutput();
            if (t.elapsed() > (timeoutSeconds() + 30) * 1000LL) {
                child.kill();
                child.waitForFinished();
                std::printf("%s\nrun %d did not end; stopped\n", said.constData(), i);
                return 3;
            }
        }
        said += child.readAllStandardOutput();
        std::printf("%s", said.constData());
        const QString text = QString::fromUtf8(said);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^result (.*)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(text);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !m.hasMatch()) {
            std::printf("run %d failed (exit %d)\n", i, child.exitCode());
            return 1;
        }
        results << QStringLiteral("run %1: %2").arg(i).arg(m.captured(1));
        std::fflush(stdout);
    }
    std::printf("every run (ms; painted: process start to the login's first paint, a: main() to the painted "
                "login with nothing left to do, b: Return to the painted main window, beforemain: process start "
                "to main(); the one-minute load at each):\n");
    for (const QString& r : results)
        std::printf("  %s\n", qPrintable(r));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const qint64 mainNs = monotonicNs();
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (qEnvironmentVariableIsSet(kChildRun))
        return oneRun(argc, argv, sinceMain, mainNs);
    return runAll(argc, argv);
}
