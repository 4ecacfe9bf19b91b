#pragma once
#include "base/Error.h"
#include "net/Netfailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <array>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>

typedef void CURL; // NOLINT(modernize-use-using): as curl.h declares it
struct curl_slist;

// One answer of the server.
struct Httpreply {
    int code = 0;              // the status code
    QString statusline;        // the server's own: "HTTP/1.0 404 File not found", "HTTP/2 200 OK"
    QString contenttype;       // the Content-Type text, empty when absent
    qint64 contentlength = -1; // the announced length, -1 when the answer gives none
    QByteArray body;           // the body's bytes as sent (GET without a sink only)
    qint64 received = 0;       // the number of body bytes received
    QString retryafter;        // the Retry-After header as sent, empty when absent
};

// A request's failure: the message says what went wrong; code is the answer's status code, or
// 0 when no answer came (connection refused, time-out, aborted); failure says why there was no
// usable answer, where the network is the reason.
class Httperror : public Error {
public:
    Httperror(QString message, int code, QString location = {})
        : Error(std::move(message)), m_code(code), m_location(std::move(location)) {}
    Httperror(QString message, int code, Netfailure failure)
        : Error(std::move(message)), m_code(code), m_failure(failure) {}
    int code() const { return m_code; }
    std::optional<Netfailure> failure() const { return m_failure; }
    // Where a redirect points, resolved against the request's address; empty otherwise.
    const QString &location() const { return m_location; }
    // The answer's Retry-After header (a 429 or 503 saying when to ask again); empty otherwise.
    const QString &retryafter() const { return m_retryafter; }
    void setRetryafter(const QString &value) { m_retryafter = value; }

private:
    int m_code;
    QString m_location;
    QString m_retryafter;
    std::optional<Netfailure> m_failure;
};

// How long a Retry-After value (seconds, or an HTTP date) asks to wait from now, in
// milliseconds; nothing when it is neither. A date in the past asks for no wait.
std::optional<qint64> Retrywait(const QString &value, const QDateTime &now);

// The HTTP client of one owner: one libcurl easy handle in the program's one pool (Curlpool),
// which keeps the connections, cookies (for the program run, shared by every client), name
// lookups and TLS sessions. HTTP/1.1, or HTTP/2 over TLS where Allowhttp2 says so; the
// environment's proxy (Environmentproxy); a user and password in an address log in; redirects
// never followed. Requests are awaited from coroutines: while one waits, the event loop serves
// the window.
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
    // the body goes there instead of into the reply, so memory stays bounded by curl's receive
    // buffer whatever the body's size.
    QCoro::Task<Httpreply> Get(QString url, qint64 limit = -1, Progress progress = {}, Sink sink = {},
                               Headercheck check = {});
    static constexpr qint64 Drainlimit = qint64(16) * 1024;
    // The most body bytes curl hands over at once.
    static constexpr qint64 Readbuffer = qint64(256) * 1024;
    // Bounds of an answer's head (status line, headers, folded lines, trailers).
    static constexpr qsizetype Headlinelimit = qsizetype(64) * 1024;
    static constexpr qsizetype Headlimit = qsizetype(256) * 1024;

    // Whether requests over TLS may speak HTTP/2 (a run on several connections: they then share
    // a connection, up to the server's stream limit). Off: HTTP/1.1 only.
    void Allowhttp2(bool allow) { m_http2 = allow; }
    // The most connections to one server that the program's clients keep at once.
    static void Setmostconnections(int perhost);
    // Ends the request under way with an error; nothing when idle.
    void Abort();
    // A request still running at deadline ends with "Anfrage abgebrochen", and so does every
    // request started after it, until a later deadline (or Forever) is set.
    void Setdeadline(QDeadlineTimer deadline);
    bool Busy() const { return m_running; }

private:
    enum class Verb { Head, Get };
    enum class Stop {
        None,
        Connecttimeout,
        Timeout,
        Toolong,
        Toolarge,
        Aborted,
        Sinkfailed,
        Corrupted,
        Headtoolarge
    };
    struct Transfer;
    QCoro::Task<Httpreply> Send(Verb verb, QString url, qint64 limit, Progress progress, Sink sink,
                                Headercheck check);
    void Prepare(Verb verb, const QUrl &url);
    void Stopreply(Stop reason);
    void Stoplater(quint64 serial);
    void Armdeadline();
    void Finish(int result);
    static size_t Headercallback(char *data, size_t size, size_t count, void *http);
    static size_t Writecallback(char *data, size_t size, size_t count, void *http);
    static int Prerequestcallback(void *http, char *, char *, int, int);
    static size_t Take(void *http, bool (Http::*step)(QByteArrayView), const char *data, size_t length);
    bool Header(QByteArrayView line);
    bool Body(QByteArrayView part);
    bool Judgeheaders(Transfer &transfer);
    void Alive();

    // Resumes the coroutine waiting in Send once the transfer has ended.
    struct Ended {
        Http *http;
        bool await_ready() const noexcept { return !http->m_running; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { http->m_waiting = waiting; }
        void await_resume() const noexcept {}
    };

    CURL *m_easy = nullptr;
    curl_slist *m_headers = nullptr;
    bool m_http2 = false;
    bool m_running = false;
    bool m_connected = false; // the request is sent: the read time-out counts
    std::coroutine_handle<> m_waiting;
    Transfer *m_transfer = nullptr; // the request under way
    Stop m_stop = Stop::None;
    int m_result = 0;                    // curl's result of the ended transfer
    std::array<char, 256> m_curlerror{}; // curl's message on it (CURL_ERROR_SIZE)
    int m_timeout = 1000;
    int m_connecttimeout = Connectbound;
    qint64 m_requestbound = 0;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    QTimer m_deadlinetimer;
    QTimer m_silence; // the connection's bound, then the read time-out
    QTimer m_whole;   // the request's bound
};
