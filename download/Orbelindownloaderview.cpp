// The main window as the runs' status view: strip, captions, picture, protocol lines and the
// status bar's progress and summary.
#include "download/Orbelindownloadermain.h"

#include "base/Contrast.h"
#include "download/Statusstrip.h"
#include "forms/Captionlabel.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <climits>

void Torbelindownloader::Mark(int row, const QColor &colour) {
    Status->Drawmark(row, colour);
}

void Torbelindownloader::Clearmarks() {
    Status->Fill(palette().color(QPalette::Button));
}

void Torbelindownloader::Setdownloadurl(const QString &text) {
    Downloadurl->setText(text);
}

void Torbelindownloader::Setstatus2(const QString &text) {
    Status2->setText(text);
}

void Torbelindownloader::Protocol(const QString &line) {
    Protocol(line, QColor());
}

void Torbelindownloader::Protocol(const QString &line, const QColor &colour) {
    emit Protocolappended(line, colour);
}

void Torbelindownloader::Outcome(int row, const QString &name, Outcomekind kind) {
    Status->Note(row, name, kind);
    if (m_tallying)
        m_tally.Count(kind);
}

void Torbelindownloader::Runbegin(qint64 total) {
    m_clock.start();
    m_tally.Begin(total);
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
    m_tally.Step();
    Runprogress->setValue(int(std::min<qint64>(m_tally.done, INT_MAX)));
    Showtally();
}

void Torbelindownloader::Runend() {
    if (!m_tallying)
        return;
    m_tallying = false;
    Runprogress->hide();
    Runstate->hide();
    Runtext->show();
    // The summary: the failed count in red, as dark or light as the palette needs to read it;
    // a run that stored nothing because everything failed reads as failed. The texts are the
    // program's own numbers and words.
    const QString red = Readable(QColor(0xc0, 0, 0), Runtext->palette().color(QPalette::Window)).name();
    QStringList parts;
    for (const Runtally::Part &part : m_tally.Summary())
        parts << (part.alarm
                      ? QStringLiteral("<span style='color:%1'>%2</span>").arg(red, part.text.toHtmlEscaped())
                      : part.text.toHtmlEscaped());
    Runtext->setTextFormat(Qt::RichText);
    Runtext->setText(parts.join(QStringLiteral(" · ")));
}

void Torbelindownloader::Runnote(const QString &note) {
    Runtext->setText(Runtext->text() + QStringLiteral(" · ") + note.toHtmlEscaped());
}

void Torbelindownloader::Showtally() {
    Runstate->setText(m_tally.Progresstext(m_clock.elapsed()));
}

void Torbelindownloader::Showpicture(const QImage &picture) {
    if (!Image1->text().isEmpty()) { // the hint gives way to the picture
        Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Image1->setAccessibleDescription(QString());
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
}
