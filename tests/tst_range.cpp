/*
 * Runs whole range downloads with Downloadrange against a scripted local server and checks what
 * they leave behind. A test sets up answers, settings and sometimes registry marks in a Fixture,
 * starts the run and waits for its end. It then reads the protocol lines, the coloured marks, the
 * files, the settings and the requests the server saw. Settings, registry and folder outlive a
 * run, so tests that start a second one in the same Fixture see what the first one left. The last
 * test needs no run and checks how Protocoltime writes a moment in several locales.
 */
#include "base/Imagenames.h"
#include "collection/Protocol.h"
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "lists/Listexchange.h"
#include "support/Fixtures.h"
#include "support/Runfixture.h"

#include <QDir>
#include <QTest>
#include <QTimer>

namespace {
// Ends in a slash so that an image name can be appended directly. With Urlmap on, its last part,
// orbJPGFullS01, also becomes a folder below the download folder.
const QString Serverdir = QStringLiteral("/multimedia/images/raw/orbJPGFullS01/");

// A range run against a scripted server into a real folder, seen through a recording view.
struct Fixture : Downloadfixture {

    // The folder is set without a closing separator on purpose: the run has to append it, and
    // aRunFetchesStoresAndLogs checks both the old and the new spelling.
    Fixture() {
        settings.setUrltext(server.Url(Serverdir));
        settings.setVerzeichnistext(folder("Bilder"));
    }
    // The default of 8000 bytes lies between the sizes that are refused: in
    // aServerThatRefusesHeadIsAskedWithGet neither the image of 2000 bytes nor the one announced
    // with 300 KB is stored.
    void Image(const QString &name, const QByteArray &body = Jpegofsize(8000)) {
        server.Serve(Serverdir + name, Answer::Image(body));
    }
    // Writes both ends as given and does not sort them, so a test can set a reversed range.
    void Range(Number start, int first, Number end, int last) {
        settings.setValueInt(start, first);
        settings.setValueInt(end, last);
    }
    // waitFor keeps an event loop running until the coroutine has finished, so signals and timers
    // are still handled during the run and its results are complete on return.
    void Run(Camera camera) { QCoro::waitFor(downloader.Downloadrange(camera)); }
    // The protocol lines between the three header lines and the "Ende: " line.
    QStringList Lines() const { return view.protocol.mid(3, view.protocol.size() - 4); }
    QList<QColor> Colours() const {
        QList<QColor> colours;
        for (const auto &mark : view.marks)
            colours << mark.colour;
        return colours;
    }
};
} // namespace

class Rangetest : public QObject {
    Q_OBJECT
private slots:
    void aRunFetchesStoresAndLogs() {
        Fixture fixture;
        fixture.Image("N00000100.jpg");
        fixture.Image("N00000102.jpg");
        // Number 101 gets no answer of its own; the scripted server replies 404 to a path it was
        // not given.
        fixture.Range(Number::Telestart, 100, Number::Teleend, 102);
        fixture.Run(Camera::Nac);

        const QStringList protocol = fixture.view.protocol;
        // Three header lines, one line for each of the numbers 100 to 102, and the closing line
        // make seven.
        QCOMPARE(protocol.size(), 7);
        QVERIFY(protocol[0].startsWith(QStringLiteral("Start: ")));
        QCOMPARE(protocol[1], "Verzeichnis: " + fixture.folder("Bilder/"));
        QCOMPARE(protocol[2], "URL: " + fixture.server.Url(Serverdir));
        QCOMPARE(fixture.Lines(),
                 (QStringList{"Nur HTML: N00000100.jpg (8000) Bytes", "N00000101.jpg HTTP/1.1 404 Not Found",
                              "Nur HTML: N00000102.jpg (8000) Bytes"}));
        QVERIFY(protocol[6].startsWith(QStringLiteral("Ende: ")));
        QCOMPARE(fixture.view.downloadurl, QStringLiteral("Download beendet."));
        QCOMPARE(fixture.view.status2, QString());
        QCOMPARE(fixture.folder.Read("Bilder/N00000100.jpg"), Jpegofsize(8000));
        QVERIFY(!fixture.folder.Exists("Bilder/N00000101.jpg"));
        QCOMPARE(fixture.Colours(), (QList<QColor>{Outcome::Stored, Outcome::Failed, Outcome::Stored}));
        // The first mark goes to row 1, not 0; sixHundredNumbersWrapTheStrip shows when row 0 is
        // used.
        QCOMPARE(fixture.view.marks[0].row, 1);
        QCOMPARE(fixture.view.marks[2].row, 3);
        QCOMPARE(fixture.view.clears, 1);
        // The separators were given to the folder and the address.
        QCOMPARE(fixture.settings.Verzeichnistext(), fixture.folder("Bilder/"));
        // The lists were brought up to date before the separators were appended.
        QCOMPARE(fixture.settings.Verzeichnislist().items(), QStringList{fixture.folder("Bilder")});
    }

    // Images 100 and 103 are good in each row, so the rows differ in what 101 and 102 do. An HTML
    // page instead of an image holds the start number at 101, the first number that got one, even
    // though 103 is stored later. A 404 does not hold it, and it ends at 103.
    void startNumberMovesUpBehindTheRun_data() {
        QTest::addColumn<bool>("lastokBefore");
        QTest::addColumn<QByteArray>("missing"); // how 101 and 102 are answered
        QTest::addColumn<int>("telestart");
        QTest::newRow("101 and 102 not found: the start number stays at 101")
            << true << QByteArray("red") << 101;
        QTest::newRow("101 and 102 answered 404: the start number moves to 103")
            << true << QByteArray("404") << 103;
        QTest::newRow("a not-found outcome before the run keeps 100 from being set first")
            << false << QByteArray("red") << 101;
    }
    void startNumberMovesUpBehindTheRun() {
        QFETCH(bool, lastokBefore);
        QFETCH(QByteArray, missing);
        QFETCH(int, telestart);
        Fixture fixture;
        fixture.Image("N00000100.jpg");
        fixture.Image("N00000103.jpg");
        for (const char *name : {"N00000101.jpg", "N00000102.jpg"}) {
            if (missing == "404")
                fixture.server.Serve(Serverdir + name, Answer::Status("HTTP/1.1 404 Not Found"));
            else
                fixture.server.Serve(Serverdir + name, Answer::Image("<html>", "text/html"));
        }
        // Lastok is state from before the run, so it must be set ahead of Run to stand for an
        // earlier outcome.
        fixture.downloader.Steps().Lastok = lastokBefore;
        fixture.Range(Number::Telestart, 100, Number::Teleend, 103);
        fixture.Run(Camera::Nac);
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), telestart);
        QCOMPARE(fixture.settings.ValueInt(Number::Teleend), 103);
        if (missing == "404") {
            QCOMPARE(fixture.Lines().value(1), QStringLiteral("N00000101.jpg HTTP/1.1 404 Not Found"));
            QVERIFY(fixture.dialogs.asked.isEmpty()); // Fetchimage's failures need no message box
        }
    }

    void reversedRangesAreExchanged() {
        Fixture fixture;
        // Both ranges are reversed but only the one for W images is run. The other is put in order
        // all the same, from 120 and 100 to 100 and 120.
        fixture.Range(Number::Telestart, 120, Number::Teleend, 100);
        fixture.Range(Number::Wwstart, 9, Number::Wwend, 7);
        fixture.downloader.Steps().Lastok = false;
        fixture.Run(Camera::Wac);
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), 100);
        QCOMPARE(fixture.settings.ValueInt(Number::Teleend), 120);
        QCOMPARE(fixture.settings.ValueInt(Number::Wwend), 9);
        QCOMPARE(fixture.Lines(),
                 (QStringList{"W00000007.jpg HTTP/1.1 404 Not Found", "W00000008.jpg HTTP/1.1 404 Not Found",
                              "W00000009.jpg HTTP/1.1 404 Not Found"}));
        QCOMPARE(fixture.settings.ValueInt(Number::Wwstart), 9); // failures do not stop it moving up
    }

    void startEqualToEndHandlesOneNumber() {
        Fixture fixture;
        fixture.Image("W00000005.jpg");
        fixture.Range(Number::Wwstart, 5, Number::Wwend, 5);
        fixture.Run(Camera::Wac);
        QCOMPARE(fixture.Lines(), QStringList{"Nur HTML: W00000005.jpg (8000) Bytes"});
        // One HEAD and one GET: a range with equal ends is neither empty nor handled twice.
        QCOMPARE(fixture.server.Requests().size(), 2);
    }

    void knownAndPresentImagesAreSkippedWithoutAnyRequest_data() {
        QTest::addColumn<bool>("urlmap");
        QTest::addColumn<QString>("present"); // a file below the download folder
        QTest::newRow("a file in the target folder") << false << "N00000002.jpg";
        QTest::newRow("with Urlmap, a file in another server directory's folder")
            << true << "orbJPGFullS05/N00000002.jpg";
    }
    void knownAndPresentImagesAreSkippedWithoutAnyRequest() {
        QFETCH(bool, urlmap);
        QFETCH(QString, present);
        Fixture fixture;
        fixture.settings.setUrlmap(urlmap);
        fixture.folder.Write("Bilder/" + present);
        // Number 1 is known to the registry but has no file, and number 2 has a file but no mark.
        // Either source alone must therefore be enough to skip a number.
        fixture.registry.Mark(Camera::Nac, 1, true);
        fixture.Range(Number::Telestart, 1, Number::Teleend, 2);
        fixture.Run(Camera::Nac);
        QCOMPARE(fixture.Lines(), (QStringList{"Datei: N00000001.jpg existiert schon !",
                                               "Datei: N00000002.jpg existiert schon !"}));
        QCOMPARE(fixture.Colours(), (QList<QColor>{Outcome::Exists, Outcome::Exists}));
        QVERIFY(fixture.server.Requests().isEmpty());
        // With Urlmap the target is the folder orbJPGFullS01, while the file that was found lies
        // in orbJPGFullS05, so the search covers more than the target folder.
        QCOMPARE(fixture.view.protocol[1],
                 "Verzeichnis: " + fixture.folder(urlmap ? "Bilder/orbJPGFullS01/" : "Bilder/"));
    }

    void sixHundredNumbersWrapTheStrip() {
        Fixture fixture;
        // Marking all 600 numbers as known lets the run pass through them without fetching, so the
        // test is about the marks alone.
        for (int n = 1; n <= 600; ++n)
            fixture.registry.Mark(Camera::Nac, n, true);
        fixture.Range(Number::Telestart, 1, Number::Teleend, 600);
        fixture.Run(Camera::Nac);
        QCOMPARE(fixture.view.marks.size(), 600);
        QCOMPARE(fixture.view.marks[0].row, 1);
        // Rows count from 1 to 512 and then go on from 0: mark 511 lies in row 512, mark 512 in
        // row 0 and mark 513 in row 1.
        QCOMPARE(fixture.view.marks[511].row, 512);
        QCOMPARE(fixture.view.marks[512].row, 0); // the strip was cleared and starts again
        QCOMPARE(fixture.view.marks[513].row, 1);
        // One clear at the start of the run and one when the strip is full.
        QCOMPARE(fixture.view.clears, 2);
        // Skipped numbers move the start number as well, so it has reached the last one.
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), 600);
    }

    void cancelCompletesTheCurrentNumber() {
        Fixture fixture;
        Answer slow = Answer::Image(Jpegofsize(8000));
        // The delay keeps the first image's request open long enough for the cancel to arrive in
        // the middle of it.
        slow.delayms = 300;
        fixture.server.Serve(Serverdir + "N00000001.jpg", slow);
        fixture.Image("N00000002.jpg");
        fixture.Range(Number::Telestart, 1, Number::Teleend, 2);
        // Cancel while the first image's HEAD is under way.
        QObject::connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                         [&](const QByteArray &, const QByteArray &path) {
                             if (path.endsWith("N00000001.jpg"))
                                 fixture.downloader.Requestcancel();
                         });
        fixture.Run(Camera::Nac);
        // The second image is there to be fetched, so its missing line shows that the run stopped
        // between two numbers and not within one.
        QCOMPARE(fixture.Lines(), QStringList{"Nur HTML: N00000001.jpg (8000) Bytes"});
        QVERIFY(fixture.view.protocol.last().startsWith(QStringLiteral("Ende: ")));
        QCOMPARE(fixture.view.downloadurl, QStringLiteral("Download beendet."));
        QVERIFY(fixture.folder.Exists("Bilder/N00000001.jpg"));
        // The next run clears the request at its start.
        fixture.Run(Camera::Nac);
        // The slot above is still connected, but the first image now lies in the folder and is
        // skipped without a request, so nothing cancels this second run.
        QVERIFY(!fixture.downloader.Cancelled());
    }

    void cancelDuringATransfer_data() {
        QTest::addColumn<int>("tricklems");    // one part of the body this often
        QTest::addColumn<int>("tricklebytes"); // of this many bytes
        QTest::addColumn<int>("grace");        // the longest a request may go on after Cancel
        QTest::addColumn<QString>("line");
        // 8000 bytes in parts of 200 are 40 parts, at 100 ms each about 4 s, well within the 60 s
        // allowed after the cancel.
        QTest::newRow("a steady transfer of 4 s goes on and is stored")
            << 100 << 200 << 60000 << "Nur HTML: N00000001.jpg (8000) Bytes";
        // At one byte each 500 ms the body would take more than an hour; the bound of 1500 ms ends
        // it after about three more bytes.
        QTest::newRow("a trickle of a byte each 0.5 s ends at the bound")
            << 500 << 1 << 1500 << "N00000001.jpg Anfrage abgebrochen";
    }
    void cancelDuringATransfer() {
        // Every part comes before the read time-out, so only the bound can end the request.
        QFETCH(int, tricklems);
        QFETCH(int, tricklebytes);
        QFETCH(int, grace);
        QFETCH(QString, line);
        Fixture fixture;
        Answer trickle = Answer::Image(Jpegofsize(8000));
        trickle.tricklems = tricklems;
        trickle.tricklebytes = tricklebytes;
        fixture.server.Serve(Serverdir + "N00000001.jpg", trickle);
        fixture.Image("N00000002.jpg");
        fixture.Range(Number::Telestart, 1, Number::Teleend, 2);
        fixture.downloader.Cancelgrace = grace;
        // Cancel as the first bytes of the body arrive.
        fixture.view.onstatus2 = [&fixture](const QString &text) {
            // The progress text can come many times during a transfer; the check on Cancelled
            // keeps the cancel to a single call.
            if (text.endsWith(QStringLiteral("von 8000 Bytes empfangen")) && !fixture.downloader.Cancelled())
                fixture.downloader.Requestcancel();
        };
        fixture.Run(Camera::Nac);
        // Without this reset the hook would cancel the second run too, as soon as its first image
        // reported progress.
        fixture.view.onstatus2 = nullptr;

        QCOMPARE(fixture.Lines(), QStringList{line});
        QVERIFY(fixture.view.protocol.last().startsWith(QStringLiteral("Ende: ")));
        QCOMPARE(fixture.server.Requests().size(), 2); // HEAD and GET of the first number only
        const bool stored = line.startsWith(QStringLiteral("Nur HTML"));
        QCOMPARE(fixture.folder.Read("Bilder/N00000001.jpg"), stored ? Jpegofsize(8000) : QByteArray());
        // Hidden files are listed too, so a partial download left under a dot name would also fail
        // the test.
        QCOMPARE(QDir(fixture.folder("Bilder")).entryList(QDir::Files | QDir::Hidden),
                 stored ? QStringList{"N00000001.jpg"} : QStringList{});

        // The next run is not limited by the old cancel.
        fixture.Image("N00000001.jpg");
        // The first number no longer trickles, or is already stored, so this run gets past it
        // quickly; the second image arrives only if the old cancel and its bound are gone.
        fixture.Run(Camera::Nac);
        QVERIFY(fixture.folder.Exists("Bilder/N00000002.jpg"));
    }

    void aDirectoryThatMovedIsAskedForOnce_data() {
        QTest::addColumn<QString>("answer"); // to the question; empty: none is asked
        QTest::addColumn<bool>("samepath");  // the redirect keeps the path
        QTest::addColumn<int>("connections");
        QTest::newRow("yes: the run goes on from the new address") << "Ja" << true << 1;
        QTest::newRow("yes on four connections") << "Ja" << true << 4;
        QTest::newRow("no: every redirect is a failure as before") << "Nein" << true << 1;
        QTest::newRow("a redirect to another path asks nothing") << "" << false << 1;
    }
    void aDirectoryThatMovedIsAskedForOnce() {
        QFETCH(QString, answer);
        QFETCH(bool, samepath);
        QFETCH(int, connections);
        Fixture fixture;
        Scriptedserver moved; // the directory's new place: another host
        const QString newdir = moved.Url(Serverdir);
        for (const char *name : {"N00000001.jpg", "N00000002.jpg", "N00000003.jpg"}) {
            // For the same path only the host differs, so the new directory can be read off the
            // target; /login says nothing about where the images are.
            const QString target = samepath ? newdir + name : moved.Url(QStringLiteral("/login"));
            Answer redirect = Answer::Status("HTTP/1.1 301 Moved Permanently");
            redirect.headers << "Location: " + target.toUtf8();
            fixture.server.Serve(Serverdir + name, redirect);
            // The new place holds the images in all rows, so a run that followed the redirects
            // without a yes would store files and fail the checks at the end.
            moved.Serve(Serverdir + name, Answer::Image(Jpegofsize(8000)));
        }
        fixture.settings.setValueInt(Number::Verbindungen, connections);
        fixture.dialogs.answers = {answer};
        fixture.Range(Number::Telestart, 1, Number::Teleend, 3);
        fixture.Run(Camera::Nac);

        // Three numbers are redirected but there is one question, also on four connections, where
        // several redirects can be under way at once. A no is remembered as well and not asked for
        // again.
        QCOMPARE(fixture.dialogs.asked.size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty())
            QCOMPARE(fixture.dialogs.asked[0].texts,
                     QStringList{"Die Adresse ist umgezogen nach " + newdir + ". Diese Adresse verwenden?"});
        if (answer == QLatin1String("Ja")) {
            QCOMPARE(fixture.settings.Urltext(), newdir);
            // The new address is logged as a second URL line, before the first image, and number 1
            // is fetched again from there, so no image is lost to the move.
            QCOMPARE(fixture.Lines(), (QStringList{"URL: " + newdir, "Nur HTML: N00000001.jpg (8000) Bytes",
                                                   "Nur HTML: N00000002.jpg (8000) Bytes",
                                                   "Nur HTML: N00000003.jpg (8000) Bytes"}));
            QCOMPARE(QDir(fixture.folder("Bilder")).entryList(QDir::Files).size(), 3);
        } else {
            QCOMPARE(fixture.settings.Urltext(), fixture.server.Url(Serverdir));
            QCOMPARE(fixture.Lines(), (QStringList{"N00000001.jpg HTTP/1.1 301 Moved Permanently",
                                                   "N00000002.jpg HTTP/1.1 301 Moved Permanently",
                                                   "N00000003.jpg HTTP/1.1 301 Moved Permanently"}));
            QVERIFY(fixture.view.status2history.contains(
                "Umgeleitet nach " +
                (samepath ? newdir + "N00000003.jpg" : moved.Url(QStringLiteral("/login")))));
            // A run that stores nothing may leave the download folder uncreated, so both a missing
            // and an empty folder pass.
            QVERIFY(!QDir(fixture.folder("Bilder")).exists() ||
                    QDir(fixture.folder("Bilder")).entryList(QDir::Files).isEmpty());
        }
    }

    void aServerThatRefusesHeadIsAskedWithGet_data() {
        QTest::addColumn<QByteArray>("refusal");
        QTest::newRow("405") << QByteArray("HTTP/1.1 405 Not Allowed");
        QTest::newRow("501") << QByteArray("HTTP/1.1 501 Not Implemented");
    }
    void aServerThatRefusesHeadIsAskedWithGet() {
        QFETCH(QByteArray, refusal);
        // Every answer the tests tell apart, on a server that takes HEAD and on one that
        // refuses it: the same lines, marks and files.
        auto serve = [](Scriptedserver &server, const QByteArray &headstatus) {
            QList<Answer> answers;
            answers << Answer::Image(Jpegofsize(8000));               // 1 stored
            answers << Answer::Status("HTTP/1.1 404 Not Found");      // 2 missing
            answers << Answer::Image(Jpegofsize(8000), "text/plain"); // 3 no image
            answers << Answer::Image(Jpegofsize(2000));               // 4 too small
            Answer large = Answer::Image(Jpegofsize(1000));           // 5 too large,
            large.announced = 300 * 1024;                             // its body
            large.streamed = 300 * 1024;                              // never read
            answers << large;
            Answer nolength = Answer::Image(Jpegofsize(8000)); // 6 no length
            // Without a length the client can tell the end of the body only by the closed
            // connection, so keepalive has to be off as well.
            nolength.contentlength = false;
            nolength.keepalive = false;
            answers << nolength;
            // The filling brings the page above 8000 bytes, so it is not refused for being too
            // small.
            answers << Answer::Image("<html><body>" + QByteArray(8000, 'x') + "</body></html>"); // 7 a page
            for (int i = 0; i < answers.size(); ++i) {
                // An empty status line leaves HEAD answered in the usual way; the first Fixture
                // uses that, the second puts the refusal here.
                answers[i].headstatusline = headstatus;
                server.Serve(Serverdir + Imagename(u'N', i + 1), answers[i]);
            }
        };
        Fixture allowing;
        serve(allowing.server, QByteArray());
        allowing.Range(Number::Telestart, 1, Number::Teleend, 7);
        allowing.Run(Camera::Nac);
        Fixture refusing;
        serve(refusing.server, refusal);
        refusing.Range(Number::Telestart, 1, Number::Teleend, 7);
        refusing.Run(Camera::Nac);

        // The refusal adds exactly one line, in front; behind it the two protocols must agree line
        // by line.
        QCOMPARE(refusing.Lines(), QStringList{"Server erlaubt kein HEAD, frage mit GET"} + allowing.Lines());
        QCOMPARE(refusing.Colours(), allowing.Colours());
        QCOMPARE(QDir(refusing.folder("Bilder")).entryList(QDir::Files), QStringList{"N00000001.jpg"});
        QCOMPARE(refusing.folder.Read("Bilder/N00000001.jpg"), Jpegofsize(8000));
        // One HEAD, refused; from then on GET alone, image after image. (Qt may send a GET once
        // more when the server had closed the connection it picked.)
        QStringList methods;
        for (const auto &request : refusing.server.Requests()) {
            const QString asked = QString::fromLatin1(request.method + ' ' + request.path.right(13));
            // Drops an immediate repeat, so a GET sent twice counts once. On the empty list
            // value(-1) gives an empty string, which lets the first request in. An image name such
            // as N00000001.jpg has 13 characters, hence right(13) above.
            if (methods.value(methods.size() - 1) != asked)
                methods << asked;
        }
        QStringList expected{"HEAD N00000001.jpg"};
        for (int i = 1; i <= 7; ++i)
            expected << "GET " + Imagename(u'N', i);
        QCOMPARE(methods, expected);
        QCOMPARE(refusing.dialogs.asked.size(), allowing.dialogs.asked.size());
    }

    void aServerThatIsGoneEndsTheRun_data() {
        QTest::addColumn<int>("connections");
        QTest::newRow("one connection") << 1;
        QTest::newRow("four connections") << 4;
    }
    void aServerThatIsGoneEndsTheRun() {
        QFETCH(int, connections);
        Fixture fixture;
        fixture.settings.setUrltext(QStringLiteral("http://127.0.0.1:1/raw/")); // nobody listens
        fixture.settings.setValueInt(Number::Verbindungen, connections);
        // The range is much longer than the limit, so the run can only end this early by giving
        // up.
        fixture.Range(Number::Telestart, 1, Number::Teleend, 500);
        fixture.Run(Camera::Nac);
        const QStringList lines = fixture.Lines();
        // One line for each failure up to the limit and one for the end. On four connections,
        // requests sent ahead must not add lines behind the tenth failure.
        QCOMPARE(lines.size(), Fetcher::Unansweredlimit + 1);
        QVERIFY2(lines.value(9).startsWith(QStringLiteral("N00000010.jpg ")), qPrintable(lines.value(9)));
        QCOMPARE(lines.value(10), QStringLiteral("Abbruch: der Server antwortet nicht (10 Fehler in Folge)"));
        QCOMPARE(fixture.view.serverdowns, 1); // the summary says the program stopped it
    }

    void anHttpAnswerBreaksTheRowOfUnansweredRequests() {
        Fixture fixture;
        // Shorter than the 400 ms the silent answers take, so each of those requests runs into the
        // time-out.
        fixture.settings.setValueInt(Number::Timeout, 50);
        Answer silent = Answer::Image(Jpegofsize(8000));
        silent.delayms = 400; // each a time-out: no answer
        for (int number = 1; number <= 25; ++number)
            if (number != 10)
                fixture.server.Serve(Serverdir + Imagename(u'N', number), silent);
        // N00000010.jpg: 404, an HTTP answer.
        fixture.Range(Number::Telestart, 1, Number::Teleend, 25);
        fixture.Run(Camera::Nac);
        const QStringList lines = fixture.Lines();
        QCOMPARE(lines.value(9), QStringLiteral("N00000010.jpg HTTP/1.1 404 Not Found"));
        // The 404 starts the count again, so the tenth failure in a row is number 20 and not
        // number 10; 21 to 25 get no line.
        QCOMPARE(lines.size(), 21); // 9 time-outs, the 404, 10 time-outs and the end
        QCOMPARE(lines.value(20), QStringLiteral("Abbruch: der Server antwortet nicht (10 Fehler in Folge)"));
    }

    // The look-ahead covers every number a name holds (up to 99,999,999), not only the
    // registry's: on four connections the first image is answered only once the three after
    // it were (a gate); fetched strictly in turn, it would wait past its time-out.
    void numbersBeyondTheRegistryAreFetchedAhead() {
        Fixture fixture;
        fixture.settings.setValueInt(Number::Verbindungen, 4);
        fixture.settings.setValueInt(Number::Timeout, 5000); // the gate gives up after 10 s
        for (int number = 1000001; number <= 1000004; ++number) {
            // The last digit goes into the size, from 8001 to 8004 bytes, so a log line shows
            // which image's body it belongs to.
            Answer image = Answer::Image(Jpegofsize(8000 + number % 10));
            image.holduntil = number == 1000001 ? 3 : 0;
            fixture.server.Serve(Serverdir + Imagename(u'N', number), image);
        }
        fixture.Range(Number::Telestart, 1000001, Number::Teleend, 1000004);
        fixture.Run(Camera::Nac);
        // The first image is answered last but still logged first: the protocol follows the
        // numbers, not the order of arrival.
        QCOMPARE(fixture.Lines().value(0), QStringLiteral("Nur HTML: N01000001.jpg (8001) Bytes"));
        for (int number = 1000001; number <= 1000004; ++number)
            QVERIFY(fixture.folder.Exists("Bilder/" + Imagename(u'N', number)));
    }

    // After a directory-information export the registry holds the tree's inverted picture: a
    // range run fetches exactly the numbers whose images lie in that tree.
    void aDirectoryInformationExportLimitsTheRuns() {
        Fixture fixture;
        for (int number = 1; number <= 8; ++number)
            fixture.Image(Imagename(u'N', number));
        // One image lies at the top of the tree and one in a subfolder, so the export has to go
        // through the folders below as well.
        fixture.folder.Write("Sammlung/N00000003.jpg", "x");
        fixture.folder.Write("Sammlung/sub/N00000007.jpg", "x");
        Listexchange lists(fixture.registry, fixture.settings, fixture.dialogs);
        fixture.dialogs.answers = {fixture.folder("Sammlung")}; // both save dialogs cancelled
        // The export must be finished before the run starts, because both work on the same
        // registry. Inverted, it marks 1, 2, 4, 5, 6 and 8 as known, which leaves 3 and 7 to
        // fetch.
        QCoro::waitFor(lists.Exportinformation());
        fixture.Range(Number::Telestart, 1, Number::Teleend, 8);
        fixture.Run(Camera::Nac);
        QStringList asked;
        // Only GET requests are counted, so the HEAD sent ahead of an image does not appear as a
        // second entry.
        for (const Scriptedserver::Request &request : fixture.server.Requests())
            if (request.method == "GET")
                asked << QString::fromUtf8(request.path);
        QCOMPARE(asked, (QStringList{Serverdir + "N00000003.jpg", Serverdir + "N00000007.jpg"}));
    }

    void numbersBeyondTheRegistryAskTheDisk() {
        Fixture fixture;
        // No mark is set and the server has no such image, so the line "existiert schon" can come
        // only from the file on disk.
        fixture.folder.Write("Bilder/N01000001.jpg");
        fixture.Range(Number::Telestart, 1000001, Number::Teleend, 1000001);
        fixture.Run(Camera::Nac);
        QCOMPARE(fixture.Lines(), QStringList{"Datei: N01000001.jpg existiert schon !"});
    }

    void protocoltime_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("German: short date with four-digit year, long time without zone")
            << "de_DE"
            << "14.12.2025 13:45:10";
        QTest::newRow("US English") << "en_US"
                                    << "12/14/2025 1:45:10 PM";
        QTest::newRow("French") << "fr_FR"
                                << "14/12/2025 13:45:10";
        QTest::newRow("Portuguese") << "pt_BR"
                                    << "14/12/2025 13:45:10";
        // The dot that ends the Hungarian date stays, with a single blank between it and the time.
        QTest::newRow("Hungarian, whose date format ends with a dot") << "hu_HU"
                                                                      << "2025. 12. 14. 13:45:10";
    }
    void protocoltime() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // Day 14 cannot be taken for a month, and 13 o'clock tells a 24-hour clock from a 12-hour
        // one: US English writes 1:45:10 PM.
        const QDateTime moment(QDate(2025, 12, 14), QTime(13, 45, 10));
        // The locale is handed in, so the expected texts do not depend on the settings of the
        // machine that runs the test.
        QCOMPARE(Protocoltime(moment, QLocale(locale)), text);
    }
};

QTEST_GUILESS_MAIN(Rangetest)
#include "tst_range.moc"
