#pragma once
// The database work of a timer that fires every few minutes: a failure is
// reported once, not at every tick (a table that is gone stays gone), and
// again only after the work has succeeded in between.

#include "HandlerGuard.h"

#include <utility>

class TimerDbWork {
public:
    template <typename F>
    bool run(QWidget* parent, F&& work)
    {
        try {
            std::forward<F>(work)();
            m_said = false;
            return true;
        } catch (const DbError& e) {
            if (!m_said) {
                m_said = true;
                ShowFault(parent, DescribeFault(e));
            }
            return false;
        }
    }

private:
    bool m_said = false;
};
