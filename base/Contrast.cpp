#include "base/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor &over, const QColor &under, double share) {
    const auto channel = [share](int top, int bottom) {
        return int(std::lround(top * share + bottom * (1.0 - share)));
    };
    return QColor(channel(over.red(), under.red()), channel(over.green(), under.green()),
                  channel(over.blue(), under.blue()));
}
} // namespace

double Luminance(const QColor &colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double Contrast(const QColor &first, const QColor &second) {
    const double one = Luminance(first);
    const double two = Luminance(second);
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

QColor Readable(const QColor &colour, const QColor &background, double ratio) {
    if (Contrast(colour, background) >= ratio)
        return colour;
    // Away from the background: towards white on a dark one, towards black on a light one.
    const QColor end = Luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        if (Contrast(Mix(end, colour, middle), background) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return Mix(end, colour, high);
}

QColor Tint(const QColor &colour, const QColor &background, const QColor &text, int alpha, double ratio) {
    for (int opacity = std::clamp(alpha, 0, 255); opacity > 0; opacity -= 5) {
        const QColor tint = Mix(colour, background, opacity / 255.0);
        if (Contrast(tint, text) >= ratio)
            return tint;
    }
    return background;
}
