// The start and the login as the clerk meets them, on a large database:
// from the main window's making to the painted login dialog, and from
// Return in its password box to the painted main window (with whether the
// busy cursor showed), then the raw work of each beside it: the data
// module's open with its check, the users' list, the password check, the
// session's opening (upgrade probes, parameters). Each run is a process of
// its own, so a run pays the open as a start of the program does.
//
// MERLO_BENCH_DB names the database: a SQLite file (used in place: a login
// writes its start count into it) or a postgresql:// address. BENCH_RUNS
// (default 3) runs; the machine's load is printed beside each. Not a test.

#include "BenchWindow.h"
#include "DatabaseUpgrade.h"
#include "LoginUsers.h"
#include "MsgBox.h"
#include "Password.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "SysParas.h"
#include "UNILOGIN.h"
#include "uniData.h"
#include "uniMain.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// Notes the first paint of the login dialog and the first paint of the
// main window after the login was accepted.
class Paints : public QObject {
public:
    explicit Paints(const QElapsedTimer& t) : m_t(t) {}
    qint64 loginPainted = -1;
    qint64 mainPainted = -1;
    QWidget* main = nullptr;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(o)->window();
        if (loginPainted < 0 && qobject_cast<TFRMLOGIN*>(window))
            loginPainted = m_t.elapsed();
        else if (mainPainted < 0 && LoginOK && window == main)
            mainPainted = m_t.elapsed();
        return false;
    }

private:
    const QElapsedTimer& m_t;
};

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

int child(const QString& database)
{
    QTemporaryDir home;
    qputenv("MERLO_HOME", home.path().toUtf8());
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, database);
    RegisterBuiltWindows();
    // A box would wait for a click: each is answered and named at the end.
    MsgBoxRecorder boxes;
    TfrmData data;
    QElapsedTimer t;
    Paints paints(t);
    qApp->installEventFilter(&paints);
    qint64 pressed = -1;
    bool busy = false;
    const double loadBefore = benchwindow::LoadAverage();
    const std::clock_t cpu = std::clock();
    t.start();
    TfrmMain w;
    paints.main = &w;
    w.show();
    QTimer poll;
    poll.callOnTimeout([&] {
        if (pressed < 0 && paints.loginPainted >= 0) {
            auto* login = qobject_cast<TFRMLOGIN*>(QApplication::activeModalWidget());
            if (!login)
                return;
            login->edUser->setEditText(QStringLiteral("系统管理员"));
            login->edPassword->clear();
            // The cursor is looked at as the login runs, from inside its work.
            QTimer::singleShot(0, [&] {
                busy = busy || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            });
            pressed = t.elapsed();
            QTest::keyClick(login->edPassword, Qt::Key_Return);
            busy = busy || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            return;
        }
        if (pressed >= 0 && paints.mainPainted >= 0)
            qApp->quit();
        if (t.elapsed() > 60000)
            qApp->quit();
    });
    poll.start(1);
    qApp->exec();
    qApp->removeEventFilter(&paints);
    const long processor = long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
    for (const QString& text : boxes.texts())
        std::printf("box: %s\n", qPrintable(text));
    if (!LoginOK) {
        std::printf("the login failed\n");
        return 1;
    }
    w.AutoShowTimer->stop();
    w.TimerFirst->stop();
    std::printf("window: login painted %lld ms after the main window was made; Return to the painted main window "
                "%lld ms; busy cursor %s; processor %ld ms; load %.2f\n",
                paints.loginPainted, paints.mainPainted - pressed, busy ? "shown" : "NOT shown", processor, loadBefore);

    // The raw work beside it, on a data module of its own.
    data.Close();
    frmData = &data;
    QElapsedTimer r;
    r.start();
    QString error;
    if (!data.Open(database, &error)) {
        std::printf("open failed: %s\n", qPrintable(error));
        return 1;
    }
    const double open = ms(r);
    r.restart();
    const int users = int(ValidLoginUsers().size());
    const double list = ms(r);
    r.restart();
    const bool ok = Authenticate(QStringLiteral("系统管理员"), QString()).ok;
    const double password = ms(r);
    r.restart();
    UpgradeDatabase();
    LoadSysParas();
    const double session = ms(r);
    std::printf("raw: open %.1f ms, %d users listed %.1f ms, password %s %.1f ms, upgrade probes and parameters "
                "%.1f ms; load %.2f\n",
                open, users, list, ok ? "checked" : "REFUSED", password, session, benchwindow::LoadAverage());
    data.Close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--run") == 0) {
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const QString database = qEnvironmentVariable("MERLO_BENCH_DB");
    if (database.isEmpty()) {
        std::printf("MERLO_BENCH_DB must name the database (a SQLite file or a postgresql:// address)\n");
        return 2;
    }
    const int runs = qMax(1, qEnvironmentVariableIntValue("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3);
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), database});
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        std::printf("run %d (process %lld ms, load %.2f):\n%s", i + 1, t.elapsed(), benchwindow::LoadAverage(),
                    p.readAllStandardOutput().constData());
        std::fflush(stdout);
    }
    return 0;
}
