#include "settings/Settingsfile.h"

#include "base/Files.h"
#include "base/Folders.h"
#include "base/Inifile.h"
#include "settings/Plainsettings.h"
#include "settings/Settingdefaults.h"

#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("einstellungsformular");
}

bool Readsettingsfile(const QString &file, Plainsettings &settings) {
    const Inifile ini(file, Inifile::Mode::Readall);
    if (!ini.Sectionexists(Section))
        return false;
    settings.setUrltext(ini.Readstring(Section, QStringLiteral("url"), settings.Urltext()));
    settings.setVerzeichnistext(
        ini.Readstring(Section, QStringLiteral("verzeichnis"), settings.Verzeichnistext()));
    for (const Numbersetting &setting : Numbersettings)
        settings.setValueInt(setting.field, ini.Readinteger(Section, QLatin1String(setting.control),
                                                            settings.ValueInt(setting.field)));
    settings.setUrlmap(ini.Readbool(Section, QStringLiteral("urlmap"), settings.Urlmapticked()));
    return true;
}

void Savestartnumbers(const QString &file, int telestart, int wwstart) {
    if (QFileInfo::exists(file))
        Copyreplacing(file, Changefileext(file, QStringLiteral(".bak")));
    Inifile ini(file, Inifile::Mode::Readall);
    ini.Writeinteger(Section, QLatin1String(Setting(Number::Telestart).control), telestart);
    ini.Writeinteger(Section, QLatin1String(Setting(Number::Wwstart).control), wwstart);
    ini.Updatefile();
}
