/*
 * Holds one program-wide function that opens the layout editor; a later call replaces it, and
 * opening reports false while none is set.
 */
#include "GridSettingOpener.h"

namespace {

GridSettingOpener& opener()
{
    static GridSettingOpener o;
    return o;
}

} // namespace

void SetGridSettingOpener(GridSettingOpener o)
{
    opener() = std::move(o);
}

bool HasGridSettingOpener()
{
    return bool(opener());
}

bool OpenGridSetting(QWidget* parent, const QString& caption, const QString& layout, const QString& flag)
{
    if (!opener())
        return false;
    opener()(parent, caption, layout, flag);
    return true;
}
