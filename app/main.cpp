#include "Buildsettings.h"
#include "about/Info.h"
#include "about/Version.h"
#include "app/Commandline.h"
#include "app/Language.h"
#include "app/Startup.h"
#include "app/Wiring.h"
#include "base/Diskthreads.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "lists/Listexchange.h"
#include "mainwindow/Orbelindownloadermain.h"
#include "mainwindow/Protokollfenster.h"
#include "settings/Einstellungenorbelindownloader.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
// --help and --version answer on the terminal, before anything needs a display.
bool Answeredoption(int argc, char *argv[], int &status) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            const QCoreApplication core(argc, argv);
            Uselanguage();
            std::fputs(Helptext().toLocal8Bit().constData(), stdout);
            status = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("orbelindownloader %d.%d.%d.%d\n", Buildsettings::Versionmajor,
                        Buildsettings::Versionminor, Buildsettings::Versionrelease,
                        Buildsettings::Versionbuild);
            status = 0;
            return true;
        }
    }
    return false;
}
} // namespace

int main(int argc, char *argv[]) {
    Programstart(); // older temporary files are leftovers of a killed program
    // A file-size limit (ulimit -f) makes a write fail with EFBIG, reported for the image as a
    // full disk is, instead of killing the program with a temporary file and its lock left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    int status = 0;
    if (Answeredoption(argc, argv, status))
        return status;
    if (Commandlinerun(argc, argv))
        return Runcommandline(argc, argv); // no window, no display needed
    QApplication application(argc, argv);
    Uselanguage();

    const Startup startup = Startprogram(QString(), 0, nullptr);
    if (startup.lock == Startup::Lock::Busy) {
        QMessageBox::information(nullptr, QCoreApplication::applicationName(),
                                 QCoreApplication::translate("main", "Das Programm läuft schon mit den "
                                                                     "Einstellungen in %1.")
                                     .arg(startup.folder));
        return Exitlocked;
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("org.talmor.Orbelindownloader"));
    QIcon icon;
    for (const char *size : {"16", "32", "48", "64", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);

    // The three program-wide windows, in this order, and the protocol window beside them.
    Torbelindownloader mainwindow;
    Teinstellungsformular settings(&mainwindow);
    Tinfodialog info(&mainwindow);
    Tprotokollfenster protocol(&mainwindow);
    Listexchange lists(mainwindow.Knownimages(), settings, mainwindow.Boxes());
    Wirewindows(mainwindow, settings, lists);
    Wireinfo(mainwindow, info);
    Wireprotocol(mainwindow, protocol);
    settings.FormCreate();

    if (startup.lock == Startup::Lock::Unusable)
        mainwindow.Startnote(startup.note);
    mainwindow.show();
    const int ended = application.exec();
    // Writes still under way end before the program does; their awaiting steps end with them.
    Waitforwrites();
    QCoreApplication::processEvents();
    return ended;
}
