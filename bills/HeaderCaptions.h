#pragma once
// The captions of a bill header's labels as a company words them: one row
// per label in a caption layout of picxGridsetting ("送货单表头文字"), with
// its own font, size, colour and style. Stored values the program does not
// know fall back to the defaults (font "TAHOMA", size 8, colour "BLACK"), so
// a bad row never keeps a window from opening.

#include <QList>
#include <QString>

#include <optional>

namespace bills {

// One stored row as read.
struct CaptionRow {
    int itemId = 0;
    int colId = 0;       // the label L1..L24
    QString showName;    // fshowname
    QString defaultName; // FStr1
    QString fontSize;    // FFONTSIZE
    QString fontStyle;   // FFONTSTYLE: "fsBold", "fsItalic", "fsUnderline", comma-joined
    QString fontName;    // FFONTNAME
    QString fontColor;   // FFONTCOLOR
};

// What a label shows.
struct CaptionStyle {
    int colId = 0;
    QString caption;
    QString fontName;
    int size = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    quint32 rgb = 0; // 0xRRGGBB
};

// The sixteen standard colour names, as the caption editor offers them.
const QStringList& StandardColorNames();
// The colour of a name, compared without letter case and surrounding blanks.
std::optional<quint32> StandardColor(const QString& name);

// The size a stored size text gives: its whole number, 8 when empty, not a
// whole number, or below 2.
int CaptionFontSize(const QString& text);

CaptionStyle CaptionStyleOf(const CaptionRow& r);

// The rows of a caption layout, every one (hidden ones too) for the window;
// `visibleOnly` in findex order for the caption editor.
QList<CaptionRow> ReadCaptionRows(const QString& layout, bool visibleOnly = false);

// The styles a window applies: rows with a caption and a label id 1..24.
QList<CaptionStyle> CaptionStyles(const QString& layout);

// The caption editor's save of one row: caption (empty: the default name),
// size ("8" when empty or below 2; a text that is not a whole number is
// refused), font ("Tahoma" when empty), colour upper-cased ("BLACK" when
// empty), style as given. All rows in one transaction; false and nothing
// written when a size is not a whole number (`badRow`: its index).
bool SaveCaptionRows(const QList<CaptionRow>& rows, int* badRow = nullptr);

} // namespace bills
