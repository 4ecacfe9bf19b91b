#pragma once
#include <QString>

class Plainsettings;

// The settings dialog's values as its settings file holds them, for runs without a window.

// Reads the URL, the folder, the numbers and Urlmap from the dialog's section of file into
// settings; what is missing or unreadable keeps its default. False when the section is not
// there.
bool Readsettingsfile(const QString &file, Plainsettings &settings);

// Writes the two start numbers into the dialog's section of file and nothing else, as closing
// the dialog stores them: the backup (".bak") refreshed first, the file replaced as a whole.
// Throws Error naming the file; it then keeps its old content.
void Savestartnumbers(const QString &file, int telestart, int wwstart);
