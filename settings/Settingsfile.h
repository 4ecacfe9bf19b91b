#pragma once
#include <QString>
#include <QStringList>

#include <optional>

class Plainsettings;

// The settings dialog's values as its settings file holds them, for runs without a window:
// read and kept by the same rules as the dialog's (the marker and the backup, numbers as its
// fields read them, the recently-used lists as it reads and writes them).

// Checks the file as the dialog's start does (the backup refreshed from a marked file, an
// unmarked one restored from the backup), then reads the URL, the folder, the numbers, Urlmap
// and the gap filler's server of the dialog's section into settings, and the two
// recently-used lists as the dialog's creation reads them; what is missing or unreadable
// keeps its default. False when the section is not there.
bool Readsettingsfile(const QString &file, Plainsettings &settings);

// The keys of the dialog's section, in the order its close writes them.
QStringList Settingkeys();
// The keys a run may change: the two ranges (moved start numbers, a reversed range put in
// order) and the URL (a follow run that moved to the next directory).
QStringList Runkeys();

// Sets key (one of Settingkeys) to value as typing it into the dialog's field and leaving the
// field would: a URL gets its "/" and joins its list, so does a folder with its separator.
// What is wrong with the value, or nothing.
std::optional<QString> Setsetting(Plainsettings &settings, const QString &key, const QString &value);

// Writes settings back as closing the dialog would leave the file, for the given keys: each
// key whose stored value reads differently is written (where the file has it, in its place;
// into a new section in the dialog's order, with every other key of the dialog), every other
// line stays; the lists of a written URL or folder go to their files as the dialog's close
// writes them. The backup (".bak") is refreshed first from a file that holds the marker; the
// file is replaced as a whole. Throws Error naming the file; it then keeps its old content.
void Savesettingsfile(const QString &file, const Plainsettings &settings, const QStringList &keys);
