#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Runs without a window: "--run nac|wac|url|gaps" runs one command with the saved settings
// and ends with its exit status. The same run object, registry, lists and files as the
// window; answers that a window would ask for come from the options.

// The exit statuses of a command-line run.
enum Exitstatus : int {
    Exitok = 0,        // the run ended without a failure
    Exitfailures = 1,  // some images failed
    Exitusage = 2,     // wrong options, or settings a run cannot use (no folder, no URL)
    Exitstopped = 3,   // SIGINT or SIGTERM ended it after the current image
    Exitlocked = 4,    // another program works on the same settings folder
    Exitnetwork = 5,   // some images failed because the server gave no answer (and none locally)
    Exitlocal = 6,     // some images failed on the disk or in the folder
    Exitratelimit = 7, // the server asked to wait longer than a run waits, or too often
};

class Runtally;
// The status of a run that ended as tally says: a local failure first (the person can mend
// it), then a server that did not answer, then any failure.
int Exitstatusof(const Runtally &tally);

struct Commandoptions {
    QString command; // nac, wac, url or gaps; empty when --set alone is asked
    int follow = 0;  // nac, wac: follow the server, ending after this many missing numbers
    std::optional<int> gapshighest;
    std::optional<QString> gapsserver;
    QList<std::pair<QString, QString>> sets; // --set KEY=VALUE, in their order
    std::optional<int> connections;
    QString settingsdir; // empty: the usual settings folder
    bool quiet = false;
    int waitseconds = 0; // for another program's lock
};

// The options after the program name, or why they are wrong.
struct Parsedoptions {
    std::optional<Commandoptions> options;
    QString error;
};
Parsedoptions Parsecommandline(const QStringList &arguments);

// Whether the arguments ask for a run without a window (--run or --set).
bool Commandlinerun(int argc, char *argv[]);
// The run: sets up its own QCoreApplication; returns the exit status.
int Runcommandline(int argc, char *argv[]);

// The help text of --help.
QString Helptext();
