#include "download/Http.h"
#include "support/Httprequest.h"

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
        QByteArray bytes;
        bool close = false;
    };
    explicit Rawserver(QList<Reply> replies) : m_replies(std::move(replies)) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the raw server cannot listen on 127.0.0.1");
    }
    QString Url(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QList<QByteArray> heads;
    int Connections() const { return m_connections; }

private:
    void Read(QTcpSocket *socket) {
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            heads << buffer.left(end);
            buffer.remove(0, end + 4);
            const Reply reply = m_replies.value(m_next++ % std::max<qsizetype>(1, m_replies.size()));
            socket->write(reply.bytes);
            if (reply.close) {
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

// The same request on Qt's client and on the direct one.
struct Pair {
    Outcome qt, direct;
    QString qtheads, directheads; // the requests as the server read them, the port left out
};

Pair Compare(const QList<Rawserver::Reply> &replies, const QStringList &paths, bool get) {
    Pair pair;
    for (bool qt : {true, false}) {
        Rawserver server(replies);
        Http http;
        http.Useqtclient(qt);
        http.Setreadtimeout(1500);
        Outcome outcome;
        for (const QString &path : paths) {
            outcome = Runrequest(http, server.Url(path), get);
            if (paths.size() > 1)
                QTest::qWait(50); // the server's close of a kept connection arrives meanwhile
        }
        outcome.connections = server.Connections();
        QString heads = QString::fromLatin1(server.heads.join("\n--\n"));
        heads.replace(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:\\d+")),
                      QStringLiteral("127.0.0.1"));
        (qt ? pair.qt : pair.direct) = outcome;
        (qt ? pair.qtheads : pair.directheads) = heads;
    }
    return pair;
}
} // namespace

// The direct client answers as Qt's client does, where Qt's client is sound; where it is not
// (it reports a broken chunk as a complete body, hangs on a space before a header's colon,
// waits for headers that never end, and asks three more times on a fresh connection for an
// answer that is no HTTP), the difference is the row's.
class Httptransporttest : public QObject {
    Q_OBJECT
private slots:
    void answersAsQtsClient_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("close"); // the server closes the connection after the bytes
        QTest::addColumn<bool>("get");
        QTest::addColumn<QString>("direct"); // the direct client's outcome where it differs
        const QByteArray image = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 5\r\n\r\n";
        const QString corrupted =
            QStringLiteral("code 0 |  | type  | length -1 | body  | error Data corrupted | connections 1");
        // clang-format off
        QTest::newRow("an image") << image + "abcde" << false << true << "";
        QTest::newRow("an image's headers to HEAD") << image << false << false << "";
        QTest::newRow("a body cut short") << image + "ab" << true << true << "";
        QTest::newRow("closed at once: asked once more") << QByteArray() << true << true << "";
        QTest::newRow("chunked, with extension and trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "3\r\nabc\r\n2;x=y\r\nde\r\n0\r\nX: y\r\n\r\n") << false << true << "";
        QTest::newRow("chunked with a Content-Length: the chunks frame the body")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 100\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
            << false << true << "";
        // A body that ends with the connection: Qt's client at times asks a second time on a new
        // connection (it may take the close for a stale connection's), so this row and "a length
        // that is no number" say their outcome.
        QTest::newRow("no length: the body ends with the connection")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\nabcdefg") << true << true
            << "code 200 | HTTP/1.1 200 OK | type image/jpeg | length -1 | body abcdefg | error  | connections 1";
        QTest::newRow("no reason phrase: the usual one")
            << QByteArray("HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n") << false << true << "";
        QTest::newRow("no reason phrase and no space")
            << QByteArray("HTTP/1.1 200\r\nContent-Length: 1\r\n\r\nx") << false << true << "";
        QTest::newRow("a custom reason phrase")
            << QByteArray("HTTP/1.1 503 Bitte warten\r\nContent-Length: 0\r\n\r\n") << false << true << "";
        QTest::newRow("100 Continue before the answer")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx") << false << true << "";
        QTest::newRow("a length that is no number")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nxyz") << true << true
            << "code 200 | HTTP/1.1 200 OK | type  | length -1 | body xyz | error  | connections 1";
        QTest::newRow("two lengths: the first")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nxyzab") << true << true << "";
        QTest::newRow("line ends without CR")
            << QByteArray("HTTP/1.1 200 OK\nContent-Type: image/png\nContent-Length: 2\n\nxy") << false << true << "";
        QTest::newRow("a folded header")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/\r\n png\r\nContent-Length: 2\r\n\r\nxy") << false << true << "";
        QTest::newRow("a repeated header is joined")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-type: text/html\r\nContent-Length: 2\r\n\r\nxy")
            << false << true << "";
        QTest::newRow("204 has no body")
            << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n") << false << true << "";
        QTest::newRow("a redirect")
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: ../b/c.jpg\r\nContent-Length: 0\r\n\r\n") << false << true << "";
        QTest::newRow("another version in the status line")
            << QByteArray("HTTP/2.0 200 OK\r\nContent-Length: 1\r\n\r\nx") << false << true << "";
        QTest::newRow("a status below 100") << QByteArray("HTTP/1.1 99 Odd\r\nContent-Length: 1\r\n\r\nx") << false << true << "";
        QTest::newRow("a status above 999") << QByteArray("HTTP/1.1 1000 Odd\r\nContent-Length: 1\r\n\r\nx") << false << true << "";
        QTest::newRow("no status line before the close") << QByteArray("xyz") << true << true
            << "code 0 |  | type  | length -1 | body  | error Connection closed | connections 1";
        QTest::newRow("no HTTP") << QByteArray("HELLO\r\n\r\n") << true << true << corrupted;
        QTest::newRow("no HTTP on a kept connection") << QByteArray("HELLO\r\n\r\n") << false << true << corrupted;
        QTest::newRow("a status line in lower case")
            << QByteArray("http/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx") << false << true << corrupted;
        QTest::newRow("a broken chunk fails")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n") << true << true
            << "code 200 |  | type  | length -1 | body  | error Data corrupted | connections 1";
        QTest::newRow("a negative length is none")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nx") << true << true
            << "code 200 | HTTP/1.1 200 OK | type  | length -1 | body x | error  | connections 1";
        // Qt's client waits for the rest until the read time-out.
        QTest::newRow("a header line without end")
            << QByteArray("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(70000, 'x')) << false << true << corrupted;
        QTest::newRow("headers without end")
            << QByteArray("HTTP/1.1 200 OK\r\n" + QByteArray("X-Many: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n").repeated(5000)) << false << true << corrupted;
        QTest::newRow("a space before a header's colon")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type : image/png\r\nContent-Length:2\r\n\r\nxy") << false << true
            << "code 200 | HTTP/1.1 200 OK | type image/png | length 2 | body xy | error  | connections 1";
        // clang-format on
    }
    void answersAsQtsClient() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, close);
        QFETCH(bool, get);
        QFETCH(QString, direct);
        const Pair pair = Compare({{bytes, close}}, {QStringLiteral("/a/x.jpg")}, get);
        QCOMPARE(pair.direct.Text(), direct.isEmpty() ? pair.qt.Text() : direct);
        QCOMPARE(pair.directheads.section(QStringLiteral("\n--\n"), 0, 0),
                 pair.qtheads.section(QStringLiteral("\n--\n"), 0, 0));
    }

    // Requests one after another: the connection is kept while the server keeps it, the next
    // request goes on a new one where it closed, and cookies set by one answer come back.
    void connectionsAndCookiesAsQtsClient_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("connections");
        const QByteArray kept = "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nSet-Cookie: a=1; Path=/\r\n"
                                "Set-Cookie: b=2; Path=/a\r\n\r\nx";
        QTest::newRow("kept") << kept << false << 1;
        QTest::newRow("closed by the server while idle") << kept << true << 2;
        QTest::newRow("Connection: close")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx") << false << 2;
        QTest::newRow("HTTP/1.0 without keep-alive")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx") << false << 2;
        QTest::newRow("HTTP/1.0 with keep-alive")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 1\r\nConnection: keep-alive\r\n\r\nx") << false
            << 1;
    }
    void connectionsAndCookiesAsQtsClient() {
        QFETCH(QByteArray, first);
        QFETCH(bool, close);
        QFETCH(int, connections);
        const QByteArray next = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnext";
        const Pair pair = Compare(
            {{first, close}, {next, false}, {next, false}},
            {QStringLiteral("/a/1.jpg"), QStringLiteral("/a/2.jpg"), QStringLiteral("/b/3.jpg")}, true);
        QCOMPARE(pair.direct.Text(), pair.qt.Text());
        QCOMPARE(pair.direct.body, QByteArray("next"));
        QCOMPARE(pair.direct.connections, connections);
        QCOMPARE(pair.directheads, pair.qtheads);
    }
};

QTEST_GUILESS_MAIN(Httptransporttest)
#include "tst_httptransport.moc"
