/*
 * Checks how Inifile finds, changes and stores keys, with files in a temporary folder. A slot
 * whose name ends in _data only fills a table, and the slot of the same name without it runs once
 * for each row. Two modes are told apart: Writethrough has a write on disk when the call returns,
 * while Readall works on a copy in memory until Updatefile or Reload is called. No state passes
 * between tests, as each one makes its own folder.
 */
#include "base/Error.h"
#include "base/Inifile.h"
#include "support/Tempfolder.h"

#include <QTest>

using Mode = Inifile::Mode;

class Inifiletest : public QObject {
    Q_OBJECT
private slots:
    // Closing the settings dialog once and then the program writes this, key by key.
    void workedExampleIsReproducedByteForByte() {
        Tempfolder folder;
        const QString path = folder("orbelindownloader.ini");
        const QString form = QStringLiteral("einstellungsformular");
        const QString formI = form + u'I';
        // Each call opens a new Inifile and drops it again, so a key survives only if the next
        // object takes in what the last one wrote.
        auto write = [&](const QString &section, const char *key, const QString &value) {
            Inifile(path, Mode::Writethrough).Writestring(section, QLatin1String(key), value);
        };
        write(form, "Width", "424");
        write(form, "Height", "286");
        write(form, "Left", "300");
        write(form, "Top", "200");
        write(form, "SektionVorhanden", "1");
        // Check is written in the middle of the form's keys. The later form keys must still join
        // the first section, so the expected file has its sections in the order of their first
        // write.
        write("Check", "WroteSuccesful", "1");
        write(form, "telestart", "1");
        write(form, "teleend", "100");
        write(form, "url", "");
        // The form's name is the beginning of this section's name, so a search that compared only
        // the beginning would mix the two up. The section is first written after Check and
        // therefore stands third.
        write(formI, "url", "-1");
        // The C++ escapes stand for single backslashes, and the file holds them as they are,
        // without escaping them again.
        write(form, "verzeichnis", "D:\\Bilder\\");
        write(formI, "verzeichnis", "-1");
        write(form, "wwstart", "0");
        write(form, "wwend", "0");
        write(form, "kleiner", "6");
        write(form, "groesser", "200");
        write(form, "urlmap", "0");
        write(form, "timeout", "1000");
        write("Orbelindownloader", "Width", "536");
        write("Orbelindownloader", "Height", "652");
        write("Orbelindownloader", "Left", "399");
        write("Orbelindownloader", "Top", "110");

        const QByteArray expected = "[einstellungsformular]\n"
                                    "Width=424\nHeight=286\nLeft=300\nTop=200\n"
                                    "SektionVorhanden=1\n"
                                    "telestart=1\nteleend=100\nurl=\nverzeichnis=D:\\Bilder\\\n"
                                    "wwstart=0\nwwend=0\nkleiner=6\ngroesser=200\nurlmap=0\ntimeout=1000\n"
                                    "[Check]\nWroteSuccesful=1\n"
                                    "[einstellungsformularI]\nurl=-1\nverzeichnis=-1\n"
                                    "[Orbelindownloader]\nWidth=536\nHeight=652\nLeft=399\nTop=110\n";
        QCOMPARE(folder.Read("orbelindownloader.ini"), expected);
    }

    // Rows for reading(): the file's content, the section and key to ask for, and the text
    // expected. The default that reading() passes in marks a key that is not found; no row stores
    // that text.
    void reading_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Holds blanks on both sides of a value, an empty line, a line of blanks, a second equals
        // sign, and a Width in both sections, so that a read from the wrong section gives 1
        // instead of 424.
        const QByteArray plain = "[Main]\nWidth = 424 \n\n  \nName=a=b\n[Other]\nWidth=1\n";
        QTest::newRow("blanks around the value are trimmed") << plain << "Main"
                                                             << "Width"
                                                             << "424";
        QTest::newRow("section and key match in any letter case") << plain << "mAIN"
                                                                  << "WIDTH"
                                                                  << "424";
        QTest::newRow("the value is the text after the first equals sign") << plain << "Main"
                                                                           << "Name"
                                                                           << "a=b";
        QTest::newRow("a key of another section is not seen") << plain << "Other"
                                                              << "Name"
                                                              << "<none>";
        QTest::newRow("a missing section gives the default") << plain << "Absent"
                                                             << "Width"
                                                             << "<none>";
        QTest::newRow("CR LF line ends are read") << QByteArray("[Main]\r\nWidth=7\r\nTop=8\r\n") << "Main"
                                                  << "Width"
                                                  << "7";
        QTest::newRow("the last line needs no line end") << QByteArray("[Main]\nTop=8") << "Main"
                                                         << "Top"
                                                         << "8";
        QTest::newRow("UTF-8 folder names keep their umlauts")
            << QByteArray("[F]\nverzeichnis=/home/jörg/Bilder für Saturn/\n") << "F"
            << "verzeichnis" << QStringLiteral("/home/jörg/Bilder für Saturn/");
        // If the mark were not skipped, the first line would not begin with a bracket, Main would
        // be missed and the default returned.
        QTest::newRow("a byte order mark does not hide the first section")
            << QByteArray("\xEF\xBB\xBF[Main]\nWidth=3\n") << "Main"
            << "Width"
            << "3";
        QTest::newRow("the first of two sections of one name counts")
            << QByteArray("[A]\nk=1\n[a]\nk=2\n") << "A"
            << "k"
            << "1";
        QTest::newRow("an empty value is a value") << QByteArray("[A]\nurl=\n") << "A"
                                                   << "url"
                                                   << "";
    }
    void reading() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        Tempfolder folder;
        folder.Write("s.ini", content);
        // Both modes must read alike, so each row is checked with a fresh object in either mode.
        for (Mode mode : {Mode::Readall, Mode::Writethrough}) {
            const Inifile file(folder("s.ini"), mode);
            QCOMPARE(file.Readstring(section, key, QStringLiteral("<none>")), value);
        }
    }

    // Rows for writing(), which stores X under the given section and key. The after column is the
    // whole file, so lines that the write must leave alone are checked too.
    void writing_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("a value is replaced where it stands, keeping the key's spelling")
            << QByteArray("[A]\nWidth=1\nTop=2\n") << "a"
            << "width" << QByteArray("[A]\nWidth=X\nTop=2\n");
        // Put at the end of the file, n would belong to B; it has to go in front of the next
        // header.
        QTest::newRow("a new key goes to the end of its section")
            << QByteArray("[A]\nk=1\n[B]\nm=2\n") << "A"
            << "n" << QByteArray("[A]\nk=1\nn=X\n[B]\nm=2\n");
        QTest::newRow("a new key goes before the blank lines that end its section")
            << QByteArray("[A]\nk=1\n\n[B]\n") << "A"
            << "n" << QByteArray("[A]\nk=1\nn=X\n\n[B]\n");
        QTest::newRow("a new key in an empty section follows the header")
            << QByteArray("[A]\n[B]\nm=2\n") << "A"
            << "n" << QByteArray("[A]\nn=X\n[B]\nm=2\n");
        QTest::newRow("a new section goes to the end of the file")
            << QByteArray("[A]\nk=1\n") << "C"
            << "n" << QByteArray("[A]\nk=1\n[C]\nn=X\n");
        QTest::newRow("a missing file is created") << QByteArray() << "C"
                                                   << "n" << QByteArray("[C]\nn=X\n");
        QTest::newRow("CR LF lines are written back with the platform's line ends")
            << QByteArray("[A]\r\nk=1\r\n") << "A"
            << "k" << QByteArray("[A]\nk=X\n");
    }
    void writing() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, after);
        Tempfolder folder;
        // Asks for null, not for empty: the default QByteArray of the missing-file row is null and
        // makes no file, while an empty literal would still make one of zero bytes.
        if (!before.isNull())
            folder.Write("s.ini", before);
        Inifile(folder("s.ini"), Mode::Writethrough).Writestring(section, key, QStringLiteral("X"));
        QCOMPARE(folder.Read("s.ini"), after);
    }

    void writethroughIsOnDiskWhenTheCallReturns() {
        Tempfolder folder;
        // The object stays alive during the checks, so the content on disk must come from the call
        // itself and not from a destructor.
        Inifile file(folder("s.ini"), Mode::Writethrough);
        file.Writestring(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"));
        QCOMPARE(folder.Read("s.ini"), QByteArray("[A]\nk=1\n"));
        // A second object writing meanwhile is not overwritten by the next write of the first.
        Inifile(folder("s.ini"), Mode::Writethrough)
            .Writestring(QStringLiteral("B"), QStringLiteral("m"), QStringLiteral("2"));
        // The first object last wrote a file holding only A. Writing out that state again would
        // drop B, so it has to take in the current file before it changes k.
        file.Writestring(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("3"));
        QCOMPARE(folder.Read("s.ini"), QByteArray("[A]\nk=3\n[B]\nm=2\n"));
        QCOMPARE(file.Readstring(QStringLiteral("B"), QStringLiteral("m"), QString()), QStringLiteral("2"));
    }

    void readallKeepsWritesInMemoryUntilUpdatefile() {
        Tempfolder folder;
        folder.Write("s.ini", "[A]\nk=1\n");
        Inifile file(folder("s.ini"), Mode::Readall);
        file.Writestring(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
        QCOMPARE(file.Readstring(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("2"));
        QCOMPARE(folder.Read("s.ini"), QByteArray("[A]\nk=1\n"));
        file.Updatefile();
        QCOMPARE(folder.Read("s.ini"), QByteArray("[A]\nk=2\n"));
        // Changes the file behind the object's back. Reads still give 2 from memory, until Reload
        // replaces the memory with the 5 on disk.
        folder.Write("s.ini", "[A]\nk=5\n");
        QCOMPARE(file.Readstring(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("2"));
        file.Reload();
        QCOMPARE(file.Readstring(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("5"));
    }

    // Rows for typedReads(), whose defaults are 77 and true. The row with 0 shows that a stored
    // number wins over the default true. A result of 77 means that the text was not taken as a
    // number; this holds for 12px too, where reading just the leading digits would give 12.
    void typedReads_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("1000 reads as 1000 and true") << "1000" << 1000 << true;
        QTest::newRow("2 is true") << "2" << 2 << true;
        QTest::newRow("0 is false") << "0" << 0 << false;
        QTest::newRow("-1 is true") << "-1" << -1 << true;
        QTest::newRow("letters give the defaults") << "abc" << 77 << true;
        QTest::newRow("an empty value gives the defaults") << "" << 77 << true;
        QTest::newRow("a number with a suffix gives the defaults") << "12px" << 77 << true;
    }
    void typedReads() {
        QFETCH(QString, stored);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        Tempfolder folder;
        folder.Write("s.ini", "[A]\nk=" + stored.toUtf8() + "\n");
        const Inifile file(folder("s.ini"), Mode::Readall);
        QCOMPARE(file.Readinteger(QStringLiteral("A"), QStringLiteral("k"), 77), integer);
        QCOMPARE(file.Readbool(QStringLiteral("A"), QStringLiteral("k"), true), boolean);
    }

    void sectionsAndValuesAreFound() {
        Tempfolder folder;
        folder.Write("s.ini", "[Check]\nWroteSuccesful=1\n[Empty]\n");
        const Inifile file(folder("s.ini"), Mode::Readall);
        QVERIFY(file.Sectionexists(QStringLiteral("check")));
        QVERIFY(file.Sectionexists(QStringLiteral("Empty")));
        QVERIFY(!file.Sectionexists(QStringLiteral("Other")));
        QVERIFY(file.Valueexists(QStringLiteral("CHECK"), QStringLiteral("wrotesuccesful")));
        QVERIFY(!file.Valueexists(QStringLiteral("Empty"), QStringLiteral("WroteSuccesful")));
    }

    void aFailedWriteNamesTheFile() {
        Tempfolder folder;
        // A plain file takes the name that the path needs for a folder, so the ini file can be
        // neither opened nor created there. The write thus fails without depending on access
        // rights.
        folder.Write("plainfile", "not a folder");
        const QString path = folder("plainfile/s.ini"); // its folder cannot exist
        try {
            Inifile(path, Mode::Writethrough)
                .Writestring(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
            QFAIL("no error raised");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        QCOMPARE(folder.Read("plainfile"), QByteArray("not a folder"));
    }
};

// Runs without an application object, since the tests work on files and need no event loop. The
// moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(Inifiletest)
#include "tst_inifile.moc"
