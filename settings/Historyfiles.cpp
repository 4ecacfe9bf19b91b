/*
 * Loads, sorts and trims the two recently-used lists, URLs and folders, reaching them only through
 * the Settingsvalues interface, so a dialog and plain fields are handled alike. Loadhistory fills
 * both lists from files next to the settings file. From then on the two exit functions put the
 * separator on the current text and add it at the end, so the front of a list is what gets dropped
 * first.
 */
#include "settings/Historyfiles.h"

#include "Buildsettings.h"
#include "base/Error.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "base/Texthelpers.h"
#include "settings/Settingsvalues.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

void Sortcaseless(QStringList &list) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps texts that differ only in letter case in the order they came in.
    std::stable_sort(list.begin(), list.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

// A text already in the list keeps its place and is not moved to the end.
void Addlast(Historylist &list, const QString &text) {
    if (!list.contains(text))
        list.insert(list.count(), text);
    // A loop, because Loadhistory sets no limit: a list loaded with 12 entries and given a new one
    // has 13, and three leave from the front.
    while (list.count() > Historylength)
        list.removeAt(0);
}

} // namespace

QStringList Predefinedurls() {
    QStringList urls;
    const QString base = QString::fromUtf8(Buildsettings::Imageserverbase);
    urls << base + QStringLiteral("/multimedia/images/raw/orbJPGFullC44/");
    for (int n = 1; n <= 9; ++n)
        urls << base +
                    QStringLiteral("/multimedia/images/raw/orbJPGFullS%1/").arg(n, 2, 10, QLatin1Char('0'));
    return urls;
}

QStringList Readlistfile(const QString &path, QChar separator) {
    QStringList lines;
    if (!Readlines(path, lines))
        throw Error(QStringLiteral("Die Datei %1 kann nicht gelesen werden").arg(path));
    for (QString &line : lines)
        line = Appendchar(line, separator);
    Sortcaseless(lines);
    return lines;
}

QStringList Listforfile(const QStringList &list) {
    QStringList unique;
    for (const QString &text : list) {
        const bool known = std::any_of(unique.cbegin(), unique.cend(), [&text](const QString &kept) {
            return kept.compare(text, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            unique << text;
    }
    Sortcaseless(unique);
    return unique;
}

void Loadhistory(Settingsvalues &settings, const QString &settingsfile) {
    // Each file is read on its own, so the folder history is not lost when only the URL list
    // file is missing.
    bool complete = true;
    // Readlistfile throws before assign is called, so a failed read leaves the list untouched.
    try {
        settings.Urllist().assign(Readlistfile(Changefileext(settingsfile, QStringLiteral(".list")), u'/'));
    } catch (const std::exception &) {
        complete = false;
    }
    try {
        settings.Verzeichnislist().assign(
            Readlistfile(Changefileext(settingsfile, QStringLiteral(".verz")), QDir::separator()));
    } catch (const std::exception &) {
        complete = false;
    }
    // A missing folder list alone also brings the predefined directories in; they go behind the
    // URLs just loaded.
    if (!complete) {
        for (const QString &url : Predefinedurls())
            settings.Urllist().insert(settings.Urllist().count(), url);
    }
}

void Urlexit(Settingsvalues &settings) {
    // The text is written back first, so that box and list hold the same form with its "/".
    settings.setUrltext(Appendchar(settings.Urltext(), u'/'));
    Addlast(settings.Urllist(), settings.Urltext());
}

void Verzeichnisexit(Settingsvalues &settings) {
    // An emptied box stays empty: a lone separator would make the root folder the download folder.
    if (!settings.Verzeichnistext().trimmed().isEmpty()) {
        settings.setVerzeichnistext(Appendchar(settings.Verzeichnistext(), QDir::separator()));
        Addlast(settings.Verzeichnislist(), settings.Verzeichnistext());
    }
    // This runs for an emptied box too, and it also takes out the entry just added when its folder
    // does not exist.
    Dropmissingfolders(settings);
}

void Dropmissingfolders(Settingsvalues &settings) {
    Historylist &list = settings.Verzeichnislist();
    // The index moves on only when an entry stays, since after a removal the next entry sits at
    // the same index.
    for (int i = 0; i < list.count();) {
        if (QFileInfo(Expandhome(list.at(i))).isDir()) // "~/Bilder/" as the runs read it
            ++i;
        else
            list.removeAt(i);
    }
}
