// Keeping a collection from a timer: runs of the program without a window, one after another,
// against a server that grows, fails, and asks to wait.
#include "app/Commandline.h"
#include "base/Imagenames.h"
#include "net/Http.h"
#include "support/Httprequest.h"
#include "support/Programrun.h"
#include "support/Sampleserver.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {
// The value the settings file holds for key.
QString Inivalue(const Fixture &fixture, const QString &key) {
    for (const QString &line : fixture.Ini())
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return QString();
}

QString Sampledirectory(const QString &base, int directory) {
    return base +
           QStringLiteral("/multimedia/images/raw/orbJPGFullS%1/").arg(directory, 2, 10, QLatin1Char('0'));
}
} // namespace

class Unattendedtest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Three nights of a timer over the sample server: the first walks its one directory to the
    // end, the second finds a new directory and goes on there, the third has nothing new.
    void followingTheServerIntoItsNextDirectory() {
#ifndef SAMPLESERVER
        QSKIP("built without the sample server");
#else
        Fixture fixture;
        int port = 0;
        // Every image of directory on the server is stored byte for byte, and nothing else of
        // its numbers; the number after the last one.
        const auto checkdirectory = [&fixture](const QString &base, int directory) {
            Http http;
            qint64 last = 0;
            for (int number = 201 + (directory - 1) * 200; number <= 200 + directory * 200; ++number) {
                const QString name = Imagename(u'N', number);
                const Httpoutcome image = Runrequest(http, Sampledirectory(base, directory) + name, true);
                if (image.code == 200) {
                    if (fixture.folder.Read(QStringLiteral("Bilder/") + name) != image.body)
                        return QStringLiteral("%1 differs").arg(name);
                    last = number;
                } else if (fixture.folder.Exists(QStringLiteral("Bilder/") + name)) {
                    return QStringLiteral("%1 stored but not on the server").arg(name);
                }
            }
            return QString::number(last + 1);
        };
        QString after;
        {
            Sampleserver server({"--directories", "1"});
            QVERIFY(!server.Base().isEmpty());
            port = QUrl(server.Base()).port();
            const int status =
                fixture.Run({"--set", "url=" + Sampledirectory(server.Base(), 1), "--set", "telestart=201",
                             "--set", "teleend=201", "--run", "nac", "--follow"});
            QCOMPARE(status, int(Exitok));
            after = checkdirectory(server.Base(), 1);
            QVERIFY2(!after.contains(u' '), qPrintable(after));
            QCOMPARE(Inivalue(fixture, "telestart"), after);
            QCOMPARE(Inivalue(fixture, "url"), Sampledirectory(server.Base(), 1));
            QVERIFY2(fixture.out.contains("Kein weiteres Verzeichnis: " + Sampledirectory(server.Base(), 2)),
                     qPrintable(fixture.out));
        }
        {
            Sampleserver grown({"--directories", "2"}, port);
            QVERIFY(!grown.Base().isEmpty());
            QCOMPARE(fixture.Run({"--run", "nac", "--follow"}), int(Exitok));
            QVERIFY2(fixture.out.contains("\nURL: " + Sampledirectory(grown.Base(), 2) + "\n"),
                     qPrintable(fixture.out));
            QCOMPARE(checkdirectory(grown.Base(), 1), after); // nothing new there, nothing lost
            const QString last = checkdirectory(grown.Base(), 2);
            QVERIFY2(!last.contains(u' '), qPrintable(last));
            QCOMPARE(Inivalue(fixture, "telestart"), last);
            QCOMPARE(Inivalue(fixture, "url"), Sampledirectory(grown.Base(), 2));
            QVERIFY(fixture.folder.Read("set/orbelindownloader.list")
                        .contains(Sampledirectory(grown.Base(), 2).toUtf8()));

            // Nothing new: silence under --quiet, and status 0.
            QCOMPARE(fixture.Run({"--run", "nac", "--follow", "--quiet"}), int(Exitok));
            QCOMPARE(fixture.out, QString());
            QCOMPARE(fixture.err, QString());
            QCOMPARE(Inivalue(fixture, "telestart"), last);
        }
#endif
    }

    // The saved start number stops at the first number that failed (a later night asks again),
    // unless the server refused it by design, and at the first of the numbers missing at the end.
    void theStartNumberNeverPassesWhatWasNotFetched_data() {
        QTest::addColumn<Answer>("answer"); // of number 4 in the first night
        QTest::addColumn<QString>("start"); // saved after it
        QTest::addColumn<int>("status");
        QTest::newRow("a server error")
            << Answer::Status("HTTP/1.1 500 Internal Server Error") << "4" << int(Exitfailures);
        Answer cut = Answer::Image(Jpegofsize(7004));
        cut.closeafter = 1000;
        QTest::newRow("a body cut short") << cut << "4" << int(Exitfailures);
        QTest::newRow("no image: refused as designed")
            << Answer::Image("<html><body>moved</body></html>", "text/html") << "7" << int(Exitok);
    }
    void theStartNumberNeverPassesWhatWasNotFetched() {
        QFETCH(Answer, answer);
        QFETCH(QString, start);
        QFETCH(int, status);
        Fixture fixture;
        fixture.Settings(fixture.folder("Bilder/"), 1, 10); // 3 and 7 to 10 are missing
        fixture.server.Serve(Serverdir + Imagename(u'N', 4), answer);
        QCOMPARE(fixture.Run({"--run", "nac", "--quiet"}), status);
        QCOMPARE(Inivalue(fixture, "telestart"), start);
        // Quiet: a run with failures tells them, and its summary, on the error output.
        QCOMPARE(fixture.err.isEmpty(), status == Exitok);
        QCOMPARE(fixture.err.startsWith(QStringLiteral("N00000004.jpg ")), status != Exitok);
        QCOMPARE(fixture.out, QString());

        // Mended and grown: the next night stores what the first could not.
        fixture.server.Serve(Serverdir + Imagename(u'N', 4), Answer::Image(Jpegofsize(7004)));
        for (int number : {7, 8})
            fixture.server.Serve(Serverdir + Imagename(u'N', number),
                                 Answer::Image(Jpegofsize(7000 + number)));
        QCOMPARE(fixture.Run({"--run", "nac", "--quiet"}), int(Exitok));
        for (int number : {1, 2, 4, 5, 6, 7, 8})
            if (number != 4 || start.toInt() <= 4) // a number refused by design is not asked again
                QCOMPARE(fixture.folder.Read("Bilder/" + Imagename(u'N', number)), Jpegofsize(7000 + number));
        QCOMPARE(Inivalue(fixture, "telestart"), QStringLiteral("9"));
    }

    // 429 and 503 with Retry-After: the run waits as asked and asks the same number again.
    void aServerThatAsksToWaitIsWaitedFor_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("date"); // Retry-After as an HTTP date instead of seconds
        QTest::newRow("429, seconds") << QByteArray("HTTP/1.1 429 Too Many Requests") << false;
        QTest::newRow("503, a date") << QByteArray("HTTP/1.1 503 Service Unavailable") << true;
    }
    void aServerThatAsksToWaitIsWaitedFor() {
        QFETCH(QByteArray, status);
        QFETCH(bool, date);
        Fixture fixture;
        const QString path = Serverdir + Imagename(u'N', 2);
        int refusals = 0;
        QObject::connect(&fixture.server, &Scriptedserver::Requested, &fixture.server,
                         [&](const QByteArray &, const QByteArray &requested) {
                             if (requested != path.toUtf8())
                                 return;
                             Answer busy = Answer::Status(status);
                             const QByteArray after =
                                 date ? QLocale::c()
                                            .toString(QDateTime::currentDateTimeUtc().addSecs(2),
                                                      QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                                            .toLatin1()
                                      : QByteArray("1");
                             busy.headers << "Retry-After: " + after;
                             fixture.server.Serve(path,
                                                  ++refusals <= 2 ? busy : Answer::Image(Jpegofsize(7002)));
                         });
        QCOMPARE(fixture.Run({"--run", "nac"}), int(Exitok));
        QCOMPARE(fixture.folder.Read("Bilder/" + Imagename(u'N', 2)), Jpegofsize(7002));
        QCOMPARE(
            fixture.out.count(QRegularExpression(
                QStringLiteral("^Der Server bittet, [0-3] s zu warten: N00000002.jpg wird dann noch einmal "
                               "geholt$"),
                QRegularExpression::MultilineOption)),
            2);
        QVERIFY2(fixture.out.contains(QStringLiteral("Fertig: 6 von 6 · 5 gespeichert · 1 fehlen")),
                 qPrintable(fixture.out));
        QCOMPARE(Inivalue(fixture, "telestart"), QStringLiteral("6"));
    }

    // A wait longer than five minutes, or a fourth refusal: the run ends with its own status,
    // the start number at the number refused.
    void aWaitTooLongEndsTheRun_data() {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("line");
        QTest::newRow("ten minutes") << QByteArray("600") << 1
                                     << "Abbruch: der Server bittet, 600 s zu warten (1. Mal)";
        QTest::newRow("a fourth refusal")
            << QByteArray("1") << 4 << "Abbruch: der Server bittet, 1 s zu warten (4. Mal)";
    }
    void aWaitTooLongEndsTheRun() {
        QFETCH(QByteArray, after);
        QFETCH(int, refusals);
        QFETCH(QString, line);
        Fixture fixture;
        Answer busy = Answer::Status("HTTP/1.1 429 Too Many Requests");
        busy.headers << "Retry-After: " + after;
        fixture.server.Serve(Serverdir + Imagename(u'N', 2), busy);
        QCOMPARE(fixture.Run({"--run", "nac", "--quiet"}), int(Exitratelimit));
        int asked = 0;
        for (const Scriptedserver::Request &request : fixture.server.Requests())
            asked += request.path == (Serverdir + Imagename(u'N', 2)).toUtf8() ? 1 : 0;
        QCOMPARE(asked, refusals);
        QVERIFY(!fixture.server.Requests().isEmpty());
        QVERIFY(!fixture.folder.Exists("Bilder/" + Imagename(u'N', 4))); // the run ended at 2
        QVERIFY2(QString::fromUtf8(fixture.folder.Read("set/orbelindownloader.erg")).contains(line),
                 qPrintable(QString::fromUtf8(fixture.folder.Read("set/orbelindownloader.erg"))));
        QVERIFY2(
            fixture.err.contains(QStringLiteral("Abgebrochen: der Server bittet zu warten, nach 2 von 6")),
            qPrintable(fixture.err));
        QCOMPARE(fixture.out, QString());
        QCOMPARE(Inivalue(fixture, "telestart"), QStringLiteral("2"));
    }

    // Gap filling asks the server of its setting (saved with --set, or for one run with
    // --gaps-server), and the protocol names it.
    void gapFillingAsksTheServerOfItsSetting_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("--gaps-server") << false;
        QTest::newRow("--set lueckenserver") << true;
    }
    void gapFillingAsksTheServerOfItsSetting() {
        QFETCH(bool, saved);
        Fixture fixture;
        const QString name = Imagename(u'W', 1169);
        fixture.server.Serve("/multimedia/images/raw/orbJPGFullS00/" + name, Answer::Image(Jpegofsize(8000)));
        const QString server = fixture.server.Url(QString());
        QStringList arguments{"--set", "wwstart=1169", "--run", "gaps", "--gaps-highest", "1"};
        arguments << (saved ? QStringList{"--set", "lueckenserver=" + server + "/"}
                            : QStringList{"--gaps-server", server});
        QCOMPARE(fixture.Run(arguments), int(Exitok));
        QCOMPARE(fixture.folder.Read("Bilder/00/" + name), Jpegofsize(8000));
        QVERIFY2(fixture.out.contains("Lücken: " + server +
                                      "/multimedia/images/raw/orbJPGFullS01/ bis orbJPGFullS00/"),
                 qPrintable(fixture.out));
        const QStringList ini = fixture.Ini();
        // Stored last in the dialog's section, and only when set.
        const qsizetype key = ini.indexOf(QRegularExpression(QStringLiteral("^lueckenserver=.*")));
        QVERIFY2(key >= 0, qPrintable(ini.join(u'\n')));
        QCOMPARE(ini.value(key - 1), QStringLiteral("verbindungen=1"));
        QCOMPARE(ini.value(key + 1), QStringLiteral("[Check]"));
        QCOMPARE(ini.value(key) == "lueckenserver=" + server + "/", saved);
    }
};

QTEST_MAIN(Unattendedtest)
#include "tst_unattended.moc"
