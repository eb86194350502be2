#include "GuardedApplication.h"

#include "DateBoxes.h"
#include "MenuTips.h"
#include "MsgBox.h"
#include "WindowLifetime.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace {

bool g_reporting = false;
int g_caught = 0;
// Key, mouse and focus events being delivered (nested ones counted), and
// whether a fault box waits for the end of such an event.
int g_inputDepth = 0;
bool g_boxWaits = false;

bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

void showBox(QWidget* parent, const QString& text, const QString& details)
{
    if (g_reporting)
        return;
    g_reporting = true;
    MsgBox::error(parent, text, details);
    g_reporting = false;
}

FaultWordsFunction g_words = nullptr;

} // namespace

QString UnexpectedFaultText()
{
    return QStringLiteral("操作没有完成：程序发生了意外的错误。请再试一次；仍然失败时，请把详细信息告诉系统管理员。");
}

void SetFaultWords(FaultWordsFunction words)
{
    g_words = words;
}

void ReportFault(QWidget* parent, const QString& text, const QString& details)
{
    if (details.isEmpty())
        qWarning("%s", qPrintable(text));
    else
        qWarning("%s\n%s", qPrintable(text), qPrintable(details));
    if (g_inputDepth == 0) {
        showBox(parent, text, details);
        return;
    }
    // Inside a key, mouse or focus event (a cell committed on Tab or on the
    // focus leaving it) a modal box would run the event loop from the middle
    // of the event and could delete the widget it is still delivered to: the
    // box follows once the event is over, one for all its faults.
    if (g_boxWaits || g_reporting)
        return;
    g_boxWaits = true;
    const QPointer<QWidget> owner(parent);
    const bool hadOwner = parent != nullptr;
    QTimer::singleShot(0, qApp, [owner, hadOwner, text, details] {
        g_boxWaits = false;
        showBox(hadOwner && !owner ? QApplication::activeWindow() : owner.data(), text, details);
    });
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallMenuBehaviour(*this);
    InstallDateBoxClicks(*this);
}

int GuardedApplication::caughtFaults()
{
    return g_caught;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // A close of a window whose handler or box runs waits for them.
    if (lifetime::holdClose(receiver, event))
        return true;
    QString text = UnexpectedFaultText();
    QString details;
    // Input reaches the GUI thread only: the count is never touched by
    // the events of the reading threads.
    const bool input = isInput(event->type());
    if (input)
        ++g_inputDepth;
    const auto delivered = qScopeGuard([input] {
        if (input)
            --g_inputDepth;
    });
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (g_words) {
            g_words(std::current_exception(), &text, &details);
        } else {
            try {
                throw;
            } catch (const std::exception& e) {
                details = QString::fromUtf8(e.what());
            } catch (...) {
            }
        }
    }
    ++g_caught;
    // Shown after this event is done: a modal box inside a half-delivered
    // event would run the event loop from the middle of a handler.
    QPointer<QWidget> parent = QApplication::activeWindow();
    QTimer::singleShot(0, this, [parent, text, details] { ReportFault(parent, text, details); });
    return false;
}
