#include "download/Downloader.h"
#include "download/Fetch.h"
#include "download/Registry.h"
#include "download/Runtally.h"
#include "support/Fixtures.h"
#include "support/Runfixture.h"

#include <QTest>

namespace {
const QString Serverdir = QStringLiteral("/multimedia/images/raw/orbJPGFullS00/");

struct Fixture : Downloadfixture {
    Fixture() {
        downloader.Imageserver = server.Url(QString());
        settings.setUrltext(server.Url(Serverdir));
        settings.setVerzeichnistext(folder("Bilder/"));
        settings.setValueInt(Number::Wwstart, 0);
        settings.setValueInt(Number::Wwend, 0);
        // Numbers 1 to 5: stored, missing, already there, too large, stored.
        server.Serve(Serverdir + "N00000001.jpg", Answer::Image(Jpegofsize(8000)));
        registry.Mark(Camera::Nac, 3, true);
        server.Serve(Serverdir + "N00000004.jpg", Answer::Image(Jpegofsize(300000)));
        server.Serve(Serverdir + "N00000005.jpg", Answer::Image(Jpegofsize(9000)));
    }
};

QString Joined(const QList<Runtally::Part> &parts) {
    QStringList texts;
    for (const auto &part : parts)
        texts << (part.alarm ? "!" + part.text : part.text);
    return texts.join(QStringLiteral(" · "));
}
} // namespace

class Runtallytest : public QObject {
    Q_OBJECT
private slots:
    void everyRunKindCountsItsOutcomes_data() {
        QTest::addColumn<int>("run"); // 0 range, 1 whole directory, 2 gap filling
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("summary");
        QTest::newRow("a range of five numbers")
            << 0 << qint64(5) << "Fertig: 5 von 5 · 2 gespeichert · 1 vorhanden · !1 Fehler · 1 übersprungen";
        QTest::newRow("a page of five links")
            << 1 << qint64(5) << "Fertig: 5 von 5 · 2 gespeichert · 1 vorhanden · !1 Fehler · 1 übersprungen";
        QTest::newRow("gap filling over one number") << 2 << qint64(1) << "Fertig: 1 von 1 · 1 gespeichert";
    }
    void everyRunKindCountsItsOutcomes() {
        QFETCH(int, run);
        QFETCH(qint64, total);
        QFETCH(QString, summary);
        Fixture fixture;
        if (run == 0) {
            fixture.settings.setValueInt(Number::Telestart, 1);
            fixture.settings.setValueInt(Number::Teleend, 5);
            QCoro::waitFor(fixture.downloader.Downloadrange(Camera::Nac));
        } else if (run == 1) {
            QByteArray page;
            for (int n = 1; n <= 5; ++n)
                page += "<a href=\"" + Imagename(u'N', n).toLatin1() + "\">x</a>\n";
            fixture.server.Serve(Serverdir, Answer::Image(page, "text/html"));
            QCoro::waitFor(fixture.downloader.Downloadpath());
        } else {
            fixture.server.Serve(Serverdir + "N00012522.jpg", Answer::Image(Jpegofsize(9000)));
            fixture.settings.setValueInt(Number::Telestart, 12522);
            fixture.dialogs.answers = {QStringLiteral("0")};
            QCoro::waitFor(fixture.downloader.Fillgaps());
        }
        const Runtally &tally = fixture.view.tally;
        QCOMPARE(fixture.view.runbegins, 1);
        QCOMPARE(fixture.view.runends, 1);
        QCOMPARE(tally.total, total);
        QCOMPARE(tally.done, total);
        // The texts are ordered as Counts() orders them; the failed count is the alarm.
        QStringList expected = summary.split(QStringLiteral(" · "));
        QStringList got = Joined(tally.Summary()).split(QStringLiteral(" · "));
        expected.sort();
        got.sort();
        QCOMPARE(got, expected);
    }

    void summaries_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("summary");
        QTest::newRow("everything failed reads as a failure")
            << qint64(3) << qint64(3) << 0 << 3 << "!Fehlgeschlagen: nichts gespeichert · !3 Fehler";
        QTest::newRow("a mixed run is done, its failures in red")
            << qint64(3) << qint64(3) << 2 << 1 << "Fertig: 3 von 3 · 2 gespeichert · !1 Fehler";
        QTest::newRow("a cancelled run says how far it came")
            << qint64(10) << qint64(4) << 4 << 0 << "Abgebrochen nach 4 von 10 · 4 gespeichert";
        QTest::newRow("nothing to do is no failure")
            << qint64(0) << qint64(0) << 0 << 0 << "Fertig: 0 von 0 · 0 gespeichert";
    }
    void summaries() {
        QFETCH(qint64, total);
        QFETCH(qint64, done);
        QFETCH(int, stored);
        QFETCH(int, failed);
        QFETCH(QString, summary);
        Runtally tally;
        tally.Begin(total);
        for (int i = 0; i < stored; ++i)
            tally.Count(Outcome::Stored);
        for (int i = 0; i < failed; ++i)
            tally.Count(Outcome::Failed);
        tally.done = done;
        QCOMPARE(Joined(tally.Summary()), summary);
    }

    void progressTextWithRateAndTimeLeft() {
        Runtally tally;
        tally.Begin(500);
        for (int i = 0; i < 97; ++i)
            tally.Count(Outcome::Stored);
        for (int i = 0; i < 20; ++i)
            tally.Count(Outcome::Exists);
        tally.done = 123;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(tally.Progresstext(30000),
                 QStringLiteral("123 von 500 · 97 gespeichert · 20 vorhanden · 4,1 Bilder/s · noch 1:32"));
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_GUILESS_MAIN(Runtallytest)
#include "tst_runtally.moc"
