#pragma once
#include <QString>
#include <QStringList>

// Where the program's files live. Each folder value, where not empty, ends with the separator.
struct Foldervalues {
    QString Settingsfolder;  // holds the settings file and its companions
    QString Settingsfile;    // Settingsfolder + program file name with ".ini"
    QString Programfolder;   // folder of the program file
    QString Documentsfolder; // the user's documents folder
};

// The program-wide values: computed once before any window exists, redirected once by
// Movesettingsatstart before the windows are made, read by everything else.
Foldervalues &Programfolders();

// The maker's label: the settings folder's name and the registration file's section.
inline constexpr auto Makerlabel = "Talmor";

enum class Specialkind {
    Appdata,  // the user's configuration folder (XDG config)
    Personal, // the user's documents folder
};

// Path of a special folder with the separator appended; empty when the system gives none.
QString Specialfolder(Specialkind kind);

// A folder text as typed, with a leading "~/" standing for the user's home folder.
QString Expandhome(const QString &folder);

// path with its extension (the text after the last "." of the file name) replaced by
// extension, or with extension appended when the file name has none.
QString Changefileext(const QString &path, const QString &extension);

// The settings file's companion of the given extension (".list", ".verz", ".erg", ".bak").
QString Companionfile(const QString &extension);

// The folder values of a program at programPath, given the two special folders. Creates the
// settings folder candidate (appdata + "Talmor") and reads "usethis.ini" beside the program.
Foldervalues Computefolders(const QString &programPath, const QString &appdata, const QString &documents);

// The application title a program has before it sets its own: the file name cut before its
// first ".", first letter upper case, the rest lower case ("PicLoader.Beta" gives "Picloader").
QString Defaulttitle(const QString &programPath);

// Records programPath under key title in section "Talmor" of Documentsfolder + "Talmor.ini".
// Errors are swallowed.
void Registerprogram(const Foldervalues &values, const QString &programPath, const QString &title);

// Moves the named files from Settingsfolder into its sub-folder named title and points
// Settingsfolder and Settingsfile there. A file is moved only when the target does not exist,
// and deleted only after its copy exists. Errors end the move silently.
void Movesettingsfiles(Foldervalues &values, const QStringList &names, const QString &title,
                       const QString &programPath);

// The start's move: the settings file and its ".list", ".verz" and ".erg" companions of the
// values, by their file names, into the sub-folder named title (Movesettingsfiles).
void Movesettingsatstart(Foldervalues &values, const QString &title, const QString &programPath);
