#pragma once
#include <QChar>
#include <QString>

class Settingsvalues;

// The two cameras and their file name letters.
enum class Camera { Nac, Wac };
inline QChar Letter(Camera camera) {
    return camera == Camera::Nac ? u'N' : u'W';
}
// A name beginning with "N" or "n" is NAC, any other is WAC.
inline Camera Cameraof(QChar first) {
    return first == u'N' || first == u'n' ? Camera::Nac : Camera::Wac;
}

// letter + the last eight characters of "0000000" + number + ".jpg" (N00012345.jpg).
QString Imagename(QChar letter, qint64 number);

// The last path segment of an address; one trailing "/" is ignored.
QString Urllast(QString value);

// The folder that images of the current server address go into: folder itself, or with
// Urlmap ticked its sub-folder named after the address's last segment (with separator).
QString Targetfolder(const QString &folder, const Settingsvalues &settings);
