#include "KeyCommands.h"

#include "WindowLifetime.h"

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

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

// A command posted and not run yet counts as a running handler of its
// owner, from the post until it has run or been dropped: a close that
// arrives between the two (F3, then Ctrl+W at once) waits for it, and the
// save is made before the close asks about typed work.
struct Posted {
    Posted(QWidget* owner, std::function<void()> run) : runs(std::in_place, owner), run(std::move(run)) {}
    std::optional<HandlerRuns> runs;
    std::function<void()> run;
};

void runWhenFree(const QPointer<QWidget>& owner, bool shown, const QByteArray& pending,
                 const std::shared_ptr<Posted>& command)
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
    // The mark holds through the run, and goes once it is over or dropped.
    const auto done = qScopeGuard([&command] { command->runs.reset(); });
    if (shown && !owner->isVisible())
        return;
    command->run();
}

void queueCommand(QWidget* owner, const QByteArray& pending, std::function<void()> command)
{
    const QPointer<QWidget> guard(owner);
    const bool shown = owner->isVisible();
    auto posted = std::make_shared<Posted>(owner, std::move(command));
    // Queued on the owner: a call to an owner destroyed meanwhile is dropped,
    // and the mark with it.
    QMetaObject::invokeMethod(
        owner, [guard, shown, pending, posted] { runWhenFree(guard, shown, pending, posted); },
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
