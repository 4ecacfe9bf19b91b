#pragma once
#include "download/Statusview.h"

#include <QList>

#include <QStringList>
#include <functional>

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
        if (onstatus2)
            onstatus2(text);
    }
    void Protocol(const QString &line) override {
        protocol << line;
        if (onprotocol)
            onprotocol(line);
    }
    void Outcome(int, const QString &name, Outcomekind kind, Failurecause cause) override {
        outcomes << name;
        kinds << kind;
        causes << cause;
    }
    void Runbegin(qint64) override { ++runbegins; }
    void Runend() override { ++runends; }
    void Serverdown() override { ++serverdowns; }
    void Ratelimited() override { ++ratelimits; }
    void Runnote(const QString &note) override { notes << note; }
    void Showpicture(const QImage &shown) override {
        picture = shown;
        ++pictures;
    }

    QList<Markrecord> marks;
    int clears = 0;
    QString downloadurl;
    QStringList downloadurlhistory;
    QString status2;
    QStringList status2history;
    QStringList protocol;
    QImage picture;
    int pictures = 0;           // how many were shown
    QStringList outcomes;       // the image names of the outcomes, in order
    QList<Outcomekind> kinds;   // and their kinds
    QList<Failurecause> causes; // and where a failure arose
    int runbegins = 0, runends = 0, serverdowns = 0, ratelimits = 0;
    QStringList notes;
    // Hooks a test acts through at a given moment of a run (Cancel as a line appears).
    std::function<void(const QString &)> onstatus2, onprotocol;
};
