#pragma once
// The program's application object. Qt handlers must not let an exception
// leave them; the handlers report their own faults, and this one guard at
// the event dispatch catches whatever a handler missed: the fault is shown
// in a message box, written to stderr, and the program goes on running.

#include <QApplication>
#include <QString>

class QWidget;

// Shows a fault that stopped an action. Boxes never pile up: while one is
// open, a further fault is only written to stderr (a timer that fails every
// few seconds must not bury the user in boxes).
void ReportFault(QWidget* parent, const QString& text);

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Faults the guard caught since the start (tests look at it).
    static int caughtFaults();
};
