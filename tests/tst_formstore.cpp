/*
 * Checks how a form's placement and field values travel between its widgets and an ini file, and
 * what becomes of both when the file is damaged, lost or cannot be written. init gives a test a
 * folder of its own; the tests then load from or save into it and compare the widgets or the bytes
 * on disk. The placement rules are tried on plain numbers first and then through a real window.
 * Loading values can also change files: the marker WroteSuccesful under [Check] decides whether
 * the .bak copy is refreshed or put back.
 */
#include "Buildsettings.h"
#include "base/Folders.h"
#include "forms/Formstore.h"
#include "forms/Numericedit.h"
#include "mainwindow/Orbelindownloadermain.h"
#include "settings/Einstellungenorbelindownloader.h"
#include "support/Filesizelimit.h"
#include "support/Tempfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <memory>

class Formstoretest : public QObject {
    Q_OBJECT
    std::unique_ptr<Tempfolder> m_folder;
    QString m_file;

private slots:
    // Qt then resolves its standard locations to test directories, so that a path taken from them
    // does not lead to the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QTest calls this before every test function and every data row, so no row sees the files of
    // the one before. The program-wide paths are redirected as well, because workedExample reads
    // its path from there.
    void init() {
        m_folder = std::make_unique<Tempfolder>();
        m_file = m_folder->path() + "orbelindownloader.ini";
        Programfolders().Settingsfolder = m_folder->path();
        Programfolders().Settingsfile = m_file;
    }

    // The settings dialog closed once with a folder typed in and the NAC range 1 to 100,
    // then the program ended.
    void workedExample() {
        Torbelindownloader mainwindow; // created first, as at every start
        // Read back after the constructor has run, so that the test looks at the file the program
        // itself would use, whether or not the constructor changed the path set by init.
        m_file = Programfolders().Settingsfile;
        {
            Teinstellungsformular settings;
            settings.setVerzeichnistext(QStringLiteral("/home/jörg/Bilder/"));
            settings.Telestart->setValueInt(1);
            settings.Teleend->setValueInt(100);
            Saveformpos(&settings, m_file);
            Saveformvalues(&settings, m_file);
        }
        Saveformpos(&mainwindow, m_file); // when the program ends

        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        // Sizes and positions depend on the platform, so their numbers are masked: Left=-3 becomes
        // Left=#. The multiline option makes ^ and $ match at line ends, not just at the ends of
        // the text.
        text.replace(QRegularExpression(QStringLiteral("^(Width|Height|Left|Top)=-?\\d+$"),
                                        QRegularExpression::MultilineOption),
                     QStringLiteral("\\1=#"));
        // The order counts too: the placement keys lead their section because Saveformpos ran
        // before Saveformvalues, and the main window comes last. In the section ending in I, -1
        // means that no entry of the combo box's list is selected.
        const QString expected =
            QStringLiteral(
                "[einstellungsformular]\n"
                "Width=#\nHeight=#\nLeft=#\nTop=#\n"
                "SektionVorhanden=1\n"
                "telestart=1\nteleend=100\nurl=\nverzeichnis=/home/jörg/Bilder/\n"
                "wwstart=0\nwwend=0\nkleiner=6\ngroesser=200\nurlmap=0\ntimeout=1000\nverbindungen=1\n"
                "lueckenserver=%1\n"
                "[Check]\nWroteSuccesful=1\n"
                "[einstellungsformularI]\nurl=-1\nverzeichnis=-1\n"
                "[Orbelindownloader]\nWidth=#\nHeight=#\nLeft=#\nTop=#\n")
                .arg(QString::fromUtf8(Buildsettings::Imageserverbase));
        QCOMPARE(text, expected);
    }

    // The upper bounds are the screen less 32 pixels: 1280 - 32 = 1248 and 1024 - 32 = 992. The
    // lower bound is 32 for sizes and 0 for positions, which is why 10 changes as a size but not
    // as a position.
    void screenChecks_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        // Each row stores the same number in all four keys, on a screen of 1280 x 1024.
        QTest::newRow("5000 is cut to the screen less 32") << 5000 << 1248 << 992 << 1248 << 992;
        QTest::newRow("10 is raised to 32 for sizes and kept for positions") << 10 << 32 << 32 << 10 << 10;
        QTest::newRow("-200 gives the smallest size and the screen's edge") << -200 << 32 << 32 << 0 << 0;
        QTest::newRow("a placement inside the screen is kept") << 400 << 400 << 400 << 400 << 400;
    }
    void screenChecks() {
        QFETCH(int, stored);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, left);
        QFETCH(int, top);
        const Placement placement = Checkplacement({stored, stored, stored, stored}, QSize(1280, 1024));
        QCOMPARE(placement.width, width);
        QCOMPARE(placement.height, height);
        QCOMPARE(placement.left, left);
        QCOMPARE(placement.top, top);
    }

    // Only a placement on no screen's available area (panels left out) is moved, onto the first
    // screen, shrunk where it is larger; one partly on a screen stays as the screen checks left it.
    void fitOnScreen_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("a placement on the screen is kept")
            << QRect(100, 100, 528, 632) << QRect(100, 100, 528, 632);
        // The corner at 1248, 992 leaves 32 by 32 pixels on the screen, whose edges are at 1280
        // and 1024, and that overlap is enough for the placement to stay.
        QTest::newRow("partly off the right and bottom edges is kept")
            << QRect(1248, 992, 536, 652) << QRect(1248, 992, 536, 652);
        QTest::newRow("under the top panel is kept") << QRect(100, 0, 528, 632) << QRect(100, 0, 528, 632);
        QTest::newRow("partly on the second screen is kept")
            << QRect(1200, 100, 528, 632) << QRect(1200, 100, 528, 632);
        // The window ends flush with the right and bottom edges of the available area: left is
        // 1280 - 528 = 752 and top is 28 + 996 - 632 = 392.
        QTest::newRow("on no screen goes to the first")
            << QRect(5000, 5000, 528, 632) << QRect(752, 392, 528, 632);
        // The width 1056 fits into 1280 and is kept, while the height 1264 is cut to the 996
        // available. Left rises from -3000 to 0, and top goes to 28, just under the panel.
        QTest::newRow("on no screen and larger than it is shrunk")
            << QRect(-3000, 0, 1056, 1264) << QRect(0, 28, 1056, 996);
    }
    void fitOnScreen() {
        QFETCH(QRect, stored);
        QFETCH(QRect, fitted);
        // A 1280 x 1024 screen with a 28 pixel panel at its top, and, for one row, a second
        // screen to its right.
        QList<QRect> screens{QRect(0, 28, 1280, 996)};
        // The row's name picks the screens, so renaming a row to gain or lose the word "second"
        // changes what it tests.
        if (QByteArray(QTest::currentDataTag()).contains("second"))
            screens << QRect(1280, 0, 1920, 1080);
        const Placement placement =
            Fitonscreen({stored.width(), stored.height(), stored.x(), stored.y()}, screens);
        QCOMPARE(QRect(placement.left, placement.top, placement.width, placement.height), fitted);
    }

    // On the window: a placement partly off the screen stays where the screen checks put it
    // (left and top kept within the screen less 32); a stored size smaller than the whole content
    // grows to it where the screen holds it.
    void aRestoredPlacementKeepsTheScreenChecks_data() {
        QTest::addColumn<QSize>("whole"); // the content's size; invalid: not given
        QTest::addColumn<int>("width");
        QTest::newRow("partly off the screen") << QSize() << 536;
        QTest::newRow("smaller than its content") << QSize(600, 400) << 600;
        // Growing is given up when the content is wider than the screen: the stored 536 stays, and
        // the window is not stretched to the screen's width either.
        QTest::newRow("content larger than the screen") << QSize(4000, 400) << 536;
    }
    void aRestoredPlacementKeepsTheScreenChecks() {
        QFETCH(QSize, whole);
        QFETCH(int, width);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // The stored corner 1248, 992 has to lie beyond the limits, or nothing would be moved and
        // the comparison of the corner would fail. This needs a screen smaller than 1280 x 1024
        // both ways.
        QVERIFY(screen.width() - 32 < 1248 && screen.height() - 32 < 992);
        Teinstellungsformular settings;
        // Without this the form's own minimum size could widen the window and hide the stored 536.
        settings.setMinimumSize(0, 0);
        m_folder->Write("orbelindownloader.ini",
                        "[einstellungsformular]\nWidth=536\nHeight=652\nLeft=1248\nTop=992\n");
        Loadformpos(&settings, m_file, whole);
        QCOMPARE(settings.frameGeometry().topLeft(), QPoint(screen.width() - 32, screen.height() - 32));
        QCOMPARE(settings.frameGeometry().width(), width);
    }

    void placementRoundTrip() {
        Teinstellungsformular settings;
        m_folder->Write("orbelindownloader.ini",
                        "[einstellungsformular]\nWidth=560\nHeight=330\nLeft=20\nTop=30\n");
        // Made before the load and owned by the form, because Loadformpos also points the form's
        // file dialog at the folder of the settings file, as the check of its directory shows.
        auto *dialog = new QFileDialog(&settings);
        Loadformpos(&settings, m_file);
        QCOMPARE(settings.frameGeometry(), QRect(20, 30, 560, 330));
        QCOMPARE(QDir(dialog->directory()).absolutePath() + '/', m_folder->path());
        settings.move(40, 50);
        Saveformpos(&settings, m_file);
        QCOMPARE(m_folder->Read("orbelindownloader.ini"),
                 QByteArray("[einstellungsformular]\nWidth=560\nHeight=330\nLeft=40\nTop=50\n"));
    }

    void placementOutsideTheScreenIsBroughtBack() {
        Teinstellungsformular settings;
        const QSize screen = settings.screen()->geometry().size();
        m_folder->Write("orbelindownloader.ini",
                        "[einstellungsformular]\nWidth=9000\nHeight=10\nLeft=-50\nTop=99999\n");
        Loadformpos(&settings, m_file);
        QCOMPARE(settings.frameGeometry().width(), screen.width() - 32);
        QCOMPARE(settings.frameGeometry().top(), screen.height() - 32);
        QCOMPARE(settings.frameGeometry().left(), 0);
        // An exact 32 is not demanded, since the form's own minimum size may make the window
        // taller than the screen checks ask for.
        QVERIFY(settings.frameGeometry().height() >= 32);
    }

    void firstStartLoadsNothingAndTheFirstSaveCreatesTheFile() {
        Teinstellungsformular settings;
        // With neither file nor backup the load returns false, leaves the form's defaults, such as
        // 6 for Kleiner, and creates no backup.
        QVERIFY(!Loadformvalues(&settings, m_file));
        QCOMPARE(settings.Kleiner->text(), QStringLiteral("6"));
        QVERIFY(!m_folder->Exists("orbelindownloader.bak"));
        Saveformvalues(&settings, m_file);
        const QByteArray file = m_folder->Read("orbelindownloader.ini");
        QVERIFY(file.startsWith("[einstellungsformular]\nSektionVorhanden=1\ntelestart=0\n"));
        const QByteArray tail =
            QByteArray("timeout=1000\nverbindungen=1\nlueckenserver=") +
            QByteArray(Buildsettings::Imageserverbase) +
            QByteArray("\n[Check]\nWroteSuccesful=1\n[einstellungsformularI]\nurl=-1\nverzeichnis=-1\n");
        QVERIFY(file.contains(tail));
    }

    // A marked file is copied over the backup; an unmarked, lost or emptied one is overwritten by
    // the backup; without a backup it is read as it is. The teleend value tells which source was
    // loaded: 100 comes from good, 50 from older and 7 from nomarker.
    void backup_data() {
        QTest::addColumn<QByteArray>("file");   // the settings file before loading; empty: none
        QTest::addColumn<QByteArray>("backup"); // the backup before loading; empty: none
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("teleend"); // the field's text afterwards
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::addColumn<QByteArray>("backupAfter");
        const QByteArray good =
            "[einstellungsformular]\nSektionVorhanden=1\nteleend=100\n[Check]\nWroteSuccesful=1\n";
        const QByteArray older =
            "[einstellungsformular]\nSektionVorhanden=1\nteleend=50\n[Check]\nWroteSuccesful=1\n";
        const QByteArray nomarker = "[einstellungsformular]\nSektionVorhanden=1\nteleend=7\n";
        const QByteArray nosection = "[Check]\nWroteSuccesful=1\n[Other]\nteleend=9\n";
        QTest::newRow("a file with the marker refreshes the backup")
            << good << older << true << "100" << good << good;
        QTest::newRow("a file without the marker is replaced by the backup")
            << nomarker << older << true << "50" << older << older;
        QTest::newRow("a lost file comes back from the backup")
            << QByteArray() << older << true << "50" << older << older;
        // A single line break stands for the emptied file, because an empty byte array in this
        // column means that no file is written at all.
        QTest::newRow("an emptied file comes back from the backup")
            << QByteArray("\n") << older << true << "50" << older << older;
        QTest::newRow("without a backup an unmarked file stays as it is")
            << nomarker << QByteArray() << true << "7" << nomarker << QByteArray();
        // The marker alone decides about the backup, so it is overwritten although the file holds
        // nothing for this form. The 9 under [Other] must not reach the field, which keeps its 0.
        QTest::newRow("a marked file without the form's section restores nothing")
            << nosection << older << false << "0" << nosection << nosection;
    }
    void backup() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, backup);
        QFETCH(bool, present);
        QFETCH(QString, teleend);
        QFETCH(QByteArray, fileAfter);
        QFETCH(QByteArray, backupAfter);
        if (!file.isEmpty())
            m_folder->Write("orbelindownloader.ini", file);
        if (!backup.isEmpty())
            m_folder->Write("orbelindownloader.bak", backup);
        Teinstellungsformular settings;
        QCOMPARE(Loadformvalues(&settings, m_file), present);
        QCOMPARE(settings.Teleend->text(), teleend);
        QCOMPARE(m_folder->Read("orbelindownloader.ini"), fileAfter);
        QCOMPARE(m_folder->Read("orbelindownloader.bak"), backupAfter);
    }

    void storedValuesByKind_data() {
        QTest::addColumn<QByteArray>("lines"); // lines of the form's section besides the marker
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown"); // text of the edit, combo box, or "ticked"/"clear"
        QTest::newRow("a number stored as 1000 reads back as 1000") << QByteArray("timeout=1000") << "timeout"
                                                                    << "1000";
        QTest::newRow("a number made of letters leaves the field") << QByteArray("timeout=abc") << "timeout"
                                                                   << "1000";
        QTest::newRow("a missing key leaves the field") << QByteArray("other=5") << "kleiner"
                                                        << "6";
        QTest::newRow("a stored urlmap of 2 ticks the box") << QByteArray("urlmap=2") << "urlmap"
                                                            << "ticked";
        QTest::newRow("a stored urlmap of 0 clears it") << QByteArray("urlmap=0") << "urlmap"
                                                        << "clear";
        QTest::newRow("a folder with umlauts comes back as it was")
            << QByteArray("verzeichnis=/home/jörg/Bilder für Saturn/") << "verzeichnis"
            << "/home/jörg/Bilder für Saturn/";
        // These lines open a second section, which works because the test puts them last in the
        // file. Index 7 finds no entry, so the text stored under url is shown instead.
        QTest::newRow("a combo box whose index is beyond its list shows its stored text")
            << QByteArray("url=http://h/raw/\n[einstellungsformularI]\nurl=7") << "url"
            << "http://h/raw/";
    }
    void storedValuesByKind() {
        QFETCH(QByteArray, lines);
        QFETCH(QString, control);
        QFETCH(QString, shown);
        m_folder->Write("orbelindownloader.ini",
                        "[Check]\nWroteSuccesful=1\n[einstellungsformular]\nSektionVorhanden=1\n" + lines +
                            "\n");
        Teinstellungsformular settings;
        // The box starts in the opposite state to the one expected, so that a row about urlmap
        // fails when loading leaves it untouched.
        settings.Urlmap->setChecked(shown == "clear");
        QVERIFY(Loadformvalues(&settings, m_file));
        QObject *target = settings.findChild<QObject *>(control);
        QVERIFY(target);
        if (auto *check = qobject_cast<QCheckBox *>(target))
            QCOMPARE(check->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear"), shown);
        else if (auto *box = qobject_cast<QComboBox *>(target))
            QCOMPARE(box->currentText(), shown);
        else
            QCOMPARE(qobject_cast<QLineEdit *>(target)->text(), shown);
    }

    void aFailingDiskKeepsTheSettingsAndTheirBackup() {
        const QByteArray good = "[einstellungsformular]\nSektionVorhanden=1\nteleend=100\ntimeout=1000\n"
                                "kleiner=6\ngroesser=200\n[Check]\nWroteSuccesful=1\n";
        const QByteArray older = "[einstellungsformular]\nSektionVorhanden=1\nteleend=50\n";
        m_folder->Write("orbelindownloader.ini", good);
        m_folder->Write("orbelindownloader.bak", older);
        Teinstellungsformular settings;
        QString message;
        {
            // The limit lives only in this block, so the files are compared after it has ended.
            // The contents of good are longer than 16 bytes, so neither the backup copy nor the
            // new settings can be written in full.
            Filesizelimit limit(16);                    // the disk is full after the first 16 bytes of a file
            QVERIFY(Loadformvalues(&settings, m_file)); // the backup refresh fails
            settings.Teleend->setValueInt(777);
            // The error text is kept for later; should nothing be thrown, message stays empty and
            // its comparison fails.
            try {
                Saveformvalues(&settings, m_file);
            } catch (const std::exception &error) {
                message = QString::fromUtf8(error.what());
            }
        }
        QCOMPARE(settings.Teleend->ValueInt(), 777);
        QCOMPARE(m_folder->Read("orbelindownloader.ini"), good);
        QCOMPARE(m_folder->Read("orbelindownloader.bak"), older);
        QCOMPARE(message, "Die Datei " + m_file + " kann nicht geschrieben werden: Die Datei ist zu groß");
        // Hidden files are listed as well, so a partly written file left beside the two would show
        // up.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"orbelindownloader.bak", "orbelindownloader.ini"}));
    }

    void aFailedSaveNamesTheFile() {
        m_folder->Write("plainfile", "x");
        Teinstellungsformular settings;
        // A plain file stands where a folder is needed, so the path cannot be created or opened,
        // whatever rights the account running the test has.
        const QString file = m_folder->path() + "plainfile/orbelindownloader.ini";
        try {
            Saveformvalues(&settings, file);
            QFAIL("no error raised");
        } catch (const std::exception &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(file), error.what());
        }
    }
};

QTEST_MAIN(Formstoretest)
#include "tst_formstore.moc"
