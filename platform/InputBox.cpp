/*
 * Asks for one line of text with a modal dialog or, while a recorder is registered in g_recorder,
 * takes the reply from the recorder's queue.
 */
#include "InputBox.h"

#include <QInputDialog>

namespace {

InputBoxRecorder* g_recorder = nullptr;

} // namespace

namespace InputBox {

bool getText(QWidget* parent, const QString& caption, const QString& prompt, QString* value)
{
    if (g_recorder) {
        // Recorded before the answer is known, so cancelled boxes are listed too.
        g_recorder->asked.push_back({caption, prompt, value ? *value : QString()});
        std::optional<QString> a;
        if (!g_recorder->answers.empty()) {
            a = g_recorder->answers.front();
            g_recorder->answers.pop_front();
        }
        if (!a)
            return false;
        if (value)
            *value = *a;
        return true;
    }
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(value ? *value : QString());
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    if (box.exec() != QDialog::Accepted)
        return false;
    if (value)
        *value = box.textValue();
    return true;
}

} // namespace InputBox

InputBoxRecorder::InputBoxRecorder()
{
    g_recorder = this;
}

InputBoxRecorder::~InputBoxRecorder()
{
    // With two recorders alive the later one is in force, and destroying the earlier one must not
    // unregister it.
    if (g_recorder == this)
        g_recorder = nullptr;
}
