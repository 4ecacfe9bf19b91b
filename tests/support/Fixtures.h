#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// A real JPEG picture of the given size: a colour field with a white top-left square, so a
// test can tell the corner from the rest.
inline QByteArray Jpeg(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage picture(width, height, format);
    picture.fill(QColor(40, 80, 160));
    for (int y = 0; y < qMin(height, 16); ++y)
        for (int x = 0; x < qMin(width, 16); ++x)
            picture.setPixelColor(x, y, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return bytes;
}

// A small JPEG followed by filler bytes up to size bytes in all: decoders stop at the end
// marker, so it is a valid picture of an exact length. The filler runs through every byte
// value.
inline QByteArray Jpegofsize(qint64 size) {
    QByteArray bytes = Jpeg(32, 32);
    Q_ASSERT(bytes.size() <= size);
    for (qint64 i = bytes.size(); i < size; ++i)
        bytes.append(char(i % 256));
    return bytes;
}

inline QByteArray Png(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}
