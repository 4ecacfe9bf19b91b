#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

class Registry;
class Settingsvalues;

// Folder arguments end with the separator.

// Sets the flag of every image in the folder tree whose name matches mask ("N*.jpg", letter
// case ignored) to mark, and raises highest to the largest number found. The number is the
// name's text from its second character up to its first "."; names whose number does not
// convert or lies outside 0 to 1,000,000 are skipped. Hidden files count; hidden folders
// (names beginning with ".") are not entered; each real folder is visited once, so linked
// folders cannot make the scan loop. Unreadable folders yield nothing. Always true.
bool Markfolder(const QString &folder, const QString &mask, bool mark, int &highest, Registry &registry);

// Whether an entry named name lies in folder or any folder below it (hidden folders aside).
bool Findinfolder(const QString &folder, const QString &name);

// The entry names of a download folder tree, gathered once by the walk Findinfolder makes, so
// that a run answers its presence tests from memory instead of walking the tree per number.
// A name it holds is confirmed on the disk (one that vanished since is looked for anew); the
// run adds each image it stores.
class Presenceindex {
public:
    void Scan(const QString &folder);
    void Clear();
    bool Scanned() const { return m_scanned; }
    // Findinfolder(folder, name) for the scanned folder.
    bool Contains(const QString &name);
    // An image stored at path during the run.
    void Add(const QString &path);

private:
    QString m_root;
    QHash<QByteArray, QByteArray> m_names; // entry name -> the folder it was found in
    bool m_scanned = false;
};

// The presence test made before each fetch: with Urlmap ticked the whole download folder
// tree (the Verzeichnis text) is searched, from index when a scanned one is given; otherwise
// only folder + name is looked at.
bool Imagepresent(const QString &folder, const QString &name, const Settingsvalues &settings,
                  Presenceindex *index = nullptr);
