/*
 * Feeds hand-written byte strings to Collectlinks and Htmlscan and compares the results with fixed
 * expectations, without a server or a file. Qt Test runs a test function once per row of the
 * function with the same name plus _data. Collectlinks gets its page in one piece, while Htmlscan
 * takes its input in parts through Feed and is asked with Found after the last part. A Htmlscan
 * carries state from part to part, so a new one is built for each row.
 */
#include "download/Pagescan.h"

#include <QTest>

// What the runs read in a server's pages: the links of an index page and the HTML tag that
// marks a body as a page.
class Pagescantest : public QObject {
    Q_OBJECT
private slots:
    void links_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("a link in double quotes, as spelled")
            << QByteArray("<a href=\"N00000001.jpg\">x</a>") << QStringList{"N00000001.jpg"};
        QTest::newRow("a lower-case tag is found")
            << QByteArray("<a href=\"w00001234.jpg\">") << QStringList{"w00001234.jpg"};
        // Repeated ./ goes as well: ././N00000602.JPG comes out as N00000602.JPG, with its
        // capitals kept.
        QTest::newRow("a leading ./ is dropped")
            << QByteArray("<a href=\"./N00000601.jpg\"><a href=\"././N00000602.JPG\">")
            << QStringList{"N00000601.jpg", "N00000602.JPG"};
        QTest::newRow("single quotes are not collected")
            << QByteArray("<a href='N00000001.jpg'>") << QStringList{};
        QTest::newRow("two blanks between A and HREF are not collected")
            << QByteArray("<a  href=\"N00000001.jpg\">") << QStringList{};
        QTest::newRow("a link ending in .jpeg is not collected")
            << QByteArray("<a href=\"N00000001.jpeg\">") << QStringList{};
        // Nothing follows the closing quote, so a scan that needed one more byte would lose this
        // link.
        QTest::newRow("the last link of the page counts, right at its end")
            << QByteArray("<p><A HREF=\"N00000007.JPG\"") << QStringList{"N00000007.JPG"};
        QTest::newRow("duplicates and path links stay as they stand")
            << QByteArray("<a href=\"N1.jpg\"><a href=\"N1.jpg\"><a href=\"/x/THUMBS/N2.jpg\">")
            << QStringList{"N1.jpg", "N1.jpg", "/x/THUMBS/N2.jpg"};
        QTest::newRow("a quote that never closes ends the collection")
            << QByteArray("<a href=\"N1.jpg\"><a href=\"N2.jpg") << QStringList{"N1.jpg"};
    }
    void links() {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, links);
        // No list has -1 entries, so the count check also fails for the empty rows if found is
        // left unset.
        qsizetype found = -1;
        QCOMPARE(Collectlinks(page, 30000, found), links);
        QCOMPARE(found, links.size());
    }

    void htmlAcrossParts_data() {
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::addColumn<bool>("html");
        // The 2 below skips "ab", so cut 1 gives "ab<" and "Html>cd", and cut 5 gives "ab<Html"
        // and ">cd".
        for (int cut = 1; cut < 6; ++cut) {
            const QByteArray tag = "ab<Html>cd";
            QTest::addRow("split after %d letters of the tag", cut)
                << QList<QByteArray>{tag.left(2 + cut), tag.mid(2 + cut)} << true;
        }
        QTest::newRow("one byte at a time") << QList<QByteArray>{"<", "h", "T", "m", "L", ">"} << true;
        QTest::newRow("short parts before the border")
            << QList<QByteArray>{"xx<", "", "H", "TML", ">yy"} << true;
        QTest::newRow("parts that only look like the tag")
            << QList<QByteArray>{"<HTM", "X>", "<HT", "ML", "L>"} << false;
        // Keeping "<HT" past the ten digits and joining it to "ML>" would wrongly make a whole
        // tag.
        QTest::newRow("a tag's end in a later part does not join an old start")
            << QList<QByteArray>{"<HT", "0123456789", "ML>"} << false;
    }
    void htmlAcrossParts() {
        QFETCH(QList<QByteArray>, parts);
        QFETCH(bool, html);
        Htmlscan scan;
        for (const QByteArray &part : parts)
            scan.Feed(part);
        QCOMPARE(scan.Found(), html);
    }

    void containshtml_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("html");
        QTest::newRow("lower case") << QByteArray("xx<html>yy") << true;
        QTest::newRow("mixed case") << QByteArray("<HtMl>") << true;
        QTest::newRow("at the very end") << QByteArray("abc<HTML>") << true;
        QTest::newRow("cut short at the end") << QByteArray("abc<HTML") << false;
        QTest::newRow("with attributes it is no match") << QByteArray("<html lang=de>") << false;
        // The second bracket fails as a letter after the first but must still count as a new
        // start.
        QTest::newRow("a lone angle bracket before the tag") << QByteArray("<<html>") << true;
        // The byte D4 is a T (54) with its top bit set, so folding that ignored this bit would
        // find a tag.
        QTest::newRow("bytes above 127 are not folded") << QByteArray("<h\xD4ml>") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void containshtml() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, html);
        Htmlscan scan;
        scan.Feed(bytes);
        QCOMPARE(scan.Found(), html);
    }
};

QTEST_GUILESS_MAIN(Pagescantest)
#include "tst_pagescan.moc"
