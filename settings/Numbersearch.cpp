#include "settings/Numbersearch.h"

#include "base/Imagenames.h"
#include "base/Texthelpers.h"
#include "settings/Settingsvalues.h"

#include <QDir>
#include <QDirIterator>

#include <vector>

namespace {

// Every entry of folder whose name begins with letter (and, for images only, ends with
// ".jpg"), letter case ignored; files and folders, hidden ones included.
template <typename Visit> void Listnames(const QString &folder, QChar letter, bool imagesOnly, Visit visit) {
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (!name.startsWith(letter, Qt::CaseInsensitive))
            continue;
        if (imagesOnly && !name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            continue;
        visit(name);
    }
}

bool Numberof(const QString &name, int &number) {
    return Strtoint(name.mid(1, 8), number);
}

} // namespace

QString Searchfolder(Settingsvalues &settings) {
    settings.setVerzeichnistext(Appendchar(settings.Verzeichnistext(), QDir::separator()));
    return Appendchar(Targetfolder(Downloadfolder(settings), settings), QDir::separator());
}

int Findgap(const QString &folder, QChar letter, int start) {
    std::vector<char> present(size_t(Highestimagenumber) + 1, 0);
    Listnames(folder, letter, true, [&present](const QString &name) {
        int number = 0;
        if (Numberof(name, number) && Inimagerange(number))
            present[size_t(number)] = 1;
    });
    qint64 n = start;
    while (Inimagerange(n) && present[size_t(n)])
        ++n;
    return n <= Highestimagenumber ? int(n) : start;
}

int Findhighest(const QString &folder, QChar letter, int start) {
    qint64 best = qint64(start) - 1;
    Listnames(folder, letter, false, [&best](const QString &name) {
        int number = 0;
        if (!Numberof(name, number))
            number = 0;
        best = std::max<qint64>(best, number);
    });
    return int(std::min<qint64>(best + 1, std::numeric_limits<int>::max()));
}
