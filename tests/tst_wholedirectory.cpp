/*
 * Runs Downloader::Downloadpath on scripted directory pages and checks which images end up on disk
 * and what the user is told. A test serves the page and the images, sets the settings and calls
 * Run; the download reads the page once and then handles its links in order. The results are read
 * from the protocol, the row marks, the stored files, the settings and the list of requests. A
 * single image costs two requests, HEAD and GET, and several tests count on that.
 */
#include "base/Files.h"
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "support/Fixtures.h"
#include "support/Runfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTest>
#include <QTimer>

namespace {
// Ends with a slash, so an image name can be appended directly.
const QString Serverdir = QStringLiteral("/multimedia/images/raw/orbJPGFullS07/");

// The parent link stands on real listings too and must not count as an image: a page with six
// links is reported as 6 files. Links are inserted unchanged, which lets tests pass in odd ones.
QByteArray Page(const QByteArrayList &links) {
    QByteArray page = "<html><body><pre>\n<a href=\"../\">Parent Directory</a>\n";
    for (const QByteArray &link : links)
        page += "<a href=\"" + link + "\">" + link + "</a>\n";
    return page + "</pre></body></html>\n";
}

// A whole-directory run against a scripted server into a real folder.
struct Fixture : Downloadfixture {

    // Both values carry their final separator here; the runs without it have a test of their own.
    Fixture() {
        settings.setUrltext(server.Url(Serverdir));
        settings.setVerzeichnistext(folder("Bilder/"));
    }
    void Index(const QByteArray &page) { server.Serve(Serverdir, Answer::Image(page, "text/html")); }
    // The default of 8000 bytes lies inside the size window, whose lower limit in these tests is
    // 6144.
    void Image(const QString &name, const QByteArray &body = Jpegofsize(8000)) {
        server.Serve(Serverdir + name, Answer::Image(body));
    }
    void Run() { QCoro::waitFor(downloader.Downloadpath()); }
    // The protocol lines between the three header lines and the "Ende: " line.
    QStringList Lines() const { return view.protocol.mid(3, view.protocol.size() - 4); }
    // Hidden files are listed too, so a temporary file left behind makes a comparison fail. The
    // paths are relative to the test folder, and sorting is needed because the walk has no fixed
    // order.
    QStringList Files() const {
        QStringList files;
        QDirIterator walk(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files << walk.next().mid(folder.path().size());
        files.sort();
        return files;
    }
};
} // namespace

class Wholedirectorytest : public QObject {
    Q_OBJECT
private slots:
    // One page with each outcome in turn: stored, missing on the server, stored from a lower-case
    // name, already present, not a number, and too large. The failures in between must not stop
    // the walk.
    void aPageIsWalkedLikeARange() {
        Fixture fixture;
        fixture.Index(Page({"N00000001.jpg", "N00000002.jpg", "w00000004.jpg", "N00000001.jpg",
                            "THUMBS/N00000001.jpg", "N00000009.jpg"}));
        fixture.Image("N00000001.jpg");
        // A server that tells the letter cases apart has the name it lists; it is stored under
        // the upper-case name.
        fixture.Image("w00000004.jpg", Jpegofsize(7000));
        fixture.Image("N00000009.jpg", Jpegofsize(300000)); // above the size window
        // Starts above the numbers on the page, so the 2 expected at the end shows that the value
        // is also set downwards.
        fixture.settings.setValueInt(Number::Telestart, 50);
        fixture.Run();
        QVERIFY(fixture.server.Requests().size() > 4);
        // Request 0 is the page, 1 and 2 are HEAD and GET of the first image, 3 is the HEAD that
        // finds the second missing. The next one must therefore be the lower-case name.
        QCOMPARE(fixture.server.Requests().value(4).path, (Serverdir + "w00000004.jpg").toUtf8());

        const QStringList protocol = fixture.view.protocol;
        QVERIFY(protocol.value(0).startsWith(QStringLiteral("Start: ")));
        QCOMPARE(protocol.value(1), "Verzeichnis: " + fixture.folder("Bilder/"));
        QCOMPARE(protocol.value(2), "URL: " + fixture.server.Url(Serverdir));
        QCOMPARE(
            fixture.Lines(),
            (QStringList{"Nur HTML: N00000001.jpg (8000) Bytes", "N00000002.jpg HTTP/1.1 404 Not Found",
                         "Nur HTML: W00000004.jpg (7000) Bytes", "Datei: N00000001.jpg existiert schon !",
                         "THUMBS/N00000001.jpg 'HUMBS/N00000001' ist kein gültiger Integerwert",
                         "N00000009.jpg (300000) Bytes wird übersprungen"}));
        QVERIFY(protocol.last().startsWith(QStringLiteral("Ende: ")));
        QVERIFY(
            fixture.view.downloadurlhistory.contains(QStringLiteral("Warte, lade Inhaltsverzeichnis...")));
        QVERIFY(fixture.view.downloadurlhistory.contains(QStringLiteral("6 Dateien")));
        QCOMPARE(fixture.view.downloadurl, QStringLiteral("Download beendet."));
        QCOMPARE(fixture.Files(), (QStringList{"Bilder/N00000001.jpg", "Bilder/W00000004.jpg"}));
        // Behind each stored image the start number of its camera: the number + 1.
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), 2);
        // Image W00000004 gives 4 + 1 = 5. The skipped N00000009 changes nothing, or the other
        // start number would be 10 and not 2.
        QCOMPARE(fixture.settings.ValueInt(Number::Wwstart), 5);
        // One row per link from row 1; no pause after the failure, no "Downloadgröße" caption.
        QCOMPARE(fixture.view.marks.size(), 6);
        QCOMPARE(fixture.view.marks.first().row, 1);
        QCOMPARE(fixture.view.marks.last().row, 6);
        QVERIFY(!fixture.view.status2history.join(u'|').contains(QStringLiteral("Downloadgröße")));
        // The busy state was set once for the whole run and is released at the end.
        QCOMPARE(fixture.dialogs.busyset, 1);
        QCOMPARE(fixture.dialogs.busy, 0);
        QVERIFY(fixture.dialogs.asked.isEmpty());
    }

    // Pages captured from real web servers (tests/data/listings/capture) over one folder: five
    // images spelled in both letter cases, a text file and a subfolder.
    void listingsOfCommonWebServers_data() {
        QTest::addColumn<QString>("page");
        const QStringList pages = QDir(QStringLiteral(LISTINGS)).entryList({QStringLiteral("*.html")});
        // A missing folder gives an empty list without an error; the minimum turns that into a
        // failure.
        QVERIFY(pages.size() >= 10);
        for (const QString &page : pages)
            QTest::newRow(qPrintable(page)) << page;
    }
    void listingsOfCommonWebServers() {
        QFETCH(QString, page);
        // The folder and the file name are simply joined, so LISTINGS has to end with a separator.
        QFile listing(QStringLiteral(LISTINGS) + page);
        QVERIFY(listing.open(QIODevice::ReadOnly));
        Fixture fixture;
        fixture.Index(listing.readAll());
        // The images are served exactly as spelled here, while the stored names have an upper-case
        // letter and a lower-case extension.
        const QStringList spelled{"N00000601.jpg", "N00000602.jpg", "W00000604.jpg", "n00000650.jpg",
                                  "N00000654.JPG"};
        for (const QString &name : spelled)
            fixture.Image(name, Jpegofsize(7000 + int(name.mid(1, 8).toInt())));
        fixture.Run();
        QCOMPARE(fixture.Files(),
                 (QStringList{"Bilder/N00000601.jpg", "Bilder/N00000602.jpg", "Bilder/N00000650.jpg",
                              "Bilder/N00000654.jpg", "Bilder/W00000604.jpg"}));
        QCOMPARE(fixture.folder.Read("Bilder/N00000654.jpg"), Jpegofsize(7654));
        // Every line names a stored image, or one a page lists twice.
        for (const QString &line : fixture.Lines())
            QVERIFY2(line.startsWith(QStringLiteral("Nur HTML: ")) ||
                         line.contains(QStringLiteral("existiert schon")),
                     qPrintable(line));
    }

    // The lower limit is 6 * 1024 = 6144 bytes and belongs to the window, so 6143 is the largest
    // size that is skipped.
    void answerTests_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("line");
        QTest::newRow("6144 bytes with Kleiner 6 is fetched")
            << Answer::Image(Jpegofsize(6144)) << "Nur HTML: N00000001.jpg (6144) Bytes";
        QTest::newRow("6143 bytes is below the window")
            << Answer::Image(Jpegofsize(6143)) << "N00000001.jpg (6143) Bytes wird übersprungen";
        QByteArray page = Jpegofsize(9000);
        // Six bytes replace six, so the body stays at 9000 bytes and is refused for the tag alone.
        // The mixed case shows that the letters' case does not matter.
        page.replace(100, 6, "<hTmL>");
        QTest::newRow("a body with <html> is not found and not stored")
            << Answer::Image(page) << "N00000001.jpg wurde nicht gefunden";
        // These 13 bytes are also below the window, but the answer is reported as not found and
        // not as skipped.
        QTest::newRow("a page as the answer is not found")
            << Answer::Image("<html></html>", "text/html") << "N00000001.jpg wurde nicht gefunden";
    }
    void answerTests() {
        QFETCH(Answer, answer);
        QFETCH(QString, line);
        Fixture fixture;
        fixture.Index(Page({"N00000001.jpg"}));
        fixture.server.Serve(Serverdir + "N00000001.jpg", answer);
        fixture.Run();
        QCOMPARE(fixture.Lines(), QStringList{line});
        // Ties the message to the disk: the file exists exactly when the line reports it as
        // stored.
        QCOMPARE(fixture.folder.Exists("Bilder/N00000001.jpg"), line.startsWith(QStringLiteral("Nur HTML")));
    }

    // The separators are not just added for the run but written back, so the settings afterwards
    // hold the completed values. The page is already requested with the slash.
    void separatorsAreAppendedInTheSettings() {
        Fixture fixture;
        const QString url = fixture.server.Url(Serverdir);
        fixture.settings.setUrltext(url.chopped(1));
        fixture.settings.setVerzeichnistext(fixture.folder("Bilder"));
        fixture.Index(Page({"N00000001.jpg"}));
        fixture.Image("N00000001.jpg");
        fixture.Run();
        QCOMPARE(fixture.settings.Urltext(), url);
        QCOMPARE(fixture.settings.Verzeichnistext(), fixture.folder("Bilder/"));
        QVERIFY(fixture.folder.Exists("Bilder/N00000001.jpg"));
        QCOMPARE(fixture.server.Requests().value(0).path, Serverdir.toUtf8());
    }

    // The last segment of the address becomes a folder below the chosen one, which keeps images of
    // different directories apart.
    void withUrlmapTheRunFolderIsTheAddressesLastSegment() {
        Fixture fixture;
        fixture.settings.setUrlmap(true);
        fixture.Index(Page({"N00000001.jpg"}));
        fixture.Image("N00000001.jpg");
        fixture.Run();
        QCOMPARE(fixture.view.protocol.value(1), "Verzeichnis: " + fixture.folder("Bilder/orbJPGFullS07/"));
        QCOMPARE(fixture.Files(), QStringList{"Bilder/orbJPGFullS07/N00000001.jpg"});
    }

    // Three ways to fail before a single link is known: an error status, silence for 3000 ms
    // against a limit of 200 ms, and a redirect. The redirect is not followed; its target appears
    // in the text for the user.
    void aPageThatCannotBeLoadedEndsTheCommand_data() {
        QTest::addColumn<Answer>("page");
        QTest::addColumn<QString>("shown"); // after the designed "URL Download nicht möglich ! "
        QTest::newRow("404") << Answer::Status("HTTP/1.1 404 Not Found") << "HTTP/1.1 404 Not Found";
        Answer silent = Answer::Image("<a href=\"N00000001.jpg\">", "text/html");
        silent.delayms = 3000;
        QTest::newRow("a page that does not come within the time-out")
            << silent << "Zeitüberschreitung: keine Antwort vom Server innerhalb von 200 ms";
        Answer moved = Answer::Status("HTTP/1.1 301 Moved Permanently");
        moved.headers << "Location: https://images.example.org" + Serverdir.toUtf8();
        QTest::newRow("a directory that moved names where to")
            << moved << "HTTP/1.1 301 Moved Permanently → https://images.example.org" + Serverdir;
    }
    void aPageThatCannotBeLoadedEndsTheCommand() {
        QFETCH(Answer, page);
        QFETCH(QString, shown);
        Fixture fixture;
        fixture.settings.setValueInt(Number::Timeout, 200);
        fixture.server.Serve(Serverdir, page);
        fixture.Run();
        QCOMPARE(fixture.view.downloadurl, "URL Download nicht möglich ! " + shown);
        QVERIFY(fixture.view.protocol.isEmpty());
        // The failure comes before the view is touched, so the protocol of an earlier run would
        // still be there.
        QCOMPARE(fixture.view.clears, 0);
        QCOMPARE(fixture.server.Requests().size(), 1);
        QCOMPARE(fixture.dialogs.busy, 0);
        QVERIFY(fixture.dialogs.asked.isEmpty());
    }

    // The connection breaks off in the handshake, so the server needs no answers, only a
    // certificate and its key. The user must learn the reason and not just that the page failed.
    void aCertificateNobodyTrustsIsNamedAsTheReason() {
        QFile certificate(QStringLiteral(TLSDATA "server.crt"));
        QFile key(QStringLiteral(TLSDATA "server.key"));
        QVERIFY(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certificate.readAll()));
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
        QSslServer server; // presents a self-signed certificate
        server.setSslConfiguration(tls);
        // Port 0 lets the system choose a free port, which is read back for the address below.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        Fixture fixture;
        fixture.settings.setUrltext(QStringLiteral("https://127.0.0.1:%1/raw/").arg(server.serverPort()));
        fixture.Run();
        const QString shown = fixture.view.downloadurl;
        QVERIFY2(shown.startsWith(QStringLiteral("URL Download nicht möglich ! SSL")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("selbstsigniert")), qPrintable(shown));
    }

    // The start number would be 2147483647 + 1, one more than a 32-bit int can hold, and would
    // turn negative. It is held at Registry::Size instead, while the image itself is stored as
    // usual.
    void aLinkAtTheTopOfTheIntegerRangeKeepsTheStartNumberInTheRegistry() {
        Fixture fixture;
        fixture.Index(Page({"W2147483647.jpg"}));
        fixture.Image("W2147483647.jpg");
        fixture.Run();
        QCOMPARE(fixture.Lines(), QStringList{"Nur HTML: W2147483647.jpg (8000) Bytes"});
        QCOMPARE(fixture.settings.ValueInt(Number::Wwstart), Registry::Size); // not negative
    }

    void aRunRemovesTheLeftoversOfAKilledProgram() {
        Fixture fixture;
        fixture.Index(Page({"N00000001.jpg"}));
        fixture.Image("N00000001.jpg");
        // A hidden name with an inner random part and .tmp, the form that an interrupted save
        // leaves behind.
        fixture.folder.Write("Bilder/.N00000009.jpg.Ab12Cd.tmp", "half an image");
        QFile old(fixture.folder("Bilder/.N00000009.jpg.Ab12Cd.tmp"));
        QVERIFY(old.open(QIODevice::ReadWrite));
        // The age decides: a file written just now would be newer than the program start, so its
        // time is set a minute before it.
        QVERIFY(old.setFileTime(Programstart().addSecs(-60), QFileDevice::FileModificationTime));
        old.close();
        fixture.Run();
        QCOMPARE(fixture.Files(), QStringList{"Bilder/N00000001.jpg"});
    }

    // The cancel arrives with the first request for an image, yet that image is still fetched and
    // stored. The second link is not touched, and the run closes with its usual end line.
    void cancelCompletesTheCurrentLink() {
        Fixture fixture;
        fixture.Index(Page({"N00000001.jpg", "N00000002.jpg"}));
        Answer slow = Answer::Image(Jpegofsize(8000));
        // Keeps the answer open long enough for the cancel to arrive while the download is
        // waiting.
        slow.delayms = 300;
        fixture.server.Serve(Serverdir + "N00000001.jpg", slow);
        fixture.Image("N00000002.jpg");
        // Cancel while the first link's HEAD is under way.
        QObject::connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                         [&](const QByteArray &, const QByteArray &path) {
                             if (path.endsWith("N00000001.jpg"))
                                 fixture.downloader.Requestcancel();
                         });
        fixture.Run();
        QCOMPARE(fixture.Lines(), QStringList{"Nur HTML: N00000001.jpg (8000) Bytes"});
        QVERIFY(fixture.view.protocol.last().startsWith(QStringLiteral("Ende: ")));
        QCOMPARE(fixture.view.downloadurl, QStringLiteral("Download beendet."));
    }

    // The name ends at the first dot; its first character is taken as the camera letter and the
    // rest must be a number. So ../../N00000001.JPG leaves nothing for the number, and
    // THUMBS/N00000001.JPG leaves HUMBS/N00000001. In /5.JPG the 5 is a number, but the slash in
    // front is refused as a file name. The query row is stored because everything after the first
    // dot is dropped.
    void namesFromLinksStayInsideTheRunFolder_data() {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QString>("line");
        QTest::newRow("parent folders")
            << QByteArray("../../N00000001.JPG") << ".jpg '' ist kein gültiger Integerwert";
        QTest::newRow("an absolute path")
            << QByteArray("/N00000001.JPG") << "/N00000001.jpg 'N00000001' ist kein gültiger Integerwert";
        QTest::newRow("a sub-folder")
            << QByteArray("THUMBS/N00000001.JPG")
            << "THUMBS/N00000001.jpg 'HUMBS/N00000001' ist kein gültiger Integerwert";
        QTest::newRow("another host") << QByteArray("http://other.host/x/N00000001.JPG")
                                      << "HTTP://OTHER.jpg 'TTP://OTHER' ist kein gültiger Integerwert";
        QTest::newRow("a separator right after the letter")
            << QByteArray("N/5.JPG") << "N/5.jpg '/5' ist kein gültiger Integerwert";
        QTest::newRow("a separator in front of a number")
            << QByteArray("/5.JPG") << "/5.jpg ist kein gültiger Dateiname";
        QTest::newRow("a query after the name is stored inside")
            << QByteArray("N00000001.JPG?x=/../../y.JPG") << "Nur HTML: N00000001.jpg (8000) Bytes";
    }
    void namesFromLinksStayInsideTheRunFolder() {
        QFETCH(QByteArray, link);
        QFETCH(QString, line);
        Fixture fixture;
        fixture.Index(Page({link}));
        fixture.Image("N00000001.jpg");
        fixture.Run();
        QCOMPARE(fixture.Lines(), QStringList{line});
        QCOMPARE(fixture.view.marks.value(0).colour,
                 line.startsWith(QStringLiteral("Nur HTML")) ? Outcome::Stored : Outcome::Failed);
        const QStringList expected =
            line.startsWith(QStringLiteral("Nur HTML")) ? QStringList{"Bilder/N00000001.jpg"} : QStringList{};
        QCOMPARE(fixture.Files(), expected);
        // A refused link causes no request beyond the page itself. The stored one adds HEAD and
        // GET, which makes 3.
        QCOMPARE(fixture.server.Requests().size(), expected.isEmpty() ? 1 : 3);
    }

    // Links above the limit are dropped with one line that tells how many, so the user does not
    // take the run for complete.
    void linksBeyondTheCapacityAreNamedInTheProtocol() {
        Fixture fixture;
        QByteArrayList links;
        for (int number = 1; number <= Downloader::Linkcapacity + 3; ++number) {
            // Each of the 30000 walked links would otherwise need the server; a marked image is
            // reported as present without asking.
            links << Imagename(u'N', number).toLatin1();
            fixture.registry.Mark(Camera::Nac, number, true); // known: walked without requests
        }
        fixture.Index(Page(links));
        fixture.Run();
        QCOMPARE(
            fixture.view.protocol.value(3),
            QStringLiteral(
                "Die Seite verweist auf 30003 Bilder; nur die ersten 30000 werden geladen, 3 bleiben aus."));
        // Three header lines, the line about the limit, one line per walked link and the end line,
        // 30005 in all.
        QCOMPARE(fixture.view.protocol.size(), 3 + 1 + 30000 + 1);
        // The links start at index 4, so the last of the 30000 is at 4 + 29999 = 30003.
        QCOMPARE(fixture.view.protocol.value(30003),
                 QStringLiteral("Datei: N00030000.jpg existiert schon !"));
        QVERIFY(fixture.view.downloadurlhistory.contains(QStringLiteral("30000 Dateien")));
        QCOMPARE(fixture.server.Requests().size(), 1);
    }
};

// Runs without a display, since the view and the dialogs only record what they are told.
QTEST_GUILESS_MAIN(Wholedirectorytest)
#include "tst_wholedirectory.moc"
