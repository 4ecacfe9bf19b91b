#pragma once

class Teinstellungsformular;
class Torbelindownloader;

// Connects the three program-wide windows: everything one window needs of another goes
// through here, so that no window knows another's class.
void Wirewindows(Torbelindownloader &mainwindow, Teinstellungsformular &settings);
