// Measuring tool for bench/run: the program's own code paths without a window.
//   orbelin_bench range URL FOLDER FIRST LAST [--stall] [--urlmap] [--smallest KB] [--window] [--connections
//   N] [--cafile FILE]
//                                               range download of NAC numbers FIRST..LAST
//   orbelin_bench path URL FOLDER [--window] [--connections N] [--cafile FILE]
//                                               whole-directory download of the index page at URL
//   orbelin_bench scan FOLDER                   Markfolder over a tree, then Imagepresent lookups
//   orbelin_bench decode FILE...                the preview decode of each file
//   orbelin_bench lists FOLDER                  list export/import over a tree, full-size lists
//   orbelin_bench previewfiles FOLDER           writes large.jpg (4096 x 4096) and bomb.jpg there
//   orbelin_bench preview FILE                  one preview, its time and the process's peak memory
// Each prints "key=value" lines.
#include "app/Wiring.h"
#include "base/Folders.h"
#include "collection/Folderscan.h"
#include "collection/Registry.h"
#include "download/Downloader.h"
#include "download/Preview.h"
#include "download/Runcontrol.h"
#include "download/Runtally.h"
#include "download/Statusview.h"
#include "forms/Numericedit.h"
#include "lists/Listexchange.h"
#include "mainwindow/Orbelindownloadermain.h"
#include "mainwindow/Protokollfenster.h"
#include "net/Http.h"
#include "settings/Einstellungenorbelindownloader.h"
#include "settings/Numbersearch.h"
#include "settings/Plainsettings.h"
#include "support/Recordingdialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

double Cpums() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0 +
           usage.ru_stime.tv_usec / 1000.0;
}

double Peakmb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double Residentmb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

// Takes what a run reports, as the window would, without painting it (the run object counts).
class Quietview : public Statusview {
public:
    void Mark(int, const QColor &) override {}
    void Clearmarks() override {}
    void Setdownloadurl(const QString &) override {}
    void Setstatus2(const QString &) override {}
    void Protocol(const QString &) override {}
    // Failures other than a missing number go to the error output: a measurement with them
    // measures something else.
    void Protocol(const QString &line, const QColor &colour) override {
        static const QRegularExpression missing(QStringLiteral(" HTTP/[0-9.]+ 404 "));
        if (colour == Outcome::Failed && !line.contains(missing))
            std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    void Showpicture(const QImage &shown) override { picture = shown; }
    QImage picture;
};

// Trusts the certificates in file for every TLS connection of this process.
void Trust(const QString &file) {
    qputenv("SSL_CERT_FILE", file.toLocal8Bit());
}

// What a range measurement is asked for, from the options after URL FOLDER FIRST LAST.
struct Rangeoptions {
    bool stall = false;  // time the event loop's longest silence (a 1 ms timer, which costs CPU)
    bool urlmap = false; // "URL auf Dir abbilden" ticked: presence tests over the whole tree
    int smallest = -1;   // the size window's lower bound in KB (the setting's default otherwise)
    bool window = false; // through the real main window, painted on the offscreen platform
    int connections = 1; // the Verbindungen setting

    bool Parse(const QStringList &options) {
        for (int i = 0; i < options.size(); ++i) {
            if (options[i] == QLatin1String("--stall"))
                stall = true;
            else if (options[i] == QLatin1String("--urlmap"))
                urlmap = true;
            else if (options[i] == QLatin1String("--window"))
                window = true;
            else if (options[i] == QLatin1String("--smallest") && i + 1 < options.size())
                smallest = options[++i].toInt();
            else if (options[i] == QLatin1String("--connections") && i + 1 < options.size())
                connections = options[++i].toInt();
            else if (options[i] == QLatin1String("--cafile") && i + 1 < options.size())
                Trust(options[++i]); // a benchmark server's own certificate
            else
                return false;
        }
        return true;
    }
};

void Pointsettings(Settingsvalues &settings, const QStringList &args, const Rangeoptions &options) {
    settings.setUrltext(args.value(0));
    settings.setVerzeichnistext(args.value(1));
    settings.setValueInt(Number::Telestart, args.value(2).toInt());
    settings.setValueInt(Number::Teleend, args.value(3).toInt());
    settings.setValueInt(Number::Timeout, 10000);
    if (options.smallest >= 0)
        settings.setValueInt(Number::Kleiner, options.smallest);
    settings.setValueInt(Number::Verbindungen, options.connections);
}

// The event loop's longest silence while it runs: a 1 ms timer that should fire every
// millisecond; the longest gap between its ticks, over every Start to Stop.
struct Stallprobe {
    QElapsedTimer ticks;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer timer;
    Stallprobe() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = ticks.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void Start() {
        ticks.start();
        last = 0;
        timer.start();
    }
    void Stop() { timer.stop(); }
};

// Runs one range and prints its figures. counted() gives the numbers done so far, run()
// starts the range and ends when it has ended.
int Measurerange(const Rangeoptions &options, const int &count, const std::function<int()> &counted,
                 const std::function<void()> &run, const Runtally &tally) {
    // The event loop's longest silence, timed only when asked: its ticks cost CPU time.
    Stallprobe probe;

    double middle = 0;
    // The time of the first and of the last thousand places, sampled: the cost of a place
    // must not grow with the places behind it.
    QElapsedTimer wall;
    const int block = count > 0 ? std::min(1000, std::max(1, count / 4)) : 1000;
    qint64 firstbegin = -1, firstend = -1, lastbegin = -1, lastend = -1;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const int done = counted();
        if (count > 0 && done >= count / 2 && middle == 0)
            middle = Residentmb();
        const qint64 now = wall.nsecsElapsed();
        if (firstbegin < 0 && done >= 1)
            firstbegin = now;
        if (firstend < 0 && done >= 1 + block)
            firstend = now;
        if (lastbegin < 0 && done > block && done >= count - block - 1)
            lastbegin = now;
        if (lastend < 0 && lastbegin >= 0 && done >= count - 1)
            lastend = now;
    });
    sampler.start(5);

    const double cpu0 = Cpums();
    const double resident0 = Residentmb();
    wall.start();
    if (options.stall)
        probe.Start();
    run();
    probe.Stop();
    if (lastend < 0)
        lastend = wall.nsecsElapsed();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = Cpums() - cpu0;
    const int stored = int(tally.stored);
    const int missing = int(tally.missing + tally.notimage + tally.failed);
    std::printf("stored=%d\nmissing=%d\nseconds=%.3f\nimages_per_second=%.1f\ncpu_ms_per_image=%.3f\n"
                "cpu_ms_per_number=%.3f\npeak_mb=%.1f\nresident_start_mb=%.1f\nresident_middle_mb=%.1f\n"
                "resident_end_mb=%.1f\n",
                stored, missing, seconds, stored / seconds, cpu / std::max(1, stored),
                cpu / std::max(1, count), Peakmb(), resident0, middle, Residentmb());
    if (options.stall)
        std::printf("longest_stall_ms=%.1f\n", probe.longest / 1e6);
    if (firstend > firstbegin && lastend > lastbegin)
        std::printf("first_block_ms_per_place=%.3f\nlast_block_ms_per_place=%.3f\n",
                    (firstend - firstbegin) / 1e6 / block, (lastend - lastbegin) / 1e6 / block);
    return stored > 0 ? 0 : 1;
}

int Range(const QStringList &args, const Rangeoptions &options) {
    Plainsettings settings;
    Pointsettings(settings, args, options);
    settings.setUrlmap(options.urlmap);
    Quietview view;
    Recordingdialogs dialogs; // answers nothing; a range run asks only after an error
    Runcontrol run(view, dialogs);
    run.Setsettings(&settings);
    Downloader &downloader = *run.Downloads();
    const int count = args.value(3).toInt() - args.value(2).toInt() + 1;
    return Measurerange(
        options, count, [&] { return int(run.Tally().done); },
        [&] { QCoro::waitFor(downloader.Downloadrange(Camera::Nac)); }, run.Tally());
}

// The program's windows as a person runs them: the main window with its strip, labels and
// preview, the settings dialog holding the values, and the protocol window (hidden, as it
// mostly is) taking every line; the settings file in a folder of its own.
struct Benchwindows {
    QTemporaryDir settingsfolder;
    std::unique_ptr<Torbelindownloader> window;
    std::unique_ptr<Teinstellungsformular> settings;
    Tprotokollfenster protocol;

    Benchwindows(const QStringList &args, const Rangeoptions &options) {
        Programfolders().Settingsfolder = settingsfolder.path() + u'/';
        Programfolders().Settingsfile = Programfolders().Settingsfolder + QStringLiteral("orbelin_bench.ini");
        window = std::make_unique<Torbelindownloader>();
        settings = std::make_unique<Teinstellungsformular>(window.get());
        window->Setsettings(settings.get());
        Wireprotocol(*window, protocol);
        Pointsettings(*settings, args, options);
        settings->Urlmap->setChecked(options.urlmap);
        window->show();
        QCoreApplication::processEvents();
    }
    ~Benchwindows() {
        settings.reset(); // a child of the window, gone before it
        window.reset();
    }
    Benchwindows(const Benchwindows &) = delete;
    Benchwindows &operator=(const Benchwindows &) = delete;

    // Gives the command to the window and waits for the run's end.
    void Run(const std::function<void(Torbelindownloader &)> &command) {
        QEventLoop wait;
        QObject::connect(window.get(), &Torbelindownloader::Runfinished, &wait, &QEventLoop::quit);
        command(*window);
        wait.exec();
    }
};

// The same range through the windows.
int Windowrange(const QStringList &args, const Rangeoptions &options) {
    Benchwindows windows(args, options);
    const int count = args.value(3).toInt() - args.value(2).toInt() + 1;
    return Measurerange(
        options, count, [&] { return int(windows.window->Tally().done); },
        [&] { windows.Run([](Torbelindownloader &window) { window.Downloadtelebutclick(Camera::Nac); }); },
        windows.window->Tally());
}

// The whole-directory download of the index page at URL through the windows.
int Windowpath(const QStringList &args, const Rangeoptions &options) {
    Benchwindows windows({args.value(0), args.value(1), QStringLiteral("0"), QStringLiteral("0")}, options);
    int count = 0; // the number of links, known once the page is read
    return Measurerange(
        options, count,
        [&] {
            count = std::max(count, int(windows.window->Tally().total));
            return int(windows.window->Tally().done);
        },
        [&] { windows.Run([](Torbelindownloader &window) { window.Downloadpathclick(); }); },
        windows.window->Tally());
}

// Closes the settings dialog TIMES times, each close writing its files (settings, lists,
// protocol), and prints the event loop's longest silence from each close until the dialog is
// gone, and the longest close.
int Settingsclose(const QStringList &args) {
    const int times = std::max(1, args.value(0).toInt());
    QTemporaryDir images;
    Benchwindows windows({QStringLiteral("http://127.0.0.1:1/raw/"), images.path() + u'/',
                          QStringLiteral("1"), QStringLiteral("1")},
                         Rangeoptions());
    Stallprobe probe;
    qint64 slowest = 0;
    for (int i = 0; i < times; ++i) {
        windows.settings->show();
        QCoreApplication::processEvents();
        windows.settings->Telestart->setValueInt(i + 1); // a new value each time
        windows.window->Runs().Protocol(QStringLiteral("Zeile %1").arg(i));
        QElapsedTimer close;
        close.start();
        probe.Start();
        windows.settings->close();
        while (windows.settings->isVisible())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.Stop();
        slowest = std::max(slowest, close.nsecsElapsed());
    }
    std::printf("closes=%d\nlongest_stall_ms=%.1f\nlongest_close_ms=%.1f\n", times, probe.longest / 1e6,
                slowest / 1e6);
    return 0;
}

int Scan(const QStringList &args) {
    const QString folder = args.value(0);
    Registry registry;
    int highest = 0;
    QElapsedTimer timer;
    timer.start();
    Markfolder(folder, QStringLiteral("N*.jpg"), true, highest, registry);
    const double markms = timer.nsecsElapsed() / 1e6;
    int marked = 0;
    for (int n = 0; n < Registry::Size; ++n)
        marked += registry.Known(Camera::Nac, n) ? 1 : 0;

    // Imagepresent with Urlmap: the whole tree is searched for each name; half the names exist.
    Plainsettings settings;
    settings.setUrlmap(true);
    settings.setVerzeichnistext(folder);
    const int lookups = 50;
    int found = 0;
    timer.restart();
    for (int i = 0; i < lookups; ++i) {
        const int number = i % 2 == 0 ? highest - i * 97 : 2000000 + i;
        found += Imagepresent(folder, Imagename(u'N', number), settings) ? 1 : 0;
    }
    const double lookupms = timer.nsecsElapsed() / 1e6 / lookups;
    // A run's presence index over the same tree: one scan, then the lookups from memory.
    timer.restart();
    Presenceindex index;
    index.Scan(folder);
    const double indexscanms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    int indexed = 0;
    for (int i = 0; i < 10000; ++i) {
        const int number = i % 2 == 0 ? highest - i : 2000000 + i;
        indexed += index.Contains(Imagename(u'N', number)) ? 1 : 0;
    }
    const double indexus = timer.nsecsElapsed() / 1e3 / 10000;
    // The number search buttons of the settings dialog over the same tree.
    timer.restart();
    const int gap = Findgap(folder, u'N', 0);
    const int top = Findhighest(folder, u'N', 0);
    const double searchms = timer.nsecsElapsed() / 1e6 / 2;
    std::printf(
        "marked=%d\nhighest=%d\nmarkfolder_ms=%.1f\nlookups=%d\nfound=%d\nimagepresent_ms_per_lookup=%.3f\n"
        "numbersearch_ms=%.1f\nnumbersearch_gap=%d\nnumbersearch_top=%d\nindex_scan_ms=%.1f\n"
        "index_us_per_lookup=%.2f\nindex_found=%d\n",
        marked, highest, markms, lookups, found, lookupms, searchms, gap, top, indexscanms, indexus, indexed);
    return 0;
}

int Decode(const QStringList &files) {
    const double cpu0 = Cpums();
    QElapsedTimer timer;
    timer.start();
    qint64 pixels = 0;
    for (const QString &file : files)
        pixels += Previewjpeg(file).width();
    std::printf("files=%lld\ndecode_ms_per_file=%.3f\ndecode_cpu_ms_per_file=%.3f\n", (long long)files.size(),
                timer.nsecsElapsed() / 1e6 / std::max<qsizetype>(1, files.size()),
                (Cpums() - cpu0) / std::max<qsizetype>(1, files.size()));
    return pixels > 0 ? 0 : 1;
}

int Lists(const QStringList &args) {
    const QString folder = args.value(0);
    Registry registry;
    Plainsettings settings;
    settings.setVerzeichnistext(folder);
    Recordingdialogs dialogs;
    Listexchange lists(registry, settings, dialogs);
    QElapsedTimer timer;

    // "Export Datei" over the tree: both scans and both lists.
    dialogs.answers = {folder + Listexchange::Naclist};
    timer.start();
    QCoro::waitFor(lists.Exportlists());
    const double exportms = timer.nsecsElapsed() / 1e6;
    dialogs.answers = {folder + Listexchange::Naclist};
    timer.restart();
    QCoro::waitFor(lists.Importlists(false));
    const double importms = timer.nsecsElapsed() / 1e6;

    // Lists of the full range: 1,000,001 bytes written, 1,000,000 read back.
    registry.Flags(Camera::Nac).fill('\1');
    const QString full = folder + QStringLiteral("full.bin");
    timer.restart();
    Writeflags(full, registry, Camera::Nac, Registry::Highestnumber);
    const double writems = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const qint64 read = Readflags(full, registry, Camera::Nac);
    const double readms = timer.nsecsElapsed() / 1e6;
    QFile::remove(full);

    // "Export Verzeichnisinformationen" over the tree, both files written.
    dialogs.answers = {folder, folder + QStringLiteral("nacinfo.bin"),
                       folder + QStringLiteral("wacinfo.bin")};
    timer.restart();
    QCoro::waitFor(lists.Exportinformation());
    const double informationms = timer.nsecsElapsed() / 1e6;
    for (const char *name : {"nacliste.bin", "wacliste.bin", "nacinfo.bin", "wacinfo.bin"})
        QFile::remove(folder + QLatin1String(name));

    std::printf(
        "export_ms=%.1f\nimport_ms=%.1f\nfull_write_ms=%.1f\nfull_read_ms=%.1f\nfull_read_bytes=%lld\n"
        "information_export_ms=%.1f\nerrors=%lld\n",
        exportms, importms, writems, readms, (long long)read, informationms,
        (long long)dialogs.Told(Recordingdialogs::Box::Error).size());
    return dialogs.Told(Recordingdialogs::Box::Error).isEmpty() ? 0 : 1;
}

int Previewfiles(const QStringList &args) {
    const QString folder = args.value(0);
    QImage large(4096, 4096, QImage::Format_Grayscale8);
    for (int y = 0; y < large.height(); ++y) {
        uchar *row = large.scanLine(y);
        for (int x = 0; x < large.width(); ++x)
            row[x] = uchar((x * 7 + y * 13) % 251);
    }
    if (!large.save(folder + QStringLiteral("large.jpg"), "JPEG", 85))
        return 1;
    // A small picture whose frame header claims 60000 x 60000 pixels.
    QImage small(16, 16, QImage::Format_Grayscale8);
    small.fill(128);
    QByteArray bomb;
    QBuffer buffer(&bomb);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPEG");
    const qsizetype frame = bomb.indexOf("\xFF\xC0");
    if (frame < 0)
        return 1;
    bomb[frame + 5] = char(0xEA);
    bomb[frame + 6] = char(0x60);
    bomb[frame + 7] = char(0xEA);
    bomb[frame + 8] = char(0x60);
    QFile file(folder + QStringLiteral("bomb.jpg"));
    return file.open(QIODevice::WriteOnly) && file.write(bomb) == bomb.size() ? 0 : 1;
}

int Preview(const QStringList &args) {
    QElapsedTimer timer;
    timer.start();
    QString outcome = QStringLiteral("shown");
    try {
        const QImage picture = Previewjpeg(args.value(0));
        outcome = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
    } catch (const std::exception &error) {
        outcome = QStringLiteral("refused");
    }
    std::printf("preview_ms=%.1f\npreview_peak_mb=%.1f\npreview_outcome=%s\n", timer.nsecsElapsed() / 1e6,
                Peakmb(), qPrintable(outcome));
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    // Only the window measurement needs a GUI; the others stay free of its memory.
    const bool window =
        std::any_of(argv + 1, argv + argc, [](const char *arg) { return std::strcmp(arg, "--window") == 0; });
    if (window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(window ? new QApplication(argc, argv)
                                                         : new QCoreApplication(argc, argv));
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    Rangeoptions options;
    if (command == QLatin1String("range") && args.size() >= 4 && options.Parse(args.mid(4)))
        return options.window ? Windowrange(args.mid(0, 4), options) : Range(args.mid(0, 4), options);
    if (command == QLatin1String("path") && args.size() >= 2 && options.Parse(args.mid(2)) && options.window)
        return Windowpath(args.mid(0, 2), options);
    if (command == QLatin1String("settingsclose") && !args.isEmpty() && window)
        return Settingsclose(args);
    if (command == QLatin1String("scan") && args.size() == 1)
        return Scan(args);
    if (command == QLatin1String("decode") && !args.isEmpty())
        return Decode(args);
    if (command == QLatin1String("lists") && args.size() == 1)
        return Lists(args);
    if (command == QLatin1String("previewfiles") && args.size() == 1)
        return Previewfiles(args);
    if (command == QLatin1String("preview") && args.size() == 1)
        return Preview(args);
    std::fprintf(stderr, "usage: orbelin_bench range URL FOLDER FIRST LAST [--stall] [--urlmap] [--smallest "
                         "KB] [--window] [--connections N] [--cafile FILE] |\n"
                         "       path URL FOLDER --window [--connections N] [--cafile FILE] |\n"
                         "       settingsclose TIMES --window |\n"
                         "       scan FOLDER | decode FILE... | lists FOLDER |\n"
                         "       previewfiles FOLDER | preview FILE\n");
    return 2;
}
