#pragma once
#include <QString>

class Registry;
class Settingsvalues;

// Folder arguments end with the separator.

// Sets the flag of every image in the folder tree whose name matches mask ("N*.jpg", letter
// case ignored) to mark, and raises highest to the largest number found. The number is the
// name's text from its second character up to its first "."; names whose number does not
// convert or lies outside 0 to 1,000,000 are skipped. Hidden files count; hidden folders
// (names beginning with ".") are not entered; each real folder is visited once, so linked
// folders cannot make the scan loop. Unreadable folders yield nothing. Always true.
bool Markfolder(const QString &folder, const QString &mask, bool mark, int &highest, Registry &registry);

// Whether an entry named name lies in folder or any folder below it (hidden folders aside).
bool Findinfolder(const QString &folder, const QString &name);

// The presence test made before each fetch: with Urlmap ticked the whole download folder
// tree (the Verzeichnis text) is searched, otherwise only folder + name is looked at.
bool Imagepresent(const QString &folder, const QString &name, const Settingsvalues &settings);
