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
    if (g_reporting)
        return;
    g_reporting = true;
    MsgBox::error(parent, text, details);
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
    QString text = UnexpectedFaultText();
    QString details;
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
