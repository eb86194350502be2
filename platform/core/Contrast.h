#pragma once
// Text that can be read on its ground: the contrast of two colours as the
// relative luminance of sRGB colours gives it (1:1 alike, 21:1 black on
// white), and the text colour a cell, a totals row or a header draws with
// when the skin's own colour would vanish on a ground the program painted.

#include <QColor>

namespace contrast {

// Text of ordinary size reads at this ratio or above.
inline constexpr double kReadable = 4.5;

// 0 for black, 1 for white.
double RelativeLuminance(const QColor& c);

// From 1 to 21, whichever colour is the lighter.
double Ratio(const QColor& a, const QColor& b);

// `preferred` when it reads on `ground`; else black or white, whichever
// reads better (one of them always reads at 4.5:1 or above).
QColor ReadableOn(const QColor& ground, const QColor& preferred);

// A colour a text was given on purpose (a mark's blue), kept where it reads
// on `ground`, else darkened or lightened just enough to read, so it keeps
// its hue; black or white when neither reaches it.
QColor ShadedToRead(const QColor& ground, const QColor& colour);

} // namespace contrast
