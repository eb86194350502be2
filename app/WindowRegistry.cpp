/*
 * Maps class names to window factories in one table and recognises the program's own windows by a
 * property set on them.
 */
#include "WindowRegistry.h"

#include <QApplication>
#include <QHash>

namespace {

const char* kMarkerProperty = "merloWindowMarker";
const char* kMarker = "HELAN-WIRE-WINDOW";

QHash<QString, WindowFactory>& registry()
{
    static QHash<QString, WindowFactory> r;
    return r;
}

} // namespace

void RegisterWindow(const QString& className, WindowFactory factory)
{
    registry().insert(className, std::move(factory));
}

WindowFactory WindowFactoryFor(const QString& className)
{
    // An unknown name gives an empty std::function, which converts to false; test it before
    // calling.
    return registry().value(className);
}

void MarkWindow(QWidget* w)
{
    w->setProperty(kMarkerProperty, QString::fromLatin1(kMarker));
}

int CountOpenWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->property(kMarkerProperty).toString().trimmed() == QLatin1String(kMarker))
            ++n;
    }
    return n;
}
