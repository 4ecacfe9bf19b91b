#include "app/Wiring.h"

#include "download/Orbelindownloadermain.h"
#include "settings/Einstellungenorbelindownloader.h"

void Wirewindows(Torbelindownloader &mainwindow, Teinstellungsformular &settings) {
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
}
