#pragma once
#include "download/Outcome.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// What a run has done so far, counted from the outcomes it reports (their kinds and causes)
// and its steps: the text of the status bar during the run and the summary after it. A step
// is one number or link; it counts one outcome, the best of those reported since the step
// before (gap filling tries a number in several directories: a number found in none is one
// missing number, one stored in any is one stored).
class Runtally {
    Q_DECLARE_TR_FUNCTIONS(Runtally)

public:
    void Begin(qint64 total);
    void Count(Outcomekind outcome, Failurecause cause = Failurecause::Answer);
    void Step();
    // The run ends: an outcome not yet stepped counts.
    void End();
    // The run was stopped by the program: the server stopped answering.
    void Stoppedforserver() { serverdown = true; }
    // The run was stopped by the program: the server asked to wait too long, or too often.
    void Stoppedforratelimit() { ratelimited = true; }
    // Milliseconds since Begin.
    qint64 Elapsed() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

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
    // The failures of one cause.
    qint64 Failures(Failurecause cause) const { return m_causes[size_t(cause)]; }

    qint64 total = 0, done = 0;
    qint64 stored = 0, exists = 0, missing = 0, skipped = 0, notimage = 0, failed = 0;
    bool serverdown = false;
    bool ratelimited = false;

private:
    QList<Part> Counts() const;
    void Commit();

    std::optional<Outcomekind> m_pending; // the best outcome of the step under way
    Failurecause m_pendingcause = Failurecause::Answer;
    std::array<qint64, 4> m_causes{};
    QElapsedTimer m_clock;
};
