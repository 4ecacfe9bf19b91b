#pragma once
#include <QString>

class Inifile;

// The rules of the settings file the form state store keeps, for every reader and writer of
// it, window or not: the marker that a save completed, the backup, the stored numbers.

// The start's check of a settings file read into ini: with the marker the backup (file with
// ".bak") is refreshed from it, without it the file is restored from the backup and ini read
// again.
void Checkformfile(Inifile &ini, const QString &file);
// Refreshes the backup from file when ini, file's content, holds the marker: a file without it
// never becomes the backup. True when the backup was refreshed.
bool Backupformfile(const Inifile &ini, const QString &file);
// Whether ini holds the marker (Check/WroteSuccesful) that its last save completed.
bool Formfilemarked(const Inifile &ini);
// Whether ini holds the form's section (its SektionVorhanden).
bool Formsectionpresent(const Inifile &ini, const QString &section);
// SektionVorhanden of the form's section and the marker, as every save writes them.
void Markformfile(Inifile &ini, const QString &section);
// A stored number as a numeric edit reads it: the locale's decimal number, or false.
bool Readformnumber(const QString &text, double &value);
