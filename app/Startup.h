#pragma once
#include <QString>

#include <functional>
#include <memory>

#include <QLockFile>

// The program's start, the same for the window and the command line, in this order: the
// folder values (and the registration), the lock of the settings folder, the removal of the
// temporary files a killed program left there, and the move of older installations' settings
// files into the program's sub-folder. The lock comes before the rest so that only one
// program moves or cleans up a settings folder.
struct Startup {
    enum class Lock {
        Held,     // this program works on the settings folder
        Unusable, // no lock could be made (a full or read-only folder): the program goes on
        Busy,     // another program holds it
        Stopped,  // a stop was asked for while waiting for another program's lock
    };
    Lock lock = Lock::Unusable;
    QString folder; // the settings folder locked (or not)
    QString note;   // Unusable: why, for the person
    std::unique_ptr<QLockFile> lockfile;
};

// settingsdir: the settings in that folder instead of the usual one (no registration, no
// move); waitms: how long to wait while another program holds the lock; stop: asked while
// waiting, true ends the wait. Needs the application object; sets its name.
Startup Startprogram(const QString &settingsdir, int waitms, const std::function<bool()> &stop);
