/*
 * Timestamps cursor changes reported by the X server so that a bench can measure the delay from a
 * nowNs() reading. The constructor subscribes and starts run(), which appends to m_changes under
 * m_mutex; since() copies from that list and firstChange() reads the copy. If setup fails, no
 * thread starts and the list stays empty.
 */
#include "BenchPointer.h"

#ifdef MERLO_BENCH_XFIXES
// After Qt's headers: X's macros (None, KeyPress, ...) would clash with them.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#endif

namespace benchpointer {

Watch::Watch()
{
#ifdef MERLO_BENCH_XFIXES
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb"))
        return;
    Display* display = XOpenDisplay(nullptr);
    int error = 0;
    if (!display || !XFixesQueryExtension(display, &m_eventBase, &error)) {
        if (display)
            XCloseDisplay(display);
        return;
    }
    XFixesSelectCursorInput(display, DefaultRootWindow(display), XFixesDisplayCursorNotifyMask);
    XFlush(display);
    m_display = display;
    // Started last, because run() reads m_display and m_eventBase without a lock.
    m_thread = std::thread([this] { run(); });
#endif
}

Watch::~Watch()
{
    // The poll timeout lets run() notice this within about 20 ms; the connection may close only
    // after the join.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
#ifdef MERLO_BENCH_XFIXES
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
#endif
}

std::vector<Watch::Change> Watch::since(qint64 fromNs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Change> out;
    for (const Change& c : m_changes) {
        if (c.atNs >= fromNs)
            out.push_back(c);
    }
    return out;
}

double Watch::firstChange(qint64 fromNs) const
{
    const std::vector<Change> changes = since(fromNs);
    // One thread appends in time order, so the front is the earliest: from 1000000, a change at
    // 3500000 gives 2.5.
    return changes.empty() ? -1 : (changes.front().atNs - fromNs) / 1e6;
}

// The thread alone uses the connection once it runs.
void Watch::run()
{
#ifdef MERLO_BENCH_XFIXES
    auto* display = static_cast<Display*>(m_display);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (!m_stop) {
        // Checked before poll, since events already in Xlib's queue no longer make the socket
        // readable.
        if (!XPending(display)) {
            (void)poll(&fd, 1, 20);
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        // Taken before XGetAtomName, whose round trip to the server would delay the stamp.
        const qint64 at = nowNs();
        if (e.type != m_eventBase + XFixesCursorNotify)
            continue;
        const auto& n = reinterpret_cast<const XFixesCursorNotifyEvent&>(e);
        QString name;
        if (n.cursor_name != None) {
            char* text = XGetAtomName(display, n.cursor_name);
            name = QString::fromLatin1(text);
            XFree(text);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changes.push_back({at, name});
    }
#endif
}

} // namespace benchpointer
