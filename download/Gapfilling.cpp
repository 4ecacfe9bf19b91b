// Gap filling: the numbers below the start numbers, tried in every numbered server directory.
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

QString Directorytext(int number) {
    return number >= 0 && number < 10 ? QStringLiteral("0%1").arg(number) : QString::number(number);
}

QCoro::Task<> Downloader::Fillgaps() {
    const bool usable = co_await Usablesettings(false);
    if (!usable)
        co_return;
    m_settings.Normalize();
    const QString url = m_settings.Urltext();
    const QString suggestion =
        url.mid(std::max<qsizetype>(0, url.size() - 3), std::min<qsizetype>(2, url.size() - 1));
    const std::optional<QString> answer = co_await m_dialogs.Input(
        QStringLiteral("Lücken auffüllen"), QStringLiteral("Höchste nummer:"), suggestion);
    if (!answer)
        co_return;
    int highest = 0;
    if (!Strtoint(answer->trimmed(), highest)) {
        co_await m_dialogs.Tell(Dialogs::Kind::Error, QStringLiteral("Keine Zahl!"));
        co_return;
    }
    Beginrun();
    Scanpresence();
    const int wwstart = m_settings.ValueInt(Number::Wwstart);
    const int telestart = m_settings.ValueInt(Number::Telestart);
    m_view.Runbegin(std::max<qint64>(0, qint64(wwstart) - Lowestwac + 1) +
                    std::max<qint64>(0, qint64(telestart) - Lowestnac + 1));
    const bool goon = co_await Fillcamera(Camera::Wac, wwstart, Lowestwac, highest);
    if (goon)
        co_await Fillcamera(Camera::Nac, telestart, Lowestnac, highest);
    m_view.Runend();
}

QCoro::Task<bool> Downloader::Fillcamera(Camera camera, int start, int lowest, int highest) {
    const QString folder = Downloadfolder(m_settings);
    for (qint64 number = start; number >= lowest; --number, m_view.Runstep()) {
        if (m_registry.Known(camera, number))
            continue;
        const QString name = Imagename(Letter(camera), number);
        for (int directory = highest; directory >= 0; --directory) {
            const QString text = Directorytext(directory);
            const QString local = folder + text + QDir::separator();
            if (Imagepresent(local, name, m_settings, &m_presence))
                break;
            const QString address =
                Imageserver + QStringLiteral("/multimedia/images/raw/orbJPGFullS") + text + u'/' + name;
            co_await m_fetcher.Fetchimage(local, name, address);
            if (Cancel)
                co_return false;
        }
    }
    co_return true;
}
