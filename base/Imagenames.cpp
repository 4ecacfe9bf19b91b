#include "base/Imagenames.h"

#include "base/Texthelpers.h"

QString Imagename(QChar letter, qint64 number) {
    const QString digits = QStringLiteral("0000000") + QString::number(number);
    return letter + digits.right(8) + QStringLiteral(".jpg");
}

QString Urllast(QString value) {
    if (value.endsWith(u'/'))
        value.chop(1);
    const int p = Lastpos(QStringLiteral("/"), value);
    return value.mid(p);
}
