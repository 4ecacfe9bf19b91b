/*
 * Moves the dialog's settings between an INI file, its two list files and a Plainsettings object.
 * Reading passes each current value as the default, so a file with gaps changes just what it
 * holds. Setting one key checks the text before the object is touched. Saving compares keys with
 * the file through the same number parsing that reading uses, then writes the differing ones and
 * the lists that belong to them. Number keys are found through the Numbersettings table, the
 * others by their constants.
 */
#include "settings/Settingsfile.h"

#include "base/Addresses.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "base/Inifile.h"
#include "base/Numbertext.h"
#include "forms/Formfile.h"
#include "settings/Historyfiles.h"
#include "settings/Plainsettings.h"
#include "settings/Settingdefaults.h"

#include <QCoreApplication>
#include <QDir>

namespace {
const QString Section = QStringLiteral("einstellungsformular");
const QString Url = QStringLiteral("url");
const QString Verzeichnis = QStringLiteral("verzeichnis");
const QString Urlmap = QStringLiteral("urlmap");
const QString Gapserverkey = QStringLiteral("lueckenserver");

// Nothing for a text key, for Urlmap and for an unknown key; callers ask this first and then go on
// to the named keys.
std::optional<Number> Numberfield(const QString &key) {
    for (const Numbersetting &setting : Numbersettings)
        if (key == QLatin1String(setting.control))
            return setting.field;
    return std::nullopt;
}

// The number a field would hold after reading the file.
std::optional<int> Storednumber(const Inifile &ini, Number field) {
    const QString key = QLatin1String(Setting(field).control);
    double value = 0;
    if (!ini.Valueexists(Section, key) || !Readformnumber(ini.Readstring(Section, key, QString()), value))
        return std::nullopt;
    return Truncateint(value);
}

// The key's value as the dialog's close writes it.
QString Storedtext(const Plainsettings &settings, const QString &key) {
    if (const std::optional<Number> field = Numberfield(key))
        return QString::number(settings.ValueInt(*field));
    if (key == Url)
        return settings.Urltext();
    if (key == Verzeichnis)
        return settings.Verzeichnistext();
    if (key == Urlmap)
        return settings.Urlmapticked() ? QStringLiteral("1") : QStringLiteral("0");
    // Whatever matched no branch above ends here, so a new key in Settingkeys that is not a number
    // needs a branch of its own, or it would be stored with the gap server's text.
    return settings.Gapservertext();
}

// Whether the file would give the key's field another value than settings hold.
bool Differs(const Inifile &ini, const Plainsettings &settings, const QString &key) {
    if (!ini.Valueexists(Section, key))
        return true;
    // Compared as numbers, so another spelling of the same value leaves the line as it is. An
    // unreadable number gives nothing, which is unequal to every int, so the key counts as
    // different.
    if (const std::optional<Number> field = Numberfield(key))
        return Storednumber(ini, *field) != settings.ValueInt(*field);
    // The default handed over is the opposite of the current state: where Readbool falls back to
    // it, the key counts as different and gets written.
    if (key == Urlmap)
        return ini.Readbool(Section, key, !settings.Urlmapticked()) != settings.Urlmapticked();
    return ini.Readstring(Section, key, QString()) != Storedtext(settings, key);
}

} // namespace

QStringList Settingkeys() {
    // The dialog's controls in the order they are made (and stored).
    return {QStringLiteral("telestart"),
            QStringLiteral("teleend"),
            Url,
            Verzeichnis,
            QStringLiteral("wwstart"),
            QStringLiteral("wwend"),
            QStringLiteral("kleiner"),
            QStringLiteral("groesser"),
            Urlmap,
            QStringLiteral("timeout"),
            QStringLiteral("verbindungen"),
            Gapserverkey};
}

QStringList Runkeys() {
    return {QStringLiteral("telestart"), QStringLiteral("teleend"), QStringLiteral("wwstart"),
            QStringLiteral("wwend"), Url};
}

bool Readsettingsfile(const QString &file, Plainsettings &settings) {
    Inifile ini(file, Inifile::Mode::Readall);
    Checkformfile(ini, file);
    // Leaves before the first setter, so without the section settings and its lists stay as the
    // caller passed them.
    if (!Formsectionpresent(ini, Section))
        return false;
    settings.setUrltext(ini.Readstring(Section, Url, settings.Urltext()));
    settings.setVerzeichnistext(ini.Readstring(Section, Verzeichnis, settings.Verzeichnistext()));
    // A missing or unreadable number is skipped here, which keeps the value the field had before.
    for (const Numbersetting &setting : Numbersettings)
        if (const std::optional<int> number = Storednumber(ini, setting.field))
            settings.setValueInt(setting.field, *number);
    settings.setUrlmap(ini.Readbool(Section, Urlmap, settings.Urlmapticked()));
    settings.setGapservertext(ini.Readstring(Section, Gapserverkey, settings.Gapservertext()));
    Loadhistory(settings, file);
    return true;
}

// Each branch validates first and sets last, so a returned message means that settings is
// unchanged.
std::optional<QString> Setsetting(Plainsettings &settings, const QString &key, const QString &value) {
    if (const std::optional<Number> field = Numberfield(key)) {
        double number = 0;
        if (!Readformnumber(value, number))
            return QCoreApplication::translate("Settingsfile", "%1 braucht eine Zahl").arg(key);
        settings.setValueInt(*field, Truncateint(number));
    } else if (key == Url) {
        // Blank text is accepted as no address. The trimming serves the check; the text is set as
        // given and Urlexit then works on it. The message goes through Hidepasswords because an
        // address can carry a login.
        if (!value.trimmed().isEmpty() && !Webaddress(value.trimmed()))
            return QCoreApplication::translate("Settingsfile", "%1 ist keine http- oder https-Adresse")
                .arg(Hidepasswords(value));
        settings.setUrltext(value);
        Urlexit(settings);
    } else if (key == Verzeichnis) {
        settings.setVerzeichnistext(value);
        Verzeichnisexit(settings);
    } else if (key == Urlmap) {
        // Nothing but these two exact texts passes: "true" or " 1" is refused.
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return QCoreApplication::translate("Settingsfile", "%1 braucht 0 oder 1").arg(key);
        settings.setUrlmap(value == QLatin1String("1"));
    } else if (key == Gapserverkey) {
        // Blank is allowed because Gapserver then answers with the built-in server.
        if (!value.trimmed().isEmpty() && !Webaddress(value.trimmed()))
            return QCoreApplication::translate("Settingsfile", "%1 ist keine http- oder https-Adresse")
                .arg(Hidepasswords(value));
        settings.setGapservertext(value);
    } else {
        return QCoreApplication::translate("Settingsfile", "unbekannte Einstellung %1 (bekannt sind: %2)")
            .arg(key, Settingkeys().join(QStringLiteral(", ")));
    }
    return std::nullopt;
}

void Savesettingsfile(const QString &file, const Plainsettings &settings, const QStringList &keys) {
    Inifile ini(file, Inifile::Mode::Readall);
    Backupformfile(ini, file);
    // Decided before anything is merged into ini. Without the section every key of Settingkeys is
    // written, whatever keys holds.
    const bool fresh = !Formsectionpresent(ini, Section);
    // As the dialog's close: its keys gathered into an INI of their own, merged into the file.
    Inifile values(QString(), Inifile::Mode::Readall);
    Markformfile(values, Section);
    // Comboboxupdate changes the lists and settings is const, so the update runs on this copy.
    Plainsettings closing = settings;
    QStringList written;
    for (const QString &key : Settingkeys()) {
        // With Runkeys given and telestart moved from 1 to 4, teleend passes the first test but
        // equals the file and is skipped, timeout is not among the keys, and written ends up as
        // telestart alone.
        if (!fresh && (!keys.contains(key) || !Differs(ini, settings, key)))
            continue;
        values.Writestring(Section, key, Storedtext(settings, key));
        written << key;
    }
    // The boxes' selected entries, as the dialog stores them: a text typed (or set by a run)
    // selects none.
    for (const QString &key : {Url, Verzeichnis})
        if (written.contains(key))
            values.Writeinteger(Section + u'I', key, -1);
    // Runs even when written is empty, so a save without differences still merges the marked
    // values and updates the file.
    values.Mergeinto(ini);
    ini.Updatefile();
    // The lists as the dialog's close writes them, the current texts put first.
    closing.Comboboxupdate();
    // The lists come after Updatefile: an error thrown there leaves the function before a list
    // file is touched. A list whose key was not written keeps its file.
    if (written.contains(Url))
        Writelines(Changefileext(file, QStringLiteral(".list")), Listforfile(closing.Urllist().items()));
    if (written.contains(Verzeichnis))
        Writelines(Changefileext(file, QStringLiteral(".verz")),
                   Listforfile(closing.Verzeichnislist().items()));
}
