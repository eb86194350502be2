#include "UnsavedWork.h"

#include "MsgBox.h"

namespace unsaved {

bool MayDiscard(QWidget* window, bool typed, const QString& instead)
{
    return !typed
           || MsgBox::question(window, QStringLiteral("本单的修改还未有保存，确实要放弃这些修改并") + instead
                                           + QStringLiteral("吗？"));
}

} // namespace unsaved
