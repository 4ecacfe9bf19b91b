#pragma once
#include <QImage>
#include <QString>

// The image area shows pictures up to this width at their natural size; wider ones at half.
inline constexpr int Previewwidth = 512;

// Decodes the JPEG file at path with libjpeg, halved to W div 2 x H div 2 when wider than
// 512 pixels. The content is read as JPEG whatever the file is called. Throws Error with
// libjpeg's message when the file cannot be read or holds no valid JPEG data.
QImage Previewjpeg(const QString &path);

// The same halving for a picture loaded by other means.
QImage Halvewide(const QImage &picture);

// Loads any picture type Qt can read here, chosen by the file's content and extension,
// halved when wider than 512. Throws Error naming the file when it cannot be read.
QImage Previewpicture(const QString &path);
