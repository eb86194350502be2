#pragma once
// Pieces that the partner editor and the person editor build alike.

class QBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The last page "  注    释  ": a hint line and the memo box fmemo.
QPlainTextEdit* AddMemoPage(QTabWidget* pages);

// "保存" (btnSave) and "退出" (btnExit) of `dialog` at the end of `row`;
// neither takes Enter as its own.
void AddSaveExitButtons(QWidget* dialog, QBoxLayout* row, QPushButton** save, QPushButton** exit);
