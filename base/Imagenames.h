#pragma once
#include <QChar>
#include <QString>

// The two cameras and their file name letters.
enum class Camera { Nac, Wac };
inline QChar Letter(Camera camera) {
    return camera == Camera::Nac ? u'N' : u'W';
}
// A name beginning with "N" or "n" is NAC, any other is WAC.
inline Camera Cameraof(QChar first) {
    return first == u'N' || first == u'n' ? Camera::Nac : Camera::Wac;
}

// Image numbers that the known-image registry and its list files cover: 0 to 1,000,000.
inline constexpr int Highestimagenumber = 1000000;
inline bool Inimagerange(qint64 number) {
    return number >= 0 && number <= Highestimagenumber;
}

// Image numbers an image name holds whole: eight digits, 0 to 99,999,999.
inline constexpr qint64 Highestnamednumber = 99999999;
inline bool Innamerange(qint64 number) {
    return number >= 0 && number <= Highestnamednumber;
}

// letter + the last eight characters of "0000000" + number + ".jpg" (N00012345.jpg).
QString Imagename(QChar letter, qint64 number);

// The number an image file name stands for: its text from the second character up to the
// first "." (N00012345.jpg: 12345). False when there is no such text or it is not a number.
bool Imagenumber(const QString &name, int &number);

// The image name a link on an index page denotes: the link up to its first "." followed by
// ".jpg" (N00012345.JPG gives N00012345.jpg).
QString Linkname(const QString &link);

// The last path segment of an address; one trailing "/" is ignored.
QString Urllast(QString value);
