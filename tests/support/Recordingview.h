#pragma once
#include "download/Runtally.h"
#include "download/Statusview.h"

#include <QList>
#include <QStringList>

// A status view that records what a run shows, for tests without a window.
class Recordingview : public Statusview {
public:
    struct Markrecord {
        int row;
        QColor colour;
    };
    void Mark(int row, const QColor &colour) override { marks << Markrecord{row, colour}; }
    void Clearmarks() override { ++clears; }
    void Setdownloadurl(const QString &text) override {
        downloadurl = text;
        downloadurlhistory << text;
    }
    void Setstatus2(const QString &text) override {
        status2 = text;
        status2history << text;
    }
    void Protocol(const QString &line) override { protocol << line; }
    void Outcome(int, const QString &name, const QColor &colour) override {
        outcomes << name;
        tally.Count(colour);
    }
    void Runbegin(qint64 total) override {
        tally.Begin(total);
        ++runbegins;
    }
    void Runstep() override { tally.Step(); }
    void Runend() override { ++runends; }
    void Showpicture(const QImage &shown) override { picture = shown; }

    QList<Markrecord> marks;
    int clears = 0;
    QString downloadurl;
    QStringList downloadurlhistory;
    QString status2;
    QStringList status2history;
    QStringList protocol;
    QImage picture;
    QStringList outcomes; // the image names of the outcomes, in order
    Runtally tally;       // counted as the window counts
    int runbegins = 0, runends = 0;
};
