#pragma once
#include <QString>
#include <QStringList>

// The settings file format: "[section]" lines open sections, "key=value" lines give values.
// Sections and keys match without regard to letter case; a value is the text after the first
// "=" with blanks trimmed; blank lines are ignored. Writing replaces a value where it stands,
// a new key goes to the end of its section, a new section to the end of the file.
//
// Written here rather than taken from a library: QSettings reorders keys, escapes backslashes
// and percent-encodes non-ASCII text, so it cannot keep a file laid out line for line as the
// settings store expects, and no packaged INI library keeps this exact placement rule.
class Inifile {
public:
    enum class Mode {
        Readall,      // the file is read once; writes stay in memory until Updatefile()
        Writethrough, // every call reads the file; every write is on disk when it returns
    };

    Inifile(QString path, Mode mode);

    const QString &path() const { return m_path; }

    QString Readstring(const QString &section, const QString &key, const QString &fallback) const;
    // An optional sign and decimal digits; anything else gives the fallback.
    int Readinteger(const QString &section, const QString &key, int fallback) const;
    // An integer that is true when not 0; anything else gives the fallback.
    bool Readbool(const QString &section, const QString &key, bool fallback) const;
    bool Sectionexists(const QString &section) const;
    bool Valueexists(const QString &section, const QString &key) const;

    // Throws Error naming the file when it cannot be written (Writethrough mode).
    void Writestring(const QString &section, const QString &key, const QString &value);
    void Writeinteger(const QString &section, const QString &key, int value);

    // Readall mode: writes the lines in memory to the file (atomically). Throws Error on failure.
    void Updatefile() const;
    // Drops the lines in memory and reads the file again.
    void Reload();

    // The file's text as it would be written.
    QString Text() const;
    // Writes every value of this one into target, section by section in this one's order, as
    // writing them there in the first place would have (an INI built in memory from no file,
    // handed to the thread that reads, changes and replaces the file).
    void Mergeinto(Inifile &target) const;

private:
    struct Position {
        qsizetype sectionLine = -1; // line of "[section]", -1 when absent
        qsizetype keyLine = -1;     // line of the key, -1 when absent
        qsizetype insertLine = -1;  // where a new key of this section goes
    };
    Position Find(const QString &section, const QString &key) const;
    void Refresh() const;

    QString m_path;
    Mode m_mode;
    mutable QStringList m_lines;
};
