#include "mainwindow/Picturearea.h"

#include <QResizeEvent>

Picturearea::Picturearea(QWidget *parent) : QLabel(parent) {
    setMinimumSize(Smallest, Smallest);
    setMaximumSize(Side, Side);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    resize(Side, Side); // as designed until a layout says otherwise
}

void Picturearea::Showpicture(const QPixmap &picture) {
    m_picture = picture;
    Fit();
}

void Picturearea::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    if (!m_picture.isNull() && !pixmap().isNull())
        Fit();
}

void Picturearea::showEvent(QShowEvent *event) {
    QLabel::showEvent(event);
    if (!m_picture.isNull() && !pixmap().isNull())
        Fit();
}

void Picturearea::Fit() {
    // Before the window is shown no layout has given the area its size yet.
    if (!isVisible() || (m_picture.width() <= width() && m_picture.height() <= height()))
        setPixmap(m_picture);
    else
        setPixmap(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
