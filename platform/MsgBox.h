#pragma once
// The one way the program shows a message box: caption "禾岚科技", the icon
// and buttons of the kind, and the text as plain text (stored or typed text
// never turns into markup). Tests answer boxes without a screen through
// MsgBoxRecorder.

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

class QWidget;

namespace MsgBox {

inline const QString Caption = QStringLiteral("禾岚科技");

enum class Kind { Information, Question, Warning, Error };

// `details`, when given, sits behind the box's "详细信息" button: the
// engine's or the system's own text, for whoever looks into the fault; the
// text itself is always our sentence.
void information(QWidget* parent, const QString& text, const QString& details = QString());
void warning(QWidget* parent, const QString& text, const QString& details = QString());
void error(QWidget* parent, const QString& text, const QString& details = QString());
// Yes and No; true only for Yes.
bool question(QWidget* parent, const QString& text, const QString& details = QString());

} // namespace MsgBox

// While one exists, boxes are not shown: each is recorded, and a question
// takes the next answer from the queue (No when the queue is empty).
class MsgBoxRecorder {
public:
    struct Shown {
        MsgBox::Kind kind;
        QString caption;
        QString text;
        QString details;
    };

    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    void answer(bool yes) { answers.push_back(yes); }

    std::deque<bool> answers;
    std::vector<Shown> shown;

    QStringList texts() const;
    // The text of the last box, empty when none was shown.
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
    QString lastDetails() const { return shown.empty() ? QString() : shown.back().details; }
};
