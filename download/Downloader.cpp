#include "download/Downloader.h"

#include "base/Addresses.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "collection/Folderscan.h"
#include "collection/Protocol.h"
#include "collection/Registry.h"
#include "download/Statusview.h"
#include "net/Http.h"
#include "settings/Settingsvalues.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

Downloader::Downloader(Http &http, Statusview &view, Dialogs &dialogs, Settingsvalues &settings,
                       Registry &registry)
    : m_http(http), m_view(view), m_dialogs(dialogs), m_settings(settings), m_registry(registry),
      m_fetcher(http, view, settings) {
    // A server that has gone away: the run ends after the current image, like Cancel, instead
    // of asking it for every number that is left.
    m_fetcher.Onserverdown = [this] {
        m_view.Protocol(QStringLiteral("Abbruch: der Server antwortet nicht (%1 Fehler in Folge)")
                            .arg(Fetcher::Unansweredlimit));
        m_view.Serverdown(); // the summary says so, apart from a person's Cancel
        Requestcancel();
    };
}

Downloader::~Downloader() = default;

void Downloader::Requestcancel() {
    if (m_stop == Stop::None)
        m_stop = Stop::Cancel;
    const QDeadlineTimer deadline(Cancelgrace);
    for (Http *client : Allclients())
        client->Setdeadline(deadline);
    if (m_queue)
        m_queue->Stop();
}

void Downloader::Abortnow() {
    m_stop = Stop::Abort;
    // An expired deadline fails every request not yet sent; the one under way is aborted.
    for (Http *client : Allclients()) {
        client->Setdeadline(QDeadlineTimer(0));
        client->Abort();
    }
    if (m_queue)
        m_queue->Abort();
}

void Downloader::Reset() {
    m_stop = Stop::None;
    for (Http *client : Allclients())
        client->Setdeadline(QDeadlineTimer::Forever);
}

void Downloader::Removeleftoversonce(const QString &folder) {
    if (m_cleaned.contains(folder))
        return;
    m_cleaned.insert(folder);
    Removeleftovers(folder, Programstart());
}

bool Downloader::Begin() {
    if (m_stop == Stop::Abort)
        return false;
    Reset();
    m_redirectseen = false;
    m_fetcher.Beginrun();
    return true;
}

QCoro::Task<bool> Downloader::Followmove(QString url, QString location) {
    if (location.isEmpty())
        co_return false;
    m_view.Setstatus2(tr("Umgeleitet nach %1").arg(location));
    if (std::exchange(m_redirectseen, true))
        co_return false;
    const std::optional<QString> moved = Moveddirectory(url, location);
    if (!moved)
        co_return false;
    const bool use = co_await m_dialogs.Ask(
        tr("Die Adresse ist umgezogen nach %1. Diese Adresse verwenden?").arg(Hidepasswords(*moved)));
    if (!use || Cancelled())
        co_return false;
    m_settings.setUrltext(*moved);
    m_view.Protocol(QStringLiteral("URL: ") + *moved); // the images from here on come from there
    co_return true;
}

QList<Http *> Downloader::Allclients() const {
    QList<Http *> clients{&m_http};
    for (const std::unique_ptr<Http> &client : m_moreclients)
        clients << client.get();
    if (m_probe)
        clients << m_probe.get();
    return clients;
}

QList<Http *> Downloader::Provideclients() {
    const int count = Connections(m_settings);
    while (int(m_moreclients.size()) < count - 1)
        m_moreclients.push_back(std::make_unique<Http>());
    // Over TLS several connections become one HTTP/2 connection where the server speaks it;
    // one connection speaks HTTP/1.1 as designed.
    QList<Http *> clients{&m_http};
    for (int more = 0; more < count - 1; ++more)
        clients << m_moreclients[size_t(more)].get();
    for (Http *client : clients)
        client->Allowhttp2(count > 1);
    Http::Setmostconnections(count);
    return clients;
}

bool Downloader::Havenumber(Camera camera, qint64 number, const QString &folder, const QString &name) {
    return m_registry.Known(camera, number) || Imagepresent(folder, name, m_settings, &m_presence);
}

Fetchqueue::Fetchstep Downloader::Fetchstep() {
    return [this](Http *client, Fetchorder order, std::shared_ptr<Fetchturn> turn) {
        return m_fetcher.Fetch(client, std::move(order), std::move(turn));
    };
}

QCoro::Task<Fetchresult> Downloader::Taketurn(Fetchqueue *queue, qint64 position, Fetchorder order,
                                              QString tail) {
    m_view.Setdownloadurl(order.name);
    Fetchresult result = co_await queue->Take(position, order);
    const bool moved = co_await Followmove(order.url, result.location);
    if (moved) {
        order.url = m_settings.Urltext() + tail;
        result = co_await queue->Take(position, order);
    }
    co_return result;
}

Downloader::Walkguard::Walkguard(Downloader &downloader, Fetchqueue &queue, std::optional<Walkreport> report)
    : m_downloader(downloader), m_queue(queue), m_report(report.has_value()) {
    m_downloader.m_queue = &m_queue;
    if (m_downloader.m_stop == Stop::Abort)
        m_queue.Abort(); // the close came before the walk began
    else if (m_downloader.m_stop == Stop::Cancel)
        m_queue.Stop();
    if (!report)
        return;
    Statusview &view = m_downloader.m_view;
    view.Protocol(QStringLiteral("Start: ") + Protocoltime(QDateTime::currentDateTime()));
    view.Protocol(QStringLiteral("Verzeichnis: ") + report->folder);
    view.Protocol(QStringLiteral("URL: ") + report->url);
}

Downloader::Walkguard::~Walkguard() {
    if (m_ended)
        return;
    // Left by an exception: what still runs is dropped now and ends by itself; the queue
    // tells it that it has gone.
    m_queue.Abort();
    try {
        Close();
    } catch (...) {
        // The exception under way is the one to report.
    }
}

QCoro::Task<> Downloader::Walkguard::End() {
    co_await m_queue.Finish(); // still registered: a close meanwhile aborts what Finish waits for
    if (m_downloader.m_stop != Stop::Abort)
        co_await m_downloader.m_fetcher.Showlaststored();
    m_ended = true;
    Close();
}

void Downloader::Walkguard::Close() {
    m_downloader.m_queue = nullptr;
    if (!m_report)
        return;
    Statusview &view = m_downloader.m_view;
    view.Runend();
    if (!m_downloader.m_runnote.isEmpty())
        view.Runnote(std::exchange(m_downloader.m_runnote, QString()));
    view.Protocol(QStringLiteral("Ende: ") + Protocoltime(QDateTime::currentDateTime()));
    view.Setdownloadurl(tr("Download beendet."));
    view.Setstatus2(QString());
}

void Downloader::Scanpresence() {
    if (m_settings.Urlmapticked())
        m_presence.Scan(Downloadfolder(m_settings));
    else
        m_presence.Clear();
    m_fetcher.Presence = &m_presence;
}

QCoro::Task<bool> Downloader::Usablesettings(bool needurl) {
    m_runnote.clear(); // every run begins here: a note is its run's alone
    // An empty folder text would become the root folder, and with Urlmap ticked every
    // presence test would search the whole disk: neither is a download folder.
    const QString folder = m_settings.Verzeichnistext().trimmed();
    if (folder.isEmpty() || QDir::cleanPath(Expandhome(folder)) == QDir::rootPath()) {
        co_await m_dialogs.Tell(Dialogs::Kind::Error,
                                tr("Es ist kein Download-Verzeichnis eingestellt. Bitte unter "
                                   "Einstellungen (Strg+E) ein Verzeichnis angeben."));
        co_return false;
    }
    const QString url = m_settings.Urltext().trimmed();
    if (needurl && url.isEmpty()) {
        co_await m_dialogs.Tell(Dialogs::Kind::Error,
                                tr("Es ist keine URL eingestellt. Bitte unter Einstellungen "
                                   "(Strg+E) die URL eines Serververzeichnisses angeben."));
        co_return false;
    }
    if (url.isEmpty())
        co_return true;
    // Typed "640" would send every request nowhere.
    if (!Webaddress(url)) {
        co_await m_dialogs.Tell(Dialogs::Kind::Error,
                                tr("Die URL \"%1\" ist keine http- oder https-Adresse. Bitte unter "
                                   "Einstellungen (Strg+E) die URL eines Serververzeichnisses angeben.")
                                    .arg(Hidepasswords(url)));
        co_return false;
    }
    // An address pasted from a browser: a listing's sort link, a token, a page name. The
    // images lie in its directory.
    const QString directory = Directoryaddress(url);
    if (directory != url) {
        m_settings.setUrltext(directory);
        m_runnote = tr("URL gekürzt auf %1").arg(Hidepasswords(directory));
        m_view.Setdownloadurl(m_runnote);
    }
    co_return true;
}

QCoro::Task<bool> Downloader::Waitasasked(QString name, int tries) {
    const Fetcher::Reported &last = m_fetcher.Last;
    if (!Unattended || last.kind != Outcomekind::Failed || (last.code != 429 && last.code != 503))
        co_return false;
    const std::optional<qint64> wait = Retrywait(last.retryafter, QDateTime::currentDateTimeUtc());
    if (!wait)
        co_return false; // no time to wait for: the designed line, and the walk goes on
    if (*wait > Longestwait || tries >= Retries) {
        m_view.Protocol(QStringLiteral("Abbruch: der Server bittet, %1 s zu warten (%2. Mal)")
                            .arg((*wait + 999) / 1000)
                            .arg(tries + 1));
        m_view.Ratelimited();
        Requestcancel();
        co_return false;
    }
    m_view.Protocol(QStringLiteral("Der Server bittet, %1 s zu warten: %2 wird dann noch einmal geholt")
                        .arg((*wait + 999) / 1000)
                        .arg(name));
    m_view.Setdownloadurl(tr("Warte %1 s, wie der Server bittet").arg((*wait + 999) / 1000));
    // In steps, so that Cancel and a stop signal end the wait.
    const QDeadlineTimer until(*wait);
    while (!until.hasExpired() && !Cancelled())
        co_await QCoro::sleepFor(std::chrono::milliseconds(std::min<qint64>(100, until.remainingTime())));
    co_return !Cancelled();
}
