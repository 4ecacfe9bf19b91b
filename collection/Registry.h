#pragma once
#include "base/Imagenames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The known-image registry: one byte per image number 0 to 1,000,000 for each camera.
// Any byte other than 0 means the image counts as present and every download skips it.
// The one-byte layout is also the layout of the list files, which are raw copies of it.
class Registry {
public:
    static constexpr int Highestnumber = Highestimagenumber;
    static constexpr int Size = Highestnumber + 1;

    Registry();

    // A number outside 0 to 1,000,000 is never known.
    bool Known(Camera camera, qint64 number) const;
    // Stores mark (1 or 0) for number; numbers outside the range are ignored.
    void Mark(Camera camera, qint64 number, bool mark);
    // All flags of both cameras false.
    void Clear();

    // The raw flags of one camera (Narray, Warray), Size bytes.
    QByteArray &Flags(Camera camera) { return camera == Camera::Nac ? m_narray : m_warray; }
    const QByteArray &Flags(Camera camera) const { return camera == Camera::Nac ? m_narray : m_warray; }

    static bool Inrange(qint64 number) { return Inimagerange(number); }

    // After a directory-information export: the tree whose images alone are unknown (every
    // other number counts as known, so the runs fetch only that tree's numbers); empty
    // otherwise. Clear (every import, "Ignoriere Datei") ends it.
    QString Onlytree;

private:
    QByteArray m_narray;
    QByteArray m_warray;
};
