/*
 * Compares the installed version with the one a server announces and, if the person agrees,
 * downloads the new archive, saves it and opens it. Run is the driver: Readservernumber delivers a
 * number or a reason for its absence, the question follows, then Fetcharchive. Both transfers
 * first ask for the length with Head, store it in Filelen and report progress against it. Errors
 * become values within each step and are shown afterwards. Cancel works through a flag and an
 * expired deadline on the shared Http, and the flag is tested before any failure is shown.
 */
#include "about/Update.h"

#include "about/Version.h"
#include "base/Dialogs.h"
#include "base/Diskthreads.h"
#include "base/Error.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "base/Tasks.h"
#include "net/Http.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

// Index 0 gives German, every other value English, so 1 and 2 from Uilanguage look the same.
// Designated initializers must follow the order of the fields in Infotexts, and both languages
// need the same %1 and %2.
Infotexts Infotextsfor(int uilanguage) {
    if (uilanguage == 0)
        return {.caption = QStringLiteral("Info über "),
                .dateprefix = QStringLiteral("vom "),
                .progress = QStringLiteral("Heruntergeladen %1 von %2 Bytes"),
                .nonewer = QStringLiteral("Derzeit befindet sich keine aktuellere Version auf dem Server"),
                .offer = QStringLiteral("Version %1, auf dem Server ist %2.\rAktualisieren?"),
                .nounzip = QStringLiteral("ZIP Entpacker kann nicht geöffnet werden !"),
                .closing = QStringLiteral(
                    "Installierte Version %1\rVersion auf dem Server %2\rBitte beenden Sie nun "
                    "zuerst dieses Programm.\rDanach entpacken Sie nun die Dateien im Zip "
                    "Archiv in ihr Programmverzeichnis"),
                .connection = QStringLiteral("Problem beim Verbinden mit dem Server"),
                .unreadable = QStringLiteral("Die Versionsdatei auf dem Server ist nicht lesbar"),
                .filter = QStringLiteral("Alles (*.*)"),
                .getnewversion = QStringLiteral("&Neue Version"),
                .homepage = QStringLiteral("&Homepage"),
                .email = QStringLiteral("&Mail schreiben"),
                .cancel = QStringLiteral("Abbrechen"),
                .cancelled = QStringLiteral("Abgebrochen")};
    return {.caption = QStringLiteral("Info about "),
            .dateprefix = QStringLiteral("from : "),
            .progress = QStringLiteral("%1 of %2 Bytes downloaded"),
            .nonewer = QStringLiteral("You have the actual version installed!"),
            .offer = QStringLiteral("Version %1, on the Server you find %2.\rdo you want to upgrade?"),
            .nounzip = QStringLiteral("ZIP Decompressor can not be started!"),
            .closing = QStringLiteral("Installed version %1\rVersion on the Server %2\rPlease close now this "
                                      "program.\rafter that pleas unzip the files of the zip archive in the "
                                      "installation folder"),
            .connection = QStringLiteral("Error when connecting the server!"),
            .unreadable = QStringLiteral("The version file on the server cannot be read"),
            .filter = QStringLiteral("Anything (*.*)"),
            .getnewversion = QStringLiteral("&Get new version"),
            .homepage = QStringLiteral("Visit &homepage"),
            .email = QStringLiteral("Send &email"),
            .cancel = QStringLiteral("Cancel"),
            .cancelled = QStringLiteral("Cancelled")};
}

// Http and dialogs are held by reference and must outlive the check; texts and callbacks are moved
// in.
Updatecheck::Updatecheck(Http &http, Dialogs &dialogs, Infotexts texts, Status status, Opener opener)
    : m_http(http), m_dialogs(dialogs), m_texts(std::move(texts)), m_status(std::move(status)),
      m_opener(std::move(opener)) {}

void Updatecheck::httpWork(qint64 count) {
    // With 5000 bytes received and a Filelen of 120000 the English text reads "5000 of 120000
    // Bytes downloaded".
    Showstatus(m_texts.progress.arg(count).arg(Filelen));
}

void Updatecheck::Showstatus(const QString &text) {
    // Calling an empty std::function would throw, so a check without a status callback stays
    // silent.
    if (m_status)
        m_status(text);
}

void Updatecheck::Transferring(bool transferring) {
    if (Oncancellable)
        Oncancellable(transferring);
}

void Updatecheck::Cancel() {
    if (!m_running)
        return;
    // The flag is set before the deadline expires, so the coroutine that wakes up from the ended
    // request already finds it. If a box is open instead of a transfer, the deadline makes the
    // next request fail.
    m_cancelled = true;
    m_http.Setdeadline(QDeadlineTimer(0)); // the request under way and any later one end at once
}

namespace {
// Ends reading the version file once its start is there.
struct Versionfilefull {};

// Tells the check's owner while a transfer runs that Cancel can end, also when it ends by an
// exception.
class Transferscope {
public:
    // Calls m_tell and not the parameter, which has been moved from by then.
    explicit Transferscope(std::function<void(bool)> tell) : m_tell(std::move(tell)) { m_tell(true); }
    // Runs during unwinding too. A destructor is noexcept, so a callback that throws here would
    // end the program.
    ~Transferscope() { m_tell(false); }
    // A copy would report the end of the same transfer twice.
    Transferscope(const Transferscope &) = delete;
    Transferscope &operator=(const Transferscope &) = delete;

private:
    std::function<void(bool)> m_tell;
};
} // namespace

QCoro::Task<Updatecheck::Serverversion> Updatecheck::Readservernumber() {
    // For a program file Tool.exe, Zipname gives tool.zip and the version file is tool.ver.
    const QString url = Updatefolder + Changefileext(Zipname(Programpath), QStringLiteral(".ver"));
    const Http::Progress progress = [this](qint64 count) { httpWork(count); };
    QByteArray text;
    const Http::Sink sink = [&text](QByteArrayView part) {
        // Takes no more than what is left up to the limit: with 60000 bytes read and a part of
        // 16384, 5536 are added, which makes 65536. The difference cannot become negative, because
        // reaching the limit ends the reading.
        text += part.first(std::min(part.size(), Versionfilelimit - text.size()));
        // Throwing is how the sink stops Get early. Versionfilefull does not derive from
        // std::exception, so the error handler below does not take it and the text read so far is
        // still evaluated.
        if (text.size() >= Versionfilelimit)
            throw Versionfilefull();
    };
    Serverversion version;
    try {
        // Inside the try block, so the end of the transfer is reported before a handler runs.
        const Transferscope scope([this](bool transferring) { Transferring(transferring); });
        const Httpreply head = co_await m_http.Head(url);
        // Set before Get, whose progress calls read it.
        Filelen = head.contentlength;
        co_await m_http.Get(url, -1, progress, sink);
    } catch (const Versionfilefull &) {
        // the rest of a long file is not needed
    } catch (const std::exception &error) {
        version.failure = Errortext(error);
        co_return version;
    }
    version.number = Servernumber(text);
    version.digits = Serverdigits(text);
    // The transfer worked but the text does not begin with a number; this gets its own reason,
    // apart from network failures.
    if (!version.number)
        version.failure = m_texts.unreadable;
    co_return version;
}

QCoro::Task<> Updatecheck::Run() {
    // Tested before Flagscope is created: otherwise a refused second call would reset the flag of
    // the check that is running.
    if (m_running)
        co_return;                // one check at a time: its boxes are already in front of the person
    Flagscope running(m_running); // reset also when something escapes
    m_cancelled = false;
    // Undoes the expired deadline an earlier Cancel left behind; without it each later check would
    // fail at once.
    m_http.Setdeadline(QDeadlineTimer::Forever);
    m_http.Setreadtimeout(Readtimeout);
    const Serverversion server = co_await Readservernumber();
    if (!Ownnumber)
        co_return;
    // Must precede the test of server.number: a cancelled transfer has no number either and would
    // be reported as a connection problem.
    if (m_cancelled) {
        Showstatus(m_texts.cancelled);
        co_return;
    }
    const double own = *Ownnumber;
    if (!server.number) {
        // A check that could not read the server's version says so: it is no "no newer version".
        co_await m_dialogs.Tell(Dialogs::Kind::Information, m_texts.connection + u'\r' + server.failure);
        co_return;
    }
    // Tests for equality, not for order, so a lower number on the server is offered too.
    if (Sameversion(own, server.digits)) {
        co_await m_dialogs.Tell(Dialogs::Kind::Information, m_texts.nonewer);
        co_return;
    }
    const QString ownshown = Versionshown(own);
    // Uses as many decimals as the server's file writes. Own 1.00 and server 1,001 would otherwise
    // both be shown as 1.00.
    const QString servershown = Versionshown(*server.number, QLocale(), Versiondecimals(server.digits));
    const bool upgrade = co_await m_dialogs.Ask(m_texts.offer.arg(ownshown, servershown));
    if (upgrade)
        co_await Fetcharchive(ownshown, servershown);
}

// The strings are taken by value because the coroutine's frame must own them while it is
// suspended. Results are collected in saved, failure and connection, and the boxes come after the
// try block, since C++ allows no co_await inside a handler.
QCoro::Task<> Updatecheck::Fetcharchive(QString own, QString server) {
    const Http::Progress progress = [this](qint64 count) { httpWork(count); };
    std::optional<QString> saved;
    std::optional<QString> failure;
    bool connection = false; // the failure is the server's or the network's
    try {
        const QString url = Updatefolder + Zipname(Programpath);
        // Dropped with the check when it ends, saved or not.
        QTemporaryFile archive(QDir::tempPath() + QStringLiteral("/orbelindownloader-XXXXXX.zip"));
        if (!archive.open())
            throw Error(QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2")
                            .arg(archive.fileTemplate(), archive.errorString()));
        // Covers the server's part alone. An Httperror sets connection and travels on to the outer
        // handler; an Error thrown by the sink passes this handler by and is later shown as a file
        // problem.
        try {
            const Transferscope scope([this](bool transferring) { Transferring(transferring); });
            const Httpreply head = co_await m_http.Head(url);
            Filelen = head.contentlength;
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
            const Http::Sink sink = [&archive](QByteArrayView part) {
                // A short write, such as on a full disk, ends the download through the exception.
                if (archive.write(part.data(), part.size()) != part.size())
                    throw Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                                    .arg(archive.fileName(), archive.errorString()));
            };
            co_await m_http.Get(url, Archivelimit, progress, sink);
        } catch (const Httperror &) {
            connection = true;
            throw;
        }
        // The file object buffers its writes. Copyfile reads the file by its name, so the last
        // bytes must have left the buffer first, and a full disk may show up only now.
        if (!archive.flush())
            throw Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                            .arg(archive.fileName(), archive.errorString()));
        // The suggested name keeps the program file's capitals while the name on the server is in
        // lower case: Tool.zip is suggested, tool.zip is fetched.
        const Dialogs::Filechoice choice{
            .title = QString(),
            .folder = Programfolder,
            .name = QFileInfo(Changefileext(Programpath, QStringLiteral(".zip"))).fileName(),
            .filter = m_texts.filter,
            .extension = QStringLiteral("zip")};
        const std::optional<QString> chosen = co_await m_dialogs.Savefile(choice);
        if (chosen) {
            // Whatever extension was typed is replaced, so neu.txt is saved as neu.zip.
            const QString path = Changefileext(*chosen, QStringLiteral(".zip"));
            const QString received = archive.fileName();
            // Up to the archive's largest size: not on the event loop.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
            const std::function<void()> copy = [received, path] { Copyfile(received, path); };
            // The temporary file stays in this frame during the wait and is removed after the
            // copy. An exception from the copy leaves saved empty.
            co_await Offthread(copy);
            saved = path;
        }
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    // Comes before the failure boxes because cancelling also ends the request with a failure.
    if (m_cancelled) {
        Showstatus(m_texts.cancelled);
        co_return;
    }
    if (failure) {
        // What the network did is a connection problem; a file that cannot be written says so.
        if (connection)
            co_await m_dialogs.Tell(Dialogs::Kind::Information, m_texts.connection + u'\r' + *failure);
        else
            co_await m_dialogs.Tell(Dialogs::Kind::Error, *failure);
        co_return;
    }
    if (!saved)
        co_return; // the save dialog was cancelled: the archive is dropped
    // The desktop opens the archive with its archive program; nothing from it is run here.
    if (!m_opener || !m_opener(QUrl::fromLocalFile(*saved)))
        co_await m_dialogs.Tell(Dialogs::Kind::Information, m_texts.nounzip);
    // Shown even when the archive could not be opened: it is saved by now and can be unpacked by
    // hand.
    co_await m_dialogs.Tell(Dialogs::Kind::Information, m_texts.closing.arg(own, server));
}
