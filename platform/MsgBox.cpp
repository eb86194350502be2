#include "MsgBox.h"

#include "WindowLifetime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>

namespace {

MsgBoxRecorder* g_recorder = nullptr;

// Qt adds the details button when the box is shown, and words it again at
// every click after the click's other slots: ours are said then.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool worded = false;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        if (!worded || m_done)
            return;
        m_done = true;
        for (QAbstractButton* b : buttons()) {
            if (buttonRole(b) != QMessageBox::ActionRole)
                continue;
            b->setText(QStringLiteral("详细信息"));
            QObject::connect(
                b, &QAbstractButton::clicked, b,
                [b, shown = false]() mutable {
                    shown = !shown;
                    b->setText(shown ? QStringLiteral("隐藏详细信息") : QStringLiteral("详细信息"));
                },
                Qt::QueuedConnection);
        }
    }

private:
    bool m_done = false;
};

QMessageBox::StandardButton show(QWidget* parent, MsgBox::Kind kind, const QString& text,
                                 const QString& details = QString())
{
    if (g_recorder) {
        g_recorder->shown.push_back({kind, MsgBox::Caption, text, details});
        if (kind != MsgBox::Kind::Question)
            return QMessageBox::Ok;
        bool yes = false;
        if (!g_recorder->answers.empty()) {
            yes = g_recorder->answers.front();
            g_recorder->answers.pop_front();
        }
        return yes ? QMessageBox::Yes : QMessageBox::No;
    }
    // On the heap: a box on the stack, a child of its window, would be
    // freed with the window. The window is not closed while its box is up.
    const HandlerRuns runs(parent);
    const QPointer<Box> owned = new Box(parent);
    Box& box = *owned;
    box.setWindowTitle(MsgBox::Caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
    case MsgBox::Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBox::Kind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        break;
    case MsgBox::Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBox::Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    if (kind != MsgBox::Kind::Question)
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (!details.isEmpty()) {
        box.setDetailedText(details);
        box.worded = true;
    }
    // A box that a busy action stops to show (a search saying why it found
    // nothing) takes its answer under the ordinary pointer.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto restore = qScopeGuard([busy] {
        if (busy)
            QApplication::restoreOverrideCursor();
    });
    const int answer = box.exec();
    if (!owned)
        return QMessageBox::NoButton;
    delete owned.data();
    return QMessageBox::StandardButton(answer);
}

} // namespace

namespace MsgBox {

void information(QWidget* parent, const QString& text, const QString& details)
{
    show(parent, Kind::Information, text, details);
}
void warning(QWidget* parent, const QString& text, const QString& details)
{
    show(parent, Kind::Warning, text, details);
}
void error(QWidget* parent, const QString& text, const QString& details)
{
    show(parent, Kind::Error, text, details);
}
bool question(QWidget* parent, const QString& text, const QString& details)
{
    return show(parent, Kind::Question, text, details) == QMessageBox::Yes;
}

} // namespace MsgBox

MsgBoxRecorder::MsgBoxRecorder()
{
    g_recorder = this;
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    if (g_recorder == this)
        g_recorder = nullptr;
}

QStringList MsgBoxRecorder::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}
