/*
 * Tests the image fetcher against a scripted server, a real folder and a view that records what it
 * is told. A HEAD request is judged by status, type and length; if it passes, a GET brings the
 * body, which is checked while it arrives. Many tests script an answer for one path, run the whole
 * fetch and compare protocol lines, row marks, request count and files left on disk. Others take
 * the steps apart: Fetch turns an order and a turn into a result, and Reportoutcome afterwards
 * puts the file in place and writes the protocol line. Settings and answers have to be set before
 * the fetch that should see them.
 */
#include "download/Fetch.h"
#include "support/Fixtures.h"
#include "support/Runfixture.h"

#include "support/Filesizelimit.h"
#include "support/Heap.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString Name = QStringLiteral("N00012345.jpg");
// Answers are registered under this path and requested from it. The name on disk is passed
// separately as Name.
const QString Path = QStringLiteral("/multimedia/images/raw/orbJPGFullS01/N00012345.jpg");

// What the target holds after a fetch. Body means the served bytes. Nothing marks rows that end at
// the HEAD and Old those whose GET was given up; outcomes writes an old file first, so for both it
// expects that file unchanged.
enum class Stored { Nothing, Body, Old };

// One fetch against a scripted server into a real folder, seen through a recording view.
struct Fixture : Runfixture {
    // Built from members of the base, which are constructed before the fetcher and destroyed after
    // it.
    Fetcher fetcher{http, view, settings};

    // Runs the event loop until the coroutine has ended, so a caller sees the final state. The
    // folder is given with its trailing slash.
    bool Fetch() { return QCoro::waitFor(fetcher.Fetchimage(folder("images/"), Name, server.Url(Path))); }
};
} // namespace

class Fetchtest : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QColor>("colour");
        // An empty line stands for a text that is not compared in full: outcomes then checks only
        // that it starts with the name and a space.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("lastok"); // Lastok after the fetch, true before it
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<int>("requests"); // HEAD only, or HEAD and GET

        // clang-format off
        const QByteArray small = Jpegofsize(6143);
        // Sizes count in whole KByte, rounded down: 6143 / 1024 gives 5 and is skipped, 6144 /
        // 1024 gives 6 and is fetched.
        QTest::newRow("6143 bytes is 5 KByte, below the window")
            << Answer::Image(small) << Outcome::Skipped << Name + " (6143) Bytes wird übersprungen" << true << Stored::Nothing << 1;
        QTest::newRow("6144 bytes is 6 KByte and is fetched")
            << Answer::Image(Jpegofsize(6144)) << Outcome::Stored << "Nur HTML: " + Name + " (6144) Bytes" << true << Stored::Body << 2;
        // 205823 is one byte short of 201 * 1024, so it still counts as 200 KByte; the next row is
        // exactly 201 * 1024 and falls outside.
        QTest::newRow("205823 bytes is 200 KByte and is fetched")
            << Answer::Image(Jpegofsize(205823)) << Outcome::Stored << "Nur HTML: " + Name + " (205823) Bytes" << true << Stored::Body << 2;
        QTest::newRow("205824 bytes is 201 KByte, above the window")
            << Answer::Image(Jpegofsize(205824)) << Outcome::Skipped << Name + " (205824) Bytes wird übersprungen" << true << Stored::Nothing << 1;
        QTest::newRow("200000 bytes of every byte value are stored unchanged")
            << Answer::Image(Jpegofsize(200000)) << Outcome::Stored << "Nur HTML: " + Name + " (200000) Bytes" << true << Stored::Body << 2;

        const QString notfound = Name + " wurde nicht gefunden";
        Answer nolength = Answer::Image(Jpegofsize(10000));
        // Without a length the closing connection marks the end of the body, so keepalive is
        // switched off as well.
        nolength.contentlength = false;
        nolength.keepalive = false;
        QTest::newRow("an answer without length is not found")
            << nolength << Outcome::Notfound << notfound << false << Stored::Nothing << 1;
        Answer zero = Answer::Image(QByteArray());
        QTest::newRow("a length of 0 is not found")
            << zero << Outcome::Notfound << notfound << false << Stored::Nothing << 1;
        QTest::newRow("text/html is not found")
            << Answer::Image(Jpegofsize(10000), "text/html") << Outcome::Notfound << notfound << false << Stored::Nothing << 1;
        Answer untyped;
        untyped.body = Jpegofsize(10000);
        QTest::newRow("a missing content type is not found")
            << untyped << Outcome::Notfound << notfound << false << Stored::Nothing << 1;
        // Media types are compared without regard to case, as HTTP defines them.
        QTest::newRow("Image/JPEG in another letter case passes")
            << Answer::Image(Jpegofsize(10000), "Image/JPEG") << Outcome::Stored << "Nur HTML: " + Name + " (10000) Bytes" << true << Stored::Body << 2;
        Answer partial = Answer::Image(Jpegofsize(10000));
        // This status is judged like a wrong type: not found, with Lastok cleared. The 404 and 302
        // rows below end as failures instead and leave Lastok alone.
        partial.statusline = "HTTP/1.1 206 Partial Content";
        QTest::newRow("a status other than 200 is not found")
            << partial << Outcome::Notfound << notfound << false << Stored::Nothing << 1;
        QByteArray page = Jpegofsize(10000);
        // Six bytes replace six, so the length stays 10000 and the HEAD passes. The tag can only
        // be noticed in the body of the GET, hence two requests.
        page.replace(9000, 6, "<HtMl>");
        QTest::newRow("a body holding <html> in any case is not found and not written")
            << Answer::Image(page) << Outcome::Notfound << notfound << false << Stored::Old << 2;

        QTest::newRow("404 is a failure with the status line and leaves Lastok")
            << Answer::Status("HTTP/1.1 404 Not Found") << Outcome::Failed << Name + " HTTP/1.1 404 Not Found" << true << Stored::Nothing << 1;
        Answer moved = Answer::Status("HTTP/1.1 302 Found");
        // The protocol line must show the 302 itself, which tells that the Location was not
        // followed.
        moved.headers << "Location: http://127.0.0.1:1/elsewhere.jpg";
        QTest::newRow("a redirect is a failure")
            << moved << Outcome::Failed << Name + " HTTP/1.1 302 Found" << true << Stored::Nothing << 1;
        // The 8000 bytes added lift the small PNG over the lower size bound, so it is fetched and
        // written. The fetch still returns false, because showing the picture fails after the file
        // is in place.
        QTest::newRow("an image of another type is written, then fails to show")
            << Answer::Image(Png(100, 100) + QByteArray(8000, '\0'), "image/png") << Outcome::Failed << "" << true << Stored::Body << 2;
        // 47000 bytes is 45 KByte, inside the window, so the HEAD passes and a GET follows, of
        // which only 10 bytes arrive.
        Answer shortbody = Answer::Image(QByteArray(10, '\xFF'));
        shortbody.announced = 47000; // the GET's own length: the body breaks off before it
        shortbody.keepalive = false;
        QTest::newRow("a body shorter than its GET announced is a failure and is not stored")
            << shortbody << Outcome::Failed << "" << true << Stored::Old << 2;
        Answer longbody = Answer::Image(Jpegofsize(20000));
        // The HEAD's 10000 only decides whether to fetch; the protocol line has to carry the 20000
        // bytes that really came.
        longbody.headannounced = 10000;
        QTest::newRow("a GET longer than its HEAD is stored as the GET delivers it")
            << longbody << Outcome::Stored << "Nur HTML: " + Name + " (20000) Bytes" << true << Stored::Body << 2;
        Answer shorterget = Answer::Image(Jpegofsize(9000));
        shorterget.headannounced = 9500;
        QTest::newRow("a GET shorter than its HEAD, whole by its own length, is stored")
            << shorterget << Outcome::Stored << "Nur HTML: " + Name + " (9000) Bytes" << true << Stored::Body << 2;
        Answer cut = Answer::Image(Jpegofsize(50000));
        cut.closeafter = 20000;
        QTest::newRow("a connection closed mid-body is a failure and writes nothing")
            << cut << Outcome::Failed << "" << true << Stored::Old << 2;
        // clang-format on
    }
    void outcomes() {
        QFETCH(Answer, answer);
        QFETCH(QColor, colour);
        QFETCH(QString, line);
        QFETCH(bool, lastok);
        QFETCH(Stored, stored);
        QFETCH(int, requests);
        Fixture fixture;
        fixture.server.Serve(Path, answer);
        // An existing target shows whether a failed fetch leaves the earlier image untouched and a
        // good one replaces it.
        fixture.folder.Write("images/" + Name, "old");
        // Starts as true so that the rows which clear it can be told from those which leave it.
        fixture.fetcher.Lastok = true;
        // A row other than 0, so the mark has to be set at the fetcher's current Offset.
        fixture.fetcher.Offset = 17;

        const bool result = fixture.Fetch();

        // Only a stored and shown image counts as success; the PNG row has its file on disk and
        // still gives false.
        QCOMPARE(result, colour == Outcome::Stored);
        QCOMPARE(fixture.view.marks.size(), 1);
        QCOMPARE(fixture.view.marks[0].row, 17);
        QCOMPARE(fixture.view.marks[0].colour, colour);
        QCOMPARE(fixture.view.protocol.size(), 1);
        if (!line.isEmpty())
            QCOMPARE(fixture.view.protocol[0], line);
        else
            QVERIFY2(fixture.view.protocol[0].startsWith(Name + ' '), qPrintable(fixture.view.protocol[0]));
        QCOMPARE(fixture.fetcher.Lastok, lastok);
        QCOMPARE(fixture.server.Requests().size(), requests);
        // Success has a text of its own here, while every other outcome repeats its protocol line.
        QCOMPARE(fixture.view.downloadurl, result ? "Geladen: " + Name : fixture.view.protocol[0]);

        const QByteArray onDisk = fixture.folder.Read("images/" + Name);
        if (stored == Stored::Body)
            QCOMPARE(onDisk, answer.body);
        else
            QCOMPARE(onDisk, QByteArray("old"));
        // Hidden files are listed too, so a partly written temporary file left in the folder would
        // fail the test.
        QCOMPARE(QDir(fixture.folder("images")).entryList(QDir::Files | QDir::Hidden), QStringList{Name});
    }

    void aStoredImageIsShownAndReported() {
        Fixture fixture;
        const QByteArray body = Jpeg(1024, 1024);
        fixture.server.Serve(Path, Answer::Image(body));
        QVERIFY(fixture.Fetch());
        QCOMPARE(fixture.folder.Read("images/" + Name), body);
        // The view gets the picture at half the side length, while the file keeps the served
        // bytes.
        QCOMPARE(fixture.view.picture.size(), QSize(512, 512));
        QCOMPARE(fixture.fetcher.Filelen, qint64(body.size()));
        // The size caption has to be the first status text, before any progress.
        QCOMPARE(fixture.view.status2history.value(0),
                 QStringLiteral("Downloadgröße: %1 Bytes").arg(body.size()));
        // One arg call fills both places marked %1, so the last progress text names the full size
        // twice.
        QCOMPARE(fixture.view.status2, QStringLiteral("%1 von %1 Bytes empfangen").arg(body.size()));
        QCOMPARE(fixture.view.downloadurl, "Geladen: " + Name);
    }

    void aFailedDisplayKeepsTheFileAndThePicture() {
        Fixture fixture;
        // Stands for the picture of an earlier image; its unusual size shows at the end that it
        // was not replaced.
        fixture.view.picture = QImage(7, 7, QImage::Format_RGB32);
        const QByteArray png = Png(300, 300) + QByteArray(7000, '\1');
        fixture.server.Serve(Path, Answer::Image(png, "image/png"));
        QVERIFY(!fixture.Fetch());
        QCOMPARE(fixture.folder.Read("images/" + Name), png);
        QCOMPARE(fixture.view.picture.size(), QSize(7, 7));
    }

    void anUnwritableFolderIsAFailureNamingTheFile() {
        Fixture fixture;
        fixture.server.Serve(Path, Answer::Image(Jpegofsize(10000)));
        // A plain file in the folder's place blocks it whatever rights the user has; missing write
        // permission would not stop root.
        fixture.folder.Write("blocked", "a file where the folder should be");
        const bool result = QCoro::waitFor(
            fixture.fetcher.Fetchimage(fixture.folder("blocked/"), Name, fixture.server.Url(Path)));
        QVERIFY(!result);
        QCOMPARE(fixture.view.marks.value(0).colour, Outcome::Failed);
        QVERIFY2(fixture.view.protocol.value(0).contains(fixture.folder("blocked/") + Name),
                 qPrintable(fixture.view.protocol.value(0)));
    }

    void aFailingDiskKeepsTheOldImageAndLeavesNothing() {
        Fixture fixture;
        // 7821 bytes is 7 KByte, so the image is fetched, but it is larger than the 4096 bytes
        // allowed below and the write breaks off midway.
        fixture.server.Serve(Path, Answer::Image(Jpegofsize(7821)));
        fixture.folder.Write("images/" + Name, "old");
        bool replaced = true;
        bool intonew = true;
        {
            // The limit lives only in this block and is gone before the checks run.
            Filesizelimit limit(4096); // the disk takes 4096 bytes of a file, then refuses
            replaced = fixture.Fetch();
            // Neither new nor new/sub exists yet, so this fetch also has to remove the folders it
            // made when the write fails.
            intonew = QCoro::waitFor(
                fixture.fetcher.Fetchimage(fixture.folder("new/sub/"), Name, fixture.server.Url(Path)));
        }
        QVERIFY(!replaced);
        QVERIFY(!intonew);
        QCOMPARE(fixture.view.marks.value(0).colour, Outcome::Failed);
        QCOMPARE(fixture.view.protocol.value(0), Name + " Die Datei " + fixture.folder("images/") + Name +
                                                     " kann nicht geschrieben werden: Die Datei ist zu groß");
        QCOMPARE(fixture.folder.Read("images/" + Name), QByteArray("old"));
        QCOMPARE(QDir(fixture.folder("images")).entryList(QDir::Files | QDir::Hidden), QStringList{Name});
        QVERIFY(!fixture.folder.Exists("new")); // the folders made for it are taken back
    }

    void aPageSplitAcrossPartsIsFound() {
        Fixture fixture;
        // The 300 byte page counts as 0 KByte, so the lower bound has to go down to 0 or the HEAD
        // would already skip it.
        fixture.settings.setValueInt(Number::Kleiner, 0);
        QByteArray page(300, 'x');
        // The tag covers bytes 151 to 156, and the parts begin at 150, 153 and 156. No part holds
        // it whole, so the search has to carry the end of one part over to the next.
        page.replace(151, 6, "<hTmL>"); // arrives 3 bytes at a time: the tag spans three parts
        Answer trickle = Answer::Image(page);
        trickle.tricklems = 2;
        trickle.tricklebytes = 3;
        fixture.server.Serve(Path, trickle);
        fixture.fetcher.Lastok = true;
        QVERIFY(!fixture.Fetch());
        QCOMPARE(fixture.view.protocol, QStringList{Name + " wurde nicht gefunden"});
        QVERIFY(!fixture.fetcher.Lastok);
        // No old file was written here, so even the folder must not remain.
        QVERIFY(!fixture.folder.Exists("images"));
    }

    void anEndlessBodyKeepsMemoryBounded() {
        Fixture fixture;
        // A window of about 90 MB lifts the body bound that far; the body goes on past it.
        // Holding the body would take 90 MB and more; streamed, the heap grows by a few
        // buffers (Qt's and the scripted server's, more of them when the machine is busy).
        fixture.settings.setValueInt(Number::Groesser, 90000);
        Answer endless = Answer::Image(Jpegofsize(1000));
        // 30 MB is 30720 KByte, below the 90000 set above, so the HEAD passes and the GET starts.
        endless.headannounced = 30 * 1024 * 1024;
        endless.contentlength = false;
        endless.keepalive = false;
        // 128 MB is 134217728 bytes and exceeds the bound of 90001 * 1024 = 92161024, so the fetch
        // has to break off by itself.
        endless.streamed = 128 * 1024 * 1024;
        fixture.server.Serve(Path, endless);
        // Taken after the server is scripted, so that only growth during the fetch is counted.
        const qint64 before = Heapinuse();
        qint64 peak = before;
        QTimer sampler;
        // The timer fires while Fetch runs the event loop and keeps the highest value seen; a peak
        // between two samples can be missed.
        connect(&sampler, &QTimer::timeout, this, [&] { peak = std::max(peak, Heapinuse()); });
        sampler.start(1);
        QVERIFY(!fixture.Fetch());
        sampler.stop();
        QCOMPARE(fixture.view.protocol.value(0),
                 Name +
                     QStringLiteral(" Die Antwort ist größer als %1 Bytes").arg(fixture.fetcher.Bodylimit()));
        // 24 MB leaves room for buffers and is still far below what holding the body would take.
        QVERIFY2(peak - before < 24 * 1024 * 1024, qPrintable(QString::number(peak - before)));
        QVERIFY(!fixture.folder.Exists("images"));
    }

    void aTimeoutIsAFailureInPlainWords() {
        Fixture fixture;
        Answer slow = Answer::Image(Jpegofsize(10000));
        slow.delayms = 2000;
        fixture.server.Serve(Path, slow);
        // The fetcher already exists at this point, so the timeout has to be read from the
        // settings when the fetch runs. 150 ms passes long before the server's 2000 ms delay.
        fixture.settings.setValueInt(Number::Timeout, 150);
        fixture.fetcher.Lastok = true;
        QVERIFY(!fixture.Fetch());
        QCOMPARE(fixture.view.marks.value(0).colour, Outcome::Failed);
        QVERIFY2(fixture.view.protocol.value(0).startsWith(Name + " Zeitüberschreitung"),
                 qPrintable(fixture.view.protocol.value(0)));
        // Unlike a not found image, a timeout leaves Lastok as it was.
        QVERIFY(fixture.fetcher.Lastok);
    }

    void theBodyIsBoundedByTheSizeWindow_data() {
        QTest::addColumn<int>("groesser");
        QTest::addColumn<qint64>("limit");
        // One KByte above the window would be 201 * 1024 = 205824, which is less than 1000000, so
        // the fixed minimum applies.
        QTest::newRow("with the default window the bound is 1,000,000 bytes") << 200 << qint64(1000000);
        // 2001 * 1024 = 2049024 is above the minimum of 1000000 and therefore becomes the bound.
        QTest::newRow("a wider window raises the bound to one KByte above it") << 2000 << qint64(2001 * 1024);
    }
    void theBodyIsBoundedByTheSizeWindow() {
        QFETCH(int, groesser);
        QFETCH(qint64, limit);
        Fixture fixture;
        fixture.settings.setValueInt(Number::Groesser, groesser);
        QCOMPARE(fixture.fetcher.Bodylimit(), limit);
        // HEAD announces an acceptable size; GET then sends more than the bound.
        Answer liar = Answer::Image(Jpegofsize(limit + 1));
        // 100000 bytes is 97 KByte and fits both windows, so the GET is sent. Its body is limit +
        // 1 bytes, the smallest that has to be refused.
        liar.headannounced = 100000;
        liar.contentlength = false; // GET's body runs until the server closes
        liar.keepalive = false;
        fixture.server.Serve(Path, liar);
        QVERIFY(!fixture.Fetch());
        QCOMPARE(fixture.view.protocol.value(0),
                 Name + QStringLiteral(" Die Antwort ist größer als %1 Bytes").arg(limit));
        QVERIFY(!fixture.folder.Exists("images/" + Name));
    }

    // Calls the reporting steps directly, without any request, to check their texts, marks and row
    // handling.
    void statusOperations() {
        Fixture fixture;
        fixture.fetcher.Offset = 3;
        // Notfound itself gives false.
        QVERIFY(!QCoro::waitFor(fixture.fetcher.Notfound(Name)));
        QCOMPARE(fixture.view.protocol.last(), Name + " wurde nicht gefunden");
        QCoro::waitFor(fixture.fetcher.Existsalready(Name));
        QCOMPARE(fixture.view.protocol.last(), "Datei: " + Name + " existiert schon !");
        QCOMPARE(fixture.view.marks.last().colour, Outcome::Exists);
        QCoro::waitFor(fixture.fetcher.Skipsize(Name, 42));
        QCOMPARE(fixture.view.protocol.last(), Name + " (42) Bytes wird übersprungen");
        QCOMPARE(fixture.view.downloadurl, Name + " (42) Bytes wird übersprungen");
        // Still row 3: none of the three reports moves Offset on.
        QCOMPARE(fixture.view.marks.last().row, 3);
        fixture.fetcher.Clearstrip();
        QCOMPARE(fixture.fetcher.Offset, 0u);
        QCOMPARE(fixture.view.clears, 1);
        fixture.fetcher.Filelen = 5000;
        // The argument is the number of bytes received so far; the total in the text comes from
        // Filelen.
        fixture.fetcher.httpWork(1234);
        QCOMPARE(fixture.view.status2, QStringLiteral("1234 von 5000 Bytes empfangen"));
    }

    void progressTextsGoToTheFetcherWhoseRequestItIs() {
        Fixture fixture;
        fixture.server.Serve(Path, Answer::Image(Jpegofsize(150000)));
        Recordingview otherview;
        // Both fetchers share one Http, so progress has to be assigned by request and not by
        // client. The pointer lets the test destroy this fetcher while the shared client lives on.
        auto other = std::make_unique<Fetcher>(fixture.http, otherview, fixture.settings);
        QVERIFY(QCoro::waitFor(other->Fetchimage(fixture.folder("other/"), Name, fixture.server.Url(Path))));
        QVERIFY(otherview.status2history.contains(QStringLiteral("150000 von 150000 Bytes empfangen")));
        QVERIFY(fixture.view.status2history.isEmpty());

        // The other fetcher is gone; the first one's transfer reports to its own view only, and
        // nothing reaches the destroyed one (AddressSanitizer watches this in the sanitizer run).
        other.reset();
        // Emptied so that the check at the end sees only texts from the second transfer.
        otherview.status2history.clear();
        QVERIFY(fixture.Fetch());
        QVERIFY(fixture.view.status2history.contains(QStringLiteral("150000 von 150000 Bytes empfangen")));
        QVERIFY(otherview.status2history.isEmpty());
    }

    void stepsComposeWithoutTheRangeRunsExtras() {
        // A run may compose the steps itself: no size caption, no pause, Lastok untouched.
        Fixture fixture;
        fixture.server.Serve(Path, Answer::Image(Jpegofsize(9000)));
        // Starts as false because a successful fetch by these steps must not set it either.
        fixture.fetcher.Lastok = false;
        auto compose = [&]() -> QCoro::Task<bool> {
            // The turn is shared between the caller and the fetch, so a caller can change its
            // flags while the fetch is suspended.
            auto turn = std::make_shared<Fetchturn>();
            const Fetchorder order{fixture.folder("images/"), Name, fixture.server.Url(Path)};
            Fetchresult result = co_await fixture.fetcher.Fetch(&fixture.http, order, turn);
            // The result is moved in, so it must not be read after this call; the returned answer
            // carries the verdict on.
            const Serveranswer answer = co_await fixture.fetcher.Reportoutcome(std::move(result), Name);
            co_return answer == Serveranswer::Accepted;
        };
        QVERIFY(QCoro::waitFor(compose()));
        QCOMPARE(fixture.folder.Read("images/" + Name), Jpegofsize(9000));
        QCOMPARE(fixture.view.protocol, QStringList{"Nur HTML: " + Name + " (9000) Bytes"});
        QVERIFY(!fixture.view.status2history.contains(QStringLiteral("Downloadgröße: 9000 Bytes")));
        QVERIFY(!fixture.fetcher.Lastok);
        QCOMPARE(fixture.fetcher.Filelen, qint64(9000));
    }

    void aTurnDroppedAfterItsHeadSendsNoGet() {
        // Cancel or the close comes while the size caption shows: the HEAD has been answered,
        // the GET is not sent, and nothing is left on disk.
        Fixture fixture;
        fixture.server.Serve(Path, Answer::Image(Jpegofsize(9000)));
        auto turn = std::make_shared<Fetchturn>();
        // A live turn shows the size caption, which the hook below waits for. In serverAnswers
        // live is left alone and no status text appears.
        turn->live = true;
        // The hook runs inside the fetch, between HEAD and GET. It holds the same turn object, so
        // the fetch finds the flag set when it goes on.
        fixture.view.onstatus2 = [turn](const QString &text) {
            if (text.startsWith(QStringLiteral("Downloadgröße")))
                turn->dropped = true;
        };
        const Fetchorder order{fixture.folder("images/"), Name, fixture.server.Url(Path)};
        const Fetchresult result = QCoro::waitFor(fixture.fetcher.Fetch(&fixture.http, order, turn));
        // A dropped turn is reported as a failure text in the result, not as an exception.
        QCOMPARE(result.failure, std::optional<QString>(QStringLiteral("Anfrage abgebrochen")));
        QVERIFY(!result.body);
        QCOMPARE(fixture.server.Requests().size(), 1);
        QCOMPARE(fixture.server.Requests().value(0).method, QByteArray("HEAD"));
        QVERIFY(!fixture.folder.Exists("images"));
    }

    void serverAnswers_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<Serveranswer>("verdict");
        QTest::newRow("an image inside the window is accepted")
            << Answer::Image(Jpegofsize(9000)) << Serveranswer::Accepted;
        // The 6 byte page is also below the size window, yet the verdict is not found: the type is
        // judged before the size.
        QTest::newRow("a page is not found")
            << Answer::Image("<html>", "text/html") << Serveranswer::Notfound;
        // 300000 / 1024 gives 292 KByte, above the default upper bound of 200.
        QTest::newRow("an image above the window is out of size")
            << Answer::Image(Jpegofsize(300000)) << Serveranswer::Outofsize;
    }
    void serverAnswers() {
        QFETCH(Answer, answer);
        QFETCH(Serveranswer, verdict);
        Fixture fixture;
        fixture.server.Serve(Path, answer);
        auto turn = std::make_shared<Fetchturn>();
        const Fetchorder order{fixture.folder("images/"), Name, fixture.server.Url(Path)};
        Fetchresult result = QCoro::waitFor(fixture.fetcher.Fetch(&fixture.http, order, turn));
        QCOMPARE(result.answer, verdict);
        // The fetch reports nothing and names nothing: that is the turn's work.
        QVERIFY(fixture.view.protocol.isEmpty());
        QVERIFY(fixture.view.status2history.isEmpty());
        // Even an accepted image, whose body has arrived by now, is not yet under its final name;
        // Reportoutcome puts it there.
        QVERIFY(!fixture.folder.Exists("images/" + Name));
        // Only an accepted HEAD is followed by a GET.
        QCOMPARE(fixture.server.Requests().size(), verdict == Serveranswer::Accepted ? 2 : 1);
        QCOMPARE(fixture.server.Requests().value(0).method, QByteArray("HEAD"));
        // Reportoutcome hands the verdict on unchanged. The result is moved away here, so its
        // answer had to be compared before.
        QCOMPARE(QCoro::waitFor(fixture.fetcher.Reportoutcome(std::move(result), Name)), verdict);
        QCOMPARE(fixture.view.protocol.size(), 1);
        QCOMPARE(fixture.folder.Exists("images/" + Name), verdict == Serveranswer::Accepted);
    }

    void nextRowWrapsAfterTheLastRow() {
        Fixture fixture;
        // Rows run from 0 to Stripheight inclusive: the first step reaches Stripheight without
        // clearing, and only the next one goes back to 0 and clears the strip once.
        fixture.fetcher.Offset = Stripheight - 1;
        fixture.fetcher.Nextrow();
        QCOMPARE(fixture.fetcher.Offset, unsigned(Stripheight));
        QCOMPARE(fixture.view.clears, 0);
        fixture.fetcher.Nextrow();
        QCOMPARE(fixture.fetcher.Offset, 0u);
        QCOMPARE(fixture.view.clears, 1);
    }
};

// No GUI application is needed, since the view only records and pictures are held as QImage.
QTEST_GUILESS_MAIN(Fetchtest)
#include "tst_fetch.moc"
