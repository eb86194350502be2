/*
 * Maps keys to window factories and opens, finds and counts the windows made from them. Opening
 * runs the factory, tags the widget with its key, a serial number and the marker as dynamic
 * properties, then places it in the MDI area or shows it alone. Later lookups rely on those
 * properties and keep no list of their own, so a closed window needs no deregistering.
 */
#include "WindowRegistry.h"

#include "ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

namespace {

const char* kMarkerProperty = "merloWindowMarker";
const char* kMarker = "HELAN-WIRE-WINDOW";
const char* kKeyProperty = "merloWindowKey";
const char* kSerialProperty = "merloWindowSerial"; // opening order of top-level windows

QHash<QString, WindowFactory>& registry()
{
    // Built on first use, so a registration that runs during static initialisation finds it ready.
    static QHash<QString, WindowFactory> r;
    return r;
}

QPointer<QMdiArea>& area()
{
    // The QPointer turns null when the area is destroyed, and windows then open on their own.
    static QPointer<QMdiArea> a;
    return a;
}

void activate(QWidget* w)
{
    // A widget inside the MDI area has its QMdiSubWindow as parent, and that frame is what must be
    // shown and raised.
    if (auto* sw = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sw->show();
        sw->showMaximized();
        if (QMdiArea* a = sw->mdiArea())
            a->setActiveSubWindow(sw);
        sw->raise();
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
    w->setFocus();
}

QWidget* open(const QString& key, const WindowArgs& args)
{
    const WindowFactory make = WindowFactoryFor(key);
    if (!make)
        return nullptr;
    QMdiArea* a = area();
    QWidget* w = make(a ? a->window() : nullptr, args);
    if (!w)
        return nullptr;
    static qint64 serial = 0;
    w->setProperty(kKeyProperty, key);
    w->setProperty(kSerialProperty, ++serial);
    MarkWindow(w);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!a) {
        // No frame to join (a tool run or a test): the window stands alone.
        w->show();
        return w;
    }
    QMdiSubWindow* sw = a->addSubWindow(w);
    // Both the widget and its frame delete themselves on close; otherwise an empty frame or a
    // hidden widget would remain and still be found.
    sw->setAttribute(Qt::WA_DeleteOnClose);
    // The close keys are the main window's (Ctrl+W, Ctrl+F4 and F12 alike
    // on every platform): the frame's own would take Ctrl+F4 on some only,
    // and two owners of one key make it ambiguous, closing nothing.
    for (QAction* act : sw->actions()) {
        if (act->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
            act->setShortcuts({});
    }
    // The program's icon, shown in the menu bar's corner while the child is
    // maximised (not the toolkit's logo).
    sw->setWindowIcon(ProgramIcon());
    sw->showMaximized();
    a->setActiveSubWindow(sw);
    sw->raise();
    return w;
}

} // namespace

void RegisterWindow(const QString& key, WindowFactory factory)
{
    registry().insert(key, std::move(factory));
}

void RegisterWindow(const QString& key, PlainWindowFactory factory)
{
    // An empty factory is stored as an empty one. Wrapped in the lambda below it would look
    // present and throw when called.
    if (!factory) {
        registry().insert(key, WindowFactory());
        return;
    }
    registry().insert(key, [f = std::move(factory)](QWidget* owner, const WindowArgs&) { return f(owner); });
}

QStringList RegisteredWindowKeys()
{
    QStringList keys;
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) {
        // A key may be registered with an empty factory; such a key is not listed.
        if (it.value())
            keys << it.key();
    }
    keys.sort();
    return keys;
}

WindowFactory WindowFactoryFor(const QString& key)
{
    return registry().value(key);
}

void SetWindowArea(QMdiArea* a)
{
    area() = a;
}

QMdiArea* WindowArea()
{
    return area();
}

QString WindowKeyOf(const QWidget* w)
{
    return w ? w->property(kKeyProperty).toString() : QString();
}

QList<QWidget*> OpenWindowsOf(const QString& key)
{
    QList<QWidget*> out;
    // Widgets not opened here have an empty key too, so an empty key would match all of them.
    if (key.isEmpty())
        return out;
    if (QMdiArea* a = area()) {
        for (QMdiSubWindow* sw : a->subWindowList(QMdiArea::CreationOrder)) {
            QWidget* w = sw->widget();
            if (w && WindowKeyOf(w) == key)
                out << w;
        }
        return out;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (WindowKeyOf(w) == key)
            out << w;
    }
    // topLevelWidgets() promises no order, so the serial given at opening restores it: 3, 1, 2
    // becomes 1, 2, 3.
    std::sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) {
        return a->property(kSerialProperty).toLongLong() < b->property(kSerialProperty).toLongLong();
    });
    return out;
}

QWidget* OpenWindow(const QString& key, const WindowArgs& args)
{
    const QList<QWidget*> open_ = OpenWindowsOf(key);
    if (!open_.isEmpty()) {
        activate(open_.first());
        return open_.first();
    }
    return open(key, args);
}

QWidget* OpenFurtherWindow(const QString& key, const WindowArgs& args)
{
    return open(key, args);
}

void MarkWindow(QWidget* w)
{
    w->setProperty(kMarkerProperty, QString::fromLatin1(kMarker));
}

int CountOpenWindows()
{
    int n = 0;
    // allWidgets() is needed because windows inside the MDI area are children, not top-level
    // widgets.
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->property(kMarkerProperty).toString().trimmed() == QLatin1String(kMarker))
            ++n;
    }
    return n;
}
