#pragma once
// The one guard of the windows' handlers: a failure inside a handler ends
// the handler and reaches the user as an error box, never the event loop.
// Each kind of failure has one text (a full or unwritable disk, a damaged
// file, a lost server, another database error, anything else); the
// engine's or system's own words go behind the box's details button.

#include "GuardedApplication.h"
#include "Sql.h"
#include "WindowLifetime.h"

#include <QString>

#include <exception>
#include <utility>

class QWidget;

// The user's sentence and the details of a failure.
struct FaultWords {
    QString text;
    QString details;
    bool readOnlyNow = false; // the database can only be read from now on
};

FaultWords DescribeFault(const DbError& e);
// Any exception: a database error, a report engine error (worded for the
// user already) or anything else.
FaultWords DescribeFault(std::exception_ptr fault);

// Shows a failure that stopped an action (ReportFault: boxes never pile up,
// and one reached inside a key, mouse or focus event follows that event).
void ShowFault(QWidget* parent, const FaultWords& words);

// Runs `handler`; false when it failed (already reported to the user).
// The window is not closed while it runs: a close waits until it returns.
template <class F>
bool RunHandler(QWidget* window, F&& handler)
{
    const HandlerRuns runs(window);
    try {
        std::forward<F>(handler)();
        return true;
    } catch (...) {
        ShowFault(window, DescribeFault(std::current_exception()));
    }
    return false;
}

// Called first in a window's destructor. A shown window that is destroyed
// is closed by QWidget's destructor, after the window's own has run: the
// focus leaving a box then emits the box's signals, whose handlers would
// run on a half-destroyed window. Cuts every connection from the window's
// children to the window.
void DisconnectChildren(QWidget* window);
