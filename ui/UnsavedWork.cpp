/*
 * Asks before typed work is lost, for one window or for all at exit. AskEveryWindow stores each
 * consent in the window's m_agreed, and the mayClose() of the following close uses it up.
 */
#include "UnsavedWork.h"

#include "MsgBox.h"

#include <utility>

namespace unsaved {

bool MayDiscard(QWidget* window, bool typed, const QString& instead)
{
    return !typed
           || MsgBox::question(window, QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并") + instead
                                           + QStringLiteral("吗？"));
}

bool ClosingAsks::mayClose()
{
    // The exchange clears the consent as it reads it, so one answer covers one close and a later
    // close asks again.
    return std::exchange(m_agreed, false) || !typedWork() || askToClose();
}

bool AskEveryWindow(const QList<QWidget*>& windows, const std::function<void(QWidget*)>& front)
{
    for (QWidget* w : windows) {
        auto* asks = dynamic_cast<ClosingAsks*>(w);
        if (!asks || !asks->typedWork())
            continue;
        front(w);
        if (!asks->askToClose()) {
            ForgetAnswers(windows);
            return false;
        }
        asks->m_agreed = true;
    }
    return true;
}

void ForgetAnswers(const QList<QWidget*>& windows)
{
    for (QWidget* w : windows) {
        if (auto* asks = dynamic_cast<ClosingAsks*>(w))
            asks->m_agreed = false;
    }
}

} // namespace unsaved
