#include "download/Http.h"

#include "app/Error.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

Http::Http(QObject *parent) : QObject(parent) {
    m_manager.setProxy(QNetworkProxy::NoProxy);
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

QCoro::Task<> Http::Head(const QString &url) {
    co_await Send(Verb::Head, url, -1);
}

QCoro::Task<QByteArray> Http::Get(const QString &url, qint64 limit) {
    co_return co_await Send(Verb::Get, url, limit);
}

void Http::Abort() {
    Stopreply(Stop::Aborted);
}

void Http::Stopreply(Stop reason) {
    if (!m_reply || m_stop != Stop::None)
        return;
    m_stop = reason;
    // Queued: aborting finishes the reply, which resumes the waiting run; that must not
    // happen inside the signal that asked for the stop.
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

QCoro::Task<QByteArray> Http::Send(Verb verb, const QString &url, qint64 limit) {
    if (m_reply)
        throw Error(QStringLiteral("Es läuft schon eine Anfrage"));

    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    // Without this Qt asks for compressed bodies and unpacks them: the stored bytes and the
    // announced length would no longer be the server's.
    request.setRawHeader("Accept-Encoding", "identity");

    m_code = 0;
    m_contenttype.clear();
    m_length = -1;
    m_stop = Stop::None;
    QNetworkReply *reply = verb == Verb::Head ? m_manager.head(request) : m_manager.get(request);
    m_reply = reply;

    // The read time-out: restarted by every sign of life, so a slow but steady transfer goes
    // on while a silent server, or a connect that hangs, ends the request.
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(m_timeout);
    connect(&silence, &QTimer::timeout, this, [this] { Stopreply(Stop::Timeout); });

    QByteArray body;
    connect(reply, &QNetworkReply::metaDataChanged, &silence, qOverload<>(&QTimer::start));
    connect(reply, &QNetworkReply::readyRead, this, [&, reply] {
        silence.start();
        if (m_stop != Stop::None)
            return;
        body += reply->readAll();
        if (limit >= 0 && body.size() > limit)
            Stopreply(Stop::Toolarge);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, verb](qint64 received, qint64) {
        if (m_onwork && verb == Verb::Get && m_stop == Stop::None)
            m_onwork(received);
    });
    silence.start();

    co_await reply;

    silence.stop();
    reply->disconnect(this);
    reply->deleteLater();
    m_reply = nullptr;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_code = status.isValid() ? status.toInt() : 0;
    m_contenttype = QString::fromLatin1(reply->rawHeader("Content-Type"));
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    m_length = length.isValid() ? length.toLongLong() : -1;

    switch (m_stop) {
    case Stop::Timeout:
        throw Error(QStringLiteral("Zeitüberschreitung: keine Antwort vom Server innerhalb von %1 ms")
                        .arg(m_timeout));
    case Stop::Toolarge:
        throw Error(QStringLiteral("Die Antwort ist größer als %1 Bytes").arg(limit));
    case Stop::Aborted:
        throw Error(QStringLiteral("Anfrage abgebrochen"));
    case Stop::None:
        break;
    }
    if (m_code >= 400 || (m_code >= 300 && m_code < 400 && m_code != 304)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw Error(QStringLiteral("HTTP/1.1 %1 %2").arg(m_code).arg(reason));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw Error(reply->errorString());
    body += reply->readAll();
    co_return body;
}
