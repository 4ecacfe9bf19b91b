// The whole-directory download: the links of a server directory's index page, walked like the
// numbers of a range.
#include "download/Wholedirectory.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Imagenames.h"
#include "collection/Folderscan.h"
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "download/Pagescan.h"
#include "download/Statusview.h"
#include "net/Http.h"
#include "settings/Settingsvalues.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <optional>

QCoro::Task<> Downloader::Downloadpath() {
    const bool usable = co_await Usablesettings(true);
    if (!usable)
        co_return;
    QStringList links;
    qsizetype found = 0;
    QString folder;
    if (!Begin()) // a cancel of an earlier run does not cut the page short
        co_return;
    {
        Busypointer busy(m_dialogs);
        m_view.Setdownloadurl(tr("Warte, lade Inhaltsverzeichnis..."));
        co_await Letpendingeventsrun();
        m_settings.Normalize();
        folder = Targetfolder(Downloadfolder(m_settings), m_settings);

        // The page is bounded like every request: a time-out and a largest size.
        std::optional<QByteArray> page;
        QString reason;
        try {
            m_http.Setreadtimeout(m_settings.ValueInt(Number::Timeout));
            Httpreply answer = co_await m_http.Get(m_settings.Urltext(), Pagelimit);
            page = std::move(answer.body);
        } catch (const std::exception &error) {
            page.reset();
            reason = Errortext(error);
            if (const auto *http = dynamic_cast<const Httperror *>(&error);
                http && !http->location().isEmpty())
                reason += QStringLiteral(" → ") + http->location();
        }
        if (!page) {
            // The designed words first, then why: a status line, a network or TLS error.
            m_view.Setdownloadurl(tr("URL Download nicht möglich ! %1").arg(reason));
            co_return;
        }
        links = Collectlinks(*page, Linkcapacity, found);
    }
    m_view.Setdownloadurl(tr("%1 Dateien").arg(links.size()));
    if (!Begin())
        co_return; // the program closes; a Cancel during the page's load is forgotten
    m_fetcher.Clearstrip();
    m_settings.Comboboxupdate();
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    const Fetchqueue::Upcoming upcoming = [this, folder,
                                           links](qint64 position) -> std::optional<Fetchorder> {
        const QString &link = links[position];
        const Linkimage image = Checklink(folder, link); // throws for a link the turn refuses
        if (image.present)
            return std::nullopt;
        return Fetchorder{folder, image.name, Linkaddress(m_settings.Urltext(), link)};
    };
    Removeleftoversonce(folder);
    Fetchqueue queue(Fetchstep(), Provideclients(), 0, links.size(), upcoming);
    queue.Sizecaption = false;
    queue.Pauseafterfailure = false;
    Walkguard walk(*this, queue, Walkreport{folder, m_settings.Urltext()});
    if (found > links.size())
        m_view.Protocol(QStringLiteral("Die Seite verweist auf %1 Bilder; nur die ersten %2 werden geladen, "
                                       "%3 bleiben aus.")
                            .arg(found)
                            .arg(links.size())
                            .arg(found - links.size()));

    Scanpresence();
    m_view.Runbegin(links.size());
    int tries = 0; // waits for the current link, where the server asked for them
    for (qsizetype k = 0; k < links.size() && !Cancelled(); ++k) {
        co_await Fetchlink(&queue, k, folder, links[k]);
        const bool again = co_await Waitasasked(Linkname(links[k].toUpper()), tries);
        if (again) {
            ++tries;
            --k; // the same link again
            continue;
        }
        tries = 0;
        m_view.Runstep();
        co_await Letpendingeventsrun(); // once per link: Cancel, repaints, the other connections
    }
    co_await walk.End();
}

Linkedimage Readlink(const QString &spelled) {
    const QString link = spelled.toUpper(); // the names are the design's upper-case ones
    Linkedimage image;
    image.name = Linkname(link);
    const qsizetype dot = link.indexOf(u'.');
    const QString numbertext = dot >= 1 ? link.mid(1, dot - 1) : QString();
    if (!Imagenumber(link, image.number))
        throw Error(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(numbertext));
    // A name from the server never leaves the run folder.
    if (image.name.contains(u'/') || image.name.contains(u'\\'))
        throw Error(QStringLiteral("ist kein gültiger Dateiname"));
    const QChar kind = image.name.front();
    if (kind == u'N' || kind == u'n')
        image.camera = Camera::Nac;
    else if (kind == u'W' || kind == u'w')
        image.camera = Camera::Wac;
    return image;
}

QString Linkaddress(const QString &directory, const QString &link) {
    const QString name = Linkname(link.toUpper());
    return directory + (link.compare(name, Qt::CaseInsensitive) == 0 ? link : name);
}

Downloader::Linkimage Downloader::Checklink(const QString &folder, const QString &link) {
    const Linkedimage named = Readlink(link);
    Linkimage image{named.name, named.number, named.camera, false};
    image.present = (image.camera && m_registry.Known(*image.camera, image.number)) ||
                    Imagepresent(folder, named.name, m_settings, &m_presence);
    return image;
}

QCoro::Task<> Downloader::Fetchlink(Fetchqueue *queue, qint64 position, QString folder, QString link) {
    const QString name = Linkname(link.toUpper());
    m_view.Setstatus2(QString());
    m_fetcher.Nextrow();
    std::optional<QString> failure;
    Outcomekind kind = Outcomekind::Failed;
    Failurecause cause = Failurecause::Answer;
    Failureanswer answered;
    try {
        const Linkimage image = Checklink(folder, link);
        if (image.present) {
            co_await m_fetcher.Existsalready(name);
            co_return;
        }
        const QString tail = Linkaddress(QString(), link); // the address below the URL setting
        const Fetchorder order{folder, name, m_settings.Urltext() + tail};
        Fetchresult result = co_await Taketurn(queue, position, order, tail);
        const Serveranswer answer = co_await m_fetcher.Reportoutcome(std::move(result), name);
        if (answer != Serveranswer::Accepted)
            co_return;
        // Counted in 64 bits and kept within the registry: a link to W2147483647.jpg must not
        // turn the start number negative.
        const int next = int(std::clamp<qint64>(qint64(image.number) + 1, 0, Registry::Size));
        if (image.camera == Camera::Nac)
            m_settings.setValueInt(Number::Telestart, next);
        else if (image.camera == Camera::Wac)
            m_settings.setValueInt(Number::Wwstart, next);
        m_view.Setdownloadurl(tr("Geladen: %1").arg(name));
    } catch (const std::exception &error) {
        failure = Errortext(error);
        kind = Failurekind(error);
        cause = Causeof(error);
        answered = Failureanswerof(error);
    }
    if (failure)
        co_await m_fetcher.Failed(name, *failure, kind, cause, answered);
}
