/*
 * Checks the command line from outside: exit status, output, requests to the scripted server,
 * stored images and the files of the settings folder. The option rows call the parser directly;
 * the other tests run the program through a Fixture. Its Run covers a whole run, while Start and
 * Wait leave room to act on the program in between. Tests shape a run by rewriting the settings
 * file or the server's answers before it starts. As the expectations show, a Fixture begins with
 * the range 1 to 6, in which number 3 has no image.
 */
#include "app/Commandline.h"
#include "base/Folders.h"
#include "base/Imagenames.h"
#include "download/Downloader.h"
#include "download/Runcontrol.h"
#include "settings/Plainsettings.h"
#include "settings/Settingsfile.h"
#include "support/Fixtures.h"
#include "support/Programrun.h"
#include "support/Recordingdialogs.h"
#include "support/Recordingview.h"
#include "support/Runcommand.h"
#include "support/Scriptedserver.h"
#include "support/Tempfolder.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>

#include <sys/resource.h>

// Qt Test calls the private slots as tests, apart from initTestCase, which runs once at the start,
// and the _data slots, which fill the rows for the slot of the same name. A test that runs the
// program makes a Fixture of its own, so files and answers do not pass from one row to the next.
class Commandlinetest : public QObject {
    Q_OBJECT
private slots:
    // Points the standard locations of this process at test folders, away from the user's own
    // settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The expected errors are the full German texts, compared exactly, so a change of wording in
    // the parser has to be made here too.
    void options_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("a range") << QStringList{"--run", "nac"} << "";
        QTest::newRow("gaps with its answer and every option")
            << QStringList{"--run", "gaps",    "--gaps-highest", "06", "--connections",
                           "4",     "--quiet", "--wait",         "5"}
            << "";
        QTest::newRow("an unknown command")
            << QStringList{"--run", "all"} << "--run braucht nac, wac, url oder gaps";
        QTest::newRow("no command") << QStringList{"--quiet"} << "--run braucht nac, wac, url oder gaps";
        // One above the highest number allowed, 16.
        QTest::newRow("17 connections") << QStringList{"--run", "url", "--connections", "17"}
                                        << "--connections braucht eine Zahl von 1 bis 16";
        QTest::newRow("an unknown option")
            << QStringList{"--run", "nac", "--fast"} << "unbekannte Angabe: --fast";
        QTest::newRow("following with its misses")
            << QStringList{"--run", "wac", "--follow", "--follow-misses", "8"} << "";
        QTest::newRow("following a whole directory")
            << QStringList{"--run", "url", "--follow"} << "--follow gilt für --run nac und --run wac";
        // An empty value is accepted, and no --run is needed beside --set. The next row shows that
        // the equals sign is what counts.
        QTest::newRow("settings alone") << QStringList{"--set", "telestart=5", "--set", "url="} << "";
        QTest::newRow("a setting without its value")
            << QStringList{"--set", "telestart"} << "--set braucht SCHLÜSSEL=WERT";
        QTest::newRow("a gap server that is no web address")
            << QStringList{"--run", "gaps", "--gaps-server", "ftp://h.example"}
            << "--gaps-server braucht eine http- oder https-Adresse";
    }
    // A result holds either options or an error text: has_value() must be true exactly when the
    // error is empty.
    void options() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Parsedoptions parsed = Parsecommandline(arguments);
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.options.has_value(), error.isEmpty());
    }

    // Runs the range once as a program and once through Runcontrol in this process, then compares
    // the two protocols line by line. Whatever one way reports and the other does not makes this
    // test fail.
    void aRunStoresLikeTheWindowAndSavesOnlyTheStartNumbers() {
        Fixture fixture;
        QCOMPARE(fixture.Run({"--run", "nac"}), int(Exitok));
        const QStringList lines =
            QString::fromUtf8(fixture.folder.Read("set/orbelindownloader.erg")).split(QStringLiteral("\r\n"));
        // Not on a terminal: one line per protocol line, the summary among them.
        QVERIFY2(fixture.out.contains(QStringLiteral("Nur HTML: N00000006.jpg (7006) Bytes")),
                 qPrintable(fixture.out));
        // Numbers 1, 2, 4, 5 and 6 are stored and 3 is the missing one.
        QVERIFY2(fixture.out.contains(QStringLiteral("Fertig: 6 von 6 · 5 gespeichert · 1 fehlen")),
                 qPrintable(fixture.out));
        // An image has 7000 bytes plus its number, so 7004 bytes belong to number 4 and a file
        // stored under a wrong name is noticed.
        for (int number : {1, 2, 4, 5, 6})
            QCOMPARE(fixture.folder.Read("Bilder/" + Imagename(u'N', number)), Jpegofsize(7000 + number));
        // The INI keeps every line but the moved start number; the old one is the backup.
        QStringList expected = fixture.Ini(QStringLiteral("set/orbelindownloader.bak"));
        // Makes sure the backup holds the old number; without that line the replacement below
        // would change nothing and the comparison would say less.
        QVERIFY(expected.contains(QStringLiteral("telestart=1")));
        expected.replaceInStrings(QStringLiteral("telestart=1"), QStringLiteral("telestart=6"));
        QCOMPARE(fixture.Ini(), expected);
        // A file in the settings folder that the run has no business with keeps its bytes.
        QCOMPARE(fixture.folder.Read("set/orbelindownloader.list"), QByteArray("keep\r\n"));
        QVERIFY(!fixture.folder.Exists("set/orbelindownloader.lock"));

        // The same settings through the run object a window uses, in a folder of its own.
        Fixture window;
        window.Settings(window.folder("Bilder/"), 1, 6);
        // These values are shared by the whole process, so they are set before anything here reads
        // the settings file.
        Programfolders().Settingsfolder = window.folder("set/");
        Programfolders().Settingsfile = window.folder("set/orbelindownloader.ini");
        Plainsettings settings;
        QVERIFY(Readsettingsfile(Programfolders().Settingsfile, settings));
        // Both runs ask the same server, so the folder path is the difference left between their
        // protocols.
        settings.setUrltext(fixture.server.Url(Serverdir));
        Recordingview view;
        Recordingdialogs dialogs;
        Runcontrol run(view, dialogs);
        run.Setsettings(&settings);
        QVERIFY(Runrange(run, Camera::Nac));
        // Lists never exported are a note of the protocol on the command line (a box in the window).
        QCOMPARE(lines.mid(0, 2), (QStringList{"Datei " + fixture.folder("Bilder/wacliste.bin") +
                                                   " gibt es noch nicht: keine Nummer daraus bekannt",
                                               "Datei " + fixture.folder("Bilder/nacliste.bin") +
                                                   " gibt es noch nicht: keine Nummer daraus bekannt"}));
        // The note belongs to the protocol and must not turn up as an error as well.
        QVERIFY2(!fixture.err.contains(QStringLiteral("nacliste.bin")), qPrintable(fixture.err));
        // Two notes at the front and the empty string after the last line end are left out, hence
        // size minus 3: of 12 entries, mid(2, 9) keeps numbers 2 to 10. The program's folder path
        // is then replaced by the window's.
        QCOMPARE(Fixture::Untimed(run.Protocollines()),
                 Fixture::Untimed(lines.mid(2, lines.size() - 3))
                     .replaceInStrings(fixture.folder.path(), window.folder.path()));
        // The window's run moves its start number in the settings object just as the program does
        // in the file.
        QCOMPARE(settings.ValueInt(Number::Telestart), 6);
    }

    // German under a German locale, English under any other; the protocol stays German.
    void theLanguageFollowsTheLocale_data() {
        // The help text is compared by its beginning and the other two by containment, so a row
        // may give a shorter piece.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("unknown");
        QTest::addColumn<QString>("summary");
        QTest::newRow("German") << "de_DE.UTF-8"
                                << "Aufruf: orbelindownloader [--help] [--version] [Qt-Optionen]"
                                << "unbekannte Angabe: --fast"
                                << "Fertig: 6 von 6 · 5 gespeichert · 1 fehlen";
        // The language part of the locale decides, not the country.
        QTest::newRow("Austrian German") << "de_AT.UTF-8"
                                         << "Aufruf: orbelindownloader"
                                         << "unbekannte Angabe: --fast"
                                         << "Fertig: 6 von 6 · 5 gespeichert · 1 fehlen";
        QTest::newRow("English") << "en_US.UTF-8"
                                 << "Usage: orbelindownloader [--help] [--version] [Qt options]"
                                 << "unknown option: --fast"
                                 << "Done: 6 of 6 · 5 stored · 1 missing";
        QTest::newRow("French: English") << "fr_FR.UTF-8"
                                         << "Usage: orbelindownloader"
                                         << "unknown option: --fast"
                                         << "Done: 6 of 6 · 5 stored · 1 missing";
        // A locale that names no language gets English too.
        QTest::newRow("C: English") << "C.UTF-8"
                                    << "Usage: orbelindownloader"
                                    << "unknown option: --fast"
                                    << "Done: 6 of 6 · 5 stored · 1 missing";
    }
    // Four runs share one Fixture and their order matters: the help, a refused option, a full run,
    // and a run against a closed port. The third run moves the start number in the settings file,
    // and the fourth starts from that file.
    void theLanguageFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, help);
        QFETCH(QString, unknown);
        QFETCH(QString, summary);
        Fixture fixture;
        fixture.locale = locale;
        QCOMPARE(fixture.Run({"--help"}), int(Exitok));
        QVERIFY2(fixture.out.startsWith(help), qPrintable(fixture.out));
        // A refused option ends the program with the usage status although the command before it
        // is valid.
        QCOMPARE(fixture.Run({"--run", "nac", "--fast"}), int(Exitusage));
        QVERIFY2(fixture.err.contains(unknown), qPrintable(fixture.err));
        QCOMPARE(fixture.Run({"--run", "nac"}), int(Exitok));
        QVERIFY2(fixture.out.contains(summary), qPrintable(fixture.out));
        // The protocol is a file format: German in every language, on the terminal too.
        QVERIFY(fixture.out.contains(QStringLiteral("Nur HTML: N00000006.jpg (7006) Bytes")));
        const QString protocol = QString::fromUtf8(fixture.folder.Read("set/orbelindownloader.erg"));
        QVERIFY2(protocol.contains(QStringLiteral("Nur HTML: N00000006.jpg (7006) Bytes")),
                 qPrintable(protocol));
        // A network failure too: a port where nothing listens.
        QTcpServer probe;
        // The system picks a free port; once the probe is closed nothing listens there, so a
        // connection is refused at once and the test need not wait for a timeout.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        QString ini = QString::fromUtf8(fixture.folder.Read("set/orbelindownloader.ini"));
        // Swaps host and port in the stored address and leaves its path alone.
        ini.replace(QUrl(fixture.server.Url("/")).authority(), closed);
        // Matches whatever number the run before left. Start and end both become 7, so the run
        // consists of a single image.
        ini.replace(QRegularExpression(QStringLiteral("telestart=\\d+")), QStringLiteral("telestart=7"));
        ini.replace(QRegularExpression(QStringLiteral("teleend=\\d+")), QStringLiteral("teleend=7"));
        fixture.folder.Write("set/orbelindownloader.ini", ini.toUtf8());
        // One refused connection is enough for the network status, and its text in the protocol
        // stays German under the English locales too.
        QCOMPARE(fixture.Run({"--run", "nac"}), int(Exitnetwork));
        QVERIFY2(fixture.out.contains(QStringLiteral("N00000007.jpg Verbindung verweigert")),
                 qPrintable(fixture.out));
    }

    // The situation is a key that exitStatuses compares to choose its preparation. A new row needs
    // a branch there, or it runs with nothing changed.
    void exitStatuses_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("status");
        QTest::newRow("no download folder") << "nofolder" << int(Exitusage);
        QTest::newRow("no settings file") << "nosettings" << int(Exitusage);
        QTest::newRow("a failing image") << "failure" << int(Exitfailures);
        QTest::newRow("another program holds the settings") << "locked" << int(Exitlocked);
        // The lock file written for this row holds a process number, a program name and this
        // machine's host name. QLockFile needs the host name to match, because it can look for a
        // process on its own machine alone.
        QTest::newRow("a killed program's lock is taken over") << "stalelock" << int(Exitok);
        QTest::newRow("a file-size limit fails the images, as a full disk does")
            << "filesize" << int(Exitlocal);
        QTest::newRow("a settings folder that takes no file is no other program")
            << "nolock" << int(Exitlocal);
        QTest::newRow("a server that does not answer") << "silent" << int(Exitnetwork);
        QTest::newRow("a download folder under a plain file is no silence of the server")
            << "folderunderfile" << int(Exitlocal);
    }
    // Sets up one obstacle, runs the same command as the other rows and compares the status, so
    // the status depends on the preparation alone. The checks after the run belong to single
    // situations and tell apart causes that share a status.
    void exitStatuses() {
        QFETCH(QString, situation);
        QFETCH(int, status);
        Fixture fixture;
        // Declared outside the branches so that the lock stays held until the program has ended;
        // inside its branch it would be released before the run.
        std::unique_ptr<QLockFile> lock;
        if (situation == QLatin1String("nofolder"))
            fixture.Settings(QString(), 1, 6);
        else if (situation == QLatin1String("nosettings"))
            QVERIFY(QFile::remove(fixture.folder("set/orbelindownloader.ini")));
        else if (situation == QLatin1String("failure"))
            fixture.server.Serve(Serverdir + "N00000002.jpg",
                                 Answer::Status("HTTP/1.1 500 Internal Server Error"));
        else if (situation == QLatin1String("locked")) {
            lock = std::make_unique<QLockFile>(fixture.folder("set/orbelindownloader.lock"));
            QVERIFY(lock->tryLock(0));
        } else if (situation == QLatin1String("stalelock")) {
            // A lock file of a process that is gone, as a SIGKILL leaves it.
            fixture.folder.Write("set/orbelindownloader.lock",
                                 "999999\norbelindownloader\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        } else if (situation == QLatin1String("filesize"))
            fixture.filesizelimit = 4096; // the images are larger; settings and protocol are not
        else if (situation == QLatin1String("nolock"))
            fixture.filesizelimit = 1; // not even the lock's few bytes: as a full disk
        else if (situation == QLatin1String("silent")) {
            QTcpServer probe; // a port where nothing listens
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            // The port is read into the file while the probe is open and closed before the program
            // starts.
            QString ini = QString::fromUtf8(fixture.folder.Read("set/orbelindownloader.ini"));
            ini.replace(QUrl(fixture.server.Url("/")).authority(),
                        QStringLiteral("127.0.0.1:%1").arg(probe.serverPort()));
            probe.close();
            fixture.folder.Write("set/orbelindownloader.ini", ini.toUtf8());
        } else if (situation == QLatin1String("folderunderfile")) {
            // Every image is answered; none can be stored: ten of them are no silent server.
            fixture.folder.Write("plain", "a file");
            // No folder can be made below a plain file, so storing fails for each image the server
            // delivers. The range goes to 12 to pass ten failures in a row.
            fixture.Settings(fixture.folder("plain/Bilder/"), 1, 12);
            // Adds the images the Fixture does not serve by itself. With 3 still missing, 12
            // numbers give 11 images that cannot be stored, the 11 failures counted below.
            for (int number = 7; number <= 12; ++number)
                fixture.server.Serve(Serverdir + Imagename(u'N', number),
                                     Answer::Image(Jpegofsize(7000 + number)));
        }
        QCOMPARE(fixture.Run({"--run", "nac"}), status);
        if (situation == QLatin1String("folderunderfile")) {
            QVERIFY2(fixture.out.contains(QStringLiteral("kann nicht angelegt werden")),
                     qPrintable(fixture.out));
            // Failures to store must not be counted as silence of the server. The line for image
            // 12 shows that the run went through to its last number.
            QVERIFY2(!fixture.out.contains(QStringLiteral("antwortet nicht")), qPrintable(fixture.out));
            QVERIFY2(fixture.out.contains(QStringLiteral("N00000012.jpg")), qPrintable(fixture.out));
            QVERIFY2(fixture.out.contains(QStringLiteral("11 Fehler (11 Datenträger oder Ordner)")),
                     qPrintable(fixture.out));
        }
        if (situation == QLatin1String("nolock")) { // the run went on without the lock and said so
            QVERIFY2(fixture.err.contains(QStringLiteral("nicht gesperrt")), qPrintable(fixture.err));
            QVERIFY2(!fixture.err.contains(QStringLiteral("ein anderes Programm")), qPrintable(fixture.err));
            QVERIFY2(fixture.out.contains(QStringLiteral("N00000001.jpg")), qPrintable(fixture.out));
        }
        if (situation == QLatin1String("filesize")) { // not killed by SIGXFSZ: every image says why
            QVERIFY2(fixture.out.contains(QStringLiteral("Die Datei ist zu groß")), qPrintable(fixture.out));
            // A write cut off by the limit leaves no partial file under the image's name.
            QVERIFY(!fixture.folder.Exists(QStringLiteral("Bilder/N00000001.jpg")));
        }
        // Wrong usage and a lock held elsewhere are found before the server is asked for anything.
        if (status == Exitusage || status == Exitlocked)
            QVERIFY(fixture.server.Requests().isEmpty());
        if (status == Exitlocked)
            QVERIFY2(fixture.err.contains(QStringLiteral("ein anderes Programm")), qPrintable(fixture.err));
    }

    // Image 2 is held back for 300 ms, so the terminate signal reaches the program while that
    // answer is outstanding. The run must then finish this image, save its number and report a
    // stop.
    void sigtermEndsTheRunAfterTheCurrentImage() {
        Fixture fixture;
        Answer slow = Answer::Image(Jpegofsize(7002));
        slow.delayms = 300;
        fixture.server.Serve(Serverdir + "N00000002.jpg", slow);
        fixture.Start({"--run", "nac"});
        // The terminate comes while image 2 is asked for: it is finished, nothing after it.
        connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                [&fixture](const QByteArray &method, const QByteArray &path) {
                    // A HEAD request for the same image does not count; the signal has to fall
                    // into the download itself.
                    if (method == "GET" && path.endsWith("N00000002.jpg"))
                        fixture.program.terminate();
                });
        QCOMPARE(fixture.Wait(), int(Exitstopped));
        QCOMPARE(fixture.folder.Read("Bilder/N00000002.jpg"), Jpegofsize(7002));
        // Number 4 is the next image the server has, since 3 is missing, so its absence shows that
        // nothing was fetched after 2.
        QVERIFY(!fixture.folder.Exists("Bilder/N00000004.jpg"));
        // The start number stands at the last image finished, where a later run goes on.
        QVERIFY(fixture.Ini().contains(QStringLiteral("telestart=2")));
        QVERIFY(fixture.out.contains(QStringLiteral("Abgebrochen nach 2 von 6")));
    }

    // The test holds the lock itself, so the program can do nothing but wait for up to 60 s. The
    // signal has to end that wait early, with the status of a stop and not that of a held lock.
    void sigtermWhileWaitingForTheLockEndsAsAStop() {
        Fixture fixture;
        QLockFile lock(fixture.folder("set/orbelindownloader.lock"));
        QVERIFY(lock.tryLock(0));
        fixture.Start({"--run", "nac", "--wait", "60"});
        QTest::qWait(500); // waiting for the lock by now
        fixture.program.terminate();
        QCOMPARE(fixture.Wait(), int(Exitstopped));
        // No request means the program did not get past the lock.
        QVERIFY(fixture.server.Requests().isEmpty());
    }

    // The settings file read and kept by the window's rules.
    void theSettingsFileIsKeptAsTheWindowKeepsIt_data() {
        QTest::addColumn<QString>("numbers"); // the four range lines of the file
        QTest::addColumn<bool>("marked");     // the file holds the marker
        QTest::addColumn<QString>("saved");   // the range lines afterwards
        QTest::addColumn<QString>("stored");  // the images the run stored
        // 2,5 counts as 2 and 4,5 as 4, so images 2 and 4 are stored. The start moves to 4 and is
        // written anew, while the end did not move and keeps its text 4,5.
        QTest::newRow("decimals read as the fields read them, an unmoved one kept as written")
            << "telestart=2,5|teleend=4,5|wwstart=0|wwend=0" << true
            << "telestart=4|teleend=4,5|wwstart=0|wwend=0"
            << "2 4";
        // 5 to 4 is run as 4 to 5, which stores both and moves the start to 5. The wide range is
        // turned round in the file although this run does not fetch from it.
        QTest::newRow("both reversed ranges are put in order, in the file too")
            << "telestart=5|teleend=4|wwstart=9|wwend=3" << true << "telestart=5|teleend=5|wwstart=3|wwend=9"
            << "4 5";
        // The damaged file says 9, the backup 5 to 6; images 5 and 6 in the folder show which of
        // the two was used.
        QTest::newRow("an unmarked file is restored from the backup, which stays")
            << "telestart=5|teleend=6|wwstart=0|wwend=0" << false << "telestart=6|teleend=6|wwstart=0|wwend=0"
            << "5 6";
    }
    // Puts the row's four range lines into the settings file, damages the file if the row is
    // unmarked, and runs once. The range lines left in the file, the image numbers in the folder
    // and, for an unmarked file, the backup are then compared.
    void theSettingsFileIsKeptAsTheWindowKeepsIt() {
        QFETCH(QString, numbers);
        QFETCH(bool, marked);
        QFETCH(QString, saved);
        QFETCH(QString, stored);
        Fixture fixture;
        const QStringList ranges = numbers.split(u'|');
        QString ini = QString::fromUtf8(fixture.folder.Read("set/orbelindownloader.ini"));
        // Replaces each range line up to its carriage return, which stays, so the line ends are
        // kept. For teleend the filter finds teleend=4,5 among the parts of the first row.
        for (const char *key : {"telestart", "teleend", "wwstart", "wwend"})
            ini.replace(
                QRegularExpression(QStringLiteral("\\b%1=[^\\r]*").arg(QLatin1String(key))),
                ranges.filter(QRegularExpression(QStringLiteral("^%1=").arg(QLatin1String(key)))).value(0));
        QByteArray backup;
        if (!marked) {
            // The good file is the backup; the file itself was cut short by a crash.
            backup = ini.toUtf8();
            fixture.folder.Write("set/orbelindownloader.bak", backup);
            // Everything from the telestart line on is dropped, the marker with it, and a start
            // number that the backup does not have takes its place.
            ini = ini.left(ini.indexOf(QStringLiteral("telestart"))) + QStringLiteral("telestart=9");
        }
        fixture.folder.Write("set/orbelindownloader.ini", ini.toUtf8());
        QCOMPARE(fixture.Run({"--run", "nac"}), int(Exitok));
        QStringList got;
        // Collected in the order of the file, which is the order the expected text uses.
        for (const QString &line : fixture.Ini())
            if (QRegularExpression(QStringLiteral("^(telestart|teleend|wwstart|wwend)="))
                    .match(line)
                    .hasMatch())
                got << line;
        QCOMPARE(got.join(u'|'), saved);
        // Characters 1 to 8 of N00000004.jpg are 00000004, which becomes 4. entryList sorts by
        // name, so the numbers come out rising.
        QStringList files;
        for (const QString &name : QDir(fixture.folder("Bilder")).entryList(QDir::Files))
            files << QString::number(name.mid(1, 8).toInt());
        QCOMPARE(files.join(u' '), stored);
        if (!marked) // never refreshed from a file without the marker
            QCOMPARE(fixture.folder.Read("set/orbelindownloader.bak"), backup);
    }

    // Two programs with settings of their own on one download folder: the second one's start
    // passes by the files the first one holds, however old (images fetched ahead, waiting for
    // their turn behind a slow one).
    void twoProgramsShareADownloadFolder() {
        // The slow image 2 keeps the first program busy with complete files waiting behind it. The
        // second program is started in just that state, and both must end well with whole images
        // and no temporary file left.
        Fixture fixture;
        Answer slow = Answer::Image(Jpegofsize(7002));
        slow.tricklems = 40; // about 3 s: images 4 to 6 wait in their temporary files meanwhile
        slow.tricklebytes = 100;
        fixture.server.Serve(Serverdir + "N00000002.jpg", slow);
        // The copy names the same download folder, but lies in another settings folder, so the
        // lock of the first program does not stop the second.
        fixture.folder.Write("set2/orbelindownloader.ini", fixture.folder.Read("set/orbelindownloader.ini"));
        // Counts complete temporary files of images 4 to 6, which have 7004 to 7006 bytes. Image 2
        // has at most 7002 and is not counted even when it is whole.
        const auto waiting = [&fixture] {
            int complete = 0;
            for (const QFileInfo &file :
                 QDir(fixture.folder("Bilder")).entryInfoList({"*.tmp"}, QDir::Files | QDir::Hidden))
                complete += file.size() >= 7004 ? 1 : 0;
            return complete;
        };
        fixture.Start({"--run", "nac", "--connections", "4"});
        // Polls while the event loop runs, so the server goes on answering meanwhile. Three means
        // that images 4, 5 and 6 are all held, and starting the second program earlier would not
        // test anything.
        QTRY_COMPARE_WITH_TIMEOUT(waiting(), 3, 20000);
        QProcess second;
        fixture.Start(second, {"--run", "nac"}, QStringLiteral("set2"));
        QCOMPARE(fixture.Wait(), int(Exitok));
        QVERIFY2(!fixture.out.contains(QStringLiteral("kann nicht geschrieben werden")),
                 qPrintable(fixture.out));
        // The second program may have ended during the wait for the first. Its state is looked at
        // before waiting, since a finished signal that has already come would not come again.
        QSignalSpy finished(&second, &QProcess::finished);
        QVERIFY(second.state() == QProcess::NotRunning || finished.wait(60000));
        const QString out = QString::fromLocal8Bit(second.readAllStandardOutput());
        QCOMPARE(second.exitCode(), int(Exitok));
        QVERIFY2(!out.contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(out));
        // Whichever program stored an image, its bytes must be complete.
        for (int number : {1, 2, 4, 5, 6})
            QCOMPARE(fixture.folder.Read("Bilder/" + Imagename(u'N', number)), Jpegofsize(7000 + number));
        // Temporary files may be hidden, so hidden ones are listed as well.
        QCOMPARE(QDir(fixture.folder("Bilder")).entryList(QDir::Files | QDir::Hidden).filter(".tmp"),
                 QStringList());
    }

    // Kills the program in the middle of a download, checks what lies on disk, then runs it again
    // in the same folders. Finished images must be whole, the unfinished one absent under its
    // name, and the settings unchanged until a run ends properly.
    void aKilledRunLeavesNothingHalfWrittenAndTheNextRunGoesOn() {
        Fixture fixture;
        Answer slow = Answer::Image(Jpegofsize(7002));
        // 7002 bytes at 100 every 20 ms take about 1.4 s, so a kill after 200 ms falls well
        // inside, with roughly 1000 bytes sent.
        slow.tricklems = 20; // image 2 is still arriving when the kill comes
        slow.tricklebytes = 100;
        fixture.server.Serve(Serverdir + "N00000002.jpg", slow);
        // Kept to show that the killed run wrote no start number, although image 1 was already
        // stored.
        const QByteArray settings = fixture.folder.Read("set/orbelindownloader.ini");
        fixture.Start({"--run", "nac"});
        connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                [&fixture](const QByteArray &method, const QByteArray &path) {
                    if (method == "GET" && path.endsWith("N00000002.jpg"))
                        QTimer::singleShot(200, &fixture.server, [&fixture] { fixture.program.kill(); });
                });
        QCOMPARE(fixture.Wait(), -1); // killed
        QCOMPARE(fixture.folder.Read("Bilder/N00000001.jpg"), Jpegofsize(7001));
        QVERIFY(!fixture.folder.Exists("Bilder/N00000002.jpg"));
        QCOMPARE(fixture.folder.Read("set/orbelindownloader.ini"), settings);
        QVERIFY(fixture.folder.Exists("set/orbelindownloader.lock")); // left by the kill

        // The next run takes the lock over, removes what the kill left and fetches on.
        disconnect(&fixture.server, &Scriptedserver::Requested, nullptr, nullptr);
        // With the kill handler disconnected and image 2 served at full speed, this run can reach
        // its end; otherwise the next request for image 2 would kill it again.
        fixture.server.Serve(Serverdir + "N00000002.jpg", Answer::Image(Jpegofsize(7002)));
        QCOMPARE(fixture.Run({"--run", "nac"}), int(Exitok));
        QCOMPARE(fixture.folder.Read("Bilder/N00000002.jpg"), Jpegofsize(7002));
        // The partial file of the killed run is gone, and the new run left none of its own.
        QCOMPARE(QDir(fixture.folder("Bilder")).entryList(QDir::Files | QDir::Hidden).filter(".tmp"),
                 QStringList());
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(Commandlinetest)
#include "tst_commandline.moc"
