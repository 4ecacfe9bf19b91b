/*
 * Drives the HTTP client against small local servers and checks what it sends, what it returns and
 * how it fails. Most cases script an answer for a path, run a request to its end on the event
 * loop, then compare the outcome with the requests and connections the server recorded. Failures
 * are expected as an error text in the outcome or as a thrown Error, not as a partial body.
 * Cookies and environment variables belong to the whole process, so tests that change variables
 * put them back before they end.
 */
#include "base/Error.h"
#include "net/Http.h"
#include "net/Proxy.h"
#include "support/Httprequest.h"
#include "support/Nginx.h"
#include "support/Scriptedserver.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace {

using Outcome = Httpoutcome;

// Runs one request to its end on the test's event loop.
Outcome Request(Http &http, const QString &url, bool get, qint64 limit = -1, Http::Progress progress = {}) {
    // The outcome carries an error text instead of an exception, so tests can compare failures
    // like values. With the default limit of -1, bodies of 300000 bytes still come through.
    return Runrequest(http, url, get, limit, std::move(progress));
}

// Since 7 is odd, a run of 256 bytes holds each value once, and i / 256 shifts the next run by
// one: index 0 gives 0, index 1 gives 7, index 256 gives 1793 % 256 = 1. A lost, repeated or
// swapped block therefore shows up in a comparison, and so does a change to zero bytes or line
// ends.
QByteArray Everybyte(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 7 + i / 256) % 256));
    return bytes;
}

// Sets environment variables for a test and restores them afterwards; every proxy variable is
// unset meanwhile unless given.
class Environment {
public:
    // All eight names are saved and then set or unset, so a proxy configured on the machine
    // running the tests cannot change a result. A name outside this list has no effect even if it
    // is given.
    explicit Environment(const QHash<QByteArray, QByteArray> &values) {
        for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            // qgetenv gives an empty array both for an unset variable and for one set to nothing;
            // the optional keeps the two apart for the way back.
            m_saved.insert(name,
                           qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            if (values.contains(name))
                qputenv(name, values.value(name));
            else
                qunsetenv(name);
        }
    }
    // Doing this in the destructor covers the early return of a failed QCOMPARE as well.
    ~Environment() {
        for (auto saved = m_saved.cbegin(); saved != m_saved.cend(); ++saved) {
            if (saved.value())
                qputenv(saved.key().constData(), *saved.value());
            else
                qunsetenv(saved.key().constData());
        }
    }
    // A copy would restore the same variables a second time, possibly after another object had set
    // them anew.
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

// "direct", or the proxy's kind, host and port.
QString Proxytext(const QString &proxy) {
    // An empty string is how Environmentproxy reports that no proxy is to be used.
    if (proxy.isEmpty())
        return QStringLiteral("direct");
    const QUrl url(proxy);
    // socks5h and socks5 are reported alike; they differ in who looks up the host name, which
    // these tests do not compare.
    const QString kind =
        url.scheme().startsWith(QLatin1String("socks5")) ? QStringLiteral("socks5") : url.scheme();
    // QUrl gives -1 when an address has no port, so the expected 1080 for a bare proxy.lan has to
    // be in the text that Environmentproxy returns.
    return QStringLiteral("%1 %2:%3").arg(kind, url.host()).arg(url.port());
}

using Variables = QHash<QByteArray, QByteArray>;
} // namespace

class Httptest : public QObject {
    Q_OBJECT
private slots:
    // Both forms of the header give milliseconds: 120 becomes 120000, and a date 30 seconds after
    // noon becomes 30000. A date one minute past gives 0, meaning retry at once, while a negative
    // number counts as no statement.
    void retryAfterSaysHowLongToWait_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("wait"); // -1: no wait given
        QTest::newRow("seconds") << "120" << qint64(120000);
        QTest::newRow("seconds with spaces") << " 5 " << qint64(5000);
        QTest::newRow("an HTTP date") << "Fri, 18 Dec 2026 12:00:30 GMT" << qint64(30000);
        QTest::newRow("a date passed") << "Fri, 18 Dec 2026 11:59:00 GMT" << qint64(0);
        QTest::newRow("negative") << "-3" << qint64(-1);
        QTest::newRow("words") << "later" << qint64(-1);
        QTest::newRow("nothing") << "" << qint64(-1);
    }
    void retryAfterSaysHowLongToWait() {
        QFETCH(QString, value);
        QFETCH(qint64, wait);
        // A fixed clock in UTC makes the date rows repeatable; they are measured against 12:00:00
        // on the same day.
        const QDateTime now(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);
        // Since a returned wait is not negative in these rows, -1 can stand for the empty optional
        // without confusion.
        QCOMPARE(Retrywait(value, now).value_or(-1), wait);
    }

    // In the length column -1 is what the client reports when the server gave no length, while -2
    // tells the test not to compare the length at all, as in the rows that end in an error.
    void answers_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("get");
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("error");

        const Answer image = Answer::Image(QByteArray(5000, 'j'));
        QTest::newRow("an image answer to HEAD gives code, type and length")
            << image << false << 200 << qint64(5000) << "";
        QTest::newRow("an image answer to GET gives the body") << image << true << 200 << qint64(5000) << "";
        // Without a length, the end of the body is marked by closing the connection, so keep-alive
        // has to be off as well.
        Answer nolength = image;
        nolength.contentlength = false;
        nolength.keepalive = false;
        QTest::newRow("an answer without Content-Length gives -1")
            << nolength << false << 200 << qint64(-1) << "";
        QTest::newRow("404 is an error with its status line")
            << Answer::Status("HTTP/1.1 404 Not Found") << false << 404 << qint64(-2)
            << "HTTP/1.1 404 Not Found";
        QTest::newRow("a custom reason phrase is kept") << Answer::Status("HTTP/1.1 503 Bitte warten") << true
                                                        << 503 << qint64(-2) << "HTTP/1.1 503 Bitte warten";
        // Nothing is served at the target, and the test expects a single request, so a client that
        // followed the redirect would be noticed by the count.
        Answer moved = Answer::Status("HTTP/1.1 301 Moved Permanently");
        moved.headers << "Location: /elsewhere.jpg";
        QTest::newRow("a redirect is an error and is not followed")
            << moved << true << 301 << qint64(-2) << "HTTP/1.1 301 Moved Permanently";
        // Together with the 2xx codes, 304 is the status here that returns normally. It has no
        // body, so no length is announced.
        Answer notmodified;
        notmodified.statusline = "HTTP/1.1 304 Not Modified";
        notmodified.contentlength = false;
        QTest::newRow("304 is no error") << notmodified << false << 304 << qint64(-1) << "";
        Answer partial = Answer::Image("abc");
        partial.statusline = "HTTP/1.1 206 Partial Content";
        QTest::newRow("another 2xx status returns normally") << partial << true << 206 << qint64(3) << "";
    }
    void answers() {
        QFETCH(Answer, answer);
        QFETCH(bool, get);
        QFETCH(int, code);
        QFETCH(qint64, length);
        QFETCH(QString, error);
        Scriptedserver server;
        server.Serve("/raw/N00000001.jpg", answer);
        Http http;
        const Outcome outcome = Request(http, server.Url("/raw/N00000001.jpg"), get);
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.code, code);
        if (length != -2)
            QCOMPARE(outcome.length, length);
        // On failure the status line is already compared as the error text.
        if (error.isEmpty())
            QCOMPARE(outcome.statusline, QString::fromLatin1(answer.statusline));
        // A HEAD answer brings no body even though it announces 5000 bytes, so the body is
        // compared for GET alone.
        if (error.isEmpty() && get)
            QCOMPARE(outcome.body, answer.body);
        // One request means that errors such as 503 are handed to the caller and not repeated by
        // the client itself.
        QCOMPARE(server.Requests().size(), 1);
    }

    void requestsCarryTheFixedHeaders() {
        Scriptedserver server;
        server.Serve("/a.jpg", Answer::Image("x"));
        Http http;
        Request(http, server.Url("/a.jpg"), false);
        // value(0) gives an empty request when nothing arrived, so the checks below fail with a
        // message instead of reading past the list.
        const QByteArray head = server.Requests().value(0).head;
        QVERIFY2(head.startsWith("HEAD /a.jpg HTTP/1.1\r\n"), head.constData());
        QVERIFY2(head.contains("\r\nAccept: text/html, */*"), head.constData());
        QVERIFY2(head.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)"), head.constData());
        QVERIFY2(head.contains("\r\nAccept-Encoding: identity"), head.constData());
        // Nothing of the library's own beside them: no second Accept, no Expect, no TE.
        QCOMPARE(head.count("Accept:"), 1);
        // The line break before TE ties the match to the start of a line; without it, another
        // header name ending in these letters would match.
        QVERIFY2(!head.contains("Expect:") && !head.contains("\r\nTE:"), head.constData());
    }

    // The server's own status line, with its protocol version and reason phrase.
    void theStatusLineIsTheServers_data() {
        // The version and phrase must come from the received line, not be rebuilt from the code:
        // an HTTP/1.0 answer is reported as HTTP/1.0, and File not found is not replaced by the
        // usual Not Found. The phrase is filled in when the line stops after 404.
        QTest::addColumn<QByteArray>("statusline");
        QTest::addColumn<QString>("error");
        QTest::newRow("an HTTP/1.0 answer keeps its version")
            << QByteArray("HTTP/1.0 404 File not found") << "HTTP/1.0 404 File not found";
        QTest::newRow("a status line without reason phrase gets the usual one")
            << QByteArray("HTTP/1.1 404") << "HTTP/1.1 404 Not Found";
        QTest::newRow("an HTTP/1.0 success") << QByteArray("HTTP/1.0 200 OK") << "";
    }
    void theStatusLineIsTheServers() {
        QFETCH(QByteArray, statusline);
        QFETCH(QString, error);
        Scriptedserver server;
        Answer answer = Answer::Image("x");
        answer.statusline = statusline;
        // HTTP/1.0 closes the connection after an answer by default, so the scripted server does
        // the same.
        answer.keepalive = false;
        server.Serve("/a.jpg", answer);
        Http http;
        const Outcome outcome = Request(http, server.Url("/a.jpg"), true);
        QCOMPARE(outcome.error, error);
        if (error.isEmpty())
            QCOMPARE(outcome.statusline, QString::fromLatin1(statusline));
    }

    // A user and password in the address log in when the server asks for it; without them the
    // challenge is the answer.
    void aUserInTheAddressLogsIn_data() {
        // The password p@ss is written p%40ss because a bare @ would end the login part of an
        // address. The client has to decode it before logging in, as the server compares with
        // p@ss.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("error");
        QTest::newRow("the right user and password") << "hobby:p%40ss"
                                                     << "";
        QTest::newRow("no user: the challenge is the answer") << ""
                                                              << "HTTP/1.1 401 Unauthorized";
        QTest::newRow("a wrong password") << "hobby:wrong"
                                          << "HTTP/1.1 401 Unauthorized";
    }
    void aUserInTheAddressLogsIn() {
        QFETCH(QString, user);
        QFETCH(QString, error);
        Scriptedserver server;
        Answer image = Answer::Image("secret");
        image.login = "hobby:p@ss";
        server.Serve("/a.jpg", image);
        QString url = server.Url("/a.jpg");
        if (!user.isEmpty())
            url.replace(QLatin1String("http://"), QLatin1String("http://") + user + u'@');
        Http http;
        // The two requests share one client, which makes the count below meaningful: the login
        // method learned from the HEAD is used by the GET at once.
        const Outcome head = Request(http, url, false);
        const Outcome get = Request(http, url, true);
        QCOMPARE(head.error, error);
        QCOMPARE(get.error, error);
        if (error.isEmpty())
            QCOMPARE(get.body, QByteArray("secret"));
        // Asked without a login first, the server's challenge picks Basic; the client keeps it.
        QCOMPARE(server.Requests().size(), user.isEmpty() ? 2 : 3);
        // Basic sends the login in Base64, so finding the password in either spelling would mean
        // that the address was passed on with its login part still in it.
        for (const Scriptedserver::Request &request : server.Requests())
            QVERIFY2(!request.head.contains("p@ss") && !request.head.contains("p%40ss"),
                     request.head.constData());
    }

    // Over https (nginx, with HTTP/2 on offer): the login in the address, and the trust in the
    // server's certificate as OpenSSL programs take it (SSL_CERT_FILE), with no way around it.
    void httpsLogsInAndTrustsWhatTheSystemTrusts_data() {
        // HTTP/2 sends a status code without a reason phrase, so the OK and Unauthorized in those
        // rows are added by the client. The last row fails while the TLS connection is set up,
        // before any HTTP answer, and therefore has no status line to expect.
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("http2");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("statusline");
        QTest::newRow("the right login, HTTP/1.1") << "hobby:p%40ss" << true << false << ""
                                                   << "HTTP/1.1 200 OK";
        QTest::newRow("the right login, HTTP/2") << "hobby:p%40ss" << true << true << ""
                                                 << "HTTP/2 200 OK";
        QTest::newRow("no login: the challenge") << "" << true << false << "HTTP/1.1 401 Unauthorized"
                                                 << "";
        QTest::newRow("no login over HTTP/2: the challenge, with its usual phrase")
            << "" << true << true << "HTTP/2 401 Unauthorized"
            << "";
        QTest::newRow("a certificate nobody trusts")
            << "hobby:p%40ss" << false << false
            << "SSL-Fehler: Das Zertifikat ist selbstsigniert und daher nicht vertrauenswürdig"
            << "";
    }
    void httpsLogsInAndTrustsWhatTheSystemTrusts() {
        QFETCH(QString, user);
        QFETCH(bool, trusted);
        QFETCH(bool, http2);
        QFETCH(QString, error);
        QFETCH(QString, statusline);
        Nginx nginx;
        nginx.Setlogin(QStringLiteral("secret/"), QStringLiteral("hobby"), QStringLiteral("p@ss"));
        NGINX_START(nginx);
        nginx.Put(QStringLiteral("secret/a.jpg"), "secret");
        // The variable belongs to the process, so it is kept here and put back after the request.
        // An empty value is treated as unset.
        const QByteArray saved = qgetenv("SSL_CERT_FILE");
        // The untrusted row has to remove the variable, or a value from the surrounding
        // environment could decide the result.
        if (trusted)
            nginx.Trust();
        else
            qunsetenv("SSL_CERT_FILE");
        QString url = nginx.Url(QStringLiteral("/secret/a.jpg"));
        if (!user.isEmpty())
            url.replace(QLatin1String("https://"), QLatin1String("https://") + user + u'@');
        Http http;
        // Has to be set before the request, since the protocol is agreed while the connection is
        // being set up.
        http.Allowhttp2(http2);
        const Outcome get = Request(http, url, true);
        // Restored ahead of the comparisons, which return from the slot when they fail.
        if (saved.isEmpty())
            qunsetenv("SSL_CERT_FILE");
        else
            qputenv("SSL_CERT_FILE", saved);
        QCOMPARE(get.error, error);
        if (error.isEmpty()) {
            QCOMPARE(get.body, QByteArray("secret"));
            QCOMPARE(get.statusline, statusline);
        }
    }

    // Cookies are the program run's: one client's answer sets it, every other client sends it,
    // on its own connection.
    void aCookieGoesWithEveryClient() {
        Scriptedserver server;
        Answer first = Answer::Image("1");
        // Path=/ makes the cookie valid for /2.jpg too; without it the path would be taken from
        // the first address.
        first.headers << "Set-Cookie: visit=42; Path=/";
        server.Serve("/1.jpg", first);
        server.Serve("/2.jpg", Answer::Image("2"));
        // Two separate clients, so a cookie store kept inside one client would leave the second
        // request without the cookie.
        Http one;
        Http two;
        QCOMPARE(Request(one, server.Url("/1.jpg"), true).body, QByteArray("1"));
        QCOMPARE(Request(two, server.Url("/2.jpg"), true).body, QByteArray("2"));
        QVERIFY2(server.Requests().value(1).head.contains("\r\nCookie: visit=42"),
                 server.Requests().value(1).head.constData());
    }

    // A HEAD and two GETs have to share one connection. The HEAD matters: its answer announces a
    // length but sends no body, and a client that waited for one, or gave the connection up, would
    // not pass with three requests on one connection.
    void theConnectionIsKeptAliveAndCookiesComeBack() {
        Scriptedserver server;
        Answer first = Answer::Image("1");
        first.headers << "Set-Cookie: session=abc; Path=/";
        server.Serve("/1.jpg", first);
        server.Serve("/2.jpg", Answer::Image("2"));
        Http http;
        QCOMPARE(Request(http, server.Url("/1.jpg"), false).error, QString());
        QCOMPARE(Request(http, server.Url("/1.jpg"), true).body, QByteArray("1"));
        QCOMPARE(Request(http, server.Url("/2.jpg"), true).body, QByteArray("2"));
        QCOMPARE(server.Requests().size(), 3);
        QCOMPARE(server.Connections(), 1);
        QVERIFY(server.Requests().value(2).head.contains("\r\nCookie: session=abc"));
    }

    void aCompressibleBodyArrivesAsSent() {
        Scriptedserver server;
        // The bytes are not gzip data at all, despite the header added next. A client that tried
        // to unpack them would report an error or return something else than these 200000 bytes.
        Answer gzipped = Answer::Image(Everybyte(200000));
        gzipped.headers << "Content-Encoding: gzip"; // not honoured: identity was asked for
        server.Serve("/b.jpg", gzipped);
        Http http;
        const Outcome outcome = Request(http, server.Url("/b.jpg"), true);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.body.size(), 200000);
        QCOMPARE(outcome.body, Everybyte(200000));
    }

    void aSilentServerTimesOut() {
        Scriptedserver server;
        Answer slow = Answer::Image("late");
        // Far longer than the 200 ms allowed below, so the time-out comes first, with room for a
        // slow machine. The error text has to name the bound in force, and the client must be idle
        // again afterwards.
        slow.delayms = 3000;
        server.Serve("/slow.jpg", slow);
        Http http;
        http.Setreadtimeout(200);
        const Outcome outcome = Request(http, server.Url("/slow.jpg"), false);
        QVERIFY2(outcome.error.startsWith(QStringLiteral("Zeitüberschreitung")), qPrintable(outcome.error));
        QVERIFY(outcome.error.contains(QStringLiteral("200 ms")));
        QVERIFY(!http.Busy());
    }

    // The time for connecting and the time for reading are bounded separately. In the first row
    // the connection takes longer than the read time-out of 200 ms and must still succeed; in the
    // second the connection's bound of 2500 ms ends the request and is named as 2.5 s.
    void connectingHasItsOwnBound_data() {
        QTest::addColumn<int>("standsafter"); // ms until the server takes connections; -1: never
        QTest::addColumn<QString>("error");   // empty: the answer arrives
        QTest::newRow("a connection that stands late is no time-out") << 400 << QString();
        QTest::newRow("a connection that never stands ends at the connection's bound")
            << -1 << "Zeitüberschreitung: keine Verbindung zum Server innerhalb von 2.5 s";
    }
    void connectingHasItsOwnBound() {
        QFETCH(int, standsafter);
        QFETCH(QString, error);
        Scriptedserver server(1);
        server.Serve("/late.jpg", Answer::Image("late"));
        server.Pauseaccepting();
        // Two connections fill the system's queue: the client's SYN is dropped, as on a lossy
        // link, and sent again after a second.
        QTcpSocket fillers[2];
        // These connects succeed although the server accepts nothing, because the system completes
        // the handshake for connections waiting in its queue.
        for (QTcpSocket &filler : fillers) {
            filler.connectToHost(QHostAddress::LocalHost, QUrl(server.Url("/")).port());
            QVERIFY(filler.waitForConnected(2000));
        }
        // The timer is started before the request because its callback runs inside the request's
        // event loop. Both fillers are dropped first to free the queue; then the server accepts
        // again, so the repeated SYN finds room.
        if (standsafter >= 0)
            QTimer::singleShot(standsafter, &server, [&] {
                for (QTcpSocket &filler : fillers)
                    filler.abort();
                server.Resumeaccepting();
            });
        Http http;
        http.Setreadtimeout(200); // far less than the second the SYN waits
        // Leaves room for one repeated SYN: the queue is free after 400 ms, the SYN comes again
        // after about 1000 ms, and the bound lies at 2500 ms.
        http.Setconnecttimeout(2500);
        const Outcome outcome = Request(http, server.Url("/late.jpg"), true);
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.body, error.isEmpty() ? QByteArray("late") : QByteArray());
    }

    // The scheme of the requested address picks the variable, and all_proxy fills in when that one
    // is unset. The expected text is what Proxytext makes of the result, so a proxy without scheme
    // and port appears with http and 1080 filled in.
    void theEnvironmentNamesTheProxy_data() {
        QTest::addColumn<Variables>("environment");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("proxy");
        using Values = Variables;
        const QString image = QStringLiteral("http://images.example.org/raw/N00000001.jpg");
        const QString secure = QStringLiteral("https://images.example.org/raw/N00000001.jpg");
        QTest::newRow("none set: direct") << Values{} << image << "direct";
        QTest::newRow("http_proxy for http")
            << Values{{"http_proxy", "http://proxy.lan:3128"}} << image << "http proxy.lan:3128";
        QTest::newRow("without a scheme it is an HTTP proxy, port 1080 when none")
            << Values{{"http_proxy", "proxy.lan"}} << image << "http proxy.lan:1080";
        QTest::newRow("http_proxy is not for https")
            << Values{{"http_proxy", "http://proxy.lan:3128"}} << secure << "direct";
        QTest::newRow("HTTPS_PROXY for https")
            << Values{{"HTTPS_PROXY", "http://secure.lan:8080"}} << secure << "http secure.lan:8080";
        // Capitals are read for HTTPS_PROXY and NO_PROXY, as other rows show, but for plain http
        // the lower-case name alone counts.
        QTest::newRow("HTTP_PROXY in capitals is not read")
            << Values{{"HTTP_PROXY", "http://proxy.lan:3128"}} << image << "direct";
        QTest::newRow("all_proxy when the scheme's own is unset")
            << Values{{"all_proxy", "socks5h://socks.lan:1081"}} << image << "socks5 socks.lan:1081";
        // Entries are split at commas, the space after a comma is ignored, and .example.org covers
        // images.example.org.
        QTest::newRow("no_proxy names the domain")
            << Values{{"http_proxy", "proxy.lan:3128"}, {"no_proxy", "intranet, .example.org"}} << image
            << "direct";
        // ample.org is the tail of images.example.org as plain text, but it starts in the middle
        // of a name. A match has to begin at a dot, so the proxy stays in use.
        QTest::newRow("no_proxy names another domain")
            << Values{{"http_proxy", "proxy.lan:3128"}, {"no_proxy", "ample.org,example.com"}} << image
            << "http proxy.lan:3128";
        QTest::newRow("no_proxy * sends all direct")
            << Values{{"http_proxy", "proxy.lan:3128"}, {"NO_PROXY", "*"}} << image << "direct";
        // No no_proxy is needed for this. The next row asks the same of the name localhost, which
        // has to be recognised as well as the numeric address.
        QTest::newRow("loopback always goes direct")
            << Values{{"http_proxy", "proxy.lan:3128"}} << "http://127.0.0.1:8642/raw/"
            << "direct";
        QTest::newRow("localhost always goes direct")
            << Values{{"http_proxy", "proxy.lan:3128"}} << "http://localhost:8642/raw/"
            << "direct";
    }
    void theEnvironmentNamesTheProxy() {
        QFETCH(Variables, environment);
        QFETCH(QString, url);
        QFETCH(QString, proxy);
        // The object needs a name: an unnamed one would be destroyed at the end of its own
        // statement, and the variables would be back before the next line runs.
        const Environment set(environment);
        QCOMPARE(Proxytext(Environmentproxy(QUrl(url))), proxy);
    }

    // Names under .invalid do not resolve, so the answer can come only through the proxy; a direct
    // attempt would end in an error.
    void requestsGoThroughTheEnvironmentsProxy() {
        Scriptedserver proxy; // an HTTP proxy is asked with the whole address
        const QString image = QStringLiteral("http://images.example.invalid/raw/N00000001.jpg");
        // A proxy receives the whole address in the request line where an ordinary server gets a
        // path, so the answer is stored under the whole address. The last check compares that same
        // text.
        proxy.Serve(image, Answer::Image("through"));
        // The authority is host and port without a scheme, which relies on a bare entry being
        // taken as an HTTP proxy.
        const Environment set({{"http_proxy", QUrl(proxy.Url("/")).authority().toLatin1()}});
        Http http;
        const Outcome head = Request(http, image, false);
        QCOMPARE(head.code, 200);
        QCOMPARE(Request(http, image, true).body, QByteArray("through"));
        QCOMPARE(proxy.Requests().size(), 2);
        QCOMPARE(proxy.Requests().value(0).method, QByteArray("HEAD"));
        QCOMPARE(proxy.Requests().value(1).path, image.toUtf8());
    }

    // A proxy asks for a login with status 407 and its own header, apart from the server's 401.
    // The login comes from the proxy's address, and without it the refusal is returned as the
    // error.
    void aProxyThatWantsALogin_data() {
        QTest::addColumn<QString>("credentials");
        QTest::addColumn<QString>("error");
        QTest::newRow("with the login in the proxy's address") << "agent:s3cret@"
                                                               << "";
        QTest::newRow("without: the proxy's refusal") << ""
                                                      << "HTTP/1.1 407 Proxy Authentication Required";
    }
    void aProxyThatWantsALogin() {
        QFETCH(QString, credentials);
        QFETCH(QString, error);
        Scriptedserver proxy;
        const QString image = QStringLiteral("http://images.example.invalid/raw/N00000001.jpg");
        Answer through = Answer::Image("through");
        through.login = "agent:s3cret";
        // Makes the scripted server ask for the login as a proxy would, not as the server of the
        // image.
        through.challengeheader = "Proxy-Authenticate";
        proxy.Serve(image, through);
        // The row's text already ends in @, so putting it in front of host and port gives a full
        // login part, and an empty text leaves the address as it was.
        const Environment set({{"http_proxy", (credentials + QUrl(proxy.Url("/")).authority()).toLatin1()}});
        Http http;
        const Outcome outcome = Request(http, image, true);
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.body, error.isEmpty() ? QByteArray("through") : QByteArray());
    }

    // At 10 bytes every 50 ms, 4000 bytes need 400 steps, about 20 seconds. The pauses stay far
    // below the read time-out of 1000 ms, so only the bound of 400 ms for the whole request can
    // end it. What has arrived by then is thrown away.
    void aTransferThatKeepsTricklingEndsAtTheRequestsBound() {
        Scriptedserver server;
        Answer trickle = Answer::Image(QByteArray(4000, 't'));
        trickle.tricklems = 50; // steady: the read time-out never ends it
        trickle.tricklebytes = 10;
        server.Serve("/trickle.jpg", trickle);
        Http http;
        http.Setreadtimeout(1000);
        http.Setrequestbound(400);
        const Outcome outcome = Request(http, server.Url("/trickle.jpg"), true);
        QVERIFY2(outcome.error.startsWith(QStringLiteral("Die Übertragung dauert länger als")),
                 qPrintable(outcome.error));
        QVERIFY(outcome.body.isEmpty());
    }

    void aConnectionClosedMidBodyIsAnError() {
        Scriptedserver server;
        Answer cut = Answer::Image(QByteArray(10000, 'c'));
        // The answer announces 10000 bytes and the connection closes after 4000. The announced
        // length is how the client can tell a cut body from a finished one.
        cut.closeafter = 4000;
        server.Serve("/cut.jpg", cut);
        Http http;
        const Outcome outcome = Request(http, server.Url("/cut.jpg"), true);
        QVERIFY2(!outcome.error.isEmpty(), "a short body must not count as complete");
        QVERIFY(outcome.body.isEmpty());
    }

    void aBodyBeyondTheLimitIsRefused() {
        Scriptedserver server;
        Answer large = Answer::Image(QByteArray(3000000, 'L'));
        // Without a length the headers give no reason to refuse, so the client has to count the
        // bytes as they arrive and stop once they pass 1000000.
        large.contentlength = false; // the body runs until the server closes
        large.keepalive = false;
        server.Serve("/large.jpg", large);
        Http http;
        const Outcome outcome = Request(http, server.Url("/large.jpg"), true, 1000000);
        QCOMPARE(outcome.error, QStringLiteral("Die Antwort ist größer als 1000000 Bytes"));
        QVERIFY(outcome.body.isEmpty());
        // The same client goes on with the next request.
        server.Serve("/small.jpg", Answer::Image("s"));
        // Shows that the refused transfer leaves no limit, error or half-read body behind that
        // would disturb a later request.
        QCOMPARE(Request(http, server.Url("/small.jpg"), true).body, QByteArray("s"));
    }

    void aRefusedConnectionIsAnError() {
        // Listening on port 0 lets the system choose a free port. Closing the listener again
        // yields a port number that was free a moment ago, where a connection attempt is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close(); // nothing listens there now
        Http http;
        const Outcome outcome = Request(http, QStringLiteral("http://127.0.0.1:%1/x.jpg").arg(port), false);
        QCOMPARE(outcome.error, QStringLiteral("Verbindung verweigert"));
        // No answer arrived, so there is no status code to report.
        QCOMPARE(outcome.code, 0);
    }

    // The receiver gets the total so far, not the size of the latest part: the values do not fall
    // and the last one is the full 300000. How many calls are made is left open.
    void progressCountsTheBodyBytes() {
        Scriptedserver server;
        server.Serve("/p.jpg", Answer::Image(QByteArray(300000, 'p')));
        Http http;
        QList<qint64> counts;
        Request(http, server.Url("/p.jpg"), true, -1, [&](qint64 count) { counts << count; });
        QVERIFY(!counts.isEmpty());
        QCOMPARE(counts.last(), qint64(300000));
        QVERIFY(std::is_sorted(counts.begin(), counts.end()));
    }

    // The client outlives its requests, so a receiver kept from the first one would go on being
    // called by the later ones. The count of calls is noted after the first request and must stay
    // the same through a GET and a HEAD.
    void progressReachesOnlyTheRequestThatAsked() {
        Scriptedserver server;
        server.Serve("/p.jpg", Answer::Image(QByteArray(200000, 'p')));
        Http http;
        QList<qint64> counts;
        Request(http, server.Url("/p.jpg"), true, -1, [&](qint64 count) { counts << count; });
        const qsizetype heard = counts.size();
        QVERIFY(heard > 0);
        Request(http, server.Url("/p.jpg"), true); // a later request without a receiver
        Request(http, server.Url("/p.jpg"), false);
        QCOMPARE(counts.size(), heard);
    }

    // The answer would come after 5000 ms and the read time-out after 10000 ms, so the abort at
    // 100 ms is what ends the request. It gives a text of its own, distinct from a time-out.
    void abortEndsTheRequestUnderWay() {
        Scriptedserver server;
        Answer slow = Answer::Image("late");
        slow.delayms = 5000;
        server.Serve("/slow.jpg", slow);
        Http http;
        http.Setreadtimeout(10000);
        // Started before the request, since it fires in the event loop that the request runs.
        QTimer::singleShot(100, &http, &Http::Abort);
        const Outcome outcome = Request(http, server.Url("/slow.jpg"), true);
        QCOMPARE(outcome.error, QStringLiteral("Anfrage abgebrochen"));
    }

    void aDeadlineEndsRequestsUntilLifted() {
        Scriptedserver server;
        Answer slow = Answer::Image("late");
        slow.delayms = 5000;
        server.Serve("/slow.jpg", slow);
        server.Serve("/fast.jpg", Answer::Image("fast"));
        Http http;
        http.Setreadtimeout(10000);
        // The 200 ms start counting here and apply to the client, not to one request. The slow
        // request uses them up, which is why the fast one afterwards finds the deadline already
        // past.
        http.Setdeadline(QDeadlineTimer(200));
        QCOMPARE(Request(http, server.Url("/slow.jpg"), true).error, QStringLiteral("Anfrage abgebrochen"));
        // Past the deadline a new request is refused before it reaches the server.
        QCOMPARE(Request(http, server.Url("/fast.jpg"), false).error, QStringLiteral("Anfrage abgebrochen"));
        // The one request recorded is the slow one.
        QCOMPARE(server.Requests().size(), 1);
        // The deadline stays in force until it is replaced; a request that ended because of it
        // does not clear it.
        http.Setdeadline(QDeadlineTimer::Forever);
        QCOMPARE(Request(http, server.Url("/fast.jpg"), true).body, QByteArray("fast"));
    }

    // Answers the header check refuses: a short body is read and dropped, so the next request
    // goes on the same connection; a long one is not read, its connection closes.
    void aRefusedAnswerKeepsItsConnectionWhenShort_data() {
        // The last column counts the connections after two requests: 1 means that the second
        // request used the first one's connection, 2 that a new one had to be opened.
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("connections"); // 2: the refused answer's connection closed
        Answer missing = Answer::Status("HTTP/1.1 404 Not Found");
        missing.body = "<html><body>not here</body></html>";
        QTest::newRow("404 with its page") << missing << "HTTP/1.1 404 Not Found" << 1;
        QTest::newRow("a page instead of an image")
            << Answer::Image("<html>moved</html>", "text/html") << "refused" << 1;
        // Short, but without a length and under HTTP/1.0, so its end is the closing of the
        // connection. Reading the rest cannot save that connection.
        Answer unannounced = Answer::Image(QByteArray(3000, 'x'), "text/html");
        unannounced.contentlength = false;
        unannounced.statusline = "HTTP/1.0 200 OK";
        unannounced.keepalive = false;
        QTest::newRow("no length, short") << unannounced << "refused" << 2; // closed by the server
        QTest::newRow("a long page") << Answer::Image(QByteArray(2000000, 'x'), "text/html") << "refused"
                                     << 2;
        // The size rule holds for error answers as well: the short 404 page keeps its connection,
        // while two million bytes after a 403 do not.
        Answer forbidden = Answer::Status("HTTP/1.1 403 Forbidden");
        forbidden.body = QByteArray(2000000, 'x');
        QTest::newRow("a long error page") << forbidden << "HTTP/1.1 403 Forbidden" << 2;
    }
    void aRefusedAnswerKeepsItsConnectionWhenShort() {
        QFETCH(Answer, answer);
        QFETCH(QString, error);
        QFETCH(int, connections);
        Scriptedserver server;
        server.Serve("/a.jpg", answer);
        server.Serve("/b.jpg", Answer::Image("b"));
        Http http;
        http.Setreadtimeout(5000);
        QString raised;
        bool bodytaken = false;
        // The closure has to have a name. A coroutine reaches its captures through the closure
        // object, and a temporary one would be gone while the request is still waiting.
        auto run = [&]() -> QCoro::Task<> {
            try {
                // The last argument checks the headers before the body is handed on, and throwing
                // there refuses the answer. In the 404 and 403 rows the expected error is the
                // status line, not refused.
                co_await http.Get(
                    server.Url("/a.jpg"), -1, {}, [&](QByteArrayView) { bodytaken = true; },
                    [](const Httpreply &headers) {
                        if (!headers.contenttype.startsWith(QStringLiteral("image/")))
                            throw Error(QStringLiteral("refused"));
                    });
            } catch (const Error &failure) {
                raised = failure.message();
            }
        };
        // Runs the event loop until the coroutine has finished, so the captured variables can be
        // read afterwards.
        QCoro::waitFor(run());
        QCOMPARE(raised, error);
        // A body that is read just to free the connection must not reach the sink, which would
        // otherwise store part of a refused answer.
        QVERIFY(!bodytaken);
        QCOMPARE(Request(http, server.Url("/b.jpg"), true).body, QByteArray("b"));
        QCOMPARE(server.Connections(), connections);
    }

    // With a sink the body goes out in parts while it arrives. A sink that throws ends the
    // request, and its own message has to come out unchanged rather than as a network error. The
    // page of an error status does not reach the sink.
    void aSinkTakesTheBodyPartByPart_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("refuse"); // the sink throws at the first part
        QTest::addColumn<QString>("error");
        QTest::addColumn<qsizetype>("taken"); // bytes the sink took
        QTest::newRow("the whole body arrives in order")
            << Answer::Image(Everybyte(300000)) << false << QString() << qsizetype(300000);
        QTest::newRow("a sink that refuses ends the request with its error")
            << Answer::Image(Everybyte(300000)) << true << "Datenträger voll" << qsizetype(0);
        QTest::newRow("an error page is not handed on")
            << Answer::Status("HTTP/1.1 404 Not Found") << false << "HTTP/1.1 404 Not Found" << qsizetype(0);
    }
    void aSinkTakesTheBodyPartByPart() {
        QFETCH(Answer, answer);
        QFETCH(bool, refuse);
        QFETCH(QString, error);
        QFETCH(qsizetype, taken);
        Scriptedserver server;
        server.Serve("/b.jpg", answer);
        Http http;
        QByteArray parts;
        QString raised;
        Httpreply reply;
        auto run = [&]() -> QCoro::Task<> {
            try {
                // The sink runs inside the client, yet what it throws has to surface at this
                // co_await, where the catch below can take it.
                reply = co_await http.Get(server.Url("/b.jpg"), -1, {}, [&](QByteArrayView part) {
                    if (refuse)
                        throw Error(QStringLiteral("Datenträger voll"));
                    // The view does not own its bytes, so they are copied into the collected body.
                    parts += part.toByteArray();
                });
            } catch (const Error &failure) {
                raised = failure.message();
            }
        };
        QCoro::waitFor(run());
        QCOMPARE(raised, error);
        QCOMPARE(parts.size(), taken);
        // After a failure reply still has its starting value, because the assignment did not take
        // place, so it is checked on success alone.
        if (error.isEmpty()) {
            QCOMPARE(parts, answer.body);
            QVERIFY(reply.body.isEmpty());
            // With a sink the reply's body stays empty, so received is where the caller learns how
            // many bytes came.
            QCOMPARE(reply.received, qint64(answer.body.size()));
        }
    }
};

// Runs without a display but still provides the event loop that requests and timers need. The
// include after it brings in the meta-object code for the class, which is required because
// Q_OBJECT stands in a source file here.
QTEST_GUILESS_MAIN(Httptest)
#include "tst_http.moc"
