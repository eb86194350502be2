#pragma once
// Commands that a key handler or an event filter recognises run after the
// event's delivery is over, never inside it. A command may ask a question (a
// modal box runs an event loop of its own), close a window or delete
// widgets: run inside a key event, it can take away the widget the key is
// addressed to (a cell editor closed when the box takes the focus), and Qt
// goes on delivering the key to it when the handler returns. So the event
// is swallowed where it is recognised and its command is queued.
//
// Keys that only move the focus or the current cell inside a window may
// stay synchronous, swallowed, when nothing they run closes a window or
// deletes a widget the key still goes to.

#include <functional>

class QEvent;
class QWidget;

// Swallows `event` when one is given (accepts it; a filter returns the true
// this returns, a keyPressEvent returns) and runs `command` once control is
// back in the event loop, and not while a modal box other than `owner`'s own
// window is up (a box shown meanwhile, by a cell edit ending, is answered
// first). It runs only while `owner` exists and, when it was shown, is still
// shown (a window closed meanwhile runs nothing). From the post until it
// has run or been dropped it counts as a running handler of `owner`
// (WindowLifetime.h): a close of the window arriving meanwhile waits for it,
// so F3 then Ctrl+W saves and then closes. The same key pressed again
// on `owner` before its command ran (a held key repeating) runs it once.
//
// Without an event: what a handler called inside another widget's event
// would show, such as the box of a cell edit that ends on a key or on the
// focus leaving the cell, shown after that event, the cell's editor closed.
bool RunAfterEvent(QEvent* event, QWidget* owner, std::function<void()> command);
