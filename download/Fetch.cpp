#include "download/Fetch.h"

#include "base/Error.h"
#include "base/Files.h"
#include "download/Http.h"
#include "download/Preview.h"
#include "download/Statusview.h"
#include "settings/Settingsvalues.h"

#include <QDir>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

QCoro::Task<> Letpendingeventsrun() {
    co_await QCoro::sleepFor(0ms);
}

bool Containshtml(const QByteArray &bytes) {
    static constexpr char tag[] = "<HTML>";
    const qsizetype length = sizeof(tag) - 1;
    for (qsizetype i = bytes.indexOf('<'); i >= 0 && i + length <= bytes.size();
         i = bytes.indexOf('<', i + 1)) {
        qsizetype k = 1;
        while (k < length) {
            char c = bytes[i + k];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c != tag[k])
                break;
            ++k;
        }
        if (k == length)
            return true;
    }
    return false;
}

void Storefile(const QString &folder, const QString &name, const QByteArray &bytes) {
    QDir().mkpath(folder);
    Savebytes(folder + name, bytes);
}

Fetcher::Fetcher(Http &http, Statusview &view, Settingsvalues &settings)
    : m_http(http), m_view(view), m_settings(settings) {}

QCoro::Task<> Fetcher::Statusmark(const QColor &colour, const QString &text) {
    m_view.Mark(int(Offset), colour);
    co_await Letpendingeventsrun();
    m_view.Protocol(text);
    m_view.Setdownloadurl(text);
}

QCoro::Task<bool> Fetcher::Notfound(const QString &name) {
    co_await Statusmark(Outcome::Notfound, name + QStringLiteral(" wurde nicht gefunden"));
    co_return false;
}

QCoro::Task<> Fetcher::Skipsize(const QString &name, qint64 bytes) {
    co_await Statusmark(Outcome::Skipped, name + QStringLiteral(" (%1) Bytes wird übersprungen").arg(bytes));
}

QCoro::Task<> Fetcher::Existsalready(const QString &name) {
    co_await Statusmark(Outcome::Exists,
                        QStringLiteral("Datei: ") + name + QStringLiteral(" existiert schon !"));
}

QCoro::Task<> Fetcher::Failed(const QString &name, const QString &message) {
    co_await Statusmark(Outcome::Failed, name + u' ' + message);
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

void Fetcher::Showimage(const QString &path) {
    m_view.Showpicture(Previewjpeg(path));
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

QCoro::Task<std::optional<QByteArray>> Fetcher::Fetchbody(const QString &name, const QString &url) {
    const Http::Progress progress = [this](qint64 count) { httpWork(count); };
    Httpreply answer = co_await m_http.Get(url, Bodylimit(), progress);
    co_await Letpendingeventsrun();
    if (Containshtml(answer.body)) {
        co_await Notfound(name);
        co_return std::nullopt;
    }
    co_return std::move(answer.body);
}

QCoro::Task<> Fetcher::Storeandshow(const QString &folder, const QString &name, const QByteArray &body) {
    Storefile(folder, name, body);
    Showimage(folder + name);
    co_await Statusmark(Outcome::Stored,
                        QStringLiteral("Nur HTML: ") + name + QStringLiteral(" (%1) Bytes").arg(body.size()));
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
        const std::optional<QByteArray> body = co_await Fetchbody(name, url);
        if (!body) {
            Lastok = false;
            co_return false;
        }
        co_await Storeandshow(folder, name, *body);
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
