#pragma once
// A one-line input box (caption, prompt, initial text; OK and Cancel). Tests
// answer boxes without a screen through InputBoxRecorder, the way
// MsgBoxRecorder answers message boxes.

#include <QString>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace InputBox {

// True with the typed text in *value when the user pressed OK; false on
// Cancel (*value unchanged). The text comes back as typed, untrimmed.
bool getText(QWidget* parent, const QString& caption, const QString& prompt, QString* value);

} // namespace InputBox

// While one exists, input boxes are not shown: each is recorded, and takes the
// next answer from the queue (std::nullopt or an empty queue: Cancel).
class InputBoxRecorder {
public:
    struct Asked {
        QString caption;
        QString prompt;
        QString initial;
    };

    InputBoxRecorder();
    ~InputBoxRecorder();
    InputBoxRecorder(const InputBoxRecorder&) = delete;
    InputBoxRecorder& operator=(const InputBoxRecorder&) = delete;

    void answer(const QString& text) { answers.push_back(text); }
    void cancel() { answers.push_back(std::nullopt); }

    std::deque<std::optional<QString>> answers;
    std::vector<Asked> asked;
};
