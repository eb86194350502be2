#pragma once
// The window of a class that the main window holds among its MDI children,
// for tests that open windows as a clerk does, from the main window.

#include "uniMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace testkit {

// The first MDI child of class W, or null where none is open.
template <class W>
W* OpenedWindow(TfrmMain& w)
{
    for (QMdiSubWindow* s : w.mdiArea()->subWindowList()) {
        if (auto* found = qobject_cast<W*>(s->widget()))
            return found;
    }
    return nullptr;
}

} // namespace testkit
