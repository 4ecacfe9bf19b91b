/*
 * Writes pictures made in memory to a temporary folder and has Previewjpeg, Previewpicture and
 * Checkjpeg read them from there. Good files are judged by the size and colour of the picture, bad
 * ones by the error raised. Claiming and Progressive build JPEGs that ask far more of a decoder
 * than their file size suggests, in pixels, scans or time. Checkjpeg is not tested against fixed
 * texts: its outcome is held against that of Previewjpeg for the same bytes and the same time
 * bound.
 */
#include "base/Error.h"
#include "download/Preview.h"
#include "support/Fixtures.h"
#include "support/Heap.h"
#include "support/Tempfolder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {
// The JPEG with its frame header changed to claim width x height pixels.
QByteArray Claiming(QByteArray jpeg, int width, int height) {
    // FF C0 starts the frame header of a baseline JPEG, so the input must be baseline. Two marker
    // bytes, two length bytes and one precision byte come first, which puts the height at offset 5
    // and the width at offset 7, high byte first: 60000 is written as EA 60.
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

// A progressive JPEG of the picture, its first scan repeated to scans scans in all (libjpeg
// only warns of the repeats): a small file that takes the decoder one pass per scan.
QByteArray Progressive(const QImage &picture, int scans) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(picture);
    // The first scan: its SOS segment and its entropy-coded data up to the next marker.
    const qsizetype start = jpeg.indexOf("\xFF\xDA");
    qsizetype end = start + 2;
    // In scan data FF 00 stands for a plain FF byte, and FF D0 to FF D7 are restart markers, so
    // neither ends the scan. The casts are needed because char may be signed. The loop has no end
    // check and relies on a later marker, at the latest the end marker.
    while (!(uchar(jpeg[end]) == 0xFF && uchar(jpeg[end + 1]) != 0 &&
             (uchar(jpeg[end + 1]) < 0xD0 || uchar(jpeg[end + 1]) > 0xD7)))
        ++end;
    const QByteArray scan = jpeg.mid(start, end - start);
    const int present = int(jpeg.count("\xFF\xDA"));
    const qsizetype eoi = jpeg.lastIndexOf("\xFF\xD9");
    // The copies go in front of the end marker, as a decoder stops there. If the encoder wrote 10
    // scans, asking for 2000 adds 1990, while asking for 0 adds none and leaves the file as
    // written.
    return jpeg.left(eoi) + scan.repeated(std::max(0, scans - present)) + jpeg.mid(eoi);
}
} // namespace

class Previewtest : public QObject {
    Q_OBJECT
private slots:
    // A width above 512 halves both sides once, rounding down, and the result is then cut to 512
    // by 512. So 4100 by 30 becomes 2050 by 15 and shows 512 by 15.
    void halving_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("exactly 512 wide is not reduced, 512 rows show") << QSize(512, 700) << QSize(512, 512);
        QTest::newRow("513 by 513 is shown at 256 by 256") << QSize(513, 513) << QSize(256, 256);
        QTest::newRow("1024 by 1024 fills the area") << QSize(1024, 1024) << QSize(512, 512);
        QTest::newRow("1024 by 1023 drops the odd row") << QSize(1024, 1023) << QSize(512, 511);
        QTest::newRow("2048 by 2048 is halved once, its top-left quarter shows")
            << QSize(2048, 2048) << QSize(512, 512);
        QTest::newRow("4100 by 30 is halved and cut to 512 columns") << QSize(4100, 30) << QSize(512, 15);
        QTest::newRow("400 by 2000 is not reduced: the height plays no part")
            << QSize(400, 2000) << QSize(400, 512);
        QTest::newRow("256 by 256 stays small") << QSize(256, 256) << QSize(256, 256);
    }
    void halving() {
        QFETCH(QSize, source);
        QFETCH(QSize, shown);
        Tempfolder folder;
        folder.Write("N00000001.jpg", Jpeg(source.width(), source.height()));
        const QImage picture = Previewjpeg(folder("N00000001.jpg"));
        QCOMPARE(picture.size(), shown);
        // The white corner stays in the corner; the field keeps its colour.
        QVERIFY(qGray(picture.pixel(1, 1)) > 230);
        // Taken near the corner opposite the white one; the tolerance of 12 leaves room for JPEG
        // loss.
        const QColor field = picture.pixelColor(shown.width() - 2, shown.height() - 2);
        QVERIFY2(qAbs(field.red() - 40) < 12 && qAbs(field.green() - 80) < 12 &&
                     qAbs(field.blue() - 160) < 12,
                 qPrintable(field.name()));
    }

    void aHeaderClaimingTooManyPixelsIsRefused() {
        Tempfolder folder;
        // The data is still that of a 16 x 16 picture, so the size in the message can only come
        // from the header.
        folder.Write("bomb.jpg", Claiming(Jpeg(16, 16), 60000, 60000));
        try {
            Previewjpeg(folder("bomb.jpg"));
            QFAIL("no error raised");
        } catch (const std::exception &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Das Bild ist zu groß für die Vorschau: 60000 x 60000 Bildpunkte"));
        }
    }

    void aLargePictureIsDecodedOnlyAsFarAsItShows() {
        // 6000 x 6000 claimed (allowed), with the data of a small picture: the whole halved
        // picture would take 36 MB; only its top-left 512 x 512 is decoded.
        Tempfolder folder;
        folder.Write("large.jpg", Claiming(Jpeg(16, 16), 6000, 6000));
        // The second reading is taken while picture is alive, so its own pixels count too: 512 x
        // 512 at four bytes each would be 1 MB of the 8 MB allowed.
        const qint64 before = Heapinuse();
        const QImage picture = Previewjpeg(folder("large.jpg"));
        QVERIFY2(Heapinuse() - before < 8 * 1024 * 1024, qPrintable(QString::number(Heapinuse() - before)));
        QCOMPARE(picture.size(), QSize(512, 512));
    }

    void grayscaleJpegsDecode() {
        Tempfolder folder;
        // A grey JPEG has one colour component instead of three, and 600 columns are enough to
        // have it halved as well.
        folder.Write("W00000001.jpg", Jpeg(600, 40, QImage::Format_Grayscale8));
        const QImage picture = Previewjpeg(folder("W00000001.jpg"));
        QCOMPARE(picture.size(), QSize(300, 20));
        QVERIFY(qGray(picture.pixel(0, 0)) > 230);
    }

    void aProgressiveFileOfTooManyScansIsNotDecoded() {
        Tempfolder folder;
        QImage picture(256, 256, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        folder.Write("fine.jpg", Progressive(picture, 0)); // as the encoder wrote it
        // This has to succeed first, to show that the failure below comes from the number of scans
        // and not from the progressive format.
        QCOMPARE(Previewjpeg(folder("fine.jpg")).size(), QSize(256, 256));
        folder.Write("bomb.jpg", Progressive(picture, 2000));
        try {
            Previewjpeg(folder("bomb.jpg"));
            QFAIL("no error raised");
        } catch (const Error &error) {
            QCOMPARE(error.message(), QStringLiteral("Die Vorschau bricht nach 100 Scans ab"));
        }
    }

    void aDecodePastItsTimeBoundIsGivenUp_data() {
        QTest::addColumn<bool>("progressive");
        QTest::newRow("progressive, within its scans") << true;
        QTest::newRow("baseline") << false;
    }
    void aDecodePastItsTimeBoundIsGivenUp() {
        QFETCH(bool, progressive);
        Tempfolder folder;
        QImage picture(1024, 1024, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        // Fifty scans stay below the limit of 100, so the scan check cannot be what stops the
        // second call. The first call, without a bound of 0, proves that the file itself decodes.
        folder.Write("N00000003.jpg", progressive ? Progressive(picture, 50) : Jpeg(1024, 1024));
        QCOMPARE(Previewjpeg(folder("N00000003.jpg")).size(), QSize(512, 512));
        try {
            Previewjpeg(folder("N00000003.jpg"), 0); // a bound already past
            QFAIL("no error raised");
        } catch (const Error &error) {
            QCOMPARE(error.message(), QStringLiteral("Die Vorschau bricht nach 0 ms ab"));
        }
    }

    // The check of a stored image that is not shown reads what the preview would read and
    // fails exactly where the preview fails, with the same message.
    void theCheckFailsWhereThePreviewFails_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("milliseconds");
        QImage grey(256, 256, QImage::Format_RGB32);
        grey.fill(QColor(90, 90, 90));
        QByteArray scrambled = Jpeg(1024, 1024); // entropy data damaged: libjpeg only warns
        for (qsizetype i = scrambled.size() / 2; i < scrambled.size() / 2 + 200; ++i)
            scrambled[i] = char(i * 7);
        QByteArray badtable = Jpeg(64, 64); // a Huffman table that cannot be: libjpeg gives up
        // Behind the marker come two length bytes and one table number, then sixteen counts, one
        // per code length; these are offsets 5 to 20. Sixteen times 255 makes 4080 codes, while a
        // table holds at most 256.
        const qsizetype table = badtable.indexOf("\xFF\xC4");
        for (qsizetype i = table + 5; i < table + 21; ++i)
            badtable[i] = char(0xFF);
        QTest::newRow("a large picture") << Jpeg(1024, 1024) << Previewtime;
        QTest::newRow("a wide grey picture") << Jpeg(600, 40, QImage::Format_Grayscale8) << Previewtime;
        QTest::newRow("progressive") << Progressive(grey, 0) << Previewtime;
        QTest::newRow("progressive, too many scans") << Progressive(grey, 2000) << Previewtime;
        QTest::newRow("a header claiming too many pixels")
            << Claiming(Jpeg(16, 16), 60000, 60000) << Previewtime;
        QTest::newRow("past its time bound") << Jpeg(1024, 1024) << 0;
        QTest::newRow("damaged entropy data") << scrambled << Previewtime;
        QTest::newRow("an impossible Huffman table") << badtable << Previewtime;
        QTest::newRow("a JPEG cut after its first bytes") << Jpeg(64, 64).left(20) << Previewtime;
        QTest::newRow("a start marker and nothing")
            << QByteArray("\xFF\xD8") + QByteArray(9000, '\0') << Previewtime;
        QTest::newRow("a PNG saved under a .jpg name") << Png(20, 20) << Previewtime;
        QTest::newRow("an empty file") << QByteArray() << Previewtime;
    }
    void theCheckFailsWhereThePreviewFails() {
        QFETCH(QByteArray, content);
        QFETCH(int, milliseconds);
        Tempfolder folder;
        folder.Write("N00000004.jpg", content);
        // Turns a call into one comparable text: the message if an Error is raised, otherwise
        // "read". An exception of another type is not caught here and fails the test.
        const auto outcome = [&](const std::function<void()> &read) {
            try {
                read();
                return QStringLiteral("read");
            } catch (const Error &error) {
                return error.message();
            }
        };
        const QString previewed = outcome([&] { Previewjpeg(folder("N00000004.jpg"), milliseconds); });
        const QString checked = outcome([&] { Checkjpeg(folder("N00000004.jpg"), milliseconds); });
        // Comparing the two outcomes with each other keeps the rows free of expected messages, so
        // a new kind of file needs only its bytes and a time bound.
        QCOMPARE(checked, previewed);
    }

    void unreadableFilesFail_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("a PNG saved under a .jpg name") << Png(20, 20) << true;
        QTest::newRow("an empty file") << QByteArray() << true;
        QTest::newRow("an HTML page") << QByteArray("<html><body>no</body></html>") << true;
        QTest::newRow("a JPEG cut after its first bytes") << Jpeg(64, 64).left(20) << true;
        QTest::newRow("a missing file") << QByteArray() << false;
    }
    void unreadableFilesFail() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        Tempfolder folder;
        // For the missing file nothing is written, so the path below names a file that does not
        // exist.
        if (exists)
            folder.Write("N00000002.jpg", content);
        try {
            Previewjpeg(folder("N00000002.jpg"));
            QFAIL("no error raised");
        } catch (const Error &error) {
            QVERIFY(!error.message().isEmpty());
        }
    }

    void otherPictureTypesByExtension() {
        Tempfolder folder;
        folder.Write("wide.png", Png(1000, 10));
        QCOMPARE(Previewpicture(folder("wide.png")).size(), QSize(500, 5));
        folder.Write("small.png", Png(100, 10));
        QCOMPARE(Previewpicture(folder("small.png")).size(), QSize(100, 10));
        // The content is a good PNG, so this refusal shows that the extension decides; broken.png
        // below is the reverse case, a known extension over unusable content.
        folder.Write("picture.xyz", Png(10, 10));
        QVERIFY_THROWS_EXCEPTION(Error, Previewpicture(folder("picture.xyz")));
        folder.Write("broken.png", "not a png");
        QVERIFY_THROWS_EXCEPTION(Error, Previewpicture(folder("broken.png")));
    }
};

QTEST_GUILESS_MAIN(Previewtest)
#include "tst_preview.moc"
