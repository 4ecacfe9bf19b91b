#pragma once
#include <QColor>

// Colours that stay readable on any palette, light or dark, by the contrast ratio of the web's
// accessibility guidelines (WCAG 2): 1:1 for equal colours up to 21:1 for black on white.
inline constexpr double Readablecontrast = 4.5;

// The relative luminance of colour, 0 for black to 1 for white.
double Luminance(const QColor &colour);
// The contrast ratio of two colours, from 1 to 21.
double Contrast(const QColor &first, const QColor &second);
// colour with its hue kept, made darker or lighter (towards what background is not) just so far
// that it reaches ratio against background; colour itself when it does already.
QColor Readable(const QColor &colour, const QColor &background, double ratio = Readablecontrast);
// colour laid over background at opacity alpha (0 to 255): the tint a row is given. The
// strongest tint up to alpha under which text still reaches ratio.
QColor Tint(const QColor &colour, const QColor &background, const QColor &text, int alpha,
            double ratio = Readablecontrast);
