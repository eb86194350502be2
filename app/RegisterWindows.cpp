#include "WindowRegistry.h"

#include "UNIABOUT.h"

void RegisterBuiltWindows()
{
    RegisterWindow(QStringLiteral("TFRMABOUT"), [](QWidget* owner) { return new TFRMABOUT(owner); });
}
