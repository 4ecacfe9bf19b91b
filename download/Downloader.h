#pragma once
#include "base/Imagenames.h"
#include "collection/Folderscan.h"
#include "download/Fetch.h"
#include "download/Fetchqueue.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class Dialogs;
class Http;
class Registry;
class Settingsvalues;
class Statusview;

// The download runs. Each reads the settings when it needs them, asks the registry and the
// disk before the network, fetches through Fetcher's steps, reports through the status view
// and asks the person through the dialogs. A run without a download folder (or, where it
// needs one, a server address) does not start: an error box says what to set.
//
// The range walk lives in Rangewalk.cpp, the whole-directory walk in Wholedirectory.cpp and
// gap filling in Gapfilling.cpp. Coroutine parameters are values or pointers, never references.
class Downloader {
    Q_DECLARE_TR_FUNCTIONS(Downloader)

public:
    Downloader(Http &http, Statusview &view, Dialogs &dialogs, Settingsvalues &settings, Registry &registry);
    ~Downloader();

    // The range download of one camera (NAC or WAC): from its start number to its end number,
    // skipping known and present images; the start number moves up behind the run. Ends
    // early when Cancel is seen between numbers.
    //
    // With follow above 0 the walk follows the server: past the end number it goes on while
    // fewer than follow numbers in a row are missing there (404, 410). When that many are
    // missing and the URL's last segment ends in digits, the next directory number is asked;
    // when it answers, the URL setting moves there ("URL: " line) and the walk goes on there
    // from the first of the missing numbers, otherwise it ends. The end number is raised to
    // where the start number ends, never lowered.
    QCoro::Task<> Downloadrange(Camera camera, int follow = 0);
    // The follow walk's default: gaps of fewer missing numbers are passed over.
    static constexpr int Followmisses = 20;

    // A run nobody watches (the command line). Its range start number never passes a number
    // that failed for any reason but a missing image or a designed refusal (not an image,
    // outside the size window), nor the first of the missing numbers at the walk's end, so the
    // next run asks for them again. In every walk, an answer 429 or 503 with Retry-After is
    // waited for (up to Longestwait) and the same image asked again, up to Retries times; a
    // longer wait or one more refusal ends the run (Ratelimited). A window's run keeps the
    // designed rules.
    bool Unattended = false;
    static constexpr qint64 Longestwait = qint64(5) * 60 * 1000;
    static constexpr int Retries = 3;

    // The whole-directory download: every JPEG the index page at the Url text links to, each
    // handled like a number of the range download; the start number of an image's camera
    // moves behind each stored image. Ends early when Cancel is seen between links.
    QCoro::Task<> Downloadpath();

    // Gap filling: asks for the highest server directory number, then walks the WAC numbers
    // from their start number down to 1169 and the NAC numbers from theirs down to 12522;
    // each number neither known nor present is tried in the numbered directories of
    // the gap filler's server (Gapserver) from the highest down to 00, into the download
    // folder's sub-folder of that directory. Ends right after the fetch during which Cancel
    // was seen.
    QCoro::Task<> Fillgaps();

    // The most links one index page gives a run, and the largest index page accepted.
    static constexpr int Linkcapacity = 30000;
    static constexpr qint64 Pagelimit = qint64(64) * 1024 * 1024;
    static constexpr int Lowestwac = 1169;
    static constexpr int Lowestnac = 12522;

    // The single-image steps and the state the runs share (Offset, Lastok, Filelen).
    Fetcher &Steps() { return m_fetcher; }

    // How a run is asked to end. Every run begins with None; the state is checked between
    // numbers and, through the clients' deadlines and the dropped turns, before every request.
    enum class Stop {
        None,
        Cancel, // the person asked: the run ends after the current image
        Abort,  // the program closes: the run ends now, no further request is sent
    };
    Stop Stopping() const { return m_stop; }
    bool Cancelled() const { return m_stop != Stop::None; }

    // Cancel (button or Esc): the run ends after the current number. The image under way is
    // finished while its transfer keeps receiving data (a silence of the settings' timeout ends
    // it as always); a request still running Cancelgrace ms after now is aborted, so a server
    // that trickles cannot hold the run. Fetches ahead of the current number are aborted at once.
    void Requestcancel();
    int Cancelgrace = 60000;

    // The program is closing: the run ends now. Every request under way is aborted, every
    // request not yet sent fails at once, and every fetch is dropped, the current one too.
    // A run that has not begun its walk yet (a box is open) does not begin it.
    void Abortnow();
    // A new command begins: no stop pending, no deadline on the requests.
    void Reset();

private:
    // One walk over a queue, from its start to its end, whatever leaves it: while it lives
    // the queue hears of Cancel and close. End awaits the queue's last fetch; a walk left
    // without End (an exception) drops what still runs at once. With a report the walk writes
    // the run's Start lines (date, folder, address) when it begins, and when it ends the
    // run's end: the progress closed, the Ende line, "Download beendet.".
    struct Walkreport {
        QString folder;
        QString url;
    };
    class Walkguard {
    public:
        Walkguard(Downloader &downloader, Fetchqueue &queue, std::optional<Walkreport> report);
        ~Walkguard();
        Walkguard(const Walkguard &) = delete;
        Walkguard &operator=(const Walkguard &) = delete;
        QCoro::Task<> End();

    private:
        void Close();
        Downloader &m_downloader;
        Fetchqueue &m_queue;
        bool m_report;
        bool m_ended = false;
    };

    // The first time this program's runs touch folder, the temporary files a killed program
    // left there are removed.
    void Removeleftoversonce(const QString &folder);
    // After a failed fetch of url: a redirect is named in the transfer caption, and the run's
    // first redirect, when it points at the same path under another scheme or host, asks
    // whether the directory moved. True when the person said yes: the URL setting now holds
    // the new directory, and the image is to be fetched again from there.
    QCoro::Task<bool> Followmove(QString url, QString location);
    // What every run does before its walk: a Cancel of an earlier run is forgotten and the
    // requests have no deadline; false when the program is closing (the run does not begin).
    bool Begin();
    // With Urlmap ticked, the run answers its presence tests from one scan of the download
    // folder tree, kept up to date with what it stores.
    void Scanpresence();
    // False, after an error box saying what to set, when the download folder (or with
    // needurl the server address) is empty.
    QCoro::Task<bool> Usablesettings(bool needurl);
    // The connections a walk fetches on: the run's own client first, then as many more as
    // the Verbindungen setting asks for, made when first needed.
    QList<Http *> Provideclients();
    // The run's own client and every other one made so far.
    QList<Http *> Allclients() const;
    // The fetch step the walks' queues call.
    Fetchqueue::Fetchstep Fetchstep();
    // Whether the image number of camera is known or lies in folder as name.
    bool Havenumber(Camera camera, qint64 number, const QString &folder, const QString &name);
    // A follow walk has met its missing numbers: asks the next numbered directory after the
    // URL setting and, when it answers, moves the setting there. False when there is none.
    QCoro::Task<bool> Nextdirectorystep();
    // An unattended run's answer to a server that asks to wait (Last of the fetcher): true
    // after the wait, when the number is to be asked again; tries counts the waits so far.
    // A wait the run does not take ends the run.
    QCoro::Task<bool> Waitasasked(QString name, int tries);
    // The range walk's plan, asked by its loop and its look-ahead alike, so nothing is fetched
    // ahead that the turn will not take: the order that fetches number of camera into folder
    // from the URL setting, or nothing when the walk passes it by (known or present).
    std::optional<Fetchorder> Rangeplace(Camera camera, qint64 number, const QString &folder);
    // An image's turn: its name in the caption, pending events, then its fetch's result.
    // When its answer says the directory moved and the person takes the new address
    // (Followmove), the image is fetched again from there: the URL setting followed by tail.
    QCoro::Task<Fetchresult> Taketurn(Fetchqueue *queue, qint64 position, Fetchorder order, QString tail);
    // The image a link of the whole-directory walk names (Readlink) and whether it is known
    // or present. Throws Error for a link the walk refuses.
    struct Linkimage {
        QString name;
        int number = 0;
        std::optional<Camera> camera;
        bool present = false;
    };
    Linkimage Checklink(const QString &folder, const QString &link);
    // One link of the whole-directory walk, its failures reported as fuchsia lines.
    QCoro::Task<> Fetchlink(Fetchqueue *queue, qint64 position, QString folder, QString link);
    // The directory walks of gap filling for one camera; false when Cancel ended them.
    QCoro::Task<bool> Fillcamera(Camera camera, int start, int lowest, int highest);
    class Gapplan;

    Http &m_http;
    Statusview &m_view;
    Dialogs &m_dialogs;
    Settingsvalues &m_settings;
    Registry &m_registry;
    Fetcher m_fetcher;
    Presenceindex m_presence;
    std::vector<std::unique_ptr<Http>> m_moreclients; // the connections beside m_http
    std::unique_ptr<Http> m_probe;                    // asks a follow walk's next directory
    Fetchqueue *m_queue = nullptr;                    // the walk under way, set by its guard
    QSet<QString> m_cleaned;                          // folders whose leftovers are gone
    Stop m_stop = Stop::None;
    QString m_runnote;           // told with the summary when the walk ends
    bool m_redirectseen = false; // the run has met its first redirect
};
