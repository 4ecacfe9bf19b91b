#include "download/Runtally.h"

#include <QLocale>

#include <cmath>

void Runtally::Begin(qint64 total) {
    *this = Runtally();
    this->total = total;
}

void Runtally::Count(Outcomekind outcome) {
    switch (outcome) {
    case Outcomekind::Stored:
        ++stored;
        break;
    case Outcomekind::Present:
        ++exists;
        break;
    case Outcomekind::Missing:
        ++missing;
        break;
    case Outcomekind::Outofsize:
        ++skipped;
        break;
    case Outcomekind::Notimage:
        ++notimage;
        break;
    case Outcomekind::Failed:
        ++failed;
        break;
    }
}

QList<Runtally::Part> Runtally::Counts() const {
    QList<Part> parts;
    parts << Part{QStringLiteral("%1 gespeichert").arg(stored)};
    if (exists)
        parts << Part{QStringLiteral("%1 vorhanden").arg(exists)};
    if (missing)
        parts << Part{QStringLiteral("%1 fehlen").arg(missing)};
    if (skipped)
        parts << Part{QStringLiteral("%1 übersprungen").arg(skipped)};
    if (notimage)
        parts << Part{QStringLiteral("%1 nicht gefunden").arg(notimage)};
    if (failed)
        parts << Part{failed == 1 ? QStringLiteral("1 Fehler") : QStringLiteral("%1 Fehler").arg(failed),
                      true};
    return parts;
}

QString Runtally::Progresstext(qint64 elapsedms) const {
    QStringList parts{QStringLiteral("%1 von %2").arg(done).arg(total)};
    for (const Part &part : Counts())
        parts << part.text;
    const double seconds = static_cast<double>(elapsedms) / 1000.0;
    if (done > 0 && seconds > 0.5) {
        const double rate = static_cast<double>(done) / seconds;
        parts << QLocale().toString(rate, 'f', 1) + QStringLiteral(" Bilder/s");
        const qint64 left = std::llround(static_cast<double>(total - done) / rate);
        if (total > done)
            parts << QStringLiteral("noch %1:%2").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
    }
    return parts.join(QStringLiteral(" · "));
}

QList<Runtally::Part> Runtally::Summary() const {
    QString how;
    if (Cancelledrun())
        how = QStringLiteral("Abgebrochen nach %1 von %2").arg(done).arg(total);
    else if (Failedrun())
        how = QStringLiteral("Fehlgeschlagen: nichts gespeichert");
    else
        how = QStringLiteral("Fertig: %1 von %2").arg(done).arg(total);
    QList<Part> parts{Part{how, Failedrun()}};
    const QList<Part> counts = Counts();
    for (const Part &part : counts) {
        if (!(Failedrun() && part.text == QStringLiteral("0 gespeichert")))
            parts << part;
    }
    return parts;
}
