#pragma once

class Listexchange;
class Tinfodialog;
class Tprotokollfenster;
class Teinstellungsformular;
class Torbelindownloader;

// Connects the three program-wide windows: everything one window needs of another goes
// through here, so that no window knows another's class.
// The list commands run on lists, which reads and writes the main window's registry.
void Wirewindows(Torbelindownloader &mainwindow, Teinstellungsformular &settings, Listexchange &lists);

// "Info" shows the info dialog; "Neue Version holen" runs its update check, shown or not.
void Wireinfo(Torbelindownloader &mainwindow, Tinfodialog &info);

// "Protokoll anzeigen" shows the protocol window, which receives every line as it is written.
void Wireprotocol(Torbelindownloader &mainwindow, Tprotokollfenster &protocol);
