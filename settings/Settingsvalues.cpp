/*
 * Rules on top of the abstract settings and list classes, shared by whatever implements them. The
 * list helpers use just the four virtual operations, and the free functions work out a run's
 * folders, connections and gap server from the current values without changing them.
 */
#include "settings/Settingsvalues.h"

#include "Buildsettings.h"
#include "base/Folders.h"
#include "base/Imagenames.h"
#include "base/Texthelpers.h"

#include <QDir>

#include <algorithm>

bool Historylist::contains(const QString &text) const {
    for (int i = 0; i < count(); ++i) {
        if (at(i).compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList Historylist::items() const {
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << at(i);
    return texts;
}

void Historylist::assign(const QStringList &texts) {
    while (count() > 0)
        removeAt(count() - 1);
    for (const QString &text : texts)
        insert(count(), text);
}

void Insertfirst(Historylist &list, const QString &text) {
    // A text already in the list keeps its place; it is not moved to the front.
    if (!list.contains(text))
        list.insert(0, text);
    // Index 10 is the eleventh entry: a new text in a full list pushes the oldest one there, and
    // it goes.
    while (list.count() > Historylength)
        list.removeAt(Historylength);
}

void Settingsvalues::Comboboxupdate() {
    Insertfirst(Urllist(), Urltext());
    Insertfirst(Verzeichnislist(), Verzeichnistext());
}

void Settingsvalues::Normalize() {
    if (!Verzeichnistext().trimmed().isEmpty()) // never the root folder by accident
        setVerzeichnistext(Appendchar(Verzeichnistext(), QDir::separator()));
    setUrltext(Appendchar(Urltext(), u'/'));
}

QString Downloadfolder(const Settingsvalues &settings) {
    return Expandhome(settings.Verzeichnistext());
}

QString Targetfolder(const QString &folder, const Settingsvalues &settings) {
    // The segment is appended directly, so folder must end in a separator: "/b/" with an address
    // ending in "/raw/" gives "/b/raw/".
    if (settings.Urlmapticked())
        return folder + Urllast(settings.Urltext()) + QDir::separator();
    return folder;
}

int Connections(const Settingsvalues &settings) {
    // A value of 0 gives 1, and 40 gives 16.
    return std::clamp(settings.ValueInt(Number::Verbindungen), 1, Mostconnections);
}

QString Gapserver(const Settingsvalues &settings) {
    QString text = settings.Gapservertext().trimmed();
    if (text.isEmpty())
        return QString::fromUtf8(Buildsettings::Imageserverbase);
    // Gap filling puts "/multimedia/..." behind it.
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}
