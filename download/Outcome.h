#pragma once
#include <QColor>
#include <QString>

// The outcome colours of the status strip.
namespace Outcome {
inline const QColor Notfound{255, 0, 0};
inline const QColor Skipped{255, 255, 0};
inline const QColor Exists{0, 0, 255};
inline const QColor Stored{0, 255, 0};
inline const QColor Failed{255, 0, 255};
} // namespace Outcome

// The word for an outcome colour ("gespeichert"), and the legend of all five.
QString Outcomeword(const QColor &colour);
QString Outcomelegend();
