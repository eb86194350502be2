#include "KeyCommands.h"

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// While another window's modal box is up, a command waits this long before
// it looks again.
constexpr int kBoxWait = 20;

QByteArray pendingName(const QEvent* key)
{
    if (!key || (key->type() != QEvent::KeyPress && key->type() != QEvent::ShortcutOverride))
        return {};
    const auto* k = static_cast<const QKeyEvent*>(key);
    return "merloKeyPending" + QByteArray::number(k->keyCombination().toCombined());
}

// Whether a modal box of another window is up: the command would run in
// its event loop, under a box that is waiting for an answer.
bool boxOver(const QWidget* owner)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != owner->window();
}

void runWhenFree(const QPointer<QWidget>& owner, bool shown, const QByteArray& pending,
                 const std::shared_ptr<std::function<void()>>& command)
{
    if (!owner)
        return;
    if (boxOver(owner)) {
        QTimer::singleShot(kBoxWait, owner, [owner, shown, pending, command] {
            runWhenFree(owner, shown, pending, command);
        });
        return;
    }
    if (!pending.isEmpty())
        owner->setProperty(pending.constData(), QVariant());
    if (shown && !owner->isVisible())
        return;
    (*command)();
}

void queueCommand(QWidget* owner, const QByteArray& pending, std::function<void()> command)
{
    const QPointer<QWidget> guard(owner);
    const bool shown = owner->isVisible();
    auto shared = std::make_shared<std::function<void()>>(std::move(command));
    // Queued on the owner: a call to an owner destroyed meanwhile is dropped.
    QMetaObject::invokeMethod(
        owner, [guard, shown, pending, shared] { runWhenFree(guard, shown, pending, shared); },
        Qt::QueuedConnection);
}

} // namespace

bool RunAfterEvent(QEvent* event, QWidget* owner, std::function<void()> command)
{
    if (event)
        event->accept();
    if (!owner)
        return true;
    const QByteArray pending = pendingName(event);
    if (!pending.isEmpty()) {
        if (owner->property(pending.constData()).isValid())
            return true;
        owner->setProperty(pending.constData(), true);
    }
    queueCommand(owner, pending, std::move(command));
    return true;
}
