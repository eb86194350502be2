#pragma once
// The program's application object. Qt handlers must not let an exception
// leave them; the handlers report their own faults, and this one guard at
// the event dispatch catches whatever a handler missed: the fault is shown
// in a message box, written to stderr, and the program goes on running.

#include <QApplication>
#include <QString>

#include <exception>

class QWidget;

// Shows a fault that stopped an action. Boxes never pile up: while one is
// open, a further fault is only written to stderr (a timer that fails every
// few seconds must not bury the user in boxes).
// `details` (the engine's or system's own text) goes behind the box's
// details button and to stderr with the text. Reached inside a key, mouse
// or focus event (under GuardedApplication), the box is shown once that
// event is over, one box for all the faults of the event: every handler's
// failure, a cell's commit included, keeps the event it happens in whole.
void ReportFault(QWidget* parent, const QString& text, const QString& details = QString());

// The one sentence for a fault nobody foresaw (the exception's own words go
// to the details).
QString UnexpectedFaultText();

// How the guard words a fault a handler let through: the window layer, which
// knows the program's errors, sets it once. Without it the text is general
// and the exception's own words are the details.
using FaultWordsFunction = void (*)(std::exception_ptr fault, QString* text, QString* details);
void SetFaultWords(FaultWordsFunction words);

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Faults the guard caught since the start (tests look at it).
    static int caughtFaults();
};
