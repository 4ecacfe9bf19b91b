#include "net/Http.h"

#include "net/Curlpool.h"
#include "net/Proxy.h"

#include <QHash>
#include <QLocale>
#include <QUrl>

#include <curl/curl.h>

#include <climits>
#include <string_view>
#include <utility>

namespace {
// The usual reason phrase of an HTTP status, for a status line that has none (HTTP/2 sends none).
QByteArray Reasonphrase(int code) {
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
        {407, "Proxy Authentication Required"},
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
    return phrases.value(code, "");
}

// A redirect (3xx but 304) or a status of 400 and above is an error with the status line.
void Checkstatus(const Httpreply &answer, const QUrl &url, const QString &location) {
    const int code = answer.code;
    if (code >= 300 && code < 400 && code != 304)
        throw Httperror(answer.statusline, code,
                        location.isEmpty() ? QString() : url.resolved(QUrl(location)).toString());
    if (code >= 400) {
        Httperror error(answer.statusline, code);
        error.setRetryafter(answer.retryafter);
        throw error;
    }
}

// The built-in places of the trusted certificates, before SSL_CERT_FILE or SSL_CERT_DIR change them.
struct Truststore {
    QByteArray file, folder;
};
const Truststore &Builtintrust(CURL *easy) {
    static const Truststore store = [easy] {
        Truststore found;
        char *file = nullptr;
        char *folder = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &file) == CURLE_OK && file)
            found.file = file;
        if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &folder) == CURLE_OK && folder)
            found.folder = folder;
        return found;
    }();
    return store;
}

void Setstring(CURL *easy, CURLoption option, const QByteArray &value) {
    curl_easy_setopt(easy, option, value.isEmpty() ? nullptr : value.constData());
}
} // namespace

// What one request has heard so far.
struct Http::Transfer {
    Verb verb = Verb::Get;
    QUrl url;
    qint64 limit = -1;
    Progress progress;
    Sink sink;
    Headercheck check;
    Httpreply answer;    // of the latest head block (an interim or challenge answer is replaced)
    QString location;    // the Location header
    QByteArray lastname; // the header a folded line continues
    qsizetype headbytes = 0;
    bool framed = false;  // a Transfer-Encoding frames the body: any Content-Length is void
    bool judged = false;  // status rules and check applied
    bool refused = false; // they failed: the short body is read and dropped
    std::exception_ptr failure;
    quint64 serial = 0;
};

void Http::Setmostconnections(int perhost) {
    Curlpool::Instance().Setmostconnections(perhost);
}

Http::Http(QObject *parent) : QObject(parent) {
    Curlpool &pool = Curlpool::Instance();
    m_easy = curl_easy_init();
    Builtintrust(m_easy);
    curl_easy_setopt(m_easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(m_easy, CURLOPT_SHARE, pool.Share());
    curl_easy_setopt(m_easy, CURLOPT_COOKIEFILE, ""); // cookies in memory, for the program run
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_easy, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    // Accept as designed; identity so that the stored bytes and the announced length are the
    // server's; no Expect; transfer codings (RFC 9112 6.1) are undone without asking for them
    // with a TE line, and a coding curl does not know fails the transfer.
    for (const char *line : {"Accept: text/html, */*", "Accept-Encoding: identity", "Expect:", "TE:"})
        m_headers = curl_slist_append(m_headers, line);
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    curl_easy_setopt(m_easy, CURLOPT_TRANSFER_ENCODING, 1L);
    curl_easy_setopt(m_easy, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    curl_easy_setopt(m_easy, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
    curl_easy_setopt(m_easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, long(Readbuffer));
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_curlerror.data());
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &Http::Headercallback);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &Http::Writecallback);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, &Http::Prerequestcallback);
    curl_easy_setopt(m_easy, CURLOPT_PREREQDATA, this);

    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this,
            [this] { Stopreply(m_connected ? Stop::Timeout : Stop::Connecttimeout); });
    m_whole.setSingleShot(true);
    connect(&m_whole, &QTimer::timeout, this, [this] { Stopreply(Stop::Toolong); });
    m_deadlinetimer.setSingleShot(true);
    connect(&m_deadlinetimer, &QTimer::timeout, this, [this] {
        m_deadline = QDeadlineTimer(0); // a coarse timer may fire a little early
        Stopreply(Stop::Aborted);
    });
}

Http::~Http() {
    // A window never lets a run outlive its client; should it happen, the transfer ends quietly
    // instead of resuming a run whose owner is being destroyed.
    Curlpool::Instance().Remove(m_easy);
    curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headers);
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

void Http::Abort() {
    Stopreply(Stop::Aborted);
}

void Http::Setdeadline(QDeadlineTimer deadline) {
    m_deadline = deadline;
    Armdeadline();
}

void Http::Armdeadline() {
    if (m_deadline.isForever())
        m_deadlinetimer.stop();
    else
        m_deadlinetimer.start(int(std::clamp<qint64>(m_deadline.remainingTime(), 0, INT_MAX)));
}

// The waiting request resumes from the event loop, never inside the call that asked for the
// stop. Asked from inside a curl callback (a check or sink that cancels the run), the transfer's
// own callbacks refuse what comes next and curl ends it; otherwise it leaves the pool now.
void Http::Stopreply(Stop reason) {
    if (!m_running || !m_transfer)
        return;
    if (m_stop == Stop::None)
        m_stop = reason;
    Stoplater(m_transfer->serial);
}

void Http::Stoplater(quint64 serial) {
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (!m_running || !m_transfer || m_transfer->serial != serial)
                return; // ended meanwhile
            if (Curlpool::Instance().Inside()) {
                Stoplater(serial); // a callback lets events run: not from in there
                return;
            }
            Curlpool::Instance().Remove(m_easy);
            Finish(CURLE_ABORTED_BY_CALLBACK);
        },
        Qt::QueuedConnection);
}

void Http::Finish(int result) {
    m_result = result;
    m_running = false;
    m_silence.stop();
    m_whole.stop();
    if (m_waiting)
        std::exchange(m_waiting, {}).resume();
}

void Http::Alive() {
    m_connected = true;
    m_silence.start(m_timeout);
}

int Http::Prerequestcallback(void *http, char *, char *, int, int) {
    static_cast<Http *>(http)->Alive(); // connected: from now on the read time-out
    return CURL_PREREQFUNC_OK;
}

// Hands curl's bytes to step; all taken, or none to make curl end the transfer. A transfer asked
// to stop (from its own check or sink, or by a stop meanwhile) takes nothing more.
size_t Http::Take(void *http, bool (Http::*step)(QByteArrayView), const char *data, size_t length) {
    auto *self = static_cast<Http *>(http);
    const bool taken = self->m_stop == Stop::None && (self->*step)(QByteArrayView(data, qsizetype(length)));
    return taken && self->m_stop == Stop::None ? length : 0;
}

size_t Http::Headercallback(char *data, size_t size, size_t count, void *http) {
    return Take(http, &Http::Header, data, size * count);
}

size_t Http::Writecallback(char *data, size_t size, size_t count, void *http) {
    return Take(http, &Http::Body, data, size * count);
}

// One line of an answer's head, as curl hands them: status lines (of interim answers and
// challenges too), headers, folded lines, the empty line, trailers. Only the few headers the
// program reads are kept, so the work is linear in the head whatever the server sends.
bool Http::Header(QByteArrayView line) {
    Transfer &transfer = *m_transfer;
    Alive();
    transfer.headbytes += line.size();
    if (line.size() > Headlinelimit || transfer.headbytes > Headlimit) {
        m_stop = Stop::Headtoolarge;
        return false;
    }
    if (line.contains('\0')) {
        m_stop = Stop::Corrupted;
        return false;
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    Httpreply &answer = transfer.answer;
    if (line.startsWith("HTTP/")) {
        answer = Httpreply();
        transfer.location.clear();
        transfer.lastname.clear();
        transfer.framed = false;
        const QByteArray status = line.toByteArray().simplified();
        const QList<QByteArray> words = status.split(' ');
        answer.code = words.value(1).toInt();
        QByteArray text = words.value(0) + ' ' + words.value(1) + ' ';
        const qsizetype reason = words.value(0).size() + words.value(1).size() + 2;
        text += reason < status.size() ? status.mid(reason) : Reasonphrase(answer.code);
        answer.statusline = QString::fromLatin1(text.trimmed());
        return true;
    }
    if (answer.statusline.isEmpty()) { // curl takes "http/1.1" too; HTTP names itself in capitals
        m_stop = Stop::Corrupted;
        return false;
    }
    if (line.isEmpty())
        return true;
    QByteArray value;
    QByteArray name;
    if (line.front() == ' ' || line.front() == '\t') { // folded: continues the last header
        name = transfer.lastname;
        value = ' ' + line.trimmed().toByteArray();
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return true;
        name = line.first(colon).trimmed().toByteArray().toLower();
        value = line.sliced(colon + 1).trimmed().toByteArray();
        transfer.lastname = name;
    }
    if (name == "content-type") {
        const bool again = !answer.contenttype.isEmpty() && line.front() != ' ' && line.front() != '\t';
        answer.contenttype += (again ? QStringLiteral(", ") : QString()) + QString::fromLatin1(value);
    } else if (name == "content-length" && !transfer.framed) {
        bool number = false;
        const qint64 announced = value.toLongLong(&number);
        if (!number || announced < 0)
            return true; // no length the program can use: the body ends as HTTP frames it
        if (answer.contentlength >= 0 && answer.contentlength != announced) {
            m_stop = Stop::Corrupted; // which of two lengths frames the body is anyone's guess
            return false;
        }
        answer.contentlength = announced;
    } else if (name == "location") {
        transfer.location += QString::fromLatin1(value);
    } else if (name == "retry-after") {
        answer.retryafter += QString::fromLatin1(value);
    } else if (name == "transfer-encoding") {
        transfer.framed = true; // RFC 9112 6.3: the coding frames the body, not a length
        answer.contentlength = -1;
        // Chunked frames the body and must come last (RFC 9112 6.1); the codings before it are undone by
        // curl.
        const QList<QByteArray> codings = value.toLower().split(',');
        for (qsizetype i = 0; i < codings.size(); ++i) {
            if (codings[i].trimmed() == "chunked" && i + 1 < codings.size()) {
                m_stop = Stop::Corrupted;
                return false;
            }
        }
    }
    return true;
}

// The status rules and the check on the whole head, once, before the first body byte (or at the
// end, for an answer without one).
bool Http::Judgeheaders(Transfer &transfer) {
    transfer.judged = true;
    try {
        Checkstatus(transfer.answer, transfer.url, transfer.location);
        if (transfer.check)
            transfer.check(transfer.answer);
    } catch (...) {
        transfer.failure = std::current_exception();
        const qint64 length = transfer.answer.contentlength;
        if (length >= 0 && length <= Drainlimit) {
            transfer.refused = true; // read to its end and dropped: the connection stays
            return true;
        }
        m_stop = Stop::Sinkfailed;
        return false;
    }
    return true;
}

// Each part of the body: counted and bounded, then kept or handed to the sink. The body of an
// answer that is not a success is never handed on; the request fails anyway.
bool Http::Body(QByteArrayView part) {
    Transfer &transfer = *m_transfer;
    Alive();
    if (!transfer.judged && !Judgeheaders(transfer))
        return false;
    if (transfer.refused || part.isEmpty())
        return true;
    Httpreply &answer = transfer.answer;
    answer.received += part.size();
    if (transfer.limit >= 0 && answer.received > transfer.limit) {
        m_stop = Stop::Toolarge;
        return false;
    }
    if (!transfer.sink) {
        answer.body += part;
    } else if (answer.code >= 200 && answer.code <= 299) {
        try {
            transfer.sink(part);
        } catch (...) {
            transfer.failure = std::current_exception();
            m_stop = Stop::Sinkfailed;
            return false;
        }
    }
    if (transfer.progress)
        transfer.progress(answer.received);
    return true;
}

void Http::Prepare(Verb verb, const QUrl &url) {
    curl_easy_setopt(m_easy, CURLOPT_URL, url.toEncoded().constData());
    if (verb == Verb::Head)
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    else
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    const bool http2 = m_http2 && url.scheme() == QLatin1String("https");
    curl_easy_setopt(m_easy, CURLOPT_HTTP_VERSION,
                     long(http2 ? CURL_HTTP_VERSION_2TLS : CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(m_easy, CURLOPT_PIPEWAIT, long(http2));
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_connecttimeout));
    // The environment's proxy by the program's rules; an empty text keeps curl from reading it.
    curl_easy_setopt(m_easy, CURLOPT_PROXY, Environmentproxy(url).toUtf8().constData());
    curl_easy_setopt(m_easy, CURLOPT_NOPROXY, ""); // decided above, by the program's rules
    // The trusted certificates as OpenSSL programs find them: SSL_CERT_FILE and SSL_CERT_DIR
    // name others than the system's.
    const Truststore &builtin = Builtintrust(m_easy);
    const QByteArray file = qgetenv("SSL_CERT_FILE");
    const QByteArray folder = qgetenv("SSL_CERT_DIR");
    const bool own = !file.isEmpty() || !folder.isEmpty();
    Setstring(m_easy, CURLOPT_CAINFO, own ? file : builtin.file);
    Setstring(m_easy, CURLOPT_CAPATH, own ? folder : builtin.folder);
}

QCoro::Task<Httpreply> Http::Send(Verb verb, QString url, qint64 limit, Progress progress, Sink sink,
                                  Headercheck check) {
    if (m_running)
        throw Httperror(QStringLiteral("Es läuft schon eine Anfrage"), 0);
    if (m_deadline.hasExpired())
        throw Httperror(QStringLiteral("Anfrage abgebrochen"), 0, Netfailure::Aborted);

    static quint64 serials = 0;
    Transfer transfer;
    transfer.verb = verb;
    transfer.url = QUrl(url);
    transfer.limit = limit;
    transfer.progress = std::move(progress);
    transfer.sink = std::move(sink);
    transfer.check = std::move(check);
    transfer.serial = ++serials;
    m_transfer = &transfer;
    Prepare(verb, transfer.url);
    m_curlerror.fill('\0');
    m_stop = Stop::None;
    m_connected = false;
    m_running = true;
    // Until the request is sent, the connection's bound; from then on the read time-out,
    // restarted by every sign of life, so a slow but steady transfer goes on while a silent
    // server ends the request.
    m_silence.start(m_connecttimeout);
    if (m_requestbound > 0)
        m_whole.start(int(std::min<qint64>(m_requestbound, INT_MAX)));
    if (!Curlpool::Instance().Add(m_easy, [this](CURLcode result) { Finish(result); }))
        Finish(CURLE_FAILED_INIT); // the program is ending: nothing runs any more

    co_await Ended{this};

    m_transfer = nullptr;
    Httpreply &answer = transfer.answer;
    const int code = answer.code;
    if (transfer.refused) // a refused answer whose body is being dropped keeps its refusal when it stalls
        std::rethrow_exception(transfer.failure);
    if (m_stop == Stop::None && m_result == CURLE_OPERATION_TIMEDOUT) // curl's bound came first
        m_stop = m_connected ? Stop::Timeout : Stop::Connecttimeout;
    switch (m_stop) {
    case Stop::Connecttimeout:
        throw Httperror(QStringLiteral("Zeitüberschreitung: keine Verbindung zum Server innerhalb von %1 s")
                            .arg(m_connecttimeout / 1000.0),
                        0, Netfailure::Connecttimeout);
    case Stop::Toolong:
        throw Httperror(QStringLiteral("Die Übertragung dauert länger als %1 Minuten: abgebrochen")
                            .arg(double(m_requestbound) / 60000.0),
                        0, Netfailure::Readtimeout);
    case Stop::Timeout:
        throw Httperror(
            QStringLiteral("Zeitüberschreitung: keine Antwort vom Server innerhalb von %1 ms").arg(m_timeout),
            0, Netfailure::Readtimeout);
    case Stop::Toolarge:
        throw Httperror(QStringLiteral("Die Antwort ist größer als %1 Bytes").arg(limit), code);
    case Stop::Aborted:
        throw Httperror(Nettext(Netfailure::Aborted), 0, Netfailure::Aborted);
    case Stop::Sinkfailed:
        std::rethrow_exception(transfer.failure);
    case Stop::Corrupted:
        throw Httperror(Nettext(Netfailure::Corrupted), code, Netfailure::Corrupted);
    case Stop::Headtoolarge:
        throw Httperror(Nettext(Netfailure::Headerstoolarge), code, Netfailure::Headerstoolarge);
    case Stop::None:
        break;
    }
    if (m_result != CURLE_OK) {
        long verifyresult = 0;
        long proxycode = 0;
        curl_easy_getinfo(m_easy, CURLINFO_SSL_VERIFYRESULT, &verifyresult);
        curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &proxycode);
        const QString proxy = Environmentproxy(transfer.url);
        Netfailure failure = Curlfailure(m_result, verifyresult, !proxy.isEmpty(), proxycode);
        // A broken chunk reads as a failed receive to curl (its message tells), a head line past
        // curl's bound (100 KB) as lack of memory.
        const std::string_view message(m_curlerror.data());
        if (m_result == CURLE_RECV_ERROR && message.find("chunk") != std::string_view::npos)
            failure = Netfailure::Corrupted;
        if (m_result == CURLE_OUT_OF_MEMORY && code > 0)
            failure = Netfailure::Headerstoolarge;
        if (failure == Netfailure::Other)
            throw Httperror(QStringLiteral("%1 (curl %2)").arg(Nettext(failure)).arg(m_result), code,
                            failure);
        const QString host =
            m_result == CURLE_COULDNT_RESOLVE_PROXY ? QUrl(proxy).host() : transfer.url.host();
        throw Httperror(Nettext(failure, host), code, failure);
    }
    if (!transfer.judged && !Judgeheaders(transfer))
        std::rethrow_exception(transfer.failure);
    if (transfer.refused)
        std::rethrow_exception(transfer.failure);
    co_return answer;
}

std::optional<qint64> Retrywait(const QString &value, const QDateTime &now) {
    const QString text = value.trimmed();
    bool number = false;
    const qint64 seconds = text.toLongLong(&number);
    if (number)
        return seconds < 0 ? std::nullopt : std::optional<qint64>(seconds * 1000);
    // An HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT", always in English and in GMT.
    QDateTime moment = QLocale::c().toDateTime(text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!moment.isValid())
        return std::nullopt;
    if (moment.timeSpec() == Qt::LocalTime)
        moment = QDateTime(moment.date(), moment.time(), Qt::UTC);
    return std::max<qint64>(0, now.msecsTo(moment));
}
