/*
 * Keeps a settings file and its backup in step: the marker inside the file decides in which
 * direction Checkformfile copies, and Markformfile sets that marker for the next start.
 */
#include "forms/Formfile.h"

#include "base/Files.h"
#include "base/Folders.h"
#include "base/Inifile.h"

#include <QLocale>

namespace {
const QString Check = QStringLiteral("Check");
const QString Wrotesuccesful = QStringLiteral("WroteSuccesful");
const QString Sektionvorhanden = QStringLiteral("SektionVorhanden");
} // namespace

bool Formfilemarked(const Inifile &ini) {
    return ini.Readinteger(Check, Wrotesuccesful, 0) != 0;
}

bool Formsectionpresent(const Inifile &ini, const QString &section) {
    return ini.Readbool(section, Sektionvorhanden, false);
}

void Markformfile(Inifile &ini, const QString &section) {
    ini.Writestring(section, Sektionvorhanden, QStringLiteral("1"));
    ini.Writestring(Check, Wrotesuccesful, QStringLiteral("1"));
}

namespace {
QString Backupof(const QString &file) {
    return Changefileext(file, QStringLiteral(".bak"));
}
} // namespace

bool Backupformfile(const Inifile &ini, const QString &file) {
    // Without the marker the && stops before the copy, so the last good backup survives.
    return Formfilemarked(ini) && Copyreplacing(file, Backupof(file));
}

void Checkformfile(Inifile &ini, const QString &file) {
    if (Formfilemarked(ini)) {
        Backupformfile(ini, file);
    } else {
        Copyreplacing(Backupof(file), file);
        // ini still holds the unmarked content read before the copy.
        ini.Reload();
    }
}

bool Readformnumber(const QString &text, double &value) {
    bool ok = false;
    // The default locale decides what the decimal separator is. On failure value keeps what the
    // caller put in.
    const double number = QLocale().toDouble(text, &ok);
    if (ok)
        value = number;
    return ok;
}
