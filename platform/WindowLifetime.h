#pragma once
// No window is deleted while a handler or a box of its own runs: the box,
// parented to the window, would be freed with it, and the handler would go
// on in a deleted window. Every close reaches the application object as a
// close event, whatever sent it (Ctrl+W, Ctrl+F4, F12, the close button, the
// program's exit); one that arrives while a handler of the window or of a
// widget inside it runs or is posted to run (RunAfterEvent: F3's save, then
// Ctrl+W at once), or while a modal box parented inside it is up, is
// held (the close is refused for now) and made again once they are over and
// no box is up, when the window asks its own question as for any close.

#include <QPointer>
#include <QWidget>

class QEvent;

// Marks a handler of `window` as running while it lives: RunHandler, the
// message box helper and a command posted by RunAfterEvent hold one.
class HandlerRuns {
public:
    explicit HandlerRuns(QWidget* window);
    ~HandlerRuns();
    HandlerRuns(const HandlerRuns&) = delete;
    HandlerRuns& operator=(const HandlerRuns&) = delete;

private:
    QPointer<QWidget> m_window;
};

namespace lifetime {

// Whether a close of `window` must wait now.
bool closeMustWait(const QWidget* window);

// The application object's part: true when the close event `e` sent to
// `receiver` is held (ignored now, made again later).
bool holdClose(QObject* receiver, QEvent* e);

// The closes held and not made yet (tests wait for them).
int heldCloses();

} // namespace lifetime
