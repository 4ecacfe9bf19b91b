/*
 * Keeps one flag byte per image number and camera; the range test before each indexed access keeps
 * outside numbers off the arrays.
 */
#include "collection/Registry.h"

Registry::Registry() : m_narray(Size, '\0'), m_warray(Size, '\0') {}

bool Registry::Known(Camera camera, qint64 number) const {
    return Inrange(number) && Flags(camera).at(number) != '\0';
}

void Registry::Mark(Camera camera, qint64 number, bool mark) {
    if (Inrange(number))
        Flags(camera)[number] = mark ? '\1' : '\0';
}

void Registry::Clear() {
    m_narray.fill('\0');
    m_warray.fill('\0');
    Onlytree.clear();
}
