#include "download/Runtally.h"

#include <QLocale>

#include <cmath>
#include <utility>

void Runtally::Begin(qint64 total) {
    *this = Runtally();
    this->total = total;
    m_clock.start();
}

namespace {
// Which of two outcomes of one number counts: what was got beats what was refused, a real
// failure beats a miss (the image may be where the failure was).
int Rank(Outcomekind outcome) {
    switch (outcome) {
    case Outcomekind::Stored:
        return 5;
    case Outcomekind::Present:
        return 4;
    case Outcomekind::Outofsize:
        return 3;
    case Outcomekind::Notimage:
        return 2;
    case Outcomekind::Failed:
        return 1;
    case Outcomekind::Missing:
        break;
    }
    return 0;
}
} // namespace

void Runtally::Count(Outcomekind outcome, Failurecause cause) {
    if (!m_pending || Rank(outcome) > Rank(*m_pending)) {
        m_pending = outcome;
        m_pendingcause = cause;
    }
}

void Runtally::Step() {
    Commit();
    ++done;
}

void Runtally::End() {
    Commit();
}

void Runtally::Commit() {
    if (!m_pending)
        return;
    switch (*std::exchange(m_pending, std::nullopt)) {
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
        ++m_causes[size_t(m_pendingcause)];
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
    if (failed) {
        // Failures that were not the server's answer say where they arose.
        QStringList causes;
        for (const Failurecause cause : {Failurecause::Network, Failurecause::Local, Failurecause::Corrupt})
            if (Failures(cause) > 0)
                causes << tr("%1 %2").arg(Failures(cause)).arg(Causeword(cause));
        parts << Part{causes.isEmpty()
                          ? tr("%1 Fehler").arg(failed)
                          : tr("%1 Fehler (%2)").arg(failed).arg(causes.join(QStringLiteral(", "))),
                      true};
    }
    if (serverdown && !Cancelledrun())
        parts << Part{tr("der Server antwortet nicht"), true};
    if (ratelimited && !Cancelledrun())
        parts << Part{tr("der Server bittet zu warten"), true};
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
    if (Cancelledrun() && serverdown)
        how = tr("Abgebrochen: der Server antwortet nicht nach %1 von %2").arg(done).arg(total);
    else if (Cancelledrun() && ratelimited)
        how = tr("Abgebrochen: der Server bittet zu warten, nach %1 von %2").arg(done).arg(total);
    else if (Cancelledrun())
        how = tr("Abgebrochen nach %1 von %2").arg(done).arg(total);
    else if (Failedrun())
        how = tr("Fehlgeschlagen: nichts gespeichert");
    else
        how = tr("Fertig: %1 von %2").arg(done).arg(total);
    QList<Part> counts = Counts();
    // A run that failed throughout has stored nothing, and needs not say so.
    if (Failedrun())
        counts.removeFirst();
    return QList<Part>{Part{how, Failedrun() || (Cancelledrun() && (serverdown || ratelimited))}} + counts;
}
