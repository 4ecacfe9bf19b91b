#pragma once
#include "base/Imagenames.h"

#include <QString>

#include <optional>

// What the whole-directory walk reads from a link of an index page. (The walk itself is
// Downloader::Downloadpath.)

// The image a link names (in any letter case): its local file name, its number and its camera
// (none for letters other than N and W). Throws Error for a link the walk refuses: a name without a number,
// or a name that would leave the run folder.
struct Linkedimage {
    QString name;
    int number = 0;
    std::optional<Camera> camera;
};
Linkedimage Readlink(const QString &link);

// The address the image a link names is fetched from: directory followed by the link as the
// server spells it when that differs from the image's name only in letter case (a server that
// tells n00000650.jpg from N00000650.jpg has only the one it lists), by the image's name
// otherwise.
QString Linkaddress(const QString &directory, const QString &link);
