#pragma once
// The one question before typed work not yet saved is thrown away. Every
// editor that can hold such work (a bill's lines and header, a finance
// bill's boxes) asks it before a new bill, an import that replaces the
// bill on screen, or its window closing by any route; the program's exit
// asks every such window before it closes any.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace unsaved {

// What the window does instead when closed.
inline const QString CloseWindow = QStringLiteral("关闭窗口");

// "本单的修改还未有保存，确实要放弃这些修改并" + `instead` + "吗？" (是/否, 否
// the default), asked only when `typed`: true when the work may go.
bool MayDiscard(QWidget* window, bool typed, const QString& instead);

// A window that asks before it closes while it holds typed work; its
// closeEvent lets the close go on only when mayClose() is true.
class ClosingAsks {
public:
    virtual ~ClosingAsks() = default;
    // The window's question, unless it was asked already for this close
    // (AskEveryWindow).
    bool mayClose();

protected:
    // Whether closing would give up typed work.
    virtual bool typedWork() const = 0;
    // The question, asked with typed work only; true when it may go.
    virtual bool askToClose() = 0;

private:
    friend bool AskEveryWindow(const QList<QWidget*>&, const std::function<void(QWidget*)>&);
    friend void ForgetAnswers(const QList<QWidget*>&);
    bool m_agreed = false;
};

// The program's exit: every window of `windows` holding typed work asks in
// turn, brought to the front by `front` first. 否 to any: false, and every
// window stays as it was. True: the closes that follow at once ask nothing
// again; ForgetAnswers after them forgets what was not used.
bool AskEveryWindow(const QList<QWidget*>& windows, const std::function<void(QWidget*)>& front);
void ForgetAnswers(const QList<QWidget*>& windows);

} // namespace unsaved
