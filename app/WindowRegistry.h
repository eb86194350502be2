#pragma once
// The windows the main window can open, by class name. A window that is not
// built yet has no factory: its button stays, disabled, with the tip "尚未提供".

#include <QString>
#include <QWidget>

#include <functional>

using WindowFactory = std::function<QWidget*(QWidget* owner)>;

void RegisterWindow(const QString& className, WindowFactory factory);
WindowFactory WindowFactoryFor(const QString& className);

// Registers every window that is built; called once at program start.
void RegisterBuiltWindows();

// The marker that business windows and the login carry. The main window
// counts marked windows to tell whether a business window is open.
void MarkWindow(QWidget* w);
int CountOpenWindows();
