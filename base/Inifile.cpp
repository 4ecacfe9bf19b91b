/*
 * Keeps the settings text as a list of lines and edits single lines, so the others stay as they
 * were. Reads and writes look up their place through Find, whose indexes hold only until the lines
 * change. In Writethrough mode each lookup or write first loads the file again, and a write saves
 * it at once. In Readall mode they work on the lines in memory until Updatefile or Reload is
 * called.
 */
#include "base/Inifile.h"

#include "base/Files.h"
#include "base/Texthelpers.h"

namespace {

// The file's lines; a file that cannot be read has none, nor an INI of no file (in memory).
QStringList Filelines(const QString &path) {
    QStringList lines;
    if (!path.isEmpty())
        Readlines(path, lines);
    return lines;
}

// The section name when line is a section header, or a null string.
QString Sectionname(const QString &line) {
    // A null result means "not a header", so callers test isNull; text after the "]" is ignored.
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return {};
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return {};
    return trimmed.mid(1, close - 1).trimmed();
}

// Splits a "key=value" line; false for lines without "=".
bool Splitline(const QString &line, QString &key, QString &value) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    key = line.left(equals).trimmed();
    value = line.mid(equals + 1).trimmed();
    return true;
}

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Inifile::Inifile(QString path, Mode mode) : m_path(std::move(path)), m_mode(mode) {
    if (m_mode == Mode::Readall)
        m_lines = Filelines(m_path);
}

// Const because the reading methods call it; m_lines is mutable for that reason.
void Inifile::Refresh() const {
    if (m_mode == Mode::Writethrough)
        m_lines = Filelines(m_path);
}

void Inifile::Reload() {
    m_lines = Filelines(m_path);
}

// Looks for the first section of this name and the first line with key in it; a null key finds the
// section alone. For the lines "[A]", "x=1", "" and "[B]", insertLine of A ends at 2, so a new key
// lands after "x=1" and before the blank line.
Inifile::Position Inifile::Find(const QString &section, const QString &key) const {
    Position position;
    bool inside = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines[i];
        const QString name = Sectionname(line);
        if (!name.isNull()) {
            if (inside)
                break; // the first section of this name is the one that counts
            inside = Same(name, section);
            if (inside) {
                position.sectionLine = i;
                position.insertLine = i + 1;
            }
            continue;
        }
        if (!inside || line.trimmed().isEmpty())
            continue;
        position.insertLine = i + 1;
        QString lineKey, value;
        // The first of duplicate keys counts; the loop still runs on to find insertLine.
        if (position.keyLine < 0 && !key.isNull() && Splitline(line, lineKey, value) && Same(lineKey, key))
            position.keyLine = i;
    }
    return position;
}

QString Inifile::Readstring(const QString &section, const QString &key, const QString &fallback) const {
    Refresh();
    const Position position = Find(section, key);
    QString lineKey, value;
    if (position.keyLine < 0 || !Splitline(m_lines[position.keyLine], lineKey, value))
        return fallback;
    return value;
}

int Inifile::Readinteger(const QString &section, const QString &key, int fallback) const {
    int value = 0;
    // A missing key reads as empty text, which Strtoint rejects, so it gives the fallback like a
    // malformed number.
    return Strtoint(Readstring(section, key, QString()), value) ? value : fallback;
}

bool Inifile::Readbool(const QString &section, const QString &key, bool fallback) const {
    return Readinteger(section, key, fallback ? 1 : 0) != 0;
}

bool Inifile::Sectionexists(const QString &section) const {
    Refresh();
    return Find(section, QString()).sectionLine >= 0;
}

bool Inifile::Valueexists(const QString &section, const QString &key) const {
    Refresh();
    return Find(section, key).keyLine >= 0;
}

void Inifile::Writestring(const QString &section, const QString &key, const QString &value) {
    // Must come before Find: the position has to match the lines that are changed and saved below.
    Refresh();
    const Position position = Find(section, key);
    if (position.keyLine >= 0) {
        QString lineKey, old;
        Splitline(m_lines[position.keyLine], lineKey, old);
        // The key keeps its spelling from the file: writing 2 to "size" turns "Size = 1" into
        // "Size=2".
        m_lines[position.keyLine] = lineKey + u'=' + value;
    } else if (position.sectionLine >= 0) {
        m_lines.insert(position.insertLine, key + u'=' + value);
    } else {
        m_lines << u'[' + section + u']' << key + u'=' + value;
    }
    if (m_mode == Mode::Writethrough)
        Updatefile();
}

void Inifile::Writeinteger(const QString &section, const QString &key, int value) {
    Writestring(section, key, QString::number(value));
}

QString Inifile::Text() const {
    QString text;
    for (const QString &line : m_lines)
        text += line + u'\n';
    return text;
}

// Because each value goes through Writestring, a key that target already has is replaced where it
// stands, and a Writethrough target is saved after each value.
void Inifile::Mergeinto(Inifile &target) const {
    QString section;
    for (const QString &line : m_lines) {
        const QString name = Sectionname(line);
        QString key, value;
        if (!name.isNull())
            section = name;
        else if (Splitline(line, key, value))
            target.Writestring(section, key, value);
    }
}

void Inifile::Updatefile() const {
    Savebytes(m_path, Text().toUtf8());
}
