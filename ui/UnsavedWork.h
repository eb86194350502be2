#pragma once
// The one question before typed work not yet saved is thrown away. Every
// editor that can hold such work (a bill's lines and header, a finance
// bill's boxes) asks it before a new bill, an import that replaces the
// bill on screen, or its window closing by any route; the program's exit
// closes each window in turn, so it asks there too.

#include <QString>

class QWidget;

namespace unsaved {

// What the window does instead when closed.
inline const QString CloseWindow = QStringLiteral("关闭窗口");

// "本单的修改还未有保存，确实要放弃这些修改并" + `instead` + "吗？" (是/否, 否
// the default), asked only when `typed`: true when the work may go.
bool MayDiscard(QWidget* window, bool typed, const QString& instead);

} // namespace unsaved
