/*
 * Measures how far apart two colours are in luminance and picks a text colour that reaches
 * kReadable on a ground. Both pickers test candidates through Ratio, which rests on
 * RelativeLuminance. ShadedToRead falls back on ReadableOn for an invalid colour or when its
 * shading fails.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {

double linearChannel(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
           + 0.0722 * linearChannel(rgb.blueF());
}

double Ratio(const QColor& a, const QColor& b)
{
    const double x = RelativeLuminance(a);
    const double y = RelativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor ReadableOn(const QColor& ground, const QColor& preferred)
{
    if (preferred.isValid() && Ratio(preferred, ground) >= kReadable)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black, which wins from a ground luminance of about 0.18 upwards.
    return Ratio(black, ground) >= Ratio(white, ground) ? black : white;
}

QColor ShadedToRead(const QColor& ground, const QColor& colour)
{
    if (!colour.isValid())
        return ReadableOn(ground, colour);
    if (Ratio(colour, ground) >= kReadable)
        return colour;
    const QColor rgb = colour.toRgb();
    // Towards black on a light ground, towards white on a dark one: the
    // first step that reads.
    const bool darken = RelativeLuminance(ground) >= RelativeLuminance(rgb);
    for (int step = 1; step <= 20; ++step) {
        // Falls from 0.95 to 0, so the last step is pure black or white.
        const double keep = 1.0 - step / 20.0;
        const auto mix = [&](double v) { return darken ? v * keep : v * keep + (1.0 - keep); };
        const QColor shaded = QColor::fromRgbF(float(mix(rgb.redF())), float(mix(rgb.greenF())),
                                               float(mix(rgb.blueF())));
        if (Ratio(shaded, ground) >= kReadable)
            return shaded;
    }
    // Reached when even that end fails: a darker colour on a ground of luminance 0.1 ends at
    // black, 0.15 / 0.05 = 3, so white is returned.
    return ReadableOn(ground, QColor());
}

} // namespace contrast
