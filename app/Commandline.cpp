/*
 * Runs one download command without a window and turns its result into an exit status.
 * Runcommandline sets the order: parse the arguments, obtain the settings lock, read the settings
 * and apply --set, import the lists, run the command on an event loop, save what the run changed.
 * Each stage can end the program early, and a wrong call ends it before the lock is asked for.
 * Consoleview and Consoledialogs take the place of the window's display and boxes. Signals set a
 * flag and nothing more; the waiting for the lock and a timer during the run read it.
 */
#include "app/Commandline.h"

#include "app/Language.h"
#include "app/Startup.h"

#include "base/Addresses.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Folders.h"
#include "base/Imagenames.h"
#include "base/Tasks.h"
#include "base/Texthelpers.h"
#include "download/Downloader.h"
#include "download/Runcontrol.h"
#include "download/Runtally.h"
#include "download/Statusview.h"
#include "lists/Listexchange.h"
#include "settings/Historyfiles.h"
#include "settings/Plainsettings.h"
#include "settings/Settingsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// The whole text is one translation key, so changing a single character here loses its translation
// until that is updated too. Options, ranges and exit statuses named here have to be kept in step
// with Parsecommandline and Exitstatusof by hand.
QString Helptext() {
    return QCoreApplication::translate(
        "Commandline",
        "Aufruf: orbelindownloader [--help] [--version] [Qt-Optionen]\n"
        "        orbelindownloader --run nac|wac|url|gaps [--follow] [--follow-misses K]\n"
        "                          [--gaps-highest NN] [--gaps-server URL] [--connections N]\n"
        "                          [--set SCHLÜSSEL=WERT]... [--settings-dir ORDNER]\n"
        "                          [--wait SEKUNDEN] [--quiet]\n"
        "        orbelindownloader --set SCHLÜSSEL=WERT... [--settings-dir ORDNER]\n\n"
        "Lädt die Rohbilder der Kameras einer Raumsonde von ihrem Bildserver in einen\n"
        "Ordner. Im Programmfenster nehmen die Einstellungen (Strg+E) die Adresse eines\n"
        "Serververzeichnisses und den Download-Ordner auf; ohne Fenster --set.\n\n"
        "  -h, --help          diese Hilfe zeigen und beenden\n"
        "  -v, --version       die Version zeigen und beenden\n"
        "  --run BEFEHL        ohne Fenster einen Befehl mit den gespeicherten Einstellungen\n"
        "                      ausführen: nac (NAC Bilder), wac (WAC Bilder), url (Ganze URL),\n"
        "                      gaps (Lücken füllen)\n"
        "  --follow            bei nac und wac: über die Endnummer hinaus weiterladen, bis\n"
        "                      K Nummern in Folge fehlen, dann im nächsten nummerierten\n"
        "                      Serververzeichnis weiter, solange es antwortet\n"
        "  --follow-misses K   so viele fehlende Nummern in Folge beenden --follow (Vorgabe 20)\n"
        "  --gaps-highest NN   bei gaps: das höchste Serververzeichnis (sonst die Vorgabe)\n"
        "  --gaps-server URL   bei gaps: dieser Server statt des eingestellten, nicht gespeichert\n"
        "  --connections N     Verbindungen für diesen Lauf (1 bis 16), nicht gespeichert\n"
        "  --set SCHLÜSSEL=WERT  eine Einstellung speichern wie im Einstellungsfenster\n"
        "                      (url, verzeichnis, telestart, teleend, wwstart, wwend, kleiner,\n"
        "                      groesser, urlmap, timeout, verbindungen, lueckenserver); mehrmals\n"
        "                      möglich, ohne --run endet das Programm danach\n"
        "  --settings-dir DIR  die Einstellungen in DIR statt im üblichen Ordner\n"
        "  --wait SEKUNDEN     so lange warten, wenn ein anderes Programm dieselben\n"
        "                      Einstellungen benutzt (Vorgabe 0)\n"
        "  --quiet             nichts ausgeben, wenn der Lauf ohne Fehler endet; sonst nur\n"
        "                      Fehler und die Zusammenfassung auf der Fehlerausgabe\n\n"
        "Nach dem Lauf stehen die weitergerückten Startnummern in den Einstellungen und das\n"
        "Protokoll in der .erg-Datei. Eine Startnummer rückt nie über ein Bild hinaus, das\n"
        "nicht geholt werden konnte. Rückgabewerte: 0 ohne Fehler, 1 einige Bilder\n"
        "fehlgeschlagen, 2 falscher Aufruf oder unbrauchbare Einstellungen, 3 durch SIGINT\n"
        "oder SIGTERM nach dem laufenden Bild beendet, 4 ein anderes Programm benutzt\n"
        "dieselben Einstellungen, 5 Bilder fehlgeschlagen, weil der Server nicht\n"
        "antwortete, 6 Bilder fehlgeschlagen am Datenträger oder Ordner, 7 der Server bat\n"
        "länger als 5 Minuten oder zum vierten Mal zu warten.\n");
}

// Stops at the first error and returns it with options left empty; options are filled in at the
// very end, after the checks across several arguments. A repeated option overrides the earlier
// one, except --set, which collects.
Parsedoptions Parsecommandline(const QStringList &arguments) {
    Parsedoptions parsed;
    Commandoptions options;
    // Reads the argument after i and moves i past it on success. On failure i still points to the
    // option, so the message can name it: "--wait x" is answered with --wait and the range 0 to
    // 86400.
    auto number = [&parsed](const QStringList &args, qsizetype &i, int lowest,
                            int highest) -> std::optional<int> {
        int value = 0;
        // The test of the size stands first, so an option at the very end never reads past the
        // list.
        if (i + 1 >= args.size() || !Strtoint(args[i + 1], value) || value < lowest || value > highest) {
            parsed.error = QCoreApplication::translate("Commandline", "%1 braucht eine Zahl von %2 bis %3")
                               .arg(args[i])
                               .arg(lowest)
                               .arg(highest);
            return std::nullopt;
        }
        ++i;
        return value;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Without a following argument the condition fails and the option ends up in the last
        // branch as an unknown one. The same holds for the other options that take a text.
        if (argument == QLatin1String("--run") && i + 1 < arguments.size()) {
            options.command = arguments[++i];
        } else if (argument == QLatin1String("--follow")) {
            // Keeps a count given earlier: "--follow-misses 5 --follow" stays at 5. In the other
            // order the count replaces the default.
            if (options.follow == 0)
                options.follow = Downloader::Followmisses;
        } else if (argument == QLatin1String("--follow-misses")) {
            const std::optional<int> misses = number(arguments, i, 1, 100000);
            if (!misses)
                return parsed;
            // A count on its own switches following on, as follow is then above 0.
            options.follow = *misses;
        } else if (argument == QLatin1String("--gaps-server") && i + 1 < arguments.size()) {
            options.gapsserver = arguments[++i];
            if (!Webaddress(*options.gapsserver)) {
                parsed.error = QCoreApplication::translate("Commandline", "--gaps-server braucht eine http- "
                                                                          "oder https-Adresse");
                return parsed;
            }
        } else if (argument == QLatin1String("--set") && i + 1 < arguments.size()) {
            const QString setting = arguments[++i];
            const qsizetype equals = setting.indexOf(u'=');
            // Covers both a missing equals sign (-1) and an empty key (0).
            if (equals <= 0) {
                parsed.error = QCoreApplication::translate("Commandline", "--set braucht SCHLÜSSEL=WERT");
                return parsed;
            }
            // Splits at the first equals sign, so "urlmap=a=b" has the key urlmap and the value
            // a=b. The value may be empty.
            options.sets.append({setting.left(equals), setting.mid(equals + 1)});
        } else if (argument == QLatin1String("--gaps-highest")) {
            options.gapshighest = number(arguments, i, 0, 99);
            // Tests whether there is a number, not its value: 0 is a valid answer.
            if (!options.gapshighest)
                return parsed;
        } else if (argument == QLatin1String("--connections")) {
            options.connections = number(arguments, i, 1, Mostconnections);
            if (!options.connections)
                return parsed;
        } else if (argument == QLatin1String("--wait")) {
            // The upper limit also keeps the later multiplication by 1000 within an int: 86400
            // becomes 86400000.
            const std::optional<int> seconds = number(arguments, i, 0, 86400);
            if (!seconds)
                return parsed;
            options.waitseconds = *seconds;
        } else if (argument == QLatin1String("--settings-dir") && i + 1 < arguments.size()) {
            options.settingsdir = arguments[++i];
        } else if (argument == QLatin1String("--quiet")) {
            options.quiet = true;
        } else {
            parsed.error = QCoreApplication::translate("Commandline", "unbekannte Angabe: %1").arg(argument);
            return parsed;
        }
    }
    static const QStringList commands{QStringLiteral("nac"), QStringLiteral("wac"), QStringLiteral("url"),
                                      QStringLiteral("gaps")};
    // An empty command is accepted if there is at least one --set; a misspelled command is refused
    // even then.
    if (!commands.contains(options.command) && !(options.command.isEmpty() && !options.sets.isEmpty())) {
        parsed.error = QCoreApplication::translate("Commandline", "--run braucht nac, wac, url oder gaps");
        return parsed;
    }
    // Can be judged only after the loop, because --follow may stand before --run.
    if (options.follow > 0 && options.command != QLatin1String("nac") &&
        options.command != QLatin1String("wac")) {
        parsed.error =
            QCoreApplication::translate("Commandline", "--follow gilt für --run nac und --run wac");
        return parsed;
    }
    parsed.options = options;
    return parsed;
}

// Works on the raw arguments, so it needs no Qt application object. The match is exact and at any
// position: "--run=nac" does not count.
bool Commandlinerun(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--run") == 0 || std::strcmp(argv[i], "--set") == 0)
            return true;
    return false;
}

namespace {
void Printline(std::FILE *stream, const QString &text) {
    // Converted to the encoding of the locale for the terminal. Flushing keeps lines on the output
    // and the error output in their order when both go to the same place.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// What a run shows on a terminal: one progress line redrawn in place; in a pipe or a file one
// line per protocol line, in the protocol's words. The summary ends either.
class Consoleview : public Statusview {
public:
    Consoleview(bool quiet, bool terminal) : m_quiet(quiet), m_terminal(terminal) {}

    void Mark(int, const QColor &) override {}
    void Clearmarks() override {}
    void Setdownloadurl(const QString &) override {}
    void Setstatus2(const QString &) override {}
    // Three cases: in a pipe or file each line is printed; on a terminal none is, as the progress
    // line stands there; in quiet mode a line is kept if Outcome has just announced a failure. The
    // exchange clears the mark, so one failure keeps one line.
    void Protocol(const QString &line) override {
        if (!m_quiet && !m_terminal)
            Printline(stdout, line);
        else if (m_quiet && std::exchange(m_failure, false))
            m_failures << line;
    }
    void Outcome(int, const QString &, Outcomekind kind, Failurecause) override {
        // Any other outcome clears the mark, so a later line is not taken for a failure's.
        m_failure = kind == Outcomekind::Failed; // its line follows
    }
    // Quiet: the failure lines of a run whose status is not 0, then its summary, on the error
    // output.
    void Tellfailures() const {
        for (const QString &line : m_failures)
            Printline(stderr, line);
        Printline(stderr, m_summary);
    }
    // The run object's tally, which this view renders.
    void Render(const Runtally *tally) { m_tally = tally; }
    // Render must have been called before, since the progress and the summary read the tally
    // through a pointer that starts out null.
    void Runbegin(qint64) override {
        // Never reset: Runcommandline uses it to tell a run that took place from a command refused
        // before it began.
        m_began = true;
        m_tallying = true;
        Showprogress();
    }
    void Runstep() override {
        if (!m_tallying)
            return;
        Showprogress();
    }
    void Runend() override {
        // A second end without a new begin is ignored, so the summary is not printed twice.
        if (!m_tallying)
            return;
        m_tallying = false;
        // Returns to the start of the line and erases it, so the summary does not follow the
        // remains of the progress text.
        if (m_terminal && !m_quiet)
            std::fputs("\r\x1b[K", stdout);
        QStringList parts;
        for (const Runtally::Part &part : m_tally->Summary())
            parts << part.text;
        // Kept even in quiet mode, where Tellfailures may print it later.
        m_summary = parts.join(QStringLiteral(" · "));
        if (!m_quiet) // quiet: told on the error output when the run's status is not 0
            Printline(stdout, m_summary);
    }
    // Notes appear in quiet mode too, on the error output, so the standard output stays empty.
    void Runnote(const QString &note) override { Printline(m_quiet ? stderr : stdout, note); }
    void Showpicture(const QImage &) override {}

    bool Began() const { return m_began; }

private:
    void Showprogress() {
        if (!m_terminal || m_quiet)
            return;
        // Redrawn at most ten times a second: a terminal is slow to scroll.
        if (m_lastdraw.isValid() && m_lastdraw.elapsed() < 100 && m_tally->done < m_tally->total)
            return;
        // Restarts the interval at each drawing. The timer is invalid before the first one, so
        // that is drawn immediately; the last step is drawn as well, because the interval counts
        // only while done is below total.
        m_lastdraw.start();
        std::fputs(("\r\x1b[K" + m_tally->Progresstext(m_tally->Elapsed())).toLocal8Bit().constData(),
                   stdout);
        // The text has no line end, so without flushing it could stay in the buffer.
        std::fflush(stdout);
    }

    bool m_quiet;
    bool m_terminal;
    bool m_began = false;
    bool m_tallying = false;
    const Runtally *m_tally = nullptr;
    QElapsedTimer m_lastdraw;
    QString m_summary;
    bool m_failure = false; // the next protocol line is a failure's
    QStringList m_failures; // quiet: the failure lines so far
};

// The boxes of a run without a window: a message goes to the error stream, a question is
// answered No (the designed run goes on), the gap answer comes from --gaps-highest, choosers
// are cancelled.
class Consoledialogs : public Dialogs {
public:
    explicit Consoledialogs(std::optional<int> gapshighest) : m_gapshighest(gapshighest) {}

    QCoro::Task<> Tell(Kind kind, QString message) override {
        // Counts real errors alone; if no run began, the count decides between Exitusage and
        // Exitok.
        if (kind == Kind::Error)
            ++errors;
        // The boxes break lines with a carriage return, which on a terminal would overwrite the
        // start of the line.
        Printline(stderr, message.replace(u'\r', u' '));
        co_return;
    }
    QCoro::Task<bool> Ask(QString question) override {
        // The answer is printed behind the question, so the output shows what was decided.
        Printline(stderr, question + u' ' + QCoreApplication::translate("Commandline", "Nein"));
        co_return false;
    }
    QCoro::Task<std::optional<QString>> Input(QString caption, QString prompt, QString text) override {
        (void)caption;
        // Without --gaps-highest the suggested text is printed and returned, as if the person had
        // accepted it unchanged.
        if (m_gapshighest)
            co_return QString::number(*m_gapshighest);
        Printline(stderr, prompt + QLatin1Char(' ') + text);
        co_return text;
    }
    QCoro::Task<std::optional<QString>> Openfile(Filechoice choice) override {
        (void)choice;
        // No value is what a cancelled chooser returns.
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> Savefile(Filechoice choice) override {
        (void)choice;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> Choosefolder(QString title, QString root, QString start) override {
        (void)title, (void)root, (void)start;
        co_return std::nullopt;
    }
    void Beginbusy() override {}
    void Endbusy() override {}

    int errors = 0;

private:
    std::optional<int> m_gapshighest;
};

// A signal handler may portably write an object of this type. Volatile makes each poll read it
// anew.
volatile std::sig_atomic_t stopsignal = 0;
// Does no more than set the flag, since neither Qt nor stdio may be called from a signal handler.
extern "C" void Stophandler(int) {
    stopsignal = 1;
}

QCoro::Task<> Startupimport(Listexchange *lists) {
    co_await lists->Importlists(true);
}
} // namespace

namespace {
// The settings of the run: the file's, with --set applied and saved as the dialog saves them.
// The exit status when they cannot be had.
std::optional<int> Preparesettings(const Commandoptions &options, const QString &file,
                                   Plainsettings &settings) {
    const bool present = Readsettingsfile(file, settings);
    // A missing file is accepted if --set is present, so a first configuration can be made without
    // the window.
    if (!present && options.sets.isEmpty()) {
        Printline(stderr, QStringLiteral("orbelindownloader: ") +
                              QCoreApplication::translate(
                                  "Commandline", "keine Einstellungen in %1; bitte zuerst im "
                                                 "Programmfenster einstellen (Strg+E) oder mit --set")
                                  .arg(file));
        return Exitusage;
    }
    if (!present)
        Loadhistory(settings, file); // the lists as a first start of the dialog has them
    // Applied in the order given, so a later value for the same key wins. The first refused one
    // ends the program before saving, and the file keeps its old content.
    for (const auto &[key, value] : options.sets) {
        if (const std::optional<QString> wrong = Setsetting(settings, key, value)) {
            Printline(stderr, QStringLiteral("orbelindownloader: --set: ") + *wrong);
            return Exitusage;
        }
    }
    // A plain --run writes nothing at this point; its save follows after the run.
    if (options.sets.isEmpty())
        return std::nullopt;
    try {
        Savesettingsfile(file, settings, Settingkeys());
    } catch (const std::exception &error) {
        Printline(stderr, Errortext(error));
        return Exitlocal;
    }
    return std::nullopt;
}
} // namespace

// The order of the tests is the ranking: one local failure among many network failures gives
// Exitlocal. The rate limit comes after both and before other failures, and it counts even if no
// image failed.
int Exitstatusof(const Runtally &tally) {
    if (tally.Failures(Failurecause::Local) > 0)
        return Exitlocal;
    if (tally.Failures(Failurecause::Network) > 0)
        return Exitnetwork;
    if (tally.ratelimited)
        return Exitratelimit;
    return tally.failed > 0 ? Exitfailures : Exitok;
}

int Runcommandline(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    // Before the parsing, whose error messages are already translated.
    Uselanguage();
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const Parsedoptions parsed = Parsecommandline(arguments);
    if (!parsed.options) {
        Printline(stderr, QStringLiteral("orbelindownloader: ") + parsed.error);
        Printline(stderr, QCoreApplication::translate("Commandline", "Mehr mit --help."));
        return Exitusage;
    }
    const Commandoptions &options = *parsed.options;
    // A stop asked while waiting for another program's lock ends the program as one asked
    // during the run does.
    std::signal(SIGINT, Stophandler);
    // Both signals share one handler, so either ends the program the same way.
    std::signal(SIGTERM, Stophandler);
    // The last argument lets the waiting be broken off by a signal. The wait is passed in
    // milliseconds.
    const Startup startup =
        Startprogram(options.settingsdir, options.waitseconds * 1000, [] { return stopsignal != 0; });
    if (startup.lock == Startup::Lock::Stopped)
        return Exitstopped;
    if (startup.lock == Startup::Lock::Busy) {
        Printline(stderr, QStringLiteral("orbelindownloader: ") +
                              QCoreApplication::translate(
                                  "Commandline", "ein anderes Programm benutzt die Einstellungen in %1")
                                  .arg(startup.folder));
        return Exitlocked;
    }
    // Unlike the other states handled here this one does not end the program; it goes on after the
    // note.
    if (startup.lock == Startup::Lock::Unusable)
        Printline(stderr, QStringLiteral("orbelindownloader: ") + startup.note);
    const Foldervalues &folders = Programfolders();

    Plainsettings settings;
    if (const std::optional<int> refused = Preparesettings(options, folders.Settingsfile, settings))
        return *refused;
    if (options.command.isEmpty())
        return Exitok; // --set alone

    // Asks about the standard output, where the progress is drawn; a redirected error output makes
    // no difference.
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    // The view, the boxes and the settings are declared before run and lists, which are given
    // them, so they are destroyed after both.
    Consoleview view(options.quiet, terminal);
    Consoledialogs dialogs(options.gapshighest);
    Runcontrol run(view, dialogs);
    // A second step because each needs the other: the view exists before the run, and the tally
    // belongs to the run.
    view.Render(&run.Tally());
    run.Setsettings(&settings);
    Listexchange lists(run.Knownimages(), settings, dialogs);
    // A list not exported yet is no error here: the protocol says so.
    lists.Missinglist = [&run](const QString &path) {
        run.Protocol(QStringLiteral("Datei %1 gibt es noch nicht: keine Nummer daraus bekannt").arg(path));
    };
    // Blocks until the import is done, so the known images are in place before the command starts.
    QCoro::waitFor(Startupimport(&lists));
    // Has to stay after Preparesettings: set earlier, the value for this one run would be saved
    // together with the --set values.
    if (options.connections)
        settings.setValueInt(Number::Verbindungen, *options.connections);
    if (options.gapsserver)
        settings.setGapservertext(*options.gapsserver);

    bool stopped = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &run, [&run, &stopped] {
        // The timer keeps firing after the signal; stopped makes sure the run is cancelled once.
        if (stopsignal && !stopped) {
            stopped = true;
            run.Cancel(); // after the current image, as the window's Cancel
        }
    });
    // A signal is noticed within about 50 ms, provided the event loop is running.
    watch.start(50);

    Downloader *downloads = run.Downloads();
    downloads->Unattended = true;
    const QString &command = options.command;
    const int follow = options.follow;
    // Not a coroutine itself but a function that hands on the task of the chosen command. Parsing
    // lets four names through, so what is left at the end is gaps.
    const Runcontrol::Command start = [downloads, command, follow]() -> QCoro::Task<> {
        if (command == QLatin1String("nac"))
            return downloads->Downloadrange(Camera::Nac, follow);
        if (command == QLatin1String("wac"))
            return downloads->Downloadrange(Camera::Wac, follow);
        if (command == QLatin1String("url"))
            return downloads->Downloadpath();
        return downloads->Fillgaps();
    };
    QEventLoop loop;
    // Connected before Start, so the end of a short run is not missed.
    QObject::connect(&run, &Runcontrol::Finished, &loop, &QEventLoop::quit);
    // A command refused at once (a box about the settings) has ended before the loop.
    if (run.Start(start) && run.Running())
        loop.exec();
    watch.stop();

    // Done after a stop or failed images as well, so the progress made is kept. Runkeys instead of
    // Settingkeys selects what is written. A failure here outranks every status below.
    try {
        Savesettingsfile(folders.Settingsfile, settings, Runkeys());
    } catch (const std::exception &error) {
        Printline(stderr, Errortext(error));
        return Exitlocal; // the settings folder takes no file
    }
    // Ahead of the tally: a stopped run reports Exitstopped even if images failed before it.
    if (stopped)
        return Exitstopped;
    // The command was refused before any run began, so the tally says nothing; an error box means
    // unusable settings.
    if (!view.Began())
        return dialogs.errors > 0 ? Exitusage : Exitok;
    const int status = Exitstatusof(run.Tally());
    // In quiet mode a run without failures leaves no summary; otherwise the collected lines and
    // the summary follow now, once the status is known.
    if (options.quiet && status != Exitok)
        view.Tellfailures();
    return status;
}
