#include "forms/Captionlabel.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

Captionlabel::Captionlabel(int minimumwidth, QWidget *parent, bool growing, int widest)
    : QWidget(parent), m_hintwidth(minimumwidth), m_growing(growing),
      m_widest(std::max(widest, minimumwidth)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Captionlabel::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    if (m_growing) {
        const int wanted = std::min(m_widest, fontMetrics().horizontalAdvance(m_text) + 2);
        if (wanted > m_hintwidth) {
            m_hintwidth = wanted;
            updateGeometry();
        }
    }
    update();
}

QSize Captionlabel::sizeHint() const {
    return {m_hintwidth, fontMetrics().height()};
}

QSize Captionlabel::minimumSizeHint() const {
    return {std::min(m_hintwidth, 40), fontMetrics().height()};
}

bool Captionlabel::Cut() const {
    return fontMetrics().horizontalAdvance(m_text) > contentsRect().width();
}

void Captionlabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
}

bool Captionlabel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (Cut())
            QToolTip::showText(help->globalPos(), m_text, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
