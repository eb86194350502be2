#include "BusyPointer.h"

#include <QApplication>

void ShowBusyPointer()
{
    // The display's own platform sends a window's new pointer as it is set
    // (on X, flushed at once): no event is handled here, so nothing the
    // clerk typed or clicked runs inside the handler that set it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}
