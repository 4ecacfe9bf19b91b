/*
 * Drives Updatecheck through complete runs and compares its helpers for version numbers, languages
 * and archive names with fixed values. A test puts answers on the scripted server, queues replies
 * for the dialogs, calls Run and then reads what the server, the dialogs and the callback lists
 * recorded. A run asks for the version file, puts a question when the numbers differ, receives the
 * archive into a temporary file and opens the save dialog after that. Server answers and dialog
 * replies have to be in place before Run, which blocks until the check has finished.
 */
#include "about/Update.h"
#include "about/Version.h"
#include "support/Heap.h"
#include "support/Runfixture.h"

#include <QTimer>

#include <QTest>

namespace {
using Box = Recordingdialogs::Box;
// The case matters: the server is asked for the lower-case archive name, while the save dialog
// proposes the name as it is spelled here.
const QString Program = QStringLiteral("/opt/orbelin/OrbelinDownloader");

// An update check against a scripted update folder, answered by recording dialogs.
struct Fixture : Runfixture {
    // Status texts in the order they came, so a test can look for one or take the last.
    QStringList statuses;
    // Files handed to the open callback; the callback only records them and starts nothing.
    QList<QUrl> opened;
    // What the open callback returns. False plays a system that has no program for the archive.
    bool openworks = true;
    QList<bool> cancellable; // what the check told of its transfers
    Tempfolder temporary;    // the system's folder for temporary files, during the test
    // Initialised before the constructor body replaces TMPDIR, so it holds the value from outside.
    // A null array means the variable was not set, an empty one that it was set to nothing.
    QByteArray oldtemporary = qgetenv("TMPDIR");
    // Declared after the lists and the flag that its callbacks use through this, so it is
    // destroyed before them.
    Updatecheck check{http, dialogs, Infotextsfor(0), [this](const QString &text) { statuses << text; },
                      [this](const QUrl &file) {
                          opened << file;
                          return openworks;
                      }};
    // TMPDIR has to point to the test's own folder before a check runs; otherwise the temporary
    // archive would land in the real system folder and Notemporaryleft would look in the wrong
    // place.
    Fixture() {
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        check.Updatefolder = server.Url("/download/");
        check.Programpath = Program;
        check.Programfolder = folder.path();
        check.Ownnumber = 1.03;
        check.Oncancellable = [this](bool transferring) { cancellable << transferring; };
    }
    // The environment belongs to the whole process, so the old state must return before the next
    // test. This body runs before the members are destroyed, so TMPDIR does not name a folder that
    // is already gone.
    ~Fixture() {
        if (oldtemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldtemporary);
    }
    // The callbacks in check hold this; in a copy they would still write into the lists of the
    // first object.
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;
    // Hidden entries count as leftovers too. Without NoDotAndDotDot the folder would never be
    // empty, because it contains its own two dot entries.
    bool Notemporaryleft() const {
        return QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The path is the update folder plus the lower-case program name. A test that does not call
    // this gets a 404 for the version file.
    void Versionfile(const QByteArray &text) {
        server.Serve("/download/orbelindownloader.ver", Answer::Image(text, "text/plain"));
    }
    // Waits in an event loop, so timers and network events go on while the check is suspended.
    void Run() { QCoro::waitFor(check.Run()); }
};
} // namespace

class Updatetest : public QObject {
    Q_OBJECT
private slots:
    // The expected texts contain numbers such as 1,03, so the decimal comma must not depend on the
    // machine that runs the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // The number is the major part plus a hundredth of the minor part: 1 and 3 give 1 + 0.03 =
    // 1.03, while 1 and 30 give 1.3. With a minor part of 100 the sum is 2.0, the same number as
    // version 2.0, although the text still says 1.100.
    void versions_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("1.3 is 1.03") << 1 << 3 << "1.3.0 Build: 0" << 1.03;
        QTest::newRow("1.30 is 1.3") << 1 << 30 << "1.30.0 Build: 0" << 1.3;
        QTest::newRow("2.5 is 2.05") << 2 << 5 << "2.5.0 Build: 0" << 2.05;
        QTest::newRow("a minor part of 100 carries") << 1 << 100 << "1.100.0 Build: 0" << 2.0;
    }
    void versions() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, text);
        QFETCH(double, number);
        const Programversion version{major, minor, 0, 0};
        QCOMPARE(Versiontext(version), text);
        QCOMPARE(Versionnumber(version), number);
    }

    // The language decides and the country does not: both German rows give 0. English gives 1 and
    // French 2, yet both get the English caption.
    void languages_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("language");
        QTest::newRow("German in Germany") << QLocale(QLocale::German, QLocale::Germany) << 0;
        QTest::newRow("German in Switzerland") << QLocale(QLocale::German, QLocale::Switzerland) << 0;
        QTest::newRow("English in Britain") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 1;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << 2;
    }
    void languages() {
        QFETCH(QLocale, locale);
        QFETCH(int, language);
        QCOMPARE(Uilanguage(locale), language);
        // Only German keeps the German texts.
        QCOMPARE(Infotextsfor(Uilanguage(locale)).caption, language == 0 ? "Info über " : "Info about ");
    }

    // Only the last extension is replaced: Prog.Tool.EXE loses .EXE and keeps .tool. A name
    // without an extension just gets .zip.
    void archiveNames() {
        QCOMPARE(Zipname(Program), QStringLiteral("orbelindownloader.zip"));
        QCOMPARE(Zipname(QStringLiteral("/x/Prog.Tool.EXE")), QStringLiteral("prog.tool.zip"));
        QCOMPARE(Zipname(QStringLiteral("/x/ÄBC")), QStringLiteral("Äbc.zip")); // A to Z only
    }

    // The comma is the decimal separator and a point ends the reading, so 1.04 gives 1.0 and not
    // an error. The whole text is refused for a leading blank, a letter in front or a second
    // comma.
    void serverNumbers_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("number"); // -1: no number
        QTest::newRow("comma and a line end") << QByteArray("1,03\r\n") << 1.03;
        QTest::newRow("a point ends the number") << QByteArray("1.04") << 1.0;
        QTest::newRow("a leading blank is no number") << QByteArray(" 1,04") << -1.0;
        QTest::newRow("a letter is no number") << QByteArray("v1,04") << -1.0;
        QTest::newRow("two commas are no number") << QByteArray("1,0,4") << -1.0;
        QTest::newRow("empty") << QByteArray() << -1.0;
    }
    void serverNumbers() {
        QFETCH(QByteArray, text);
        QFETCH(double, number);
        // An unreadable text gives no value at all; -1 stands for that in the table, as no row
        // expects a negative number.
        QCOMPARE(Servernumber(text).value_or(-1.0), number);
    }

    // Each row leads to exactly one box. Any difference between the numbers leads to the question,
    // downwards as well, while a version that cannot be read must end in a failure text. The \r in
    // the texts separates the lines of the box.
    void answers_data() {
        QTest::addColumn<QByteArray>("versionfile"); // empty: none on the server
        QTest::addColumn<double>("own");
        QTest::addColumn<QString>("shown");
        QTest::newRow("equal numbers") << QByteArray("1,03\r\n") << 1.03
                                       << "Derzeit befindet sich keine aktuellere Version auf dem Server";
        QTest::newRow("a higher number is offered")
            << QByteArray("1,04") << 1.03 << "Version 1,03, auf dem Server ist 1,04.\rAktualisieren?";
        QTest::newRow("a lower number is offered too")
            << QByteArray("1,02") << 1.03 << "Version 1,03, auf dem Server ist 1,02.\rAktualisieren?";
        QTest::newRow("1.04 with a point reads as 1")
            << QByteArray("1.04") << 1.03 << "Version 1,03, auf dem Server ist 1,00.\rAktualisieren?";
        // A check that cannot read the server's version says so, never "no newer version".
        QTest::newRow("no version file is a failed check")
            << QByteArray() << 1.03 << "Problem beim Verbinden mit dem Server\rHTTP/1.1 404 Not Found";
        QTest::newRow("no version file and own 1.0 is a failed check too")
            << QByteArray() << 1.0 << "Problem beim Verbinden mit dem Server\rHTTP/1.1 404 Not Found";
        QTest::newRow("a version file without a number is a failed check")
            << QByteArray("<html>Not here</html>") << 1.03
            << "Problem beim Verbinden mit dem Server\rDie Versionsdatei auf dem Server ist nicht lesbar";
        // Computed from 14 / 100.0 instead of written as 1.14, since the two ways may differ in
        // the last bit and must still count as equal.
        QTest::newRow("1.14 is the same version as 1,14, whatever the last bit")
            << QByteArray("1,14") << 1 + 14 / 100.0
            << "Derzeit befindet sich keine aktuellere Version auf dem Server";
        QTest::newRow("1,001 is another version than 1,00")
            << QByteArray("1,001") << 1.0 << "Version 1,00, auf dem Server ist 1,001.\rAktualisieren?";
        QTest::newRow("1,030 is 1,03")
            << QByteArray("1,030") << 1.03 << "Derzeit befindet sich keine aktuellere Version auf dem Server";
        // The text after the line end is no part of the number: 1,05 is found although two million
        // letters follow it.
        QTest::newRow("a version file of 2 MB is read from its start")
            << QByteArray("1,05\r\n") + QByteArray(2 * 1024 * 1024, 'x') << 1.03
            << "Version 1,03, auf dem Server ist 1,05.\rAktualisieren?";
    }
    void answers() {
        QFETCH(QByteArray, versionfile);
        QFETCH(double, own);
        QFETCH(QString, shown);
        Fixture fixture;
        // With nothing served, the server answers 404, which is what the rows with an empty
        // version file expect.
        if (!versionfile.isEmpty())
            fixture.Versionfile(versionfile);
        fixture.check.Ownnumber = own;
        fixture.Run(); // a question is answered No
        // One box also means that the answer No ends the run without a further message.
        QCOMPARE(fixture.dialogs.asked.size(), 1);
        QCOMPARE(fixture.dialogs.asked[0].texts, QStringList{shown});
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(",")); // the user's separator is untouched
        const QByteArray path = "/download/orbelindownloader.ver";
        // value(0) gives an empty request if none arrived, so the comparison fails instead of
        // reading past the list.
        QCOMPARE(fixture.server.Requests().value(0).method, QByteArray("HEAD"));
        QCOMPARE(fixture.server.Requests().value(0).path, path);
    }

    // Most hundredths have no exact binary form, so all 900 versions from 1.0 to 9.99 are tried.
    // For 1.03 the file text 1,03 and the longer 1,030 must match, while 1,031 must not, nor may
    // 1.04 match 1,03.
    void everyVersionIsItsOwnVersionFile() {
        for (int major = 1; major <= 9; ++major) {
            for (int minor = 0; minor <= 99; ++minor) {
                const double own = Versionnumber(Programversion{major, minor, 0, 0});
                // The padding is needed because the file holds hundredths: minor part 3 has to
                // become 1,03, as 1,3 would be version 1.30.
                const QByteArray file =
                    QByteArray::number(major) + ',' + QByteArray::number(minor).rightJustified(2, '0');
                QVERIFY2(Sameversion(own, file), file.constData());
                QVERIFY2(Sameversion(own, file + '0'), file.constData());
                QVERIFY2(!Sameversion(own, file + '1'), file.constData());
                QVERIFY2(!Sameversion(own + 0.01, file), file.constData());
            }
        }
    }

    void aServerThatIsDownIsAFailedCheck() {
        Fixture fixture;
        fixture.check.Updatefolder = QStringLiteral("http://127.0.0.1:1/download/"); // nobody listens
        fixture.Run();
        QCOMPARE(fixture.dialogs.asked.size(), 1);
        // The reason behind the prefix is not compared word for word; it must only be there, which
        // the larger size shows.
        const QString told = fixture.dialogs.asked[0].texts.value(0);
        QVERIFY2(told.startsWith(QStringLiteral("Problem beim Verbinden mit dem Server\r")) &&
                     told.size() > QStringLiteral("Problem beim Verbinden mit dem Server\r").size(),
                 qPrintable(told));
    }

    // Follows the successful path to its end. The first reply answers the question and the second
    // is the path from the save dialog, whose extension .tar is replaced by .zip before the file
    // is written.
    void yesFetchesTheArchiveAndSavesItAsZip() {
        Fixture fixture;
        fixture.Versionfile("1,04");
        // The explicit length keeps the array at exactly four bytes; with the 5000 that follow,
        // the archive has the 5004 bytes of the last status check.
        QByteArray archive("PK\x03\x04", 4);
        archive += QByteArray(5000, '\xAB');
        fixture.server.Serve("/download/orbelindownloader.zip", Answer::Image(archive, "application/zip"));
        fixture.dialogs.answers = {QStringLiteral("Ja"), fixture.folder("neu.tar")};
        fixture.Run();
        QCOMPARE(fixture.folder.Read("neu.zip"), archive);
        QVERIFY(!fixture.folder.Exists("neu.tar"));
        QCOMPARE(fixture.opened, QList<QUrl>{QUrl::fromLocalFile(fixture.folder("neu.zip"))});
        // Entry 0 is the question about the version, entry 1 the save dialog. Its first text is
        // left out of the comparison.
        const auto &save = fixture.dialogs.asked.value(1);
        QCOMPARE(save.box, Box::Savefile);
        QCOMPARE(save.texts.mid(1),
                 (QStringList{fixture.folder.path(), "OrbelinDownloader.zip", "Alles (*.*)", "zip"}));
        QCOMPARE(fixture.dialogs.Told(Box::Information),
                 QStringList{
                     "Installierte Version 1,03\rVersion auf dem Server 1,04\rBitte beenden Sie nun zuerst "
                     "dieses Programm.\rDanach entpacken Sie nun die Dateien im Zip Archiv in ihr "
                     "Programmverzeichnis"});
        QVERIFY(fixture.statuses.contains(QStringLiteral("Heruntergeladen 5004 von 5004 Bytes")));
    }

    // A failing open callback does not end the run: the user needs the closing instruction all the
    // more, so both boxes appear, in this order.
    void theShellsFailureIsToldBeforeTheClosingInstruction() {
        Fixture fixture;
        fixture.openworks = false;
        fixture.Versionfile("1,04");
        fixture.server.Serve("/download/orbelindownloader.zip", Answer::Image("PK", "application/zip"));
        fixture.dialogs.answers = {QStringLiteral("Ja"), fixture.folder("a.zip")};
        fixture.Run();
        const QStringList told = fixture.dialogs.Told(Box::Information);
        QCOMPARE(told.size(), 2);
        QCOMPARE(told[0], QStringLiteral("ZIP Entpacker kann nicht geöffnet werden !"));
        QVERIFY(told[1].startsWith(QStringLiteral("Installierte Version 1,03")));
    }

    void aCancelledSaveAndAMissingArchive_data() {
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("a cancelled save dialog ends without a word") << true << QStringList{};
        QTest::newRow("a missing archive is a connection problem")
            << false << QStringList{"Problem beim Verbinden mit dem Server\rHTTP/1.1 404 Not Found"};
    }
    // Both rows answer Yes and both must leave nothing behind, neither in the program folder nor
    // in the temporary one.
    void aCancelledSaveAndAMissingArchive() {
        QFETCH(bool, archive);
        QFETCH(QStringList, told);
        Fixture fixture;
        fixture.Versionfile("1,04");
        if (archive)
            fixture.server.Serve("/download/orbelindownloader.zip", Answer::Image("PK", "application/zip"));
        // The list holds no reply for the save dialog, which then counts as cancelled. In the row
        // without an archive the run ends before that dialog.
        fixture.dialogs.answers = {QStringLiteral("Ja")}; // 1.04 against own 1.03; the save is cancelled
        fixture.Run();
        QCOMPARE(fixture.dialogs.Told(Box::Information), told);
        QVERIFY(fixture.opened.isEmpty());
        QVERIFY(QDir(fixture.folder.path()).isEmpty());
        QVERIFY(fixture.Notemporaryleft());
    }

    void aLargeArchiveIsReceivedIntoATemporaryFile() {
        Fixture fixture;
        fixture.Versionfile("1,04");
        // The server repeats this block of 64 KB until 64 MB are sent, 1024 times in all, so the
        // test itself does not hold the archive in memory either.
        const QByteArray block = QByteArray("PK\x03\x04", 4) + QByteArray(64 * 1024 - 4, '\x5A');
        constexpr qint64 size = 64 * 1024 * 1024;
        Answer large = Answer::Image(block, "application/zip");
        large.streamed = size;
        large.announced = size;
        fixture.server.Serve("/download/orbelindownloader.zip", large);
        fixture.dialogs.answers = {QStringLiteral("Ja"), fixture.folder("neu.zip")};
        // Held in memory, the archive alone would take 64 MB.
        const qint64 before = Heapinuse();
        qint64 peak = before;
        QTimer sampler;
        // The timer fires in the event loop that Run waits in, so the heap is measured during the
        // transfer and not just before and after it.
        connect(&sampler, &QTimer::timeout, this, [&] { peak = std::max(peak, Heapinuse()); });
        sampler.start(1);
        fixture.Run();
        sampler.stop();
        // The limit of 24 MB leaves room for network buffers but lies far below the 64 MB of an
        // archive held in memory.
        QVERIFY2(peak - before < 24 * 1024 * 1024, qPrintable(QString::number(peak - before)));
        QFile saved(fixture.folder("neu.zip"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.size(), size);
        // The three offsets are multiples of the block size, so a full block must start at each:
        // at the beginning, in the middle at 32 MB and at the last 64 KB.
        for (const qint64 at : {qint64(0), size / 2, size - qint64(block.size())}) {
            QVERIFY(saved.seek(at));
            QCOMPARE(saved.read(block.size()), block);
        }
        QCOMPARE(fixture.opened.size(), 1);
        QVERIFY(fixture.Notemporaryleft());
        // One pair for the version file and one for the archive. Between them the question is open
        // and there is no transfer to cancel.
        QCOMPARE(fixture.cancellable, (QList<bool>{true, false, true, false}));
    }

    // The last column counts the boxes shown before the cancel: none while the version file is
    // awaited, and the version question once the archive is on its way.
    void cancelEndsATransferWithoutABox_data() {
        QTest::addColumn<QByteArray>("method"); // Cancel comes 50 ms after this request of path
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("questions");
        QTest::newRow("while the version file is awaited")
            << QByteArray("HEAD") << "/download/orbelindownloader.ver" << 0;
        QTest::newRow("while the archive arrives")
            << QByteArray("GET") << "/download/orbelindownloader.zip" << 1;
    }
    void cancelEndsATransferWithoutABox() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, questions);
        Fixture fixture;
        Answer version = Answer::Image("1,04", "text/plain");
        Answer archive = Answer::Image(QByteArray("PK") + QByteArray(100000, 'x'), "application/zip");
        // Either would take far longer than the test: only Cancel ends it.
        if (path.endsWith(QStringLiteral(".ver")))
            version.delayms = 20000;
        // At 10 bytes every 200 ms the 100002 bytes would take more than half an hour, so the
        // cancel surely falls into the transfer.
        archive.tricklems = 200;
        archive.tricklebytes = 10;
        fixture.server.Serve("/download/orbelindownloader.ver", version);
        fixture.server.Serve("/download/orbelindownloader.zip", archive);
        fixture.dialogs.answers = {QStringLiteral("Ja"), fixture.folder("neu.zip")};
        // Once, and never after the fixture is gone: the timer belongs to the server.
        const QMetaObject::Connection cancelling =
            connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                    [&](const QByteArray &requestedmethod, const QByteArray &requested) {
                        // The method is compared too, because the version file is asked for twice,
                        // first with HEAD and then with GET.
                        if (requestedmethod == method && requested == path.toUtf8())
                            QTimer::singleShot(50, &fixture.server, [&] { fixture.check.Cancel(); });
                    });
        fixture.Run();
        // The second run below asks for the version file again; in the first row a connection
        // still in place would cancel that run too.
        disconnect(cancelling);
        QVERIFY(!fixture.check.Running());
        QCOMPARE(fixture.dialogs.asked.size(), questions); // neither a save dialog nor a box
        QCOMPARE(fixture.statuses.value(fixture.statuses.size() - 1), QStringLiteral("Abgebrochen"));
        // The default true makes an empty list fail, so the callback must have been called and
        // must have ended with false.
        QCOMPARE(fixture.cancellable.value(fixture.cancellable.size() - 1, true), false);
        QVERIFY(QDir(fixture.folder.path()).isEmpty());
        QVERIFY(fixture.Notemporaryleft());

        // The next check runs as usual.
        fixture.server.Serve("/download/orbelindownloader.ver", Answer::Image("1,03", "text/plain"));
        fixture.Run();
        // The cancelled run left as many entries as questions says, so this index is the first box
        // of the second run.
        QCOMPARE(fixture.dialogs.asked.value(questions).texts,
                 QStringList{"Derzeit befindet sich keine aktuellere Version auf dem Server"});
    }

    // The download itself succeeds and only the target folder is missing, so the reason must come
    // as an error box. The received archive must not stay in the temporary folder.
    void anArchiveThatCannotBeSavedSaysWhy() {
        Fixture fixture;
        fixture.Versionfile("1,04");
        fixture.server.Serve("/download/orbelindownloader.zip", Answer::Image("PK", "application/zip"));
        fixture.dialogs.answers = {QStringLiteral("Ja"), fixture.folder("missing/neu.zip")};
        fixture.Run();
        QVERIFY(fixture.dialogs.Told(Box::Information).isEmpty()); // no connection problem
        const QStringList errors = fixture.dialogs.Told(Box::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("Der Ordner existiert nicht")), qPrintable(errors[0]));
        QVERIFY(fixture.opened.isEmpty());
        QVERIFY(fixture.Notemporaryleft());
    }

    // Without a length the end of the body is known only by the closing of the connection, hence
    // keepalive is off as well. The size is then reported as -1, while the 4 received bytes are
    // still counted.
    void withoutContentLengthTheTotalIsMinusOne() {
        Fixture fixture;
        Answer noLength = Answer::Image("1,03", "text/plain");
        noLength.contentlength = false;
        noLength.keepalive = false;
        fixture.server.Serve("/download/orbelindownloader.ver", noLength);
        fixture.Run();
        QCOMPARE(fixture.check.Filelen, qint64(-1));
        QVERIFY2(fixture.statuses.contains(QStringLiteral("Heruntergeladen 4 von -1 Bytes")),
                 qPrintable(fixture.statuses.join(u'|')));
    }

    void englishTexts() {
        Fixture fixture;
        // Built without callbacks for status and opening. The equal version numbers end the run at
        // the first box, before an archive could be opened.
        Updatecheck english(fixture.http, fixture.dialogs, Infotextsfor(1), {}, {});
        english.Updatefolder = fixture.server.Url("/download/");
        english.Programpath = Program;
        english.Ownnumber = 1.03;
        fixture.Versionfile("1,03");
        QCoro::waitFor(english.Run());
        QCOMPARE(fixture.dialogs.Told(Box::Information),
                 QStringList{"You have the actual version installed!"});
    }

    void aSecondCheckWhileOneRunsIsRefused() {
        Fixture fixture;
        Answer slow = Answer::Image("1,03", "text/plain");
        slow.delayms = 300;
        fixture.server.Serve("/download/orbelindownloader.ver", slow);
        // The coroutine runs at the call up to its first wait, so Running is already true on the
        // next line. The task has to be kept and awaited later, or the test would end with the
        // check still under way.
        QCoro::Task<> first = fixture.check.Run();
        QVERIFY(fixture.check.Running());
        QCoro::waitFor(fixture.check.Run()); // returns at once
        QCoro::waitFor(std::move(first));
        QVERIFY(!fixture.check.Running());
        QCOMPARE(fixture.server.Requests().size(), 2); // HEAD and GET of the first check only
        // The refused call shows no box; the one entry comes from the first check.
        QCOMPARE(fixture.dialogs.asked.size(), 1);
    }
};

// Needs no display: the dialogs are recorded and not shown.
QTEST_GUILESS_MAIN(Updatetest)
#include "tst_update.moc"
