#pragma once
// What a paint shows, read from its pixels: the contrast between a text and
// the ground it was drawn on, for tests of colours (skins, totals rows).

#include "Contrast.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

namespace testkit {

struct PaintedText {
    QColor ground; // the colour most pixels of the area have
    QColor text;   // the pixel that stands out most from it
    double ratio = 1;
};

// Reads `area` of `shot` (in the image's own pixels): a text whose strokes
// are drawn there stands out from its ground by `ratio`. An area with no
// text reads 1:1.
inline PaintedText ReadPainted(const QImage& shot, const QRect& area)
{
    PaintedText out;
    const QRect r = area.intersected(shot.rect());
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            out.ground = QColor::fromRgb(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor c = QColor::fromRgb(it.key());
        const double ratio = contrast::Ratio(c, out.ground);
        if (ratio > out.ratio) {
            out.ratio = ratio;
            out.text = c;
        }
    }
    return out;
}

} // namespace testkit
