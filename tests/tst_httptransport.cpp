/*
 * Runs an HTTP client against a scripted server on the loopback address and compares what it
 * reports with an expected text. Run wires the two together: it queues raw answers, requests the
 * paths in order on one client and returns the last outcome with the connection count and, if
 * wanted, the request heads. Server and client share one thread, so the server answers only while
 * the event loop turns. The table tests get their rows from the _data slot of the same name.
 * Failure texts are checked apart from the network by passing curl's result codes straight to the
 * translating functions.
 */
#include "net/Http.h"
#include "net/Netfailure.h"
#include "support/Httprequest.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

namespace {

// A server on 127.0.0.1 that answers every request with the next of its raw answers, byte for
// byte, and closes the connection after it where the answer says so.
class Rawserver : public QObject {
public:
    struct Reply {
        // Written unchanged once a request head is complete; empty bytes send nothing, which
        // together with close gives a connection that ends without an answer.
        QByteArray bytes;
        bool close = false;
    };
    explicit Rawserver(QList<Reply> replies) : m_replies(std::move(replies)) {
        // One signal can stand for several waiting connections, hence the loop. A connection is
        // counted when it is accepted, even if no request follows on it.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->setParent(this);
                // The socket becomes a child of this object, and the lambda has this object as its
                // context, so neither outlives the server. A socket that disconnects earlier
                // deletes itself.
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port, so runs side by side do not collide; Url
        // reads the chosen port back.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the raw server cannot listen on 127.0.0.1");
    }
    QString Url(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // The request heads in the order they were completed, across all connections, each without the
    // blank line that ended it. The last header of a head therefore has no line end.
    QList<QByteArray> heads;
    int Connections() const { return m_connections; }

private:
    // Answers each complete request head in what has arrived so far. A head is taken to end at the
    // first blank line and nothing is skipped after it, so this suits requests without a body,
    // such as GET and HEAD.
    void Read(QTcpSocket *socket) {
        // TCP may deliver a head in pieces, so the unfinished rest is kept as a property of its
        // own socket. Connections cannot mix their bytes this way; on the first read the property
        // is unset and counts as empty.
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            heads << buffer.left(end);
            buffer.remove(0, end + 4);
            // The answers are shared by all connections and start over when used up: with three,
            // the fourth request gets the first again. An empty list would make the modulus zero,
            // hence the 1; value() then yields an empty answer that keeps the connection open.
            const Reply reply = m_replies.value(m_next++ % std::max<qsizetype>(1, m_replies.size()));
            socket->write(reply.bytes);
            if (reply.close) {
                // Qt sends the bytes still waiting to be written before it closes. Requests left
                // in the buffer are dropped, since nothing more may be answered here.
                socket->disconnectFromHost();
                return;
            }
        }
        socket->setProperty("buffer", buffer);
    }
    QTcpServer m_server;
    QList<Reply> m_replies;
    qsizetype m_next = 0;
    int m_connections = 0;
};

using Outcome = Httpoutcome;

// Requests paths one after another on one client; the last outcome, with the connections the
// server took and the request heads it read (the port left out).
Outcome Run(const QList<Rawserver::Reply> &replies, const QStringList &paths, bool get,
            QString *heads = nullptr) {
    // Declared before the client so that it is destroyed after it, and the client never outlives
    // its peer.
    Rawserver server(replies);
    Http http;
    // Keeps a silent server from holding up the test for long. The figure also appears in the
    // expected time-out text of rawAnswers_data, so both must change together.
    http.Setreadtimeout(1500);
    Outcome outcome;
    for (const QString &path : paths) {
        // Each pass overwrites the outcome, so a failure of an earlier path is not seen by the
        // caller.
        outcome = Runrequest(http, server.Url(path), get);
        if (paths.size() > 1)
            QTest::qWait(50); // the server's close of a kept connection arrives meanwhile
    }
    outcome.connections = server.Connections();
    // The separator is the one connectionsAndCookies splits at. The port differs from run to run
    // and is cut out so that the Host header stays comparable.
    if (heads) {
        *heads = QString::fromLatin1(server.heads.join("\n--\n"));
        heads->replace(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+")),
                       QStringLiteral("127.0.0.1"));
    }
    return outcome;
}
} // namespace

namespace {
// The input must stay below 65536 bytes, as a stored block has a 16-bit length. For the 8 bytes
// used here the result is 10 + 1 + 4 + 8 + 8 = 31 bytes long.
QByteArray Gzip(const QByteArray &bytes) {
    // A gzip member with one stored deflate block: what any gzip decoder reads.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // Marks the block as the last one and as stored, so the data follows without compression.
    out += char(0x01);
    const quint16 size = quint16(bytes.size());
    // The length, low byte first, and then its complement, which a decoder checks: 8 bytes give 08
    // 00 f7 ff.
    out += char(size & 0xff);
    out += char(size >> 8);
    out += char(~size & 0xff);
    out += char((~size >> 8) & 0xff);
    out += bytes;
    quint32 crc = 0xffffffffU;
    for (const char byte : bytes) {
        // The cast keeps a byte above 127 from being sign-extended and so flipping the upper 24
        // bits of the sum.
        crc ^= quint8(byte);
        // Plain bitwise CRC-32. The subtraction gives all ones when the low bit is set and zero
        // otherwise, so the polynomial is mixed in only for a set bit.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    crc = ~crc;
    // The trailer is the checksum and then the uncompressed size, each as four bytes, low byte
    // first; a decoder compares both with what it unpacked.
    for (quint32 value : {crc, quint32(bytes.size())})
        for (int shift = 0; shift < 32; shift += 8)
            out += char((value >> shift) & 0xff);
    return out;
}
// Wraps the bytes as one chunk and the closing empty chunk: "abc" becomes 3, abc, 0, and the 31
// bytes from Gzip get the size 1f. The input must not be empty, because a first size of 0 would
// already end the body.
QByteArray Chunked(const QByteArray &bytes) {
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n0\r\n\r\n";
}
} // namespace

// Raw answers, well formed and hostile, and what the client makes of each: the answer, or one
// German text at once; never a hang, a wrong body or memory without bound.
class Httptransporttest : public QObject {
    Q_OBJECT
private slots:
    // Each row is one answer and the full text of the outcome expected for it. The length is -1
    // where no usable length was announced, and "connections 1" shows that the client did not try
    // again on a second connection.
    void rawAnswers_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("close"); // the server closes the connection after the bytes
        QTest::addColumn<bool>("get");
        QTest::addColumn<QString>("outcome");
        const QByteArray image = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 5\r\n\r\n";
        // A failure leaves status line, type, length and body blank, so a partial body is never
        // passed off as a result. The code stays 0 if no valid status was accepted and is the
        // status otherwise. The error is filled in last, so a percent sign in it would not be
        // taken for a placeholder.
        const auto failed = [](const char *error, int code = 0) {
            return QStringLiteral("code %1 |  | type  | length -1 | body  | error %2 | connections 1")
                .arg(code)
                .arg(QString::fromUtf8(error));
        };
        const QString corrupted = failed("Die Daten sind verfälscht");
        const QString corrupted200 = failed("Die Daten sind verfälscht", 200);
        const QString toolarge = failed("Die Kopfzeilen der Antwort sind zu groß", 200);
        const QString closed = failed("Verbindung beendet");
        // clang-format off
        QTest::newRow("an image") << image + "abcde" << false << true
            << "code 200 | HTTP/1.1 200 OK | type image/jpeg | length 5 | body abcde | error  | connections 1";
        QTest::newRow("an image's headers to HEAD") << image << false << false
            << "code 200 | HTTP/1.1 200 OK | type image/jpeg | length 5 | body  | error  | connections 1";
        // Five bytes are announced and two arrive before the close. The two are not reported, but
        // the code 200 is, as the head was complete.
        QTest::newRow("a body cut short") << image + "ab" << true << true << failed("Verbindung beendet", 200);
        QTest::newRow("closed at once") << QByteArray() << true << true << closed;
        // The chunks of 3 and 2 bytes join to abcde; the extension x=y and the trailer X: y must
        // leave no trace in the body.
        QTest::newRow("chunked, with extension and trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "3\r\nabc\r\n2;x=y\r\nde\r\n0\r\nX: y\r\n\r\n") << false << true
            << "code 200 | HTTP/1.1 200 OK | type image/jpeg | length -1 | body abcde | error  | connections 1";
        // The connection stays open, so a client that waited for 100 bytes would run into the
        // time-out instead of returning abc.
        QTest::newRow("chunked with a Content-Length: the chunks frame the body")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 100\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
            << false << true << "code 200 | HTTP/1.1 200 OK | type  | length -1 | body abc | error  | connections 1";
        QTest::newRow("no length: the body ends with the connection")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\nabcdefg") << true << true
            << "code 200 | HTTP/1.0 200 OK | type image/jpeg | length -1 | body abcdefg | error  | connections 1";
        // A 404 is a failure whose error text is the status line itself, here completed with the
        // standard phrase for the code.
        QTest::newRow("no reason phrase: the usual one")
            << QByteArray("HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n") << false << true
            << failed("HTTP/1.1 404 Not Found", 404);
        QTest::newRow("no reason phrase and no space")
            << QByteArray("HTTP/1.1 200\r\nContent-Length: 1\r\n\r\nx") << false << true
            << "code 200 | HTTP/1.1 200 OK | type  | length 1 | body x | error  | connections 1";
        QTest::newRow("a custom reason phrase")
            << QByteArray("HTTP/1.1 503 Bitte warten\r\nContent-Length: 0\r\n\r\n") << false << true
            << failed("HTTP/1.1 503 Bitte warten", 503);
        QTest::newRow("an HTTP/1.0 status line is the server's")
            << QByteArray("HTTP/1.0 404 File not found\r\nContent-Length: 0\r\n\r\n") << true << true
            << failed("HTTP/1.0 404 File not found", 404);
        // Both heads arrive together; the interim one must not be taken for the answer, nor the
        // second head for its body.
        QTest::newRow("100 Continue before the answer")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx") << false << true
            << "code 200 | HTTP/1.1 200 OK | type  | length 1 | body x | error  | connections 1";
        // The status line was read before the bad length, hence the variant with code 200.
        QTest::newRow("a length that is no number")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nxyz") << true << true << corrupted200;
        QTest::newRow("two different lengths") 
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nxyzab") << true << true << corrupted200;
        QTest::newRow("line ends without CR")
            << QByteArray("HTTP/1.1 200 OK\nContent-Type: image/png\nContent-Length: 2\n\nxy") << false << true
            << "code 200 | HTTP/1.1 200 OK | type image/png | length 2 | body xy | error  | connections 1";
        // The line break and the indent of the continuation shrink to one space, which gives
        // "image/ png".
        QTest::newRow("a folded header")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/\r\n png\r\nContent-Length: 2\r\n\r\nxy") << false << true
            << "code 200 | HTTP/1.1 200 OK | type image/ png | length 2 | body xy | error  | connections 1";
        // The names differ in case and still count as the same header; the values are joined in
        // the order they came.
        QTest::newRow("a repeated header is joined")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-type: text/html\r\nContent-Length: 2\r\n\r\nxy")
            << false << true << "code 200 | HTTP/1.1 200 OK | type image/png, text/html | length 2 | body xy | error  | connections 1";
        QTest::newRow("204 has no body")
            << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n") << false << true
            << "code 204 | HTTP/1.1 204 No Content | type  | length 0 | body  | error  | connections 1";
        // The client reports the 302 as a failure of this request and does not go on to the
        // Location.
        QTest::newRow("a redirect")
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: ../b/c.jpg\r\nContent-Length: 0\r\n\r\n") << false << true
            << failed("HTTP/1.1 302 Found", 302);
        QTest::newRow("another version in the status line")
            << QByteArray("HTTP/2.0 200 OK\r\nContent-Length: 1\r\n\r\nx") << false << true
            << "code 200 | HTTP/2.0 200 OK | type  | length 1 | body x | error  | connections 1";
        QTest::newRow("a status below 100") << QByteArray("HTTP/1.1 99 Odd\r\nContent-Length: 1\r\n\r\nx") << false << true << corrupted;
        QTest::newRow("a status above 999") << QByteArray("HTTP/1.1 1000 Odd\r\nContent-Length: 1\r\n\r\nx") << false << true << corrupted;
        QTest::newRow("no status line before the close") << QByteArray("xyz") << true << true << corrupted;
        QTest::newRow("no HTTP") << QByteArray("HELLO\r\n\r\n") << true << true << corrupted;
        // The connection stays open here, so the first line alone has to settle the failure;
        // waiting for more would give the time-out text.
        QTest::newRow("no HTTP on a kept connection") << QByteArray("HELLO\r\n\r\n") << false << true << corrupted;
        QTest::newRow("a status line in lower case")
            << QByteArray("http/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx") << false << true << corrupted;
        QTest::newRow("a broken chunk fails")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n") << true << true
            << failed("Die Daten sind verfälscht", 200);
        // The size has more digits than the 16 that a 64-bit number holds in hexadecimal. It must
        // fail rather than wrap around to some smaller size.
        QTest::newRow("a chunk size that overflows fails")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFFFF\r\nabc\r\n") << false << true
            << failed("Die Daten sind verfälscht", 200);
        QTest::newRow("a negative length is none")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nx") << true << true << corrupted200;
        // The length is given because the literal would otherwise end at its NUL byte: 17 + 26 +
        // 10 + 19 + 2 = 74 bytes reach to the end of the blank line.
        QTest::newRow("a NUL byte in the head")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nX-A: a\0b\r\nContent-Length: 1\r\n\r\nx", 74) << false << true
            << failed("Die Daten sind verfälscht", 200);
        // curl hands over whole lines only: a line that never ends waits for the read time-out
        // or for curl's own bound of a line (100 KB).
        QTest::newRow("a header line without end")
            << QByteArray("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(70000, 'x')) << false << true
            << failed("Zeitüberschreitung: keine Antwort vom Server innerhalb von 1500 ms");
        QTest::newRow("a header line past curl's bound")
            << QByteArray("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(120000, 'x')) << false << true << toolarge;
        // The same 70,000 bytes, but with a line end: curl now hands the line over and the
        // program's own, lower bound applies.
        QTest::newRow("a header line past the program's bound")
            << QByteArray("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(70000, 'x') + "\r\n\r\n") << false << true << toolarge;
        // Each line is short, so it is the sum that goes too far. No blank line follows, which
        // means the bound must act while the head is still arriving.
        QTest::newRow("headers without end")
            << QByteArray("HTTP/1.1 200 OK\r\n" + QByteArray("X-Many: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n").repeated(5000)) << false << true << toolarge;
        QTest::newRow("folded lines count towards the head's bound")
            << QByteArray("HTTP/1.1 200 OK\r\nX-Folded: a\r\n" + QByteArray("  xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n").repeated(6000) + "Content-Length: 1\r\n\r\nx")
            << false << true << toolarge;
        // Lines of 8 to 12 bytes, 168,890 bytes in all. This head must pass although a single line
        // of 70,000 bytes fails, so the bound of a line and that of the whole head are separate.
        QByteArray names;
        for (int i = 0; i < 15000; ++i)
            names += "X-" + QByteArray::number(i) + ": y\r\n";
        QTest::newRow("15,000 different header names")
            << QByteArray("HTTP/1.1 200 OK\r\n" + names + "Content-Length: 1\r\n\r\nx") << false << true
            << "code 200 | HTTP/1.1 200 OK | type  | length 1 | body x | error  | connections 1";
        QTest::newRow("a space before a header's colon")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type : image/png\r\nContent-Length:2\r\n\r\nxy") << false << true
            << "code 200 | HTTP/1.1 200 OK | type image/png | length 2 | body xy | error  | connections 1";
        const QByteArray zipped = Gzip("abcdefgh");
        // The codings are listed in the order they were applied, so the chunks are taken off first
        // and the gzip layer after them.
        QTest::newRow("a transfer coding curl knows is undone")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + Chunked(zipped)) << false << true
            << "code 200 | HTTP/1.1 200 OK | type  | length -1 | body abcdefgh | error  | connections 1";
        QTest::newRow("gzip alone, the body ending with the connection")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n" + zipped) << true << true
            << "code 200 | HTTP/1.1 200 OK | type  | length -1 | body abcdefgh | error  | connections 1";
        QTest::newRow("a transfer coding nobody knows fails")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: rot13, chunked\r\n\r\n" + Chunked("abc")) << false << true
            << failed("Die Daten sind verfälscht", 200);
        QTest::newRow("chunked that is not the last coding fails")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, identity\r\n\r\n" + Chunked("abc")) << false << true
            << corrupted200;
        // clang-format on
    }
    void rawAnswers() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, close);
        QFETCH(bool, get);
        QFETCH(QString, outcome);
        QString heads;
        // One answer and one path, so Run does not pause after the request. Comparing the whole
        // text at once also catches a field that should have stayed empty.
        const Outcome got = Run({{bytes, close}}, {QStringLiteral("/a/x.jpg")}, get, &heads);
        QCOMPARE(got.Text(), outcome);
        // Shows that the wanted method went out, and as HTTP/1.1 even where the answer is older.
        // The line end after it is there because at least one header follows in the stored head.
        QVERIFY2(heads.startsWith(get ? "GET /a/x.jpg HTTP/1.1\r\n" : "HEAD /a/x.jpg HTTP/1.1\r\n"),
                 qPrintable(heads));
    }

    // What curl reports, as the protocol says it: German in every locale.
    void failuresReadInGerman_data() {
        QTest::addColumn<int>("result");  // curl's CURLcode
        QTest::addColumn<long>("verify"); // OpenSSL's verdict on the certificate
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<long>("proxycode");
        QTest::addColumn<QString>("text");
        // Shared by the verdicts 18 and 19, which stand for a self-signed certificate on its own
        // and one within the chain.
        const QString selfsigned =
            QStringLiteral("SSL-Fehler: Das Zertifikat ist selbstsigniert und daher nicht vertrauenswürdig");
        QTest::newRow("refused") << 7 << 0L << false << 0L << "Verbindung verweigert";
        // The same curl code as in the row before; the proxy flag alone changes the text.
        QTest::newRow("the proxy refused")
            << 7 << 0L << true << 0L << "Der Proxy-Server hat den Aufbau einer Verbindung verweigert";
        // The host name in the text is the second argument the test gives to Nettext.
        QTest::newRow("no such host")
            << 6 << 0L << false << 0L << "Host images.example.org konnte nicht gefunden werden";
        QTest::newRow("curl's connection bound")
            << 28 << 0L << false << 0L << "Zeitüberschreitung: keine Verbindung zum Server";
        QTest::newRow("nothing came") << 52 << 0L << false << 0L << "Verbindung beendet";
        QTest::newRow("reset while receiving") << 56 << 0L << false << 0L << "Verbindung beendet";
        QTest::newRow("a body cut short") << 18 << 0L << false << 0L << "Verbindung beendet";
        QTest::newRow("a self-signed certificate") << 60 << 18L << false << 0L << selfsigned;
        QTest::newRow("a self-signed certificate in the chain") << 60 << 19L << false << 0L << selfsigned;
        QTest::newRow("an expired certificate")
            << 60 << 10L << false << 0L << "SSL-Fehler: Die Gültigkeit des Zertifikats ist abgelaufen";
        // Code 60 with a verdict of 0 means that the chain itself passed, which leaves the name as
        // the reason.
        QTest::newRow("a certificate for another name")
            << 60 << 0L << false << 0L
            << "SSL-Fehler: Der Name des Hosts ist keiner aus der Liste der für dieses Zertifikat gültigen "
               "Hosts";
        QTest::newRow("an issuer nobody trusts")
            << 60 << 20L << false << 0L << "SSL-Fehler: Das Zertifikat ist nicht vertrauenswürdig";
        QTest::newRow("a handshake that fails")
            << 35 << 0L << false << 0L
            << "SSL-Fehler: Im Ablauf des SSL-Protokolls ist ein Fehler aufgetreten";
        // Code 56 otherwise reads as a closed connection. With a proxy its answer code decides:
        // 407 asks for a login, 403 is a refusal.
        QTest::newRow("a proxy that wants a login")
            << 56 << 0L << true << 407L << "Proxy-Authentifizierung erforderlich";
        QTest::newRow("a proxy that refuses the tunnel")
            << 56 << 0L << true << 403L << "Der Proxy-Server hat den Aufbau einer Verbindung verweigert";
        QTest::newRow("no HTTP") << 1 << 0L << false << 0L << "Die Daten sind verfälscht";
        QTest::newRow("a strange answer") << 8 << 0L << false << 0L << "Die Daten sind verfälscht";
        QTest::newRow("a coding that cannot be undone")
            << 61 << 0L << false << 0L << "Die Daten sind verfälscht";
        QTest::newRow("a broken HTTP/2 stream") << 92 << 0L << false << 0L << "Die Daten sind verfälscht";
        QTest::newRow("aborted") << 42 << 0L << false << 0L << "Anfrage abgebrochen";
        // A code with no text of its own falls back to the general one.
        QTest::newRow("anything else") << 77 << 0L << false << 0L << "Netzwerkfehler";
    }
    void failuresReadInGerman() {
        QFETCH(int, result);
        QFETCH(long, verify);
        QFETCH(bool, proxy);
        QFETCH(long, proxycode);
        QFETCH(QString, text);
        // Holds the default locale of the moment. It is put back before the comparison, because a
        // failing QCOMPARE returns at once and would leave the English default to the tests that
        // follow.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString said =
            Nettext(Curlfailure(result, verify, proxy, proxycode), QStringLiteral("images.example.org"));
        QLocale::setDefault(saved);
        QCOMPARE(said, text);
    }

    // A HEAD answered with a body it should not have: the next request on the client still
    // gets its own answer whole.
    void aStrayBodyAfterHeadLeavesTheNextRequestWhole() {
        // The five bytes after the head are the trap: if they stayed on a reused connection, the
        // next answer would seem to begin with abcde instead of its status line.
        const QByteArray stray =
            "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 5\r\n\r\nabcde";
        const QByteArray next =
            "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 4\r\n\r\nnext";
        // Runrequest is called directly because Run uses one method for all its paths, while this
        // needs a HEAD and then a GET. The number of connections is not checked, so the client may
        // drop the old one or clear it.
        Rawserver server({{stray, false}, {next, false}});
        Http http;
        http.Setreadtimeout(1500);
        QCOMPARE(Runrequest(http, server.Url("/a.jpg"), false).code, 200);
        const Outcome got = Runrequest(http, server.Url("/b.jpg"), true);
        QCOMPARE(got.error, QString());
        QCOMPARE(got.body, QByteArray("next"));
    }
    // Requests one after another: the connection is kept while the server keeps it, the next
    // request goes on a new one where it closed, and cookies set by one answer come back.
    void connectionsAndCookies_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("connections");
        // Two cookies with different reach: the first is valid for the whole host, the second for
        // paths under /a.
        const QByteArray kept = "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nSet-Cookie: a=1; Path=/\r\n"
                                "Set-Cookie: b=2; Path=/a\r\n\r\nx";
        QTest::newRow("kept") << kept << false << 1;
        // The close comes during Run's pause. The second request opens a new connection, and the
        // third shares it because the later answers keep it open: two in all.
        QTest::newRow("closed by the server while idle") << kept << true << 2;
        // The server leaves the connection open in this row, so a count of 2 shows that the client
        // itself obeyed the header. The HTTP/1.0 row below works likewise, from the version's
        // default.
        QTest::newRow("Connection: close")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx") << false << 2;
        QTest::newRow("HTTP/1.0 without keep-alive")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx") << false << 2;
        QTest::newRow("HTTP/1.0 with keep-alive")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 1\r\nConnection: keep-alive\r\n\r\nx") << false
            << 1;
    }
    void connectionsAndCookies() {
        QFETCH(QByteArray, first);
        QFETCH(bool, close);
        QFETCH(int, connections);
        const QByteArray next = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnext";
        QString heads;
        // The first answer sets the cookies and the connection's fate; the second path lies under
        // /a and the third outside it, to tell the two cookies apart.
        const Outcome got =
            Run({{first, close}, {next, false}, {next, false}},
                {QStringLiteral("/a/1.jpg"), QStringLiteral("/a/2.jpg"), QStringLiteral("/b/3.jpg")}, true,
                &heads);
        QCOMPARE(got.error, QString());
        QCOMPARE(got.body, QByteArray("next"));
        QCOMPARE(got.connections, connections);
        // The cookies each path may have: a=1 for every one, b=2 below /a only.
        const QStringList each = heads.split(QStringLiteral("\n--\n"));
        // Guards the indexes used below, and also shows that no request was sent twice after a
        // closed connection.
        QCOMPARE(each.size(), 3);
        if (first.contains("Set-Cookie")) {
            // Either order of the two cookies is accepted, since only their presence matters here.
            QVERIFY2(each[1].contains(QStringLiteral("\r\nCookie: b=2; a=1")) ||
                         each[1].contains(QStringLiteral("\r\nCookie: a=1; b=2")),
                     qPrintable(each[1]));
            QVERIFY2(each[2].contains(QStringLiteral("\r\nCookie: a=1")) &&
                         !each[2].contains(QStringLiteral("b=2")),
                     qPrintable(each[2]));
        }
    }
};

// Sets up a QCoreApplication, which gives sockets and timers their event loop without needing a
// display.
QTEST_GUILESS_MAIN(Httptransporttest)
#include "tst_httptransport.moc"
