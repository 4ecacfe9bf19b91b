/*
 * Builds the downloader's main window and turns its menu items, keys and buttons into runs, while
 * the run control held as a member does the actual running. Commands pass a function to the run
 * control, which signals when running starts or stops and when a run has finished; those signals
 * disable the commands and complete a postponed close. Progress comes back through the display
 * methods: a begin call opens a tally, steps and outcomes feed it, and an end call replaces the
 * live line with a summary. Closing may take several attempts, because a run or error boxes can
 * hold the window open.
 */
#include "download/Orbelindownloadermain.h"

#include "Buildsettings.h"
#include "base/Error.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "base/Tasks.h"
#include "download/Downloader.h"
#include "download/Preview.h"
#include "download/Statusstrip.h"
#include "forms/Captionlabel.h"
#include "forms/Formstore.h"
#include "settings/Settingsvalues.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>

// The order matters: the menu and controls must exist before the run control's signals can change
// them, and FormCreate comes last because it restores the position of a finished window.
Torbelindownloader::Torbelindownloader(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Orbelindownloader"));
    setWindowTitle(QStringLiteral("Orbelin Bilder Downloader"));
    Buildcontrols();
    Buildmenu();
    connect(&m_run, &Runcontrol::Runningchanged, this, &Torbelindownloader::Showrunning);
    connect(&m_run, &Runcontrol::Finished, this, [this] {
        emit Runfinished();
        // Covers a close that closeEvent refused because a run was active. Runfinished goes out
        // first so its listeners still find the window open, and the zero timer lets this signal
        // return to the event loop before close() is called again.
        if (m_run.Closerequested())
            QTimer::singleShot(0, this, &QWidget::close);
    });
    FormCreate();
}

Torbelindownloader::~Torbelindownloader() = default;

void Torbelindownloader::Buildcontrols() {
    auto *client = new QWidget(this);
    // The fixed parts fit inside this minimum: the 60 pixel top row and the 512 pixel picture use
    // 572 of the 586 in height, and the picture with its 2 pixel gap uses 514 of the 528 in width,
    // which leaves 14 for the strip.
    client->setMinimumSize(528, 586);

    cancelbut = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                QStringLiteral("Abbrechen"), client);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    cancelbut->setFixedSize(111, 32);
    connect(cancelbut, &QPushButton::clicked, this, &Torbelindownloader::Cancelbutclick);
    // Esc clicks the cancel button, also when no run is active.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // No context is set here, so Qt's default applies and Esc works only while this window is
    // active. The two shortcuts below are widened to the whole application.
    connect(escape, &QShortcut::activated, this, &Torbelindownloader::Cancelbutclick);
    // The desktop's usual keys beside the designed ones: Ctrl+Q ends the program, F1 helps.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, &Torbelindownloader::Beenden1Click);
    // F1 lives here and the menu's help item is given no key. If both carried it, Qt would treat
    // the key as ambiguous and trigger neither.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &Torbelindownloader::Hilfe2Click);

    // Names and errors from servers are shown as plain text, never as rich text.
    Downloadurl = new Captionlabel(159, client);
    Downloadurl->setObjectName(QStringLiteral("Downloadurl"));
    // The transfer texts grow with the byte counts; the caption widens with them, once.
    Status2 = new Captionlabel(102, client, true, 260);
    Status2->setObjectName(QStringLiteral("Status2"));

    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(512, 512);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop); // natural size from the corner, clipped

    Status = new Statusstrip(client);
    Status->setObjectName(QStringLiteral("Status"));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(10, 10, 10, 0);
    top->setSpacing(23);
    top->addWidget(cancelbut);
    // The stretch factor gives all spare width of the row to the address label, so the button and
    // the transfer text keep their own sizes.
    top->addWidget(Downloadurl, 1);
    top->addWidget(Status2);

    auto *pictures = new QHBoxLayout;
    pictures->setContentsMargins(0, 0, 0, 0);
    pictures->setSpacing(2);
    pictures->addWidget(Image1, 0, Qt::AlignTop);
    pictures->addWidget(Status, 0, Qt::AlignTop);
    pictures->addStretch(1);

    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The row is wrapped in a widget because a layout cannot be given a fixed height itself.
    auto *topRow = new QWidget(client);
    topRow->setFixedHeight(60);
    topRow->setLayout(top);
    column->addWidget(topRow);
    column->addLayout(pictures);
    column->addStretch(1);
    setCentralWidget(client);

    // Beside the design: a status bar under the client area with a run's progress and summary.
    Runprogress = new QProgressBar(this);
    Runprogress->setObjectName(QStringLiteral("Runprogress"));
    Runprogress->setMaximumWidth(120);
    Runprogress->setTextVisible(false);
    Runprogress->hide();
    Runstate = new Captionlabel(200, this);
    Runstate->setObjectName(QStringLiteral("Runstate"));
    Runstate->setToolTip(Outcomelegend());
    // Runstate and Runtext take turns in the same part of the status bar: Runbegin shows the first
    // and hides the second, and Runend reverses that. Both start with the same tooltip, which
    // explains the outcomes.
    Runstate->hide();
    Runtext = new QLabel(this);
    Runtext->setObjectName(QStringLiteral("Runtext"));
    Runtext->setToolTip(Outcomelegend());
    statusBar()->addWidget(Runprogress);
    statusBar()->addWidget(Runstate, 1);
    statusBar()->addWidget(Runtext, 1);
}

// Adds one item to a menu, which owns it. The application-wide context lets its key work while
// another window of the program is in front; an empty key sequence leaves the item without a
// shortcut.
QAction *Torbelindownloader::Additem(QMenu *menu, const char *name, const QString &caption,
                                     const QKeySequence &shortcut) {
    QAction *item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::ApplicationShortcut);
    return item;
}

void Torbelindownloader::Buildmenu() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("Mainmenu1"));
    const QKeySequence none;

    QMenu *datei = bar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Import1"));
    QList<QAction *> later;
    QAction *picture = Additem(datei, "Ffnebilddatei1", QStringLiteral("Öffne Bilddatei"),
                               QKeySequence(Qt::CTRL | Qt::Key_O));
    // The click handler is a coroutine that waits for the file chooser. A signal cannot await it,
    // so it is started detached.
    connect(picture, &QAction::triggered, this, [this] { Startdetached(Ffnebilddatei1Click()); });
    m_importlists =
        Additem(datei, "Importdatei1", QStringLiteral("&Import Datei"), QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(m_importlists, &QAction::triggered, this, &Torbelindownloader::Importdateinamenclick);
    m_exportlists =
        Additem(datei, "Exportdatei1", QStringLiteral("&Export Datei"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_exportlists, &QAction::triggered, this, &Torbelindownloader::Exportdateinamen1Click);
    QAction *ignore = Additem(datei, "Ignorieredatei1", QStringLiteral("Ignoriere &Datei"), none);
    connect(ignore, &QAction::triggered, this, &Torbelindownloader::Normalermodus1Click);
    m_importinformation = Additem(datei, "Importverzeichnisinformationen1",
                                  QStringLiteral("Import Verzeichnisinformationen"), none);
    connect(m_importinformation, &QAction::triggered, this,
            &Torbelindownloader::Importverzeichnisinformationen1Click);
    m_exportinformation = Additem(datei, "Exportverzeichnisinformationen1",
                                  QStringLiteral("Export Verzeichnisinformationen"), none);
    connect(m_exportinformation, &QAction::triggered, this,
            &Torbelindownloader::Exportverzeichnisinformationen1Click);
    // These four need functions that only Setlistcommands supplies, so they are collected here and
    // disabled at the end of this method until then.
    later << m_importlists << m_exportlists << m_importinformation << m_exportinformation;
    datei->addSeparator();
    QAction *protocol = Additem(datei, "Protokollanzeigen1", QStringLiteral("Protokoll anzeigen"), none);
    connect(protocol, &QAction::triggered, this, &Torbelindownloader::Protocolrequested);
    QAction *quit =
        Additem(datei, "Beenden1", QStringLiteral("&Beenden"), QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(quit, &QAction::triggered, this, &Torbelindownloader::Beenden1Click);

    QMenu *download = bar->addMenu(QStringLiteral("&Download"));
    download->setObjectName(QStringLiteral("Download1"));
    QAction *nac =
        Additem(download, "Nacbilder", QStringLiteral("&NAC Bilder"), QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(nac, &QAction::triggered, this, [this] { Downloadtelebutclick(Camera::Nac); });
    QAction *wac =
        Additem(download, "Wacbilder", QStringLiteral("&WAC Bilder"), QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(wac, &QAction::triggered, this, [this] { Downloadtelebutclick(Camera::Wac); });
    QAction *whole =
        Additem(download, "Ganzeurl1", QStringLiteral("Ganze &URL"), QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(whole, &QAction::triggered, this, &Torbelindownloader::Downloadpathclick);
    QAction *gaps =
        Additem(download, "Lckenfllen1", QStringLiteral("Lücken füllen"), QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(gaps, &QAction::triggered, this, &Torbelindownloader::Lckenfllen1Click);
    // Showrunning switches everything in this list off during a run and on again afterwards. A new
    // command that starts a run belongs here; items such as settings, help and protocol are left
    // out and stay usable.
    m_runcommands << nac << wac << whole << gaps;

    QMenu *settings = bar->addMenu(QStringLiteral("&Einstellungen"));
    settings->setObjectName(QStringLiteral("Einstellungen1"));
    QAction *open = Additem(settings, "Einstellungen2", QStringLiteral("&Einstellungen"),
                            QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(open, &QAction::triggered, this, &Torbelindownloader::Einstellungen2Click);

    QMenu *help = bar->addMenu(QStringLiteral("&Hilfe"));
    help->setObjectName(QStringLiteral("Hilfe1"));
    QAction *helpPage = Additem(help, "Hilfe2", QStringLiteral("&Hilfe"), none);
    connect(helpPage, &QAction::triggered, this, &Torbelindownloader::Hilfe2Click);
    QAction *info = Additem(help, "Info1", QStringLiteral("&Info"), none);
    connect(info, &QAction::triggered, this, &Torbelindownloader::Inforequested);
    QAction *update = Additem(help, "Neueversionholen1", QStringLiteral("&Neue Version holen"), none);
    connect(update, &QAction::triggered, this, &Torbelindownloader::Updaterequested);

    // Commands whose runs are not built yet stay visible but cannot be chosen.
    for (QAction *item : later)
        item->setEnabled(false);
}

// Sets the starting state that does not depend on Settingsvalues, which arrives later through
// Setsettings: window position, first folder for the picture chooser, and an empty set of known
// images.
void Torbelindownloader::FormCreate() {
    // The settings files of older installations were moved at the start, before any window.
    const Foldervalues &folders = Programfolders();
    Loadformpos(this, folders.Settingsfile);
    m_picturefolder = folders.Settingsfolder;
    Normalermodus1Click();
}

// Keeps the pointer for Cancelbutclick and passes the same one to the run control, so both work on
// one set of values.
void Torbelindownloader::Setsettings(Settingsvalues *settings) {
    m_settings = settings;
    m_run.Setsettings(settings);
}

void Torbelindownloader::Normalermodus1Click() {
    m_run.Knownimages().Clear();
}

// Only asks the run to stop. The label therefore says that the download is being ended; the actual
// end is reported later by the run control's Finished signal.
void Torbelindownloader::Cancelbutclick() {
    // The button works from construction on, possibly before Setsettings has been called, hence
    // the test.
    if (m_settings)
        m_settings->Comboboxupdate();
    m_run.Cancel();
    Downloadurl->setText(QStringLiteral("Download wird beendet"));
}

void Torbelindownloader::Beenden1Click() {
    close();
}

// Both camera menu items arrive here and differ only in the value captured. The lambda is not a
// coroutine itself: it returns the task made by Downloadrange, so nothing begins until the run
// control calls it.
void Torbelindownloader::Downloadtelebutclick(Camera camera) {
    Startrun([this, camera] { return m_run.Downloads()->Downloadrange(camera); });
}

void Torbelindownloader::Downloadpathclick() {
    Startrun([this] { return m_run.Downloads()->Downloadpath(); });
}

void Torbelindownloader::Lckenfllen1Click() {
    Startrun([this] { return m_run.Downloads()->Fillgaps(); });
}

// Installs the list commands and matches the menu to them. An empty function means that the
// command is not available, so its item stays disabled and is kept out of m_runcommands, where the
// end of the next run would otherwise enable it.
void Torbelindownloader::Setlistcommands(const Listcommands &commands) {
    m_listcommands = commands;
    const std::pair<QAction *, bool> items[] = {{m_exportlists, bool(commands.exportlists)},
                                                {m_importlists, bool(commands.importlists)},
                                                {m_exportinformation, bool(commands.exportinformation)},
                                                {m_importinformation, bool(commands.importinformation)}};
    for (const auto &[item, given] : items) {
        // Both conditions count: a command supplied in the middle of a run stays disabled now, and
        // Showrunning enables it when the run ends.
        item->setEnabled(given && !m_run.Running());
        // Removing before adding keeps each item in the list at most once, however often this
        // method is called.
        m_runcommands.removeAll(item);
        if (given)
            m_runcommands << item;
    }
}

void Torbelindownloader::Exportdateinamen1Click() {
    Startrun(m_listcommands.exportlists);
}

void Torbelindownloader::Importdateinamenclick() {
    Startrun(m_listcommands.importlists);
}

void Torbelindownloader::Exportverzeichnisinformationen1Click() {
    Startrun(m_listcommands.exportinformation);
}

void Torbelindownloader::Importverzeichnisinformationen1Click() {
    Startrun(m_listcommands.importinformation);
}

// The single way from a menu command to the run control. It takes a function and not a task, so
// that choosing a command does not by itself create the work.
void Torbelindownloader::Startrun(const std::function<QCoro::Task<>()> &run) {
    m_run.Start(run); // refused while a command runs: the commands are disabled meanwhile
}

void Torbelindownloader::Showrunning(bool running) {
    for (QAction *command : m_runcommands)
        command->setEnabled(!running);
}

// Decides in stages whether the window may close: first any run must have ended, then the position
// and protocol are saved, and only a save without errors closes at once. Closedforgood is emitted
// only on the two paths that accept the event.
void Torbelindownloader::closeEvent(QCloseEvent *event) {
    if (!m_run.Endforclose()) {
        // The run ends first: the request under way is aborted, nothing is half-written, and
        // the window closes when the run has logged its end.
        event->ignore();
        return;
    }
    // Set once the user has read the save errors. It skips Formclose, since a save that keeps
    // failing would otherwise bring up the boxes at every attempt. The run check above still
    // applies, so a run started in the meantime is ended first.
    if (m_closeconfirmed) {
        event->accept();
        emit Closedforgood();
        return;
    }
    const QStringList errors = Formclose();
    if (errors.isEmpty()) {
        event->accept();
        emit Closedforgood();
        return;
    }
    event->ignore(); // the boxes need the window; it closes once they are read
    Startdetached(Closeaftererrors(errors));
}

// Each save has its own try block, so a failed window position does not cost the protocol. The
// result holds no, one or two messages, and empty means that both saves worked.
QStringList Torbelindownloader::Formclose() {
    QStringList errors;
    try {
        Saveformpos(this, Programfolders().Settingsfile);
    } catch (const std::exception &error) {
        errors << Errortext(error);
    }
    try {
        m_run.Writeprotocol();
    } catch (const std::exception &error) {
        errors << Errortext(error);
    }
    return errors;
}

// The list is taken by value because the coroutine outlives closeEvent, whose local list is gone
// by the time a box has been answered. The boxes appear one after another.
QCoro::Task<> Torbelindownloader::Closeaftererrors(QStringList errors) {
    for (const QString &error : errors)
        co_await Boxes().Tell(Dialogs::Kind::Error, error);
    m_closeconfirmed = true;
    QTimer::singleShot(0, this, &QWidget::close); // not from inside the close that failed
}

void Torbelindownloader::Einstellungen2Click() {
    emit Settingsrequested();
}

void Torbelindownloader::Hilfe2Click() {
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(Buildsettings::Helppage)));
}

QCoro::Task<> Torbelindownloader::Ffnebilddatei1Click() {
    // The chooser offers the picture types Qt can read here.
    QStringList patterns;
    // Builds one pattern per format, so that png and bmp, for example, give the filter "Bilder
    // (*.png *.bmp);;Alle Dateien (*)".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const Dialogs::Filechoice choice{
        .title = QStringLiteral("Öffnen"),
        .folder = m_picturefolder,
        .name = QString(),
        .filter = QStringLiteral("Bilder (%1);;Alle Dateien (*)").arg(patterns.join(u' ')),
        .extension = QString()};
    const std::optional<QString> path = co_await Boxes().Openfile(choice);
    if (!path)
        co_return;
    // Remembered before the picture is opened, so the next chooser starts in this folder even if
    // the file turns out to be unreadable.
    m_picturefolder = QFileInfo(*path).path();
    // C++ does not allow co_await inside a catch block, so the message is carried out of the
    // handler and shown afterwards.
    std::optional<QString> failure;
    try {
        Openpicture(*path);
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    if (failure)
        co_await Boxes().Tell(Dialogs::Kind::Error, *failure);
}

// The preview is made before anything is shown, so if it throws, the picture already on display
// stays and the error goes to the caller.
void Torbelindownloader::Openpicture(const QString &path) {
    Showpicture(Previewpicture(path));
}

void Torbelindownloader::Mark(int row, const QColor &colour) {
    Status->Drawmark(row, colour);
}

// Painting the whole strip in the palette's button colour wipes the marks by making it look like
// an empty control.
void Torbelindownloader::Clearmarks() {
    Status->Fill(palette().color(QPalette::Button));
}

void Torbelindownloader::Setdownloadurl(const QString &text) {
    Downloadurl->setText(text);
}

void Torbelindownloader::Setstatus2(const QString &text) {
    Status2->setText(text);
}

void Torbelindownloader::Protocol(const QString &line) {
    // A default-constructed QColor is invalid, which stands for a line without a colour of its
    // own.
    Protocol(line, QColor());
}

void Torbelindownloader::Protocol(const QString &line, const QColor &colour) {
    emit Protocolappended(line, colour);
}

// The strip notes every outcome, but the tally counts only those between Runbegin and Runend, so a
// late or separate report cannot change a finished summary.
void Torbelindownloader::Outcome(int row, const QString &name, const QColor &colour) {
    Status->Note(row, name, colour);
    if (m_tallying)
        m_tally.Count(colour);
}

// Opens the tally and starts the clock that Showtally reads. Runstep and Runend do nothing unless
// this has been called first.
void Torbelindownloader::Runbegin(qint64 total) {
    m_clock.start();
    m_tally.Begin(total);
    m_tallying = true;
    // QProgressBar works with int, so larger totals are capped: 3000000000 becomes 2147483647, and
    // Runstep caps its value the same way. A total of 0 gives the range 0 to 0, which Qt draws as
    // a busy indicator.
    Runprogress->setRange(0, int(std::min<qint64>(total, INT_MAX)));
    Runprogress->setValue(0);
    Runprogress->show();
    Runtext->hide();
    Runstate->show();
    Showtally();
}

void Torbelindownloader::Runstep() {
    if (!m_tallying)
        return;
    m_tally.Step();
    Runprogress->setValue(int(std::min<qint64>(m_tally.done, INT_MAX)));
    Showtally();
}

// Closes the tally once; a second call returns at the test and leaves the summary alone.
void Torbelindownloader::Runend() {
    if (!m_tallying)
        return;
    m_tallying = false;
    Runprogress->hide();
    Runstate->hide();
    Runtext->show();
    // The summary: the failed count in red; a run that stored nothing because everything
    // failed reads as failed. The texts are the program's own numbers and words.
    QStringList parts;
    for (const Runtally::Part &part : m_tally.Summary())
        parts << (part.alarm
                      ? QStringLiteral("<span style='color:#c00000'>%1</span>").arg(part.text.toHtmlEscaped())
                      : part.text.toHtmlEscaped());
    // The red span needs rich text, which is why each part is escaped first. The format stays set
    // afterwards, so whatever is added to this label must be escaped too.
    Runtext->setTextFormat(Qt::RichText);
    Runtext->setText(parts.join(QStringLiteral(" · ")));
}

// Adds to the summary that Runend wrote. The existing text is already HTML and is taken over
// unchanged; only the new note is escaped. The next Runend replaces the whole text, notes
// included.
void Torbelindownloader::Runnote(const QString &note) {
    Runtext->setText(Runtext->text() + QStringLiteral(" · ") + note.toHtmlEscaped());
}

// Called at the start and after each step, so the line shows the current counts together with the
// milliseconds since Runbegin.
void Torbelindownloader::Showtally() {
    Runstate->setText(m_tally.Progresstext(m_clock.elapsed()));
}

// The picture is not scaled here. Image1 keeps its 512 by 512 size, so of a picture 800 pixels
// wide only the left 512 are visible.
void Torbelindownloader::Showpicture(const QImage &picture) {
    Image1->setPixmap(QPixmap::fromImage(picture));
}
