#pragma once
// Input boxes as wide as what a user types into them: the width comes from
// the box's own font and style, so it grows with the font and a layout can
// never squeeze the box below it.

#include <QString>

class QComboBox;
class QLineEdit;

// The width at which `box` shows `sample` whole, frame and margins included.
int WidthForText(const QLineEdit* box, const QString& sample);

// Sets the box's minimum width to WidthForText (never smaller than it was).
void FitToText(QLineEdit* box, const QString& sample);
// The same for a combo box: its edit shows `sample` beside the arrow.
void FitToText(QComboBox* box, const QString& sample);

// The width left for text inside the box (what a test compares with the
// width of a typed text).
int TextRoomOf(const QLineEdit* box);
