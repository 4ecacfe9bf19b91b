#pragma once
#include "base/Error.h"
#include "download/Directhttp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>

class QNetworkReply;
class QTimer;

// One answer of the server.
struct Httpreply {
    int code = 0;              // the status code
    QString statusline;        // "HTTP/1.1 200 OK"
    QString contenttype;       // the Content-Type text, empty when absent
    qint64 contentlength = -1; // the announced length, -1 when the answer gives none
    QByteArray body;           // the body's bytes as sent (GET without a sink only)
    qint64 received = 0;       // the number of body bytes received
};

// A request's failure: the message says what went wrong; code is the answer's status code, or
// 0 when no answer came (connection refused, time-out, aborted).
class Httperror : public Error {
public:
    Httperror(QString message, int code, QString location = {})
        : Error(std::move(message)), m_code(code), m_location(std::move(location)) {}
    int code() const { return m_code; }
    // Where a redirect points, resolved against the request's address; empty otherwise.
    const QString &location() const { return m_location; }

private:
    int m_code;
    QString m_location;
};

// The HTTP client of one owner. HTTP/1.1 (HTTP/2 over TLS where Sharehttp2 allows), the environment's proxy
// (Environmentproxy), cookies kept for the program run, the connection kept alive between requests to one
// server, redirects never followed. Plain http without a proxy goes through Directhttp, the rest
// through Qt's client; the rules below hold for both. Requests are awaited from coroutines: while one waits,
// the event loop serves the window.
//
// Errors are raised as Httperror: a failed connection, a time-out, a redirect status (3xx
// other than 304) and a status of 400 or above, whose message is the status line
// ("HTTP/1.1 404 Not Found"). Other answers return normally.
class Http : public QObject {
    Q_OBJECT
public:
    explicit Http(QObject *parent = nullptr);
    ~Http() override;

    // Longest wait for the next sign of the server once the request is sent (header, body
    // bytes), in milliseconds. A value of 0 or less would wait for ever and is taken as
    // Longestwait.
    void Setreadtimeout(int milliseconds);
    static constexpr int Longestwait = 60000;
    // Longest wait for the connection (name lookup, TCP connect with its retries, TLS
    // handshake) before the request is sent. A lost SYN alone costs a second.
    void Setconnecttimeout(int milliseconds) { m_connecttimeout = std::max(1, milliseconds); }
    static constexpr int Connectbound = 30000;
    // Longest time one request may take as a whole, however steadily its body arrives; 0 or
    // less for none.
    void Setrequestbound(qint64 milliseconds) { m_requestbound = milliseconds; }

    // Called with the number of body bytes received so far by the request it was given to.
    using Progress = std::function<void(qint64 received)>;
    // Takes each part of the body as it arrives, in order. An exception it throws ends the
    // request and is raised by Get.
    using Sink = std::function<void(QByteArrayView part)>;
    // Sees the answer's status line and headers (no body yet) once they are there, before any
    // of the body is read, after the status rules below let them through. An exception it
    // (or those rules) throws ends the request and is raised by Get; a short announced body
    // (up to Drainlimit) is read and dropped first, so that the connection stays open for the
    // next request; a longer one, or one without a length, is not read (the connection closes).
    using Headercheck = std::function<void(const Httpreply &headers)>;

    QCoro::Task<Httpreply> Head(QString url);
    // limit >= 0 refuses a body longer than limit bytes: receiving stops there and an error is
    // raised. progress, when given, hears of every part of the body that arrives. With a sink
    // the body goes there instead of into the reply, so memory stays bounded by Readbuffer
    // whatever the body's size.
    QCoro::Task<Httpreply> Get(QString url, qint64 limit = -1, Progress progress = {}, Sink sink = {},
                               Headercheck check = {});
    static constexpr qint64 Drainlimit = 16 * 1024;
    // The most body bytes held in memory at once while a body is passed to a sink.
    static constexpr qint64 Readbuffer = 256 * 1024;

    // The clients of a run on several connections: each may speak HTTP/2 over TLS, and once
    // one of them is answered over HTTP/2, all send through first's connections from then on,
    // so that their requests share one connection (up to the server's stream limit). first
    // outlives them; nullptr: HTTP/1.1 only, on the client's own connections.
    void Sharehttp2(Http *first);
    // Ends the request under way with an error; nothing when idle.
    void Abort();
    // A request still running at deadline ends with "Anfrage abgebrochen", and so does every
    // request started after it, until a later deadline (or Forever) is set.
    void Setdeadline(QDeadlineTimer deadline);
    bool Busy() const { return !m_reply.isNull(); }
    // Every request through Qt's client, plain http too (to compare the two).
    void Useqtclient(bool on) { m_qtclient = on; }

private:
    enum class Verb { Head, Get };
    enum class Stop { None, Connecttimeout, Timeout, Toolong, Toolarge, Aborted, Sinkfailed, Refused };
    QCoro::Task<Httpreply> Send(Verb verb, QString url, qint64 limit, Progress progress, Sink sink,
                                Headercheck check);
    void Stopreply(Stop reason);
    void Armdeadline();

    QNetworkAccessManager m_manager;
    Directhttp m_direct;
    bool m_qtclient = false;
    Http *m_first = nullptr;  // see Sharehttp2
    bool m_http2seen = false; // (of a first) a client was answered over HTTP/2
    QPointer<QNetworkReply> m_reply;
    Stop m_stop = Stop::None;
    int m_timeout = 1000;
    int m_connecttimeout = Connectbound;
    qint64 m_requestbound = 0;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    QTimer *m_deadlinetimer = nullptr;
};
