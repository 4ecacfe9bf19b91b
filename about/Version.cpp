/*
 * Describes the program's own version and decides whether the digits at the start of a server's
 * version file mean the same one. The server's number is used in two forms: a double for display
 * and the original digits for comparing and for the count of decimals, since a double no longer
 * shows how it was written.
 */
#include "about/Version.h"

#include "Buildsettings.h"
#include "base/Folders.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

Programversion Ownversion() {
    return {Buildsettings::Versionmajor, Buildsettings::Versionminor, Buildsettings::Versionrelease,
            Buildsettings::Versionbuild};
}

QString Versiontext(const Programversion &version) {
    return QStringLiteral("%1.%2.%3 Build: %4")
        .arg(version.major)
        .arg(version.minor)
        .arg(version.release)
        .arg(version.build);
}

// 2 and 5 give 2.05. A minor of 100 would carry over into the major. Release and build do not
// enter.
double Versionnumber(const Programversion &version) {
    return version.major + version.minor / 100.0;
}

int Uilanguage(const QLocale &locale) {
    switch (locale.language()) {
    case QLocale::German:
        return 0;
    case QLocale::English:
        return 1;
    default:
        return 2;
    }
}

QString Zipname(const QString &programpath) {
    QString name = QFileInfo(programpath).fileName();
    // Changes ASCII letters alone, so the result does not depend on the locale.
    for (QChar &c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return Changefileext(name, QStringLiteral(".zip"));
}

QByteArray Serverdigits(const QByteArray &text) {
    qsizetype end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ','))
        ++end;
    return text.left(end);
}

std::optional<double> Servernumber(const QByteArray &text) {
    QByteArray number = Serverdigits(text);
    if (number.isEmpty() || number.count(',') > 1)
        return std::nullopt;
    number.replace(',', '.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool Sameversion(double own, const QByteArray &serverdigits) {
    if (serverdigits.isEmpty() || serverdigits.count(',') > 1)
        return false;
    const qsizetype comma = serverdigits.indexOf(',');
    QByteArray whole = comma < 0 ? serverdigits : serverdigits.left(comma);
    QByteArray fraction = comma < 0 ? QByteArray() : serverdigits.mid(comma + 1);
    while (fraction.endsWith('0'))
        fraction.chop(1);
    while (whole.size() > 1 && whole.startsWith('0'))
        whole.remove(0, 1);
    // Fifteen digits times 100 stay well within a qint64.
    if (fraction.size() > 2 || whole.size() > 15)
        return false; // more decimals than any own number has, or beyond it
    // The own number is built from two whole numbers: in hundredths it is exact.
    const qint64 hundredths = std::llround(own * 100);
    // "1,5" gives 1 * 100 plus "5" padded to 50, so 150; "1,030" gives 103.
    return (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + fraction.leftJustified(2, '0').toLongLong() ==
           hundredths;
}

int Versiondecimals(const QByteArray &serverdigits) {
    const qsizetype comma = serverdigits.indexOf(',');
    // "1,5" gives 2, "1,001" gives 3.
    return comma < 0 ? 2 : std::max<int>(2, int(serverdigits.size() - comma - 1));
}

QString Versionshown(double number, const QLocale &locale, int decimals) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(number, 'f', decimals);
}
