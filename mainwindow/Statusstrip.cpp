/*
 * Keeps the strip as an image with one pixel row per outcome row, and beside it a text per row for
 * the tooltip. Drawmark and Fill change the image and gather the touched area in m_changed;
 * Showchanges passes that area to update, and paintEvent then copies the image to the screen.
 * Drawmark sets no text and Note no pixel, so a row needs both calls; Fill resets both.
 */
#include "mainwindow/Statusstrip.h"

#include "download/Outcome.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {
class Stripframe : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        // A one pixel pen draws a rectangle's right and bottom edges just outside it, hence the
        // -1.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};
} // namespace

Statusstrip::Statusstrip(QWidget *parent)
    : QWidget(parent), m_picture(Width, Height, QImage::Format_RGB32), m_rows(Height) {
    // As high as the picture area: the designed 512 rows, drawn smaller where it gives way.
    setFixedWidth(Width);
    setMinimumHeight(Height / 4);
    setMaximumHeight(Height);
    resize(Width, Height);
    // Also gives the image its first defined pixels: a QImage made from a size starts
    // uninitialised.
    Fill(palette().color(QPalette::Button));
    if (parent) {
        m_frame = new Stripframe(parent);
        m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_frame->stackUnder(this);
        Placeframe();
    }
}

void Statusstrip::Placeframe() {
    if (m_frame)
        m_frame->setGeometry(geometry().adjusted(-1, -1, 1, 1));
}

void Statusstrip::moveEvent(QMoveEvent *) {
    Placeframe();
}

void Statusstrip::resizeEvent(QResizeEvent *) {
    Placeframe();
}

void Statusstrip::Drawmark(int row, const QColor &colour) {
    if (row < 0 || row >= Height)
        return;
    m_picture.setPixelColor(0, row, colour);
    m_picture.setPixelColor(1, row, colour);
    // Grows to the bounding rectangle: marks in rows 10 and 400 give one area 391 rows high.
    m_changed |= QRect(0, row, 2, 1);
}

void Statusstrip::Fill(const QColor &colour) {
    m_picture.fill(colour);
    m_rows.fill(QString());
    m_changed = rect();
}

void Statusstrip::Showchanges() {
    // m_changed counts image rows, which match widget pixels only at full height; a scaled strip
    // is repainted whole.
    if (!m_changed.isEmpty())
        update(height() == Height ? m_changed : rect());
    m_changed = QRect();
}

void Statusstrip::Note(int row, const QString &name, Outcomekind kind) {
    if (row >= 0 && row < Height)
        m_rows[row] = name + QStringLiteral(": ") + Outcomeword(kind);
}

QString Statusstrip::Tooltip(int row) const {
    if (row >= 0 && row < Height && !m_rows[row].isEmpty())
        return m_rows[row];
    return Outcomelegend();
}

bool Statusstrip::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        // Scales the mouse position back to an image row: at height 256, y 100 gives row 200.
        const auto *help = static_cast<QHelpEvent *>(event);
        // Names come from servers: shown as plain text, never as rich text.
        const QString text = QStringLiteral("<p style='white-space:pre'>") +
                             Tooltip(help->pos().y() * Height / std::max(1, height()))
                                 .toHtmlEscaped()
                                 .replace(u'\n', QStringLiteral("<br>")) +
                             QStringLiteral("</p>");
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void Statusstrip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (height() == Height)
        painter.drawImage(0, 0, m_picture);
    else
        painter.drawImage(rect(), m_picture); // every row, smaller
}
