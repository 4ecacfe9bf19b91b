#pragma once
#include <QChar>
#include <QString>

class Settingsvalues;

// The folder the number searches look in: Verzeichnis (given its separator, which is written
// back), or with Urlmap ticked its sub-folder for the current server directory.
QString Searchfolder(Settingsvalues &settings);

// The first number at or after start that has no image "<letter>*.jpg" in folder (only the
// folder itself is listed); start unchanged when start lies above 1,000,000 or every number
// from it up to 1,000,000 has an image. The number of a name is its characters 2 to 9.
int Findgap(const QString &folder, QChar letter, int start);

// One more than the highest number among the names "<letter>*" in folder (any extension,
// files and folders, a name whose number does not read counting as 0), when that is not
// below start; otherwise start.
int Findhighest(const QString &folder, QChar letter, int start);
