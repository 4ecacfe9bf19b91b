#include "base/Contrast.h"
#include "download/Outcome.h"

#include <QTest>

// Colours chosen for contrast against the palette of the moment, light or dark.
class Contrasttest : public QObject {
    Q_OBJECT
private slots:
    void theRatioFollowsTheGuidelines_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white is 21:1") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("a colour on itself is 1:1") << QColor(0xc0, 0, 0) << QColor(0xc0, 0, 0) << 1.0;
        QTest::newRow("the order does not matter") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
        QTest::newRow("the old red on a dark window is hard to read")
            << QColor(0xc0, 0, 0) << QColor(0x35, 0x35, 0x35) << 1.89;
    }
    void theRatioFollowsTheGuidelines() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(Contrast(first, second) - ratio) < 0.01,
                 qPrintable(QString::number(Contrast(first, second))));
    }

    // A light desktop palette and a dark one (window, base and text colours).
    void colours_data() {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light palette") << QColor(0xef, 0xef, 0xef) << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark palette")
            << QColor(0x35, 0x35, 0x35) << QColor(0x2a, 0x2a, 0x2a) << QColor(Qt::white);
        QTest::newRow("dark blue-grey palette")
            << QColor(0x31, 0x36, 0x3b) << QColor(0x23, 0x26, 0x29) << QColor(0xef, 0xf0, 0xf1);
    }
    void theFailureRedReads_data() { colours_data(); }
    // The summary's red reads on the status bar, with its hue kept; on the light palette it is
    // the red it always was.
    void theFailureRedReads() {
        QFETCH(QColor, window);
        const QColor red = Readable(QColor(0xc0, 0, 0), window);
        QVERIFY2(Contrast(red, window) >= Readablecontrast, qPrintable(red.name()));
        QCOMPARE(red.hslHue(), 0);
        if (window.lightness() > 200)
            QCOMPARE(red, QColor(0xc0, 0, 0));
    }

    // Every outcome's tint in the protocol window keeps the text readable, and is still a tint.
    void theProtocolTintsKeepTheTextReadable_data() { colours_data(); }
    void theProtocolTintsKeepTheTextReadable() {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        for (const QColor &colour :
             {Outcome::Stored, Outcome::Exists, Outcome::Skipped, Outcome::Notfound, Outcome::Failed}) {
            const QColor tint = Tint(colour, base, text, 70);
            QVERIFY2(Contrast(tint, text) >= Readablecontrast, qPrintable(colour.name() + " " + tint.name()));
            QVERIFY2(tint != base, qPrintable(colour.name()));
        }
    }
};

QTEST_GUILESS_MAIN(Contrasttest)
#include "tst_contrast.moc"
