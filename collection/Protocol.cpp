/*
 * Formats the time stamps of protocol lines and writes the finished lines to disk.
 */
#include "collection/Protocol.h"

#include "base/Files.h"
#include "base/Folders.h"

#include <QRegularExpression>

QString Protocoltime(const QDateTime &moment, const QLocale &locale) {
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year pattern such as dd.MM.yy becomes dd.MM.yyyy; one already holding yyyy is
    // left alone, since the replacement would double it.
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QRegularExpression(QStringLiteral("\\s*\\bt{1,4}\\b"))); // the time zone
    return locale.toString(moment.date(), date) + u' ' + locale.toString(moment.time(), time.trimmed());
}

void Writeprotocolfile(const QStringList &lines) {
    Writelines(Companionfile(QStringLiteral(".erg")), lines);
}
