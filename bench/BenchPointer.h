// When the pointer the display shows changed, seen by the display server
// itself: a connection of its own asks the X server to tell every change of
// the shown pointer, and a thread notes the machine's monotonic time of each
// with the pointer's name where it has one. The program's
// setOverrideCursor is only a request; this is when the clerk sees it.
// Works under an X display (bench/window-session) when the bench was built
// with Xfixes; otherwise available() is false and nothing is noted.
#pragma once

#include <QString>

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace benchpointer {

inline qint64 nowNs()
{
    return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

class Watch {
public:
    struct Change {
        qint64 atNs = 0;
        QString name;
    };

    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool available() const { return m_thread.joinable(); }

    // The changes noted at or after `fromNs`.
    std::vector<Change> since(qint64 fromNs) const;

    // Milliseconds from `fromNs` to the first change; -1 when none came.
    // Qt names no pointer it makes itself (an animated busy pointer changes
    // its picture every few milliseconds, each change told): the first
    // change after the pointer rested on a plain label is the busy pointer.
    double firstChange(qint64 fromNs) const;

private:
    void run();

    void* m_display = nullptr; // the X connection (Display*), X's names kept out of Qt's
    int m_eventBase = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Change> m_changes;
};

} // namespace benchpointer
