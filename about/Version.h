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
// The leading run of digits and commas of a version file, as Servernumber reads it.
QByteArray Serverdigits(const QByteArray &text);
// Whether the program's own number (major + minor / 100, so at most two decimals) is the
// number a version file's digits write, compared as decimal numbers: 1,03 and 1,030 are 1.03,
// 1,001 is not 1,00 (whatever the last bit of a double).
bool Sameversion(double own, const QByteArray &serverdigits);
// A version number as the boxes show it: at least two decimals (more where the version file
// writes more), the locale's decimal separator, no thousands separators.
QString Versionshown(double number, const QLocale &locale = QLocale(), int decimals = 2);
// The decimals a version file's digits write after the comma.
int Versiondecimals(const QByteArray &serverdigits);
