// The main window's controls, status bar and menu, in the order of the window's design.
#include "mainwindow/Orbelindownloadermain.h"

#include "base/Tasks.h"
#include "download/Downloader.h"
#include "download/Outcome.h"
#include "forms/Captionlabel.h"
#include "forms/Clientarea.h"
#include "mainwindow/Picturearea.h"
#include "mainwindow/Statusstrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The run's summary in the status bar speaks as an alert: a screen reader announces it when it
// shows at the end of a run, as it announces a message box.
QAccessibleInterface *Summaryaccessible(const QString &, QObject *object) {
    auto *label = qobject_cast<QLabel *>(object);
    if (!label || label->objectName() != QLatin1String("Runtext") ||
        !qobject_cast<QStatusBar *>(label->parentWidget()))
        return nullptr;
    return new QAccessibleWidget(label, QAccessible::AlertMessage);
}
} // namespace

void Torbelindownloader::Buildcontrols() {
    auto *client = new QWidget(this);
    client->setMinimumWidth(528);

    cancelbut =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Abbrechen"), client);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    cancelbut->setFixedSize(111, 32);
    cancelbut->setEnabled(false); // until a run starts
    connect(cancelbut, &QPushButton::clicked, this, &Torbelindownloader::Cancelbutclick);
    // Esc clicks the cancel button, also when no run is active.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &Torbelindownloader::Cancelbutclick);
    // The desktop's usual keys beside the designed ones: Ctrl+Q ends the program, F1 helps.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, &Torbelindownloader::Beenden1Click);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &Torbelindownloader::Hilfe2Click);

    // The message and the transfer text; names and errors from servers are shown as plain text,
    // never as rich text. The transfer text stands at its place while both fit.
    auto *captions = new Captionrow(159, 208, 23, client);
    Downloadurl = captions->First();
    Downloadurl->setObjectName(QStringLiteral("Downloadurl"));
    Downloadurl->setAccessibleName(tr("Meldung"));
    Status2 = captions->Second();
    Status2->setObjectName(QStringLiteral("Status2"));
    Status2->setAccessibleName(tr("Übertragung"));

    Image1 = new Picturearea(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop); // natural size from the corner, clipped
    Image1->setAccessibleName(tr("Bildvorschau"));
    Image1->setWordWrap(true);
    Image1->setMargin(0);
    Image1->setTextFormat(Qt::PlainText);

    Status = new Statusstrip(client);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAccessibleName(tr("Statusstreifen"));
    Status->setAccessibleDescription(Outcomelegend());

    auto *top = new QHBoxLayout;
    top->setContentsMargins(10, 10, 10, 0);
    top->setSpacing(23);
    top->addWidget(cancelbut, 0, Qt::AlignTop);
    top->addWidget(captions, 1, Qt::AlignTop);

    auto *pictures = new QHBoxLayout;
    pictures->setContentsMargins(0, 0, 0, 0);
    pictures->setSpacing(2);
    pictures->addWidget(Image1);
    pictures->addWidget(Status); // as high as the picture area
    pictures->addStretch(1);

    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *topRow = new QWidget(client);
    topRow->setFixedHeight(60);
    topRow->setLayout(top);
    column->addWidget(topRow);
    column->addLayout(pictures, 1);
    column->addStretch(0);
    // The designed client area; on a small screen the picture area gives way first.
    setCentralWidget(new Clientarea(client, QSize(528, 586), this));

    // Beside the design: a status bar under the client area with a run's progress and summary.
    Runprogress = new QProgressBar(this);
    Runprogress->setObjectName(QStringLiteral("Runprogress"));
    Runprogress->setMaximumWidth(120);
    Runprogress->setTextVisible(false);
    Runprogress->setAccessibleName(tr("Fortschritt"));
    Runprogress->hide();
    Runstate = new Captionlabel(200, this);
    Runstate->setObjectName(QStringLiteral("Runstate"));
    // Two lines, the summary's too: a long line wraps, and the status bar keeps its height
    // between and during runs, so the picture area never shrinks to scrolling.
    Runstate->setTwolines();
    Runstate->setToolTip(Outcomelegend());
    Runstate->setAccessibleName(tr("Stand des Downloads"));
    Runstate->hide();
    // The summary reaches a screen reader as an alert when it shows (its role, below).
    QAccessible::installFactory(Summaryaccessible);
    Runtext = new QLabel(this);
    Runtext->setObjectName(QStringLiteral("Runtext"));
    Runtext->setToolTip(Outcomelegend());
    Runtext->setWordWrap(true);
    Runtext->setFixedHeight(Runstate->sizeHint().height());
    Runtext->hide(); // until there is a summary or a note: an empty alert says nothing
    statusBar()->addWidget(Runprogress);
    statusBar()->addWidget(Runstate, 1);
    statusBar()->addWidget(Runtext, 1);
    // While a directory-information export holds the registry: what the runs fetch.
    Registrynote = new QLabel(this);
    Registrynote->setObjectName(QStringLiteral("Registrynote"));
    Registrynote->setWordWrap(true);
    Registrynote->hide();
    statusBar()->addPermanentWidget(Registrynote);
}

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

    QMenu *datei = bar->addMenu(tr("&Datei"));
    datei->setObjectName(QStringLiteral("Import1"));
    QList<QAction *> later;
    QAction *picture =
        Additem(datei, "Ffnebilddatei1", tr("Öffne Bilddatei"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(picture, &QAction::triggered, this, [this] { Startdetached(Ffnebilddatei1Click()); });
    m_importlists = Additem(datei, "Importdatei1", tr("&Import Datei"), QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(m_importlists, &QAction::triggered, this, &Torbelindownloader::Importdateinamenclick);
    m_exportlists = Additem(datei, "Exportdatei1", tr("&Export Datei"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_exportlists, &QAction::triggered, this, &Torbelindownloader::Exportdateinamen1Click);
    QAction *ignore = Additem(datei, "Ignorieredatei1", tr("Ignoriere &Datei"), none);
    connect(ignore, &QAction::triggered, this, &Torbelindownloader::Normalermodus1Click);
    m_importinformation =
        Additem(datei, "Importverzeichnisinformationen1", tr("Import Verzeichnisinformationen"), none);
    connect(m_importinformation, &QAction::triggered, this,
            &Torbelindownloader::Importverzeichnisinformationen1Click);
    m_exportinformation =
        Additem(datei, "Exportverzeichnisinformationen1", tr("Export Verzeichnisinformationen"), none);
    connect(m_exportinformation, &QAction::triggered, this,
            &Torbelindownloader::Exportverzeichnisinformationen1Click);
    later << m_importlists << m_exportlists << m_importinformation << m_exportinformation;
    datei->addSeparator();
    QAction *protocol = Additem(datei, "Protokollanzeigen1", tr("Protokoll anzeigen"), none);
    connect(protocol, &QAction::triggered, this, &Torbelindownloader::Protocolrequested);
    QAction *folder = Additem(datei, "Downloadordner1", tr("Download-Ordner öffnen"), none);
    connect(folder, &QAction::triggered, this, &Torbelindownloader::Opendownloadfolder);
    QAction *quit = Additem(datei, "Beenden1", tr("&Beenden"), QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(quit, &QAction::triggered, this, &Torbelindownloader::Beenden1Click);

    QMenu *download = bar->addMenu(tr("&Download"));
    download->setObjectName(QStringLiteral("Download1"));
    QAction *nac = Additem(download, "Nacbilder", tr("&NAC Bilder"), QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(nac, &QAction::triggered, this, [this] { Downloadtelebutclick(Camera::Nac); });
    QAction *wac = Additem(download, "Wacbilder", tr("&WAC Bilder"), QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(wac, &QAction::triggered, this, [this] { Downloadtelebutclick(Camera::Wac); });
    QAction *whole = Additem(download, "Ganzeurl1", tr("Ganze &URL"), QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(whole, &QAction::triggered, this, &Torbelindownloader::Downloadpathclick);
    QAction *gaps = Additem(download, "Lckenfllen1", tr("Lücken füllen"), QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(gaps, &QAction::triggered, this, &Torbelindownloader::Lckenfllen1Click);
    // Beside the designed commands: the range download that follows the server past its end.
    download->addSeparator();
    QAction *follownac = Additem(download, "Nacfolgen", tr("NAC Bildern f&olgen"), none);
    follownac->setStatusTip(tr("Lädt ab der NAC Startnummer über die Endnummer hinaus, bis %1 Nummern in "
                               "Folge fehlen, dann im nächsten nummerierten Serververzeichnis weiter")
                                .arg(Downloader::Followmisses));
    connect(follownac, &QAction::triggered, this, [this] { Followclick(Camera::Nac); });
    QAction *followwac = Additem(download, "Wacfolgen", tr("WAC Bildern fo&lgen"), none);
    followwac->setStatusTip(tr("Lädt ab der WAC Startnummer über die Endnummer hinaus, bis %1 Nummern in "
                               "Folge fehlen, dann im nächsten nummerierten Serververzeichnis weiter")
                                .arg(Downloader::Followmisses));
    connect(followwac, &QAction::triggered, this, [this] { Followclick(Camera::Wac); });
    m_runcommands << nac << wac << whole << gaps << follownac << followwac;

    QMenu *settings = bar->addMenu(tr("&Einstellungen"));
    settings->setObjectName(QStringLiteral("Einstellungen1"));
    QAction *open =
        Additem(settings, "Einstellungen2", tr("&Einstellungen"), QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(open, &QAction::triggered, this, &Torbelindownloader::Einstellungen2Click);

    QMenu *help = bar->addMenu(tr("&Hilfe"));
    help->setObjectName(QStringLiteral("Hilfe1"));
    QAction *helpPage = Additem(help, "Hilfe2", tr("&Hilfe"), none);
    connect(helpPage, &QAction::triggered, this, &Torbelindownloader::Hilfe2Click);
    QAction *info = Additem(help, "Info1", tr("&Info"), none);
    connect(info, &QAction::triggered, this, &Torbelindownloader::Inforequested);
    QAction *update = Additem(help, "Neueversionholen1", tr("&Neue Version holen"), none);
    connect(update, &QAction::triggered, this, &Torbelindownloader::Updaterequested);

    // Commands whose runs are not built yet stay visible but cannot be chosen.
    for (QAction *item : later)
        item->setEnabled(false);
}
