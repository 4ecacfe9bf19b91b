// The range walk that follows the server past its end number and into its next numbered
// directory, and how a walk meets a server that asks to wait.
#include "base/Imagenames.h"
#include "download/Downloader.h"
#include "support/Fixtures.h"
#include "support/Runfixture.h"

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {
QString Directory(int number) {
    return QStringLiteral("/raw/S%1/").arg(number, 2, 10, QLatin1Char('0'));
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

// Directory S01 holds 1, 2, 4 and 5, S02 (whose listing answers) 6 to 8; S03 is not there.
struct Fixture : Downloadfixture {
    explicit Fixture(int connections) {
        for (int number : {1, 2, 4, 5})
            server.Serve(Directory(1) + Imagename(u'N', number), Answer::Image(Jpegofsize(8000 + number)));
        server.Serve(Directory(2), Answer::Status("HTTP/1.1 200 OK"));
        for (int number : {6, 7, 8})
            server.Serve(Directory(2) + Imagename(u'N', number), Answer::Image(Jpegofsize(8000 + number)));
        settings.setUrltext(server.Url(Directory(1)));
        settings.setVerzeichnistext(folder("Bilder"));
        settings.setUrlmap(true);
        settings.setValueInt(Number::Telestart, 1);
        settings.setValueInt(Number::Teleend, 2);
        settings.setValueInt(Number::Verbindungen, connections);
    }
    // The protocol lines between the three header lines and the "Ende: " line.
    QStringList Lines() const { return view.protocol.mid(3, view.protocol.size() - 4); }
};

QStringList Replaced(QStringList lines, const QString &from, const QString &to) {
    return lines.replaceInStrings(from, to);
}
} // namespace

class Followtest : public QObject {
    Q_OBJECT
private slots:
    // Past the end number while fewer than three numbers in a row are missing; then the next
    // directory, from the first of them, into its own sub-folder (Urlmap); then the end. On
    // four connections, with numbers fetched ahead, everything looks the same.
    void theWalkFollowsTheServerIntoItsNextDirectory() {
        struct Seen {
            QStringList lines;
            QMap<QString, QByteArray> files;
            QString url;
            int start = 0, end = 0;
            QString server;
        };
        const auto run = [](int connections) {
            Fixture fixture(connections);
            QCoro::waitFor(fixture.downloader.Downloadrange(Camera::Nac, 3));
            Seen seen;
            seen.lines = fixture.Lines();
            seen.files = Files(fixture.folder);
            seen.url = fixture.settings.Urltext();
            seen.start = fixture.settings.ValueInt(Number::Telestart);
            seen.end = fixture.settings.ValueInt(Number::Teleend);
            seen.server = fixture.server.Url(QString());
            return seen;
        };
        const Seen single = run(1);
        const QString base = single.server;
        const auto missing = [](int number) -> QString {
            return Imagename(u'N', number) + " HTTP/1.1 404 Not Found";
        };
        const auto stored = [](int number) -> QString {
            return "Nur HTML: " + Imagename(u'N', number) +
                   QStringLiteral(" (%1) Bytes").arg(Jpegofsize(8000 + number).size());
        };
        QCOMPARE(
            single.lines,
            (QStringList{stored(1), stored(2), missing(3), stored(4), stored(5), missing(6), missing(7),
                         missing(8), "URL: " + base + Directory(2), stored(6), stored(7), stored(8),
                         missing(9), missing(10), missing(11),
                         "Kein weiteres Verzeichnis: " + base + Directory(3) + " HTTP/1.1 404 Not Found"}));
        QMap<QString, QByteArray> files;
        for (int number : {1, 2, 4, 5})
            files.insert("Bilder/S01/" + Imagename(u'N', number), Jpegofsize(8000 + number));
        for (int number : {6, 7, 8})
            files.insert("Bilder/S02/" + Imagename(u'N', number), Jpegofsize(8000 + number));
        QCOMPARE(single.files, files);
        QCOMPARE(single.url, base + Directory(2));
        // The window's start number moves as designed (404 does not hold it); the end is raised to it.
        QCOMPARE(single.start, 11);
        QCOMPARE(single.end, 11);

        const Seen parallel = run(4);
        QCOMPARE(Replaced(parallel.lines, parallel.server, base), single.lines);
        QCOMPARE(parallel.files, single.files);
        QCOMPARE(parallel.start, single.start);
    }

    // A directory that does not end in a number has no next one: the walk ends after its misses.
    void aDirectoryWithoutANumberEndsTheWalk() {
        Fixture fixture(1);
        fixture.server.Serve(QStringLiteral("/raw/N00000001.jpg"), Answer::Image(Jpegofsize(8001)));
        fixture.settings.setUrltext(fixture.server.Url(QStringLiteral("/raw/")));
        QCoro::waitFor(fixture.downloader.Downloadrange(Camera::Nac, 2));
        QCOMPARE(fixture.Lines().size(), 3);           // 1 stored, 2 and 3 missing
        QCOMPARE(fixture.server.Requests().size(), 4); // HEAD and GET for 1, HEAD for 2 and 3
        QCOMPARE(fixture.settings.Urltext(), fixture.server.Url(QStringLiteral("/raw/")));
    }

    // 429 with Retry-After: the window's walk keeps the designed line and goes on; a walk
    // nobody watches waits and asks again, on one connection or four alike.
    void aServerThatAsksToWait_data() {
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<int>("connections");
        QTest::newRow("the window") << false << 1;
        QTest::newRow("unattended") << true << 1;
        QTest::newRow("unattended, four connections") << true << 4;
    }
    void aServerThatAsksToWait() {
        QFETCH(bool, unattended);
        QFETCH(int, connections);
        Fixture fixture(connections);
        fixture.downloader.Unattended = unattended;
        const QString path = Directory(1) + Imagename(u'N', 2);
        int refusals = 0;
        QObject::connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                         [&](const QByteArray &, const QByteArray &requested) {
                             if (requested != path.toUtf8())
                                 return;
                             Answer busy = Answer::Status("HTTP/1.1 429 Too Many Requests");
                             busy.headers << "Retry-After: 0";
                             fixture.server.Serve(path,
                                                  ++refusals <= 2 ? busy : Answer::Image(Jpegofsize(8002)));
                         });
        fixture.settings.setValueInt(Number::Teleend, 5);
        QCoro::waitFor(fixture.downloader.Downloadrange(Camera::Nac));
        const QString refused = Imagename(u'N', 2) + " HTTP/1.1 429 Too Many Requests";
        const QString waited =
            "Der Server bittet, 0 s zu warten: " + Imagename(u'N', 2) + " wird dann noch einmal geholt";
        const QStringList lines = fixture.Lines();
        QCOMPARE(lines.count(refused), unattended ? 2 : 1);
        QCOMPARE(lines.count(waited), unattended ? 2 : 0);
        QCOMPARE(fixture.folder.Exists("Bilder/S01/" + Imagename(u'N', 2)), unattended);
        QVERIFY(fixture.folder.Exists("Bilder/S01/" + Imagename(u'N', 5)));
        QCOMPARE(fixture.view.ratelimits, 0);
    }

    // Gap filling and the whole-directory walk wait as asked too, when nobody watches.
    void theOtherWalksWaitAsAskedToo_data() {
        QTest::addColumn<bool>("gaps");
        QTest::newRow("gap filling") << true;
        QTest::newRow("whole directory") << false;
    }
    void theOtherWalksWaitAsAskedToo() {
        QFETCH(bool, gaps);
        Fixture fixture(1);
        fixture.downloader.Unattended = true;
        const QString name = Imagename(u'W', 1172);
        const QString path =
            (gaps ? QStringLiteral("/multimedia/images/raw/orbJPGFullS00/") : Directory(1)) + name;
        fixture.server.Serve(Directory(1),
                             Answer::Image("<a href=\"" + name.toUtf8() + "\">x</a>", "text/html"));
        int refusals = 0;
        QObject::connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                         [&](const QByteArray &, const QByteArray &requested) {
                             if (requested != path.toUtf8())
                                 return;
                             Answer busy = Answer::Status("HTTP/1.1 503 Service Unavailable");
                             busy.headers << "Retry-After: 0";
                             fixture.server.Serve(path,
                                                  ++refusals <= 2 ? busy : Answer::Image(Jpegofsize(8004)));
                         });
        if (gaps) {
            fixture.settings.setGapservertext(fixture.server.Url(QString()));
            fixture.settings.setValueInt(Number::Wwstart, 1172);
            fixture.dialogs.answers = {QStringLiteral("0")};
            QCoro::waitFor(fixture.downloader.Fillgaps());
        } else {
            QCoro::waitFor(fixture.downloader.Downloadpath());
        }
        QCOMPARE(refusals, 4); // two refused, then HEAD and GET
        QCOMPARE(fixture.view.protocol.count("Der Server bittet, 0 s zu warten: " + name +
                                             " wird dann noch einmal geholt"),
                 2);
        QCOMPARE(fixture.folder.Read((gaps ? "Bilder/00/" : "Bilder/S01/") + name), Jpegofsize(8004));
    }
};

QTEST_MAIN(Followtest)
#include "tst_follow.moc"
