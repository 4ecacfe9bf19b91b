#pragma once
#include "collection/Registry.h"
#include "download/Runtally.h"
#include "download/Statusview.h"
#include "net/Http.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Dialogs;
class Downloader;
class Settingsvalues;

// The life of the program run's commands, with a window or without one: one command at a
// time, Cancel, the close's "end the run first", the protocol of the program run and its
// file after every command. It owns what the runs work on (the known-image registry, the
// HTTP client for images, the download runs) and stands between the runs and the view:
// every report passes through it on its way to the view, the protocol lines are kept here.
// A window forwards its commands here and shows what the view is told.
class Runcontrol : public QObject, public Statusview {
    Q_OBJECT
public:
    Runcontrol(Statusview &view, Dialogs &dialogs);
    ~Runcontrol() override;

    // The settings the runs read and write; the download runs exist once they are known.
    void Setsettings(Settingsvalues *settings);
    // The boxes and choosers the commands show (while no command runs).
    void Usedialogs(Dialogs &dialogs);
    Dialogs &Boxes() const { return *m_dialogs; }

    Registry &Knownimages() { return m_registry; }
    // The download runs, there once the settings are known.
    Downloader *Downloads() const { return m_downloads.get(); }

    // The protocol of the program run, written to the ".erg" file after every command and at
    // the close. Writeprotocol throws Error naming the file.
    const QStringList &Protocollines() const { return m_protocol; }
    void Writeprotocol() const;
    // The write of the protocol file as it stands now, for the writer thread (Inorder).
    std::function<void()> Protocolwrite() const;

    using Command = std::function<QCoro::Task<>()>;
    // Starts command unless a command runs already, the settings are not known yet or no
    // command is given; false then. The command runs on by itself: Finished tells its end.
    bool Start(const Command &command);
    bool Running() const { return m_running; }

    // Cancel (button or Esc): the run under way ends after its current image.
    void Cancel();
    // The program is closing: true when no command runs. Otherwise the run under way ends
    // now (every request aborted, nothing half-written) and false is returned; Finished
    // follows once it has ended, with Closerequested() true.
    bool Endforclose();
    bool Closerequested() const { return m_closerequested; }

    // Statusview: forwarded to the view; protocol lines are kept on their way.
    void Mark(int row, const QColor &colour) override;
    void Clearmarks() override;
    void Setdownloadurl(const QString &text) override;
    void Setstatus2(const QString &text) override;
    void Protocol(const QString &line) override;
    void Protocol(const QString &line, const QColor &colour) override;
    void Outcome(int row, const QString &name, Outcomekind kind, Failurecause cause) override;
    void Runbegin(qint64 total) override;
    void Runstep() override;
    void Runend() override;
    void Runlonger(qint64 total) override;
    void Serverdown() override;
    void Ratelimited() override;

    // The one tally of the run under way or the last one: counted here from what the runs
    // report, rendered by the views (the window's status bar, the command line's lines) when
    // they are told Runbegin, Runstep and Runend.
    const Runtally &Tally() const { return m_tally; }
    void Runnote(const QString &note) override;
    void Showpicture(const QImage &picture) override;

signals:
    // A command started (true) or ended (false): the run commands are disabled meanwhile.
    void Runningchanged(bool running);
    // A command has ended, after its last protocol line, the protocol file and any error box.
    void Finished();

private:
    QCoro::Task<> Awaitcommand(Command command);
    void Makedownloads();

    Statusview &m_view;
    Dialogs *m_dialogs;
    Settingsvalues *m_settings = nullptr;
    Registry m_registry;
    Http m_http;
    std::unique_ptr<Downloader> m_downloads;
    QStringList m_protocol;
    Runtally m_tally;
    bool m_running = false;
    bool m_progressopen = false; // between Runbegin and Runend
    bool m_closerequested = false;
};
