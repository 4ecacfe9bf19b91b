#pragma once
#include <QImage>
#include <QString>

// The image area shows pictures up to this width at their natural size; wider ones at half.
// It is this many pixels wide and high: only the top-left part of a larger picture shows.
inline constexpr int Previewwidth = 512;
// Pictures whose header claims more pixels than this are not previewed.
inline constexpr qint64 Previewpixellimit = 40'000'000;
// A progressive JPEG with more scans than this is not previewed (the decode would take seconds).
inline constexpr int Previewscans = 100;
// A decode that takes longer than this many milliseconds is given up, whatever holds it: a
// file crafted in another way than with many scans, or a machine that is very busy.
inline constexpr int Previewtime = 3000;

// Decodes the JPEG file at path with libjpeg, halved to W div 2 x H div 2 when wider than
// 512 pixels, and gives its top-left part of at most 512 x 512: only that part is decoded, so
// memory and time stay bounded by the image area. The content is read as JPEG whatever the
// file is called. Throws Error with libjpeg's message when the file cannot be read or holds no
// valid JPEG data, Error naming the size when the header claims more than Previewpixellimit
// pixels, and Error naming the bound when the file holds more than Previewscans scans or the
// decode takes longer than milliseconds.
QImage Previewjpeg(const QString &path, int milliseconds = Previewtime);

// Reads the JPEG file at path as Previewjpeg does and fails where it would, with the same
// errors, but makes no picture: for a stored image that is not the one shown.
void Checkjpeg(const QString &path, int milliseconds = Previewtime);

// The same halving for a picture loaded by other means.
QImage Halvewide(const QImage &picture);

// Loads any picture type Qt can read here, chosen by the file's content and extension,
// halved when wider than 512. Throws Error naming the file when it cannot be read.
QImage Previewpicture(const QString &path);
