#pragma once
#include <QByteArray>
#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Http;
class Settingsvalues;
class Statusview;

// The outcome colours of the status strip.
namespace Outcome {
inline const QColor Notfound{255, 0, 0};
inline const QColor Skipped{255, 255, 0};
inline const QColor Exists{0, 0, 255};
inline const QColor Stored{0, 255, 0};
inline const QColor Failed{255, 0, 255};
} // namespace Outcome

// Lets the event loop serve pending events (repaint, Cancel, Esc) before the run goes on.
QCoro::Task<> Letpendingeventsrun();

// True when bytes hold "<html>" in any letter case.
bool Containshtml(const QByteArray &bytes);

// Writes bytes to folder + name, creating the folder: the bytes go to a temporary file in
// the same folder that takes the name only when complete. Throws Error naming the file.
void Storefile(const QString &folder, const QString &name, const QByteArray &bytes);

// What the server's answer to HEAD allows.
enum class Serveranswer {
    Accepted,  // an image of acceptable size: fetch it
    Notfound,  // not an image, not status 200 or no positive length (reported red)
    Outofsize, // outside the size window (reported yellow)
};

// The steps of fetching one image and the status operations every download run reports
// through. Fetchimage composes the steps for the range run and gap filling; other runs
// compose them their own way. Holds the state the runs share: Offset, Lastok, Filelen.
class Fetcher {
public:
    Fetcher(Http &http, Statusview &view, Settingsvalues &settings);

    // Asks the server (HEAD), checks type, status and size window, fetches (GET), rejects an
    // HTML body, stores the bytes, shows the picture and reports the outcome. True only when
    // the file was stored and shown. Failures become a fuchsia line and a short pause, never
    // an exception; a not-found outcome clears Lastok.
    QCoro::Task<bool> Fetchimage(const QString &folder, const QString &name, const QString &url);

    // Step: HEAD with the read time-out of the settings; the answer tests in their order. A
    // refused answer is reported by its line. Sets Filelen. Throws Error.
    QCoro::Task<Serveranswer> Askserver(const QString &name, const QString &url);
    // Step: GET, bounded by Bodylimit, the progress text following the transfer. A body that
    // is an HTML page is reported as not found and gives nothing. Throws Error.
    QCoro::Task<std::optional<QByteArray>> Fetchbody(const QString &name, const QString &url);
    // Step: stores the body as folder + name, shows it and reports the green line. Throws Error.
    QCoro::Task<> Storeandshow(const QString &folder, const QString &name, const QByteArray &body);
    // Step: the fuchsia line of a failure.
    QCoro::Task<> Failed(const QString &name, const QString &message);

    QCoro::Task<> Statusmark(const QColor &colour, const QString &text);
    QCoro::Task<bool> Notfound(const QString &name);
    QCoro::Task<> Skipsize(const QString &name, qint64 bytes);
    QCoro::Task<> Existsalready(const QString &name);
    void Clearstrip();
    // Moves Offset one row down, up to Stripheight (a row below the strip's last, whose mark
    // is not seen); from there the strip is cleared and Offset starts again at 0.
    void Nextrow();
    // The progress text during a transfer.
    void httpWork(qint64 count);
    // Shows the JPEG file at path in the image area, halved when wide; throws Error.
    void Showimage(const QString &path);

    // The largest body accepted: the larger of 1,000,000 bytes and one KByte above Groesser.
    qint64 Bodylimit() const;

    unsigned Offset = 0; // row of the next mark in the status strip
    bool Lastok = false; // the last fetch did not end in a not-found outcome
    qint64 Filelen = -1; // length announced by the last HEAD answer

private:
    Http &m_http;
    Statusview &m_view;
    Settingsvalues &m_settings;
};
