/*
 * Runs gap filling against a scripted HTTP server and checks which image paths are asked for, in
 * what order, and what reaches the folder and the protocol. The command takes its highest
 * directory from an input box, then walks WAC before NAC, counting image numbers down from the
 * start number and directories down to 00. Known numbers, stored copies and a cancel shorten these
 * walks. Tests adjust the settings in Fixture first and then start the command, mostly through
 * Run. One group also covers the range and whole-directory downloads when the folder or address is
 * missing.
 */
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "support/Fixtures.h"
#include "support/Runfixture.h"

#include <QDir>
#include <QTest>
#include <QTimer>

namespace {
// The directory goes in as text, so 05 has to be given with its zero, while a larger number such
// as 2147483647 stands at full length.
QString Imagepath(const QString &directory, const QString &name) {
    return "/multimedia/images/raw/orbJPGFullS" + directory + "/" + name;
}

// A gap-filling run against a scripted server standing for the image server's numbered
// directories, into a real folder. The camera walks are kept short by their start numbers.
struct Fixture : Downloadfixture {

    // Both start numbers lie one below the lowest number that is walked, 1169 for WAC and 12522
    // for NAC, so a test opts into a walk by raising one of them. Urltext names a host that cannot
    // resolve, so requests reach the scripted server through the gap server setting alone.
    Fixture() {
        settings.setGapservertext(server.Url(QString()));
        settings.setUrltext(QStringLiteral("http://elsewhere.invalid/multimedia/images/raw/orbJPGFullS07/"));
        settings.setVerzeichnistext(folder("Bilder/"));
        settings.setValueInt(Number::Wwstart, 1168);    // no WAC number
        settings.setValueInt(Number::Telestart, 12521); // no NAC number
    }
    void Run(const QString &answer) {
        dialogs.answers = {answer};
        QCoro::waitFor(downloader.Fillgaps());
    }
    // The paths the server was asked for (HEAD or GET), each once in the order of first asking.
    QStringList Asked() const {
        QStringList paths;
        for (const auto &request : server.Requests()) {
            const QString path = QString::fromUtf8(request.path);
            if (!paths.contains(path))
                paths << path;
        }
        return paths;
    }
};
} // namespace

// The lists compared with Asked are complete, so one superfluous request fails a test as surely as
// a missing one.
class Gapfillingtest : public QObject {
    Q_OBJECT
private slots:
    void theSuggestionIsTheDirectoryOfTheUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("suggestion");
        QTest::addColumn<QString>("urlafter");
        QTest::newRow("the two characters before the final slash") << "http://h/raw/orbJPGFullS07/"
                                                                   << "07"
                                                                   << "http://h/raw/orbJPGFullS07/";
        // The slash is added to the setting itself and stays there even though the box is then
        // cancelled.
        QTest::newRow("a missing slash is appended first") << "http://h/raw/orbJPGFullS53"
                                                           << "53"
                                                           << "http://h/raw/orbJPGFullS53/";
    }
    void theSuggestionIsTheDirectoryOfTheUrl() {
        QFETCH(QString, url);
        QFETCH(QString, suggestion);
        QFETCH(QString, urlafter);
        Fixture fixture;
        fixture.settings.setUrltext(url);
        // Called directly and not through Run, which would queue an answer for the box.
        QCoro::waitFor(fixture.downloader.Fillgaps()); // the box is cancelled
        QCOMPARE(fixture.dialogs.asked.size(), 1);
        QCOMPARE(fixture.dialogs.asked[0].box, Recordingdialogs::Box::Input);
        QCOMPARE(
            fixture.dialogs.asked[0].texts,
            (QStringList{QStringLiteral("Lücken auffüllen"), QStringLiteral("Höchste nummer:"), suggestion}));
        QCOMPARE(fixture.settings.Urltext(), urlafter);
        QVERIFY(fixture.server.Requests().isEmpty());
    }

    void anAnswerThatIsNoNumber_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        // The leading 5 is not enough: the whole text has to be a number, so this must not start
        // at directory 05.
        QTest::newRow("a number with letters after it") << "5x";
    }
    void anAnswerThatIsNoNumber() {
        QFETCH(QString, answer);
        Fixture fixture;
        // Raised to a number that is walked, so that the empty request list below is owed to the
        // answer and not to the start number.
        fixture.settings.setValueInt(Number::Wwstart, 1169);
        fixture.Run(answer);
        QCOMPARE(fixture.dialogs.Told(Recordingdialogs::Box::Error), QStringList{"Keine Zahl!"});
        QVERIFY(fixture.server.Requests().isEmpty());
        QVERIFY(fixture.view.protocol.isEmpty());
    }

    void theAnswer5WalksDirectories05To00() {
        Fixture fixture;
        fixture.settings.setValueInt(Number::Wwstart, 1169);
        fixture.view.protocol.clear();
        fixture.Run("5");
        const QString name = QStringLiteral("W00001169.jpg");
        // The answer itself and 00 both count, so 5 gives six directories. As 1169 is the lowest
        // WAC number walked, no second image number follows.
        QCOMPARE(fixture.Asked(),
                 (QStringList{Imagepath("05", name), Imagepath("04", name), Imagepath("03", name),
                              Imagepath("02", name), Imagepath("01", name), Imagepath("00", name)}));
        // One line naming the directories asked, then one line per attempt, every mark in the
        // current row.
        QCOMPARE(fixture.view.protocol.size(), 7);
        QCOMPARE(fixture.view.protocol.value(0),
                 "Lücken: " + fixture.server.Url(QString()) +
                     "/multimedia/images/raw/orbJPGFullS05/ bis orbJPGFullS00/");
        QCOMPARE(fixture.view.protocol.value(1), name + " HTTP/1.1 404 Not Found");
        QCOMPARE(fixture.view.clears, 0);
        for (const auto &mark : fixture.view.marks)
            QCOMPARE(mark.row, 0);
    }

    // The answer is 0 in these rows, so there is one directory and the list shows the image
    // numbers alone. The lowest number belongs to the walk: 12523 gives 12523 and 12522 and ends
    // there.
    void startNumbersBoundTheWalks_data() {
        QTest::addColumn<int>("wwstart");
        QTest::addColumn<int>("telestart");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("WAC 1169 is walked, NAC below 12522 is not")
            << 1169 << 12521 << QStringList{Imagepath("00", "W00001169.jpg")};
        QTest::newRow("WAC 1168 is not walked, NAC 12522 is")
            << 1168 << 12522 << QStringList{Imagepath("00", "N00012522.jpg")};
        QTest::newRow("WAC before NAC, each from its start number down")
            << 1170 << 12523
            << QStringList{Imagepath("00", "W00001170.jpg"), Imagepath("00", "W00001169.jpg"),
                           Imagepath("00", "N00012523.jpg"), Imagepath("00", "N00012522.jpg")};
    }
    void startNumbersBoundTheWalks() {
        QFETCH(int, wwstart);
        QFETCH(int, telestart);
        QFETCH(QStringList, asked);
        Fixture fixture;
        fixture.settings.setValueInt(Number::Wwstart, wwstart);
        fixture.settings.setValueInt(Number::Telestart, telestart);
        fixture.Run("0");
        QCOMPARE(fixture.Asked(), asked);
        // The command changes no start number.
        QCOMPARE(fixture.settings.ValueInt(Number::Wwstart), wwstart);
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), telestart);
    }

    void aKnownNumberIsNeverRequested() {
        Fixture fixture;
        fixture.settings.setValueInt(Number::Wwstart, 1170);
        // The walk from 1170 would reach 1169 next, so its absence from the list is owed to this
        // entry in the registry.
        fixture.registry.Mark(Camera::Wac, 1169, true);
        fixture.Run("0");
        QCOMPARE(fixture.Asked(), QStringList{Imagepath("00", "W00001170.jpg")});
    }

    void aStoredCopyEndsTheDirectoryWalk_data() {
        QTest::addColumn<bool>("urlmap");
        QTest::addColumn<int>("connections");
        QTest::addColumn<QStringList>("asked");
        // The copy lies in folder 12 and the answer is 14, so without Urlmap the walk asks 14 and
        // 13, meets the copy at 12 and leaves 11 to 00 alone. With Urlmap the copy already counts
        // at 14, and nothing is asked.
        const QStringList above{Imagepath("14", "W00001169.jpg"), Imagepath("13", "W00001169.jpg")};
        QTest::newRow("without Urlmap the directories above the copy are asked") << false << 1 << above;
        QTest::newRow("with Urlmap the copy anywhere in the folder counts") << true << 1 << QStringList{};
        // Fetching ahead asks nothing the walk does not take: not the directories below the copy.
        QTest::newRow("four connections without Urlmap ask the same") << false << 4 << above;
        QTest::newRow("four connections with Urlmap ask the same") << true << 4 << QStringList{};
    }
    void aStoredCopyEndsTheDirectoryWalk() {
        QFETCH(bool, urlmap);
        QFETCH(int, connections);
        QFETCH(QStringList, asked);
        Fixture fixture;
        fixture.settings.setValueInt(Number::Verbindungen, connections);
        fixture.settings.setUrlmap(urlmap);
        fixture.settings.setValueInt(Number::Wwstart, 1169);
        fixture.folder.Write("Bilder/12/W00001169.jpg", Jpegofsize(8000));
        fixture.Run("14");
        QCOMPARE(fixture.Asked(), asked);
    }

    void anImageIsStoredInTheFolderOfItsDirectory() {
        Fixture fixture;
        fixture.settings.setValueInt(Number::Telestart, 12522);
        const QString name = QStringLiteral("N00012522.jpg");
        fixture.server.Serve(Imagepath("03", name), Answer::Image(Jpegofsize(9000)));
        fixture.Run("3");
        QCOMPARE(fixture.folder.Read("Bilder/03/" + name), Jpegofsize(9000));
        // A stored image does not end the walk: without Urlmap the lower directories are asked too.
        QCOMPARE(fixture.Asked(), (QStringList{Imagepath("03", name), Imagepath("02", name),
                                               Imagepath("01", name), Imagepath("00", name)}));
        QCOMPARE(fixture.view.protocol.value(1), "Nur HTML: " + name + " (9000) Bytes");
        // A directory that answers 404 gets no folder, so the failed attempt at 02 leaves nothing
        // behind.
        QVERIFY(!fixture.folder.Exists("Bilder/02"));
    }

    void withUrlmapTheImageJustStoredEndsItsWalk() {
        Fixture fixture;
        // This setting makes the difference to the test before: once the image lies in Bilder/03
        // it counts for 02, 01 and 00 as well, and they are not asked.
        fixture.settings.setUrlmap(true);
        fixture.settings.setValueInt(Number::Telestart, 12522);
        const QString name = QStringLiteral("N00012522.jpg");
        fixture.server.Serve(Imagepath("03", name), Answer::Image(Jpegofsize(9000)));
        fixture.Run("3");
        QCOMPARE(fixture.Asked(), QStringList{Imagepath("03", name)});
        QVERIFY(fixture.folder.Exists("Bilder/03/" + name));
    }

    void cancelEndsTheCommandAfterTheFetch() {
        Fixture fixture;
        // Both cameras have work to do, so a command that ignored the cancel would show up in
        // further requests for directory 00 and for the NAC image.
        fixture.settings.setValueInt(Number::Wwstart, 1169);
        fixture.settings.setValueInt(Number::Telestart, 12522);
        Answer slow = Answer::Status("HTTP/1.1 404 Not Found");
        // The delay keeps the fetch open while the cancel arrives, so the test covers a cancel in
        // the middle of a request and not between two.
        slow.delayms = 300;
        fixture.server.Serve(Imagepath("01", "W00001169.jpg"), slow);
        // Cancel while the first fetch is under way.
        QObject::connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                         [&] { fixture.downloader.Requestcancel(); });
        fixture.Run("1");
        // The fetch under way completes; neither directory 00 nor the NAC walk follow.
        QCOMPARE(fixture.Asked(), QStringList{Imagepath("01", "W00001169.jpg")});
        // mid(1) skips the line naming the directories. The 404 is still recorded, which shows
        // that the command waited for the answer before it ended.
        QCOMPARE(fixture.view.protocol.mid(1), QStringList{"W00001169.jpg HTTP/1.1 404 Not Found"});
    }

    void theHighestAnswerAtTheTopOfTheIntegerRangeDoesNotOverflow() {
        Fixture fixture;
        fixture.settings.setValueInt(Number::Wwstart, 1169);
        fixture.settings.setValueInt(Number::Telestart, 12522);
        // Cancel with the first request: the walk would go through 2^31 directories.
        QObject::connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                         [&] { fixture.downloader.Requestcancel(); });
        // This is the largest 32-bit int. Counting from it down to 0 makes 2147483648 directories,
        // one more than such an int can hold, so the number of directories must not be computed in
        // one.
        fixture.Run("2147483647");
        QCOMPARE(fixture.Asked(), QStringList{Imagepath("2147483647", "W00001169.jpg")});
    }

    void runsWithoutAFolderOrAddressDoNotStart_data() {
        QTest::addColumn<int>("run"); // 0 range, 1 whole directory, 2 gap filling
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("says");
        const QString nofolder = QStringLiteral("kein Download-Verzeichnis");
        const QString nourl = QStringLiteral("keine URL");
        QTest::newRow("a range without a folder") << 0 << ""
                                                  << "http://h/x/" << nofolder;
        // Blanks count as no folder, and so does the root folder in the rows below, whether spelt
        // / or //.
        QTest::newRow("a whole directory without a folder") << 1 << "  "
                                                            << "http://h/x/" << nofolder;
        QTest::newRow("gap filling without a folder") << 2 << ""
                                                      << "http://h/x/" << nofolder;
        QTest::newRow("a range into the root folder") << 0 << "/"
                                                      << "http://h/x/" << nofolder;
        QTest::newRow("gap filling into the root folder, spelt longer") << 2 << "//"
                                                                        << "http://h/x/" << nofolder;
        QTest::newRow("a range without an address") << 0 << "/tmp/x/"
                                                    << "" << nourl;
        QTest::newRow("a whole directory without an address") << 1 << "/tmp/x/"
                                                              << "" << nourl;
    }
    void runsWithoutAFolderOrAddressDoNotStart() {
        QFETCH(int, run);
        QFETCH(QString, folder);
        QFETCH(QString, url);
        QFETCH(QString, says);
        Fixture fixture;
        fixture.settings.setVerzeichnistext(folder);
        fixture.settings.setUrltext(url);
        // The range 1 to 3 gives the range download something to fetch, so that the missing folder
        // or address is what stops it.
        fixture.settings.setValueInt(Number::Telestart, 1);
        fixture.settings.setValueInt(Number::Teleend, 3);
        if (run == 0)
            QCoro::waitFor(fixture.downloader.Downloadrange(Camera::Nac));
        else if (run == 1)
            QCoro::waitFor(fixture.downloader.Downloadpath());
        else
            fixture.Run("0");
        const QStringList errors = fixture.dialogs.Told(Recordingdialogs::Box::Error);
        // Compared before errors[0] is read, since a failed QCOMPARE ends the test and an empty
        // list has no first entry.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(says) && errors[0].contains(QStringLiteral("Einstellungen")),
                 qPrintable(errors[0]));
        QCOMPARE(fixture.dialogs.asked.size(), 1); // no input box either
        QVERIFY(fixture.view.protocol.isEmpty());
        QCOMPARE(fixture.settings.Verzeichnistext(), folder); // not made into the root folder
    }

    void aFolderBeginningWithTildeIsInTheHomeFolder() {
        Fixture fixture;
        // HOME belongs to the whole process, so it is put back before the first check: a failing
        // QVERIFY leaves the test at once and later tests would run with the changed value.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", fixture.folder("home").toUtf8());
        fixture.settings.setVerzeichnistext(QStringLiteral("~/Bilder/"));
        fixture.settings.setValueInt(Number::Telestart, 12522);
        fixture.server.Serve(Imagepath("00", "N00012522.jpg"), Answer::Image(Jpegofsize(9000)));
        fixture.Run("0");
        qputenv("HOME", home);
        QVERIFY(fixture.folder.Exists("home/Bilder/00/N00012522.jpg"));
        // Had the tilde been taken as an ordinary name, a folder called ~ would now stand in the
        // working directory.
        QVERIFY(!QDir(QStringLiteral("~")).exists());
    }
};

// The fixture records the dialogs and the view, so an application object without a GUI is enough;
// its event loop still drives the server and the downloads.
QTEST_GUILESS_MAIN(Gapfillingtest)
#include "tst_gapfilling.moc"
