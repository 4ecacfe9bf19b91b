/*
 * Walks a folder tree depth first, either to enter the image files it finds into a Registry or to
 * look for a single name. Both recursions handle a folder's own entries before its sub-folders and
 * pass one Visited down by reference. Each public call creates its own, so nothing is remembered
 * between scans.
 */
#include "download/Folderscan.h"

#include "app/Texthelpers.h"
#include "download/Imagenames.h"
#include "download/Registry.h"
#include "settings/Settingsvalues.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

// Sub-folders of folder in listing order: not hidden, not "." or "..".
QStringList Subfolders(const QString &folder)
{
    QStringList names;
    // Links to folders are listed too, which is why the recursions need Visited.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    return names;
}

// Guards a recursive scan against visiting one real folder twice (links back up the tree).
class Visited {
public:
    bool Firstvisit(const QString &folder)
    {
        // The canonical path resolves links and is empty when the target does not exist, so a
        // dangling link or a folder deleted meanwhile is not entered.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty())
            return false;
        if (m_seen.contains(real))
            return false;
        m_seen.insert(real);
        return true;
    }

private:
    QSet<QString> m_seen;
};

// For "N123.jpg" the dot is at 4 and the three characters from index 1 give 123. A name without a
// dot (-1) or starting with one (0) fails, so success also guarantees the first character that
// Markfiles reads.
bool Numberof(const QString &name, int &number)
{
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 1)
        return false;
    return Strtoint(name.mid(1, dot - 1), number);
}

void Markfiles(const QString &folder, const QString &mask, bool mark, int &highest, Registry &registry,
               Visited &visited)
{
    if (!visited.Firstvisit(folder))
        return;
    QDirIterator files(folder, QStringList{mask}, QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        files.next();
        const QString name = files.fileName();
        int number = 0;
        if (!Numberof(name, number) || !Registry::Inrange(number))
            continue;
        registry.Mark(Cameraof(name.front()), number, mark);
        // Raised even when mark is false.
        if (number > highest)
            highest = number;
    }
    for (const QString &sub : Subfolders(folder))
        Markfiles(folder + sub + QDir::separator(), mask, mark, highest, registry, visited);
}

bool Findin(const QString &folder, const QString &name, Visited &visited)
{
    // Asked before the visit check, so a hit here needs no canonical path; a sub-folder of that
    // name counts as well.
    if (QFileInfo::exists(folder + name))
        return true;
    if (!visited.Firstvisit(folder))
        return false;
    for (const QString &sub : Subfolders(folder)) {
        if (Findin(folder + sub + QDir::separator(), name, visited))
            return true;
    }
    return false;
}

} // namespace

bool Markfolder(const QString &folder, const QString &mask, bool mark, int &highest, Registry &registry)
{
    Visited visited;
    Markfiles(folder, mask, mark, highest, registry, visited);
    return true;
}

bool Findinfolder(const QString &folder, const QString &name)
{
    Visited visited;
    return Findin(folder, name, visited);
}

bool Imagepresent(const QString &folder, const QString &name, const Settingsvalues &settings)
{
    if (settings.Urlmapticked())
        return Findinfolder(settings.Verzeichnistext(), name);
    // Here, unlike in the tree search, a folder bearing the name does not count as the image.
    const QFileInfo file(folder + name);
    return file.exists() && !file.isDir();
}
