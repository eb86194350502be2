#include "HandlerGuard.h"

#include "BusyPointer.h"
#include "DbFaults.h"
#include "ShownWait.h"
#include "reportengine/ReportError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <vector>

namespace {

QString statementDetails(const DbError& e)
{
    QStringList parts;
    if (!e.details().isEmpty())
        parts << e.details();
    if (!e.statement().isEmpty())
        parts << QStringLiteral("语句：") + e.statement();
    return parts.join(QLatin1Char('\n'));
}

void noticeReadOnly(const QString& text, const QString& details)
{
    if (!QCoreApplication::instance())
        return;
    // Said after the action, unless the action worded the failure itself
    // (a refused save says it in its refusal: one box, not two).
    QTimer::singleShot(0, QCoreApplication::instance(), [text, details] {
        if (dbfault::takeUntoldReadOnly())
            ReportFault(QApplication::activeWindow(), text, details);
    });
}

// A wait of the data layer on the program's thread (a server's answer,
// another connection's lock, the file's check, a lost session's end) once it
// has run a moment: the busy pointer, over the window a word of what it waits
// for, and the windows painting at each step; what the clerk types or clicks
// waits until it is over. A wait begun inside another's step (a paint that
// reads) stacks on it.
struct ShownWaitOnScreen {
    bool windows = false; // a program without windows shows nothing
    QPointer<QLabel> word;
};

std::vector<ShownWaitOnScreen>& shownWaits()
{
    static std::vector<ShownWaitOnScreen> waits;
    return waits;
}

void paintStep()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void waitBegins(const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        shownWaits().push_back({});
        return;
    }
    ShowBusyPointer();
    auto* word = new QLabel(text);
    word->setObjectName(QStringLiteral("merloWaitWord"));
    word->setTextFormat(Qt::PlainText);
    word->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    word->setMargin(16);
    word->adjustSize();
    if (const QWidget* over = QApplication::activeWindow())
        word->move(over->geometry().center() - word->rect().center());
    word->show();
    shownWaits().push_back({true, word});
    paintStep();
}

void waitGoesOn()
{
    if (!shownWaits().empty() && shownWaits().back().windows)
        paintStep();
}

void waitEnds()
{
    if (shownWaits().empty())
        return;
    const ShownWaitOnScreen ended = shownWaits().back();
    shownWaits().pop_back();
    if (!ended.windows)
        return;
    delete ended.word;
    QApplication::restoreOverrideCursor();
}

// The application's last guard words what a handler missed the same way.
const bool g_describes = [] {
    dbfault::setReadOnlyNotice(noticeReadOnly);
    sql::setWaitDisplay({waitBegins, waitGoesOn, waitEnds});
    SetFaultWords([](std::exception_ptr fault, QString* text, QString* details) {
        const FaultWords w = DescribeFault(fault);
        *text = w.text;
        *details = w.details;
    });
    return true;
}();

} // namespace

FaultWords DescribeFault(const DbError& e)
{
    return {e.message(), statementDetails(e), e.kind() == DbError::Kind::Storage || e.kind() == DbError::Kind::Damaged};
}

FaultWords DescribeFault(std::exception_ptr fault)
{
    try {
        std::rethrow_exception(fault);
    } catch (const DbError& e) {
        return DescribeFault(e);
    } catch (const report::ReportError& e) {
        return {e.message(), e.details()};
    } catch (const std::exception& e) {
        return {UnexpectedFaultText(), QString::fromUtf8(e.what())};
    } catch (...) {
        return {UnexpectedFaultText(), QString()};
    }
}

void ShowFault(QWidget* parent, const FaultWords& words)
{
    if (words.readOnlyNow)
        dbfault::toldReadOnly();
    ReportFault(parent, words.text, words.details);
}

void DisconnectChildren(QWidget* window)
{
    for (QObject* child : window->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, window, nullptr);
}
