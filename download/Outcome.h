#pragma once
#include <QColor>
#include <QString>

#include <exception>

// The outcome colours of the status strip.
namespace Outcome {
inline const QColor Notfound{255, 0, 0};
inline const QColor Skipped{255, 255, 0};
inline const QColor Exists{0, 0, 255};
inline const QColor Stored{0, 255, 0};
inline const QColor Failed{255, 0, 255};
} // namespace Outcome

// What became of one number or link, as the run summary and the strip's tooltips count it.
// Two kinds share the violet mark: a number the server does not have (HTTP 404 or 410, the
// normal gap between published images) and a real failure.
enum class Outcomekind {
    Stored,    // green
    Present,   // blue: known or already on disk
    Missing,   // violet: HTTP 404 or 410
    Outofsize, // yellow
    Notimage,  // red: not an image, not status 200, no length, an HTML body
    Failed,    // violet: every other failure
};

// Whether a failure came without any HTTP answer: no connection, no name, TLS, a time-out.
bool Noanswer(const std::exception &error);

QColor Outcomecolour(Outcomekind kind);
// The word for an outcome ("gespeichert"), and the legend of the five colours.
QString Outcomeword(Outcomekind kind);
QString Outcomelegend();
// The kind of a failure: Missing for an HTTP error with status 404 or 410, Failed otherwise.
Outcomekind Failurekind(const std::exception &error);
