/*
 * Carries image flags between the shared registry and list files, and the numbers found there into
 * the settings. An export lets Markfolder() scan a folder into the registry and find the highest
 * number, then Writeflags() stores the flags up to it. An import clears the registry, loads each
 * file through Readlist() and sets the camera's numbers from the result. The commands suspend at
 * every dialog, so other code on the event loop can meet the registry as it stands between two
 * steps. Failures of reading and writing are stored first and reported after the catch block,
 * where awaiting is allowed.
 */
#include "lists/Listexchange.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "base/Texthelpers.h"
#include "collection/Folderscan.h"
#include "collection/Registry.h"
#include "settings/Settingsvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

// Number 0 counts too, so highest 41 gives 42 bytes. At least one byte is written even when no
// image was found, which requires a registry with at least one flag.
void Writeflags(const QString &path, const Registry &registry, Camera camera, int highest) {
    const QByteArray &flags = registry.Flags(camera);
    Savebytes(path, QByteArrayView(flags).first(std::clamp<qsizetype>(highest + 1, 1, flags.size())));
}

// The registry is touched only after the whole read succeeded; a throw leaves its flags as they
// were. The copy has no bound of its own, so the flag array must have room for Listreadlimit
// bytes.
qint64 Readflags(const QString &path, Registry &registry, Camera camera) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    const QByteArray bytes = file.read(Listreadlimit);
    // read() gives an empty or short array on failure, so only the error state tells that from an
    // empty file, which is valid and returns 0.
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString());
    std::copy(bytes.cbegin(), bytes.cend(), registry.Flags(camera).begin());
    return bytes.size();
}

int Countknown(const Registry &registry, Camera camera, int highest) {
    const QByteArray &flags = registry.Flags(camera);
    // Widened before adding 1, so the largest int does not overflow. With flags 0,1,1,0,1 and
    // highest 4, end is 5 and the two zeros leave 3; a negative highest gives 0.
    const qsizetype end = std::clamp<qsizetype>(qsizetype(highest) + 1, 0, flags.size());
    return int(end - std::count(flags.cbegin(), flags.cbegin() + end, '\0'));
}

// Flags 1,1,1,0 give 3. When every flag is 1 the result is the size of the array, one past the
// last number.
int Firstnotone(const Registry &registry, Camera camera) {
    const QByteArray &flags = registry.Flags(camera);
    return int(std::find_if(flags.cbegin(), flags.cend(), [](char flag) { return flag != '\1'; }) -
               flags.cbegin());
}

namespace {
// The folder of a chosen file, with its separator (base's Folderof gives it without).
QString Chosenfolder(const QString &file) {
    return Appendchar(QFileInfo(file).path(), QDir::separator());
}

QString Listfilter() {
    // A free function has no tr(), so the context is named here; it must match the class name for
    // the translation to be found.
    return QCoreApplication::translate("Listexchange", "Importdateien (*.bin);;Alles (*)");
}

// Puts the registry back as it was when the keeper goes.
} // namespace

// Only references are kept: all three objects must outlive this one and any command still waiting
// at a dialog.
Listexchange::Listexchange(Registry &registry, Settingsvalues &settings, Dialogs &dialogs)
    : m_registry(registry), m_settings(settings), m_dialogs(dialogs) {}

QCoro::Task<> Listexchange::Exportlists() {
    // Both lists are replaced: one question names both before either is overwritten, instead of
    // the chooser asking for the one chosen.
    const Dialogs::Filechoice choice{.title = tr("Exportlisten speichern"),
                                     .folder = Downloadfolder(m_settings),
                                     .name = Naclist,
                                     .filter = Listfilter(),
                                     .extension = QString(),
                                     .askoverwrite = false};
    const std::optional<QString> chosen = co_await m_dialogs.Savefile(choice);
    if (!chosen)
        co_return;
    // Only the folder of the chosen file counts; the lists always get their fixed names, whatever
    // name was picked.
    const QString folder = Chosenfolder(*chosen);
    QStringList present;
    for (const QString &name : {Naclist, Waclist})
        if (QFileInfo(folder + name).isFile())
            present << name;
    if (!present.isEmpty()) {
        const QString question =
            present.size() == 1
                ? tr("%1 existiert schon in %2.\rÜberschreiben?").arg(present[0], folder)
                : tr("%1 und %2 existieren schon in %3.\rÜberschreiben?").arg(present[0], present[1], folder);
        const bool overwrite = co_await m_dialogs.Ask(question);
        if (!overwrite)
            co_return;
    }
    int highestnac = 0, highestwac = 0, nacs = 0, wacs = 0;
    std::optional<QString> failure;
    try {
        // Lives inside the try block, so the wait cursor is gone before a box is shown.
        Busypointer busy(m_dialogs);
        Markfolder(folder, QStringLiteral("N*.jpg"), true, highestnac, m_registry);
        nacs = Countknown(m_registry, Camera::Nac, highestnac);
        // Written before the WAC scan begins: if a later step fails, the new NAC list stays on
        // disk.
        Writeflags(folder + Naclist, m_registry, Camera::Nac, highestnac);
        Markfolder(folder, QStringLiteral("W*.jpg"), true, highestwac, m_registry);
        wacs = Countknown(m_registry, Camera::Wac, highestwac);
        Writeflags(folder + Waclist, m_registry, Camera::Wac, highestwac);
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    if (failure) {
        co_await m_dialogs.Tell(Dialogs::Kind::Error, *failure);
        co_return;
    }
    // Each arg() fills the lowest marker left, so the order of the calls must follow %1 to %4.
    co_await m_dialogs.Tell(Dialogs::Kind::Information,
                            tr("Dateien geschrieben: %1 (%2) WAC und %3 (%4) NAC Einträge")
                                .arg(highestwac)
                                .arg(wacs)
                                .arg(highestnac)
                                .arg(nacs));
}

// Gives no value for any failure, and the caller then leaves that camera's settings unchanged. A
// file that exists but cannot be read gets the error box even when Missinglist is set.
QCoro::Task<std::optional<qint64>> Listexchange::Readlist(QString path, Camera camera) {
    std::optional<qint64> count;
    try {
        count = Readflags(path, m_registry, camera);
    } catch (const std::exception &) {
        count.reset();
    }
    if (!count && Missinglist && !QFileInfo::exists(path))
        Missinglist(path);
    else if (!count)
        co_await m_dialogs.Tell(Dialogs::Kind::Error, tr("Datei %1 kann nicht geöffnet werden !").arg(path));
    co_return count;
}

QCoro::Task<> Listexchange::Importlists(bool init) {
    QString folder;
    if (init) {
        folder = Downloadfolder(m_settings);
    } else {
        const Dialogs::Filechoice choice{.title = tr("Importlisten öffnen"),
                                         .folder = Downloadfolder(m_settings),
                                         .name = Naclist,
                                         .filter = Listfilter(),
                                         .extension = QString()};
        const std::optional<QString> chosen = co_await m_dialogs.Openfile(choice);
        if (!chosen)
            co_return;
        folder = QFileInfo(*chosen).path();
    }
    folder = Appendchar(folder, QDir::separator());
    // Cleared only after the chooser was accepted, so cancelling keeps the old flags. It comes
    // before both reads because a shorter list leaves the flags beyond its end untouched.
    m_registry.Clear();
    const std::optional<qint64> wacs = co_await Readlist(folder + Waclist, Camera::Wac);
    if (wacs)
        m_settings.setValueInt(Number::Wwstart, int(*wacs + 1));
    // Read whether or not the WAC list could be: the lists are independent, and one that failed
    // appears as 0 in the summary.
    const std::optional<qint64> nacs = co_await Readlist(folder + Naclist, Camera::Nac);
    if (nacs)
        m_settings.setValueInt(Number::Telestart, int(*nacs + 1));
    if (!init)
        co_await m_dialogs.Tell(
            Dialogs::Kind::Information,
            tr("Dateien eingelesen: %1 WAC und %2 NAC Einträge").arg(wacs.value_or(0)).arg(nacs.value_or(0)));
}

// The result says whether the export may go on, not whether a file was written: true also stands
// for a cancelled dialog.
QCoro::Task<bool> Listexchange::Writechosen(std::optional<QString> file, Camera camera, int highest) {
    if (!file)
        co_return true; // a cancelled dialog skips only its file
    std::optional<QString> failure;
    try {
        Writeflags(*file, m_registry, camera, highest);
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    if (failure)
        co_await m_dialogs.Tell(Dialogs::Kind::Error, *failure);
    co_return !failure;
}

QCoro::Task<> Listexchange::Exportinformation() {
    const QString root = Downloadfolder(m_settings);
    const std::optional<QString> chosen =
        co_await m_dialogs.Choosefolder(tr("Verzeichnis wählen"), root, root);
    if (!chosen)
        co_return;
    // The files are made in the registry, and it keeps them, whatever ends the export: until an
    // import or a restart the runs fetch only the numbers of that tree.
    m_registry.Flags(Camera::Nac).fill('\1');
    // Both cameras are filled before the first scan, so even when the export ends early the WAC
    // flags are not left over from an earlier state.
    m_registry.Flags(Camera::Wac).fill('\1');
    const QString folder = Appendchar(*chosen, QDir::separator());
    m_registry.Onlytree = folder;
    int highestnac = 0, highestwac = 0;
    {
        Busypointer busy(m_dialogs);
        // With false the scan marks the images found as the exception among the filled flags, the
        // reverse of the call in Exportlists(). The block ends the busy cursor before the save
        // dialog opens.
        Markfolder(folder, QStringLiteral("N*.jpg"), false, highestnac, m_registry);
    }
    const QString filter = tr("Bilderinformationen (*.bin)");
    Dialogs::Filechoice choice{.title = tr("NAC Datei speichern"),
                               .folder = root,
                               .name = QString(),
                               .filter = filter,
                               .extension = QStringLiteral("bin")};
    const std::optional<QString> nacfile = co_await m_dialogs.Savefile(choice);
    const bool nacwritten = co_await Writechosen(nacfile, Camera::Nac, highestnac);
    // Only a failed write ends the export here; after a cancelled NAC dialog the WAC part still
    // follows.
    if (!nacwritten)
        co_return;
    {
        Busypointer busy(m_dialogs);
        Markfolder(folder, QStringLiteral("W*.jpg"), false, highestwac, m_registry);
    }
    // The second dialog still holds the name chosen in the first; saving over it asks first.
    choice.title = tr("WAC Datei speichern");
    // Without a NAC file the second dialog starts in the download folder again, with no name.
    if (nacfile) {
        choice.folder = QFileInfo(*nacfile).path();
        choice.name = QFileInfo(*nacfile).fileName();
    }
    const std::optional<QString> wacfile = co_await m_dialogs.Savefile(choice);
    const bool wacwritten = co_await Writechosen(wacfile, Camera::Wac, highestwac);
    if (!wacwritten)
        co_return;
    co_await m_dialogs.Tell(
        Dialogs::Kind::Information,
        tr("Dateien geschrieben: %1 WAC und %2 NAC Einträge").arg(highestwac).arg(highestnac));
}

QCoro::Task<> Listexchange::Importinformation() {
    Dialogs::Filechoice choice{.title = tr("NAC Liste importieren"),
                               .folder = Programfolders().Programfolder,
                               .name = QString(),
                               .filter = Listfilter(),
                               .extension = QString()};
    const std::optional<QString> nacfile = co_await m_dialogs.Openfile(choice);
    if (!nacfile)
        co_return;
    // Cleared once for both cameras; doing it again before the WAC file would drop the NAC flags
    // just loaded.
    m_registry.Clear();
    const std::optional<qint64> nacs = co_await Readlist(*nacfile, Camera::Nac);
    if (nacs) {
        // The leading flags of 1 are numbers not to be fetched: a file starting 1,1,1,0 sets the
        // start to 3. The end is the number of bytes read.
        m_settings.setValueInt(Number::Telestart, Firstnotone(m_registry, Camera::Nac));
        m_settings.setValueInt(Number::Teleend, int(*nacs));
    }
    // Shown after a failed read as well, then with 0 entries, and the WAC file is still asked for.
    co_await m_dialogs.Tell(
        Dialogs::Kind::Information,
        tr("NAC Datei eingelesen: %1 NAC Einträge\rWählen Sie nun die WAC Datei aus.").arg(nacs.value_or(0)));
    choice.title = tr("WAC Liste importieren");
    choice.folder = QFileInfo(*nacfile).path();
    choice.name = QFileInfo(*nacfile).fileName();
    const std::optional<QString> wacfile = co_await m_dialogs.Openfile(choice);
    // Cancelling here keeps the NAC flags and range already set, while the WAC range stays as it
    // was.
    if (!wacfile)
        co_return;
    const std::optional<qint64> wacs = co_await Readlist(*wacfile, Camera::Wac);
    if (wacs) {
        m_settings.setValueInt(Number::Wwstart, Firstnotone(m_registry, Camera::Wac));
        m_settings.setValueInt(Number::Wwend, int(*wacs));
    }
    co_await m_dialogs.Tell(Dialogs::Kind::Information,
                            tr("WAC Datei eingelesen: %1 WAC Einträge").arg(wacs.value_or(0)));
}
