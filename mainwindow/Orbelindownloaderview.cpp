// The main window as the runs' status view: strip, captions, picture, protocol lines and the
// status bar's progress and summary.
#include "mainwindow/Orbelindownloadermain.h"

#include "base/Contrast.h"
#include "forms/Captionlabel.h"
#include "mainwindow/Picturearea.h"
#include "mainwindow/Statusstrip.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <climits>
#include <utility>

void Torbelindownloader::Showsoon() {
    if (m_frame.isActive())
        return;
    const qint64 since = m_lastshown.isValid() ? m_lastshown.elapsed() : Frameinterval;
    if (since >= Frameinterval)
        Showpending();
    else
        m_frame.start(int(Frameinterval - since));
}

void Torbelindownloader::Showpending() {
    m_frame.stop();
    m_lastshown.start();
    Pendingdisplay pending = std::exchange(m_pending, Pendingdisplay());
    if (pending.downloadurl)
        Downloadurl->setText(*pending.downloadurl);
    if (pending.status2)
        Status2->setText(*pending.status2);
    Status->Showchanges();
    if (pending.tally && m_tallying) {
        // A walk that follows the server grows as it goes.
        Runprogress->setMaximum(int(std::min<qint64>(Tally().total, INT_MAX)));
        Runprogress->setValue(int(std::min<qint64>(Tally().done, INT_MAX)));
        Showtally();
    }
    if (pending.picture) {
        if (!Image1->text().isEmpty()) { // the hint gives way to the picture
            Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            Image1->setAccessibleDescription(QString());
        }
        Image1->Showpicture(QPixmap::fromImage(*pending.picture));
    }
}

void Torbelindownloader::Mark(int row, const QColor &colour) {
    Status->Drawmark(row, colour);
    Showsoon();
}

void Torbelindownloader::Clearmarks() {
    Status->Fill(palette().color(QPalette::Button));
    Showsoon();
}

void Torbelindownloader::Setdownloadurl(const QString &text) {
    m_pending.downloadurl = text;
    Showsoon();
}

void Torbelindownloader::Setstatus2(const QString &text) {
    m_pending.status2 = text;
    Showsoon();
}

void Torbelindownloader::Protocol(const QString &line) {
    Protocol(line, QColor());
}

void Torbelindownloader::Protocol(const QString &line, const QColor &colour) {
    const std::optional<Outcomekind> kind = std::exchange(m_lineoutcome, std::nullopt);
    emit Protocolappended(line, colour, kind ? Outcomeword(*kind) : QString());
}

void Torbelindownloader::Outcome(int row, const QString &name, Outcomekind kind, Failurecause) {
    Status->Note(row, name, kind);
    m_lineoutcome = kind; // its protocol line follows
}

void Torbelindownloader::Runbegin(qint64 total) {
    Showpending();
    m_tallying = true;
    Runprogress->setRange(0, int(std::min<qint64>(total, INT_MAX)));
    Runprogress->setValue(0);
    Runprogress->show();
    Runtext->hide();
    Runstate->show();
    Showtally();
}

void Torbelindownloader::Runstep() {
    if (!m_tallying)
        return;
    m_pending.tally = true;
    Showsoon();
}

void Torbelindownloader::Runend() {
    if (!m_tallying)
        return;
    Showpending();
    m_tallying = false;
    Runprogress->hide();
    Runstate->hide();
    // The summary: the failed count in red, as dark or light as the palette needs to read it;
    // a run that stored nothing because everything failed reads as failed. The texts are the
    // program's own numbers and words.
    const QString red = Readable(QColor(0xc0, 0, 0), Runtext->palette().color(QPalette::Window)).name();
    QStringList parts;
    QStringList spoken;
    for (const Runtally::Part &part : Tally().Summary()) {
        parts << (part.alarm
                      ? QStringLiteral("<span style='color:%1'>%2</span>").arg(red, part.text.toHtmlEscaped())
                      : part.text.toHtmlEscaped());
        spoken << part.text;
    }
    Runtext->setTextFormat(Qt::RichText);
    Runtext->setText(parts.join(QStringLiteral(" · ")));
    // A screen reader hears the end of the run: the summary is an alert (Runtext's role), shown
    // with its words, and the alert event where the platform passes it on.
    Runtext->setAccessibleName(spoken.join(QStringLiteral(" · ")));
    Runtext->setAccessibleDescription(Runtext->accessibleName());
    Runtext->show();
    QAccessibleEvent alert(Runtext, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void Torbelindownloader::Runnote(const QString &note) {
    Runtext->setText(Runtext->text() + QStringLiteral(" · ") + note.toHtmlEscaped());
    Runtext->setAccessibleName(Runtext->accessibleName() + QStringLiteral(" · ") + note);
}

void Torbelindownloader::Startnote(const QString &note) {
    Runtext->setTextFormat(Qt::PlainText);
    Runtext->setText(note);
    Runtext->setAccessibleName(note);
    Runtext->show();
}

void Torbelindownloader::Showtally() {
    Runstate->setText(Tally().Progresstext(Tally().Elapsed()));
}

void Torbelindownloader::Showpicture(const QImage &picture) {
    m_pending.picture = picture;
    Showsoon();
}
