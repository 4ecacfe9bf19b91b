/*
 * Finds the next image number to use by looking at the names in a folder; no image file is opened.
 * Searchfolder works out the folder from the settings, and the two searches then need only that
 * path, a first letter and a start number. Both read names through Listnames and Numberof.
 */
#include "settings/Numbersearch.h"

#include "base/Files.h"
#include "base/Imagenames.h"
#include "base/Texthelpers.h"
#include "settings/Settingsvalues.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

// Every entry of folder whose name begins with letter (and, for images only, ends with
// ".jpg"), letter case ignored; files and folders, hidden ones included.
template <typename Visit> void Listnames(const QString &folder, QChar letter, bool imagesOnly, Visit visit) {
    const char lower = char(letter.toLower().toLatin1());
    const char upper = char(letter.toUpper().toLatin1());
    Eachentry(folder, [&](QByteArrayView entry, unsigned char) {
        // The first byte is compared before decoding, so names with another letter cost no
        // conversion.
        if (entry.isEmpty() || (entry.front() != lower && entry.front() != upper))
            return true;
        const QString name = QFile::decodeName(entry.toByteArray());
        if (!imagesOnly || name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            visit(name);
        return true;
    });
}

// For "t00001234.jpg" the eight characters after the letter are "00001234", which gives 1234.
bool Numberof(const QString &name, int &number) {
    return Strtoint(name.mid(1, 8), number);
}

} // namespace

QString Searchfolder(Settingsvalues &settings) {
    settings.setVerzeichnistext(Appendchar(settings.Verzeichnistext(), QDir::separator()));
    return Appendchar(Targetfolder(Downloadfolder(settings), settings), QDir::separator());
}

int Findgap(const QString &folder, QChar letter, int start) {
    // One mark per possible number; the range check below keeps a larger number in a name from
    // writing past the end.
    std::vector<char> present(size_t(Highestimagenumber) + 1, 0);
    Listnames(folder, letter, true, [&present](const QString &name) {
        int number = 0;
        if (Numberof(name, number) && Inimagerange(number))
            present[size_t(number)] = 1;
    });
    // With 5 and 6 present and 7 missing, a start of 5 gives 7.
    qint64 n = start;
    while (Inimagerange(n) && present[size_t(n)])
        ++n;
    return n <= Highestimagenumber ? int(n) : start;
}

int Findhighest(const QString &folder, QChar letter, int start) {
    // Beginning one below start makes an empty folder return start itself; 64 bits keep the
    // subtraction from overflowing at the lowest int.
    qint64 best = qint64(start) - 1;
    Listnames(folder, letter, false, [&best](const QString &name) {
        int number = 0;
        if (!Numberof(name, number))
            number = 0;
        best = std::max<qint64>(best, number);
    });
    // With start 10, a highest number of 41 gives 42, while 7 leaves best at 9 and gives 10.
    return int(std::min<qint64>(best + 1, std::numeric_limits<int>::max()));
}
