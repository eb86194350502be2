#include "GuardedApplication.h"

#include "DateBoxes.h"
#include "MenuTips.h"
#include "MsgBox.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace {

bool g_reporting = false;
int g_caught = 0;

} // namespace

void ReportFault(QWidget* parent, const QString& text)
{
    qWarning("%s", qPrintable(text));
    if (g_reporting)
        return;
    g_reporting = true;
    MsgBox::error(parent, text);
    g_reporting = false;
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
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        text = QStringLiteral("操作没有完成：\n") + QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("操作没有完成：发生了未知的错误。");
    }
    ++g_caught;
    // Shown after this event is done: a modal box inside a half-delivered
    // event would run the event loop from the middle of a handler.
    QPointer<QWidget> parent = QApplication::activeWindow();
    QTimer::singleShot(0, this, [parent, text] { ReportFault(parent, text); });
    return false;
}
