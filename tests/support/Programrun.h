#pragma once
// The program run from the command line on a settings folder of its own, against a scripted
// server, into a real folder. PROGRAM names the program file.
#include "base/Imagenames.h"
#include "support/Fixtures.h"
#include "support/Scriptedserver.h"
#include "support/Tempfolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <sys/resource.h>

inline const QString Serverdir = QStringLiteral("/raw/");

struct Fixture {
    Scriptedserver server;
    Tempfolder folder;
    QProcess program;
    QString out, err;
    // The program speaks the language of its locale; the texts checked here are German.
    QString locale = QStringLiteral("de_DE.UTF-8");
    // When above 0, no file of the program may grow past this many bytes (ulimit -f).
    rlim_t filesizelimit = 0;

    Fixture() {
        for (int number = 1; number <= 6; ++number)
            if (number != 3)
                server.Serve(Serverdir + Imagename(u'N', number), Answer::Image(Jpegofsize(7000 + number)));
        Settings(folder("Bilder/"), 1, 6);
        folder.Makefolder(QStringLiteral("Bilder"));
        folder.Write(QStringLiteral("set/orbelindownloader.list"), "keep\r\n");
    }
    void Settings(const QString &verzeichnis, int telestart, int teleend) {
        folder.Write(
            QStringLiteral("set/orbelindownloader.ini"),
            QStringLiteral("[einstellungsformular]\r\nWidth=532\r\nSektionVorhanden=1\r\ntelestart=%1\r\n"
                           "teleend=%2\r\nurl=%3\r\nverzeichnis=%4\r\nwwstart=0\r\nwwend=0\r\nkleiner=6\r\n"
                           "groesser=200\r\nurlmap=0\r\ntimeout=1000\r\nverbindungen=1\r\n[Check]\r\n"
                           "WroteSuccesful=1\r\n")
                .arg(telestart)
                .arg(teleend)
                .arg(server.Url(Serverdir), verzeichnis)
                .toUtf8());
    }
    // Starts the program; the test's event loop serves the scripted server meanwhile.
    void Start(QStringList arguments) { Start(program, arguments, QStringLiteral("set")); }
    // The same on another process and settings folder.
    void Start(QProcess &process, QStringList arguments, const QString &settingsdir) {
        arguments << QStringLiteral("--settings-dir") << folder(settingsdir);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.insert(QStringLiteral("LANG"), locale);
        environment.insert(QStringLiteral("LC_ALL"), locale);
        process.setProcessEnvironment(environment);
        const rlim_t limit = filesizelimit;
        process.setChildProcessModifier([limit] {
            if (limit > 0) {
                const rlimit bound{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &bound);
            }
        });
        process.start(QStringLiteral(PROGRAM), arguments);
        QVERIFY(process.waitForStarted());
    }
    int Wait() {
        QSignalSpy finished(&program, &QProcess::finished);
        if (program.state() != QProcess::NotRunning && !finished.wait(60000))
            return -1;
        out = QString::fromLocal8Bit(program.readAllStandardOutput());
        err = QString::fromLocal8Bit(program.readAllStandardError());
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
    int Run(const QStringList &arguments) {
        Start(arguments);
        return Wait();
    }
    // The lines of the settings file, whatever their line ends.
    QStringList Ini(const QString &name = QStringLiteral("set/orbelindownloader.ini")) const {
        return QString::fromUtf8(folder.Read(name)).remove(u'\r').split(u'\n');
    }
    // The protocol lines without the times of the Start and Ende lines.
    static QStringList Untimed(QStringList lines) {
        for (QString &line : lines)
            if (line.startsWith(QStringLiteral("Start: ")) || line.startsWith(QStringLiteral("Ende: ")))
                line = line.section(u' ', 0, 0);
        return lines;
    }
};
