#pragma once
#include "base/Files.h"
#include "base/Tasks.h"
#include "download/Outcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Http;
struct Httpreply;
class Presenceindex;
class Settingsvalues;
class Statusview;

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
    // Brings the body to the disk (in a worker thread) ahead of Store, which then only gives
    // it its name. Throws Error.
    QCoro::Task<> Sync();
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

// The HTTP status of a failure and its Retry-After header, where it had an answer.
struct Failureanswer {
    int code = 0;
    QString retryafter;
};
Failureanswer Failureanswerof(const std::exception &error);

// What fetching one image needs: the folder it goes to, its name and its address.
struct Fetchorder {
    QString folder;
    QString name;
    QString url;
};

// What the server's answer to HEAD allows.
enum class Serveranswer {
    Accepted,  // an image of acceptable size: fetch it
    Notfound,  // not an image, not status 200 or no positive length (reported red)
    Outofsize, // outside the size window (reported yellow)
};

// The network half of fetching one image, done ahead of its turn or in it: the server's
// answer to HEAD and, when it allows, the whole body in its temporary file. Nothing of it is
// reported, named or shown yet.
struct Fetchresult {
    Serveranswer answer = Serveranswer::Notfound;
    qint64 filelen = -1;                       // the length HEAD announced
    std::unique_ptr<Fetchedbody> body;         // an accepted body, received whole at that length
    bool page = false;                         // the body was an HTML page
    bool seen = false;                         // its transfer was shown while it ran (its turn had come)
    std::optional<QString> failure;            // what went wrong: HEAD, folder, GET or length
    int failurecode = 0;                       // the HTTP status of a failure that had one
    QString retryafter;                        // a failure's Retry-After header
    QString location;                          // where a redirect pointed
    Failurecause cause = Failurecause::Answer; // where a failure arose
    bool diskfull = false;                     // the failure was a disk without room
    bool headrefused = false;                  // the server refused HEAD: this image was asked with GET
    bool followed = false; // a later image was stored already when its turn came: it is the one to show
    bool paused = false;   // its connection took the pause after a failure: the turn does not
};

// How a run sees one fetch while it runs: live once it is the image whose turn it is (its
// transfer shows in the size caption then), dropped once the run no longer wants it (Cancel
// or close, or its place was passed over): it makes no further request, the check standing
// right before each one.
struct Fetchturn {
    bool live = false;
    bool dropped = false;
    bool sizecaption = true; // an accepted answer shows "Downloadgröße: " while live
    // Asked with GET alone, the answer tests applied to its headers (a body they refuse is
    // not taken): one request per image where several connections fetch ahead.
    bool onerequest = false;
};

// The steps of fetching one image and the status operations every download run reports
// through. Fetchimage composes the steps for one image on its own; the runs compose Fetch
// (through their Fetchqueue) with Finishimage or Reportoutcome. Holds the state the runs
// share: Offset, Lastok, Filelen.
//
// Coroutine parameters are values or pointers, never references: a caller that does not
// await at once must not leave a reference to its own locals behind.
class Fetcher {
    Q_DECLARE_TR_FUNCTIONS(Fetcher)

public:
    Fetcher(Http &http, Statusview &view, Settingsvalues &settings);

    // Asks the server (HEAD), checks type, status and size window, fetches (GET), rejects an
    // HTML body and a body of another length than announced, stores the bytes, shows the
    // picture and reports the outcome. True only when the file was stored and shown. Failures
    // become a fuchsia line and a short pause, never an exception; a not-found outcome clears
    // Lastok.
    QCoro::Task<bool> Fetchimage(QString folder, QString name, QString url);
    // Fetchimage's second half, in the image's turn: reports and stores what Fetch gave. A
    // failure becomes its fuchsia line and the pause; a not-found outcome clears Lastok; a
    // stored image is named in the caption ("Geladen: "). True only when it was stored.
    QCoro::Task<bool> Finishimage(Fetchresult result, QString name);

    // Step, on client (the fetcher's own or another connection): HEAD with the read time-out
    // of the settings and the answer tests in their order, which set answer and filelen; when
    // the answer allows and the turn was not dropped meanwhile, GET into a Fetchedbody for
    // the order's folder and name, bounded by Bodylimit, so memory stays bounded whatever
    // the body's size. A body that is an HTML page is kept out; a body whose length differs
    // from the announced one is a failure naming both counts. Never throws and reports
    // nothing: while turn is live the size caption follows the transfer. Nothing is on disk
    // under the name.
    QCoro::Task<Fetchresult> Fetch(Http *client, Fetchorder order, std::shared_ptr<Fetchturn> turn);
    // Step, in the image's turn: reports what the fetch found. A refused answer or a page gets
    // its line (red or yellow); an accepted body is given its name, shown and reported green
    // (Accepted). A failure is raised as Httperror (with its status, 0 when it had none), for
    // the caller to report. Sets Filelen.
    QCoro::Task<Serveranswer> Reportoutcome(Fetchresult result, QString name);
    // Step: the fuchsia line of a failure (kind Failed, or Missing for HTTP 404 and 410).
    // Unansweredlimit failures in a row whose cause is Network (no HTTP answer) tell
    // Onserverdown, after the last one's line.
    // answer is the failure's HTTP status and Retry-After, kept in Last.
    QCoro::Task<> Failed(QString name, QString message, Outcomekind kind = Outcomekind::Failed,
                         Failurecause cause = Failurecause::Answer, Failureanswer answer = Failureanswer());
    static constexpr int Unansweredlimit = 10;
    std::function<void()> Onserverdown;
    // One image's transfer never takes longer, however steadily its bytes trickle.
    static constexpr qint64 Longestimage = qint64(10) * 60 * 1000;

    // The mark of name's outcome in the current row, its protocol line and caption.
    // line goes to the protocol, which stays German in every language; shown is the same
    // in the user's language, for the message caption.
    QCoro::Task<> Statusmark(Outcomekind kind, QString line, QString shown, QString name,
                             Failurecause cause = Failurecause::Answer);
    QCoro::Task<bool> Notfound(QString name);
    QCoro::Task<> Skipsize(QString name, qint64 bytes);
    QCoro::Task<> Existsalready(QString name);
    void Clearstrip();
    // Moves Offset one row down, up to Stripheight (a row below the strip's last, whose mark
    // is not seen); from there the strip is cleared and Offset starts again at 0.
    void Nextrow();
    // The progress text during a transfer.
    void httpWork(qint64 count);
    // An accepted answer's size in the transfer caption, while its image's turn has come.
    void Showsize(const Fetchturn &turn, qint64 filelen);
    // The answer tests on the head of an answer (HEAD's, or a GET's when it is the only
    // request): result takes its length and verdict; an accepted one shows its size (Showsize).
    bool Admit(const Httpreply &headers, Fetchresult &result, const Fetchturn &turn, int smallest,
               int largest);
    // Shows the JPEG file at path in the image area, halved when wide; the decode runs in a
    // disk thread. Throws Error.
    QCoro::Task<> Showimage(QString path);
    // Checks the JPEG file at path as Showimage would decode it (Checkjpeg), showing nothing.
    static QCoro::Task<> Checkimage(QString path);
    // A walk ends: the last image it stored is on the screen, also when a later one that was
    // waiting (and so was only checked) was never reached.
    QCoro::Task<> Showlaststored();

    // The largest body accepted: the larger of 1,000,000 bytes and one KByte above Groesser.
    qint64 Bodylimit() const;

    // A run begins: the server is asked with HEAD again until it refuses it.
    void Beginrun() {
        m_nohead = false;
        m_headnoted = false;
        m_unanswered = 0;
    }
    // HEAD answered with this status: the server does not take HEAD, the images are asked
    // with GET and the answer tests applied to its headers.
    static bool Refusedhead(int code) { return code == 405 || code == 501; }

    // The outcome reported last, for a walk that decides on it: a follow run counts the
    // missing numbers, an unattended run keeps its start number before what failed and
    // honours a server's request to wait.
    struct Reported {
        Outcomekind kind = Outcomekind::Present;
        Failurecause cause = Failurecause::Answer;
        int code = 0;       // a failure's HTTP status
        QString retryafter; // a failure's Retry-After header
    };
    Reported Last;

    Presenceindex *Presence = nullptr; // learns of every image stored, when a run keeps one
    unsigned Offset = 0;               // row of the next mark in the status strip
    bool Lastok = false;               // the last fetch did not end in a not-found outcome
    qint64 Filelen = -1;               // length announced by the last HEAD answer

private:
    Http &m_http;
    Statusview &m_view;
    Settingsvalues &m_settings;
    bool m_nohead = false;    // this run's server refused HEAD
    bool m_headnoted = false; // the protocol has said so
    int m_unanswered = 0;     // failures in a row without an HTTP answer
    QString m_unshown;        // the last image stored, when only checked
    void Heard(bool answered);
};
