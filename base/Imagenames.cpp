/*
 * Builds and parses image file names with eight-digit numbers and cuts names out of links and
 * addresses, leaving number checks to Strtoint.
 */
#include "base/Imagenames.h"

#include "base/Texthelpers.h"

QString Imagename(QChar letter, qint64 number) {
    const QString digits = QStringLiteral("0000000") + QString::number(number);
    return letter + digits.right(8) + QStringLiteral(".jpg");
}

bool Imagenumber(const QString &name, int &number) {
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 1)
        return false;
    return Strtoint(name.mid(1, dot - 1), number);
}

QString Linkname(const QString &link) {
    const qsizetype dot = link.indexOf(u'.');
    return (dot < 0 ? link : link.left(dot)) + QStringLiteral(".jpg");
}

QString Urllast(QString value) {
    if (value.endsWith(u'/'))
        value.chop(1);
    // Lastpos counts from 1, so p is already the index after the slash; 0 keeps the whole text.
    const int p = Lastpos(QStringLiteral("/"), value);
    return value.mid(p);
}
