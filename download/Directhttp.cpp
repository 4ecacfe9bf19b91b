/*
 * Carries plain HTTP GET and HEAD requests over TCP sockets and presents each as a QNetworkReply,
 * keeping at most one idle connection for reuse. A reply writes its request on the kept or a new
 * socket, and Arrived feeds what comes in to Parse, a state machine that fills m_body for the
 * reader. Complete, Fail and the destructor all part from the socket through Release, which hands
 * it back to Directhttp or closes it. Signals run the reader's code, which may abort or delete the
 * reply, so code after an emit first checks that the reply still lives.
 */
#include "download/Directhttp.h"

#include "download/Proxy.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>

#include <cstring>
#include <optional>

namespace {
// Qt's client's own texts (and their translations from Qt's catalogue), so that a protocol
// line reads the same whichever client carried the request.
QString Clienttext(const char *text, const char *context = "QHttp") {
    return QCoreApplication::translate(context, text);
}

// The Accept-Language Qt's client sends.
QByteArray Acceptlanguage() {
    const QString locale = QLocale::system().name().replace(u'_', u'-');
    // The C locale names no language, so it asks for English. Otherwise de_DE gives "de-DE,en,*",
    // while en_US gives "en-US,*" without a second English entry.
    if (locale == QLatin1String("C"))
        return "en,*";
    if (locale.startsWith(QLatin1String("en-")))
        return locale.toLatin1() + ",*";
    return locale.toLatin1() + ",en,*";
}

// Whether the comma-separated tokens of a header value hold token (in any case).
bool Hastoken(const QByteArray &value, const char *token) {
    // Whole tokens are compared after trimming, so "Keep-Alive, Upgrade" holds keep-alive, but
    // "closed" does not count as close.
    for (const QByteArray &part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The longest status line or header line taken, and the most header bytes of one answer: a
// server sending more sends no HTTP.
constexpr qsizetype Longestline = qsizetype(64) * 1024;
constexpr qsizetype Mostheaderbytes = qsizetype(256) * 1024;
} // namespace

// One request on a Directhttp connection, told to its reader as Qt's replies tell theirs.
class Directreply : public QNetworkReply {
public:
    Directreply(Directhttp *owner, bool head, const QNetworkRequest &request, QNetworkCookieJar *jar);
    // A reply deleted midway closes its connection: the rest of its answer would otherwise be read
    // as the start of the next one.
    ~Directreply() override { Release(false); }
    Directreply(const Directreply &) = delete;
    Directreply &operator=(const Directreply &) = delete;

    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() + QNetworkReply::bytesAvailable(); }
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char *data, qint64 maxlen) override;

private:
    // A plain answer runs Status, Headers, Body, Done. A chunked one loops through Chunksize,
    // Chunkdata and Chunkend until a chunk of size 0 leads to Trailers and Done. An interim answer
    // goes from Headers back to Status.
    enum class Phase { Status, Headers, Body, Chunksize, Chunkdata, Chunkend, Trailers, Done };
    // Connects (or takes the kept connection) and sends the request.
    void Open(bool fresh);
    void Send();
    // Takes what has arrived on the socket and tells the reader.
    void Arrived();
    // Reads m_in from m_at on as far as it goes; false when it is no HTTP.
    bool Parse();
    std::optional<QByteArray> Takeline();
    bool Publishheaders();
    // The socket closed or failed.
    void Lost(QAbstractSocket::SocketError error);
    void Complete();
    void Fail(NetworkError error, const QString &text);
    // Gives the connection back to the owner for the next request, or closes it.
    void Release(bool keep);

    QPointer<Directhttp> m_owner;
    QPointer<QNetworkCookieJar> m_jar;
    bool m_head;
    QByteArray m_request;
    QString m_host;
    quint16 m_port;
    // The socket is a child of the Directhttp, not of this reply, so it can serve later replies;
    // the pointer turns null if the owner deletes it first.
    QPointer<QTcpSocket> m_socket;
    bool m_connected = false; // the request reached the server's connection
    bool m_sent = false;      // requestSent was told
    bool m_answered = false;  // a byte of the answer arrived
    // Set by the one repeat Lost allows, so that a server dropping every connection cannot cause
    // an endless loop.
    bool m_resent = false;
    // The reader's limit on waiting body bytes; 0 means no limit.
    qint64 m_readbuffer = 0;
    bool m_draining = false; // the connection closed: take what it holds, whatever the buffer

    Phase m_phase = Phase::Status;
    QByteArray m_in; // arrived, read up to m_at
    qsizetype m_at = 0;
    int m_code = 0;
    bool m_http11 = false;
    QString m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qsizetype m_headerbytes = 0;
    qint64 m_remaining = -1; // body or chunk bytes still to come; -1: until the connection closes
    bool m_keepalive = false;
    QByteArray m_body; // body bytes not yet read by the reader
    qint64 m_received = 0;
    qint64 m_total = -1;
};

Directhttp::~Directhttp() {
    if (m_idle)
        m_idle->abort();
}

bool Directhttp::Carries(const QUrl &url) {
    return url.scheme() == QLatin1String("http") && !url.host().isEmpty() &&
           Environmentproxy(url).type() == QNetworkProxy::NoProxy;
}

QNetworkReply *Directhttp::Start(bool head, const QNetworkRequest &request, QNetworkCookieJar *jar) {
    return new Directreply(this, head, request, jar);
}

// The idle socket leaves m_idle whatever the outcome, so two replies never share it. It is reused
// only for the same host and port, still connected and with nothing waiting to be read; bytes
// already there would be taken for the next answer. Otherwise it is closed and a new, unconnected
// socket is returned with reused false.
QTcpSocket *Directhttp::Take(const QString &host, quint16 port, bool &reused) {
    QTcpSocket *idle = m_idle;
    m_idle = nullptr;
    reused = idle && host == m_host && port == m_port && idle->state() == QAbstractSocket::ConnectedState &&
             idle->bytesAvailable() == 0;
    if (reused)
        return idle;
    if (idle) {
        idle->abort();
        idle->deleteLater();
    }
    return Newsocket();
}

QTcpSocket *Directhttp::Newsocket() {
    auto *socket = new QTcpSocket(this);
    socket->setProxy(QNetworkProxy::NoProxy); // Carries found none for the address
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return socket;
}

void Directhttp::Keep(QTcpSocket *socket, const QString &host, quint16 port) {
    // There is room for one idle connection: the newest displaces an older one, and the comparison
    // keeps a socket from closing itself.
    if (m_idle && m_idle != socket) {
        m_idle->abort();
        m_idle->deleteLater();
    }
    m_idle = socket;
    m_host = host;
    m_port = port;
}

Directreply::Directreply(Directhttp *owner, bool head, const QNetworkRequest &request, QNetworkCookieJar *jar)
    : QNetworkReply(owner), m_owner(owner), m_jar(jar), m_head(head) {
    setRequest(request);
    setUrl(request.url());
    setOperation(head ? QNetworkAccessManager::HeadOperation : QNetworkAccessManager::GetOperation);
    // Unbuffered makes reads go straight to readData, so m_body is the one place where body bytes
    // wait and its size can be held against the read buffer limit.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    // The request as Qt's client writes it.
    const QUrl url = request.url();
    m_host = url.host();
    m_port = quint16(url.port(80));
    QUrl target = url;
    QUrl::FormattingOptions format =
        QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::FullyEncoded;
    if (target.path().isEmpty())
        target.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    QByteArray hostheader = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 address needs brackets to tell its colons from the port's, as in [::1]:8080. The
    // port is added only when the URL states one.
    if (QHostAddress(m_host).protocol() == QAbstractSocket::IPv6Protocol)
        hostheader = '[' + hostheader + ']';
    if (url.port() != -1)
        hostheader += ':' + QByteArray::number(url.port());
    // The request is kept as finished bytes, so that a second attempt on a new connection sends
    // exactly the same text.
    m_request =
        (head ? "HEAD " : "GET ") + target.toEncoded(format) + " HTTP/1.1\r\nHost: " + hostheader + "\r\n";
    for (const QByteArray &name : request.rawHeaderList())
        m_request += name + ": " + request.rawHeader(name) + "\r\n";
    // All cookies matching the URL go into one header, as in "Cookie: a=1; b=2"; without any, the
    // header is left out.
    if (m_jar) {
        QByteArray cookies;
        for (const QNetworkCookie &cookie : m_jar->cookiesForUrl(url))
            cookies += (cookies.isEmpty() ? "" : "; ") + cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
        if (!cookies.isEmpty())
            m_request += "Cookie: " + cookies + "\r\n";
    }
    static const QByteArray language = Acceptlanguage(); // the system's locale, once per run
    m_request += "Connection: Keep-Alive\r\nAccept-Language: " + language + "\r\n\r\n";

    Open(false);
}

// With fresh set the kept connection is passed over, as the repeat after a lost one needs. The
// signals are connected before anything is sent or the connection is begun, so none can be missed.
void Directreply::Open(bool fresh) {
    bool reused = false;
    m_socket = fresh ? m_owner->Newsocket() : m_owner->Take(m_host, m_port, reused);
    if (m_readbuffer > 0)
        m_socket->setReadBufferSize(m_readbuffer);
    connect(m_socket, &QTcpSocket::readyRead, this, &Directreply::Arrived);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &Directreply::Lost);
    // A close may be told by errorOccurred and by disconnected. Whichever reaches Lost first makes
    // it release the socket, which also cuts the other connection.
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { Lost(QAbstractSocket::RemoteHostClosedError); });
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (!m_sent && m_socket && m_socket->bytesToWrite() == 0) {
            m_sent = true;
            emit requestSent();
        }
    });
    // A reused socket is connected already and will not emit connected again, so the request goes
    // out at once.
    if (reused) {
        Send();
        return;
    }
    connect(m_socket, &QTcpSocket::connected, this, &Directreply::Send);
    m_socket->connectToHost(m_host, m_port);
}

void Directreply::Send() {
    // From here on Lost treats a failure as a broken exchange instead of a failed connect.
    m_connected = true;
    m_socket->write(m_request);
}

// The limit applies twice: Arrived holds m_body to it, and the socket stops reading from the
// network once its own buffer is full, which slows the server down.
void Directreply::setReadBufferSize(qint64 size) {
    QNetworkReply::setReadBufferSize(size);
    m_readbuffer = size;
    if (m_socket)
        m_socket->setReadBufferSize(size);
}

// Taking bytes from m_body makes room, so data left in the socket needs another Arrived; no new
// readyRead need come for it. The call is queued because Arrived emits readyRead, which would
// otherwise re-enter the reader in the middle of its read.
qint64 Directreply::readData(char *data, qint64 maxlen) {
    const qint64 count = std::min<qint64>(maxlen, m_body.size());
    if (count > 0) {
        std::memcpy(data, m_body.constData(), size_t(count));
        m_body.remove(0, count);
    }
    // Parts held back while the reader's buffer was full.
    if (m_socket && m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Directreply::Arrived, Qt::QueuedConnection);
    // 0 means nothing at the moment, -1 the end of the answer; the latter comes only when m_body
    // is empty and the reply has finished.
    if (count == 0 && isFinished())
        return -1;
    return count;
}

void Directreply::Arrived() {
    if (!m_socket || isFinished() || m_phase == Phase::Done)
        return;
    // No more than is there: read() sizes its array by what it is asked for.
    const qint64 available = m_socket->bytesAvailable();
    // With a limit of 65536 and 60000 bytes unread in m_body, 10000 waiting bytes are taken only
    // up to 5536; the rest stays in the socket. While draining, all 10000 are taken.
    const qint64 room =
        m_readbuffer > 0 && !m_draining ? std::min(available, m_readbuffer - m_body.size()) : available;
    if (room <= 0)
        return;
    const QByteArray data = m_socket->read(room);
    if (data.isEmpty())
        return;
    m_answered = true;
    // Input read to its end is replaced instead of extended, so m_in does not grow with the body.
    // Otherwise it holds the beginning of a line, which the new data continues.
    if (m_at == m_in.size()) {
        m_in = data;
        m_at = 0;
    } else {
        m_in += data;
    }
    const qint64 before = m_received;
    const QPointer<Directreply> alive(this);
    // Parse emits metaDataChanged when the headers end, and the reader may delete the reply there;
    // hence the look at alive before any member is used again.
    if (!Parse()) {
        if (alive)
            Fail(ProtocolFailure, Clienttext("Data corrupted"));
        return;
    }
    if (!alive)
        return;
    if (m_at > 0 && m_at < m_in.size()) { // a line still incomplete: keep it alone
        m_in.remove(0, m_at);
        m_at = 0;
    }
    // The reader hears of new body bytes before Complete emits finished, so the last part is
    // announced as well.
    if (m_received > before) {
        emit readyRead();
        if (!alive || isFinished())
            return;
        emit downloadProgress(m_received, m_total);
        if (!alive || isFinished())
            return;
    }
    if (m_phase == Phase::Done)
        Complete();
}

std::optional<QByteArray> Directreply::Takeline() {
    // Without a line end m_at stays put, and the same line is tried again when more has arrived.
    // "HTTP/1.1 200 OK" with CR LF yields 15 characters and moves m_at by 17; a bare LF is
    // accepted too.
    const qsizetype end = m_in.indexOf('\n', m_at);
    if (end < 0)
        return std::nullopt;
    qsizetype last = end;
    // The comparison with m_at keeps an empty line from looking at the byte before it, which
    // belongs to the previous line or lies before the array.
    if (last > m_at && m_in.at(last - 1) == '\r')
        --last;
    QByteArray line = m_in.mid(m_at, last - m_at);
    m_at = end + 1;
    return line;
}

// Each turn handles one phase, and continue enters the next with what is left. True means that the
// input is used up for now, the answer is complete or the reader ended it; false means malformed.
// All progress is in members, so an answer may arrive split at any byte.
bool Directreply::Parse() {
    for (;;) {
        switch (m_phase) {
        case Phase::Status: {
            const std::optional<QByteArray> line = Takeline();
            // An unfinished line is waited for until it exceeds 65536 bytes; after that the answer
            // is refused, so a line that never ends cannot fill the memory.
            if (!line)
                return m_in.size() - m_at <= Longestline;
            if (line->isEmpty())
                continue; // a stray line end before the status line
            // HTTP/1.1 404 Not Found; the reason may be empty or missing.
            if (!line->startsWith("HTTP/"))
                return false;
            const qsizetype space = line->indexOf(' ');
            if (space < 0)
                return false;
            // In "HTTP/1.1 404 Not Found" the space is at 8, so the version is "1.1" and m_http11
            // becomes true; "1.0" leaves it false. Publishheaders derives the default for keeping
            // the connection from it.
            const QByteArray version = line->mid(5, space - 5);
            const qsizetype dot = version.indexOf('.');
            bool majorok = false;
            bool minorok = false;
            const int major = version.left(dot).toInt(&majorok);
            const int minor = dot < 0 ? 0 : version.mid(dot + 1).toInt(&minorok);
            if (!majorok || (dot >= 0 && !minorok))
                return false;
            m_http11 = major > 1 || (major == 1 && minor >= 1);
            const QByteArray rest = line->mid(space + 1);
            const qsizetype reasonat = rest.indexOf(' ');
            const QByteArray code = reasonat < 0 ? rest : rest.left(reasonat);
            bool codeok = false;
            m_code = code.toInt(&codeok);
            if (!codeok || code.isEmpty() || m_code < 0)
                return false;
            m_reason = reasonat < 0 ? QString() : QString::fromLatin1(rest.mid(reasonat + 1).trimmed());
            // Headers of an interim answer are dropped here, when the status line of the following
            // answer has been read.
            m_headers.clear();
            m_headerbytes = 0;
            m_phase = Phase::Headers;
            continue;
        }
        case Phase::Headers: {
            const std::optional<QByteArray> line = Takeline();
            if (!line)
                return m_in.size() - m_at <= Longestline;
            if (!line->isEmpty()) {
                if (line->front() == ' ' || line->front() == '\t') { // folded onto the line before
                    if (!m_headers.isEmpty())
                        m_headers.last().second += ' ' + line->trimmed();
                    continue;
                }
                const qsizetype colon = line->indexOf(':');
                if (colon > 0)
                    m_headers.append({line->left(colon).trimmed(), line->mid(colon + 1).trimmed()});
                m_headerbytes += line->size();
                if (m_headerbytes > Mostheaderbytes)
                    return false;
                continue;
            }
            if (m_code >= 100 && m_code < 200) { // an interim answer: the real one follows
                m_phase = Phase::Status;
                continue;
            }
            if (!Publishheaders())
                return true; // aborted by the reader of the headers
            continue;
        }
        case Phase::Body: {
            const qsizetype available = m_in.size() - m_at;
            // With a known length no more than the rest is taken: if 10 bytes are due and 12
            // arrive, 2 stay in m_in, and Complete then closes the connection.
            const qsizetype take =
                m_remaining < 0 ? available : qsizetype(std::min<qint64>(available, m_remaining));
            if (take > 0) {
                // When all the input is body, the assignment shares the array instead of copying
                // it.
                if (m_body.isEmpty() && m_at == 0 && take == m_in.size())
                    m_body = m_in;
                else
                    m_body.append(m_in.constData() + m_at, take);
                m_at += take;
                m_received += take;
                // The test leaves -1 untouched, so a body of unknown length does not count down
                // and ends only in Lost.
                if (m_remaining > 0)
                    m_remaining -= take;
            }
            if (m_remaining == 0)
                m_phase = Phase::Done;
            return true;
        }
        case Phase::Chunksize: {
            const std::optional<QByteArray> line = Takeline();
            if (!line)
                return m_in.size() - m_at <= Longestline;
            // The size is hexadecimal and may be followed by an extension: "1A;x=y" announces 26
            // bytes. Signs are refused separately because toLongLong would accept them.
            const qsizetype extension = line->indexOf(';');
            const QByteArray digits = (extension < 0 ? *line : line->left(extension)).trimmed();
            bool ok = false;
            const qint64 size = digits.toLongLong(&ok, 16);
            if (!ok || size < 0 || digits.startsWith('+') || digits.startsWith('-'))
                return false;
            m_remaining = size;
            m_phase = size == 0 ? Phase::Trailers : Phase::Chunkdata;
            continue;
        }
        case Phase::Chunkdata: {
            const qsizetype take = qsizetype(std::min<qint64>(m_in.size() - m_at, m_remaining));
            m_body.append(m_in.constData() + m_at, take);
            m_at += take;
            m_received += take;
            m_remaining -= take;
            if (m_remaining > 0)
                return true;
            m_phase = Phase::Chunkend;
            continue;
        }
        case Phase::Chunkend: {
            const std::optional<QByteArray> line = Takeline();
            // Only the line end after a chunk may stand here, so more than two bytes without one
            // are an error, as is text before it: the chunk was longer than its announced size.
            if (!line)
                return m_in.size() - m_at <= 2;
            if (!line->isEmpty())
                return false;
            m_phase = Phase::Chunksize;
            continue;
        }
        case Phase::Trailers: {
            const std::optional<QByteArray> line = Takeline();
            if (!line)
                return m_in.size() - m_at <= Longestline;
            // Trailer lines are read and dropped up to the empty line; without trailers it follows
            // the size 0 directly.
            if (line->isEmpty())
                m_phase = Phase::Done;
            continue;
        }
        case Phase::Done:
            return true;
        }
    }
}

bool Directreply::Publishheaders() {
    // Repeated headers are joined as Qt's client joins them.
    QList<QByteArray> names;
    QHash<QByteArray, QByteArray> values;
    for (const auto &[name, value] : std::as_const(m_headers)) {
        // Names are matched in lower case but reported in their first spelling and order. Repeated
        // values are joined with a comma, except cookies, whose expiry dates contain commas
        // themselves; those get a line feed, at which they are split again below.
        const QByteArray key = name.toLower();
        if (!values.contains(key)) {
            names << name;
            values.insert(key, value);
        } else {
            values[key] += (key == "set-cookie" ? "\n" : ", ") + value;
        }
    }
    QByteArray length;
    QByteArray transfer;
    QByteArray connection;
    for (const auto &[name, value] : std::as_const(m_headers)) {
        const QByteArray key = name.toLower();
        if (key == "content-length" && length.isNull())
            length = value; // the first of several, as Qt's client takes it
        else if (key == "transfer-encoding")
            transfer = value;
        else if (key == "connection")
            connection = value;
    }
    for (const QByteArray &name : std::as_const(names))
        setRawHeader(name, values.value(name.toLower()));
    bool lengthok = false;
    const qint64 announced = length.toLongLong(&lengthok);
    // A missing, negative, signed or non-numeric length counts as unknown, -1, which
    // downloadProgress also passes on.
    m_total = lengthok && announced >= 0 && !length.startsWith('+') ? announced : -1;
    setHeader(QNetworkRequest::ContentLengthHeader, m_total >= 0 ? QVariant(m_total) : QVariant());
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_code);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_reason);
    setAttribute(QNetworkRequest::Http2WasUsedAttribute, false);
    if (m_jar && values.contains("set-cookie")) {
        QList<QNetworkCookie> cookies;
        for (const QByteArray &line : values.value("set-cookie").split('\n'))
            cookies << QNetworkCookie::parseCookies(line);
        m_jar->setCookiesFromUrl(cookies, url());
    }

    // HTTP/1.1 keeps connections unless the server says close; older versions close them unless it
    // says keep-alive.
    m_keepalive = m_http11 ? !Hastoken(connection, "close") : Hastoken(connection, "keep-alive");
    const bool chunked = !transfer.isEmpty() && transfer.split(',').last().trimmed().toLower() == "chunked";
    // The order of the cases matters: these answers have no body even when a length is announced,
    // and chunked coding outranks a length.
    if (m_head || m_code == 204 || m_code == 304) {
        m_phase = Phase::Done;
    } else if (chunked) {
        m_phase = Phase::Chunksize;
    } else if (m_total >= 0) {
        m_remaining = m_total;
        m_phase = m_total == 0 ? Phase::Done : Phase::Body;
    } else {
        m_remaining = -1; // the body ends where the connection does
        m_keepalive = false;
        m_phase = Phase::Body;
    }
    // The phase is settled before the signal, and the result tells Parse whether the reply may
    // still be touched.
    const QPointer<Directreply> alive(this);
    emit metaDataChanged();
    return alive && !isFinished();
}

void Directreply::Lost(QAbstractSocket::SocketError error) {
    if (!m_socket || isFinished())
        return;
    // What arrived before the close still counts, all of it: the socket keeps no more than its
    // read buffer, and nothing more will come to take it later.
    const QPointer<Directreply> alive(this);
    m_draining = true;
    Arrived();
    if (!alive || isFinished() || !m_socket)
        return;
    // Without a length the end of the connection is the end of the body; with bytes or chunks
    // still due, the same event goes on to Fail.
    if (m_phase == Phase::Body && m_remaining < 0) {
        m_phase = Phase::Done;
        Complete();
        return;
    }
    if (m_phase == Phase::Done) {
        Complete();
        return;
    }
    if (m_connected && !m_answered && !m_resent) {
        // A kept connection the server closed meanwhile, or one dropped at once: once more.
        m_resent = true;
        // The old socket must go first, because Open overwrites m_socket. Clearing m_connected
        // lets a failure of the second attempt be reported as a failed connect.
        Release(false);
        m_connected = false;
        Open(true);
        return;
    }
    if (!m_connected) {
        if (error == QAbstractSocket::ConnectionRefusedError)
            Fail(ConnectionRefusedError, Clienttext("Connection refused"));
        else if (error == QAbstractSocket::HostNotFoundError)
            Fail(HostNotFoundError, Clienttext("Host %1 not found").arg(m_host));
        else
            Fail(UnknownNetworkError, m_socket->errorString());
        return;
    }
    if (error == QAbstractSocket::RemoteHostClosedError)
        Fail(RemoteHostClosedError, Clienttext("Connection closed"));
    else
        Fail(UnknownNetworkError, m_socket->errorString());
}

void Directreply::Complete() {
    // The connection is kept only if the server allows it and no input is left over. This comes
    // before finished, so that a request started from that signal can already take it.
    Release(m_keepalive && m_at == m_in.size());
    setFinished(true);
    emit finished(); // the reader may go on with its next request from here: nothing after it
}

void Directreply::Fail(NetworkError error, const QString &text) {
    // The answer may be half read, so the connection is never kept here. The error is set before
    // the signals, and a reader deleting the reply on errorOccurred gets no finished.
    Release(false);
    setError(error, text);
    setFinished(true);
    const QPointer<Directreply> alive(this);
    emit errorOccurred(error);
    if (alive)
        emit finished();
}

void Directreply::abort() {
    if (isFinished())
        return;
    Fail(OperationCanceledError, Clienttext("Operation canceled", "QNetworkReplyHttpImpl"));
}

void Directreply::Release(bool keep) {
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    // m_socket is cleared and the signals are cut before the socket is closed or passed on, so
    // neither the abort nor a later reply's traffic can reach this one.
    m_socket = nullptr;
    socket->disconnect(this);
    if (keep && m_owner && socket->state() == QAbstractSocket::ConnectedState &&
        socket->bytesAvailable() == 0) {
        m_owner->Keep(socket, m_host, m_port);
        return;
    }
    socket->abort();
    // Deletion is deferred because this may run inside one of the socket's own signals.
    socket->deleteLater();
}
