#include "LongWork.h"

#include <QCoreApplication>
#include <QThread>

namespace sql {

namespace {
LongWorkDisplay g_display;
} // namespace

void setLongWorkDisplay(const LongWorkDisplay& display)
{
    g_display = display;
}

LongWork::LongWork(const QString& word)
{
    // Only the program's thread has windows to show it over.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!g_display.begin || !app || QThread::currentThread() != app->thread())
        return;
    g_display.begin(word);
    m_shown = true;
}

LongWork::~LongWork()
{
    if (m_shown && g_display.end)
        g_display.end();
}

} // namespace sql
