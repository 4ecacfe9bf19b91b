#pragma once
#include "download/Outcome.h"

#include <QColor>
#include <QImage>
#include <QString>

// The height of the status strip beside the image area, in rows of one pixel.
inline constexpr int Stripheight = 512;

// What a run shows of itself: the status strip, the two labels, the protocol and the image
// area. The main window implements it; tests record what was shown.
class Statusview {
public:
    virtual ~Statusview() = default;

    // Colours pixels 0 and 1 of row in the 5 x 512 status strip.
    virtual void Mark(int row, const QColor &colour) = 0;
    // Fills the whole strip with the button face colour.
    virtual void Clearmarks() = 0;
    // The message label (Downloadurl) and the transfer label (Status2).
    virtual void Setdownloadurl(const QString &text) = 0;
    virtual void Setstatus2(const QString &text) = 0;
    // Appends a line to the protocol of the program run.
    virtual void Protocol(const QString &line) = 0;
    // A protocol line that reports an outcome, in the outcome's colour.
    virtual void Protocol(const QString &line, const QColor &colour) {
        (void)colour;
        Protocol(line);
    }
    // The outcome of the image name in strip row row, reported with its mark; cause says where
    // a failure arose.
    virtual void Outcome(int row, const QString &name, Outcomekind kind, Failurecause cause) {
        (void)row, (void)name, (void)kind, (void)cause;
    }
    // A run walks total numbers or links: one Runstep after each, Runend at its end.
    virtual void Runbegin(qint64 total) { (void)total; }
    virtual void Runstep() {}
    virtual void Runend() {}
    // A walk that follows the server past its end number now walks total numbers.
    virtual void Runlonger(qint64 total) { (void)total; }
    // The run stops by itself after the current image: the server has stopped answering.
    virtual void Serverdown() {}
    // The run stops by itself: the server asked to wait longer than a run waits, or again
    // after the last wait a run takes.
    virtual void Ratelimited() {}
    // A note on the command that has just ended (its protocol file could not be written).
    virtual void Runnote(const QString &note) { (void)note; }
    // Replaces the picture in the image area.
    virtual void Showpicture(const QImage &picture) = 0;
};
