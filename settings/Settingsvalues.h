#pragma once
#include <QString>
#include <QStringList>

// A recently-used list: a plain ordered list of texts, not sorted by itself.
// The settings dialog backs it with a combo box's drop-down list; tests with a QStringList.
class Historylist {
public:
    virtual ~Historylist() = default;
    virtual int count() const = 0;
    virtual QString at(int index) const = 0;
    virtual void insert(int index, const QString &text) = 0;
    virtual void removeAt(int index) = 0;

    // A text counts as in the list when an entry equals it without regard to letter case.
    bool contains(const QString &text) const;
    QStringList items() const;
    void assign(const QStringList &texts);
};

// The numeric settings, read and set through their whole-number form.
enum class Number { Telestart, Teleend, Wwstart, Wwend, Kleiner, Groesser, Timeout, Verbindungen };

// The settings values as the runs see them. The settings dialog implements this with its
// controls (the controls are the settings); tests use Plainsettings.
class Settingsvalues {
public:
    virtual ~Settingsvalues() = default;

    // The texts of the Url and Verzeichnis boxes.
    virtual QString Urltext() const = 0;
    virtual void setUrltext(const QString &text) = 0;
    virtual QString Verzeichnistext() const = 0;
    virtual void setVerzeichnistext(const QString &text) = 0;
    virtual Historylist &Urllist() = 0;
    virtual Historylist &Verzeichnislist() = 0;
    virtual int ValueInt(Number field) const = 0;
    virtual void setValueInt(Number field, int value) = 0;
    virtual bool Urlmapticked() const = 0;
    // The gap filler's server (scheme, host and port) as typed; empty for the built-in one.
    virtual QString Gapservertext() const = 0;

    // Puts the current Url and Verzeichnis texts first into their lists when new, then cuts
    // each list to its first ten entries. The texts are taken as they stand.
    void Comboboxupdate();
    // Gives Verzeichnis its trailing separator and Url its trailing "/".
    void Normalize();
};

// The download folder: the Verzeichnis text, a leading "~/" read as the home folder.
QString Downloadfolder(const Settingsvalues &settings);

// The folder that images of the current server address go into: folder itself, or with
// Urlmap ticked its sub-folder named after the address's last segment (with separator).
QString Targetfolder(const QString &folder, const Settingsvalues &settings);

// The server gap filling asks, in front of "/multimedia/images/raw/...": the Gapservertext
// setting without a trailing "/", or the built-in image server when it is empty.
QString Gapserver(const Settingsvalues &settings);

// How many connections a run uses at once: the Verbindungen value within 1 to Mostconnections.
inline constexpr int Mostconnections = 16;
int Connections(const Settingsvalues &settings);

inline constexpr int Historylength = 10;

// Inserts text as the first entry unless the list holds it, then keeps the first ten entries.
void Insertfirst(Historylist &list, const QString &text);
