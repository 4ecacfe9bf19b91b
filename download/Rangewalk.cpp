// The range download: a camera's numbers from the start number to the end number, and the
// walk that follows the server past them and into its next numbered directory.
#include "base/Addresses.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Folders.h"
#include "base/Imagenames.h"
#include "base/Tasks.h"
#include "collection/Folderscan.h"
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "download/Statusview.h"
#include "net/Http.h"
#include "settings/Settingsvalues.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {
// Where a range walk stands: the folder of its address, and how far a place lies above its
// number (a follow walk that moves to the next directory goes on there with lower numbers).
struct Rangewalk {
    QString folder;
    qint64 shift = 0;
};

void Putinorder(Settingsvalues &settings, Number start, Number end) {
    const int first = settings.ValueInt(start);
    const int last = settings.ValueInt(end);
    if (last < first) {
        settings.setValueInt(start, last);
        settings.setValueInt(end, first);
    }
}
} // namespace

std::optional<Fetchorder> Downloader::Rangeplace(Camera camera, qint64 number, const QString &folder) {
    const QString name = Imagename(Letter(camera), number);
    if (Havenumber(camera, number, folder, name))
        return std::nullopt;
    return Fetchorder{folder, name, m_settings.Urltext() + name};
}

QCoro::Task<bool> Downloader::Nextdirectorystep() {
    const std::optional<QString> next = Nextdirectory(m_settings.Urltext());
    if (!next)
        co_return false;
    if (!m_probe)
        m_probe = std::make_unique<Http>();
    m_probe->Setreadtimeout(m_settings.ValueInt(Number::Timeout));
    m_view.Setdownloadurl(tr("Frage %1").arg(Hidepasswords(*next)));
    QString refusal;
    try {
        const QString address = *next; // a named value: GCC 12 and co_await temporaries
        co_await m_probe->Head(address);
    } catch (const Httperror &error) {
        // A directory whose listing is closed exists all the same.
        if (error.code() != 401 && error.code() != 403)
            refusal = Errortext(error);
    }
    if (!refusal.isEmpty()) {
        m_view.Protocol(QStringLiteral("Kein weiteres Verzeichnis: ") + *next + u' ' + refusal);
        co_return false;
    }
    m_settings.setUrltext(*next);
    m_view.Protocol(QStringLiteral("URL: ") + *next);
    co_return true;
}

QCoro::Task<> Downloader::Downloadrange(Camera camera, int follow) {
    const bool usable = co_await Usablesettings(true);
    if (!usable || !Begin())
        co_return;
    m_fetcher.Clearstrip();
    m_settings.Comboboxupdate();
    Putinorder(m_settings, Number::Wwstart, Number::Wwend);
    Putinorder(m_settings, Number::Telestart, Number::Teleend);

    const Number startfield = camera == Camera::Nac ? Number::Telestart : Number::Wwstart;
    const Number endfield = camera == Camera::Nac ? Number::Teleend : Number::Wwend;
    const qint64 start = m_settings.ValueInt(startfield);
    const qint64 end = m_settings.ValueInt(endfield);

    m_settings.Normalize();
    auto walkstate = std::make_shared<Rangewalk>();
    walkstate->folder = Targetfolder(Downloadfolder(m_settings), m_settings);
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    const Fetchqueue::Upcoming upcoming = [this, camera,
                                           walkstate](qint64 position) -> std::optional<Fetchorder> {
        const qint64 number = position - walkstate->shift;
        // Numbers past eight digits are named by their last eight: fetched in their turn only.
        if (!Innamerange(number))
            return std::nullopt;
        return Rangeplace(camera, number, walkstate->folder);
    };
    Removeleftoversonce(walkstate->folder);
    const qint64 places = follow > 0 ? Highestnamednumber + 1 : end + 1;
    Fetchqueue queue(Fetchstep(), Provideclients(), start, places, upcoming);
    Walkguard walk(*this, queue, Walkreport{walkstate->folder, m_settings.Urltext()});
    Scanpresence();
    qint64 total = std::max<qint64>(0, end - start + 1);
    m_view.Runbegin(total);
    qint64 walked = 0;
    qint64 misses = 0;                // missing numbers in a row
    std::optional<qint64> missedfrom; // the first of them
    std::optional<qint64> unfetched;  // the first number that failed
    int tries = 0;                    // waits for the current number
    qint64 number = start;
    for (qint64 position = start; !Cancelled(); ++position) {
        if (number > end || walked >= total) {
            if (follow <= 0 || !Innamerange(number))
                break;
            if (misses >= follow) {
                const bool moved = co_await Nextdirectorystep();
                if (!moved || Cancelled())
                    break;
                number = *missedfrom;
                walkstate->shift = position - number;
                walkstate->folder = Targetfolder(Downloadfolder(m_settings), m_settings);
                Removeleftoversonce(walkstate->folder);
                misses = 0;
                missedfrom.reset();
            }
            // One ahead while the walk goes on: a Cancel here reads as one.
            m_view.Runlonger(total = walked + 2);
        }
        QString name;
        std::optional<QString> failure;
        Outcomekind kind = Outcomekind::Failed;
        Failurecause cause = Failurecause::Answer;
        Failureanswer answered;
        const QString folder = walkstate->folder;
        try {
            name = Imagename(Letter(camera), number);
            m_view.Setstatus2(QString());
            if (tries == 0) {
                m_fetcher.Nextrow();
                if (m_fetcher.Lastok)
                    m_settings.setValueInt(startfield, int(number));
                m_fetcher.Lastok = true;
            }

            const std::optional<Fetchorder> place = Rangeplace(camera, number, folder);
            if (!place) {
                co_await m_fetcher.Existsalready(name);
            } else {
                const Fetchorder order = *place; // a named value: GCC 12 and co_await temporaries
                Fetchresult result = co_await Taketurn(&queue, position, order, name);
                co_await m_fetcher.Finishimage(std::move(result), name);
                m_view.Setdownloadurl(tr("Geladen: %1").arg(name));
            }
        } catch (const std::exception &error) {
            failure = Errortext(error);
            kind = Failurekind(error);
            cause = Causeof(error);
            answered = Failureanswerof(error);
        }
        if (failure) {
            co_await m_fetcher.Failed(name, *failure, kind, cause, answered);
            co_await m_dialogs.Tell(Dialogs::Kind::Information, *failure);
        }
        const bool again = co_await Waitasasked(name, tries);
        if (again) {
            ++tries;
            --position; // the same place again: its fetch is made anew
            continue;
        }
        tries = 0;
        switch (m_fetcher.Last.kind) {
        case Outcomekind::Missing:
            if (misses++ == 0)
                missedfrom = number;
            break;
        case Outcomekind::Failed:
            if (!unfetched)
                unfetched = number;
            break;
        default:
            misses = 0;
            missedfrom.reset();
        }
        ++number;
        ++walked;
        m_view.Runstep();
        // Once per number the window takes its events: Cancel, repaints, what the other
        // connections received.
        co_await Letpendingeventsrun();
    }
    if (follow > 0 && !Cancelled() && walked > std::max<qint64>(0, end - start + 1))
        m_view.Runlonger(walked); // the walk has ended where the server's images end
    if (Unattended) {
        std::optional<qint64> keep = unfetched;
        if (missedfrom && (!keep || *missedfrom < *keep))
            keep = missedfrom;
        if (keep && m_settings.ValueInt(startfield) > *keep)
            m_settings.setValueInt(startfield, int(*keep));
    }
    if (follow > 0 && m_settings.ValueInt(endfield) < m_settings.ValueInt(startfield))
        m_settings.setValueInt(endfield, m_settings.ValueInt(startfield));
    co_await walk.End();
}
