#include "MsgBox.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

MsgBoxRecorder* g_recorder = nullptr;

QMessageBox::StandardButton show(QWidget* parent, MsgBox::Kind kind, const QString& text)
{
    if (g_recorder) {
        g_recorder->shown.push_back({kind, MsgBox::Caption, text});
        if (kind != MsgBox::Kind::Question)
            return QMessageBox::Ok;
        bool yes = false;
        if (!g_recorder->answers.empty()) {
            yes = g_recorder->answers.front();
            g_recorder->answers.pop_front();
        }
        return yes ? QMessageBox::Yes : QMessageBox::No;
    }
    QMessageBox box(parent);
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
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

namespace MsgBox {

void information(QWidget* parent, const QString& text)
{
    show(parent, Kind::Information, text);
}
void warning(QWidget* parent, const QString& text)
{
    show(parent, Kind::Warning, text);
}
void error(QWidget* parent, const QString& text)
{
    show(parent, Kind::Error, text);
}
bool question(QWidget* parent, const QString& text)
{
    return show(parent, Kind::Question, text) == QMessageBox::Yes;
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
