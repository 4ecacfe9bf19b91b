#pragma once
#include "Buildsettings.h"
#include "settings/Settingsvalues.h"

#include <QString>

#include <array>

// The numeric settings as the settings dialog shows them before anything is stored: the
// control's name (its key in the settings file) and its initial number. The dialog builds its
// fields from this table and Plainsettings starts from it.
struct Numbersetting {
    Number field;
    const char *control;
    int initial;
};

inline constexpr std::array<Numbersetting, 8> Numbersettings{{
    {Number::Telestart, "telestart", 0},
    {Number::Teleend, "teleend", 0},
    {Number::Wwstart, "wwstart", 0},
    {Number::Wwend, "wwend", 0},
    {Number::Kleiner, "kleiner", 6},
    {Number::Groesser, "groesser", 200},
    {Number::Timeout, "timeout", 1000},
    {Number::Verbindungen, "verbindungen", 1},
}};

constexpr const Numbersetting &Setting(Number field) {
    return Numbersettings[size_t(field)];
}

// "URL auf Dir abbilden" starts unticked; the two boxes start empty.
inline constexpr bool Initialurlmap = false;

// The gap filler's server starts as the built-in image server.
inline QString Initialgapserver() {
    return QString::fromUtf8(Buildsettings::Imageserverbase);
}
