// Runs on several connections: the same outcomes, in the same order, as on one.
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "support/Fixtures.h"
#include "support/Nginx.h"
#include "support/Runfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {
const QString Serverdir = QStringLiteral("/multimedia/images/raw/orbJPGFullS01/");

QString Name(int number) {
    return QStringLiteral("N%1.jpg").arg(number, 8, 10, QLatin1Char('0'));
}

// Every outcome a range can have, some of them slow, so that answers fetched ahead arrive
// out of order: numbers 1 to 30.
void Script(Scriptedserver &server) {
    auto serve = [&server](int number, Answer answer) { server.Serve(Serverdir + Name(number), answer); };
    for (int number = 1; number <= 30; ++number) {
        Answer image = Answer::Image(Jpegofsize(7000 + number * 211));
        image.delayms = (number * 37) % 90; // answers arriving out of order
        serve(number, image);
    }
    serve(2, Answer::Status("HTTP/1.1 404 Not Found"));
    serve(4, Answer::Image("<html><body>moved</body></html>", "text/html")); // a page: not found
    serve(5, Answer::Image(Jpegofsize(300000)));                             // above the window
    serve(6, Answer::Image(Jpegofsize(3000)));                               // below the window
    Answer html = Answer::Image("<HTML>" + QByteArray(9000, 'x'));           // an image that is a page
    serve(7, html);
    Answer shorter = Answer::Image(Jpegofsize(9000));
    shorter.announced = 9500; // less than announced, then the connection closes
    shorter.keepalive = false;
    serve(8, shorter);
    serve(9, Answer::Status("HTTP/1.1 500 Internal Server Error"));
    Answer stalled = Answer::Image(Jpegofsize(9000));
    stalled.delayms = 700; // beyond the read time-out
    serve(10, stalled);
    Answer trickled = Answer::Image(Jpegofsize(8200));
    trickled.tricklems = 20; // slow, but never silent for the time-out
    trickled.tricklebytes = 1024;
    serve(11, trickled);
    Answer cut = Answer::Image(Jpegofsize(12000));
    cut.closeafter = 5000; // the connection breaks in the body
    cut.keepalive = false;
    serve(15, cut);
    serve(17, Answer::Status("HTTP/1.1 302 Found"));
    serve(19, Answer::Image(Jpegofsize(150000))); // a large body
    Answer longer = Answer::Image(Jpegofsize(12000));
    longer.headannounced = 10000; // HEAD says less than the GET truly delivers: it is stored
    serve(24, longer);
    Answer unannounced = Answer::Image(Jpegofsize(9100));
    unannounced.contentlength = false; // no length: the body ends with the connection
    unannounced.keepalive = false;
    unannounced.statusline = "HTTP/1.0 200 OK"; // as the servers that send no length speak
    serve(21, unannounced);
    Answer errorpage = Answer::Status("HTTP/1.1 403 Forbidden");
    errorpage.body = "<html><body>" + QByteArray(30000, 'x') + "</body></html>"; // not read
    errorpage.headers << "Content-Type: text/html";
    serve(22, errorpage);
    // 25 to 27 are not on the server at all: 404 from the scripted server.
    for (int number = 25; number <= 27; ++number)
        server.Serve(Serverdir + Name(number), Answer::Status("HTTP/1.1 404 Not Found"));
}

// Every file below folder (hidden ones too) with its bytes.
QMap<QString, QByteArray> Files(const Tempfolder &folder) {
    QMap<QString, QByteArray> files;
    QDirIterator walk(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next().mid(folder.path().size());
        files.insert(path, folder.Read(path));
    }
    return files;
}

// What a user or a file sees of one run.
struct Seen {
    QStringList lines;
    QList<QPair<int, QRgb>> marks;
    QStringList outcomes;
    QStringList urls;
    QMap<QString, QByteArray> files;
    QImage picture; // the one on the screen at the end
    int pictures = 0;
    int telestart = 0;
    int clears = 0;
    int connections = 0;
    QList<QByteArray> requests; // method and path, in any order
};

struct Fixture : Downloadfixture {
    explicit Fixture(int connections) {
        Script(server);
        settings.setUrltext(server.Url(Serverdir));
        settings.setVerzeichnistext(folder("Bilder/"));
        settings.setValueInt(Number::Timeout, 300);
        settings.setValueInt(Number::Verbindungen, connections);
        settings.setValueInt(Number::Telestart, 1);
        settings.setValueInt(Number::Teleend, 30);
        // Known and present images are skipped without a request.
        registry.Mark(Camera::Nac, 13, true);
        folder.Write("Bilder/" + Name(12), "already here");
        folder.Write("Bilder/" + Name(23), "already here");
    }

    Seen Run() {
        QCoro::waitFor(downloader.Downloadrange(Camera::Nac));
        Seen seen;
        // The protocol without its header lines and their times.
        seen.lines = view.protocol.mid(3, view.protocol.size() - 4);
        for (const auto &mark : view.marks)
            seen.marks << qMakePair(mark.row, mark.colour.rgb());
        seen.outcomes = view.outcomes;
        seen.urls = view.downloadurlhistory;
        seen.files = Files(folder);
        seen.picture = view.picture;
        seen.pictures = view.pictures;
        seen.telestart = settings.ValueInt(Number::Telestart);
        seen.clears = view.clears;
        seen.connections = server.Connections();
        for (const auto &request : server.Requests())
            seen.requests << request.method + ' ' + request.path;
        std::sort(seen.requests.begin(), seen.requests.end());
        return seen;
    }
};
} // namespace

class Connectionstest : public QObject {
    Q_OBJECT
    Seen m_single; // the run on one connection, the designed one

private slots:
    void initTestCase() {
        Fixture one(1);
        m_single = one.Run();
        // Every outcome is there.
        QCOMPARE(m_single.lines.size(), 30);
        QVERIFY(m_single.lines.contains(
            "N00000010.jpg Zeitüberschreitung: keine Antwort vom Server innerhalb von 300 ms"));
        QVERIFY(m_single.lines.contains("Nur HTML: N00000024.jpg (12000) Bytes"));
    }

    void severalConnectionsShowWhatOneShows_data() {
        QTest::addColumn<int>("connections");
        QTest::newRow("2 connections") << 2;
        QTest::newRow("4 connections") << 4;
        QTest::newRow("16 connections") << 16;
    }
    void severalConnectionsShowWhatOneShows() {
        QFETCH(int, connections);
        const Seen &single = m_single;
        Fixture several(connections);
        const Seen parallel = several.Run();

        QCOMPARE(parallel.lines, single.lines);
        QCOMPARE(parallel.marks, single.marks);
        QCOMPARE(parallel.outcomes, single.outcomes);
        QCOMPARE(parallel.urls, single.urls);
        QCOMPARE(parallel.files.keys(), single.files.keys());
        QCOMPARE(parallel.files, single.files); // byte for byte, and no temporary file left
        QCOMPARE(parallel.picture, single.picture);
        QVERIFY(parallel.pictures <= single.pictures);
        QCOMPARE(parallel.telestart, single.telestart);
        QCOMPARE(parallel.clears, single.clears);
        // One GET per image where one connection asks HEAD, then GET for what it accepts:
        // nothing asked twice, nothing skipped asked.
        QStringList asked, once;
        for (const QByteArray &request : single.requests)
            asked << QString::fromLatin1(request.mid(request.indexOf(' ') + 1));
        asked.removeDuplicates();
        asked.sort();
        for (const QByteArray &request : parallel.requests) {
            QVERIFY2(request.startsWith("GET "), request.constData());
            once << QString::fromLatin1(request.mid(4));
        }
        once.sort();
        QCOMPARE(once, asked);
        QVERIFY2(parallel.connections >= connections, "the requests went over several connections");
    }

    // Where no file can be made, the numbers the server does not hold still read "not found"
    // on several connections as on one: the file is made once an answer is accepted.
    void aFolderThatCannotBeMadeShowsWhatOneConnectionShows() {
        auto run = [](int connections) {
            Fixture fixture(connections);
            fixture.folder.Write("Blocked", "a file where the folder would be");
            fixture.settings.setVerzeichnistext(fixture.folder("Blocked/Bilder/"));
            Seen seen = fixture.Run();
            seen.lines.replaceInStrings(fixture.folder(""), QStringLiteral("FOLDER/"));
            return seen;
        };
        const Seen single = run(1);
        const Seen parallel = run(4);
        QVERIFY2(single.lines.size() >= 20, qPrintable(single.lines.join(u'\n')));
        QVERIFY(single.lines.contains(QStringLiteral("N00000002.jpg HTTP/1.1 404 Not Found")));
        QCOMPARE(parallel.lines, single.lines);
        QCOMPARE(parallel.marks, single.marks);
        QCOMPARE(parallel.outcomes, single.outcomes);
    }

    // Stored images that wait for their turn are each read as JPEG before they count, but only
    // the last of them is decoded for the screen; a broken one among them fails as it does on
    // one connection.
    void onlyTheLastWaitingImageIsDecodedForTheScreen() {
        auto run = [](int connections) {
            Fixture fixture(connections);
            fixture.settings.setValueInt(Number::Teleend, 6);
            fixture.settings.setValueInt(Number::Timeout, 5000);
            for (int number = 1; number <= 6; ++number) {
                QByteArray picture = Jpeg(16 * number, 16);
                picture.append(QByteArray(9000 - picture.size(), 'x')); // after the end marker
                Answer image = Answer::Image(picture);
                // The others are stored meanwhile: image 1 is answered after the other five
                // (on one connection they are asked only after it).
                image.holduntil = number == 1 && connections > 1 ? 5 : 0;
                fixture.server.Serve(Serverdir + Name(number), image);
            }
            // No picture behind the start marker: libjpeg gives up on it.
            fixture.server.Serve(Serverdir + Name(4), Answer::Image("\xFF\xD8" + QByteArray(8998, '\0')));
            return fixture.Run();
        };
        const Seen single = run(1);
        const Seen parallel = run(8);
        QCOMPARE(single.lines.size(), 6);
        QVERIFY2(single.lines[3].startsWith("N00000004.jpg "), qPrintable(single.lines[3]));
        QVERIFY(!single.lines[3].startsWith("Nur HTML: "));
        QCOMPARE(parallel.lines, single.lines);
        QCOMPARE(parallel.marks, single.marks);
        QCOMPARE(single.pictures, 5);
        QCOMPARE(parallel.pictures, 1);
        QCOMPARE(single.picture.width(), 96);
        QCOMPARE(parallel.picture, single.picture);
    }

    // HEAD and GET that disagree on the length: the body is judged by the GET's own length on
    // any number of connections (HEAD's decides the size window only).
    void headAndGetThatDisagree_data() {
        QTest::addColumn<int>("connections");
        QTest::addColumn<QString>("line");
        QTest::newRow("HEAD, then GET") << 1 << "Nur HTML: N00000001.jpg (9000) Bytes";
        QTest::newRow("one GET") << 4 << "Nur HTML: N00000001.jpg (9000) Bytes";
    }
    void headAndGetThatDisagree() {
        QFETCH(int, connections);
        QFETCH(QString, line);
        Fixture fixture(connections);
        Answer shorter = Answer::Image(Jpegofsize(9000));
        shorter.headannounced = 9500;
        fixture.server.Serve(Serverdir + Name(1), shorter);
        fixture.settings.setValueInt(Number::Teleend, 1);
        const Seen seen = fixture.Run();
        QCOMPARE(seen.lines, QStringList{line});
        QCOMPARE(seen.files.value("Bilder/" + Name(1)), Jpegofsize(9000));
    }

    // Over HTTPS with HTTP/2 (nginx): one connection asks HEAD and GET over HTTP/1.1 as
    // designed; several send one GET per image over HTTP/2, sharing a connection once the
    // server has spoken it. The same lines, marks and files.
    void http2ShowsWhatOneConnectionShows() {
        Nginx nginx;
        const QString dir = QStringLiteral("/raw/");
        nginx.Settype(QStringLiteral("N00000004.jpg"), QStringLiteral("text/html")); // a page
        NGINX_START(nginx);
        nginx.Trust();
        for (int number = 1; number <= 40; ++number)
            nginx.Put("raw/" + Name(number), Jpegofsize(7000 + number * 211));
        QFile::remove(nginx.Root() + "raw/" + Name(2));  // 404
        QFile::remove(nginx.Root() + "raw/" + Name(26)); // 404
        nginx.Put("raw/" + Name(4), "<html><body>moved</body></html>");
        nginx.Put("raw/" + Name(5), Jpegofsize(300000));               // above the window
        nginx.Put("raw/" + Name(6), Jpegofsize(3000));                 // below the window
        nginx.Put("raw/" + Name(7), "<HTML>" + QByteArray(9000, 'x')); // an image that is a page
        auto run = [&nginx, &dir](int connections) {
            Fixture fixture(connections);
            fixture.settings.setUrltext(nginx.Url(dir));
            fixture.settings.setValueInt(Number::Timeout, 5000);
            fixture.settings.setValueInt(Number::Teleend, 40);
            return fixture.Run();
        };
        const Seen single = run(1);
        const QStringList singlelog = nginx.Log();
        const Seen parallel = run(8);
        const QStringList parallellog = nginx.Log().mid(singlelog.size());

        QCOMPARE(single.lines.size(), 40);
        QVERIFY(single.lines.contains("N00000002.jpg HTTP/1.1 404 Not Found"));
        QVERIFY(single.lines.contains("N00000004.jpg wurde nicht gefunden"));
        // The status lines are the server's own: HTTP/1.1 on one connection, HTTP/2 on several.
        QVERIFY2(parallel.lines.contains("N00000002.jpg HTTP/2 404 Not Found"),
                 qPrintable(parallel.lines.join(u'\n')));
        const auto versionless = [](QStringList lines) {
            return lines.replaceInStrings(QRegularExpression(QStringLiteral(" HTTP/[0-9.]+ ")),
                                          QStringLiteral(" HTTP "));
        };
        QCOMPARE(versionless(parallel.lines), versionless(single.lines));
        QCOMPARE(parallel.marks, single.marks);
        QCOMPARE(parallel.files, single.files);
        QCOMPARE(parallel.telestart, single.telestart);

        // One connection: HTTP/1.1, HEAD then GET. Several: one GET each over HTTP/2, most of
        // them on one connection.
        QVERIFY(std::all_of(singlelog.begin(), singlelog.end(),
                            [](const QString &line) { return line.startsWith("HTTP/1.1 "); }));
        const qsizetype asked = singlelog.filter(" HEAD ").size();
        QVERIFY(asked >= 35);
        QCOMPARE(parallellog.size(), asked);
        QMap<QString, int> perconnection;
        for (const QString &line : parallellog) {
            QVERIFY2(line.startsWith("HTTP/2.0 ") && line.contains(" GET "), qPrintable(line));
            ++perconnection[line.section(u' ', 1, 1)];
        }
        QVERIFY2(std::ranges::max(perconnection.values()) >= asked - 8, qPrintable(parallellog.join(u'\n')));
    }

    // The whole-directory walk: duplicates, a refused link, a present image and both cameras.
    void aWholeDirectoryLooksTheSameOnFourConnections() {
        auto run = [](int connections) {
            Fixture fixture(connections);
            QByteArray page = "<html><body>\n";
            for (const char *link : {"N00000001.jpg", "N00000003.jpg", "N00000003.jpg", "N00000012.jpg",
                                     "X/N00000005.jpg", "N00000007.jpg", "N00000008.jpg", "N00000019.jpg",
                                     "N00000016.jpg", "N00000001.jpg", "N00000030.jpg", "N00000010.jpg"})
                page += QByteArray("<A HREF=\"") + link + "\">x</A>\n";
            fixture.server.Serve(Serverdir, Answer::Image(page, "text/html"));
            QCoro::waitFor(fixture.downloader.Downloadpath());
            Seen seen;
            seen.lines = fixture.view.protocol.mid(3, fixture.view.protocol.size() - 4);
            seen.outcomes = fixture.view.outcomes;
            seen.telestart = fixture.settings.ValueInt(Number::Telestart);
            seen.files = Files(fixture.folder);
            return seen;
        };
        const Seen single = run(1);
        const Seen parallel = run(4);
        QCOMPARE(single.lines.size(), 12);
        QCOMPARE(single.lines.value(2), QStringLiteral("Datei: N00000003.jpg existiert schon !"));
        QCOMPARE(parallel.lines, single.lines);
        QCOMPARE(parallel.outcomes, single.outcomes);
        QCOMPARE(parallel.files, single.files);
        QCOMPARE(parallel.telestart, single.telestart);
    }

    // Gap filling with Urlmap: an image stored in one directory ends its walk over the others,
    // so what was fetched ahead for them is dropped unseen.
    void gapFillingLooksTheSameOnFourConnections() {
        auto run = [](int connections) {
            Fixture fixture(connections);
            fixture.settings.setGapservertext(fixture.server.Url(QString()));
            fixture.settings.setUrlmap(true);
            fixture.settings.setValueInt(Number::Wwstart, 1168);    // no WAC number
            fixture.settings.setValueInt(Number::Telestart, 12530); // 12530 down to 12522
            for (int number = 12522; number <= 12530; ++number) {
                const QString name = Name(number);
                if (number % 3 != 0)
                    fixture.server.Serve("/multimedia/images/raw/orbJPGFullS02/" + name,
                                         Answer::Image(Jpegofsize(7000 + number % 50)));
                if (number % 2 == 0)
                    fixture.server.Serve("/multimedia/images/raw/orbJPGFullS00/" + name,
                                         Answer::Image(Jpegofsize(8000 + number % 50)));
            }
            fixture.dialogs.answers = {QStringLiteral("2")};
            QCoro::waitFor(fixture.downloader.Fillgaps());
            Seen seen;
            seen.lines = fixture.view.protocol;
            seen.outcomes = fixture.view.outcomes;
            seen.files = Files(fixture.folder);
            return seen;
        };
        const Seen single = run(1);
        const Seen parallel = run(4);
        QVERIFY(single.files.contains("Bilder/02/" + Name(12530)));
        QVERIFY(!single.files.contains("Bilder/00/" + Name(12530))); // found in 02: the walk ended
        QVERIFY(single.files.contains("Bilder/00/" + Name(12528)));
        QCOMPARE(parallel.lines.mid(1), single.lines.mid(1)); // the first names each server
        QCOMPARE(parallel.outcomes, single.outcomes);
        QCOMPARE(parallel.files, single.files);
    }

    void cancelEndsAfterTheCurrentImageAndDropsTheFetchesAhead() {
        Fixture fixture(4);
        // Cancel as the third image is reported: the images fetched ahead of it are dropped.
        QObject context;
        int reported = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &context, [&] {
            if (fixture.view.outcomes.size() >= 3 && reported == 0) {
                reported = int(fixture.view.outcomes.size());
                fixture.downloader.Requestcancel();
            }
        });
        watch.start(1);
        QCoro::waitFor(fixture.downloader.Downloadrange(Camera::Nac));
        QVERIFY(reported >= 3);
        // The run ended after the image under way when Cancel came.
        QVERIFY2(fixture.view.outcomes.size() <= reported + 1, qPrintable(fixture.view.outcomes.join(u',')));
        QVERIFY(fixture.view.protocol.last().startsWith(QStringLiteral("Ende: ")));
        // Only reported images are on disk, and nothing half-done is left.
        for (const QString &path : Files(fixture.folder).keys()) {
            const QString name = QFileInfo(path).fileName();
            QVERIFY2(!name.endsWith(QStringLiteral(".tmp")), qPrintable(name));
            QVERIFY2(fixture.view.outcomes.contains(name) || name == Name(12) || name == Name(23),
                     qPrintable(name));
        }
        // The next run starts afresh and fetches on.
        fixture.settings.setValueInt(Number::Teleend, 30);
        QCoro::waitFor(fixture.downloader.Downloadrange(Camera::Nac));
        QVERIFY(fixture.folder.Exists("Bilder/" + Name(30)));
    }
};

QTEST_GUILESS_MAIN(Connectionstest)
#include "tst_connections.moc"
