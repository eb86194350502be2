// The window's own path timed as the user meets it: the window shown, its
// search button clicked, then events handled until the list has painted and
// nothing is left to do (deferred column widening, layout, a second paint).
// A window that is never shown paints nothing, so a bench that only calls
// the handler of a hidden window times the query and misses the window.
// Beside it, the first sign of life: when the busy pointer was up, seen as
// the search sent its first statement (before any wait on the database).
#pragma once

#include "Sql.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>

namespace benchwindow {

class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Timing {
    qint64 wallMs = 0;
    long processorMs = 0;
    int paints = 0;
    // At the first statement: its time from the click, and whether the busy
    // pointer showed by then (-1: no statement).
    double firstStatementMs = -1;
    bool busyByThen = false;
};

// Shows the window (at the size a user's screen gives it) once, before any
// timing, as a window opened from the menu is shown before its first search.
inline void Show(QWidget& window)
{
    window.resize(1400, 860);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    QApplication::processEvents();
}

// Handles events until `count` has seen a paint and a pass finds nothing
// left to do: posted update requests paint on the next pass, and deferred
// work (a column widened after a cut figure was seen) paints again. A minute
// at the most, timed by `t`.
inline void Settle(const PaintCount& count, const QElapsedTimer& t)
{
    for (int pass = 0; pass < 10000; ++pass) {
        QApplication::sendPostedEvents();
        const bool busy = QApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
        if (count.paints > 0 && !busy && !QApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents))
            break;
        if (t.elapsed() > 60000)
            break;
    }
}

// Runs `action` (a click) and handles events until `painted` has painted at
// least once and the event queue is empty.
inline Timing ToPainted(QWidget* painted, const std::function<void()>& action)
{
    PaintCount count;
    painted->installEventFilter(&count);
    QElapsedTimer t;
    Timing r;
    // Statements of the helper threads (a footer's shares) are left aside.
    sql::setStatementObserver([&r, &t](const QString&, const Binds&) {
        if (r.firstStatementMs >= 0 || QThread::currentThread() != QApplication::instance()->thread())
            return;
        r.firstStatementMs = double(t.nsecsElapsed()) / 1e6;
        const QCursor* pointer = QApplication::overrideCursor();
        r.busyByThen = pointer && pointer->shape() == Qt::WaitCursor;
    });
    t.start();
    const std::clock_t cpu = std::clock();
    action();
    Settle(count, t);
    sql::setStatementObserver(nullptr);
    r.wallMs = t.elapsed();
    r.processorMs = long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
    r.paints = count.paints;
    painted->removeEventFilter(&count);
    return r;
}

// Clicks the button as a user does (mouse press and release on it).
inline Timing ClickToPainted(QAbstractButton* button, QWidget* painted)
{
    return ToPainted(painted, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// The machine is shared: the load beside each figure says how far the wall
// clock may be trusted.
inline double LoadAverage()
{
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

// A line of /proc/self/status in KiB (VmRSS, VmHWM), -1 where there is none.
inline long StatusKib(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace benchwindow
