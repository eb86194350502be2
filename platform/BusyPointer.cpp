#include "BusyPointer.h"

#include <QApplication>

void ShowBusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Sent to the display server before the handler goes on.
    QGuiApplication::sync();
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}
