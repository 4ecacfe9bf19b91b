#pragma once
#include <QByteArray>
#include <QLocale>
#include <QString>

#include <optional>

// The program's version: the four numbers set once in CMake.
struct Programversion {
    int major = 1;
    int minor = 0;
    int release = 0;
    int build = 0;
};
Programversion Ownversion();

// "major.minor.release Build: build" (1.3.0 Build: 0).
QString Versiontext(const Programversion &version);
// major + minor / 100: version 1.3 is 1.03, 1.30 is 1.3.
double Versionnumber(const Programversion &version);
// The primary language of a locale: German 0, English 1, any other 2 (any region).
int Uilanguage(const QLocale &locale);
// The archive's name on the update server: the program file's name without folder, A to Z in
// lower case, its extension replaced by ".zip".
QString Zipname(const QString &programpath);
// The number a version file begins with: its leading run of digits and commas, the comma as
// decimal separator ("1,04" is 1.04; "1.04" is 1). Nothing when that run is empty or no number.
std::optional<double> Servernumber(const QByteArray &text);
// Whether two version numbers are the same two-decimal version (1.14 from major 1 and minor
// 14 is the 1,14 of a version file, whatever the last bit of either double).
bool Sameversion(double one, double other);
// A version number as the boxes show it: two decimals, the locale's decimal separator, no
// thousands separators.
QString Versionshown(double number, const QLocale &locale = QLocale());
