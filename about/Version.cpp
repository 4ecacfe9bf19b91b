#include "about/Version.h"

#include "Buildsettings.h"
#include "base/Folders.h"

#include <QFileInfo>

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
    for (QChar &c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return Changefileext(name, QStringLiteral(".zip"));
}

std::optional<double> Servernumber(const QByteArray &text) {
    qsizetype end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ','))
        ++end;
    QByteArray number = text.left(end);
    if (number.isEmpty() || number.count(',') > 1)
        return std::nullopt;
    number.replace(',', '.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool Sameversion(double one, double other) {
    return std::llround(one * 100) == std::llround(other * 100);
}

QString Versionshown(double number, const QLocale &locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(number, 'f', 2);
}
