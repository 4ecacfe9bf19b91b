/*
 * Checks the count that a run keeps of its images and the German texts made from it. The first
 * tests run real downloads against the scripted server and compare the tally that the run object
 * holds; the others feed a Runtally by hand. In both cases Begin sets the total, Count records an
 * outcome and Step moves on, after which Summary or Progresstext turns the numbers into text.
 * Summary chooses its headline from how far the run came, whether the program stopped it, and
 * whether failures were all there was.
 */
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "download/Fetch.h"
#include "download/Runcontrol.h"
#include "download/Runtally.h"
#include "support/Fixtures.h"
#include "support/Runfixture.h"

#include <QTest>

namespace {
const QString Serverdir = QStringLiteral("/multimedia/images/raw/orbJPGFullS00/");

// The runs on the run object, which keeps the one tally the window and the command line show.
struct Fixture : Runfixture {
    Runcontrol run{view, dialogs};
    Registry &registry = run.Knownimages();
    // The settings must be handed over before the downloader is taken from the run, and a
    // reference member has to be bound during initialisation, so a lambda called on the spot does
    // both. The constructor body fills the settings afterwards, through the same object.
    Downloader &downloader = [this]() -> Downloader & {
        run.Setsettings(&settings);
        return *run.Downloads();
    }();
    Fixture() {
        settings.setGapservertext(server.Url(QString()));
        settings.setUrltext(server.Url(Serverdir));
        settings.setVerzeichnistext(folder("Bilder/"));
        // With start and end both 0, the Wac side adds no numbers to the gap-filling runs, so
        // their totals come from the Nac numbers alone.
        settings.setValueInt(Number::Wwstart, 0);
        settings.setValueInt(Number::Wwend, 0);
        // Numbers 1 to 5: stored, missing, already there, too large, stored.
        server.Serve(Serverdir + "N00000001.jpg", Answer::Image(Jpegofsize(8000)));
        // Number 3 is not served, only flagged as known. It can count as present only if the
        // registry is consulted; a request for it would count as missing.
        registry.Mark(Camera::Nac, 3, true);
        server.Serve(Serverdir + "N00000004.jpg", Answer::Image(Jpegofsize(300000)));
        server.Serve(Serverdir + "N00000005.jpg", Answer::Image(Jpegofsize(9000)));
    }
};

// Puts the parts into one line so that a test can compare them as text. A leading "!" stands for a
// part's alarm flag, as in "!3 Fehler".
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
    // The range and the page cover the same five numbers and must agree: 2 stored, 1 present, 1
    // missing and 1 skipped add up to 5. Run 3 is gap filling again, but over several directories.
    void everyRunKindCountsItsOutcomes_data() {
        QTest::addColumn<int>("run"); // 0 range, 1 whole directory, 2 gap filling
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("summary");
        // Number 2 is a gap on the server (404): it is missing, not a failure.
        QTest::newRow("a range of five numbers")
            << 0 << qint64(5) << "Fertig: 5 von 5 · 2 gespeichert · 1 vorhanden · 1 fehlen · 1 übersprungen";
        QTest::newRow("a page of five links")
            << 1 << qint64(5) << "Fertig: 5 von 5 · 2 gespeichert · 1 vorhanden · 1 fehlen · 1 übersprungen";
        QTest::newRow("gap filling over one number") << 2 << qint64(1) << "Fertig: 1 von 1 · 1 gespeichert";
        // Each number tried in directories 02, 01 and 00: one found in none is one missing
        // number, not three.
        QTest::newRow("gap filling counts numbers, not tries")
            << 3 << qint64(3) << "Fertig: 3 von 3 · 1 gespeichert · 2 fehlen";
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
            // The page served at the directory's own address links to the five names, so this run
            // gets its numbers from the listing instead of from the settings.
            QByteArray page;
            for (int n = 1; n <= 5; ++n)
                page += "<a href=\"" + Imagename(u'N', n).toLatin1() + "\">x</a>\n";
            fixture.server.Serve(Serverdir, Answer::Image(page, "text/html"));
            QCoro::waitFor(fixture.downloader.Downloadpath());
        } else if (run == 2) {
            // Gap filling counts from 12522 up to Telestart, so this is a single number. The
            // answer "0" is the highest directory number to try, which leaves just the one ending
            // in 00.
            fixture.server.Serve(Serverdir + "N00012522.jpg", Answer::Image(Jpegofsize(9000)));
            fixture.settings.setValueInt(Number::Telestart, 12522);
            fixture.dialogs.answers = {QStringLiteral("0")};
            QCoro::waitFor(fixture.downloader.Fillgaps());
        } else {
            // 12524 and 12523 are nowhere; 12522 only in directory 01.
            fixture.server.Serve(QStringLiteral("/multimedia/images/raw/orbJPGFullS01/N00012522.jpg"),
                                 Answer::Image(Jpegofsize(9000)));
            // From 12522 to 12524 makes three numbers, and the answer "2" has each tried in
            // directories 02, 01 and 00. The view hears of 3 + 3 + 2 = 8 misses, while the tally
            // records 2 missing numbers, because 12522 was stored from 01.
            fixture.settings.setValueInt(Number::Telestart, 12524);
            fixture.dialogs.answers = {QStringLiteral("2")};
            QCoro::waitFor(fixture.downloader.Fillgaps());
            // Every miss has its line: three for 12524 and for 12523, two for 12522 (02, 00).
            QCOMPARE(fixture.view.kinds.count(Outcomekind::Missing), 8);
        }
        const Runtally &tally = fixture.run.Tally();
        QCOMPARE(fixture.view.runbegins, 1);
        QCOMPARE(fixture.view.runends, 1);
        QCOMPARE(tally.total, total);
        QCOMPARE(tally.done, total);
        // The texts are ordered as Counts() orders them; the failed count is the alarm.
        QStringList expected = summary.split(QStringLiteral(" · "));
        // Both lists are sorted before they are compared, so this test checks which parts appear
        // and with what counts, but not their order. The summaries test below compares the order
        // as well.
        QStringList got = Joined(tally.Summary()).split(QStringLiteral(" · "));
        expected.sort();
        got.sort();
        QCOMPARE(got, expected);
    }

    // The headline follows from the numbers: fewer done than total reads as cancelled, even with
    // failures among them. A complete run reads as failed when it has failures and neither a
    // stored nor a present image, so "FFF" fails but "PFF" is done. The stored count is given even
    // when it is 0, except under the failed headline, which says so itself; other outcomes with a
    // count of 0 are left out.
    void summaries_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("done");
        // One letter per outcome: S stored, P present, M missing on the server, O out of size,
        // N not an image, F failed.
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<QString>("summary");
        // clang-format off
        QTest::newRow("everything failed reads as a failure")
            << qint64(3) << qint64(3) << "FFF" << "!Fehlgeschlagen: nichts gespeichert · !3 Fehler";
        QTest::newRow("a mixed run is done, its failures in red")
            << qint64(3) << qint64(3) << "SSF" << "Fertig: 3 von 3 · 2 gespeichert · !1 Fehler";
        QTest::newRow("a cancelled run says how far it came")
            << qint64(10) << qint64(4) << "SSSS" << "Abgebrochen nach 4 von 10 · 4 gespeichert";
        // With 0 of 0 the run is complete, not cancelled, and without a failure it cannot read as
        // failed.
        QTest::newRow("nothing to do is no failure")
            << qint64(0) << qint64(0) << "" << "Fertig: 0 von 0 · 0 gespeichert";
        QTest::newRow("a re-run where all is present")
            << qint64(4) << qint64(4) << "PPPP" << "Fertig: 4 von 4 · 0 gespeichert · 4 vorhanden";
        QTest::newRow("a run over gaps only")
            << qint64(3) << qint64(3) << "MMM" << "Fertig: 3 von 3 · 0 gespeichert · 3 fehlen";
        // 181 present and 19 missing make the full 200, so nothing is left over that could have
        // failed.
        QTest::newRow("present images and gaps are no failure")
            << qint64(200) << qint64(200) << QString(181, u'P') + QString(19, u'M')
            << "Fertig: 200 von 200 · 0 gespeichert · 181 vorhanden · 19 fehlen";
        QTest::newRow("gaps and stored images")
            << qint64(4) << qint64(4) << "SMSM" << "Fertig: 4 von 4 · 2 gespeichert · 2 fehlen";
        QTest::newRow("a run cancelled with Esc before anything was stored")
            << qint64(200) << qint64(2) << "MF" << "Abgebrochen nach 2 von 200 · 0 gespeichert · 1 fehlen · !1 Fehler";
        QTest::newRow("connection failures and present images: the run is not failed")
            << qint64(3) << qint64(3) << "PFF" << "Fertig: 3 von 3 · 0 gespeichert · 1 vorhanden · !2 Fehler";
        QTest::newRow("every outcome once")
            << qint64(6) << qint64(6) << "SPMONF"
            << "Fertig: 6 von 6 · 1 gespeichert · 1 vorhanden · 1 fehlen · 1 übersprungen · 1 nicht gefunden · !1 Fehler";
        // clang-format on
    }
    void summaries() {
        QFETCH(qint64, total);
        QFETCH(qint64, done);
        QFETCH(QString, outcomes);
        QFETCH(QString, summary);
        // Each letter of the outcomes column stands for one image, which lets a row describe a
        // whole run in a short string.
        const QMap<QChar, Outcomekind> kinds{{u'S', Outcomekind::Stored},   {u'P', Outcomekind::Present},
                                             {u'M', Outcomekind::Missing},  {u'O', Outcomekind::Outofsize},
                                             {u'N', Outcomekind::Notimage}, {u'F', Outcomekind::Failed}};
        Runtally tally;
        tally.Begin(total);
        for (const QChar letter : outcomes) {
            tally.Count(kinds.value(letter));
            tally.Step();
        }
        tally.done = done;
        QCOMPARE(Joined(tally.Summary()), summary);
    }

    // Where a failure arose is told apart; a stop of the program's own is no Cancel.
    void causesAndStops_data() {
        QTest::addColumn<QString>("causes"); // one letter per failed number: A answer, N network,
                                             // L local, C corrupt
        QTest::addColumn<bool>("serverdown");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<QString>("summary");
        // clang-format off
        QTest::newRow("failures of the server's answers read as before")
            << "AA" << false << qint64(10) << "!Fehlgeschlagen: nichts gespeichert · !2 Fehler";
        QTest::newRow("a folder that cannot be made is no silence of the server")
            << "LLL" << false << qint64(10) << "!Fehlgeschlagen: nichts gespeichert · !3 Fehler (3 Datenträger oder Ordner)";
        QTest::newRow("every cause named with its count")
            << "ANNLC" << false << qint64(10)
            << "!Fehlgeschlagen: nichts gespeichert · !5 Fehler (2 keine Antwort, 1 Datenträger oder Ordner, 1 fehlerhafte Antwort)";
        QTest::newRow("a run the program stopped reads apart from Cancel")
            << "NNNNNNNNNN" << true << qint64(10)
            << "!Abgebrochen: der Server antwortet nicht nach 10 von 50 · 0 gespeichert · !10 Fehler (10 keine Antwort)";
        // clang-format on
    }
    void causesAndStops() {
        QFETCH(QString, causes);
        QFETCH(bool, serverdown);
        QFETCH(qint64, done);
        QFETCH(QString, summary);
        const QMap<QChar, Failurecause> kinds{{u'A', Failurecause::Answer},
                                              {u'N', Failurecause::Network},
                                              {u'L', Failurecause::Local},
                                              {u'C', Failurecause::Corrupt}};
        Runtally tally;
        // Without a server stop the total equals done, so the run counts as complete and the
        // headline depends on the failures alone. With a stop, 10 of 50 leaves the run unfinished,
        // which would read as a plain cancel if the stop were not recorded.
        tally.Begin(serverdown ? 50 : done);
        for (const QChar letter : causes) {
            tally.Count(Outcomekind::Failed, kinds.value(letter));
            tally.Step();
        }
        if (serverdown)
            tally.Stoppedforserver();
        // The rows name just the failures they need, so done is set directly: "AA" gives two
        // outcomes for a run of ten.
        tally.done = done;
        QCOMPARE(Joined(tally.Summary()), summary);
    }

    // A gap-filling run the program stopped says so in its own summary, and the next run's
    // summary knows nothing of it.
    void aStopOfTheProgramsOwnEndsWithItsRun() {
        Fixture fixture;
        fixture.settings.setGapservertext(QStringLiteral("http://127.0.0.1:1")); // nobody listens
        // From 12522 to 12540 makes 19 numbers. The run gives up after ten without an answer,
        // hence 10 of 19, and tells the view once that the server is down.
        fixture.settings.setValueInt(Number::Telestart, 12540);
        fixture.dialogs.answers = {QStringLiteral("0")};
        QCoro::waitFor(fixture.downloader.Fillgaps());
        QCOMPARE(Joined(fixture.run.Tally().Summary()),
                 QStringLiteral("!Abgebrochen: der Server antwortet nicht nach 10 von 19 · 0 gespeichert · "
                                "!10 Fehler (10 keine Antwort)"));
        QCOMPARE(fixture.view.serverdowns, 1);

        // The address now leads to the scripted server and the range shrinks to the one number it
        // serves, so any trace of the earlier stop would stand out in the summary.
        fixture.settings.setGapservertext(fixture.server.Url(QString()));
        fixture.settings.setValueInt(Number::Telestart, 12522);
        fixture.server.Serve(Serverdir + "N00012522.jpg", Answer::Image(Jpegofsize(9000)));
        fixture.dialogs.answers = {QStringLiteral("0")};
        QCoro::waitFor(fixture.downloader.Fillgaps());
        QCOMPARE(Joined(fixture.run.Tally().Summary()), QStringLiteral("Fertig: 1 von 1 · 1 gespeichert"));
        QVERIFY(fixture.view.notes.isEmpty());
    }

    // The rate comes from done and the elapsed milliseconds: 123 in 30 s is 4.1 per second. The
    // remaining 500 - 123 = 377 then need about 92 s, shown as 1:32.
    void progressTextWithRateAndTimeLeft() {
        Runtally tally;
        tally.Begin(500);
        for (int i = 0; i < 97; ++i) {
            tally.Count(Outcomekind::Stored);
            tally.Step();
        }
        for (int i = 0; i < 20; ++i) {
            tally.Count(Outcomekind::Present);
            tally.Step();
        }
        // The outcomes add up to 97 + 20 = 117, so a done of 123 shows that the rate rests on done
        // and not on the counts: 117 would give 3.9.
        tally.done = 123;
        // The decimal comma in "4,1" comes from the default locale. That setting holds for the
        // whole process, so it is put to the C locale again after the comparison.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(tally.Progresstext(30000),
                 QStringLiteral("123 von 500 · 97 gespeichert · 20 vorhanden · 4,1 Bilder/s · noch 1:32"));
        QLocale::setDefault(QLocale::c());
    }
};

// The runs wait for network replies inside waitFor, which needs an application object with an
// event loop, though no window.
QTEST_GUILESS_MAIN(Runtallytest)
#include "tst_runtally.moc"
