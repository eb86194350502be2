#pragma once
// The windows the program can open, by key. The main window's buttons, a
// finder's double-click and a report's drill-down all open windows here, so
// no family folder links another to open its window. A key names one way of
// opening a window ("TfrmSaleBill", "TfrmSaleBillTuihuo"); one window class
// may serve several keys, its factory told apart by what it captured or by
// the arguments. A window that is not built yet has no factory: its button
// stays, disabled, with the tip "尚未提供".
//
//   // at start-up (app/RegisterWindows.cpp), one line per key:
//   RegisterWindow(QStringLiteral("TfrmSaleBill"), [](QWidget* owner, const WindowArgs& a) {
//       return new SaleBillEditor(owner, kDeliveryNote, a.id);
//   });
//   // anywhere below the main window:
//   OpenWindow(QStringLiteral("TfrmSaleBill"));                      // opens or activates it
//   OpenFurtherWindow(QStringLiteral("TfrmSaleBill"), WindowArgs{42}); // a further one on bill 42

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QMdiArea;

// What a factory is told. Every field may be left empty.
struct WindowArgs {
    qint64 id = 0;      // the record to show (a bill's FInterID); 0: none, a new one
    int kind = 0;       // a kind where one key serves several (a bill kind's type id)
    QVariantMap values; // anything else a particular window reads
};

using WindowFactory = std::function<QWidget*(QWidget* owner, const WindowArgs& args)>;
using PlainWindowFactory = std::function<QWidget*(QWidget* owner)>;

// Registers (or replaces) the factory of a key.
void RegisterWindow(const QString& key, WindowFactory factory);
// A factory that takes no arguments.
void RegisterWindow(const QString& key, PlainWindowFactory factory);
// The factory of a key; empty when none is registered.
WindowFactory WindowFactoryFor(const QString& key);
// Every key that has a factory, sorted.
QStringList RegisteredWindowKeys();

// The MDI area that opened windows join (the main window sets it). Without
// one, windows open as top-level windows.
void SetWindowArea(QMdiArea* area);
QMdiArea* WindowArea();

// Opens the window of `key`, maximized and in front, or activates the one
// already open under that key (the first opened); `args` reach the factory
// only, an open window is activated as it stands. nullptr when the key has
// no factory or the factory made nothing.
QWidget* OpenWindow(const QString& key, const WindowArgs& args = {});

// Opens a further window of `key` even when one is open: a finder or a
// report opening the bill on a chosen row.
QWidget* OpenFurtherWindow(const QString& key, const WindowArgs& args);

// The key a window was opened under; empty for any other widget.
QString WindowKeyOf(const QWidget* w);

// The open windows of a key, first opened first.
QList<QWidget*> OpenWindowsOf(const QString& key);

// The marker that business windows and the login carry. The main window
// counts marked windows to tell whether a business window is open.
void MarkWindow(QWidget* w);
int CountOpenWindows();
