#pragma once
#include <QColor>
#include <QString>

#include "net/Http.h"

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

// Where a failure arose, carried from there to whoever decides on it: the polite stop counts
// only Network, the summary and the command line's exit status tell them apart.
enum class Failurecause {
    Answer,  // the server answered, with an error status
    Network, // no HTTP answer: no connection, no name, TLS, a time-out, aborted
    Local,   // the disk or the folder: no room, no permission, no folder
    Corrupt, // an answer that breaks its own framing, or a body shorter or longer than announced
};

// A fetch's failure on its way from the fetch to its turn, with its cause kept.
class Fetchfailure : public Httperror {
public:
    Fetchfailure(QString message, int code, Failurecause cause)
        : Httperror(std::move(message), code), m_cause(cause) {}
    Failurecause cause() const { return m_cause; }

private:
    Failurecause m_cause;
};

// The cause of a failure where it arose: an HTTP status is the server's answer; a network
// failure without one is Network, unless the answer was corrupted; a file or folder that
// could not be written is Local; any other (a short body, a picture that does not decode) is
// Corrupt.
Failurecause Causeof(const std::exception &error);
// Whether a failure came without any HTTP answer: no connection, no name, TLS, a time-out.
bool Noanswer(const std::exception &error);
// The words of a cause in the summary ("keine Antwort").
QString Causeword(Failurecause cause);

QColor Outcomecolour(Outcomekind kind);
// The word for an outcome ("gespeichert"), and the legend of the five colours.
QString Outcomeword(Outcomekind kind);
QString Outcomelegend();
// The kind of a failure: Missing for an HTTP error with status 404 or 410, Failed otherwise.
Outcomekind Failurekind(const std::exception &error);
