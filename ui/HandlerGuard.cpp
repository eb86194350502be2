#include "HandlerGuard.h"

#include "DbFaults.h"
#include "MsgBoxShown.h"
#include "reportengine/ReportError.h"

#include <QApplication>
#include <QTimer>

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

// A failure turned the database read-only and no box has said so yet.
bool g_readOnlyUntold = false;

void noticeReadOnly(const QString& text, const QString& details)
{
    g_readOnlyUntold = true;
    if (!QCoreApplication::instance())
        return;
    // Said after the action, unless the action's own box says it first (a
    // refused save words its refusal with it: one box, not two).
    const quint64 mark = MsgBox::shownCount();
    QTimer::singleShot(0, QCoreApplication::instance(), [text, details, mark] {
        if (!g_readOnlyUntold)
            return;
        g_readOnlyUntold = false;
        if (MsgBox::saidSince(mark, text))
            return;
        ReportFault(QApplication::activeWindow(), text, details);
    });
}

// The application's last guard words what a handler missed the same way.
const bool g_describes = [] {
    dbfault::setReadOnlyNotice(noticeReadOnly);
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
        g_readOnlyUntold = false;
    ReportFault(parent, words.text, words.details);
}

void DisconnectChildren(QWidget* window)
{
    for (QObject* child : window->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, window, nullptr);
}
