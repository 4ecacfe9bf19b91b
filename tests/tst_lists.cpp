/*
 * Runs the list commands of Listexchange against real files, with a registry of known image
 * numbers, plain settings, and dialogs that take their answers from a queue and record what they
 * were asked. In a list file the byte at position n is the flag of image number n, starting at 0.
 * Exportlists and Importlists handle a fixed pair of files in one folder; Exportinformation writes
 * the inverted picture of one tree, with 0 for an image that is there, and Importinformation reads
 * such files. Answers must be queued before the command starts, in the order the dialogs appear.
 */
#include "base/Folders.h"
#include "collection/Registry.h"
#include "lists/Listexchange.h"
#include "settings/Plainsettings.h"
#include "support/Recordingdialogs.h"
#include "support/Tempfolder.h"

#include <QTest>

namespace {
using Box = Recordingdialogs::Box;

// The list commands over a real folder, answered by recording dialogs.
struct Fixture {
    Tempfolder folder;
    Registry registry;
    Plainsettings settings;
    Recordingdialogs dialogs;
    // Takes the three members above it. Members are built in the order they are declared and
    // destroyed in reverse, so lists has to stay last.
    Listexchange lists{registry, settings, dialogs};

    Fixture() { settings.setVerzeichnistext(folder("Bilder/")); }
    // Appends to the queue, so answers given in two calls are used one after the other. A chooser
    // that finds the queue empty counts as cancelled, which is how the tests cancel: they queue
    // nothing more.
    void Answer(const QStringList &answers) {
        for (const QString &answer : answers)
            dialogs.answers << answer;
    }
    QStringList Told(Box box) const { return dialogs.Told(box); }
};

// Takes numbers because the files hold zero bytes, and a QByteArray made from a plain string
// literal would end at the first of them.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values)
        bytes += char(value);
    return bytes;
}
} // namespace

class Liststest : public QObject {
    Q_OBJECT
private slots:
    void exportOfAnEmptyTreeWritesOneByteEach() {
        Fixture fixture;
        fixture.folder.Makefolder("Bilder");
        fixture.Answer({fixture.folder("Bilder/nacliste.bin")});
        QCoro::waitFor(fixture.lists.Exportlists());
        // With no image found, the highest number counts as 0 and its flag is still written, so
        // each list is one zero byte rather than an empty file.
        QCOMPARE(fixture.folder.Read("Bilder/nacliste.bin"), Bytes({0}));
        QCOMPARE(fixture.folder.Read("Bilder/wacliste.bin"), Bytes({0}));
        QCOMPARE(fixture.Told(Box::Information),
                 QStringList{"Dateien geschrieben: 0 (0) WAC und 0 (0) NAC Einträge"});
        const auto &asked = fixture.dialogs.asked.value(0);
        QCOMPARE(asked.box, Box::Savefile);
        QCOMPARE(asked.texts, (QStringList{"Exportlisten speichern", fixture.folder("Bilder/"),
                                           "nacliste.bin", "Importdateien (*.bin);;Alles (*)", ""}));
        QCOMPARE(fixture.dialogs.busy, 0);
        QCOMPARE(fixture.dialogs.busyset, 1);
    }

    void exportScansTheChosenFolderIntoTheRegistry() {
        Fixture fixture;
        fixture.folder.Write("Anders/N00000005.jpg");
        fixture.folder.Write("Anders/sub/N00000009.jpg");
        fixture.folder.Write("Anders/sub/w00000002.JPG");
        fixture.registry.Mark(Camera::Nac, 20, true);            // beyond the tree: known, but not written
        fixture.Answer({fixture.folder("Anders/any name.txt")}); // the name only picks the folder
        QCoro::waitFor(fixture.lists.Exportlists());
        // The highest NAC number is 9, so there are ten bytes, with 1 at positions 5 and 9; the
        // mark at 20 does not lengthen the file. The summary gives the highest number and, in
        // brackets, the images found: 9 (2) for NAC and 2 (1) for WAC.
        QCOMPARE(fixture.folder.Read("Anders/nacliste.bin"), Bytes({0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
        QCOMPARE(fixture.folder.Read("Anders/wacliste.bin"), Bytes({0, 0, 1}));
        QVERIFY(!fixture.folder.Exists("Anders/any name.txt"));
        QCOMPARE(fixture.Told(Box::Information),
                 QStringList{"Dateien geschrieben: 2 (1) WAC und 9 (2) NAC Einträge"});
        QVERIFY(fixture.registry.Known(Camera::Nac, 9)); // the scan's marks stay
        QVERIFY(fixture.registry.Known(Camera::Nac, 20));
    }

    void exportAsksOnceBeforeReplacingEitherList_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("question"); // %1: the folder; empty: none asked
        QTest::newRow("neither list there: no question") << QStringList{} << ""
                                                         << "";
        QTest::newRow("both there, No keeps both")
            << QStringList{"nacliste.bin", "wacliste.bin"} << "Nein"
            << "nacliste.bin und wacliste.bin existieren schon in %1.\rÜberschreiben?";
        QTest::newRow("both there, Yes replaces both")
            << QStringList{"nacliste.bin", "wacliste.bin"} << "Ja"
            << "nacliste.bin und wacliste.bin existieren schon in %1.\rÜberschreiben?";
        // The chooser is answered with the NAC name, which does not exist here, so the question
        // shows that the second file is looked for as well.
        QTest::newRow("only the WAC list there is asked for too")
            << QStringList{"wacliste.bin"} << "Nein"
            << "wacliste.bin existiert schon in %1.\rÜberschreiben?";
    }
    void exportAsksOnceBeforeReplacingEitherList() {
        QFETCH(QStringList, existing);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        Fixture fixture;
        fixture.folder.Write("Bilder/N00000001.jpg");
        for (const QString &name : existing)
            fixture.folder.Write("Bilder/" + name, "old");
        fixture.Answer({fixture.folder("Bilder/nacliste.bin")});
        if (!answer.isEmpty())
            fixture.Answer({answer});
        QCoro::waitFor(fixture.lists.Exportlists());
        const QStringList asked = fixture.dialogs.Told(Box::Question);
        QCOMPARE(asked,
                 question.isEmpty() ? QStringList{} : QStringList{question.arg(fixture.folder("Bilder/"))});
        // True for Yes and also for the row without a question, as both let the export go on. A No
        // stops both files: with only the WAC list there, no NAC list may appear, and reading the
        // absent file is expected to give an empty array.
        const bool written = answer != QStringLiteral("Nein");
        QCOMPARE(fixture.folder.Read("Bilder/nacliste.bin"),
                 written ? Bytes({0, 1})
                         : (existing.contains("nacliste.bin") ? QByteArray("old") : QByteArray()));
        QCOMPARE(fixture.folder.Read("Bilder/wacliste.bin"),
                 written ? Bytes({0})
                         : (existing.contains("wacliste.bin") ? QByteArray("old") : QByteArray()));
    }

    void aCancelledExportDoesNothing() {
        Fixture fixture;
        fixture.folder.Write("Bilder/N00000005.jpg");
        // The queue is empty, so the chooser is cancelled. Number 5 staying unknown shows that
        // nothing is scanned before a folder was chosen.
        QCoro::waitFor(fixture.lists.Exportlists());
        QVERIFY(!fixture.folder.Exists("Bilder/nacliste.bin"));
        QVERIFY(!fixture.registry.Known(Camera::Nac, 5));
        QCOMPARE(fixture.dialogs.asked.size(), 1);
    }

    void aListThatCannotBeWrittenEndsTheExport() {
        Fixture fixture;
        fixture.folder.Makefolder("Bilder/nacliste.bin"); // a folder in the way
        fixture.Answer({fixture.folder("Bilder/x.bin")});
        QCoro::waitFor(fixture.lists.Exportlists());
        const QStringList errors = fixture.Told(Box::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(fixture.folder("Bilder/nacliste.bin")), qPrintable(errors[0]));
        QVERIFY(fixture.Told(Box::Information).isEmpty());
        // The NAC list is written first, and its failure ends the command before the WAC list is
        // made and before the summary.
        QVERIFY(!fixture.folder.Exists("Bilder/wacliste.bin"));
        // The busy state must be taken back on the failing path too.
        QCOMPARE(fixture.dialogs.busy, 0);
    }

    void theFullRangeRoundTrips() {
        // The flag of 1,000,000 is written (1,000,001 bytes) but not read back.
        Fixture fixture;
        // The lowest and the highest number of the range: together they give a file in which just
        // the first and the last byte are 1.
        fixture.folder.Write("Bilder/N01000000.jpg");
        fixture.folder.Write("Bilder/N00000000.jpg");
        fixture.Answer({fixture.folder("Bilder/nacliste.bin"), fixture.folder("Bilder/nacliste.bin")});
        QCoro::waitFor(fixture.lists.Exportlists());
        const QByteArray written = fixture.folder.Read("Bilder/nacliste.bin");
        QCOMPARE(written.size(), 1000001);
        QCOMPARE(written.count('\1'), 2);
        QCoro::waitFor(fixture.lists.Importlists(false));
        QVERIFY(fixture.registry.Known(Camera::Nac, 0));
        // The import stops after 1,000,000 bytes, the numbers 0 to 999,999, so the last flag is
        // left out. Telestart becomes the count of bytes read plus 1, here 1,000,001.
        QVERIFY(!fixture.registry.Known(Camera::Nac, 1000000));
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), 1000001);
        QCOMPARE(fixture.Told(Box::Information).value(1),
                 QStringLiteral("Dateien eingelesen: 1 WAC und 1000000 NAC Einträge"));
    }

    void import_data() {
        QTest::addColumn<QByteArray>("nac"); // the file's bytes; empty: no file
        QTest::addColumn<QByteArray>("wac");
        QTest::addColumn<int>("telestart");
        QTest::addColumn<int>("wwstart");
        QTest::addColumn<QStringList>("missing"); // lists named in error boxes, in order
        QTest::addColumn<QString>("summary");
        // Ten NAC bytes give 11 and three WAC bytes give 4, whatever flags the bytes hold.
        QTest::newRow("both lists set both start numbers to the byte count + 1")
            << QByteArray(10, '\1') << Bytes({0, 1, 0}) << 11 << 4 << QStringList{}
            << "Dateien eingelesen: 3 WAC und 10 NAC Einträge";
        // The 77 is the value import() sets beforehand: a list that cannot be opened clears its
        // camera's marks but leaves its start number alone.
        QTest::newRow("only the WAC list: one box, NAC cleared and its start kept")
            << QByteArray() << Bytes({0, 1, 0}) << 77 << 4 << QStringList{"nacliste.bin"}
            << "Dateien eingelesen: 3 WAC und 0 NAC Einträge";
        QTest::newRow("neither list: two boxes, WAC first")
            << QByteArray() << QByteArray() << 77 << 88 << QStringList{"wacliste.bin", "nacliste.bin"}
            << "Dateien eingelesen: 0 WAC und 0 NAC Einträge";
    }
    void import() {
        QFETCH(QByteArray, nac);
        QFETCH(QByteArray, wac);
        QFETCH(int, telestart);
        QFETCH(int, wwstart);
        QFETCH(QStringList, missing);
        QFETCH(QString, summary);
        Fixture fixture;
        fixture.folder.Makefolder("Listen");
        if (!nac.isEmpty())
            fixture.folder.Write("Listen/nacliste.bin", nac);
        if (!wac.isEmpty())
            fixture.folder.Write("Listen/wacliste.bin", wac);
        fixture.settings.setValueInt(Number::Telestart, 77);
        fixture.settings.setValueInt(Number::Wwstart, 88);
        // Old marks that the import must remove. NAC 5 lies inside the ten-byte file, so in that
        // row it is set again from the file; WAC 500 lies beyond the three bytes, so nothing may
        // bring it back.
        fixture.registry.Mark(Camera::Nac, 5, true);
        fixture.registry.Mark(Camera::Wac, 500, true);
        fixture.Answer({fixture.folder("Listen/whatever.bin")});
        QCoro::waitFor(fixture.lists.Importlists(false));

        QCOMPARE(fixture.dialogs.asked.value(0).texts.value(0), QStringLiteral("Importlisten öffnen"));
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), telestart);
        QCOMPARE(fixture.settings.ValueInt(Number::Wwstart), wwstart);
        QStringList boxes;
        for (const QString &list : missing)
            boxes << "Datei " + fixture.folder("Listen/" + list) + " kann nicht geöffnet werden !";
        QCOMPARE(fixture.Told(Box::Error), boxes);
        QCOMPARE(fixture.Told(Box::Information), QStringList{summary});
        // Both registries were replaced: the old marks are gone, the files' flags are in.
        QCOMPARE(fixture.registry.Known(Camera::Nac, 5), nac.size() > 5);
        QVERIFY(!fixture.registry.Known(Camera::Wac, 500));
        QCOMPARE(fixture.registry.Known(Camera::Wac, 1), !wac.isEmpty());
    }

    void aCancelledImportLeavesTheRegistry() {
        Fixture fixture;
        fixture.registry.Mark(Camera::Nac, 5, true);
        // The chooser has to come before the registry is cleared; otherwise a cancelled import
        // would lose mark 5.
        QCoro::waitFor(fixture.lists.Importlists(false));
        QVERIFY(fixture.registry.Known(Camera::Nac, 5));
        QCOMPARE(fixture.dialogs.asked.size(), 1);
    }

    void theStartUpImportReadsTheDownloadFolderWithoutDialogs() {
        Fixture fixture;
        fixture.folder.Write("Bilder/nacliste.bin", Bytes({0, 0, 1}));
        // True takes the folder from the settings instead of asking. Three bytes are read, so
        // Telestart becomes 4, and the absent WAC list does not keep the NAC list from being read.
        QCoro::waitFor(fixture.lists.Importlists(true));
        QVERIFY(fixture.registry.Known(Camera::Nac, 2));
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), 4);
        // No chooser and no summary; the missing WAC list has its box.
        QCOMPARE(fixture.dialogs.asked.size(), 1);
        QCOMPARE(fixture.Told(Box::Error), QStringList{"Datei " + fixture.folder("Bilder/wacliste.bin") +
                                                       " kann nicht geöffnet werden !"});
    }

    void directoryInformationRoundTrip() {
        Fixture fixture;
        fixture.folder.Write("Bilder/Sammlung/N00000003.jpg");
        fixture.folder.Write("Bilder/Sammlung/sub/N00000007.jpg");
        const QString nacfile = fixture.folder("Info/nac.bin");
        const QString wacfile = fixture.folder("Info/wac.bin");
        fixture.folder.Makefolder("Info");
        fixture.Answer({fixture.folder("Bilder/Sammlung"), nacfile, wacfile});
        QCoro::waitFor(fixture.lists.Exportinformation());

        // The inverse of an ordinary list: 0 at 3 and 7, where the images are, and 1 at the other
        // numbers. Eight bytes cover 0 to 7. No WAC image was found, so that file is the single
        // flag of number 0, inverted to 1.
        QCOMPARE(fixture.folder.Read("Info/nac.bin"), Bytes({1, 1, 1, 0, 1, 1, 1, 0}));
        QCOMPARE(fixture.folder.Read("Info/wac.bin"), Bytes({1}));
        QCOMPARE(fixture.Told(Box::Information),
                 QStringList{"Dateien geschrieben: 0 WAC und 7 NAC Einträge"});
        const auto &asked = fixture.dialogs.asked;
        QCOMPARE(asked.value(0).box, Box::Folder);
        QCOMPARE(asked.value(0).texts,
                 (QStringList{"Verzeichnis wählen", fixture.folder("Bilder/"), fixture.folder("Bilder/")}));
        QCOMPARE(asked.value(1).box, Box::Savefile);
        QCOMPARE(asked.value(1).texts.mid(0, 1), QStringList{"NAC Datei speichern"});
        QCOMPARE(asked.value(1).texts.mid(3), (QStringList{"Bilderinformationen (*.bin)", "bin"}));
        // The WAC dialog starts with the NAC file's name; saving over it would ask first.
        QCOMPARE(asked.value(2).texts.mid(0, 3),
                 (QStringList{"WAC Datei speichern", fixture.folder("Info"), "nac.bin"}));
        // The files were made in the registry, which keeps them: the runs fetch only the tree's
        // numbers until an import.
        QVERIFY(!fixture.registry.Known(Camera::Nac, 3));
        QVERIFY(!fixture.registry.Known(Camera::Nac, 7));
        // Numbers without an image in the tree are known, also those beyond the written file: WAC
        // 4 is known though that file ends at number 0.
        QVERIFY(fixture.registry.Known(Camera::Nac, 4));
        QVERIFY(fixture.registry.Known(Camera::Wac, 4));
        QCOMPARE(fixture.registry.Onlytree, fixture.folder("Bilder/Sammlung/"));

        // Forgets the export's dialogs, so that value(0) and Told below speak of the import alone.
        fixture.dialogs.asked.clear();
        // The box between the two choosers takes no answer from the queue, so two answers are
        // enough.
        fixture.Answer({nacfile, wacfile});
        QCoro::waitFor(fixture.lists.Importinformation());
        // The start is the length of the run of 1 bytes at the beginning, the end is the number of
        // bytes. The NAC bytes 1,1,1,0,1,1,1,0 give 3 and 8; the single WAC byte gives 1 and 1.
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), 3);
        QCOMPARE(fixture.settings.ValueInt(Number::Teleend), 8);
        QCOMPARE(fixture.settings.ValueInt(Number::Wwstart), 1);
        QCOMPARE(fixture.settings.ValueInt(Number::Wwend), 1);
        QVERIFY(fixture.registry.Known(Camera::Nac, 4));
        QVERIFY(!fixture.registry.Known(Camera::Nac, 7));
        QVERIFY(!fixture.registry.Known(Camera::Nac, 8)); // beyond the file: fetched
        QCOMPARE(fixture.registry.Onlytree, QString());   // the import ended the export's picture
        QCOMPARE(fixture.dialogs.asked.value(0).texts.mid(0, 2),
                 (QStringList{"NAC Liste importieren", Programfolders().Programfolder}));
        QCOMPARE(fixture.Told(Box::Information),
                 (QStringList{"NAC Datei eingelesen: 8 NAC Einträge\rWählen Sie nun die WAC Datei aus.",
                              "WAC Datei eingelesen: 1 WAC Einträge"}));
    }

    void cancelledInformationDialogsStillShowTheSummary() {
        Fixture fixture;
        fixture.folder.Write("Bilder/N00000004.jpg");
        fixture.Answer({fixture.folder("Bilder")}); // both save dialogs cancelled
        QCoro::waitFor(fixture.lists.Exportinformation());
        QCOMPARE(fixture.Told(Box::Information),
                 QStringList{"Dateien geschrieben: 0 WAC und 4 NAC Einträge"});
        // The folder chooser, two cancelled save choosers and the summary make four. Cancelling a
        // save skips that file but not the rest of the command.
        QCOMPARE(fixture.dialogs.asked.size(), 4);
        QVERIFY(!fixture.registry.Known(Camera::Nac, 4));
    }

    // The registry keeps the tree's inverted picture however the export ends: every number is
    // known but the tree's images.
    void theInformationExportKeepsTheTreesPicture_data() {
        QTest::addColumn<QStringList>("answers"); // relative to the folder; "" cancels
        QTest::newRow("both files written") << QStringList{"Bilder", "Info/nac.bin", "Info/wac.bin"};
        QTest::newRow("both save dialogs cancelled") << QStringList{"Bilder"};
        QTest::newRow("the NAC file cannot be written") << QStringList{"Bilder", "Info/blocked.bin"};
    }
    void theInformationExportKeepsTheTreesPicture() {
        QFETCH(QStringList, answers);
        Fixture fixture;
        fixture.folder.Write("Bilder/N00000004.jpg");
        fixture.folder.Write("Bilder/W00000008.jpg");
        fixture.folder.Makefolder("Info/blocked.bin"); // a folder in the way
        // Not known beforehand and not in the tree either: the export has to turn it into a known
        // number.
        fixture.registry.Mark(Camera::Nac, 2, false);
        for (const QString &answer : answers)
            fixture.dialogs.answers << fixture.folder(answer);
        QCoro::waitFor(fixture.lists.Exportinformation());
        const bool blocked = answers.contains(QStringLiteral("Info/blocked.bin"));
        QCOMPARE(fixture.Told(Box::Error).size(), blocked ? 1 : 0);
        QVERIFY(!fixture.registry.Known(Camera::Nac, 4));
        QVERIFY(fixture.registry.Known(Camera::Nac, 2));
        QVERIFY(fixture.registry.Known(Camera::Nac, 5));
        // The WAC tree is marked once the NAC file is written.
        QCOMPARE(fixture.registry.Known(Camera::Wac, 8), blocked);
        // WAC 12 is known in all rows, so both cameras are filled before the NAC file is written,
        // while 8 is cleared only later. After the NAC error the command ends and 8 stays known.
        QVERIFY(fixture.registry.Known(Camera::Wac, 12));
        QCOMPARE(fixture.registry.Onlytree, fixture.folder("Bilder/"));
        fixture.registry.Clear(); // "Ignoriere Datei", as every import begins
        QCOMPARE(fixture.registry.Onlytree, QString());
    }

    void informationImport_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("one byte holding 1") << Bytes({1}) << 1 << 1;
        QTest::newRow("1,000,000 bytes of 1") << QByteArray(1000000, '\1') << 1000000 << 1000000;
        // The 2 ends the run of 1 bytes after the first byte, so the start is 1, while the end
        // still counts all three bytes.
        QTest::newRow("a byte of 2 is known but no start") << Bytes({1, 2, 0}) << 1 << 3;
    }
    void informationImport() {
        QFETCH(QByteArray, file);
        QFETCH(int, start);
        QFETCH(int, end);
        Fixture fixture;
        fixture.folder.Write("nac.bin", file);
        // Must be gone afterwards although the WAC chooser is cancelled: the import clears both
        // cameras, not just the one whose file is read.
        fixture.registry.Mark(Camera::Wac, 9, true);
        fixture.Answer({fixture.folder("nac.bin")}); // the WAC dialog is cancelled
        QCoro::waitFor(fixture.lists.Importinformation());
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), start);
        QCOMPARE(fixture.settings.ValueInt(Number::Teleend), end);
        QCOMPARE(fixture.registry.Known(Camera::Nac, 0), file.at(0) != '\0');
        QVERIFY(!fixture.registry.Known(Camera::Nac, file.size())); // beyond the file: cleared
        QVERIFY(!fixture.registry.Known(Camera::Wac, 9));           // the WAC part stays cleared
        // These are the NAC chooser, the box with its count and the WAC chooser; the cancelled WAC
        // part shows no box.
        QCOMPARE(fixture.dialogs.asked.size(), 3);
    }

    void anUnreadableInformationFileIsNamed() {
        Fixture fixture;
        const QString missing = fixture.folder("weg.bin");
        fixture.settings.setValueInt(Number::Telestart, 42);
        fixture.Answer({missing});
        QCoro::waitFor(fixture.lists.Importinformation());
        QCOMPARE(fixture.Told(Box::Error), QStringList{"Datei " + missing + " kann nicht geöffnet werden !"});
        // The error does not end the command: a count of 0 is reported and the box still leads on
        // to the WAC file. The start number set above survives, as no list was read.
        QCOMPARE(fixture.Told(Box::Information).value(0),
                 QStringLiteral("NAC Datei eingelesen: 0 NAC Einträge\rWählen Sie nun die WAC Datei aus."));
        QCOMPARE(fixture.settings.ValueInt(Number::Telestart), 42);
    }
};

// The commands are coroutines that waitFor runs to their end, which can need an event loop, so
// there is an application object here. It needs no GUI, as the dialogs are only recorded.
QTEST_GUILESS_MAIN(Liststest)
#include "tst_lists.moc"
