/*
 * Drives the run object through whole commands without a window. Start takes a function that
 * returns a coroutine task, lets it run up to its first wait and returns; the event loop then
 * carries it on until Finished is emitted. The tests therefore start a command, wait for that
 * signal and compare what reached the recording view, the dialogs, the scripted server and the
 * protocol file. They also cover the ways a command can end early: a refused address, an escaping
 * exception, and a close during a download or an open box.
 */
#include "base/Error.h"
#include "base/Folders.h"
#include "base/Tasks.h"
#include "download/Downloader.h"
#include "download/Runcontrol.h"
#include "settings/Plainsettings.h"
#include "support/Fixtures.h"
#include "support/Recordingdialogs.h"
#include "support/Recordingview.h"
#include "support/Scriptedserver.h"
#include "support/Tempfolder.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <coroutine>
#include <utility>

using namespace std::chrono_literals;

namespace {
// The run object as a program without a window has it: a recording view and dialogs, plain
// settings pointed at a scripted server and a real folder, the settings file in that folder.
struct Fixture {
    // The settings file and the image folder both lie in the temporary folder, so what a run
    // writes there is removed with the fixture. The range 1 to 3 is the one that Range() asks for
    // unless a test changes it.
    Fixture() {
        Programfolders().Settingsfolder = folder.path();
        Programfolders().Settingsfile = folder.path() + QStringLiteral("orbelindownloader.ini");
        settings.setUrltext(server.Url(QStringLiteral("/raw/")));
        settings.setVerzeichnistext(folder.path() + QStringLiteral("Bilder"));
        settings.setValueInt(Number::Telestart, 1);
        settings.setValueInt(Number::Teleend, 3);
        run.Setsettings(&settings);
    }
    QCoro::Task<> Range() { return run.Downloads()->Downloadrange(Camera::Nac); }

    // The order of the members matters: run refers to view and dialogs and is given the address of
    // settings, so it is declared last, built after them and destroyed before them.
    Scriptedserver server;
    Tempfolder folder;
    Plainsettings settings;
    Recordingview view;
    Recordingdialogs dialogs;
    Runcontrol run{view, dialogs};
};

// Dialogs whose input box stays open until the test answers it.
class Heldinput : public Recordingdialogs {
public:
    // Input suspends on its own awaiter, so the command stands still at this point until Answer()
    // resumes it. The parameters are taken by value and therefore live on in the coroutine while
    // it is suspended.
    QCoro::Task<std::optional<QString>> Input(QString caption, QString prompt, QString text) override {
        struct Gate {
            Heldinput *dialogs;
            // Answering false makes the coroutine suspend on every call, so that await_suspend can
            // hand its handle to the dialogs object.
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { dialogs->m_waiter = waiter; }
            void await_resume() const noexcept {}
        };
        open = true;
        co_await Gate{this};
        open = false;
        co_return co_await Recordingdialogs::Input(caption, prompt, text);
    }
    // Call this only while open is true, since otherwise there is no coroutine to resume. The text
    // is queued first because the resumed Input passes on to the base class, which takes its reply
    // from the answers.
    void Answer(const QString &text) {
        answers << text;
        // The stored handle is cleared before the coroutine resumes: the command runs on inside
        // this call and may open another box, whose handle must not be overwritten afterwards.
        std::exchange(m_waiter, {}).resume();
    }
    bool open = false;

private:
    std::coroutine_handle<> m_waiter;
};

// The short sleep puts the exception after Start has returned, so it surfaces from the event loop
// and a spy's wait() can still catch the Finished signal.
QCoro::Task<> Failafterawait() {
    co_await QCoro::sleepFor(1ms);
    throw Error(QStringLiteral("kaputt"));
}

// The flag is held by a local guard, so the exception unwinds the coroutine and resets it. The
// caller's bool must outlive the task.
QCoro::Task<> Holdflag(bool *flag) {
    Flagscope held(*flag);
    co_await QCoro::sleepFor(1ms);
    throw Error(QStringLiteral("kaputt"));
}
} // namespace

// A command's life without any window: one at a time, its protocol and file, Cancel and the
// close, and what escapes a command.
class Runcontroltest : public QObject {
    Q_OBJECT
private slots:
    // Test mode sends QStandardPaths to separate locations, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only number 1 is served, yet numbers 2 and 3 get their protocol lines too, which makes seven
    // in all. The refused second Start emits nothing, so Runningchanged fires exactly twice, first
    // true and then false.
    void aCommandRunsAloneAndLeavesItsProtocolFile() {
        Fixture fixture;
        fixture.server.Serve(QStringLiteral("/raw/N00000001.jpg"), Answer::Image(Jpegofsize(9000)));
        QSignalSpy running(&fixture.run, &Runcontrol::Runningchanged);
        QSignalSpy finished(&fixture.run, &Runcontrol::Finished);
        QVERIFY(fixture.run.Start([&fixture] { return fixture.Range(); }));
        QVERIFY(fixture.run.Running());
        QVERIFY(!fixture.run.Start([&fixture] { return fixture.Range(); })); // one at a time
        QVERIFY(finished.wait(10000));
        QVERIFY(!fixture.run.Running());
        QCOMPARE(running.count(), 2);
        QCOMPARE(running.value(0).value(0).toBool(), true);
        QCOMPARE(running.value(1).value(0).toBool(), false);
        // The protocol passed through on its way to the view, and reached its file.
        const QStringList lines = fixture.run.Protocollines();
        QCOMPARE(lines, fixture.view.protocol);
        QCOMPARE(lines.size(), 7); // Start, folder, address, three numbers, Ende
        QVERIFY(lines.first().startsWith(QStringLiteral("Start: ")));
        QVERIFY(lines.last().startsWith(QStringLiteral("Ende: ")));
        // The file is UTF-8 with CR LF after every line, the last one included.
        QCOMPARE(fixture.folder.Read("orbelindownloader.erg"), (lines.join("\r\n") + "\r\n").toUtf8());
        QCOMPARE(fixture.view.runbegins, 1);
        QCOMPARE(fixture.view.runends, 1);
    }

    // The query is cut off and the shortened address is written back to the settings with its
    // password, which later requests still need. What is shown or logged gets a copy with the
    // password replaced by three asterisks.
    void aPastedAddressIsCutToItsDirectoryAndItsPasswordHidden() {
        Fixture fixture;
        // A listing's sort link, pasted with a user and a password.
        const QString directory =
            fixture.server.Url(QStringLiteral("/raw/"))
                .replace(QStringLiteral("http://"), QStringLiteral("http://anna:geheim@"));
        fixture.settings.setUrltext(directory + QStringLiteral("?C=M;O=D"));
        fixture.settings.setValueInt(Number::Teleend, 1);
        fixture.server.Serve(QStringLiteral("/raw/N00000001.jpg"), Answer::Image(Jpegofsize(9000)));
        QSignalSpy finished(&fixture.run, &Runcontrol::Finished);
        QVERIFY(fixture.run.Start([&fixture] { return fixture.Range(); }));
        // A command may already have finished when Start returns. Since wait() looks for a further
        // signal, the spy is checked first, or the test would sit out the timeout.
        QVERIFY(!finished.isEmpty() || finished.wait(10000));
        QCOMPARE(fixture.settings.Urltext(), directory);
        QCOMPARE(fixture.server.Requests().value(0).path, QByteArray("/raw/N00000001.jpg"));
        QVERIFY(fixture.folder.Exists(QStringLiteral("Bilder/N00000001.jpg")));
        const QString shown = QString(directory).replace(QStringLiteral(":geheim@"), QStringLiteral(":***@"));
        QCOMPARE(fixture.view.notes, QStringList{"URL gekürzt auf " + shown});
        QCOMPARE(fixture.view.protocol.value(2), "URL: " + shown);
        // Nothing shown or written holds the password.
        const QString everything =
            fixture.view.protocol.join(u'\n') + fixture.view.downloadurlhistory.join(u'\n') +
            fixture.view.notes.join(u'\n') + QString::fromUtf8(fixture.folder.Read("orbelindownloader.erg"));
        QVERIFY2(!everything.contains(QStringLiteral("geheim")), qPrintable(everything));
    }

    // Start itself succeeds, because the address is checked inside the command. The refusal comes
    // before the protocol is begun and before a request is sent, so the error box is the only
    // trace.
    void anAddressWithoutSchemeIsRefused() {
        Fixture fixture;
        fixture.settings.setUrltext(QStringLiteral("640"));
        QSignalSpy finished(&fixture.run, &Runcontrol::Finished);
        QVERIFY(fixture.run.Start([&fixture] { return fixture.Range(); }));
        QVERIFY(!finished.isEmpty() || finished.wait(10000));
        QCOMPARE(fixture.dialogs.Told(Recordingdialogs::Box::Error),
                 QStringList{"Die URL \"640\" ist keine http- oder https-Adresse. Bitte unter Einstellungen "
                             "(Strg+E) die URL eines Serververzeichnisses angeben."});
        QVERIFY(fixture.server.Requests().isEmpty());
        QVERIFY(fixture.view.protocol.isEmpty());
    }

    // Start needs both settings and a callable function. It returns false when either is missing,
    // and the run stays idle.
    void nothingStartsWithoutSettingsOrCommand() {
        Recordingview view;
        Recordingdialogs dialogs;
        Runcontrol run(view, dialogs);
        QVERIFY(!run.Start([] { return Letpendingeventsrun(); }));
        QVERIFY(!run.Running());
        Plainsettings settings;
        run.Setsettings(&settings);
        QVERIFY(!run.Start({}));
    }

    // The command opens the progress and then throws, so it never closes it itself. The run object
    // does that, shows the exception's text once and becomes free for the next command.
    void whatEscapesACommandIsToldAndTheProgressCloses() {
        Fixture fixture;
        QSignalSpy finished(&fixture.run, &Runcontrol::Finished);
        QVERIFY(fixture.run.Start([&fixture]() -> QCoro::Task<> {
            fixture.run.Runbegin(10);
            return Failafterawait();
        }));
        QVERIFY(finished.wait(5000));
        QCOMPARE(fixture.dialogs.Told(Recordingdialogs::Box::Error), QStringList{"kaputt"});
        QCOMPARE(fixture.view.runends, 1); // the progress shows how far the run came
        QVERIFY(!fixture.run.Running());
        QVERIFY(fixture.run.Start([] { return Letpendingeventsrun(); })); // usable again
        QVERIFY(finished.wait(5000));
    }

    // Endforclose returns true when the window may close at once. During a run it returns false,
    // records the request and cancels the command, and the caller has to wait for Finished before
    // asking again.
    void closingDuringARunEndsItAndTellsWhenItHasEnded() {
        Fixture fixture;
        Answer slow = Answer::Image(Jpegofsize(9000));
        slow.delayms = 5000;
        fixture.server.Serve(QStringLiteral("/raw/N00000001.jpg"), slow);
        QSignalSpy finished(&fixture.run, &Runcontrol::Finished);
        QVERIFY(fixture.run.Endforclose()); // nothing runs: the close goes ahead
        QVERIFY(fixture.run.Start([&fixture] { return fixture.Range(); }));
        // The close must fall while a request is under way, so the test waits until the server has
        // seen the first one. The answer is held for 5000 ms, so finishing within 2000 ms proves
        // that the request was aborted.
        QTRY_COMPARE(fixture.server.Requests().size(), 1);
        QVERIFY(!fixture.run.Endforclose());
        QVERIFY(fixture.run.Closerequested());
        QVERIFY(finished.wait(2000));                  // long before the server answers
        QCOMPARE(fixture.server.Requests().size(), 1); // no further number was asked for
        QVERIFY(fixture.run.Protocollines().contains(QStringLiteral("N00000001.jpg Anfrage abgebrochen")));
        QVERIFY(fixture.run.Protocollines().last().startsWith(QStringLiteral("Ende: ")));
        QVERIFY(fixture.run.Endforclose());
    }

    // Cancelling cannot end a command that is waiting in a box, so the close request has to be
    // noticed once the answer arrives. Nothing is fetched then and no progress is opened.
    void aCloseWhileABoxIsOpenKeepsTheWalkFromBeginning() {
        Fixture fixture;
        Heldinput boxes;
        fixture.run.Usedialogs(boxes);
        fixture.settings.setGapservertext(fixture.server.Url(QString()));
        fixture.settings.setValueInt(Number::Wwstart, 1172); // four WAC numbers to walk
        QSignalSpy finished(&fixture.run, &Runcontrol::Finished);
        QVERIFY(fixture.run.Start([&fixture] { return fixture.run.Downloads()->Fillgaps(); }));
        QVERIFY(boxes.open); // "Höchste nummer:"
        QVERIFY(!fixture.run.Endforclose());
        boxes.Answer(QStringLiteral("05"));
        QVERIFY(finished.count() == 1 || finished.wait(5000));
        QVERIFY(fixture.server.Requests().isEmpty()); // gap filling never began
        QCOMPARE(fixture.view.runbegins, 0);
    }

    // A folder of the same name makes opening the file for writing fail. The command still
    // finishes normally, and the view gets a single note.
    void aProtocolFileThatCannotBeWrittenIsNoted() {
        Fixture fixture;
        fixture.folder.Makefolder("orbelindownloader.erg"); // a folder where the file should go
        QSignalSpy finished(&fixture.run, &Runcontrol::Finished);
        QVERIFY(fixture.run.Start([] { return Letpendingeventsrun(); }));
        QVERIFY(finished.wait(5000));
        QCOMPARE(fixture.view.notes.size(), 1);
        QVERIFY2(fixture.view.notes.value(0).startsWith(QStringLiteral("Protokoll nicht gespeichert: ")),
                 qPrintable(fixture.view.notes.value(0)));
    }

    // Nobody awaits a detached task, so its exception goes to the handler as text. The flag is
    // already set when Startdetached returns because the task runs at once up to its first wait.
    void aDetachedTaskReportsWhatEscapesIt() {
        QString reported;
        bool flag = false;
        Startdetached(Holdflag(&flag), [&reported](const QString &failure) { reported = failure; });
        QVERIFY(flag);
        QTRY_COMPARE(reported, QStringLiteral("kaputt"));
        QVERIFY(!flag); // the scope guard reset it on the way out
    }
};

// Timers, signals and the local server need an event loop but no window, so a core application is
// created.
QTEST_GUILESS_MAIN(Runcontroltest)
#include "tst_runcontrol.moc"
