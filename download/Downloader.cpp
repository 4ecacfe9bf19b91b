#include "download/Downloader.h"

#include "Buildsettings.h"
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

#include <QDeadlineTimer>
#include <QDir>

#include <algorithm>
#include <optional>
#include <utility>

Downloader::Downloader(Http &http, Statusview &view, Dialogs &dialogs, Settingsvalues &settings,
                       Registry &registry)
    : m_http(http), m_view(view), m_dialogs(dialogs), m_settings(settings), m_registry(registry),
      m_fetcher(http, view, settings) {
    Imageserver = QString::fromUtf8(Buildsettings::Imageserverbase);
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

namespace {
void Putinorder(Settingsvalues &settings, Number start, Number end) {
    const int first = settings.ValueInt(start);
    const int last = settings.ValueInt(end);
    if (last < first) {
        settings.setValueInt(start, last);
        settings.setValueInt(end, first);
    }
}
} // namespace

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
    return clients;
}

QList<Http *> Downloader::Provideclients() {
    const int count = Connections(m_settings);
    while (int(m_moreclients.size()) < count - 1)
        m_moreclients.push_back(std::make_unique<Http>());
    // Over TLS several connections become one HTTP/2 connection where the server speaks it;
    // one connection speaks HTTP/1.1 as designed.
    const QList<Http *> clients = Allclients().first(count);
    for (Http *client : clients)
        client->Allowhttp2(count > 1);
    Http::Setmostconnections(count);
    return clients;
}

bool Downloader::Havenumber(Camera camera, qint64 number, const QString &folder, const QString &name) {
    return m_registry.Known(camera, number) || Imagepresent(folder, name, m_settings, &m_presence);
}

std::optional<Fetchorder> Downloader::Rangeplace(Camera camera, qint64 number, const QString &folder) {
    const QString name = Imagename(Letter(camera), number);
    if (Havenumber(camera, number, folder, name))
        return std::nullopt;
    return Fetchorder{folder, name, m_settings.Urltext() + name};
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

QCoro::Task<> Downloader::Downloadrange(Camera camera) {
    const bool usable = co_await Usablesettings(true);
    if (!usable || !Begin())
        co_return;
    m_fetcher.Clearstrip();
    m_settings.Comboboxupdate();
    Putinorder(m_settings, Number::Wwstart, Number::Wwend);
    Putinorder(m_settings, Number::Telestart, Number::Teleend);

    const Number startfield = camera == Camera::Nac ? Number::Telestart : Number::Wwstart;
    const qint64 start = m_settings.ValueInt(startfield);
    const qint64 end = m_settings.ValueInt(camera == Camera::Nac ? Number::Teleend : Number::Wwend);

    m_settings.Normalize();
    const QString folder = Targetfolder(Downloadfolder(m_settings), m_settings);
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    const Fetchqueue::Upcoming upcoming = [this, camera, folder](qint64 number) -> std::optional<Fetchorder> {
        // Numbers past eight digits are named by their last eight: fetched in their turn only.
        if (!Innamerange(number))
            return std::nullopt;
        return Rangeplace(camera, number, folder);
    };
    Removeleftoversonce(folder);
    Fetchqueue queue(Fetchstep(), Provideclients(), start, end + 1, upcoming);
    Walkguard walk(*this, queue, Walkreport{folder, m_settings.Urltext()});
    Scanpresence();
    m_view.Runbegin(std::max<qint64>(0, end - start + 1));
    for (qint64 number = start; number <= end && !Cancelled(); ++number, m_view.Runstep()) {
        QString name;
        std::optional<QString> failure;
        Outcomekind kind = Outcomekind::Failed;
        Failurecause cause = Failurecause::Answer;
        try {
            name = Imagename(Letter(camera), number);
            m_view.Setstatus2(QString());
            m_fetcher.Nextrow();
            if (m_fetcher.Lastok)
                m_settings.setValueInt(startfield, int(number));
            m_fetcher.Lastok = true;

            const std::optional<Fetchorder> place = Rangeplace(camera, number, folder);
            if (!place) {
                co_await m_fetcher.Existsalready(name);
            } else {
                const Fetchorder order = *place; // a named value: GCC 12 and co_await temporaries
                Fetchresult result = co_await Taketurn(&queue, number, order, name);
                co_await m_fetcher.Finishimage(std::move(result), name);
                m_view.Setdownloadurl(tr("Geladen: %1").arg(name));
            }
        } catch (const std::exception &error) {
            failure = Errortext(error);
            kind = Failurekind(error);
            cause = Causeof(error);
        }
        if (failure) {
            co_await m_fetcher.Failed(name, *failure, kind, cause);
            co_await m_dialogs.Tell(Dialogs::Kind::Information, *failure);
        }
        // Once per number the window takes its events: Cancel, repaints, what the other
        // connections received.
        co_await Letpendingeventsrun();
    }
    co_await walk.End();
}
