#pragma once
#include "base/Imagenames.h"

#include <QString>

#include <optional>

// What the whole-directory walk reads from a link of an index page. (The walk itself is
// Downloader::Downloadpath.)

// The image a link names: its local file name, its number and its camera (none for letters
// other than N and W). Throws Error for a link the walk refuses: a name without a number, or
// a name that would leave the run folder.
struct Linkedimage {
    QString name;
    int number = 0;
    std::optional<Camera> camera;
};
Linkedimage Readlink(const QString &link);
