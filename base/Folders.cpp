#include "base/Folders.h"

#include "base/Inifile.h"
#include "base/Texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QChar Separator = QDir::separator();

QString Filename(const QString &path) {
    return QFileInfo(path).fileName();
}

QString Folderof(const QString &path) {
    const int p = Lastpos(QString(Separator), path);
    return path.left(p);
}

} // namespace

Foldervalues &Programfolders() {
    static Foldervalues values;
    return values;
}

QString Specialfolder(Specialkind kind) {
    const QString path =
        QStandardPaths::writableLocation(kind == Specialkind::Appdata ? QStandardPaths::GenericConfigLocation
                                                                      : QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        return {};
    return Appendchar(QDir::toNativeSeparators(path), Separator);
}

QString Expandhome(const QString &folder) {
    if (folder == u'~' || folder.startsWith(QLatin1String("~/")))
        return QDir::homePath() + folder.mid(1);
    return folder;
}

QString Changefileext(const QString &path, const QString &extension) {
    const int slash = Lastpos(QString(Separator), path);
    const int dot = Lastpos(QStringLiteral("."), path);
    if (dot > slash)
        return path.left(dot - 1) + extension;
    return path + extension;
}

QString Companionfile(const QString &extension) {
    return Changefileext(Programfolders().Settingsfile, extension);
}

Foldervalues Computefolders(const QString &programPath, const QString &appdata, const QString &documents) {
    Foldervalues values;
    values.Programfolder = Folderof(programPath);

    QString candidate = appdata + QLatin1String(Makerlabel);
    QDir().mkpath(candidate);
    candidate = Appendchar(candidate, Separator);

    const QString redirection = values.Programfolder + QStringLiteral("usethis.ini");
    if (QFileInfo(redirection).isFile()) {
        QString folder = Inifile(redirection, Inifile::Mode::Readall)
                             .Readstring(QStringLiteral("Settingsdir"), QStringLiteral("Dir"), QString());
        if (!folder.isEmpty())
            folder = Appendchar(folder, Separator);
        values.Settingsfolder = folder;
    } else {
        values.Settingsfolder = candidate;
    }

    values.Documentsfolder = documents;
    values.Settingsfile =
        values.Settingsfolder + Changefileext(Filename(programPath), QStringLiteral(".ini"));
    return values;
}

QString Defaulttitle(const QString &programPath) {
    QString name = Filename(programPath);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

void Registerprogram(const Foldervalues &values, const QString &programPath, const QString &title) {
    try {
        if (!values.Documentsfolder.isEmpty())
            QDir().mkpath(values.Documentsfolder);
        Inifile(values.Documentsfolder + QStringLiteral("Talmor.ini"), Inifile::Mode::Writethrough)
            .Writestring(QLatin1String(Makerlabel), title, QDir::toNativeSeparators(programPath));
    } catch (...) {
        // Registration is a courtesy to the maker's other programs; it never stops the start.
    }
}

void Movesettingsfiles(Foldervalues &values, const QStringList &names, const QString &title,
                       const QString &programPath) {
    const QString target = values.Settingsfolder + title;
    if (!QDir().mkpath(target))
        return;
    for (const QString &name : names) {
        const QString from = values.Settingsfolder + name;
        const QString to = target + Separator + name;
        if (!QFileInfo(from).isFile() || QFileInfo::exists(to))
            continue;
        // Delete the old file only when the copy is complete: settings must never be lost.
        if (QFile::copy(from, to))
            QFile::remove(from);
    }
    values.Settingsfolder = target + Separator;
    values.Settingsfile =
        values.Settingsfolder + Changefileext(Filename(programPath), QStringLiteral(".ini"));
}

void Movesettingsatstart(Foldervalues &values, const QString &title, const QString &programPath) {
    QStringList names;
    for (const char *extension : {".ini", ".list", ".verz", ".erg"})
        names << QFileInfo(Changefileext(values.Settingsfile, QLatin1String(extension))).fileName();
    Movesettingsfiles(values, names, title, programPath);
}
