#pragma once
// A database error inside a window's handler ends the handler and reaches the
// user as an error box; it never escapes into the event loop.

#include "MsgBox.h"
#include "Sql.h"

#include <utility>

class QWidget;

template <class F>
void RunHandler(QWidget* window, F&& handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const DbError& e) {
        MsgBox::error(window, e.message());
    }
}
