#include "HandlerGuard.h"

#include "BusyPointer.h"
#include "DbFaults.h"
#include "LateCheck.h"
#include "LongWork.h"
#include "PgConnection.h"
#include "reportengine/ReportError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <optional>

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

// A wait of the data layer on the program's thread (the end of a lost
// server session, a write waiting for the file's check): the busy pointer
// shows while it lives and the windows paint at each step; what the clerk
// types or clicks waits until it is over.
class PaintingWait {
public:
    PaintingWait() { ShowBusyPointer(); }
    ~PaintingWait() { QApplication::restoreOverrideCursor(); }
    PaintingWait(const PaintingWait&) = delete;
    PaintingWait& operator=(const PaintingWait&) = delete;

    static void step(int ms = 0) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, ms); }
};

bool onProgramThread()
{
    const QCoreApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

bool waitPainting(const std::function<bool()>& done, int stepMs, int steps)
{
    if (!onProgramThread()) {
        for (int i = 0; i < steps && !done(); ++i)
            QThread::msleep(stepMs);
        return done();
    }
    const PaintingWait wait;
    for (int i = 0; i < steps; ++i) {
        if (done())
            return true;
        QElapsedTimer step;
        step.start();
        PaintingWait::step(stepMs);
        if (const qint64 left = stepMs - step.elapsed(); left > 0)
            QThread::msleep(quint64(left));
    }
    return done();
}

// A wait with its word over the window, beside the busy pointer: a write
// waiting for the check of the database file, or long work of the data layer.
struct WordedWait {
    std::optional<PaintingWait> wait;
    QPointer<QLabel> word;
};

WordedWait& checkWait()
{
    static WordedWait w;
    return w;
}

// The word of a wait over the window in front, painted at once.
QLabel* showWaitWord(const QString& text, const QString& objectName)
{
    auto* word = new QLabel(text);
    word->setObjectName(objectName);
    word->setTextFormat(Qt::PlainText);
    word->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    word->setMargin(16);
    word->adjustSize();
    if (const QWidget* over = QApplication::activeWindow())
        word->move(over->geometry().center() - word->rect().center());
    word->show();
    PaintingWait::step();
    return word;
}

void checkWaitBegins()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    WordedWait& w = checkWait();
    w.wait.emplace();
    w.word = showWaitWord(QStringLiteral("正在检查数据库文件，检查完毕后才能保存，请稍候……"),
                          QStringLiteral("merloCheckWait"));
}

void checkWaitGoesOn()
{
    if (checkWait().wait)
        PaintingWait::step();
}

void checkWaitEnds()
{
    WordedWait& w = checkWait();
    delete w.word;
    w.wait.reset();
}

// Long work of the data layer in one statement (a kept table filled again):
// the busy pointer and its word on screen before it starts.
WordedWait& longWork()
{
    static WordedWait w;
    return w;
}

void longWorkBegins(const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    WordedWait& w = longWork();
    w.wait.emplace();
    w.word = showWaitWord(text, QStringLiteral("merloLongWork"));
}

void longWorkEnds()
{
    WordedWait& w = longWork();
    delete w.word;
    w.wait.reset();
}

// The application's last guard words what a handler missed the same way.
const bool g_describes = [] {
    dbfault::setReadOnlyNotice(noticeReadOnly);
    sql::setWaiter(waitPainting);
    dbfault::setCheckWait({checkWaitBegins, checkWaitGoesOn, checkWaitEnds});
    sql::setLongWorkDisplay({longWorkBegins, longWorkEnds});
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
