#include "download/Orbelindownloadermain.h"

#include "Buildsettings.h"
#include "app/Error.h"
#include "app/Folders.h"
#include "download/Fetch.h"
#include "download/Preview.h"
#include "download/Statusstrip.h"
#include "settings/Einstellungenorbelindownloader.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

Torbelindownloader::Torbelindownloader(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Orbelindownloader"));
    setWindowTitle(QStringLiteral("Orbelin Bilder Downloader"));
    Buildcontrols();
    Buildmenu();
    Choosepicture = [this] {
        QStringList patterns;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        const QString filter = QStringLiteral("Bilder (%1);;Alle Dateien (*)").arg(patterns.join(u' '));
        return QFileDialog::getOpenFileName(this, QString(), m_picturefolder, filter);
    };
    Showerror = [this](const QString &message) {
        QMessageBox box(QMessageBox::Critical, windowTitle(), message, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    FormCreate();
}

Torbelindownloader::~Torbelindownloader() = default;

void Torbelindownloader::Buildcontrols()
{
    auto *client = new QWidget(this);
    client->setMinimumSize(528, 586);

    cancelbut = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                QStringLiteral("Abbrechen"), client);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    cancelbut->setFixedSize(111, 32);
    connect(cancelbut, &QPushButton::clicked, this, &Torbelindownloader::Cancelbutclick);
    // Esc clicks the cancel button, also when no run is active.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &Torbelindownloader::Cancelbutclick);

    Downloadurl = new QLabel(client);
    Downloadurl->setObjectName(QStringLiteral("Downloadurl"));
    Status2 = new QLabel(client);
    Status2->setObjectName(QStringLiteral("Status2"));
    Status2->setMinimumWidth(102);
    for (QLabel *label : {Downloadurl, Status2})
        label->setTextFormat(Qt::PlainText); // names and errors from servers are never rich text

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
    auto *topRow = new QWidget(client);
    topRow->setFixedHeight(60);
    topRow->setLayout(top);
    column->addWidget(topRow);
    column->addLayout(pictures);
    column->addStretch(1);
    setCentralWidget(client);
}

QAction *Torbelindownloader::Additem(QMenu *menu, const char *name, const QString &caption,
                                     const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::ApplicationShortcut);
    return item;
}

void Torbelindownloader::Buildmenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("Mainmenu1"));
    const QKeySequence none;

    QMenu *datei = bar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Import1"));
    QList<QAction *> later;
    QAction *picture = Additem(datei, "Ffnebilddatei1", QStringLiteral("Öffne Bilddatei"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(picture, &QAction::triggered, this, &Torbelindownloader::Ffnebilddatei1Click);
    later << Additem(datei, "Importdatei1", QStringLiteral("&Import Datei"), QKeySequence(Qt::CTRL | Qt::Key_I));
    later << Additem(datei, "Exportdatei1", QStringLiteral("&Export Datei"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *ignore = Additem(datei, "Ignorieredatei1", QStringLiteral("Ignoriere &Datei"), none);
    connect(ignore, &QAction::triggered, this, &Torbelindownloader::Normalermodus1Click);
    later << Additem(datei, "Importverzeichnisinformationen1", QStringLiteral("Import Verzeichnisinformationen"), none);
    later << Additem(datei, "Exportverzeichnisinformationen1", QStringLiteral("Export Verzeichnisinformationen"), none);
    QAction *quit = Additem(datei, "Beenden1", QStringLiteral("&Beenden"), QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(quit, &QAction::triggered, this, &Torbelindownloader::Beenden1Click);

    QMenu *download = bar->addMenu(QStringLiteral("&Download"));
    download->setObjectName(QStringLiteral("Download1"));
    later << Additem(download, "Nacbilder", QStringLiteral("&NAC Bilder"), QKeySequence(Qt::CTRL | Qt::Key_N));
    later << Additem(download, "Wacbilder", QStringLiteral("&WAC Bilder"), QKeySequence(Qt::CTRL | Qt::Key_W));
    later << Additem(download, "Ganzeurl1", QStringLiteral("Ganze &URL"), QKeySequence(Qt::CTRL | Qt::Key_U));
    later << Additem(download, "Lckenfllen1", QStringLiteral("Lücken füllen"), QKeySequence(Qt::CTRL | Qt::Key_F));

    QMenu *settings = bar->addMenu(QStringLiteral("&Einstellungen"));
    settings->setObjectName(QStringLiteral("Einstellungen1"));
    QAction *open = Additem(settings, "Einstellungen2", QStringLiteral("&Einstellungen"), QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(open, &QAction::triggered, this, &Torbelindownloader::Einstellungen2Click);

    QMenu *help = bar->addMenu(QStringLiteral("&Hilfe"));
    help->setObjectName(QStringLiteral("Hilfe1"));
    QAction *helpPage = Additem(help, "Hilfe2", QStringLiteral("&Hilfe"), none);
    connect(helpPage, &QAction::triggered, this, &Torbelindownloader::Hilfe2Click);
    later << Additem(help, "Info1", QStringLiteral("&Info"), none);
    later << Additem(help, "Neueversionholen1", QStringLiteral("&Neue Version holen"), none);

    // Commands whose runs are not built yet stay visible but cannot be chosen.
    for (QAction *item : later)
        item->setEnabled(false);
}

void Torbelindownloader::FormCreate()
{
    Foldervalues &folders = Programfolders();
    m_protokoll.clear();
    for (const char *extension : {".ini", ".list", ".verz", ".erg"})
        m_protokoll << QFileInfo(Changefileext(folders.Settingsfile, QLatin1String(extension))).fileName();
    Movesettingsfiles(folders, m_protokoll, QCoreApplication::applicationName(),
                      QCoreApplication::applicationFilePath());
    m_protokoll.clear();
    m_picturefolder = folders.Settingsfolder;
    Normalermodus1Click();
}

void Torbelindownloader::Setwindows(Teinstellungsformular *settings, Tinfodialog *info)
{
    m_settings = settings;
    m_info = info;
    m_fetcher = settings ? std::make_unique<Fetcher>(m_http, *this, *settings) : nullptr;
}

void Torbelindownloader::Normalermodus1Click()
{
    m_registry.Clear();
}

void Torbelindownloader::Cancelbutclick()
{
    if (m_settings)
        m_settings->Comboboxupdate();
    m_cancel = true;
    Downloadurl->setText(QStringLiteral("Download wird beendet"));
    QCoreApplication::processEvents();
}

void Torbelindownloader::Beenden1Click()
{
    m_cancel = true;
    close();
}

void Torbelindownloader::Einstellungen2Click()
{
    if (!m_settings)
        return;
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void Torbelindownloader::Hilfe2Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(Buildsettings::Helppage)));
}

void Torbelindownloader::Ffnebilddatei1Click()
{
    const QString path = Choosepicture();
    if (path.isEmpty())
        return;
    try {
        Openpicture(path);
    } catch (const Error &error) {
        Showerror(error.message());
    }
}

void Torbelindownloader::Openpicture(const QString &path)
{
    Showpicture(Previewpicture(path));
}

void Torbelindownloader::Mark(int row, const QColor &colour)
{
    Status->Drawmark(row, colour);
}

void Torbelindownloader::Clearmarks()
{
    Status->Fill(palette().color(QPalette::Button));
}

void Torbelindownloader::Setdownloadurl(const QString &text)
{
    Downloadurl->setText(text);
}

void Torbelindownloader::Setstatus2(const QString &text)
{
    Status2->setText(text);
}

void Torbelindownloader::Protocol(const QString &line)
{
    m_protokoll << line;
}

void Torbelindownloader::Showpicture(const QImage &picture)
{
    Image1->setPixmap(QPixmap::fromImage(picture));
}
