#include "app/Wiring.h"

#include "about/Info.h"
#include "download/Orbelindownloadermain.h"
#include "settings/Einstellungenorbelindownloader.h"

void Wirewindows(Torbelindownloader &mainwindow, Teinstellungsformular &settings, Tinfodialog &info) {
    // The runs read and write the settings through the dialog's controls.
    mainwindow.Setsettings(&settings);
    // "Einstellungen" shows the dialog without making it modal.
    QObject::connect(&mainwindow, &Torbelindownloader::Settingsrequested, &settings, [&settings] {
        settings.show();
        settings.raise();
        settings.activateWindow();
    });
    // Closing the dialog writes the protocol of the program run, which the main window keeps.
    settings.Setprotocolwriter([&mainwindow] { mainwindow.Writeprotocol(); });
    Q_UNUSED(info); // its commands come with the info dialog's own work
}
