#include "download/Http.h"

#include "download/Proxy.h"

#include <QHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <utility>

#include <qcoro/qcoronetworkreply.h>

Http::Http(QObject *parent) : QObject(parent) {
    m_manager.setProxyFactory(new Environmentproxies); // the manager owns it
    // Qt's client for plain http too: a way round should a server trip the direct client.
    m_qtclient = qEnvironmentVariableIsSet("ORBELIN_QTHTTP");
    // The default cookie jar keeps cookies in memory for the program run.
}

Http::~Http() {
    // A window never lets a run outlive its client; should it happen, the reply goes quietly
    // instead of resuming a run whose owner is being destroyed.
    if (m_reply) {
        m_reply->disconnect();
        m_reply->abort();
        delete m_reply;
    }
}

void Http::Setreadtimeout(int milliseconds) {
    m_timeout = milliseconds > 0 ? milliseconds : Longestwait;
}

QCoro::Task<Httpreply> Http::Head(QString url) {
    return Send(Verb::Head, std::move(url), -1, {}, {}, {});
}

QCoro::Task<Httpreply> Http::Get(QString url, qint64 limit, Progress progress, Sink sink, Headercheck check) {
    return Send(Verb::Get, std::move(url), limit, std::move(progress), std::move(sink), std::move(check));
}

namespace {
// The usual reason phrase of an HTTP status.
QString Reasonphrase(int code) {
    static const QHash<int, const char *> phrases{
        {200, "OK"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {206, "Partial Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {408, "Request Timeout"},
        {410, "Gone"},
        {416, "Range Not Satisfiable"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    return QString::fromLatin1(phrases.value(code, ""));
}

// The status line and headers of reply as far as they are there.
void Readheaders(QNetworkReply *reply, Httpreply &answer) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.code = status.isValid() ? status.toInt() : 0;
    QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (reason.isEmpty()) // HTTP/2 sends none: the line names the status as HTTP/1.1 does
        reason = Reasonphrase(answer.code);
    answer.statusline = QStringLiteral("HTTP/1.1 %1 %2").arg(answer.code).arg(reason);
    answer.contenttype = QString::fromLatin1(reply->rawHeader("Content-Type"));
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    answer.contentlength = length.isValid() ? length.toLongLong() : -1;
}

// A redirect (3xx but 304) or a status of 400 and above is an error with the status line.
void Checkstatus(QNetworkReply *reply, const Httpreply &answer) {
    const int code = answer.code;
    if (code >= 300 && code < 400 && code != 304) {
        const QUrl target = reply->header(QNetworkRequest::LocationHeader).toUrl();
        throw Httperror(answer.statusline, code,
                        target.isEmpty() ? QString() : reply->url().resolved(target).toString());
    }
    if (code >= 400)
        throw Httperror(answer.statusline, code);
}

struct Pendingcheck {
    Http::Headercheck check;
    bool done;
};

// The headers as far as they are there, through the status rules and check; what either
// threw, or nothing.
std::exception_ptr Runheadercheck(QNetworkReply *reply, const Http::Headercheck &check) {
    try {
        Httpreply headers;
        Readheaders(reply, headers);
        Checkstatus(reply, headers);
        check(headers);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}
} // namespace

void Http::Sharehttp2(Http *first) {
    m_first = first;
    if (first)
        first->m_http2seen = false; // a new walk: the server may have changed
}

void Http::Abort() {
    Stopreply(Stop::Aborted);
}

void Http::Setdeadline(QDeadlineTimer deadline) {
    m_deadline = deadline;
    Armdeadline();
}

void Http::Armdeadline() {
    if (!m_deadlinetimer) {
        m_deadlinetimer = new QTimer(this);
        m_deadlinetimer->setSingleShot(true);
        connect(m_deadlinetimer, &QTimer::timeout, this, [this] {
            m_deadline = QDeadlineTimer(0); // a coarse timer may fire a little early
            Stopreply(Stop::Aborted);
        });
    }
    if (m_deadline.isForever())
        m_deadlinetimer->stop();
    else
        m_deadlinetimer->start(int(std::clamp<qint64>(m_deadline.remainingTime(), 0, INT_MAX)));
}

void Http::Stopreply(Stop reason) {
    if (!m_reply || (m_stop != Stop::None && m_stop != Stop::Refused))
        return;
    // A refused answer whose body is being dropped keeps its refusal when it stalls.
    if (m_stop == Stop::None)
        m_stop = reason;
    // Queued: aborting finishes the reply, which resumes the waiting run; that must not
    // happen inside the signal that asked for the stop.
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

QCoro::Task<Httpreply> Http::Send(Verb verb, QString url, qint64 limit, Progress progress, Sink sink,
                                  Headercheck check) {
    if (m_reply)
        throw Httperror(QStringLiteral("Es läuft schon eine Anfrage"), 0);
    if (m_deadline.hasExpired())
        throw Httperror(QStringLiteral("Anfrage abgebrochen"), 0);

    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const bool tls = request.url().scheme() == QLatin1String("https");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, m_first && tls);
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    // Without this Qt asks for compressed bodies and unpacks them: the stored bytes and the
    // announced length would no longer be the server's.
    request.setRawHeader("Accept-Encoding", "identity");

    m_stop = Stop::None;
    QNetworkAccessManager &manager = m_first && tls && m_first->m_http2seen ? m_first->m_manager : m_manager;
    QNetworkReply *reply = nullptr;
    if (!m_qtclient && Directhttp::Carries(request.url()))
        reply = m_direct.Start(verb == Verb::Head, request, m_manager.cookieJar());
    else
        reply = verb == Verb::Head ? manager.head(request) : manager.get(request);
    m_reply = reply;
    reply->setReadBufferSize(Readbuffer); // the server waits while the run cannot take more

    // Until the request is sent, the connection's bound; from then on the read time-out,
    // restarted by every sign of life, so a slow but steady transfer goes on while a silent
    // server ends the request.
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(m_connecttimeout);
    bool connected = false;
    connect(&silence, &QTimer::timeout, this,
            [this, &connected] { Stopreply(connected ? Stop::Timeout : Stop::Connecttimeout); });
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    auto alive = [this, &connected, &silence] {
        connected = true;
        silence.setInterval(m_timeout);
        silence.start();
    };

    Httpreply answer;
    std::exception_ptr sinkfailure;
    // Each part of the body: counted and bounded, then kept or handed to the sink. The body of
    // an answer that is not a success is never handed on; the request fails anyway.
    auto stop = [this](Stop reason) {
        if (m_reply)
            Stopreply(reason);
        else if (m_stop == Stop::None)
            m_stop = reason; // the rest read after the reply finished
    };
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    auto take = [&, reply](const QByteArray &part) {
        if (part.isEmpty() || m_stop != Stop::None)
            return;
        answer.received += part.size();
        if (limit >= 0 && answer.received > limit) {
            stop(Stop::Toolarge);
            return;
        }
        if (!sink) {
            answer.body += part;
            return;
        }
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code < 200 || code > 299)
            return;
        try {
            sink(part);
        } catch (...) {
            sinkfailure = std::current_exception();
            stop(Stop::Sinkfailed);
        }
    };
    connect(reply, &QNetworkReply::requestSent, this, alive);
    connect(reply, &QNetworkReply::metaDataChanged, this, alive);
    if (check) {
        // Once, before the first body byte is taken (readyRead comes after the headers).
        auto pending = std::make_shared<Pendingcheck>(Pendingcheck{std::move(check), false});
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, &sinkfailure, reply, pending] {
            if (pending->done || m_stop != Stop::None)
                return;
            pending->done = true;
            if (std::exception_ptr failure = Runheadercheck(reply, pending->check)) {
                sinkfailure = failure;
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid() && length.toLongLong() <= Drainlimit)
                    m_stop = Stop::Refused; // read to its end and dropped: the connection stays
                else
                    Stopreply(Stop::Sinkfailed);
            }
        });
    }
    connect(reply, &QNetworkReply::readyRead, this, [&, reply] {
        alive();
        take(reply->readAll());
    });
    if (progress) {
        connect(reply, &QNetworkReply::downloadProgress, this, [this, &progress](qint64 received, qint64) {
            if (m_stop == Stop::None)
                progress(received);
        });
    }
    silence.start();
    QTimer whole;
    if (m_requestbound > 0) {
        whole.setSingleShot(true);
        connect(&whole, &QTimer::timeout, this, [this] { Stopreply(Stop::Toolong); });
        whole.start(int(std::min<qint64>(m_requestbound, INT_MAX)));
    }

    co_await reply;

    silence.stop();
    whole.stop();
    reply->disconnect(this);
    reply->deleteLater();
    m_reply = nullptr;

    Readheaders(reply, answer);
    if (m_first && reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool())
        m_first->m_http2seen = true;

    switch (m_stop) {
    case Stop::Connecttimeout:
        throw Httperror(QStringLiteral("Zeitüberschreitung: keine Verbindung zum Server innerhalb von %1 s")
                            .arg(m_connecttimeout / 1000.0),
                        0);
    case Stop::Toolong:
        throw Httperror(QStringLiteral("Die Übertragung dauert länger als %1 Minuten: abgebrochen")
                            .arg(double(m_requestbound) / 60000.0),
                        0);
    case Stop::Timeout:
        throw Httperror(
            QStringLiteral("Zeitüberschreitung: keine Antwort vom Server innerhalb von %1 ms").arg(m_timeout),
            0);
    case Stop::Toolarge:
        throw Httperror(QStringLiteral("Die Antwort ist größer als %1 Bytes").arg(limit), answer.code);
    case Stop::Aborted:
        throw Httperror(QStringLiteral("Anfrage abgebrochen"), 0);
    case Stop::Sinkfailed:
    case Stop::Refused:
        std::rethrow_exception(sinkfailure);
    case Stop::None:
        break;
    }
    const int code = answer.code;
    Checkstatus(reply, answer);
    if (reply->error() != QNetworkReply::NoError)
        throw Httperror(reply->errorString(), code);
    take(reply->readAll());
    if (m_stop == Stop::Toolarge)
        throw Httperror(QStringLiteral("Die Antwort ist größer als %1 Bytes").arg(limit), code);
    if (m_stop == Stop::Sinkfailed)
        std::rethrow_exception(sinkfailure);
    co_return answer;
}
