#include "WindowRegistry.h"

void RegisterBuiltWindows()
{
    // Each window that is built adds its line here, e.g.
    // RegisterWindow("TfrmProduct", [](QWidget* owner) { return new TfrmProduct(owner); });
}
