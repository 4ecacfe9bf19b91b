#include "download/Statusstrip.h"

#include "download/Outcome.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

Statusstrip::Statusstrip(QWidget *parent)
    : QWidget(parent), m_picture(Width, Height, QImage::Format_RGB32), m_rows(Height) {
    setFixedSize(Width, Height);
    Fill(palette().color(QPalette::Button));
}

void Statusstrip::Drawmark(int row, const QColor &colour) {
    if (row < 0 || row >= Height)
        return;
    m_picture.setPixelColor(0, row, colour);
    m_picture.setPixelColor(1, row, colour);
    update(0, row, 2, 1);
}

void Statusstrip::Fill(const QColor &colour) {
    m_picture.fill(colour);
    m_rows.fill(QString());
    update();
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
        const auto *help = static_cast<QHelpEvent *>(event);
        // Names come from servers: shown as plain text, never as rich text.
        const QString text = QStringLiteral("<p style='white-space:pre'>") +
                             Tooltip(help->pos().y()).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
                             QStringLiteral("</p>");
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void Statusstrip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}
