#pragma once
#include "base/Imagenames.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

#include <optional>

class Dialogs;
class Registry;
class Settingsvalues;

// The list files of the known-image registry: one byte per image number from 0, the flag as
// the registry holds it (nacliste.bin, wacliste.bin, and the directory information files,
// whose flags mean the opposite).
inline constexpr qint64 Listreadlimit = 1000000; // bytes read at most: numbers 0 to 999,999

// Writes the flags of numbers 0 to highest of one camera to path, replacing it as a whole.
// Throws Error naming the file.
void Writeflags(const QString &path, const Registry &registry, Camera camera, int highest);
// Reads at most Listreadlimit bytes of path into the camera's flags from number 0 and gives
// their number; the flags beyond stay as they are. Throws Error when the file cannot be read.
qint64 Readflags(const QString &path, Registry &registry, Camera camera);
// How many flags of numbers 0 to highest are not 0.
int Countknown(const Registry &registry, Camera camera, int highest);
// The lowest number whose flag is not exactly 1.
int Firstnotone(const Registry &registry, Camera camera);

// The list commands of the "Datei" menu: the known-image lists (export, import, and the
// import at start-up) and the directory information files.
class Listexchange {
    Q_DECLARE_TR_FUNCTIONS(Listexchange)

public:
    Listexchange(Registry &registry, Settingsvalues &settings, Dialogs &dialogs);

    // Scans the folder the person picks (by a file in it) into the registry and writes both
    // lists there; a summary box with the highest numbers and counts.
    QCoro::Task<> Exportlists();
    // Replaces both registries from the lists in the folder the person picks, or at start-up
    // (init) from the download folder without dialog and summary; the start numbers follow.
    QCoro::Task<> Importlists(bool init);
    // Marks every number known except the images of a folder the person picks below the
    // download folder, and writes that picture for NAC and WAC to files the person names.
    QCoro::Task<> Exportinformation();
    // Loads a NAC and then a WAC information file into the registries and sets each camera's
    // range to the numbers they leave to fetch.
    QCoro::Task<> Importinformation();

    // Where set (a run without a window), a list file that does not exist is told here
    // instead of in the error box: at the start-up import it is no error there.
    std::function<void(const QString &path)> Missinglist;

    static inline const QString Naclist = QStringLiteral("nacliste.bin");
    static inline const QString Waclist = QStringLiteral("wacliste.bin");

private:
    // Reads one list into the registry: the number of bytes read, or nothing, after the
    // error box naming path, when it cannot be read.
    QCoro::Task<std::optional<qint64>> Readlist(QString path, Camera camera);
    // Writes the flags to the chosen file (nothing when the dialog was cancelled); false,
    // after the error box, when it cannot be written.
    QCoro::Task<bool> Writechosen(std::optional<QString> file, Camera camera, int highest);

    Registry &m_registry;
    Settingsvalues &m_settings;
    Dialogs &m_dialogs;
};
