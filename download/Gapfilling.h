#pragma once
#include <QString>

// Where gap filling looks: the numbered server directories of the image server, each with a
// sub-folder of its own in the download folder. (The walk itself is Downloader::Fillgaps.)

// The text of a server directory number: two digits at least (5 gives "05").
QString Directorytext(int number);
// The download folder's sub-folder for a server directory, with its separator.
QString Gapfolder(const QString &folder, int directory);
// The address of name in a server directory of the image server.
QString Gapaddress(const QString &imageserver, int directory, const QString &name);
