/*
 * Checks how image files on disk become flags that tell which image numbers are already held.
 * Names are built from a camera letter and a number, Markfolder walks a tree and sets or clears
 * the flag of each file it accepts, and Findinfolder and Presenceindex answer by name whether a
 * tree holds an entry. The last tests add the settings, which choose the target folder and how
 * much of the disk counts as already downloaded. Tests that need files build their own temporary
 * tree, so no state passes from one test to the next.
 */
#include "base/Imagenames.h"
#include "collection/Folderscan.h"
#include "collection/Registry.h"
#include "settings/Plainsettings.h"
#include "settings/Settingsvalues.h"
#include "support/Tempfolder.h"

#include <QTest>

class Registrytest : public QObject {
    Q_OBJECT
private slots:
    // A name is the letter, the number padded with zeros to eight digits, and ".jpg". A longer
    // number loses its leading digits: 123456789 becomes 23456789, so it shares its name with the
    // number 23456789. Numbers up to the registry's last, 1000000, fit without such a clash.
    void imagename_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("W and 5") << "W" << qint64(5) << "W00000005.jpg";
        QTest::newRow("N and 12345") << "N" << qint64(12345) << "N00012345.jpg";
        QTest::newRow("N and the registry's last number") << "N" << qint64(1000000) << "N01000000.jpg";
        QTest::newRow("nine digits keep their last eight") << "N" << qint64(123456789) << "N23456789.jpg";
        QTest::newRow("0 is eight zeros") << "W" << qint64(0) << "W00000000.jpg";
    }
    void imagename() {
        QFETCH(QString, letter);
        QFETCH(qint64, number);
        QFETCH(QString, name);
        QCOMPARE(Imagename(letter.front(), number), name);
    }

    // A number is its own index into its camera's flags, so 1000001 flags cover 0 to 1000000
    // inclusive. Mark ignores a number outside that range and Known answers false for it, so
    // callers may pass either one an unchecked number. The two cameras keep separate flags:
    // marking Nac 1000000 leaves Wac 1000000 unknown.
    void registryFlagsByCameraAndRange() {
        Registry registry;
        QCOMPARE(registry.Flags(Camera::Nac).size(), 1000001);
        registry.Mark(Camera::Nac, 1000000, true);
        registry.Mark(Camera::Wac, 0, true);
        registry.Mark(Camera::Nac, 1000001, true); // beyond the registry: ignored
        registry.Mark(Camera::Nac, -1, true);
        QVERIFY(registry.Known(Camera::Nac, 1000000));
        QVERIFY(!registry.Known(Camera::Wac, 1000000));
        QVERIFY(registry.Known(Camera::Wac, 0));
        QVERIFY(!registry.Known(Camera::Nac, 1000001));
        QVERIFY(!registry.Known(Camera::Nac, -1));
        registry.Flags(Camera::Wac)[7] = char(2); // list files may hold any non-zero byte
        QVERIFY(registry.Known(Camera::Wac, 7));
        registry.Clear();
        QVERIFY(!registry.Known(Camera::Nac, 1000000));
        QVERIFY(!registry.Known(Camera::Wac, 7));
    }

    // The mask is matched without regard to letter case, so n00000009.JPG counts for N*.jpg, and
    // the number is then read from the name. Entries whose number does not convert or lies beyond
    // the registry are passed over, and they do not raise the highest value either: it ends at 13,
    // not at 2000000.
    void markfolderOverATree() {
        Tempfolder tree;
        tree.Write("N00000007.jpg");
        tree.Write("sub/n00000009.JPG");
        tree.Write("sub/deeper/N00000013.jpg");
        tree.Write(".hidden/N00000500.jpg"); // a hidden folder is never entered
        tree.Write("N0000abc.jpg");          // number text does not convert
        tree.Write("N00000012_b.jpg");       // neither does this one
        tree.Write("N02000000.jpg");         // beyond the registry
        tree.Write("W00000020.jpg");         // another camera's mask
        tree.Write("N00000021.png");         // another extension
        tree.Write("Nnodot");                // no "." at all
        tree.Makefolder("N00000030.jpg");    // a folder named like an image

        Registry registry;
        int highest = 0;
        QVERIFY(Markfolder(tree.path(), QStringLiteral("N*.jpg"), true, highest, registry));
        QCOMPARE(highest, 13);
        QList<int> marked;
        // Every flag is looked at, not just the expected ones, so a stray mark from a rejected
        // entry such as 12, 21, 30 or 500 would show up in the list.
        for (int n = 0; n < Registry::Size; ++n) {
            if (registry.Known(Camera::Nac, n))
                marked << n;
        }
        QCOMPARE(marked, (QList<int>{7, 9, 13}));
        QVERIFY(!registry.Known(Camera::Wac, 20));

        // Marking false clears exactly these flags.
        registry.Flags(Camera::Nac).fill('\1');
        highest = 0;
        Markfolder(tree.path(), QStringLiteral("N*.jpg"), false, highest, registry);
        QVERIFY(!registry.Known(Camera::Nac, 7));
        QVERIFY(!registry.Known(Camera::Nac, 9));
        QVERIFY(!registry.Known(Camera::Nac, 13));
        // Number 8 has no file and 500 has one only in the hidden folder, so the clearing walk
        // reaches neither and both keep the flag that fill() gave them.
        QVERIFY(registry.Known(Camera::Nac, 8));
        QVERIFY(registry.Known(Camera::Nac, 500));
    }

    // The highest value is both input and output: it is raised when a larger number turns up and
    // otherwise left alone. Here 50 goes in, the tree offers 4, and 50 comes out, so a caller can
    // carry one value through several folders.
    void markfolderKeepsTheCallersHigherValue() {
        Tempfolder tree;
        tree.Write("W00000004.jpg");
        Registry registry;
        int highest = 50;
        Markfolder(tree.path(), QStringLiteral("W*.jpg"), true, highest, registry);
        QCOMPARE(highest, 50);
        QVERIFY(registry.Known(Camera::Wac, 4));
        QVERIFY(!registry.Known(Camera::Nac, 4));
    }

    // One link points to the folder that contains it, the other to the top of the tree, so a walk
    // that followed them would descend without end.
    void linkedFoldersDoNotMakeScansLoop() {
        Tempfolder tree;
        tree.Write("a/N00000001.jpg");
        QVERIFY(QFile::link(tree("a"), tree("a/loop")));
        QVERIFY(QFile::link(tree("."), tree("a/up")));
        Registry registry;
        int highest = 0;
        Markfolder(tree.path(), QStringLiteral("N*.jpg"), true, highest, registry);
        QCOMPARE(highest, 1);
        // A name that does not exist forces the search through the whole tree, where a hit could
        // end it before it met a link.
        QVERIFY(!Findinfolder(tree.path(), QStringLiteral("N00000002.jpg")));
        QVERIFY(Findinfolder(tree.path(), QStringLiteral("N00000001.jpg")));
    }

    // Unlike Markfolder, the search by name respects letter case and accepts folders as entries.
    // Hidden files count, but hidden folders are not entered.
    void findinfolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("a file at the top") << "N00000001.jpg" << true;
        QTest::newRow("a file two folders down") << "N00000002.jpg" << true;
        QTest::newRow("a file only in a hidden folder") << "N00000003.jpg" << false;
        QTest::newRow("a file nowhere") << "N00000004.jpg" << false;
        QTest::newRow("a folder's name counts as an entry") << "deeper" << true;
        QTest::newRow("another letter case is another name") << "n00000001.jpg" << false;
        QTest::newRow("a hidden file counts") << ".N00000005.jpg" << true;
        QTest::newRow("a link that leads nowhere is no entry") << "N00000006.jpg" << false;
    }
    void findinfolder() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        Tempfolder tree;
        tree.Write("N00000001.jpg");
        tree.Write("one/deeper/N00000002.jpg");
        tree.Write(".cache/N00000003.jpg");
        tree.Write("one/.N00000005.jpg");
        // The target is never created, so the link is dangling. Its own name matches the one
        // searched for, yet it must not count.
        QVERIFY(QFile::link(tree("nowhere/N00000006.jpg"), tree("one/N00000006.jpg")));
        QCOMPARE(Findinfolder(tree.path(), name), found);
        // A run's index of the tree answers exactly as the walk does.
        Presenceindex index;
        index.Scan(tree.path());
        QCOMPARE(index.Contains(name), found);
    }

    // The index is a picture taken by Scan, kept current in two ways: Add enters a file stored
    // later, and Contains does not trust an entry whose file has gone.
    void theIndexFollowsTheRun() {
        Tempfolder tree;
        tree.Write("a/N00000001.jpg");
        tree.Write("b/N00000002.jpg");
        QVERIFY(QFile::link(tree("."), tree("a/up"))); // a loop does not hang the scan
        Presenceindex index;
        index.Scan(tree.path());
        // An image the run stores is present from then on.
        QVERIFY(!index.Contains(QStringLiteral("N00000003.jpg")));
        tree.Write("c/N00000003.jpg");
        // Add takes the full path of the stored file, whereas Contains is asked for the bare name.
        index.Add(tree("c/N00000003.jpg"));
        QVERIFY(index.Contains(QStringLiteral("N00000003.jpg")));
        // One that vanished is looked for anew: gone, or found in another folder.
        QVERIFY(QFile::remove(tree("a/N00000001.jpg")));
        QVERIFY(!index.Contains(QStringLiteral("N00000001.jpg")));
        // The new copy is neither scanned nor added, so the index can find it only by looking at
        // the disk again once the known path has failed.
        tree.Write("b/deep/N00000002.jpg");
        QVERIFY(QFile::remove(tree("b/N00000002.jpg")));
        QVERIFY(index.Contains(QStringLiteral("N00000002.jpg")));
    }

    // A missing folder is not an error to Markfolder: it still returns true and leaves the highest
    // value and the flags as they were.
    void unreadableOrMissingFoldersYieldNothing() {
        Registry registry;
        int highest = 0;
        QVERIFY(Markfolder(QStringLiteral("/nonexistent/orbelin/"), QStringLiteral("N*.jpg"), true, highest,
                           registry));
        QCOMPARE(highest, 0);
        QVERIFY(!Findinfolder(QStringLiteral("/nonexistent/orbelin/"), QStringLiteral("N00000001.jpg")));
    }

    void urllast_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("last");
        QTest::newRow("an address ending in a slash") << "http://host/multimedia/images/raw/orbJPGFullS01/"
                                                      << "orbJPGFullS01";
        QTest::newRow("an address without the final slash") << "http://host/raw/orbJPGFullS01"
                                                            << "orbJPGFullS01";
        QTest::newRow("a text without any slash is itself") << "orbJPGFullS01"
                                                            << "orbJPGFullS01";
        QTest::newRow("only one trailing slash is ignored") << "http://host/a//"
                                                            << "";
        QTest::newRow("an empty text") << ""
                                       << "";
    }
    void urllast() {
        QFETCH(QString, value);
        QFETCH(QString, last);
        QCOMPARE(Urllast(value), last);
    }

    // With Urlmap off the base folder is returned unchanged. With it on, the last part of the
    // address is appended as a subfolder, with a closing slash so that a file name can follow
    // directly.
    void targetfolder() {
        Plainsettings settings;
        settings.setUrltext(QStringLiteral("http://host/multimedia/images/raw/orbJPGFullS01/"));
        QCOMPARE(Targetfolder(QStringLiteral("/home/u/Bilder/"), settings),
                 QStringLiteral("/home/u/Bilder/"));
        settings.setUrlmap(true);
        QCOMPARE(Targetfolder(QStringLiteral("/home/u/Bilder/"), settings),
                 QStringLiteral("/home/u/Bilder/orbJPGFullS01/"));
    }

    // The same name can be absent or present depending on Urlmap, because the setting decides
    // whether the target folder or the whole tree under Verzeichnistext is searched.
    void imagepresent() {
        Tempfolder tree;
        tree.Write("orbJPGFullS02/N00000100.jpg");
        tree.Write("N00000200.jpg");
        tree.Makefolder("N00000300.jpg");
        Plainsettings settings;
        settings.setVerzeichnistext(tree.path());
        // This folder is not created, so a hit for it with Urlmap on must come from elsewhere in
        // the tree.
        const QString target = tree("orbJPGFullS01/");
        // Without Urlmap only the target folder itself counts, and a folder is no image.
        QVERIFY(!Imagepresent(target, QStringLiteral("N00000100.jpg"), settings));
        QVERIFY(Imagepresent(tree.path(), QStringLiteral("N00000200.jpg"), settings));
        QVERIFY(!Imagepresent(tree.path(), QStringLiteral("N00000300.jpg"), settings));
        // With Urlmap the whole download tree counts, also another server directory's folder.
        settings.setUrlmap(true);
        QVERIFY(Imagepresent(target, QStringLiteral("N00000100.jpg"), settings));
        QVERIFY(Imagepresent(target, QStringLiteral("N00000200.jpg"), settings));
        QVERIFY(!Imagepresent(target, QStringLiteral("N00000999.jpg"), settings));
    }
};

// These tests need no event loop, so no application object is made. The moc output is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(Registrytest)
#include "tst_registry.moc"
