#include "base/Files.h"

#include "base/Folders.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString Systemreason(int errnum) {
    switch (errnum) {
    case ENOSPC:
        return QStringLiteral("Kein Speicherplatz mehr auf dem Datenträger");
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist erschöpft");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist schreibgeschützt");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung");
    case ENOENT:
        return QStringLiteral("Der Ordner existiert nicht");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
    case EISDIR:
        return QStringLiteral("An dieser Stelle steht ein Ordner");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß");
    case EIO:
        return QStringLiteral("Ein- oder Ausgabefehler des Datenträgers");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang");
    default:
        return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

namespace {
QString Writefailure(const QString &path, int errnum) {
    return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, Systemreason(errnum));
}
} // namespace

namespace {
// Compared as cleaned absolute paths, with no call to the file system: every stored image is a
// Safefile too.
bool Insettingsfolder(const QFileInfo &file) {
    const QString folder = Programfolders().Settingsfolder;
    return !folder.isEmpty() &&
           QDir::cleanPath(QDir(folder).absolutePath()) == QDir::cleanPath(file.absolutePath());
}
} // namespace

Safefile::Safefile(QString path) : m_path(std::move(path)) {
    const QFileInfo target(m_path);
    const QByteArray prefix = QFile::encodeName(target.path() + QStringLiteral("/.") + target.fileName());
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 32 && m_descriptor < 0; ++attempt) {
        QByteArray name = prefix + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
        name += ".tmp";
        m_descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor < 0) {
            if (errno != EEXIST)
                break;
            continue;
        }
        // Held while the file is open: another program's leftover removal passes it by. One
        // that took the name between the open and the lock has unlinked it: take another.
        struct stat made {};
        if (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0 || ::fstat(m_descriptor, &made) != 0 ||
            made.st_nlink == 0) {
            ::close(m_descriptor);
            m_descriptor = -1;
            errno = EEXIST;
            continue;
        }
        m_temporary = name;
    }
    if (m_descriptor < 0)
        throw Writeerror(Writefailure(m_path, errno), errno);
    struct stat old {};
    if (Insettingsfolder(target))
        ::fchmod(m_descriptor, 0600); // addresses in it may hold passwords
    else if (::stat(QFile::encodeName(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_descriptor, old.st_mode & 07777); // a replaced file keeps its permissions
}

namespace {
// ".NAME.XXXXXX.tmp": a dot, a name, a dot, six letters or digits, ".tmp".
bool Leftovername(QByteArrayView name) {
    constexpr qsizetype tail = 1 + 6 + 4; // ".XXXXXX.tmp"
    if (name.size() < 2 + tail || name.front() != '.' || !name.endsWith(".tmp"))
        return false;
    const QByteArrayView random = name.sliced(name.size() - tail, 7);
    if (random.front() != '.')
        return false;
    for (const char c : random.sliced(1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}
} // namespace

int Removeleftovers(const QString &folder, const QDateTime &before) {
    QStringList old;
    Eachentry(folder, [&](QByteArrayView name, unsigned char type) {
        if ((type == DT_REG || type == DT_UNKNOWN) && Leftovername(name)) {
            const QString path = QDir(folder).filePath(QFile::decodeName(name.toByteArray()));
            const QFileInfo file(path);
            if (file.isFile() && !file.isSymLink() && file.lastModified() < before)
                old << path;
        }
        return true;
    });
    int removed = 0;
    for (const QString &path : old) {
        // A file some program still writes is locked: it is that program's, not a leftover.
        const QByteArray encoded = QFile::encodeName(path);
        const int descriptor = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0)
            continue;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::unlink(encoded.constData()) == 0)
            ++removed;
        ::close(descriptor);
    }
    return removed;
}

QDateTime Programstart() {
    static const QDateTime start = QDateTime::currentDateTime();
    return start;
}

Safefile::~Safefile() {
    Discard();
}

void Safefile::Write(QByteArrayView bytes) {
    if (m_descriptor < 0)
        throw Error(Writefailure(m_path, EBADF));
    m_synced = false;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        data += written;
        left -= written;
        m_size += written;
    }
}

void Safefile::Sync() {
    if (m_descriptor < 0)
        throw Error(Writefailure(m_path, EBADF));
    if (::fdatasync(m_descriptor) != 0)
        Fail(errno);
    m_synced = true;
}

void Safefile::Commit() {
    // The data reaches the disk before the name moves: after a crash or power cut the name
    // holds either the old file or the complete new one.
    if (!m_synced)
        Sync();
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0)
        Fail(errno);
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        Fail(errno);
    m_temporary.clear();
}

void Safefile::Discard() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

void Safefile::Fail(int errnum) {
    Discard();
    throw Writeerror(Writefailure(m_path, errnum), errnum);
}

bool Writeerror::Diskfull() const {
    return m_errnum == ENOSPC || m_errnum == EDQUOT || m_errnum == EFBIG;
}

QStringList Makefolder(const QString &folder) {
    QStringList missing;
    struct stat status {};
    for (QString path = QDir::cleanPath(folder);
         !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) != 0 &&
         (errno == ENOENT || errno == ENOTDIR);
         path = QFileInfo(path).path()) {
        missing.prepend(path);
        if (QFileInfo(path).path() == path)
            break;
    }
    QStringList created;
    for (const QString &path : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) {
            const int errnum = errno;
            Removecreated(created);
            throw Writeerror(QStringLiteral("Der Ordner %1 kann nicht angelegt werden: %2")
                                 .arg(path, Systemreason(errnum)),
                             errnum);
        }
        created << path;
    }
    return created;
}

void Removecreated(const QStringList &created) {
    for (auto path = created.crbegin(); path != created.crend(); ++path)
        ::rmdir(QFile::encodeName(*path).constData());
}

void Savebytes(const QString &path, QByteArrayView bytes) {
    Safefile file(path);
    file.Write(bytes);
    file.Commit();
}

bool Readlines(const QString &path, QStringList &lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    lines = QString::fromUtf8(data).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return true;
}

void Writelines(const QString &path, const QStringList &lines) {
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    Savebytes(path, bytes);
}

void Copyfile(const QString &from, const QString &to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(from, source.errorString()));
    Safefile target(to);
    QByteArray part(qsizetype(256) * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 count = source.read(part.data(), part.size());
        if (count < 0)
            throw Error(
                QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(from, source.errorString()));
        if (count == 0)
            break;
        target.Write(QByteArrayView(part.constData(), count));
    }
    target.Commit();
}

bool Copyreplacing(const QString &from, const QString &to) {
    try {
        Copyfile(from, to);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

void Eachentry(const QString &folder,
               const std::function<bool(QByteArrayView name, unsigned char type)> &visit) {
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (!visit(name, entry->d_type))
            break;
    }
    ::closedir(directory);
}
