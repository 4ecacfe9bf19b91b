#include "download/Statusstrip.h"

#include <QPainter>

Statusstrip::Statusstrip(QWidget *parent) : QWidget(parent), m_picture(Width, Height, QImage::Format_RGB32) {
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
    update();
}

void Statusstrip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}
