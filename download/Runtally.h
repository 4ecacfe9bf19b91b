#pragma once
#include "download/Outcome.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QString>

// What a run has done so far, counted from the outcomes it reports (their kinds) and its
// steps: the text of the status bar during the run and the summary after it.
class Runtally {
    Q_DECLARE_TR_FUNCTIONS(Runtally)

public:
    void Begin(qint64 total);
    void Count(Outcomekind outcome);
    void Step() { ++done; }

    // "123 von 500 · 97 gespeichert · 20 vorhanden · 5 fehlen · 1 Fehler · 4,2 Bilder/s · noch 1:23",
    // elapsedms after the run began.
    QString Progresstext(qint64 elapsedms) const;
    struct Part {
        QString text;
        bool alarm = false; // shown in red
    };
    // The summary after the run: how it ended ("Abgebrochen nach …" for a run that did not
    // walk all it had, "Fehlgeschlagen" for one that ended with failures and nothing stored or
    // present, "Fertig: …" otherwise), then the counts. Only real failures are "Fehler": a
    // number missing on the server is counted as missing.
    QList<Part> Summary() const;
    bool Cancelledrun() const { return done < total; }
    bool Failedrun() const { return !Cancelledrun() && failed > 0 && stored == 0 && exists == 0; }

    qint64 total = 0, done = 0;
    qint64 stored = 0, exists = 0, missing = 0, skipped = 0, notimage = 0, failed = 0;

private:
    QList<Part> Counts() const;
};
