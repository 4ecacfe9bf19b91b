#include "mainwindow/Orbelindownloadermain.h"

#include "Buildsettings.h"
#include "base/Diskthreads.h"
#include "base/Error.h"
#include "base/Folders.h"
#include "base/Tasks.h"
#include "download/Downloader.h"
#include "download/Preview.h"
#include "forms/Captionlabel.h"
#include "forms/Desktopnote.h"
#include "forms/Formstore.h"
#include "settings/Settingsvalues.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

Torbelindownloader::Torbelindownloader(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Orbelindownloader"));
    setWindowTitle(tr("Orbelin Bilder Downloader"));
    Buildcontrols();
    Buildmenu();
    connect(&m_run, &Runcontrol::Runningchanged, this, &Torbelindownloader::Showrunning);
    m_frame.setSingleShot(true);
    connect(&m_frame, &QTimer::timeout, this, &Torbelindownloader::Showpending);
    connect(&m_run, &Runcontrol::Finished, this, [this] {
        Showpending(); // what the run reported last is on the screen when it ends
        Showregistry();
        // A long run ends while the person works elsewhere: they hear of it.
        if (!isActiveWindow() && !m_run.Closerequested() && Runtext->isVisible())
            Desktopnote(this, windowTitle(),
                        Runtext->text().remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
        emit Runfinished();
        if (m_run.Closerequested())
            QTimer::singleShot(0, this, &QWidget::close);
    });
    FormCreate();
}

Torbelindownloader::~Torbelindownloader() = default;

void Torbelindownloader::FormCreate() {
    // The settings files of older installations were moved at the start, before any window.
    const Foldervalues &folders = Programfolders();
    // A size saved at another scale is not kept where the screen now holds the whole window.
    Loadformpos(this, folders.Settingsfile, sizeHint());
    m_picturefolder = folders.Settingsfolder;
    Normalermodus1Click();
}

void Torbelindownloader::Setsettings(Settingsvalues *settings) {
    m_settings = settings;
    m_run.Setsettings(settings);
    Showidlehint();
}

void Torbelindownloader::Showidlehint() {
    const bool unset = m_settings && (m_settings->Urltext().trimmed().isEmpty() ||
                                      m_settings->Verzeichnistext().trimmed().isEmpty());
    if (unset == m_hinting)
        return;
    m_hinting = unset;
    if (!Image1->pixmap().isNull())
        return; // a picture stays; the hint is for the empty area
    // The accessible name says what the area is; a screen reader reads the hint as its description.
    Image1->setAccessibleDescription(unset ? Idlehint() : QString());
    if (unset) {
        Image1->setAlignment(Qt::AlignCenter);
        Image1->setText(Idlehint());
    } else {
        Image1->clear();
        Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

QString Torbelindownloader::Idlehint() {
    return tr("Einstellungen öffnen (Strg+E): Server-URL und Download-Verzeichnis wählen");
}

void Torbelindownloader::Showregistry() {
    const QString tree = m_run.Knownimages().Onlytree;
    Registrynote->setText(tree.isEmpty() ? QString()
                                         : tr("Downloads laden nur die Nummern aus %1, bis zu einem Import "
                                              "oder Neustart")
                                               .arg(QDir::toNativeSeparators(tree)));
    Registrynote->setVisible(!tree.isEmpty());
}

void Torbelindownloader::Normalermodus1Click() {
    m_run.Knownimages().Clear();
    Showregistry();
}

void Torbelindownloader::Cancelbutclick() {
    if (m_settings)
        m_settings->Comboboxupdate();
    m_run.Cancel();
    Downloadurl->setText(tr("Download wird beendet"));
}

void Torbelindownloader::Opendownloadfolder() {
    // The run's folder: with Urlmap the sub-folder of the server directory.
    if (!m_settings || m_settings->Verzeichnistext().trimmed().isEmpty())
        return;
    const QString folder = Targetfolder(Downloadfolder(*m_settings), *m_settings);
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QDir(folder).exists() ? folder : Downloadfolder(*m_settings)));
}

void Torbelindownloader::Beenden1Click() {
    close();
}

void Torbelindownloader::Downloadtelebutclick(Camera camera) {
    Startrun([this, camera] { return m_run.Downloads()->Downloadrange(camera); });
}

void Torbelindownloader::Followclick(Camera camera) {
    Startrun([this, camera] { return m_run.Downloads()->Downloadrange(camera, Downloader::Followmisses); });
}

void Torbelindownloader::Downloadpathclick() {
    Startrun([this] { return m_run.Downloads()->Downloadpath(); });
}

void Torbelindownloader::Lckenfllen1Click() {
    Startrun([this] { return m_run.Downloads()->Fillgaps(); });
}

void Torbelindownloader::Setlistcommands(const Listcommands &commands) {
    m_listcommands = commands;
    const std::pair<QAction *, bool> items[] = {{m_exportlists, bool(commands.exportlists)},
                                                {m_importlists, bool(commands.importlists)},
                                                {m_exportinformation, bool(commands.exportinformation)},
                                                {m_importinformation, bool(commands.importinformation)}};
    for (const auto &[item, given] : items) {
        item->setEnabled(given && !m_run.Running());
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

void Torbelindownloader::Startrun(const std::function<QCoro::Task<>()> &run) {
    m_run.Start(run); // refused while a command runs: the commands are disabled meanwhile
}

void Torbelindownloader::Showrunning(bool running) {
    // Nothing to cancel while nothing runs; Esc still runs the cancel steps.
    cancelbut->setEnabled(running);
    for (QAction *command : m_runcommands)
        command->setEnabled(!running);
}

void Torbelindownloader::closeEvent(QCloseEvent *event) {
    if (!m_run.Endforclose()) {
        // The run ends first: the request under way is aborted, nothing is half-written, and
        // the window closes when the run has logged its end.
        event->ignore();
        return;
    }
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

QStringList Torbelindownloader::Formclose() {
    // The program ends: the settings dialog's files, written in the writer thread, come first,
    // so that the placement is written into the file they left.
    Waitforwrites();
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
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const Dialogs::Filechoice choice{.title = tr("Öffnen"),
                                     .folder = m_picturefolder,
                                     .name = QString(),
                                     .filter = tr("Bilder (%1);;Alle Dateien (*)").arg(patterns.join(u' ')),
                                     .extension = QString()};
    const std::optional<QString> path = co_await Boxes().Openfile(choice);
    if (!path)
        co_return;
    m_picturefolder = QFileInfo(*path).path();
    std::optional<QString> failure;
    try {
        Openpicture(*path);
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    if (failure)
        co_await Boxes().Tell(Dialogs::Kind::Error, *failure);
}

void Torbelindownloader::Openpicture(const QString &path) {
    Showpicture(Previewpicture(path));
    Showpending(); // the person's own command: at once
}
