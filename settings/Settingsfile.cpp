#include "settings/Settingsfile.h"

#include "base/Inifile.h"
#include "base/Numbertext.h"
#include "forms/Formfile.h"
#include "settings/Plainsettings.h"
#include "settings/Settingdefaults.h"

namespace {
const QString Section = QStringLiteral("einstellungsformular");

// The number a field would hold after reading the file.
std::optional<int> Storednumber(const Inifile &ini, Number field) {
    const QString key = QLatin1String(Setting(field).control);
    double value = 0;
    if (!ini.Valueexists(Section, key) || !Readformnumber(ini.Readstring(Section, key, QString()), value))
        return std::nullopt;
    return Truncateint(value);
}
} // namespace

bool Readsettingsfile(const QString &file, Plainsettings &settings) {
    Inifile ini(file, Inifile::Mode::Readall);
    Checkformfile(ini, file);
    if (!Formsectionpresent(ini, Section))
        return false;
    settings.setUrltext(ini.Readstring(Section, QStringLiteral("url"), settings.Urltext()));
    settings.setVerzeichnistext(
        ini.Readstring(Section, QStringLiteral("verzeichnis"), settings.Verzeichnistext()));
    for (const Numbersetting &setting : Numbersettings)
        if (const std::optional<int> number = Storednumber(ini, setting.field))
            settings.setValueInt(setting.field, *number);
    settings.setUrlmap(ini.Readbool(Section, QStringLiteral("urlmap"), settings.Urlmapticked()));
    return true;
}

void Saverunnumbers(const QString &file, const Plainsettings &settings) {
    Inifile ini(file, Inifile::Mode::Readall);
    Backupformfile(ini, file);
    for (const Number field : {Number::Telestart, Number::Teleend, Number::Wwstart, Number::Wwend}) {
        const int value = settings.ValueInt(field);
        if (Storednumber(ini, field) != value)
            ini.Writeinteger(Section, QLatin1String(Setting(field).control), value);
    }
    ini.Updatefile();
}
