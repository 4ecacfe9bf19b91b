#include "app/Wiring.h"

#include "about/Info.h"
#include "lists/Listexchange.h"
#include "mainwindow/Orbelindownloadermain.h"
#include "mainwindow/Protokollfenster.h"
#include "settings/Einstellungenorbelindownloader.h"

void Wirewindows(Torbelindownloader &mainwindow, Teinstellungsformular &settings, Listexchange &lists) {
    // The runs read and write the settings through the dialog's controls.
    mainwindow.Setsettings(&settings);
    QObject::connect(&settings, &Teinstellungsformular::Placeschanged, &mainwindow,
                     &Torbelindownloader::Showidlehint);
    // "Einstellungen" shows the dialog without making it modal.
    QObject::connect(&mainwindow, &Torbelindownloader::Settingsrequested, &settings, [&settings] {
        settings.show();
        settings.raise();
        settings.activateWindow();
    });
    // The program's end closes the dialog without saving its values.
    QObject::connect(&mainwindow, &Torbelindownloader::Closedforgood, &settings,
                     [&settings] { settings.Programending(); });
    // Closing the dialog writes the protocol of the program run, which the main window keeps.
    settings.Setprotocolwriter([&mainwindow] { return mainwindow.Runs().Protocolwrite(); });
    // The list commands of the "Datei" menu, and the list import at the settings' creation.
    Torbelindownloader::Listcommands commands;
    commands.exportlists = [&lists] { return lists.Exportlists(); };
    commands.importlists = [&lists] { return lists.Importlists(false); };
    commands.exportinformation = [&lists] { return lists.Exportinformation(); };
    commands.importinformation = [&lists] { return lists.Importinformation(); };
    mainwindow.Setlistcommands(commands);
    settings.Setstartupimport([&lists] { return lists.Importlists(true); });
}

void Wireinfo(Torbelindownloader &mainwindow, Tinfodialog &info) {
    QObject::connect(&mainwindow, &Torbelindownloader::Inforequested, &info, [&info] {
        info.show();
        info.raise();
        info.activateWindow();
    });
    QObject::connect(&mainwindow, &Torbelindownloader::Updaterequested, &info,
                     [&info] { info.Getnewversionclick(); });
}

void Wireprotocol(Torbelindownloader &mainwindow, Tprotokollfenster &protocol) {
    QObject::connect(&mainwindow, &Torbelindownloader::Protocolrequested, &protocol, [&protocol] {
        protocol.show();
        protocol.raise();
        protocol.activateWindow();
    });
    QObject::connect(&mainwindow, &Torbelindownloader::Protocolappended, &protocol,
                     &Tprotokollfenster::Append);
}
