#pragma once
#include "base/Error.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The reason of a failed file operation in words a user understands: German for the common
// causes (no space left, read-only file system, no permission, folder missing), the system's
// own text for the rest.
QString Systemreason(int errnum);

// A file that is replaced as a whole or not at all. The bytes go to a hidden temporary file
// beside path; every write is checked, and Commit makes the data reach the disk before the
// temporary file takes the name. Until then, and whenever anything fails, the file at path
// stays exactly as it was; a Safefile destroyed without Commit removes its temporary file.
// Failures throw Error naming path and the reason. A file that is replaced keeps its
// permissions; a new one gets the usual ones (umask). In the settings folder every file is
// written readable by its owner only: settings and lists keep addresses as typed, passwords
// and all.
// A file that could not be written, with the system's reason.
class Writeerror : public Error {
public:
    Writeerror(QString message, int errnum) : Error(std::move(message)), m_errnum(errnum) {}
    int errnum() const { return m_errnum; }
    // The disk (or the user's quota, or the file size limit) has no room for it.
    bool Diskfull() const;

private:
    int m_errnum;
};

class Safefile {
public:
    explicit Safefile(QString path);
    ~Safefile();
    Safefile(const Safefile &) = delete;
    Safefile &operator=(const Safefile &) = delete;

    void Write(QByteArrayView bytes);
    // Brings the data written so far to the disk (the slow part of Commit), so that Commit
    // after it only renames; a caller may do it ahead of the moment the name must move.
    void Sync();
    void Commit();
    // Removes the temporary file; the file at path stays as it was.
    void Discard();

    const QString &Path() const { return m_path; }
    qint64 Size() const { return m_size; }

private:
    [[noreturn]] void Fail(int errnum);

    QString m_path;
    QByteArray m_temporary; // encoded for the system calls
    int m_descriptor = -1;
    qint64 m_size = 0;
    bool m_synced = false;
};

// Creates folder with all missing parents. Returns the folders it created, deepest last, so
// that a caller can take them back with Removecreated. Throws Error naming the folder.
QStringList Makefolder(const QString &folder);
// Removes the folders Makefolder created, deepest first, as far as they are still empty.
void Removecreated(const QStringList &created);

// Removes the temporary files a killed program of ours left in folder: names as Safefile makes
// them (".NAME.XXXXXX.tmp"), regular files last changed before before that no program holds (a
// Safefile keeps an flock on its temporary file while it is open, so programs with settings of
// their own may share a download folder). Other names, newer and held files stay. The number
// removed.
int Removeleftovers(const QString &folder, const QDateTime &before);
// The moment this program started (the first call, made early in main).
QDateTime Programstart();

// Writes bytes to path as a Safefile. Throws Error naming the file and the reason.
void Savebytes(const QString &path, QByteArrayView bytes);

// Reads the lines of a UTF-8 text file with LF or CR LF line ends (a byte-order mark is
// skipped; the line end of the last line opens no further line). False when the file cannot
// be read.
bool Readlines(const QString &path, QStringList &lines);

// Writes lines to path, each ended by CR LF, as UTF-8 without byte-order mark (Savebytes).
void Writelines(const QString &path, const QStringList &lines);

// Copies the file from over the file to as a Safefile, a part at a time, so memory stays small
// whatever the file's size. Throws Error naming the file and the reason.
void Copyfile(const QString &from, const QString &to);
// Copies the file from over the file to, replacing it as a whole; false when from cannot be
// read or to cannot be written, and to then stays as it was.
bool Copyreplacing(const QString &from, const QString &to);

// The entries of folder straight from the directory, "." and ".." left out, hidden ones
// included: visit(name, type) gets each name with the directory's type for it (DT_DIR, DT_REG,
// DT_LNK, DT_UNKNOWN, ...) and may end the pass by returning false. An unreadable folder has
// no entries. Over folders of 100,000 images this costs a fraction of Qt's per-entry file
// information.
void Eachentry(const QString &folder,
               const std::function<bool(QByteArrayView name, unsigned char type)> &visit);
