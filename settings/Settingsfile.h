#pragma once
#include <QString>

class Plainsettings;

// The settings dialog's values as its settings file holds them, for runs without a window:
// read and kept by the same rules as the dialog's (the marker and the backup, numbers as its
// fields read them).

// Checks the file as the dialog's start does (the backup refreshed from a marked file, an
// unmarked one restored from the backup), then reads the URL, the folder, the numbers and
// Urlmap of the dialog's section into settings; what is missing or unreadable keeps its
// default. False when the section is not there.
bool Readsettingsfile(const QString &file, Plainsettings &settings);

// Writes back what a run may change, the two ranges (moved start numbers, a reversed range
// put in order), as closing the dialog would leave them: a number is written where its field
// would read another one from the file, every other line stays. The backup (".bak") is
// refreshed first from a file that holds the marker; the file is replaced as a whole. Throws
// Error naming the file; it then keeps its old content.
void Saverunnumbers(const QString &file, const Plainsettings &settings);
