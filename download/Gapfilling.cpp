// Gap filling: the numbers below the start numbers, tried in every numbered server directory.
#include "download/Gapfilling.h"
#include "base/Dialogs.h"
#include "base/Imagenames.h"
#include "base/Texthelpers.h"
#include "download/Downloader.h"
#include "download/Folderscan.h"
#include "download/Registry.h"
#include "download/Statusview.h"
#include "settings/Settingsvalues.h"

#include <QDir>

#include <algorithm>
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

QCoro::Task<bool> Downloader::Fillcamera(Camera camera, int start, int lowest, int highest) {
    const QString folder = Downloadfolder(m_settings);
    // The walk's places: each number from start down to lowest, in each directory from
    // highest down to 00. (The lambda takes copies: this compiler mishandles references to
    // a coroutine's locals.)
    const qint64 directories = std::max<qint64>(0, qint64(highest) + 1);
    // The leftovers of the directories a walk can reach (an absurd answer is not scanned for ever).
    for (int directory = highest; directory >= 0 && directory > highest - 100; --directory)
        Removeleftoversonce(Gapfolder(folder, directory));
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    const Fetchqueue::Upcoming upcoming = [this, camera, folder, start, highest,
                                           directories](qint64 position) -> std::optional<Fetchorder> {
        const qint64 number = start - position / directories;
        const int directory = highest - int(position % directories);
        if (!Inimagerange(number))
            return std::nullopt;
        const QString name = Imagename(Letter(camera), number);
        if (Havenumber(camera, number, Gapfolder(folder, directory), name))
            return std::nullopt;
        return Fetchorder{Gapfolder(folder, directory), name, Gapaddress(Imageserver, directory, name)};
    };
    Fetchqueue queue(Fetchstep(), Provideclients(), 0,
                     std::max<qint64>(0, qint64(start) - lowest + 1) * directories, upcoming);
    Walkguard walk(*this, queue, std::nullopt);
    bool goon = true;
    for (qint64 number = start; number >= lowest && goon; --number, m_view.Runstep()) {
        if (m_registry.Known(camera, number))
            continue;
        const QString name = Imagename(Letter(camera), number);
        for (int directory = highest; directory >= 0; --directory) {
            const QString local = Gapfolder(folder, directory);
            if (Imagepresent(local, name, m_settings, &m_presence))
                break;
            Fetchorder order{local, name, Gapaddress(Imageserver, directory, name)};
            const qint64 position = (start - number) * directories + (highest - directory);
            Fetchresult result = co_await queue.Take(position, order);
            co_await m_fetcher.Finishimage(std::move(result), name);
            co_await Letpendingeventsrun(); // once per try: Cancel, repaints
            if (Cancelled()) {
                goon = false;
                break;
            }
        }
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
