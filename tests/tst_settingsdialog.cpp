/*
 * Runs the settings dialog with a real main window on a temporary folder and checks what a start
 * loads, what closing the dialog writes, and what the next start reads back. Constructing a Start
 * is one program start; a second one on the same folder is the restart. A file that a start is to
 * find must therefore be written before it. The static Base carries the folder from init() into
 * Start, and Recordingdialogs supplies queued answers and keeps what was asked. Two tests repeat
 * the same work through the units without windows and compare the resulting files.
 */
#include "app/Wiring.h"
#include "base/Folders.h"
#include "download/Downloader.h"
#include "download/Runcontrol.h"
#include "forms/Numericedit.h"
#include "lists/Listexchange.h"
#include "mainwindow/Orbelindownloadermain.h"
#include "settings/Einstellungenorbelindownloader.h"
#include "settings/Historyfiles.h"
#include "settings/Plainsettings.h"
#include "settings/Settingsfile.h"
#include "support/Filesizelimit.h"
#include "support/Fixtures.h"
#include "support/Recordingdialogs.h"
#include "support/Recordingview.h"
#include "support/Runcommand.h"
#include "support/Scriptedserver.h"
#include "support/Tempfolder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

// The settings dialog as the program runs it: created with the main window as its parent on
// a settings folder of its own, closed, and created again as at the next start.
class Settingsdialogtest : public QObject {
    Q_OBJECT
    std::unique_ptr<Tempfolder> m_folder;
    // Static because Start::Folders() has no test object to ask; init() sets it anew before each
    // test and each data row.
    static inline QString Base;

    // One program start: the settings moved into their sub-folder, the main window and the
    // settings dialog after it.
    struct Start {
        // Each start works out the folder values anew, before any window exists.
        static bool Folders() {
            // The settings files take the name of the test program itself. Companion() builds the
            // same name on its own, so the two must be changed together.
            const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            Programfolders().Settingsfolder = Base;
            Programfolders().Settingsfile = Base + Changefileext(program, QStringLiteral(".ini"));
            // The sub-folder is named after the application name, so initTestCase() has to set
            // that name before the first Start.
            Movesettingsatstart(Programfolders(), QCoreApplication::applicationName(),
                                QCoreApplication::applicationFilePath());
            // The value says nothing; it lets the call serve as the initialiser of a member.
            return true;
        }
        // Must stay the first member: members are initialised in the order of their declaration,
        // so this call sets the folder values before the two windows are built. Further down, the
        // windows would be constructed with the values of the test before.
        bool folders = Folders();
        Torbelindownloader mainwindow;
        // Declared after its parent, so it is destroyed first and takes itself off the parent's
        // list of children. The other way round the main window would try to delete a member that
        // is not on the heap.
        Teinstellungsformular settings{&mainwindow};
        Recordingdialogs boxes;
        Listexchange lists{mainwindow.Knownimages(), settings, boxes};
        // FormCreate() comes last because it reads the files and imports the lists. By then the
        // windows must be wired and the recording dialogs in place, or an error box at the start
        // would not reach Errors().
        Start() {
            Wirewindows(mainwindow, settings, lists);
            settings.Usedialogs(boxes);
            settings.FormCreate();
        }
        QStringList Errors() const { return boxes.Told(Recordingdialogs::Box::Error); }
    };

    // The sub-folder repeats the application name set in initTestCase(), so the two must stay
    // equal.
    QString Settingsfolder() const { return m_folder->path() + "Orbelin Image Downloader/"; }
    // The files of one program differ in their extension alone: for a program named prog.exe,
    // ".list" gives prog.list in the settings folder.
    QString Companion(const QString &extension) const {
        return Changefileext(Settingsfolder() + QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                             extension);
    }
    // A file that is not there reads as an empty array, without failing the test. Where two
    // results are compared with each other, something else has to show that they are not both
    // empty.
    QByteArray Read(const QString &path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Makes the folder as well, since it is called before the first Start has made one. A failed
    // QVERIFY marks the test as failed but leaves just this function; the calling test runs on.
    void Writecompanion(const QString &extension, const QByteArray &bytes) {
        QDir().mkpath(Settingsfolder());
        QFile file(Companion(extension));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    // Test mode points the standard paths away from the user's own folders.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("Orbelin Image Downloader"));
    }
    // Runs for each data row too, so no row finds files of the row before.
    void init() {
        m_folder = std::make_unique<Tempfolder>();
        Base = m_folder->path();
    }

    void firstStartShowsThePredefinedServerDirectories() {
        Start start;
        QCOMPARE(start.settings.Urllist().items(), Predefinedurls());
        QVERIFY(start.settings.Urllist().items().first().endsWith("orbJPGFullC44/"));
        QCOMPARE(start.settings.Verzeichnislist().count(), 0);
        QCOMPARE(start.settings.Urltext(), QString());
        QCOMPARE(start.settings.ValueInt(Number::Timeout), 1000);
    }

    void theStartImportsTheListsOfTheDownloadFolder_data() {
        QTest::addColumn<bool>("folderset");
        QTest::addColumn<int>("boxes"); // error boxes for the missing WAC list
        QTest::newRow("with a download folder: its lists, and a box for the missing one") << true << 1;
        QTest::newRow("a first start without a folder imports nothing and shows no box") << false << 0;
    }
    void theStartImportsTheListsOfTheDownloadFolder() {
        QFETCH(bool, folderset);
        QFETCH(int, boxes);
        const QString folder = m_folder->path() + "Bilder/";
        QDir().mkpath(folder);
        QFile list(folder + "nacliste.bin");
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The length is given because the first byte is zero; without it the array would be built
        // as a C string and come out empty.
        list.write(QByteArray("\0\0\1\0\0\0\0\0\0\0", 10));
        list.close();
        // Without the .ini file the list lies in the same folder but nothing names it, which shows
        // that the import follows the saved folder.
        if (folderset)
            Writecompanion(".ini", "[einstellungsformular]\nSektionVorhanden=1\ntelestart=5\nverzeichnis=" +
                                       folder.toUtf8() + "\n[Check]\nWroteSuccesful=1\n");
        Start start;
        QCOMPARE(start.mainwindow.Knownimages().Known(Camera::Nac, 2), folderset);
        // The file says 5, yet 11 is expected: the import comes after the reading of the settings
        // and moves the number on. Without a folder the number keeps its initial 0.
        QCOMPARE(start.settings.ValueInt(Number::Telestart), folderset ? 11 : 0);
        QCOMPARE(start.Errors().size(), boxes);
        // Guards the index, as the row without a folder has no error text to look at.
        if (boxes)
            QCOMPARE(start.Errors()[0], "Datei " + folder + "wacliste.bin kann nicht geöffnet werden !");
        QVERIFY(start.boxes.Told(Recordingdialogs::Box::Information).isEmpty()); // no summary
        // The four menu entries must be usable after the start, whether or not lists were
        // imported.
        for (const char *item : {"Exportdatei1", "Importdatei1", "Exportverzeichnisinformationen1",
                                 "Importverzeichnisinformationen1"})
            QVERIFY(start.mainwindow.findChild<QAction *>(item)->isEnabled());
    }

    void listFilesAtCreation_data() {
        QTest::addColumn<QByteArray>("list"); // the .list file; null: none
        QTest::addColumn<QByteArray>("verz"); // the .verz file; null: none
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("folders");
        // Loading adds the missing "/" and sorts without regard to case: "B" becomes "B/" and
        // comes after "a/", where plain byte order would put it first. "/x" becomes "/x/" in the
        // same way.
        QTest::newRow("both files") << QByteArray("B\r\na/\r\n") << QByteArray("/x\r\n")
                                    << QStringList{"a/", "B/"} << QStringList{"/x/"};
        // A file of no length counts as a saved empty list. It must not be treated like an absent
        // one, which brings the predefined entries back.
        QTest::newRow("an empty URL list file gives an empty list")
            << QByteArray("") << QByteArray("") << QStringList{} << QStringList{};
        QTest::newRow("a readable URL list and no folder list: the file's entries, then the predefined ones")
            << QByteArray("a/\r\n") << QByteArray() << (QStringList{"a/"} + Predefinedurls())
            << QStringList{};
        QTest::newRow("no URL list: the predefined entries; the folder list is still read")
            << QByteArray() << QByteArray("/x\r\n") << Predefinedurls() << QStringList{"/x/"};
    }
    void listFilesAtCreation() {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, verz);
        QFETCH(QStringList, urls);
        QFETCH(QStringList, folders);
        // Null and empty mean different things here: QByteArray() is null and writes no file,
        // while QByteArray("") is empty but not null and writes one of zero bytes. A test for
        // isEmpty() would merge the two rows.
        if (!list.isNull())
            Writecompanion(".list", list);
        if (!verz.isNull())
            Writecompanion(".verz", verz);
        Start start;
        QCOMPARE(start.settings.Urllist().items(), urls);
        QCOMPARE(start.settings.Verzeichnislist().items(), folders);
        QCOMPARE(start.settings.Urltext(), QString()); // loading a list never changes the text
    }

    void valuesListsAndPlacementComeBackAtTheNextStart() {
        m_folder->Makefolder("Bilder");
        {
            // The block ends this program run, so both windows are gone before the second Start
            // reads the files.
            Start start;
            start.mainwindow.show();
            QVERIFY(QTest::qWaitForWindowExposed(&start.mainwindow));
            start.mainwindow.findChild<QAction *>("Einstellungen2")->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(&start.settings));
            // The box needs the focus first; otherwise moving to Telestart would not count as
            // leaving it, and its handler would not run.
            start.settings.Url->setFocus();
            start.settings.Url->setEditText(QStringLiteral("http://127.0.0.1:1/raw"));
            start.settings.Telestart->setFocus(); // leaving the box gives the address its "/"
            // Queued before the click, because the folder chooser asks for its answer while the
            // click is handled.
            start.boxes.answers << m_folder->path() + "Bilder";
            start.settings.Speedbutton1->click();
            start.settings.Telestart->setText(QStringLiteral("120"));
            start.settings.Teleend->setText(QStringLiteral("100"));
            start.settings.Urlmap->setChecked(true);
            start.settings.Kleiner->setText(QStringLiteral("8"));
            start.settings.move(60, 70);
            // Gives the .erg file a line to hold, which is compared after the close.
            start.mainwindow.Runs().Protocol(QStringLiteral("eine Zeile"));
            QTest::mouseClick(start.settings.Bitbtn1, Qt::LeftButton);
            QTRY_VERIFY(!start.settings.isVisible()); // once its files are written
            QVERIFY(start.Errors().isEmpty());
        }
        const QString folder = m_folder->path() + "Bilder/";
        QCOMPARE(Read(Companion(".verz")), (folder + "\r\n").toUtf8());
        // The address went last into the list and pushed out its first entry (C44).
        QStringList expected = Predefinedurls().mid(1) + QStringList{"http://127.0.0.1:1/raw/"};
        // The .list file is written in sorted order without regard to case, so the new address
        // does not stay at the end where it was added.
        expected.sort(Qt::CaseInsensitive);
        QCOMPARE(Read(Companion(".list")), (expected.join("\r\n") + "\r\n").toUtf8());
        QCOMPARE(Read(Companion(".erg")), QByteArray("eine Zeile\r\n"));

        Start next;
        QCOMPARE(next.settings.Urltext(), QStringLiteral("http://127.0.0.1:1/raw/"));
        QCOMPARE(next.settings.Verzeichnistext(), folder);
        // 120 to 100 comes back as typed: neither saving nor loading swaps a start number that
        // lies above its end. The ordering happens in a run.
        QCOMPARE(next.settings.ValueInt(Number::Telestart), 120);
        QCOMPARE(next.settings.ValueInt(Number::Teleend), 100);
        QCOMPARE(next.settings.ValueInt(Number::Kleiner), 8);
        QVERIFY(next.settings.Urlmapticked());
        QCOMPARE(next.settings.Verzeichnislist().items(), QStringList{folder});
        QVERIFY(next.settings.Urllist().contains(QStringLiteral("http://127.0.0.1:1/raw/")));
        QCOMPARE(next.settings.pos(), QPoint(60, 70));
        QVERIFY(QFile::exists(Changefileext(Companion(".ini"), ".bak"))); // refreshed at this start
    }

    void aFailedSaveOffersToCloseAnyway_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("open");   // the dialog afterwards
        QTest::addColumn<bool>("nearly"); // the disk has room for all but the last few bytes
        QTest::newRow("No keeps the dialog open") << "Nein" << true << false;
        QTest::newRow("Yes closes it without saving") << "Ja" << false << false;
        QTest::newRow("a disk full a few bytes before the end changes no key") << "Nein" << true << true;
    }
    void aFailedSaveOffersToCloseAnyway() {
        QFETCH(QString, answer);
        QFETCH(bool, open);
        QFETCH(bool, nearly);
        Start start;
        start.settings.setVerzeichnistext(m_folder->path());
        // Called by hand because the box has not had the focus and so cannot lose it.
        start.settings.Verzeichnisexit();
        start.settings.move(30, 40);
        start.settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&start.settings));
        start.settings.close(); // a first close writes every file
        QVERIFY(QTest::qWaitFor([&] { return !start.settings.isVisible(); }));
        // The contents after a good save are kept as the measure: a failed save later must leave
        // exactly these bytes.
        const QByteArray ini = Read(Companion(".ini"));
        const QByteArray list = Read(Companion(".list"));
        const QByteArray folders = Read(Companion(".verz"));

        start.settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&start.settings));
        start.settings.move(50, 60); // the placement, written first, fits in its old size
        // Going from 0 to 4242 makes the .ini file three characters longer. In the "nearly" row
        // the limit allows one more byte than before, so the write gets almost to the end and
        // fails on the last two.
        start.settings.Telestart->setValueInt(4242);
        start.boxes.answers = {answer};
        {
            // The limit holds until the end of this block. close() merely begins the save, which
            // goes on in the event loop, so the block has to wait for the question; left earlier,
            // the limit would be lifted before the files are written.
            Filesizelimit limit(nearly ? ini.size() + 1 : 16); // the settings disk is full
            start.settings.close();
            QTRY_VERIFY(!start.boxes.asked.isEmpty()); // written under the limit
        }
        QTRY_COMPARE(start.settings.isVisible(), open);
        const QList<Recordingdialogs::Asked> asked = start.boxes.asked;
        // Up to three files fail, but the user is asked once, with all failures in one text.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].box, Recordingdialogs::Box::Question);
        const QString question = asked[0].texts.value(0);
        // In the "nearly" row just the .ini file must be named, since the limit is measured by its
        // size and the two lists may fit under it. With 16 bytes all three have to appear.
        for (const char *extension : {".ini", ".list", ".verz"})
            QVERIFY2((nearly && QByteArray(extension) != ".ini") ||
                         question.contains(Companion(extension) +
                                           " kann nicht geschrieben werden: Die Datei ist zu groß"),
                     qPrintable(question));
        QVERIFY2(question.endsWith("Einstellungen trotzdem schließen?"), qPrintable(question));
        // A failed save leaves the old file whole, neither cut short nor half new. In the "nearly"
        // row the lists may have been written again, but their entries had not changed, so they
        // compare equal too.
        QCOMPARE(Read(Companion(".ini")), ini);
        QCOMPARE(Read(Companion(".list")), list);
        QCOMPARE(Read(Companion(".verz")), folders);
        if (open) { // once the disk has room again, closing saves as usual
            start.settings.close();
            QTRY_VERIFY(!start.settings.isVisible());
            QVERIFY(Read(Companion(".ini")).contains("telestart=4242"));
        }
    }

    void returnInAFieldClosesWithOk() {
        Start start;
        start.settings.show();
        // Key presses go to the active window, so being visible is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&start.settings));
        start.settings.Wwend->setFocus();
        QTest::keyClick(start.settings.Wwend, Qt::Key_Return);
        QTRY_VERIFY(!start.settings.isVisible());
        QVERIFY(QFile::exists(Companion(".ini")));

        start.settings.show();
        QVERIFY(QTest::qWaitForWindowActive(&start.settings));
        // Counted before the text is typed. The close may add one entry, but the list stops at
        // ten, which is why the comparison below takes the smaller value.
        const int entries = start.settings.Urllist().count();
        start.settings.Url->lineEdit()->setFocus();
        start.settings.Url->setEditText(QStringLiteral("http://typed"));
        QTest::keyClick(start.settings.Url->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!start.settings.isVisible());
        // Return did not insert the text on its own; the close put it first, and that only.
        QCOMPARE(start.settings.Urllist().count(), std::min(entries + 1, 10));
        // The entry stands first and has no "/" at its end, whereas leaving the box adds the "/"
        // and puts the address last.
        QCOMPARE(start.settings.Urllist().at(0), QStringLiteral("http://typed"));
    }

    void leavingTheBoxesRunsTheirHandlers() {
        Start start;
        start.settings.show();
        QVERIFY(QTest::qWaitForWindowActive(&start.settings));
        start.settings.Url->lineEdit()->setFocus();
        start.settings.Url->setEditText(QStringLiteral("http://left"));
        // Opening the box's own list is no leaving.
        start.settings.Url->showPopup();
        // The list has to be open before it is hidden again, or the focus change that this step is
        // about might not have happened.
        QTRY_VERIFY(start.settings.Url->view()->isVisible());
        start.settings.Url->hidePopup();
        // The text still lacks its "/" and the list is unchanged, so the handler for leaving has
        // not run.
        QCOMPARE(start.settings.Urltext(), QStringLiteral("http://left"));
        QCOMPARE(start.settings.Urllist().items(), Predefinedurls());
        // Puts the focus back into the box, so that the next line is a real leaving.
        start.settings.Url->lineEdit()->setFocus();
        start.settings.Telestart->setFocus();
        QCOMPARE(start.settings.Urltext(), QStringLiteral("http://left/"));
        QCOMPARE(start.settings.Urllist().items().last(), QStringLiteral("http://left/"));
        QCOMPARE(start.settings.Urllist().count(), 10); // the first predefined entry made room
    }

    void folderChooser_data() {
        QTest::addColumn<QString>("before"); // the box text, relative to the temporary folder
        QTest::addColumn<QString>("chosen"); // the chooser's answer; empty: cancelled
        QTest::addColumn<QString>("after");
        QTest::newRow("a chosen folder becomes the text with its separator") << "a"
                                                                             << "b"
                                                                             << "b/";
        QTest::newRow("cancelling keeps an existing folder") << "a"
                                                             << ""
                                                             << "a/";
        // Not the separator alone, which would make the root folder the download folder.
        QTest::newRow("cancelling after a missing folder leaves the box empty") << "gone"
                                                                                << ""
                                                                                << "";
    }
    void folderChooser() {
        QFETCH(QString, before);
        QFETCH(QString, chosen);
        QFETCH(QString, after);
        m_folder->Makefolder("a");
        m_folder->Makefolder("b");
        Start start;
        // The list holds one folder that does not exist and one that does, to see which of them is
        // still there after the click.
        start.settings.Verzeichnislist().assign({m_folder->path() + "gone/", m_folder->path() + "a/"});
        start.settings.setVerzeichnistext(m_folder->path() + before);
        // An empty column stands for a cancelled chooser, which answers with nullopt rather than
        // with an empty text.
        start.boxes.answers << (chosen.isEmpty() ? std::nullopt
                                                 : std::optional<QString>(m_folder->path() + chosen));
        start.settings.Speedbutton1->click();
        QCOMPARE(start.boxes.asked.size(), 1);
        // The last text is the folder the chooser opens in. A folder that does not exist is not
        // passed on: for "gone" the text is empty, for "a" it is the full path as typed.
        QCOMPARE(start.boxes.asked[0].texts,
                 (QStringList{"Download Verzeichnis", QString(),
                              before == "gone" ? QString() : m_folder->path() + before}));
        QCOMPARE(start.settings.Verzeichnistext(), after.isEmpty() ? QString() : m_folder->path() + after);
        // The missing folder leaves the list in each row, also when the box held the existing "a"
        // and even when the chooser was cancelled.
        QVERIFY(!start.settings.Verzeichnislist().contains(m_folder->path() + "gone/"));
    }

    void searchButtonsSetTheStartNumbers() {
        m_folder->Write("Bilder/N00000005.jpg");
        m_folder->Write("Bilder/N00000006.jpg");
        m_folder->Write("Bilder/N00000008.jpg");
        m_folder->Write("Bilder/W00000003.jpg");
        Start start;
        start.settings.setVerzeichnistext(m_folder->path() + "Bilder");
        start.settings.Telestart->setValueInt(5);
        start.settings.Suchetele->click();
        // The search starts at the number in the field: 5 and 6 are on disk, so 7 is the first
        // free one.
        QCOMPARE(start.settings.ValueInt(Number::Telestart), 7);
        // The search also gives the folder text its separator.
        QCOMPARE(start.settings.Verzeichnistext(), m_folder->path() + "Bilder/");
        start.settings.Speedbutton2->click();
        // This button goes behind the highest NAC file instead: 8 is the last, so 9, although 7 is
        // still free.
        QCOMPARE(start.settings.ValueInt(Number::Telestart), 9);
        start.settings.Speedbutton3->click();
        // The same for WAC, where 3 is the last file.
        QCOMPARE(start.settings.ValueInt(Number::Wwstart), 4);
        // Set back to 3 first, as the field already shows the expected 4 and the click would
        // otherwise prove nothing.
        start.settings.Wwstart->setValueInt(3);
        start.settings.Sucheww->click();
        QCOMPARE(start.settings.ValueInt(Number::Wwstart), 4);
        QCOMPARE(start.settings.ValueInt(Number::Teleend), 0); // end fields are never touched
        QCOMPARE(start.boxes.busyset, 4);                      // each search showed the busy pointer
        QCOMPARE(start.boxes.busy, 0);                         // and gave it back
    }

    void typedTextKeepsItsLetterCase_data() {
        QTest::addColumn<bool>("urlBox");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a folder that differs from a listed one by case only") << false << "Bilder/"
                                                                              << "bilder/";
        QTest::newRow("an address that differs from a listed one by case only")
            << true << "http://h/raw/orbJPGFullS05/"
            << "http://h/raw/orbjpgfulls05/";
    }
    void typedTextKeepsItsLetterCase() {
        QFETCH(bool, urlBox);
        QFETCH(QString, listed);
        QFETCH(QString, typed);
        // Both folders are made on disk because a folder that does not exist would be taken out of
        // the box and the list, whatever its letter case.
        if (!urlBox) {
            m_folder->Makefolder(listed);
            m_folder->Makefolder(typed);
            listed = m_folder->path() + listed;
            typed = m_folder->path() + typed;
        }
        Start start;
        QComboBox *box = urlBox ? start.settings.Url : start.settings.Verzeichnis;
        (urlBox ? start.settings.Urllist() : start.settings.Verzeichnislist()).assign({listed});
        start.settings.show();
        QVERIFY(QTest::qWaitForWindowActive(&start.settings));
        box->lineEdit()->setFocus();
        box->lineEdit()->clear();
        // Sent as single key presses because the completion of an editable combo box reacts to
        // typing. setEditText() would go round it and could not show whether the listed spelling
        // replaces the typed one.
        QTest::keyClicks(box->lineEdit(), typed);
        QCOMPARE(box->currentText(), typed);
        // Leaving is the second moment at which the listed spelling could take over, so the text
        // is compared again afterwards.
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab); // leaves the box
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->currentText(), typed);
        // The list still counts the typed text as known, without regard to letter case.
        QCOMPARE((urlBox ? start.settings.Urllist() : start.settings.Verzeichnislist()).items(),
                 QStringList{listed});
    }

    void theProgramsEndSavesNothingOfTheDialog_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("the dialog is open") << true;
        QTest::newRow("the dialog is hidden") << false;
    }
    void theProgramsEndSavesNothingOfTheDialog() {
        QFETCH(bool, open);
        {
            Start start;
            start.mainwindow.show();
            QVERIFY(QTest::qWaitForWindowExposed(&start.mainwindow));
            if (open) {
                start.mainwindow.findChild<QAction *>("Einstellungen2")->trigger();
                QVERIFY(QTest::qWaitForWindowExposed(&start.settings));
            }
            // These two changes stay in the dialog's fields; nothing closes the dialog by itself,
            // so neither may turn up in a file.
            start.settings.Telestart->setValueInt(42);
            start.settings.setUrltext(QStringLiteral("http://ende/"));
            // Closing the main window ends the program as it does outside the test.
            QTimer::singleShot(0, &start.mainwindow, &QWidget::close);
            // If closing the main window does not end the event loop, this ends it after 20
            // seconds with 1, and the comparison fails instead of the test hanging.
            QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(!start.settings.isVisible());
            QVERIFY(start.Errors().isEmpty());
        }
        // Both lists are written by the dialog's own close, which has not taken place here.
        QVERIFY(!QFile::exists(Companion(".list")));
        QVERIFY(!QFile::exists(Companion(".verz")));
        const QByteArray ini = Read(Companion(".ini"));
        // The main window does write its section at the end, so the file exists. The check below
        // therefore looks for the dialog's section and not for the file.
        QVERIFY2(ini.contains("[Orbelindownloader]"), ini.constData()); // the main window's placement
        QVERIFY2(!ini.contains("[einstellungsformular]"), ini.constData());
        Start next;
        QCOMPARE(next.settings.ValueInt(Number::Telestart), 0);
        QVERIFY(!next.settings.Urllist().contains(QStringLiteral("http://ende/")));
    }

    // One settings file, two ways: the window (the dialog reads it, a range run moves the
    // numbers, the dialog's close writes them) and the command line's units (read, the same run,
    // write back) leave the same ranges in it.
    void theWindowAndTheCommandLineKeepTheSettingsFileAlike() {
        Scriptedserver server;
        for (int number : {4, 5})
            server.Serve("/raw/N0000000" + QString::number(number) + ".jpg", Answer::Image(Jpegofsize(8000)));
        // Both pairs are given the wrong way round, 5 to 4 and 9 to 3, so that the run has to
        // order them. The server holds exactly the two images of the NAC range.
        const QByteArray ini =
            "[einstellungsformular]\r\nSektionVorhanden=1\r\nurl=" + server.Url("/raw/").toUtf8() +
            "\r\nverzeichnis=" + m_folder->path().toUtf8() +
            "Bilder/\r\ntelestart=5\r\nteleend=4\r\nwwstart=9\r\nwwend=3\r\n[Check]\r\n"
            "WroteSuccesful=1\r\n";
        // Picks the four range lines in the order of the file and drops "\r", so that a difference
        // in line ends or in other keys does not count.
        const auto ranges = [this] {
            QStringList lines;
            for (const QString &line : QString::fromUtf8(Read(Companion(".ini"))).remove(u'\r').split(u'\n'))
                if (QRegularExpression(QStringLiteral("^(telestart|teleend|wwstart|wwend)="))
                        .match(line)
                        .hasMatch())
                    lines << line;
            return lines.join(u'|');
        };
        Writecompanion(".ini", ini);
        QString window;
        {
            Start start;
            // Runs started from the main window get the recording dialogs too, since a real box
            // would wait for a user.
            start.mainwindow.Runs().Usedialogs(start.boxes);
            QVERIFY(Runrange(start.mainwindow.Runs(), Camera::Nac));
            // Called directly because the dialog is not shown. It has to be waited for, as
            // ranges() reads the file that it writes.
            QVERIFY(!QCoro::waitFor(start.settings.FormClose()));
            window = ranges();
        }
        // The NAC pair is ordered to 4 and 5, and the run then moves telestart up to 5, the end of
        // the range. The WAC pair becomes 3 and 9 although the run was for NAC alone.
        QCOMPARE(window, QStringLiteral("telestart=5|teleend=5|wwstart=3|wwend=9"));

        // The first half has changed the file, so it is put back to give the second half the same
        // start.
        Writecompanion(".ini", ini);
        Plainsettings settings;
        QVERIFY(Readsettingsfile(Companion(".ini"), settings));
        Recordingview view;
        Recordingdialogs dialogs;
        Runcontrol run(view, dialogs);
        // The run control is given a pointer, so the settings must live longer than it does; they
        // are declared before it and thus destroyed after it.
        run.Setsettings(&settings);
        QVERIFY(Runrange(run, Camera::Nac));
        Savesettingsfile(Companion(".ini"), settings, Runkeys());
        QCOMPARE(ranges(), window);
    }

    // --set on a machine without a display writes the file and the lists the dialog's close
    // writes for the same values typed in (only the placement, a window's own, is missing).
    void theCommandLinesSetWritesWhatTheDialogsCloseWrites() {
        const QString folder = m_folder->path() + "Bilder";
        QVERIFY(QDir().mkpath(folder));
        // The order matters: the window's half takes the texts by index, 0, 1 and 5, and has the
        // numbers and the tick written out. A changed value must be changed there too. Address and
        // folder lack their "/" here, so both ways have to add it.
        const QList<std::pair<QString, QString>> values{{"url", "http://127.0.0.1:1/raw/S05"},
                                                        {"verzeichnis", folder},
                                                        {"telestart", "120"},
                                                        {"wwend", "7"},
                                                        {"urlmap", "1"},
                                                        {"lueckenserver", "https://mirror.example.org"}};
        // Returns the three files as texts, without the lines of the window placement, which the
        // command line has no values for. MultilineOption lets "^" match at each line instead of
        // at the start of the file alone.
        const auto files = [this] {
            QString ini = QString::fromUtf8(Read(Companion(".ini")));
            ini.remove(QRegularExpression(QStringLiteral("^(Width|Height|Left|Top)=-?\\d+\r?\n"),
                                          QRegularExpression::MultilineOption));
            return QStringList{ini, QString::fromUtf8(Read(Companion(".list"))),
                               QString::fromUtf8(Read(Companion(".verz")))};
        };
        QStringList window;
        {
            Start start;
            Teinstellungsformular &dialog = start.settings;
            dialog.Url->setEditText(values[0].second);
            // The exit handlers are called by hand, in the place of a user who leaves the box;
            // they complete the text and put it into the list.
            dialog.Urlexit();
            dialog.Verzeichnis->setEditText(values[1].second);
            dialog.Verzeichnisexit();
            dialog.Telestart->setValueInt(120);
            dialog.Wwend->setValueInt(7);
            dialog.Urlmap->setChecked(true);
            dialog.Lueckenserver->setText(values[5].second);
            QVERIFY(!QCoro::waitFor(dialog.FormClose()));
            window = files();
        }
        // The second half must begin like a first start. Files left over from the window would be
        // read and make the two results equal without any work of the command line.
        for (const char *extension : {".ini", ".list", ".verz", ".bak", ".erg"})
            QFile::remove(Companion(extension));

        Plainsettings settings;
        // With no file to read the result is false, and the settings keep their initial values.
        QVERIFY(!Readsettingsfile(Companion(".ini"), settings));
        // Has to come before the values are set: it fills the lists as a start of the dialog does,
        // and the new address then goes into a filled list, as it did in the window.
        Loadhistory(settings, Companion(".ini"));
        for (const auto &[key, value] : values) {
            // Setsetting() gives back a text when it refuses a key or value, and nothing when it
            // has taken it.
            const std::optional<QString> wrong = Setsetting(settings, key, value);
            QVERIFY2(!wrong, qPrintable(wrong.value_or(QString())));
        }
        Savesettingsfile(Companion(".ini"), settings, Settingkeys());
        const QStringList commandline = files();
        // Two empty results would compare equal as well, so one known line must be there first.
        QVERIFY2(window[0].contains("wwend=7\n"), qPrintable(window[0]));
        // Compared line by line before the whole, so that a failure names the first line that
        // differs.
        QCOMPARE(commandline[0].split(u'\n'), window[0].split(u'\n'));
        QCOMPARE(commandline, window);
    }

    void aRunsStartNumberReachesTheFileOnlyWithTheDialogsClose() {
        {
            Start start;
            start.settings.Telestart->setValueInt(5);
            QVERIFY(!QCoro::waitFor(start.settings.FormClose()));
            // Set after the dialog's close has written 5. Closing the main window must not write
            // this number, so the next start finds 5 again.
            start.settings.Telestart->setValueInt(77); // as a run moves it
            start.mainwindow.close();
        }
        Start next;
        QCOMPARE(next.settings.ValueInt(Number::Telestart), 5);
    }
};

// The tests open real windows, so they need the full widget application and a display platform to
// run on.
QTEST_MAIN(Settingsdialogtest)
#include "tst_settingsdialog.moc"
