#pragma once
#include "base/Files.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class Http;
class Presenceindex;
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

// The word for an outcome colour ("gespeichert"), and the legend of all five.
QString Outcomeword(const QColor &colour);
QString Outcomelegend();

// Lets the event loop serve pending events (repaint, Cancel, Esc) before the run goes on.
QCoro::Task<> Letpendingeventsrun();

// Follows a body part by part for "<html>" in any letter case (letters a to z only), also
// when the tag is split across parts.
class Htmlscan {
public:
    void Feed(QByteArrayView part);
    bool Found() const { return m_found; }

private:
    QByteArray m_tail; // the last bytes of the parts so far, shorter than the tag
    bool m_found = false;
};

// An image body on its way to folder + name: it arrives in a hidden temporary file beside
// that name (the folder is created when missing), and Store gives it the name once it is
// complete and on the disk. Dropped without Store, it leaves nothing behind: neither the
// temporary file nor the folders it created. Throws Error naming the file or folder.
class Fetchedbody {
public:
    Fetchedbody(const QString &folder, const QString &name);
    ~Fetchedbody();
    Fetchedbody(const Fetchedbody &) = delete;
    Fetchedbody &operator=(const Fetchedbody &) = delete;

    void Write(QByteArrayView part) { m_file->Write(part); }
    // Gives the body its name once it is on the disk; the wait for the disk (sync and rename)
    // runs in a worker thread, so the window goes on meanwhile. Throws Error.
    QCoro::Task<> Store();
    const QString &Path() const { return m_file->Path(); }
    qint64 Size() const { return m_file->Size(); }

private:
    QStringList m_created;
    std::unique_ptr<Safefile> m_file;
    bool m_stored = false;
};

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
    // HTML body and a body of another length than announced, stores the bytes, shows the
    // picture and reports the outcome. True only when the file was stored and shown. Failures
    // become a fuchsia line and a short pause, never an exception; a not-found outcome clears
    // Lastok.
    QCoro::Task<bool> Fetchimage(const QString &folder, const QString &name, const QString &url);

    // Step: HEAD with the read time-out of the settings; the answer tests in their order. A
    // refused answer is reported by its line. Sets Filelen. Throws Error.
    QCoro::Task<Serveranswer> Askserver(const QString &name, const QString &url);
    // Step: GET into a Fetchedbody for folder + name, bounded by Bodylimit, the progress text
    // following the transfer; memory stays bounded whatever the body's size. A body that is
    // an HTML page is reported as not found and gives nothing. A body whose length differs
    // from the one HEAD announced (Filelen) throws Error naming both counts. Nothing is on
    // disk under the name yet, nor anything left when this throws.
    QCoro::Task<std::unique_ptr<Fetchedbody>> Fetchbody(const QString &folder, const QString &name,
                                                        const QString &url);
    // Step: gives the body its name, shows it and reports the green line. Throws Error.
    QCoro::Task<> Storeandshow(Fetchedbody &body, const QString &name);
    // Step: the fuchsia line of a failure.
    QCoro::Task<> Failed(const QString &name, const QString &message);

    // The mark of name's outcome in the current row, its protocol line and caption.
    QCoro::Task<> Statusmark(const QColor &colour, const QString &text, const QString &name);
    QCoro::Task<bool> Notfound(const QString &name);
    QCoro::Task<> Skipsize(const QString &name, qint64 bytes);
    QCoro::Task<> Existsalready(const QString &name);
    void Clearstrip();
    // Moves Offset one row down, up to Stripheight (a row below the strip's last, whose mark
    // is not seen); from there the strip is cleared and Offset starts again at 0.
    void Nextrow();
    // The progress text during a transfer.
    void httpWork(qint64 count);
    // Shows the JPEG file at path in the image area, halved when wide; the decode runs in a
    // worker thread. Throws Error.
    QCoro::Task<> Showimage(const QString &path);

    // The largest body accepted: the larger of 1,000,000 bytes and one KByte above Groesser.
    qint64 Bodylimit() const;

    Presenceindex *Presence = nullptr; // learns of every image stored, when a run keeps one
    unsigned Offset = 0;               // row of the next mark in the status strip
    bool Lastok = false;               // the last fetch did not end in a not-found outcome
    qint64 Filelen = -1;               // length announced by the last HEAD answer

private:
    Http &m_http;
    Statusview &m_view;
    Settingsvalues &m_settings;
};
