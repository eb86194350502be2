// The window's own path timed as the user meets it: the window shown, its
// search button clicked, then events handled until the list has painted and
// nothing is left to do (deferred column widening, layout, a second paint).
// A window that is never shown paints nothing, so a bench that only calls
// the handler of a hidden window times the query and misses the window.
// Beside it, the first sign of life: when the busy pointer was up, seen as
// the search sent its first statement (before any wait on the database),
// and a timeline of the path's statements, paints and steps.
#pragma once

#include "Sql.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <algorithm>

#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <functional>
#include <utility>
#include <vector>

// Under `valgrind --tool=callgrind --collect-atstart=no` only the timed
// stretches (click to painted) are counted, each in a part of its own.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MERLO_BENCH_COUNT_ON() CALLGRIND_TOGGLE_COLLECT
#define MERLO_BENCH_COUNT_OFF() \
    do { \
        CALLGRIND_TOGGLE_COLLECT; \
        CALLGRIND_DUMP_STATS; \
    } while (false)
#else
#define MERLO_BENCH_COUNT_ON()
#define MERLO_BENCH_COUNT_OFF()
#endif

namespace benchwindow {

class PaintCount : public QObject {
public:
    int paints = 0;
    double firstPaintMs = -1; // when the first paint began, from `clock`'s start
    const QElapsedTimer* clock = nullptr;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && paints++ == 0 && clock)
            firstPaintMs = double(clock->nsecsElapsed()) / 1e6;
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
    // The click's handler returned (the list laid out, its first page
    // written), and the first paint of the list began, from the click.
    double handlerMs = -1;
    double firstPaintMs = -1;
    // Pages the process touched for the first time (minor faults): memory
    // asked of the system anew, each page mapped one at a time, which on a
    // virtual machine costs tens of microseconds a page.
    long pageFaults = 0;
    // The statements of the program's own thread, each with its time from
    // the click, in their order.
    std::vector<std::pair<double, QString>> statements;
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

// The process's minor page faults so far (every thread's).
inline long MinorFaults()
{
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : 0;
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
    QElapsedTimer t;
    count.clock = &t;
    painted->installEventFilter(&count);
    Timing r;
    // Statements of the helper threads (a footer's shares) are left aside.
    sql::setStatementObserver([&r, &t](const QString& statement, const Binds&) {
        if (QThread::currentThread() != QApplication::instance()->thread())
            return;
        const double at = double(t.nsecsElapsed()) / 1e6;
        r.statements.emplace_back(at, statement.simplified());
        if (r.firstStatementMs >= 0)
            return;
        r.firstStatementMs = at;
        const QCursor* pointer = QApplication::overrideCursor();
        r.busyByThen = pointer && pointer->shape() == Qt::WaitCursor;
    });
    const long faults = MinorFaults();
    t.start();
    const std::clock_t cpu = std::clock();
    MERLO_BENCH_COUNT_ON();
    action();
    r.handlerMs = double(t.nsecsElapsed()) / 1e6;
    Settle(count, t);
    MERLO_BENCH_COUNT_OFF();
    sql::setStatementObserver(nullptr);
    r.wallMs = t.elapsed();
    r.processorMs = long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
    r.pageFaults = MinorFaults() - faults;
    r.paints = count.paints;
    r.firstPaintMs = count.firstPaintMs;
    painted->removeEventFilter(&count);
    return r;
}

// Profiles one stretch alone: under `perf record -D -1 --control
// fifo:CTL,ACK`, with MERLO_BENCH_PERF_CTL=CTL and MERLO_BENCH_PERF_ACK=ACK,
// perf records from `on(true)` to `on(false)` only (the pages one search
// faults in, say, without the start-up's). Nothing without them.
inline void PerfRecording(bool on)
{
    const QByteArray ctl = qgetenv("MERLO_BENCH_PERF_CTL");
    if (ctl.isEmpty())
        return;
    if (FILE* f = std::fopen(ctl.constData(), "w")) {
        std::fputs(on ? "enable\n" : "disable\n", f);
        std::fclose(f);
    }
    const QByteArray ack = qgetenv("MERLO_BENCH_PERF_ACK");
    if (FILE* f = ack.isEmpty() ? nullptr : std::fopen(ack.constData(), "r")) {
        char line[16];
        (void)std::fgets(line, sizeof line, f);
        std::fclose(f);
    }
}

// Clicks the button as a user does (mouse press and release on it).
inline Timing ClickToPainted(QAbstractButton* button, QWidget* painted)
{
    return ToPainted(painted, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// What a path did, in its order: each statement as it starts, each paint as
// it starts, the steps the bench marks itself.
struct Timeline {
    QElapsedTimer clock;
    QList<QPair<qint64, QString>> marks;
    void mark(const QString& what) { marks.append({clock.nsecsElapsed() / 1000, what}); }
    QList<QPair<qint64, QString>> sorted() const
    {
        auto s = marks;
        std::stable_sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return s;
    }
    // "what at ms (+ms since the mark before)", one line each.
    void print() const
    {
        qint64 before = 0;
        for (const auto& [us, what] : sorted()) {
            std::printf("      %7.1f ms (+%6.1f) %s\n", us / 1000.0, (us - before) / 1000.0, qPrintable(what));
            before = us;
        }
    }
    // The `n` longest stretches from a mark to the next, in their order:
    // where the time went ("at ms, ms until the next mark: what").
    void printLongest(int n) const
    {
        const auto s = sorted();
        QList<int> longest;
        for (int i = 0; i + 1 < s.size(); ++i)
            longest.append(i);
        std::stable_sort(longest.begin(), longest.end(), [&s](int a, int b) {
            return s[a + 1].first - s[a].first > s[b + 1].first - s[b].first;
        });
        longest = longest.mid(0, n);
        std::sort(longest.begin(), longest.end());
        for (int i : longest)
            std::printf("      at %7.1f ms, %7.1f ms until the next mark: %s\n", s[i].first / 1000.0,
                        (s[i + 1].first - s[i].first) / 1000.0, qPrintable(s[i].second));
    }
};

// Where a window's figures were taken: the platform (offscreen paints into
// memory, xcb onto a display) and whether Qt's accessibility bridge is on
// (then every change of a shown view is told to it, as on a desktop whose
// assistive technology bus runs).
inline QString Platform()
{
    return QStringLiteral("%1, accessibility %2")
        .arg(QGuiApplication::platformName(), QAccessible::isActive() ? QStringLiteral("on") : QStringLiteral("off"));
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
