#include "collection/Folderscan.h"

#include "base/Files.h"
#include "base/Imagenames.h"
#include "base/Texthelpers.h"
#include "collection/Registry.h"
#include "settings/Settingsvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace {

// Guards a recursive scan against visiting one real folder twice (links back up the tree).
// A folder is known by its device and inode: one stat, where a canonical path would cost a
// look-up for every part of the path.
class Visited {
public:
    bool Firstvisit(const QString &folder) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
            return false;
        return m_seen.insert({quint64(status.st_dev), quint64(status.st_ino)}).second;
    }

private:
    std::set<std::pair<quint64, quint64>> m_seen;
};

// Case-insensitive wildcard match of a whole name: "*" stands for any run of characters,
// "?" for one character.
bool Maskmatch(QStringView name, QStringView mask) {
    qsizetype n = 0, m = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || QChar::toCaseFolded(mask[m].unicode()) ==
                                                       QChar::toCaseFolded(name[n].unicode()))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            resume = n;
        } else if (star >= 0) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

// One pass over a folder's entries, hidden ones included, straight from the directory: the
// scans touch every entry of a large tree, and Qt's per-entry file information costs more
// than the reading itself. visit(name, isFolder) sees each entry and may stop the pass by
// returning false; the result lists the folders a scan enters (not hidden).
template <typename Visit> QList<QByteArray> Listfolder(const QString &folder, Visit visit) {
    QList<QByteArray> folders;
    const QByteArray path = QFile::encodeName(folder);
    bool ended = false;
    Eachentry(folder, [&](QByteArrayView name, unsigned char type) {
        bool isFolder = type == DT_DIR;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat status {};
            const QByteArray full = path + name;
            if (::stat(full.constData(), &status) != 0)
                return true; // a link that leads nowhere is no entry
            isFolder = S_ISDIR(status.st_mode);
        }
        if (!visit(name, isFolder)) {
            ended = true;
            return false;
        }
        if (isFolder && !name.startsWith('.'))
            folders << name.toByteArray();
        return true;
    });
    if (ended)
        folders.clear();
    return folders;
}

// The walk every scan makes: each entry of folder and of the folders below it (hidden folders
// not entered, each real folder once), a folder's entries before its sub-folders.
// visit(path, entry, isFolder) gets the encoded folder path with its separator; returning
// false ends the whole walk, and the result is false then.
template <typename Visit> bool Walktree(const QString &folder, Visit &visit, Visited &visited) {
    if (!visited.Firstvisit(folder))
        return true;
    const QByteArray path = QFile::encodeName(folder);
    bool goon = true;
    const QList<QByteArray> folders = Listfolder(folder, [&](QByteArrayView entry, bool isFolder) {
        goon = visit(path, entry, isFolder);
        return goon;
    });
    if (!goon)
        return false;
    for (const QByteArray &sub : folders) {
        if (!Walktree(folder + QFile::decodeName(sub) + QDir::separator(), visit, visited))
            return false;
    }
    return true;
}

template <typename Visit> bool Walktree(const QString &folder, Visit visit) {
    Visited visited;
    return Walktree(folder, visit, visited);
}

} // namespace

void Presenceindex::Scan(const QString &folder) {
    Clear();
    m_root = folder;
    Walktree(folder, [this](const QByteArray &path, QByteArrayView entry, bool) {
        const QByteArray name = entry.toByteArray();
        if (!m_names.contains(name))
            m_names.insert(name, path);
        return true;
    });
    m_scanned = true;
}

void Presenceindex::Clear() {
    m_names.clear();
    m_root.clear();
    m_scanned = false;
}

bool Presenceindex::Contains(const QString &name) {
    const QByteArray wanted = QFile::encodeName(name);
    const auto found = m_names.constFind(wanted);
    if (found == m_names.constEnd())
        return false;
    struct stat status {};
    if (::stat(QByteArray(found.value() + wanted).constData(), &status) == 0)
        return true;
    // Gone since the scan: the tree decides, as the walk would.
    m_names.erase(found);
    return Findinfolder(m_root, name);
}

void Presenceindex::Add(const QString &path) {
    if (!m_scanned)
        return;
    const QFileInfo file(path);
    const QByteArray name = QFile::encodeName(file.fileName());
    if (!m_names.contains(name))
        m_names.insert(name, QFile::encodeName(file.path() + QDir::separator()));
}

bool Markfolder(const QString &folder, const QString &mask, bool mark, int &highest, Registry &registry) {
    Walktree(folder, [&](const QByteArray &, QByteArrayView entry, bool isFolder) {
        if (isFolder)
            return true;
        const QString name = QFile::decodeName(entry.toByteArray());
        int number = 0;
        if (Maskmatch(name, mask) && Imagenumber(name, number) && Registry::Inrange(number)) {
            registry.Mark(Cameraof(name.front()), number, mark);
            highest = std::max(highest, number);
        }
        return true;
    });
    return true;
}

bool Findinfolder(const QString &folder, const QString &name) {
    const QByteArray wanted = QFile::encodeName(name);
    return !Walktree(folder, [&](const QByteArray &, QByteArrayView entry, bool) { return entry != wanted; });
}

bool Imagepresent(const QString &folder, const QString &name, const Settingsvalues &settings,
                  Presenceindex *index) {
    if (settings.Urlmapticked()) {
        if (index && index->Scanned())
            return index->Contains(name);
        return Findinfolder(Downloadfolder(settings), name);
    }
    const QFileInfo file(folder + name);
    return file.exists() && !file.isDir();
}
