#include "about/Info.h"
#include "app/Wiring.h"
#include "base/Folders.h"
#include "download/Orbelindownloadermain.h"
#include "lists/Listexchange.h"
#include "settings/Einstellungenorbelindownloader.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);

    // Folder values and registration come first, under the title the program file gives.
    const QString programPath = QCoreApplication::applicationFilePath();
    Foldervalues &folders = Programfolders();
    folders = Computefolders(programPath, Specialfolder(Specialkind::Appdata),
                             Specialfolder(Specialkind::Personal));
    Registerprogram(folders, programPath, Defaulttitle(programPath));

    QCoreApplication::setApplicationName(QStringLiteral("Orbelin Image Downloader"));

    // The three program-wide windows, in this order: the main window moves the settings
    // files before the settings dialog reads them.
    Torbelindownloader mainwindow;
    Teinstellungsformular settings(&mainwindow);
    Tinfodialog info(&mainwindow);
    Listexchange lists(mainwindow.Knownimages(), settings, mainwindow.Boxes());
    Wirewindows(mainwindow, settings, lists);
    Wireinfo(mainwindow, info);
    settings.FormCreate();

    mainwindow.show();
    return application.exec();
}
