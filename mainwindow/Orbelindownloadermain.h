#pragma once
#include "base/Imagenames.h"
#include "download/Runcontrol.h"
#include "download/Runtally.h"
#include "download/Statusview.h"
#include "forms/Windowdialogs.h"
#include "mainwindow/Picturearea.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class Captionlabel;
class QLabel;
class QProgressBar;
class QPushButton;
class Settingsvalues;
class Statusstrip;

// The main window: menu, the 512 x 512 image area, the status strip, the two labels and the
// cancel button. It hands its commands to its Runcontrol (which owns the known-image registry,
// the protocol, the HTTP client for images and the runs) and shows what the runs report.
class Torbelindownloader : public QMainWindow, public Statusview {
    Q_OBJECT
public:
    explicit Torbelindownloader(QWidget *parent = nullptr);
    ~Torbelindownloader() override;

    // The settings the runs read and write, known once the settings dialog exists.
    void Setsettings(Settingsvalues *settings);
    // While no server URL or download folder is set, the empty image area says what to do
    // first; called again when either changes.
    void Showidlehint();
    static QString Idlehint();
    // The boxes and choosers the window and its runs show: its own, unless others are given
    // (while no run is active).
    Dialogs &Boxes() const { return m_run.Boxes(); }
    void Usedialogs(Dialogs &dialogs) { m_run.Usedialogs(dialogs); }

    // The list commands of the "Datei" menu, built outside the window: each item is enabled
    // once its command is given, and runs like a download, one command at a time.
    struct Listcommands {
        std::function<QCoro::Task<>()> exportlists, importlists, exportinformation, importinformation;
    };
    void Setlistcommands(const Listcommands &commands);

    Registry &Knownimages() { return m_run.Knownimages(); }
    // The window's commands: one at a time, their protocol and their end.
    Runcontrol &Runs() { return m_run; }
    bool Running() const { return m_run.Running(); }

    // Statusview: the strip, the labels, the protocol and the image area.
    void Mark(int row, const QColor &colour) override;
    void Clearmarks() override;
    void Setdownloadurl(const QString &text) override;
    void Setstatus2(const QString &text) override;
    void Protocol(const QString &line) override;
    void Protocol(const QString &line, const QColor &colour) override;
    void Showpicture(const QImage &picture) override;
    void Outcome(int row, const QString &name, Outcomekind kind, Failurecause cause) override;
    void Runbegin(qint64 total) override;
    void Runstep() override;
    void Runend() override;
    void Runnote(const QString &note) override;
    // A note of the start (the settings are not locked) in the status bar until the first run.
    void Startnote(const QString &note);

    // Handlers, named after their menu items and controls.
    void Downloadtelebutclick(Camera camera);
    void Downloadpathclick();
    void Lckenfllen1Click();
    // The range download that follows the server past the end number and into its next directory.
    void Followclick(Camera camera);
    void Exportdateinamen1Click();
    void Importdateinamenclick();
    void Exportverzeichnisinformationen1Click();
    void Importverzeichnisinformationen1Click();
    void Normalermodus1Click();
    void Cancelbutclick();
    void Beenden1Click();
    // "Download-Ordner öffnen": the run's download folder in the desktop's file manager.
    void Opendownloadfolder();
    void Einstellungen2Click();
    void Hilfe2Click();
    QCoro::Task<> Ffnebilddatei1Click();
    // Shows any picture file Qt can read, halved when wide; throws Error.
    void Openpicture(const QString &path);

    // Controls, public for the tests that look at the window as a user would.
    Picturearea *Image1 = nullptr;
    Statusstrip *Status = nullptr;
    Captionlabel *Status2 = nullptr;
    Captionlabel *Downloadurl = nullptr;
    QPushButton *cancelbut = nullptr;
    // The status bar under the designed client area: a run's progress, then its summary.
    QProgressBar *Runprogress = nullptr;
    Captionlabel *Runstate = nullptr; // counts and time while a run is active
    QLabel *Runtext = nullptr;        // the summary of the last run
    QLabel *Registrynote = nullptr;   // the runs fetch only an exported tree's numbers
    const Runtally &Tally() const { return m_run.Tally(); }

signals:
    // A run has ended (after its last protocol line).
    void Runfinished();
    // "Einstellungen" was chosen: the settings dialog is to be shown.
    void Settingsrequested();
    // "Info" was chosen: the info dialog is to be shown.
    void Inforequested();
    // "Neue Version holen" was chosen: the update check is to run.
    void Updaterequested();
    // "Protokoll anzeigen" was chosen: the protocol window is to be shown.
    void Protocolrequested();
    // The window has closed for good: the program ends.
    void Closedforgood();
    // A protocol line was written; colour is invalid for lines that report no outcome.
    // A protocol line with its outcome's colour and word (for a screen reader; empty for a line
    // that reports no outcome).
    void Protocolappended(const QString &line, const QColor &colour, const QString &outcome);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void Buildcontrols();
    void Buildmenu();
    QAction *Additem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut);
    // Runs one command at a time: while it runs, the run commands are disabled.
    void Startrun(const std::function<QCoro::Task<>()> &run);
    void Showrunning(bool running);
    // Saves the placement and writes the protocol; the texts of what failed.
    QStringList Formclose();
    // Shows what failed at the close, then closes for good.
    QCoro::Task<> Closeaftererrors(QStringList errors);

    void Showtally();
    // What the runs report reaches the controls at most once per frame: a run reports
    // hundreds of numbers a second, and laying out and painting captions, strip and counts
    // for each would cost more than the numbers themselves. The first change after a quiet
    // frame shows at once; the end of a run shows whatever still waits.
    void Showsoon();
    void Showpending();
    // The status bar says while the registry holds an exported tree's picture.
    void Showregistry();
    static constexpr int Frameinterval = 16; // milliseconds
    struct Pendingdisplay {
        std::optional<QString> downloadurl;
        std::optional<QString> status2;
        std::optional<QImage> picture;
        bool tally = false; // the strip keeps its own changes
    };
    Pendingdisplay m_pending;
    QTimer m_frame;
    QElapsedTimer m_lastshown;

    bool m_tallying = false;                  // between Runbegin and Runend
    std::optional<Outcomekind> m_lineoutcome; // the outcome whose protocol line comes next
    bool m_hinting = false;
    Settingsvalues *m_settings = nullptr;
    Windowdialogs m_boxes{this};
    Runcontrol m_run{*this, m_boxes};
    QString m_picturefolder; // where the picture chooser opens
    QList<QAction *> m_runcommands;
    Listcommands m_listcommands;
    QAction *m_exportlists = nullptr;
    QAction *m_importlists = nullptr;
    QAction *m_exportinformation = nullptr;
    QAction *m_importinformation = nullptr;
    bool m_closeconfirmed = false; // the close ran its steps and showed their errors
};
