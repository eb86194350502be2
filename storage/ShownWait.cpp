/*
 * Times a wait and, once it outlasts its threshold, drives the display callbacks shared by the
 * whole process.
 */
#include "ShownWait.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <utility>

namespace sql {

namespace {
WaitDisplay g_display;
std::atomic<int> g_showAfter{-1};
} // namespace

void setWaitDisplay(const WaitDisplay& display)
{
    g_display = display;
}

bool waitShownHere()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return g_display.begin && app && QThread::currentThread() == app->thread();
}

void setShowWaitAfter(int ms)
{
    g_showAfter = ms;
}

// m_here is settled once, so step() calls begin without testing it again: the display must stay
// set while a wait runs.
ShownWait::ShownWait(QString word, int showAfterMs)
    : m_word(std::move(word)),
      m_after(showAfterMs >= 0 ? showAfterMs : g_showAfter >= 0 ? g_showAfter.load() : kShowWaitAfterMs),
      m_here(waitShownHere())
{
    m_since.start();
}

ShownWait::~ShownWait()
{
    if (m_shown && g_display.end)
        g_display.end();
}

void ShownWait::step()
{
    if (!m_here)
        return;
    if (m_shown) {
        if (g_display.during)
            g_display.during();
        return;
    }
    if (m_since.elapsed() < m_after)
        return;
    // Set first, so a step() reentered from begin goes to during instead of beginning twice.
    m_shown = true;
    g_display.begin(m_word);
}

} // namespace sql
