#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// Date and time of a protocol line: the short date with a four-digit year, then the long
// time without time zone (14.12.2025 13:45:10 in a German locale).
QString Protocoltime(const QDateTime &moment, const QLocale &locale = QLocale());

// Writes the protocol lines of the program run to the settings file's ".erg" companion,
// replacing it whole (CR LF line ends). Throws Error naming the file.
void Writeprotocolfile(const QStringList &lines);
