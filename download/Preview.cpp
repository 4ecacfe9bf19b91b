#include "download/Preview.h"

#include "base/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// libjpeg reports errors through a callback that must not return. It jumps back to the
// setjmp of the function that called libjpeg; no C++ object with a destructor lives in the
// frames it skips, and the C++ exception is raised only after the jump.
struct Jpegerror {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void Jpegfail(j_common_ptr info) {
    auto *error = reinterpret_cast<Jpegerror *>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

extern "C" void Jpegquiet(j_common_ptr, int) {} // corrupt-data warnings: decode what is there

// libjpeg's progress monitor with the decode's time bound.
struct Jpegprogress {
    jpeg_progress_mgr manager;
    std::chrono::steady_clock::time_point deadline;
    int milliseconds;
};

// A progressive file may hold thousands of scans, each a pass over the whole picture: one of
// 200 KB with 12,000 scans held the decode for half a minute. Beyond Previewscans the decode
// ends with an error (as djpeg -maxscans does), and so it does past its time bound. libjpeg
// calls this at least once per row of blocks, in every pass.
extern "C" void Jpegmonitor(j_common_ptr info) {
    const auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    const auto *progress = reinterpret_cast<const Jpegprogress *>(info->progress);
    auto *error = reinterpret_cast<Jpegerror *>(info->err);
    if (decompress->input_scan_number > Previewscans)
        std::snprintf(error->message, sizeof error->message, "Die Vorschau bricht nach %d Scans ab",
                      Previewscans);
    else if (std::chrono::steady_clock::now() >= progress->deadline)
        std::snprintf(error->message, sizeof error->message, "Die Vorschau bricht nach %d ms ab",
                      progress->milliseconds);
    else
        return;
    std::longjmp(error->jump, 1);
}

struct Decoder {
    jpeg_decompress_struct info;
    Jpegerror error;
    Jpegprogress progress{};
    bool created = false;
};

// Reads the header and sets up the output; false with error.message filled on failure. A
// check decodes at an eighth of the size: the same data is read and the same errors are met
// (scaling changes only the inverse transform), at a fraction of the work.
bool Readheader(Decoder &decoder, const unsigned char *data, unsigned long size, bool check) {
    if (setjmp(decoder.error.jump))
        return false;
    decoder.info.err = jpeg_std_error(&decoder.error.manager);
    decoder.error.manager.error_exit = Jpegfail;
    decoder.error.manager.emit_message = Jpegquiet;
    jpeg_create_decompress(&decoder.info);
    decoder.created = true;
    decoder.progress.manager.progress_monitor = Jpegmonitor;
    decoder.info.progress = &decoder.progress.manager;
    jpeg_mem_src(&decoder.info, data, size);
    jpeg_read_header(&decoder.info, TRUE);
    // Grey pictures, as the cameras send them, stay grey (a quarter of the bytes); colour ones
    // become BGRX, which is QImage's RGB32 in memory.
    switch (decoder.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        decoder.info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        decoder.info.out_color_space = JCS_CMYK;
        break;
    default:
        decoder.info.out_color_space = JCS_EXT_BGRX;
        break;
    }
    if (check) {
        decoder.info.scale_num = 1;
        decoder.info.scale_denom = 8;
    } else if (decoder.info.image_width > Previewwidth) {
        // libjpeg halves while decoding, which is cheaper than scaling afterwards.
        decoder.info.scale_num = 1;
        decoder.info.scale_denom = 2;
    }
    jpeg_calc_output_dimensions(&decoder.info);
    return true;
}

// Starts decoding, limited to the columns the image area shows; false on failure.
bool Startpixels(Decoder &decoder) {
    if (setjmp(decoder.error.jump))
        return false;
    jpeg_start_decompress(&decoder.info);
    if (decoder.info.output_width > JDIMENSION(Previewwidth)) {
        // libjpeg-turbo decodes only these columns (widened to whole blocks).
        JDIMENSION left = 0;
        JDIMENSION width = Previewwidth;
        jpeg_crop_scanline(&decoder.info, &left, &width);
    }
    return true;
}

// Decodes the first rows scan lines into rows of rowbytes each, then stops.
bool Readpixels(Decoder &decoder, unsigned char *pixels, qsizetype rowbytes, int rows) {
    if (setjmp(decoder.error.jump))
        return false;
    while (decoder.info.output_scanline < JDIMENSION(rows)) {
        JSAMPROW row = pixels + qsizetype(decoder.info.output_scanline) * rowbytes;
        jpeg_read_scanlines(&decoder.info, &row, 1);
    }
    jpeg_abort_decompress(&decoder.info); // the rows below the image area are never decoded
    return true;
}

// CMYK from Adobe's encoders is stored inverted.
void Cmyktorgb(QImage &picture) {
    for (int y = 0; y < picture.height(); ++y) {
        auto *pixel = reinterpret_cast<uchar *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x, pixel += 4) {
            const int k = pixel[3];
            const auto r = uchar(pixel[0] * k / 255);
            const auto g = uchar(pixel[1] * k / 255);
            const auto b = uchar(pixel[2] * k / 255);
            reinterpret_cast<QRgb *>(pixel)[0] = qRgb(r, g, b);
        }
    }
}

} // namespace

QImage Halvewide(const QImage &picture) {
    if (picture.width() <= Previewwidth)
        return picture;
    return picture.scaled(picture.width() / 2, picture.height() / 2, Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

namespace {
// The preview's decode, or with check only the reading of the same data without the picture.
QImage Decodepreview(const QString &path, int milliseconds, bool check) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(
            QStringLiteral("Die Datei %1 kann nicht geöffnet werden: %2").arg(path, file.errorString()));
    // The file is read where it lies (mapped), without a copy; a file that cannot be mapped
    // (empty, or on a special file system) is read into memory.
    QByteArray data;
    const unsigned char *bytes = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    qint64 size = file.size();
    if (!bytes) {
        data = file.readAll();
        bytes = reinterpret_cast<const unsigned char *>(data.constData());
        size = data.size();
    }

    Decoder decoder;
    decoder.progress.milliseconds = milliseconds;
    decoder.progress.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    struct Release {
        Decoder &decoder;
        ~Release() {
            if (decoder.created)
                jpeg_destroy_decompress(&decoder.info);
        }
    } release{decoder};

    if (!Readheader(decoder, bytes, static_cast<unsigned long>(size), check))
        throw Error(QString::fromLocal8Bit(decoder.error.message));
    const int sourceWidth = int(decoder.info.image_width);
    const int sourceHeight = int(decoder.info.image_height);
    if (qint64(sourceWidth) * sourceHeight > Previewpixellimit)
        throw Error(QStringLiteral("Das Bild ist zu groß für die Vorschau: %1 x %2 Bildpunkte")
                        .arg(sourceWidth)
                        .arg(sourceHeight));
    if (!Startpixels(decoder))
        throw Error(QString::fromLocal8Bit(decoder.error.message));
    const QImage::Format format =
        decoder.info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
    // The rows of the image area: at most 512 output rows, halved or not; a check reads the
    // same source rows at an eighth.
    const int halving = sourceWidth > Previewwidth ? 2 : 1;
    const int rows = check ? std::min(int(decoder.info.output_height),
                                      (std::min(sourceHeight, Previewwidth * halving) + 7) / 8)
                           : std::min(int(decoder.info.output_height), Previewwidth);
    QImage picture(int(decoder.info.output_width), rows, format);
    if (picture.isNull())
        throw Error(QStringLiteral("Das Bild ist zu groß: %1 x %2").arg(sourceWidth).arg(sourceHeight));
    if (!Readpixels(decoder, picture.bits(), picture.bytesPerLine(), rows))
        throw Error(QString::fromLocal8Bit(decoder.error.message));
    if (check)
        return {};
    if (decoder.info.out_color_space == JCS_CMYK)
        Cmyktorgb(picture);
    // libjpeg rounds odd halves up and widens a crop to whole blocks; the picture shows
    // W div 2 x H div 2 (or W x H), at most 512 x 512.
    const QSize full = sourceWidth > Previewwidth ? QSize(sourceWidth / 2, sourceHeight / 2)
                                                  : QSize(sourceWidth, sourceHeight);
    const QSize shown(std::min(full.width(), Previewwidth), std::min(full.height(), Previewwidth));
    if (picture.size() != shown)
        picture = picture.copy(QRect(QPoint(0, 0), shown));
    return picture;
}
} // namespace

QImage Previewjpeg(const QString &path, int milliseconds) {
    return Decodepreview(path, milliseconds, false);
}

void Checkjpeg(const QString &path, int milliseconds) {
    Decodepreview(path, milliseconds, true);
}

QImage Previewpicture(const QString &path) {
    // The decoder is chosen by the file's extension among the types Qt can read here.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!QImageReader::supportedImageFormats().contains(format))
        throw Error(
            QStringLiteral("%1: unbekanntes Bildformat \"%2\"").arg(path, QString::fromLatin1(format)));
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (qint64(size.width()) * size.height() > Previewpixellimit)
        throw Error(QStringLiteral("%1: das Bild ist zu groß für die Vorschau: %2 x %3 Bildpunkte")
                        .arg(path)
                        .arg(size.width())
                        .arg(size.height()));
    QImage picture = reader.read();
    if (picture.isNull())
        throw Error(QStringLiteral("%1: %2").arg(path, reader.errorString()));
    picture = Halvewide(picture);
    return picture.copy(0, 0, std::min(picture.width(), Previewwidth),
                        std::min(picture.height(), Previewwidth));
}
