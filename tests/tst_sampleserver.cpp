/*
 * Starts a local image server as a child process and checks it from outside: what its pages link,
 * that equal options give equal bytes, that the downloader stores what it serves, and that SIGTERM
 * ends it with exit code 0. Get() makes the asynchronous request a blocking one, and paths are put
 * behind the address that Base() gives. Each test starts a server of its own, so none depends on
 * another. The numbering has gaps, so stored files are compared with the page's links or the
 * server's answers, not with fixed lists.
 */
#include "base/Error.h"
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "support/Runfixture.h"
#include "support/Sampleserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <csignal>

namespace {

// An Error is caught inside the coroutine, so a failure shows as an empty body and, with a pointer
// given, as its message. On success *error is left as it was; callers pass a fresh string for each
// request.
QByteArray Get(Http &http, const QString &url, QString *error = nullptr) {
    QByteArray body;
    // Captures by reference, which holds because waitFor returns after the coroutine has ended.
    auto run = [&]() -> QCoro::Task<> {
        try {
            body = (co_await http.Get(url)).body;
        } catch (const Error &failure) {
            if (error)
                *error = failure.message();
        }
    };
    QCoro::waitFor(run());
    return body;
}

// The tests count on this layout: numbers 1 to 20 lie in C44, 21 to 40 in S01, and pictures are
// 256 pixels square.
const QStringList Small = {"--images", "20", "--directories", "2", "--gapimages", "5", "--size", "256"};

} // namespace

class Sampleservertest : public QObject {
    Q_OBJECT
private slots:
    void indexPagesLinkImagesThatAreThere() {
        Sampleserver server(Small);
        QVERIFY(!server.Base().isEmpty());
        Http http;
        const QString directory = server.Base() + "/multimedia/images/raw/orbJPGFullS01/";
        const QString page = QString::fromUtf8(Get(http, directory));
        QStringList names;
        for (const auto &match :
             QRegularExpression(QStringLiteral("<a href=\"([NW]\\d{8}\\.jpg)\">")).globalMatch(page))
            names << match.captured(1);
        QVERIFY(names.size() > 10);
        QVERIFY(names.size() < 45); // numbers 21 to 40 and 12405 to 12409, with gaps, NAC and some WAC
        for (const QString &name : names) {
            const Httpreply answer = QCoro::waitFor(http.Head(directory + name));
            QCOMPARE(answer.code, 200);
            QCOMPARE(answer.contenttype, QStringLiteral("image/jpeg"));
            QVERIFY(answer.contentlength > 1000);
        }
        // A number of the directory that is not linked is missing on the server too.
        for (int n = 21; n <= 40; ++n) {
            const QString name = Imagename(u'N', n);
            // Linked numbers are skipped and the first unlinked one ends the loop; with all twenty
            // linked it would check nothing.
            if (names.contains(name))
                continue;
            QString error;
            Get(http, directory + name, &error);
            QCOMPARE(error, QStringLiteral("HTTP/1.1 404 Not Found"));
            break;
        }
        QString error;
        Get(http, server.Base() + "/multimedia/images/raw/orbJPGFullS01/N00000001.jpg", &error);
        QCOMPARE(error, QStringLiteral("HTTP/1.1 404 Not Found")); // number 1 lies in C44
    }

    void theSameOptionsGiveTheSameBytes() {
        QByteArray first, second;
        {
            Sampleserver server(Small);
            Http http;
            first = Get(http, server.Base() + "/multimedia/images/raw/orbJPGFullC44/N00000001.jpg");
        }
        {
            Sampleserver server(Small);
            Http http;
            second = Get(http, server.Base() + "/multimedia/images/raw/orbJPGFullC44/N00000001.jpg");
        }
        // Two failed requests would give two empty bodies that compare equal, so the JPEG start
        // bytes are checked first.
        QVERIFY(first.startsWith("\xFF\xD8"));
        QCOMPARE(first, second);
    }

    void aRangeDownloadStoresTheImages() {
        Sampleserver server(Small);
        Downloadfixture fixture;
        Downloader &downloader = fixture.downloader;
        fixture.settings.setUrltext(server.Base() + "/multimedia/images/raw/orbJPGFullC44");
        fixture.settings.setVerzeichnistext(fixture.folder("Bilder"));
        fixture.settings.setValueInt(Number::Telestart, 1);
        fixture.settings.setValueInt(Number::Teleend, 20);
        QCoro::waitFor(downloader.Downloadrange(Camera::Nac));

        const QStringList stored = QDir(fixture.folder("Bilder")).entryList(QDir::Files, QDir::Name);
        // The range asks for 20 numbers; at least one must be a gap, so the run has to get past
        // numbers that the server lacks.
        QVERIFY(stored.size() >= 14 && stored.size() < 20);
        int lime = 0;
        for (const QString &line : fixture.view.protocol)
            lime += line.startsWith(QStringLiteral("Nur HTML: ")) ? 1 : 0;
        QCOMPARE(lime, stored.size());
        QCOMPARE(fixture.view.picture.size(), QSize(256, 256));
        // A second run finds everything on disk and asks the server nothing.
        fixture.view.protocol.clear();
        QVERIFY(fixture.settings.ValueInt(Number::Telestart) >= 19); // it moved up behind the run
        // Set back to 1 so that the second run covers the same numbers; from its moved value it
        // would start behind nearly all stored files.
        fixture.settings.setValueInt(Number::Telestart, 1);
        QCoro::waitFor(downloader.Downloadrange(Camera::Nac));
        QCOMPARE(fixture.view.protocol.filter(QStringLiteral("existiert schon")).size(), stored.size());
    }

    void wholeDirectoryAndGapFillingFindTheirImages() {
        // Gap area: S00 holds 12500 to 12509, S01 12510 to 12519, S02 12520 to 12529, S03 12530 on.
        Sampleserver server({"--images", "20", "--directories", "3", "--gapfirst", "12500", "--gapimages",
                             "10", "--size", "64"});
        Downloadfixture fixture;
        Downloader &downloader = fixture.downloader;
        fixture.settings.setUrltext(server.Base() + "/multimedia/images/raw/orbJPGFullS01/");
        fixture.settings.setVerzeichnistext(fixture.folder("Ganz"));
        fixture.settings.setValueInt(Number::Kleiner, 0);
        QCoro::waitFor(downloader.Downloadpath());
        const QString page = QString::fromUtf8(Get(fixture.http, fixture.settings.Urltext()));
        const qsizetype links = page.count(QStringLiteral("<a href=\"")) - 1; // less the parent folder
        QVERIFY(links > 20);
        QCOMPARE(QDir(fixture.folder("Ganz")).entryList(QDir::Files).size(), links);
        // Either number may be a gap, so one of the two is enough to show that the gap area of S01
        // came along.
        QVERIFY(QFile::exists(fixture.folder("Ganz/N00012510.jpg")) ||
                QFile::exists(fixture.folder("Ganz/N00012511.jpg")));

        // Just the base address, without a directory: the files are expected under 02 and 03,
        // though the address box still names S01.
        fixture.settings.setGapservertext(server.Base());
        fixture.settings.setVerzeichnistext(fixture.folder("Lücken"));
        fixture.settings.setValueInt(Number::Telestart, 12533);
        fixture.settings.setValueInt(Number::Wwstart, 1168);
        // Queued before the run, as waitFor leaves no chance to answer later.
        fixture.dialogs.answers = {QStringLiteral("3")};
        QCoro::waitFor(downloader.Fillgaps());
        // Every NAC number from 12533 down to 12522 that the server holds lands in the folder of
        // its directory, 02 or 03.
        int stored = 0;
        for (int number = 12522; number <= 12533; ++number) {
            const QString name = Imagename(u'N', number);
            const QString directory = number < 12530 ? QStringLiteral("02/") : QStringLiteral("03/");
            const bool there = QFile::exists(fixture.folder("Lücken/" + directory + name));
            const QString url = server.Base() + "/multimedia/images/raw/orbJPGFullS" + directory + name;
            QString error;
            Get(fixture.http, url, &error);
            // Both sides are true for a served image and false for a gap, so a stored file without
            // a source fails as well as one left out.
            QCOMPARE(there, error.isEmpty());
            stored += there ? 1 : 0;
        }
        // Without this, a server that answers nothing and an empty folder would agree on all
        // twelve numbers.
        QVERIFY(stored >= 8);
        QVERIFY(!QFileInfo::exists(fixture.folder("Lücken/01")));
    }

    // Even rounds signal after the ready line, odd ones right after the start, when the program
    // may not have set up its handling yet. Those need to end within five seconds, in whatever
    // way; exit code 0 is asked of the even rounds alone.
    void stopsOnSigtermAtAnyMoment() {
        for (int round = 0; round < 50; ++round) {
            QProcess process;
            // Port 0 lets the system pick a free port, which is then read from the printed line.
            process.start(QStringLiteral(SAMPLESERVER), QStringList{"--port", "0"} + Small);
            QVERIFY(process.waitForStarted(5000));
            const bool afterReadyLine = round % 2 == 0;
            if (afterReadyLine) {
                // The line says it takes connections: one made at once is answered.
                QVERIFY(process.waitForReadyRead(20000));
                const QString base = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:\\d+"))
                                         .match(QString::fromUtf8(process.readLine()))
                                         .captured(0);
                QTcpSocket probe;
                probe.connectToHost(QUrl(base).host(), quint16(QUrl(base).port()));
                QVERIFY2(probe.waitForConnected(2000), qPrintable(base));
            }
            ::kill(pid_t(process.processId()), SIGTERM);
            QVERIFY2(process.waitForFinished(5000), qPrintable(QStringLiteral("round %1").arg(round)));
            if (afterReadyLine) {
                QCOMPARE(process.exitStatus(), QProcess::NormalExit);
                QCOMPARE(process.exitCode(), 0);
            }
        }
    }

    void stopsCleanlyOnSigterm() {
        Sampleserver server(Small);
        // Without a running process processId() is 0, and kill() with 0 would signal the test's
        // own process group.
        QVERIFY(!server.Base().isEmpty());
        ::kill(pid_t(server.Process().processId()), SIGTERM);
        QVERIFY(server.Process().waitForFinished(5000));
        QCOMPARE(server.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.Process().exitCode(), 0);
    }
};

// No window is opened here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(Sampleservertest)
#include "tst_sampleserver.moc"
