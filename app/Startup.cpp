#include "app/Startup.h"

#include "base/Files.h"
#include "base/Folders.h"
#include "base/Texthelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

namespace {
const QString Title = QStringLiteral("Orbelin Image Downloader");

// The lock, waiting up to waitms for another program; a lock the folder cannot hold is not
// another program.
void Takelock(Startup &startup, const QString &folder, int waitms, const std::function<bool()> &stop) {
    startup.lockfile = std::make_unique<QLockFile>(folder + QStringLiteral("orbelindownloader.lock"));
    QLockFile &lock = *startup.lockfile;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (lock.tryLock(0)) { // a killed program's lock is taken over here
            startup.lock = Startup::Lock::Held;
            return;
        }
        if (lock.error() != QLockFile::LockFailedError) {
            startup.lock = Startup::Lock::Unusable;
            startup.note = QCoreApplication::translate("Startup", "Die Einstellungen in %1 sind nicht "
                                                                  "gesperrt: der Ordner nimmt keine "
                                                                  "Datei auf")
                               .arg(folder);
            startup.lockfile.reset();
            return;
        }
        if (stop && stop()) {
            startup.lock = Startup::Lock::Stopped;
            return;
        }
        const qint64 left = waitms - clock.elapsed();
        if (left <= 0) {
            startup.lock = Startup::Lock::Busy;
            return;
        }
        QThread::msleep(ulong(std::min<qint64>(left, 100)));
    }
}
} // namespace

Startup Startprogram(const QString &settingsdir, int waitms, const std::function<bool()> &stop) {
    Startup startup;
    // Folder values and registration first, under the title the program file gives.
    const QString programPath = QCoreApplication::applicationFilePath();
    Foldervalues &folders = Programfolders();
    folders = Computefolders(programPath, Specialfolder(Specialkind::Appdata),
                             Specialfolder(Specialkind::Personal));
    const bool usual = settingsdir.isEmpty();
    if (usual)
        Registerprogram(folders, programPath, Defaulttitle(programPath));
    QCoreApplication::setApplicationName(Title);

    // The folder the settings live in once the move is done: the program's sub-folder, or the
    // folder asked for.
    QString folder;
    if (usual) {
        const QString target = folders.Settingsfolder + Title;
        folder = QDir().mkpath(target) ? Appendchar(target, QDir::separator()) : folders.Settingsfolder;
    } else {
        folder = Appendchar(QDir(settingsdir).absolutePath(), QDir::separator());
        QDir().mkpath(folder);
    }
    startup.folder = folder;
    Takelock(startup, folder, waitms, stop);
    if (startup.lock == Startup::Lock::Busy || startup.lock == Startup::Lock::Stopped)
        return startup;

    // A program killed while it replaced a settings file left its temporary file behind.
    Removeleftovers(folder, Programstart());
    if (usual) {
        // Settings files of older installations move into the sub-folder before anything
        // reads them.
        Movesettingsatstart(folders, Title, programPath);
    } else {
        folders.Settingsfolder = folder;
        folders.Settingsfile = folder + QFileInfo(folders.Settingsfile).fileName();
    }
    return startup;
}
