// Gap filling: the numbers below the start numbers, tried in every numbered server directory.
#include "download/Gapfilling.h"
#include "base/Addresses.h"
#include "base/Dialogs.h"
#include "base/Imagenames.h"
#include "base/Texthelpers.h"
#include "collection/Folderscan.h"
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "download/Statusview.h"
#include "settings/Settingsvalues.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

QCoro::Task<> Downloader::Fillgaps() {
    const bool usable = co_await Usablesettings(false);
    if (!usable)
        co_return;
    m_settings.Normalize();
    const QString url = m_settings.Urltext();
    const QString suggestion =
        url.mid(std::max<qsizetype>(0, url.size() - 3), std::min<qsizetype>(2, url.size() - 1));
    const std::optional<QString> answer =
        co_await m_dialogs.Input(tr("Lücken auffüllen"), tr("Höchste nummer:"), suggestion);
    if (!answer)
        co_return;
    int highest = 0;
    if (!Strtoint(answer->trimmed(), highest)) {
        co_await m_dialogs.Tell(Dialogs::Kind::Error, tr("Keine Zahl!"));
        co_return;
    }
    if (!Begin())
        co_return; // the program closed while the box was open
    Scanpresence();
    // Which server is asked, as it is not the URL setting's.
    m_view.Protocol(QStringLiteral("Lücken: ") + Gapaddress(Gapserver(m_settings), highest, QString()) +
                    (highest > 0 ? QStringLiteral(" bis orbJPGFullS") + Directorytext(0) + u'/' : QString()));
    const int wwstart = m_settings.ValueInt(Number::Wwstart);
    const int telestart = m_settings.ValueInt(Number::Telestart);
    m_view.Runbegin(std::max<qint64>(0, qint64(wwstart) - Lowestwac + 1) +
                    std::max<qint64>(0, qint64(telestart) - Lowestnac + 1));
    const bool goon = co_await Fillcamera(Camera::Wac, wwstart, Lowestwac, highest);
    if (goon)
        co_await Fillcamera(Camera::Nac, telestart, Lowestnac, highest);
    m_view.Runend();
    if (!m_runnote.isEmpty())
        m_view.Runnote(std::exchange(m_runnote, QString()));
}

// The places of one camera's gap-filling walk and what happens at each: place p is the number
// start - p / directories in the directory highest - p % directories. A number's directory
// walk ends at the first directory, from the highest down, in whose folder the image lies
// (with Urlmap anywhere in the tree, the copy this walk has just stored included); the walk and
// its look-ahead both ask here.
class Downloader::Gapplan {
public:
    Gapplan(Downloader &downloader, Camera camera, QString folder, qint64 start, int highest)
        : m_downloader(downloader), m_camera(camera), m_folder(std::move(folder)),
          m_server(Gapserver(downloader.m_settings)), m_start(start), m_highest(highest),
          m_directories(std::max<qint64>(0, qint64(highest) + 1)) {}

    qint64 Position(qint64 number, int directory) const {
        return (m_start - number) * m_directories + (m_highest - directory);
    }
    qint64 Number(qint64 position) const { return m_start - position / m_directories; }
    int Directory(qint64 position) const { return m_highest - int(position % m_directories); }
    qint64 Places(qint64 lowest) const { return std::max<qint64>(0, m_start - lowest + 1) * m_directories; }

    // The order of the place, or nothing when the number's directory walk has ended before it.
    std::optional<Fetchorder> At(qint64 position) {
        const qint64 number = Number(position);
        const int directory = Directory(position);
        if (m_downloader.m_registry.Known(m_camera, number))
            return std::nullopt;
        const QString name = Imagename(Letter(m_camera), number);
        if (Found(number, name, directory))
            return std::nullopt;
        return Fetchorder{Gapfolder(m_folder, directory), name, Gapaddress(m_server, directory, name)};
    }
    // The walk has left number: what was learnt of it goes.
    void Passed(qint64 number) { m_looked.erase(number); }

private:
    // Whether the image lies in the folder of directory or of one above it. With Urlmap the
    // tree is asked each time, so the copy this walk has just stored ends the directory walk.
    // Without it each folder is looked at once, from the highest down and only as far as asked,
    // before this walk fetches there: a copy this walk stores in a higher directory does not
    // end the walk (the lower directories are tried and report what they have).
    bool Found(qint64 number, const QString &name, int directory) {
        Settingsvalues &settings = m_downloader.m_settings;
        if (settings.Urlmapticked())
            return Imagepresent(m_folder, name, settings, &m_downloader.m_presence);
        Looked &looked = m_looked.try_emplace(number, Looked{qint64(m_highest) + 1, -1}).first->second;
        while (looked.found < 0 && looked.next > directory) {
            const int below = int(--looked.next); // within directory and the highest
            if (Imagepresent(Gapfolder(m_folder, below), name, settings, &m_downloader.m_presence))
                looked.found = below;
        }
        return looked.found >= directory;
    }

    Downloader &m_downloader;
    Camera m_camera;
    QString m_folder;
    QString m_server;
    qint64 m_start;
    int m_highest;
    qint64 m_directories;
    struct Looked {
        qint64 next;  // the lowest directory looked at so far
        qint64 found; // the highest one that holds the image, -1 for none yet
    };
    std::map<qint64, Looked> m_looked;
};

QCoro::Task<bool> Downloader::Fillcamera(Camera camera, int start, int lowest, int highest) {
    const QString folder = Downloadfolder(m_settings);
    // The leftovers of the directories a walk can reach (an absurd answer is not scanned for ever).
    for (int directory = highest; directory >= 0 && directory > highest - 100; --directory)
        Removeleftoversonce(Gapfolder(folder, directory));
    auto plan = std::make_shared<Gapplan>(*this, camera, folder, start, highest);
    // (The lambda takes copies: this compiler mishandles references to a coroutine's locals.)
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    const Fetchqueue::Upcoming upcoming = [plan](qint64 position) -> std::optional<Fetchorder> {
        if (!Innamerange(plan->Number(position)))
            return std::nullopt; // named by its last eight digits: fetched in its turn only
        return plan->At(position);
    };
    Fetchqueue queue(Fetchstep(), Provideclients(), 0, plan->Places(lowest), upcoming);
    Walkguard walk(*this, queue, std::nullopt);
    bool goon = true;
    int tries = 0; // waits for the current try, where the server asked for them
    for (qint64 number = start; number >= lowest && goon; --number, m_view.Runstep()) {
        for (int directory = highest; directory >= 0; --directory) {
            const qint64 position = plan->Position(number, directory);
            const std::optional<Fetchorder> order = plan->At(position);
            if (!order)
                break; // known, or found in this directory or one above it
            m_view.Setdownloadurl(tr("%1 in %2")
                                      .arg(order->name, Hidepasswords(Gapaddress(Gapserver(m_settings),
                                                                                 directory, QString()))));
            Fetchresult result = co_await queue.Take(position, *order);
            co_await m_fetcher.Finishimage(std::move(result), order->name);
            const bool again = co_await Waitasasked(order->name, tries);
            if (again) {
                ++tries;
                ++directory; // the same directory again
                continue;
            }
            tries = 0;
            co_await Letpendingeventsrun(); // once per try: Cancel, repaints
            if (Cancelled()) {
                goon = false;
                break;
            }
        }
        plan->Passed(number);
    }
    co_await walk.End();
    co_return goon;
}

QString Directorytext(int number) {
    return number >= 0 && number < 10 ? QStringLiteral("0%1").arg(number) : QString::number(number);
}

QString Gapfolder(const QString &folder, int directory) {
    return folder + Directorytext(directory) + QDir::separator();
}

QString Gapaddress(const QString &imageserver, int directory, const QString &name) {
    return imageserver + QStringLiteral("/multimedia/images/raw/orbJPGFullS") + Directorytext(directory) +
           u'/' + name;
}
