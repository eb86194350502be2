#pragma once
// What a box of a given width shows of a text. A figure (an amount, a
// quantity, a day, a time, a bill number) is read whole or not at all: cut
// to its head or tail it reads as another figure, so one that does not fit
// shows "###" as spreadsheets do. Other texts (names, notes) lose their end
// to an ellipsis.

#include <QFont>
#include <QString>

namespace fittedtext {

// True for a text read as a figure: a number with its sign, grouping,
// decimals, a currency sign or a percent; a day or a day and time; a bill
// number (a few letters, then digits with dashes).
bool IsFigure(const QString& text);

// The mark of a figure that does not fit.
QString NoRoomMark();

// The whole pixels `text` takes in `font`. Text is laid out in fractions of
// a pixel: a figure 57.2 pixels wide needs 58, and in 57 the style's own
// drawing would cut it to an ellipsis.
int TextWidth(const QString& text, const QFont& font);

// `text` as a box `width` pixels wide shows it in `font`: whole when it fits;
// else "###" for a figure (fewer marks in a box too narrow for three, none
// in a box too narrow for one) and the text elided with `mode` otherwise.
// `whole`: the text names something (a code, a bill number) and is read
// whole or not at all like a figure, whatever it looks like.
QString Fit(const QString& text, const QFont& font, int width, Qt::TextElideMode mode = Qt::ElideRight,
            bool whole = false);

} // namespace fittedtext
