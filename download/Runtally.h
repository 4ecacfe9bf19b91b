#pragma once
#include <QColor>
#include <QList>
#include <QString>

// What a run has done so far, counted from the outcomes it reports (their colours) and its
// steps: the text of the status bar during the run and the summary after it.
class Runtally {
public:
    void Begin(qint64 total);
    void Count(const QColor &outcome);
    void Step() { ++done; }

    // "123 von 500 · 97 gespeichert · 20 vorhanden · 5 fehlen · 1 Fehler · 4,2 Bilder/s · noch 1:23",
    // elapsedms after the run began.
    QString Progresstext(qint64 elapsedms) const;
    struct Part {
        QString text;
        bool alarm = false; // shown in red
    };
    // The summary after the run: how it ended, then the counts. A run in which nothing was
    // stored but something failed reads as failed.
    QList<Part> Summary() const;
    bool Failedrun() const { return stored == 0 && failed > 0; }

    qint64 total = 0, done = 0;
    qint64 stored = 0, exists = 0, notfound = 0, skipped = 0, failed = 0;

private:
    QList<Part> Counts() const;
};
