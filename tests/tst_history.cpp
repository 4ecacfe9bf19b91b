/*
 * Checks how list files of addresses and folders are read, merged and made ready for writing, how
 * leaving an input box updates its list, and how the next image number is found. File-based cases
 * build their own temporary folder, and box cases work on a fresh settings object, so the slots do
 * not depend on their order. A slot ending in _data fills a table, and Qt Test runs the slot of
 * the same name once per row. One rule runs through it: a stored address or folder ends in the
 * separator.
 */
#include "base/Error.h"
#include "settings/Historyfiles.h"
#include "settings/Numbersearch.h"
#include "settings/Plainsettings.h"
#include "support/Tempfolder.h"

#include <QTest>

namespace {
// Numbered(3, "u") gives u1/, u2/, u3/. The texts already end in the separator, so a list filled
// with them can be compared directly after an exit function has run.
QStringList Numbered(int count, const QString &prefix) {
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << prefix + QString::number(i) + '/';
    return texts;
}
} // namespace

class Historytest : public QObject {
    Q_OBJECT
private slots:
    // Reading adds the separator where it is missing, then sorts, but keeps duplicates: X and X/
    // both become X/ and both stay. Removing them is left to Listforfile.
    void readingListFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("B and a/ load as a/, B/") << QByteArray("B\r\na/\r\n") << QStringList{"a/", "B/"};
        QTest::newRow("X and X/ load twice") << QByteArray("X\r\nX/\r\n") << QStringList{"X/", "X/"};
        QTest::newRow("an empty file gives an empty list") << QByteArray() << QStringList{};
        QTest::newRow("a blank line becomes the separator alone")
            << QByteArray("\r\nb/\r\n") << QStringList{"/", "b/"};
        QTest::newRow("LF line ends and a last line without end are read")
            << QByteArray("c\nb/\na") << QStringList{"a/", "b/", "c/"};
        QTest::newRow("umlauts survive") << QByteArray("http://h/ä\r\n") << QStringList{"http://h/ä/"};
    }
    void readingListFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, list);
        Tempfolder folder;
        folder.Write("p.list", content);
        QCOMPARE(Readlistfile(folder("p.list"), u'/'), list);
    }

    void fifteenLinesLoadAllFifteen() {
        Tempfolder folder;
        QByteArray content;
        for (int i = 10; i < 25; ++i)
            content += "u" + QByteArray::number(i) + "/\r\n";
        folder.Write("p.list", content);
        QCOMPARE(Readlistfile(folder("p.list"), u'/').size(), 15);
    }

    // A missing file must differ from an empty one, which gives an empty list without an error.
    void aMissingListFileIsAnError() {
        Tempfolder folder;
        QVERIFY_THROWS_EXCEPTION(Error, Readlistfile(folder("none.list"), u'/'));
    }

    void listsForTheFile_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("file");
        QTest::newRow("sorted without regard to letter case")
            << QStringList{"b/", "C/", "a/"} << QStringList{"a/", "b/", "C/"};
        QTest::newRow("a text twice is written once") << QStringList{"X/", "X/"} << QStringList{"X/"};
        QTest::newRow("of texts equal but for case the first in the list survives")
            << QStringList{"http://H/", "a/", "http://h/"} << QStringList{"a/", "http://H/"};
    }
    void listsForTheFile() {
        QFETCH(QStringList, list);
        QFETCH(QStringList, file);
        QCOMPARE(Listforfile(list), file);
    }

    void predefinedServerDirectories() {
        const QStringList urls = Predefinedurls();
        QCOMPARE(urls.size(), 10);
        QVERIFY(urls[0].endsWith(QStringLiteral("/multimedia/images/raw/orbJPGFullC44/")));
        QVERIFY(urls[1].endsWith(QStringLiteral("/multimedia/images/raw/orbJPGFullS01/")));
        QVERIFY(urls[9].endsWith(QStringLiteral("/multimedia/images/raw/orbJPGFullS09/")));
        QVERIFY(urls[0].startsWith(QStringLiteral("http")));
    }

    void urlexitAddsLastAndCutsAtTheStart() {
        Plainsettings settings;
        settings.Urllist().assign(Numbered(10, "u"));
        settings.setUrltext(QStringLiteral("http://new"));
        Urlexit(settings);
        QCOMPARE(settings.Urltext(), QStringLiteral("http://new/"));
        QCOMPARE(settings.Urllist().items(), Numbered(10, "u").mid(1) + QStringList{"http://new/"});
        Urlexit(settings); // known now, in any case: nothing changes
        settings.setUrltext(QStringLiteral("HTTP://NEW/"));
        Urlexit(settings);
        QCOMPARE(settings.Urllist().count(), 10);
    }

    // One exit does two things: it drops gone/, which was in the list without existing, and
    // refuses missing/ as a new entry. The second exit turns a into a/, which is already known, so
    // no duplicate appears.
    void verzeichnisexitKeepsOnlyExistingFolders() {
        Tempfolder folder;
        folder.Makefolder("a");
        folder.Makefolder("b");
        Plainsettings settings;
        settings.Verzeichnislist().assign({folder("a/"), folder("gone/"), folder("b/")});
        settings.setVerzeichnistext(folder("missing"));
        Verzeichnisexit(settings);
        QCOMPARE(settings.Verzeichnistext(), folder("missing/")); // the text stays in the box
        QCOMPARE(settings.Verzeichnislist().items(), (QStringList{folder("a/"), folder("b/")}));
        settings.setVerzeichnistext(folder("a"));
        Verzeichnisexit(settings);
        QCOMPARE(settings.Verzeichnislist().items(), (QStringList{folder("a/"), folder("b/")}));
    }

    // If the separator were added to an empty text, the result would be an existing folder and
    // would enter the list. Normalize has to leave the empty text alone too.
    void anEmptiedFolderBoxStaysEmpty() {
        Plainsettings settings;
        settings.setVerzeichnistext(QString());
        Verzeichnisexit(settings);
        QCOMPARE(settings.Verzeichnistext(), QString()); // never "/", the root folder
        QVERIFY(settings.Verzeichnislist().items().isEmpty());
        settings.Normalize();
        QCOMPARE(settings.Verzeichnistext(), QString());
        QCOMPARE(Listforfile(settings.Verzeichnislist().items()), QStringList{});
    }

    void aFolderInTheHomeFolderStaysInTheList() {
        Tempfolder folder;
        folder.Makefolder("Bilder");
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", folder.path().toUtf8());
        Plainsettings settings;
        settings.setVerzeichnistext(QStringLiteral("~/Bilder/"));
        Verzeichnisexit(settings);
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave later tests with the temporary home folder.
        qputenv("HOME", home);
        QCOMPARE(settings.Verzeichnislist().items(), QStringList{"~/Bilder/"});
    }

    // The gap is the first free number from the start on; the highest is one above the largest
    // number found, but not below the start. With 5, 6, 8 from 5, 5 and 6 are taken, so the gap is
    // 7, and 8 + 1 gives 9. The gap search stops at 1000000: starting there it returns 1000000
    // although that image exists.
    void numberSearches_data() {
        QTest::addColumn<QStringList>("names"); // entries of the search folder ("/" at the end: a folder)
        QTest::addColumn<int>("tag");           // 0 NAC, 1 WAC
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("highest");
        const QStringList three = {"N00000005.jpg", "N00000006.jpg", "N00000008.jpg"};
        QTest::newRow("5, 6, 8 from 5: gap 7, highest 9") << three << 0 << 5 << 7 << 9;
        QTest::newRow("5, 6, 8 from 9: both leave 9") << three << 0 << 9 << 9 << 9;
        QTest::newRow("5, 6, 8 from 1: gap leaves 1, highest 9") << three << 0 << 1 << 1 << 9;
        QTest::newRow("a .txt file counts for the highest only")
            << (three + QStringList{"N00000009.txt"}) << 0 << 1 << 1 << 10;
        QTest::newRow("an eleven-digit name reads its first eight digits")
            << QStringList{"N12345678901.jpg"} << 0 << 5 << 5 << 12345679;
        QTest::newRow("a name whose number does not read counts as 0 for the highest")
            << QStringList{"Notes"} << 0 << 0 << 0 << 1;
        QTest::newRow("letter case is ignored")
            << QStringList{"n00000003.JPG", "N00000004.jpg"} << 0 << 3 << 5 << 5;
        QTest::newRow("folders and hidden entries count, deeper folders are not searched")
            << QStringList{"N00000002.jpg/", "sub/N00000003.jpg", ".hidden/", "N00000001.jpg"} << 0 << 1 << 3
            << 3;
        QTest::newRow("the WAC buttons ignore NAC names")
            << QStringList{"N00000005.jpg", "W00000002.jpg"} << 1 << 2 << 3 << 3;
        QTest::newRow("every number up to the end of the registry present leaves the start")
            << QStringList{"N01000000.jpg"} << 0 << 1000000 << 1000000 << 1000001;
        QTest::newRow("a start above the registry is left by the gap search")
            << QStringList{} << 0 << 1000001 << 1000001 << 1000001;
    }
    void numberSearches() {
        QFETCH(QStringList, names);
        QFETCH(int, tag);
        QFETCH(int, start);
        QFETCH(int, gap);
        QFETCH(int, highest);
        Tempfolder folder;
        folder.Makefolder("x");
        for (const QString &name : names) {
            if (name.endsWith('/'))
                folder.Makefolder("x/" + name);
            else
                folder.Write("x/" + name);
        }
        // The letter selects which names count: W00000002.jpg is seen with tag 1, while
        // N00000005.jpg beside it is passed over.
        const QChar letter = tag == 0 ? u'N' : u'W';
        QCOMPARE(Findgap(folder("x/"), letter, start), gap);
        QCOMPARE(Findhighest(folder("x/"), letter, start), highest);
    }

    // With Urlmap set, the last folder of the address is appended to the folder text. An empty
    // text becomes / here, giving /orbJPGFullS01/, unlike on leaving the box, where it stays
    // empty.
    void searchFolderFollowsUrlmap() {
        Plainsettings settings;
        settings.setVerzeichnistext(QStringLiteral("/data/x"));
        settings.setUrltext(QStringLiteral("http://h/multimedia/images/raw/orbJPGFullS01/"));
        QCOMPARE(Searchfolder(settings), QStringLiteral("/data/x/"));
        QCOMPARE(settings.Verzeichnistext(), QStringLiteral("/data/x/"));
        settings.setUrlmap(true);
        settings.setVerzeichnistext(QString());
        QCOMPARE(Searchfolder(settings), QStringLiteral("/orbJPGFullS01/"));
        QCOMPARE(settings.Verzeichnistext(), QStringLiteral("/"));
    }

    // Nothing is thrown, in contrast to a missing list file: number 4 is free, and with no names
    // found the start is also the highest.
    void aMissingSearchFolderBehavesAsEmpty() {
        QCOMPARE(Findgap(QStringLiteral("/nonexistent/orbelin/"), u'N', 4), 4);
        QCOMPARE(Findhighest(QStringLiteral("/nonexistent/orbelin/"), u'N', 4), 4);
    }
};

QTEST_GUILESS_MAIN(Historytest)
#include "tst_history.moc"
