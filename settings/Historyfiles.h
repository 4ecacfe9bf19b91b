#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

class Settingsvalues;

// The ten predefined server directories on the image server of the build.
QStringList Predefinedurls();

// Reads a recently-used list file: every line, duplicates included, each given the separator
// when it lacks it, sorted without regard to letter case. Throws Error when the file cannot
// be read.
QStringList Readlistfile(const QString &path, QChar separator);

// The list as its file holds it: sorted without regard to letter case, each text once without
// regard to letter case (the first in the list's order survives).
QStringList Listforfile(const QStringList &list);

// The two lists as the settings dialog's creation reads them from the companions of the
// settings file (".list", ".verz"): a file that cannot be read leaves its list as it is, and
// when either is missing the predefined server directories join the URL list.
void Loadhistory(Settingsvalues &settings, const QString &settingsfile);

// Leaving the URL box: the text gets its "/", goes last into the list when new, and the list
// keeps its last ten entries.
void Urlexit(Settingsvalues &settings);
// Leaving the folder box: likewise with the separator; then every entry that names no
// existing folder leaves the list (the text in the box stays).
void Verzeichnisexit(Settingsvalues &settings);
// Drops the entries of the folder list that name no existing folder.
void Dropmissingfolders(Settingsvalues &settings);
