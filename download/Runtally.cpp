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
    parts << Part{tr("%1 gespeichert").arg(stored)};
    if (exists)
        parts << Part{tr("%1 vorhanden").arg(exists)};
    if (missing)
        parts << Part{tr("%1 fehlen").arg(missing)};
    if (skipped)
        parts << Part{tr("%1 übersprungen").arg(skipped)};
    if (notimage)
        parts << Part{tr("%1 nicht gefunden").arg(notimage)};
    if (failed)
        parts << Part{tr("%1 Fehler").arg(failed), true};
    return parts;
}

QString Runtally::Progresstext(qint64 elapsedms) const {
    QStringList parts{tr("%1 von %2").arg(done).arg(total)};
    for (const Part &part : Counts())
        parts << part.text;
    const double seconds = static_cast<double>(elapsedms) / 1000.0;
    if (done > 0 && seconds > 0.5) {
        const double rate = static_cast<double>(done) / seconds;
        parts << tr("%1 Bilder/s").arg(QLocale().toString(rate, 'f', 1));
        const qint64 left = std::llround(static_cast<double>(total - done) / rate);
        if (total > done)
            parts << tr("noch %1:%2").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
    }
    return parts.join(QStringLiteral(" · "));
}

QList<Runtally::Part> Runtally::Summary() const {
    QString how;
    if (Cancelledrun())
        how = tr("Abgebrochen nach %1 von %2").arg(done).arg(total);
    else if (Failedrun())
        how = tr("Fehlgeschlagen: nichts gespeichert");
    else
        how = tr("Fertig: %1 von %2").arg(done).arg(total);
    QList<Part> counts = Counts();
    // A run that failed throughout has stored nothing, and needs not say so.
    if (Failedrun())
        counts.removeFirst();
    return QList<Part>{Part{how, Failedrun()}} + counts;
}
