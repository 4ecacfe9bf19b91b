#include "download/Fetch.h"

#include "base/Error.h"
#include "base/Files.h"
#include "download/Folderscan.h"
#include "download/Http.h"
#include "download/Preview.h"
#include "download/Statusview.h"
#include "settings/Settingsvalues.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>

using namespace std::chrono_literals;

QString Outcomeword(const QColor &colour) {
    if (colour == Outcome::Stored)
        return QStringLiteral("gespeichert");
    if (colour == Outcome::Exists)
        return QStringLiteral("schon vorhanden");
    if (colour == Outcome::Notfound)
        return QStringLiteral("nicht gefunden");
    if (colour == Outcome::Skipped)
        return QStringLiteral("übersprungen (Größe)");
    if (colour == Outcome::Failed)
        return QStringLiteral("Fehler");
    return QString();
}

QString Outcomelegend() {
    return QStringLiteral("Grün: gespeichert\nBlau: schon vorhanden\nRot: nicht gefunden\n"
                          "Gelb: übersprungen (Größe)\nViolett: Fehler");
}

QCoro::Task<> Letpendingeventsrun() {
    co_await QCoro::sleepFor(0ms);
}

namespace {
constexpr char Htmltag[] = "<HTML>";
constexpr qsizetype Taglength = sizeof(Htmltag) - 1;

bool Findtag(QByteArrayView bytes) {
    const char *data = bytes.data();
    for (qsizetype i = 0; i + Taglength <= bytes.size(); ++i) {
        const void *open = std::memchr(data + i, '<', size_t(bytes.size() - Taglength + 1 - i));
        if (!open)
            return false;
        i = static_cast<const char *>(open) - data;
        qsizetype k = 1;
        while (k < Taglength) {
            char c = bytes[i + k];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c != Htmltag[k])
                break;
            ++k;
        }
        if (k == Taglength)
            return true;
    }
    return false;
}
} // namespace

void Htmlscan::Feed(QByteArrayView part) {
    if (m_found || part.isEmpty())
        return;
    // A tag split across parts lies within the tail before the border and the first bytes
    // after it.
    const QByteArray border = m_tail + part.first(std::min(part.size(), Taglength - 1)).toByteArray();
    m_found = Findtag(border) || Findtag(part);
    if (part.size() >= Taglength - 1)
        m_tail = part.last(Taglength - 1).toByteArray();
    else
        m_tail = QByteArray(m_tail + part.toByteArray()).right(Taglength - 1);
}

Fetchedbody::Fetchedbody(const QString &folder, const QString &name) : m_created(Makefolder(folder)) {
    try {
        m_file = std::make_unique<Safefile>(folder + name);
    } catch (...) {
        Removecreated(m_created);
        throw;
    }
}

Fetchedbody::~Fetchedbody() {
    if (m_stored)
        return;
    m_file.reset();
    Removecreated(m_created);
}

namespace {
// Runs work in Qt's thread pool and waits for it without blocking the event loop; an
// exception it throws is raised here.
// Pass a named function: this compiler mishandles a temporary made inside a co_await.
QCoro::Task<> Offthread(const std::function<void()> &work) {
    std::exception_ptr failure;
    co_await QtConcurrent::run([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace

QCoro::Task<> Fetchedbody::Store() {
    const std::function<void()> commit = [this] { m_file->Commit(); };
    co_await Offthread(commit);
    m_stored = true;
}

Fetcher::Fetcher(Http &http, Statusview &view, Settingsvalues &settings)
    : m_http(http), m_view(view), m_settings(settings) {}

QCoro::Task<> Fetcher::Statusmark(const QColor &colour, const QString &text, const QString &name) {
    m_view.Mark(int(Offset), colour);
    m_view.Outcome(int(Offset), name, colour);
    co_await Letpendingeventsrun();
    m_view.Protocol(text, colour);
    m_view.Setdownloadurl(text);
}

QCoro::Task<bool> Fetcher::Notfound(const QString &name) {
    co_await Statusmark(Outcome::Notfound, name + QStringLiteral(" wurde nicht gefunden"), name);
    co_return false;
}

QCoro::Task<> Fetcher::Skipsize(const QString &name, qint64 bytes) {
    co_await Statusmark(Outcome::Skipped, name + QStringLiteral(" (%1) Bytes wird übersprungen").arg(bytes),
                        name);
}

QCoro::Task<> Fetcher::Existsalready(const QString &name) {
    co_await Statusmark(Outcome::Exists,
                        QStringLiteral("Datei: ") + name + QStringLiteral(" existiert schon !"), name);
}

QCoro::Task<> Fetcher::Failed(const QString &name, const QString &message) {
    co_await Statusmark(Outcome::Failed, name + u' ' + message, name);
}

void Fetcher::Clearstrip() {
    m_view.Clearmarks();
    Offset = 0;
}

void Fetcher::Nextrow() {
    if (Offset < unsigned(Stripheight))
        ++Offset;
    else
        Clearstrip();
}

void Fetcher::httpWork(qint64 count) {
    m_view.Setstatus2(QStringLiteral("%1 von %2 Bytes empfangen").arg(count).arg(Filelen));
}

QCoro::Task<> Fetcher::Showimage(const QString &path) {
    QImage picture;
    const std::function<void()> decode = [&picture, path] { picture = Previewjpeg(path); };
    co_await Offthread(decode);
    m_view.Showpicture(picture);
}

qint64 Fetcher::Bodylimit() const {
    return std::max<qint64>(1000000, (qint64(m_settings.ValueInt(Number::Groesser)) + 1) * 1024);
}

QCoro::Task<Serveranswer> Fetcher::Askserver(const QString &name, const QString &url) {
    m_http.Setreadtimeout(m_settings.ValueInt(Number::Timeout));
    const Httpreply answer = co_await m_http.Head(url);
    Filelen = answer.contentlength;
    if (!answer.contenttype.toUpper().contains(QStringLiteral("IMAGE")) || answer.code != 200 ||
        Filelen <= 0) {
        co_await Notfound(name);
        co_return Serveranswer::Notfound;
    }
    const qint64 kbyte = Filelen / 1024;
    if (kbyte < m_settings.ValueInt(Number::Kleiner) || kbyte > m_settings.ValueInt(Number::Groesser)) {
        co_await Skipsize(name, Filelen);
        co_return Serveranswer::Outofsize;
    }
    co_return Serveranswer::Accepted;
}

QCoro::Task<std::unique_ptr<Fetchedbody>> Fetcher::Fetchbody(const QString &folder, const QString &name,
                                                             const QString &url) {
    auto body = std::make_unique<Fetchedbody>(folder, name);
    Htmlscan scan;
    const Http::Progress progress = [this](qint64 count) { httpWork(count); };
    // Once the body shows to be a page, the rest is not written: it is dropped anyway.
    const Http::Sink sink = [&scan, &body](QByteArrayView part) {
        scan.Feed(part);
        if (!scan.Found())
            body->Write(part);
    };
    const Httpreply answer = co_await m_http.Get(url, Bodylimit(), progress, sink);
    co_await Letpendingeventsrun();
    if (scan.Found()) {
        body.reset();
        co_await Notfound(name);
        co_return std::unique_ptr<Fetchedbody>();
    }
    if (Filelen >= 0 && answer.received != Filelen)
        throw Error(QStringLiteral("%1 Bytes empfangen, angekündigt waren %2 Bytes: nicht gespeichert")
                        .arg(answer.received)
                        .arg(Filelen));
    co_return body;
}

QCoro::Task<> Fetcher::Storeandshow(Fetchedbody &body, const QString &name) {
    co_await body.Store();
    if (Presence)
        Presence->Add(body.Path());
    co_await Showimage(body.Path());
    co_await Statusmark(Outcome::Stored,
                        QStringLiteral("Nur HTML: ") + name + QStringLiteral(" (%1) Bytes").arg(body.Size()),
                        name);
}

QCoro::Task<bool> Fetcher::Fetchimage(const QString &folder, const QString &name, const QString &url) {
    std::optional<QString> failure;
    try {
        const Serveranswer answer = co_await Askserver(name, url);
        if (answer == Serveranswer::Notfound)
            Lastok = false;
        if (answer != Serveranswer::Accepted)
            co_return false;
        m_view.Setstatus2(QStringLiteral("Downloadgröße: %1 Bytes").arg(Filelen));
        co_await Letpendingeventsrun();
        const std::unique_ptr<Fetchedbody> body = co_await Fetchbody(folder, name, url);
        if (!body) {
            Lastok = false;
            co_return false;
        }
        co_await Storeandshow(*body, name);
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    if (failure) {
        co_await Failed(name, *failure);
        co_await QCoro::sleepFor(100ms);
        co_return false;
    }
    m_view.Setdownloadurl(QStringLiteral("Geladen: ") + name);
    co_await Letpendingeventsrun();
    co_return true;
}
