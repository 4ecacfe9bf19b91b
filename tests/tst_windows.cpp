/*
 * Drives the main window, the settings, info and protocol windows and the update check through Qt
 * Test, comparing the texts, pixels, files and signals that result. Before a test function or data
 * row runs, a fresh temporary folder replaces the last one and the process-wide folder values are
 * pointed into it. Most run tests script a local server, point the settings at it, start a run by
 * key, menu action or direct call, and wait for Runfinished while the event loop turns. Other
 * tests skip the network and call the window's Runs() object in the order a run would: Runbegin,
 * then Outcome and Runstep per number, then Runend. Displays that update with a delay are checked
 * with the QTRY macros, and those that must be right at once with plain QCOMPARE.
 */
#include "about/Info.h"
#include "app/Language.h"
#include "app/Wiring.h"
#include "base/Contrast.h"
#include "base/Folders.h"
#include "download/Downloader.h"
#include "download/Fetch.h"
#include "forms/Captionlabel.h"
#include "forms/Numericedit.h"
#include "lists/Listexchange.h"
#include "mainwindow/Orbelindownloadermain.h"
#include "mainwindow/Protokollfenster.h"
#include "mainwindow/Statusstrip.h"
#include "settings/Einstellungenorbelindownloader.h"
#include "support/Fixtures.h"
#include "support/Recordingdialogs.h"
#include "support/Scriptedserver.h"
#include "support/Tempfolder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {
// Counts the events of one type that reach the objects it is installed on.
struct Eventcount : QObject {
    // The base QObject gets no parent, so the counter lives on the test's stack. It has to be
    // installed with installEventFilter on each object of interest, and one counter may watch
    // several.
    explicit Eventcount(QEvent::Type counted) : type(counted) {}
    bool eventFilter(QObject *, QEvent *event) override {
        events += event->type() == type ? 1 : 0;
        // False lets the event travel on to its receiver. Returning true would swallow it, and the
        // watched widgets would neither paint nor lay out, which would falsify the very count
        // being taken.
        return false;
    }
    QEvent::Type type;
    // Summed over all objects the filter is installed on, so a test that wants separate counts
    // needs one counter per widget.
    int events = 0;
};
// The main window with a hook on its transfer caption, to act at the moment an image's HEAD
// has been answered.
class Hookedwindow : public Torbelindownloader {
public:
    // Empty unless a test sets it, hence the check before the call: calling an empty std::function
    // throws std::bad_function_call.
    std::function<void(const QString &)> onstatus2;
    void Setstatus2(const QString &text) override {
        // The base goes first so that the window has taken the new caption before the hook runs.
        // The hook may call close() on this same window, from inside the run that is reporting.
        Torbelindownloader::Setstatus2(text);
        if (onstatus2)
            onstatus2(text);
    }
};
} // namespace

// The windows as a user meets them, on the offscreen platform, with the settings in a
// temporary folder.
class Windowstest : public QObject {
    Q_OBJECT
    std::unique_ptr<Tempfolder> m_folder;

    // The settings file takes its name from the program file: here the test program's.
    static QString Inifilename() {
        // Only the file name is used, without its folder, because the callers put their own folder
        // in front. A program file abc.exe would give abc.ini.
        return Changefileext(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                             QStringLiteral(".ini"));
    }
    // Built from Inifilename(), so the settings file and the protocol file share one base name and
    // differ only in the extension.
    static QString Ergfilename() { return Changefileext(Inifilename(), QStringLiteral(".erg")); }

    // Joins the two windows and points the settings at the server's /raw/ folder and at
    // the folder Bilder, for the NAC range 1 to last.
    void Pointat(Torbelindownloader &window, Teinstellungsformular &settings, const Scriptedserver &server,
                 int last) {
        // Joins the window to its settings before the values are filled in, so that a run started
        // afterwards reads its URL, folder and range from this form.
        window.Setsettings(&settings);
        settings.setUrltext(server.Url("/raw/"));
        // The name is appended without a separator, so the temporary folder's path has to end in
        // one. The tests later read the images back as Bilder/N00000001.jpg relative to that same
        // folder.
        settings.setVerzeichnistext(m_folder->path() + "Bilder");
        settings.Teleend->setValueInt(last);
        settings.Telestart->setValueInt(1);
    }

    // The folder values as the start leaves them: the settings in their sub-folder of folder
    // (unless move is false).
    void Pointsettingsat(const QString &folder, bool move = true) {
        // Programfolders() hands out one shared object, so this assignment changes what windows
        // built afterwards see. That is why the value has to be set before a window is
        // constructed.
        Programfolders().Settingsfolder = folder;
        Programfolders().Settingsfile = folder + Inifilename();
        // The move rewrites the shared folder values too: with a folder /tmp/x/ and the
        // application name set in initTestCase, Settingsfolder becomes /tmp/x/Orbelin Image
        // Downloader/. Tests therefore look for the ini and erg files in that sub-folder. Passing
        // false leaves the values at the top folder, for the test that checks the move itself.
        if (move)
            Movesettingsatstart(Programfolders(), QCoreApplication::applicationName(),
                                QCoreApplication::applicationFilePath());
    }

private slots:
    // Qt Test calls this once, before the first test. Test mode sends QStandardPaths to separate
    // locations, so the user's own configuration is not touched. The application name must be set
    // here, since init() passes it on as the name of the settings sub-folder.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("Orbelin Image Downloader"));
    }
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // files of the row before. Assigning the new folder destroys the old Tempfolder object, after
    // the new one has been made.
    void init() {
        m_folder = std::make_unique<Tempfolder>();
        Pointsettingsat(m_folder->path());
    }

    void mainWindowCaptionAndControls() {
        Torbelindownloader window;
        window.show();
        // Sizes and positions are settled only once the window has been shown and laid out, so the
        // geometry checks below wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orbelin Bilder Downloader"));
        QCOMPARE(window.objectName(), QStringLiteral("Orbelindownloader"));
        QCOMPARE(window.cancelbut->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(window.Image1->size(), QSize(512, 512));
        QCOMPARE(window.Status->size(), QSize(5, 512));
        // Positions are taken relative to the scroll area's content widget, so they do not depend
        // on the window's frame, its menu bar or how far the area is scrolled.
        const QWidget *client = qobject_cast<QScrollArea *>(window.centralWidget())->widget();
        // The picture covers x 0 to 511 and y 60 to 571. The strip starts at x 514 and is 5 wide,
        // so it ends at 518. Both fit in the 528 by 586 asked of the content below.
        QCOMPARE(window.Image1->mapTo(client, QPoint(0, 0)), QPoint(0, 60));
        QCOMPARE(window.Status->mapTo(client, QPoint(0, 0)), QPoint(514, 60));
        QVERIFY(window.cancelbut->mapTo(client, QPoint(0, 0)).y() < 60);
        QVERIFY(window.Downloadurl->text().isEmpty());
        QVERIFY(window.Status2->text().isEmpty());
        QVERIFY(client->width() >= 528 && client->height() >= 586);
        // A neutral frame just outside the strip; the strip's own pixels keep their colours.
        const QImage shot = qobject_cast<QScrollArea *>(window.centralWidget())->widget()->grab().toImage();
        // Column 513 is the one just left of the strip (514 - 1) and 519 the one just right of it
        // (514 + 5). Column 514 is the strip's first own column and shows the button colour while
        // nothing is marked.
        QCOMPARE(shot.pixelColor(513, 300).rgb(), window.palette().color(QPalette::Mid).rgb());
        QCOMPARE(shot.pixelColor(519, 300).rgb(), window.palette().color(QPalette::Mid).rgb());
        QCOMPARE(shot.pixelColor(514, 300).rgb(), window.palette().color(QPalette::Button).rgb());
        // Nothing to cancel yet.
        QVERIFY(!window.cancelbut->isEnabled());
        // At scale 2 a 1280 x 1024 screen is 640 x 512: the window fits, its area scrolls.
        QVERIFY(window.minimumSizeHint().width() <= 640 && window.minimumSizeHint().height() <= 480);
        // The preferred size has to hold the whole design, while the minimum above may be smaller.
        // The gap between the two is what lets the window shrink on a small screen and scroll its
        // content.
        QVERIFY(window.sizeHint().width() >= 528 && window.sizeHint().height() >= 586);
    }

    // At scale 2 a 1280 x 1024 screen is 640 x 512: the window fits it by giving the picture area
    // less height, the strip as high as the picture, both on the screen, nothing to scroll; the
    // picture is shown scaled to the area, and at its natural size again when there is room.
    void onASmallScreenThePictureAreaGivesWayFirst() {
        Torbelindownloader window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(528, 512 - 30); // as narrow as the window goes; a panel takes the rest
        auto *area = qobject_cast<QScrollArea *>(window.centralWidget());
        // Before any picture (the area holds text, which must not ask the layout for height).
        QTRY_VERIFY(window.Image1->height() < 512);
        QVERIFY(window.Image1->height() >= Picturearea::Smallest);
        QCOMPARE(window.Status->height(), window.Image1->height());
        // A scroll bar whose maximum is 0 has nowhere to go, which shows that the content fits the
        // viewport. The picture area must have given up enough height for this, not merely some.
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        // The strip's rectangle is mapped into window coordinates so that it can be tested against
        // the window's own rectangle. A strip cut off at the lower edge would fail the contains()
        // check.
        const QRect strip(window.Status->mapTo(&window, QPoint(0, 0)), window.Status->size());
        QVERIFY(window.rect().contains(strip));
        QVERIFY(window.statusBar()->isVisible());
        // A picture is shown scaled to the area, and at its natural size again when there is room.
        QImage picture(512, 512, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        window.Showpicture(picture);
        // The scaled pixmap may follow the call with a delay, so the test waits until there is one
        // before it measures it.
        QTRY_VERIFY(!window.Image1->pixmap().isNull());
        QVERIFY(window.Image1->pixmap().height() <= window.Image1->height());
        // The source is square, so equal sides after scaling show that the aspect ratio was kept
        // and not stretched to the area's wide, low shape.
        QCOMPARE(window.Image1->pixmap().width(), window.Image1->pixmap().height());
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        // The size hint is at least 528 by 586, which leaves room for the full 512 by 512 picture
        // area. The pixmap must be made anew from the full picture here, since enlarging the
        // reduced one would not do.
        window.resize(window.sizeHint());
        QTRY_COMPARE(window.Image1->size(), QSize(512, 512));
        QTRY_COMPARE(window.Image1->pixmap().size(), QSize(512, 512));
    }

    // One row per menu entry: the action's object name, its caption with the mnemonic mark, its
    // shortcut, and whether the action is enabled. A row with false in the last column expects an
    // entry that is present in the menu but greyed out.
    void menu_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("built");
        // An empty key sequence equals the shortcut of an action that has none, so these rows also
        // fail if an entry gains a shortcut by accident.
        const QKeySequence none;
        QTest::newRow("open picture") << "Ffnebilddatei1"
                                      << "Öffne Bilddatei" << QKeySequence("Ctrl+O") << true;
        QTest::newRow("import list") << "Importdatei1"
                                     << "&Import Datei" << QKeySequence("Ctrl+I") << false;
        QTest::newRow("export list") << "Exportdatei1"
                                     << "&Export Datei" << QKeySequence("Ctrl+S") << false;
        QTest::newRow("ignore list") << "Ignorieredatei1"
                                     << "Ignoriere &Datei" << none << true;
        QTest::newRow("import folder information") << "Importverzeichnisinformationen1"
                                                   << "Import Verzeichnisinformationen" << none << false;
        QTest::newRow("export folder information") << "Exportverzeichnisinformationen1"
                                                   << "Export Verzeichnisinformationen" << none << false;
        QTest::newRow("open the download folder") << "Downloadordner1"
                                                  << "Download-Ordner öffnen" << none << true;
        QTest::newRow("quit") << "Beenden1"
                              << "&Beenden" << QKeySequence("Alt+F4") << true;
        QTest::newRow("NAC range") << "Nacbilder"
                                   << "&NAC Bilder" << QKeySequence("Ctrl+N") << true;
        QTest::newRow("WAC range") << "Wacbilder"
                                   << "&WAC Bilder" << QKeySequence("Ctrl+W") << true;
        QTest::newRow("whole directory") << "Ganzeurl1"
                                         << "Ganze &URL" << QKeySequence("Ctrl+U") << true;
        QTest::newRow("gap filling") << "Lckenfllen1"
                                     << "Lücken füllen" << QKeySequence("Ctrl+F") << true;
        QTest::newRow("follow NAC") << "Nacfolgen"
                                    << "NAC Bildern f&olgen" << none << true;
        QTest::newRow("follow WAC") << "Wacfolgen"
                                    << "WAC Bildern fo&lgen" << none << true;
        QTest::newRow("settings") << "Einstellungen2"
                                  << "&Einstellungen" << QKeySequence("Ctrl+E") << true;
        QTest::newRow("help page") << "Hilfe2"
                                   << "&Hilfe" << none << true;
        QTest::newRow("info") << "Info1"
                              << "&Info" << none << true;
        QTest::newRow("new version") << "Neueversionholen1"
                                     << "&Neue Version holen" << none << true;
    }
    void menu() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, built);
        Torbelindownloader window;
        // The lookup goes by object name, so the first column must match the spelling in the
        // window exactly, including names such as Lckenfllen1. A renamed action shows up here as
        // null.
        const auto *item = window.findChild<QAction *>(name);
        // Stops the test before the null pointer is used below, and puts the name that was not
        // found into the failure message.
        QVERIFY2(item, qPrintable(name));
        QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut(), shortcut);
        QCOMPARE(item->isEnabled(), built);
    }

    // The follow command walks past the end number while fewer than 20 numbers in a row are
    // missing, and raises the end number to where the walk ended.
    void theFollowCommandWalksPastTheEndNumber() {
        Pointsettingsat(m_folder->path());
        Scriptedserver server;
        // The range is 1 to 1, but image 5 exists. Numbers 2 to 4 are three misses in a row, below
        // 20, so the walk goes on and finds 5. The count starts again there, and 6 to 25 are 20
        // misses, so the walk ends at 25.
        server.Serve("/raw/N00000001.jpg", Answer::Image(Jpeg(1024, 1024)));
        server.Serve("/raw/N00000005.jpg", Answer::Image(Jpeg(1024, 1024)));
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Pointat(window, settings, server, 1);
        // The spy must exist before the command is triggered, or a signal emitted early would be
        // lost. wait() then runs the event loop, which the run needs in order to make progress.
        QSignalSpy finished(&window, &Torbelindownloader::Runfinished);
        window.findChild<QAction *>("Nacfolgen")->trigger();
        QVERIFY(finished.wait(20000));
        QVERIFY(m_folder->Exists("Bilder/N00000005.jpg"));
        QCOMPARE(server.Requests().last().path, QByteArray("/raw/N00000025.jpg")); // 6 to 25 missing
        // The end field now holds the last number asked for, not the last one found, so it reads
        // 25 and not 5. The summary and the progress maximum have grown from 1 to 25 in the same
        // way.
        QCOMPARE(settings.ValueInt(Number::Teleend), 25);
        QVERIFY(window.Runtext->text().startsWith(QStringLiteral("Fertig: 25 von 25")));
        QCOMPARE(window.Runprogress->maximum(), 25);
    }

    // A screen reader hears a run's end (an alert on the summary, its description) and each
    // protocol line's outcome, which the line's colour alone tells the eye.
    void aScreenReaderHearsTheOutcomes() {
        Pointsettingsat(m_folder->path());
        Scriptedserver server;
        server.Serve("/raw/N00000001.jpg", Answer::Image(Jpeg(1024, 1024)));
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Pointat(window, settings, server, 2);
        // The signal carries the line's text, its colour and the outcome in words, in that order.
        // The checks below read them as arguments 0, 1 and 2.
        QSignalSpy appended(&window, &Torbelindownloader::Protocolappended);
        QSignalSpy finished(&window, &Torbelindownloader::Runfinished);
        window.findChild<QAction *>("Nacbilder")->trigger();
        QVERIFY(finished.wait(10000));
        // The summary shows as an alert with its words (what AT-SPI tells a screen reader:
        // "object:state-changed:showing", role alert, its name).
        QAccessibleInterface *summary = QAccessible::queryAccessibleInterface(window.Runtext);
        QVERIFY(summary);
        // The role decides how a screen reader treats the label: an alert is announced when it
        // appears, without the user having to move to it.
        QCOMPARE(summary->role(), QAccessible::AlertMessage);
        QCOMPARE(summary->text(QAccessible::Name),
                 QStringLiteral("Fertig: 2 von 2 · 1 gespeichert · 1 fehlen"));
        QVERIFY(window.Runtext->isVisible() || !window.isVisible());
        QStringList words;
        for (const QList<QVariant> &line : appended)
            words << line.at(2).toString();
        // Start, Verzeichnis, URL, the stored image, the missing one, Ende.
        QCOMPARE(words, (QStringList{"", "", "", "gespeichert", "fehlt auf dem Server", ""}));
        Tprotokollfenster protocol;
        protocol.Append(appended.at(3).at(0).toString(), appended.at(3).at(1).value<QColor>(), words[3]);
        QTRY_COMPARE(protocol.Model().rowCount(), 1);
        QCOMPARE(protocol.Model().data(protocol.Model().index(0), Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("gespeichert"));
    }

    void menuTitlesInOrder() {
        Torbelindownloader window;
        QStringList titles;
        for (QAction *menu : window.menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{"&Datei", "&Download", "&Einstellungen", "&Hilfe"}));
    }

    void theStartMovesOlderSettingsFilesBeforeAnyWindow() {
        // The move is held back, so that the files written next lie in the top folder, as older
        // settings would.
        Pointsettingsat(m_folder->path(), false);
        m_folder->Write(Inifilename(), "[einstellungsformular]\nteleend=100\n");
        m_folder->Write(Ergfilename(), "old protocol");
        {
            // The inner scope destroys this window before the move, so that building it and taking
            // it down again are shown to leave the files where they were.
            Torbelindownloader window; // a window moves nothing
            QVERIFY(m_folder->Exists(Inifilename()));
        }
        Movesettingsatstart(Programfolders(), QCoreApplication::applicationName(),
                            QCoreApplication::applicationFilePath());
        Torbelindownloader window;
        const QString moved = m_folder->path() + "Orbelin Image Downloader/";
        // The call above has changed the shared folder values as well as the files. The window
        // built after it therefore works with the new place.
        QCOMPARE(Programfolders().Settingsfolder, moved);
        QCOMPARE(Programfolders().Settingsfile, moved + Inifilename());
        QCOMPARE(m_folder->Read("Orbelin Image Downloader/" + Inifilename()),
                 QByteArray("[einstellungsformular]\nteleend=100\n"));
        QCOMPARE(m_folder->Read("Orbelin Image Downloader/" + Ergfilename()), QByteArray("old protocol"));
        QVERIFY(!m_folder->Exists(Inifilename()));
        // The moved protocol file is not read back: a new window starts with an empty protocol
        // even though a file with old lines exists.
        QVERIFY(window.Runs().Protocollines().isEmpty());
    }

    void ignoreListClearsTheRegistry() {
        Torbelindownloader window;
        // One number is marked for each camera, so that a command clearing just one of the two
        // would be noticed.
        window.Knownimages().Mark(Camera::Nac, 5, true);
        window.Knownimages().Mark(Camera::Wac, 6, true);
        window.findChild<QAction *>("Ignorieredatei1")->trigger();
        QVERIFY(!window.Knownimages().Known(Camera::Nac, 5));
        QVERIFY(!window.Knownimages().Known(Camera::Wac, 6));
    }

    // Both ways to cancel must lead to the same stop state and message. The Esc row has no run,
    // which shows that the key works while the button is still disabled.
    void cancel_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("the cancel button, during a run") << false;
        QTest::newRow("the Esc key, with no run active") << true;
    }
    void cancel() {
        QFETCH(bool, byEscape);
        Scriptedserver server;
        Answer slow = Answer::Image(Jpegofsize(9000));
        // Three seconds keep the run alive until the click arrives. An immediate answer could end
        // the run first, and there would be nothing left to cancel.
        slow.delayms = 3000;
        server.Serve("/raw/N00000001.jpg", slow);
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Pointat(window, settings, server, 1);
        window.show();
        // Key clicks that should act as shortcuts need an active window, so being exposed is not
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Nothing to cancel while nothing runs: the button waits for a run.
        QVERIFY(!window.cancelbut->isEnabled());
        if (byEscape) {
            QTest::keyClick(&window, Qt::Key_Escape);
        } else {
            QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
            // Checked without waiting: the shortcut has started the run by the time keyClick
            // returns, and the cancel button is enabled along with it.
            QVERIFY(window.Running());
            QVERIFY(window.cancelbut->isEnabled());
            QTest::mouseClick(window.cancelbut, Qt::LeftButton);
        }
        QCOMPARE(window.Runs().Downloads()->Stopping(), Downloader::Stop::Cancel);
        QCOMPARE(window.Downloadurl->text(), QStringLiteral("Download wird beendet"));
        // This must hold in both rows, so the URL reaches the head of the history list even when
        // no run was started.
        QCOMPARE(settings.Urllist().items().value(0), server.Url("/raw/"));
        // With Esc there is no run and no Runfinished would come, so waiting would just time out.
        // During a run the spy can still be made here: Running() is true and no events have been
        // handled since, so the signal is yet to come.
        if (window.Running()) {
            QSignalSpy finished(&window, &Torbelindownloader::Runfinished);
            QVERIFY(finished.wait(10000));
        }
        QVERIFY(!window.cancelbut->isEnabled());
    }

    // Until the server URL and the download folder are set, the empty image area says what
    // to do first; a picture takes its place.
    void theFirstWindowSaysWhatToDo() {
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Listexchange lists(window.Knownimages(), settings, window.Boxes());
        // Makes the connections between the windows. From here on a change in the settings form
        // reaches the main window, which the hint checks below depend on.
        Wirewindows(window, settings, lists);
        settings.setUrltext(QString());
        settings.setVerzeichnistext(QString());
        QCOMPARE(window.Image1->text(), Torbelindownloader::Idlehint());
        // One of the two values is not enough, so the hint has to stay. It goes once the folder is
        // set as well, and comes back when the URL is emptied again.
        settings.setUrltext(QStringLiteral("http://h/raw/"));
        QCOMPARE(window.Image1->text(), Torbelindownloader::Idlehint());
        settings.setVerzeichnistext(m_folder->path());
        QVERIFY(window.Image1->text().isEmpty());
        settings.setUrltext(QString());
        QCOMPARE(window.Image1->text(), Torbelindownloader::Idlehint());
        window.Showpicture(QImage(QSize(20, 10), QImage::Format_RGB32));
        QVERIFY(window.Image1->text().isEmpty());
        // The picture is smaller than the area and keeps its natural size. The alignment check
        // below shows that it sits in the top left corner, where the rows of the strip beside it
        // start too.
        QCOMPARE(window.Image1->pixmap().size(), QSize(20, 10));
        QCOMPARE(window.Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }

    // A screen reader finds a name for every control of the main window and reads what its
    // texts say: the hint, the messages, the summary.
    void theMainWindowSpeaksToScreenReaders() {
        QAccessible::setActive(true);
        // Turning accessibility on affects the whole process. The guard turns it off on each way
        // out, including the early return that a failed QVERIFY or QCOMPARE makes.
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Listexchange lists(window.Knownimages(), settings, window.Boxes());
        Wirewindows(window, settings, lists);
        settings.setUrltext(QString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Uses the interface without a null check, so it may be called just for objects that have
        // one, as widgets do. The kind picks the fixed name or the changing description.
        const auto spoken = [](QObject *object, QAccessible::Text kind) {
            return QAccessible::queryAccessibleInterface(object)->text(kind);
        };
        // The name says what the control is and stays the same. What it currently shows is in the
        // description, which is why the hint is looked for there and must vanish once a picture is
        // shown.
        QCOMPARE(spoken(window.Image1, QAccessible::Name), QStringLiteral("Bildvorschau"));
        QCOMPARE(spoken(window.Image1, QAccessible::Description), Torbelindownloader::Idlehint());

        window.Setdownloadurl(QStringLiteral("Datei: N00000001.jpg existiert schon !"));
        QAccessibleInterface *message = QAccessible::queryAccessibleInterface(window.Downloadurl);
        QCOMPARE(message->role(), QAccessible::StaticText);
        QCOMPARE(message->text(QAccessible::Name), QStringLiteral("Meldung"));
        QCOMPARE(message->text(QAccessible::Description),
                 QStringLiteral("Datei: N00000001.jpg existiert schon !"));

        // No server is needed: the calls a run would make are made by hand. Number 1 counts as
        // present and number 2 as failed, so the end reads 2 of 2 with 0 stored, 1 present and 1
        // error.
        window.Runs().Runbegin(2);
        window.Runs().Outcome(0, QStringLiteral("N00000001.jpg"), Outcomekind::Present, Failurecause::Answer);
        window.Runs().Runstep();
        // Progress during a run may reach the label a frame later, so the test waits for it. After
        // Runend() the summary is compared directly, as the end must show at once.
        QTRY_COMPARE(spoken(window.Runstate, QAccessible::Description),
                     QStringLiteral("1 von 2 · 0 gespeichert · 1 vorhanden"));
        window.Runs().Outcome(1, QStringLiteral("N00000002.jpg"), Outcomekind::Failed, Failurecause::Answer);
        window.Runs().Runstep();
        window.Runs().Runend();
        // The spoken name is plain text. The label's own text wraps the error count in a coloured
        // span when there are failures, and that markup must not be read out.
        QCOMPARE(spoken(window.Runtext, QAccessible::Name),
                 QStringLiteral("Fertig: 2 von 2 · 0 gespeichert · 1 vorhanden · 1 Fehler"));
        window.Showpicture(QImage(QSize(20, 10), QImage::Format_RGB32));
        QTRY_VERIFY(spoken(window.Image1, QAccessible::Description).isEmpty());

        // Every control that takes the focus has a name; the scrolling area is no stop of its own.
        for (QWidget *control : window.findChildren<QWidget *>()) {
            // Child dialogs such as the settings form also turn up in findChildren(), so the
            // window() test keeps just the widgets inside the main window itself. The class name
            // in the message helps to find an unnamed control.
            if (control->window() == &window && control->focusPolicy() & Qt::TabFocus)
                QVERIFY2(!spoken(control, QAccessible::Name).isEmpty(), control->metaObject()->className());
        }
        QCOMPARE(window.centralWidget()->focusPolicy(), Qt::NoFocus);
    }

    // German under a German locale, with Qt's own texts German too; English under any other.
    void theWindowsSpeakTheLanguageOfTheLocale() {
        // Builds new windows on each call, because their texts are fetched while they are
        // constructed. A translator installed later would not show in windows that already exist.
        const auto texts = [] {
            Torbelindownloader window;
            Teinstellungsformular settings(&window);
            QStringList titles;
            for (QAction *menu : window.menuBar()->actions())
                titles << menu->text();
            return QStringList{window.windowTitle(),
                               titles.join(u' '),
                               window.cancelbut->text(),
                               Torbelindownloader::Idlehint(),
                               settings.windowTitle(),
                               settings.Verzeichnis->accessibleName(),
                               QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText),
                               QCoreApplication::translate("QPlatformTheme", "Cancel")};
        };
        const QStringList german{"Orbelin Bilder Downloader",
                                 "&Datei &Download &Einstellungen &Hilfe",
                                 "Abbrechen",
                                 "Einstellungen öffnen (Strg+E): Server-URL und Download-Verzeichnis wählen",
                                 "Einstellungen",
                                 "Verzeichnis",
                                 "Strg+N",
                                 "Abbrechen"};
        // The returned translator is already installed and belongs to the caller, who must remove
        // it before deleting it. Otherwise it would go on shaping the texts of the tests that run
        // later.
        QTranslator *translator = Uselanguage(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(translator);
        QCOMPARE(texts(), german);
        QCoreApplication::removeTranslator(translator);
        delete translator;

        // French has no texts of its own here, so it stands for any language other than German and
        // must give the English ones, including the key name Ctrl instead of Strg.
        translator = Uselanguage(QLocale(QLocale::French, QLocale::France));
        QVERIFY(translator);
        QCOMPARE(texts(),
                 (QStringList{"Orbelin Image Downloader", "&File &Download &Settings &Help", "Cancel",
                              "Open the settings (Ctrl+E): choose the server URL and the download folder",
                              "Settings", "Folder", "Ctrl+N", "Cancel"}));
        QCoreApplication::removeTranslator(translator);
        delete translator;
        // Without a translator the designed texts stand (Qt's own are English then).
        QCOMPARE(texts().mid(0, 6), german.mid(0, 6));
    }

    void infoDialogShowsVersionDateAndHomepage() {
        Torbelindownloader window;
        // The dialog takes its language from the locale passed in, not from the installed
        // translator. Austria shows that the language decides and not the country, while the
        // French locale further down falls back to English.
        Tinfodialog info(&window, QLocale(QLocale::German, QLocale::Austria));
        // Connects the window's Info action to this dialog. Without it the trigger below would
        // show nothing.
        Wireinfo(window, info);
        window.show();
        window.findChild<QAction *>("Info1")->trigger();
        QVERIFY(info.isVisible());
        QVERIFY(!info.isModal());
        QCOMPARE(info.windowTitle(), QStringLiteral("Info über Orbelin Image Downloader"));
        QCOMPARE(info.Versionlabel->text(), QStringLiteral("Version : 1.0.0 Build: 0"));
        QCOMPARE(info.Homepagelabel->text(), QStringLiteral("Homepage: http://127.0.0.1:8642/"));
        QVERIFY(info.Datumlabel->text().startsWith(QStringLiteral("vom ")));
        // The archive name is the program's file name in lower case with .zip added after it, so
        // an extension in the file name would stay in place before it.
        QCOMPARE(info.Zipname,
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower() + ".zip");
        QCOMPARE(info.Getnewversion->text(), QStringLiteral("&Neue Version"));
        QCOMPARE(info.Okbut->nextInFocusChain(), info.Getnewversion);
        QTest::mouseClick(info.Okbut, Qt::LeftButton);
        QVERIFY(!info.isVisible());

        Tinfodialog english(&window, QLocale(QLocale::French, QLocale::France));
        english.show();
        QCOMPARE(english.windowTitle(), QStringLiteral("Info about Orbelin Image Downloader"));
        QCOMPARE(english.Emailbut->text(), QStringLiteral("Send &email"));
        QVERIFY(english.Datumlabel->text().startsWith(QStringLiteral("from : ")));
    }

    void theInfoDialogsCancelEndsTheUpdateCheck() {
        Scriptedserver server;
        Answer silent = Answer::Image("1,04", "text/plain");
        // The QTRY checks give up after five seconds by default, so a check that merely ran its
        // course against this 20 second answer would fail them.
        silent.delayms = 20000; // only Cancel ends it in time
        // The path is the update folder plus the lower-case file name of Programpath with .ver in
        // place of an extension: OrbelinDownloader gives orbelindownloader.ver.
        server.Serve("/download/orbelindownloader.ver", silent);
        Tinfodialog info(nullptr, QLocale(QLocale::German, QLocale::Germany));
        Recordingdialogs dialogs;
        // Replaces the real message boxes with a recorder. A real box would block the test, and
        // the recorder can show afterwards that none was asked for.
        info.Usedialogs(dialogs);
        info.Check().Updatefolder = server.Url("/download/");
        info.Check().Programpath = QStringLiteral("/opt/orbelin/OrbelinDownloader");
        info.show();
        QVERIFY(!info.Cancelbut->isVisible());
        QTest::mouseClick(info.Getnewversion, Qt::LeftButton);
        QTRY_VERIFY(info.Cancelbut->isVisible());
        QCOMPARE(info.Cancelbut->text(), QStringLiteral("Abbrechen"));
        QTest::mouseClick(info.Cancelbut, Qt::LeftButton);
        // Cancelling is asynchronous, so the end of the check is awaited first. Once it has ended
        // the button must be hidden and the status text set, which is why those two are compared
        // without waiting.
        QTRY_VERIFY(!info.Check().Running());
        QVERIFY(!info.Cancelbut->isVisible());
        QCOMPARE(info.Statusbar->currentMessage(), QStringLiteral("Abgebrochen"));
        QVERIFY(dialogs.asked.isEmpty());
    }

    void ctrlQEndsTheProgramBesideAltF4() {
        Torbelindownloader window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!window.isVisible());
        // Ctrl+Q works in addition: the menu entry still shows Alt+F4 as its own shortcut, as the
        // menu test requires.
        QCOMPARE(window.findChild<QAction *>("Beenden1")->shortcut(), QKeySequence("Alt+F4"));
    }

    void theDateLineLeavesOutMidnight() {
        const QLocale german(QLocale::German, QLocale::Germany);
        // A time of 00:00:00 counts as a bare date, so just the day is written. With 13:45:10 the
        // time follows after a space.
        QCOMPARE(Filedatetext(QDateTime(QDate(2025, 12, 14), QTime(0, 0)), german),
                 QStringLiteral("14.12.2025"));
        QCOMPARE(Filedatetext(QDateTime(QDate(2025, 12, 14), QTime(13, 45, 10)), german),
                 QStringLiteral("14.12.2025 13:45:10"));
    }

    void settingsDialogShowsModeless() {
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Listexchange lists(window.Knownimages(), settings, window.Boxes());
        Wirewindows(window, settings, lists);
        window.show();
        QVERIFY(!settings.isVisible());
        window.findChild<QAction *>("Einstellungen2")->trigger();
        QVERIFY(settings.isVisible());
        // The form must leave the main window usable, so that a run can be watched or cancelled
        // while the settings are open.
        QVERIFY(!settings.isModal());
        QVERIFY(window.isEnabled());
    }

    void settingsDialogDefaults() {
        Teinstellungsformular settings;
        // The object name is compared exactly, in lower case. The older settings file in the move
        // test has a section of the same name, so renaming the form could lose stored values.
        QCOMPARE(settings.objectName(), QStringLiteral("einstellungsformular"));
        QCOMPARE(settings.windowTitle(), QStringLiteral("Einstellungen"));
        const QList<QPair<Numericedit *, QString>> fields = {
            {settings.Telestart, "0"}, {settings.Teleend, "0"}, {settings.Wwstart, "0"},
            {settings.Wwend, "0"},     {settings.Kleiner, "6"}, {settings.Groesser, "200"},
            {settings.timeout, "1000"}};
        for (const auto &[field, text] : fields) {
            QCOMPARE(field->text(), text);
            QVERIFY(field->alignment() & Qt::AlignRight);
        }
        QCOMPARE(settings.ValueInt(Number::Timeout), 1000);
        // The fields start with numbers, but the URL starts empty and its history has no entries.
        // That is the state in which the main window shows its hint.
        QCOMPARE(settings.Urltext(), QString());
        QCOMPARE(settings.Url->count(), 0);
        QVERIFY(!settings.Urlmapticked());
        QCOMPARE(settings.Urlmap->text(), QStringLiteral("URL auf  Dir abbilden"));
        QCOMPARE(settings.Groupbox1->title(), QStringLiteral("Folgende Bilder nicht laden"));
        // Without NoInsert, pressing Enter in the editable box would add the text to the list by
        // itself, beside the history that the form manages.
        QCOMPARE(settings.Url->insertPolicy(), QComboBox::NoInsert);
        QVERIFY(settings.Bitbtn1->isDefault());
        QCOMPARE(settings.Speedbutton2->toolTip(), QStringLiteral("Suche Bild mit höchster Nummer"));
        // Tooltip and status tip differ on purpose in this expectation: the first speaks of the
        // highest number, the second of the first number after the start.
        QCOMPARE(settings.Speedbutton2->statusTip(), QStringLiteral("Suche erste Nummer nach dem Start"));
        QCOMPARE(settings.Suchetele->toolTip(), QStringLiteral("Suche Lücke ab linker Startnummer"));
        QCOMPARE(settings.Sucheww->property("Tag").toInt(), 1);

        const QStringList labels = {
            "URL:",           "Verzeichnis:", "NAC Startnummer:", "NAC Endnummer:", "WAC Startnummer:",
            "WAC Endnummer:", "Timeout [ms]", "kleiner als",      "KByte",          "größer als"};
        // All labels are gathered first and then searched, so neither their order nor further
        // labels matter. A failure names the caption that is missing.
        QStringList shown;
        for (const QLabel *label : settings.findChildren<QLabel *>())
            shown << label->text();
        for (const QString &label : labels)
            QVERIFY2(shown.contains(label), qPrintable(label));
    }

    void settingsDialogStoredControlsInDesignOrder() {
        Teinstellungsformular settings;
        QStringList stored;
        for (QWidget *child : settings.findChildren<QWidget *>()) {
            // An editable combo box contains a line edit of its own. It is skipped here because
            // the combo box itself is listed by the second branch, and counting both would give
            // the same field twice.
            if (qobject_cast<QLineEdit *>(child) && !qobject_cast<QComboBox *>(child->parentWidget()))
                stored << child->objectName();
            else if (qobject_cast<QComboBox *>(child) || qobject_cast<QCheckBox *>(child))
                stored << child->objectName();
        }
        // findChildren() returns widgets in the order in which they were added to their parents,
        // so this compares the order of construction. A new field created between the existing
        // ones would change the list.
        QCOMPARE(stored,
                 (QStringList{"telestart", "teleend", "url", "verzeichnis", "wwstart", "wwend", "kleiner",
                              "groesser", "urlmap", "timeout", "verbindungen", "lueckenserver"}));
    }

    void settingsDialogTabOrder() {
        Teinstellungsformular settings;
        settings.show();
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        // The designed order (a URL, Tab, a folder, Tab, a start number), then the added fields and
        // the icon buttons.
        const QList<QWidget *> order = {settings.Url,           settings.Verzeichnis,  settings.Telestart,
                                        settings.Teleend,       settings.Wwstart,      settings.Wwend,
                                        settings.Urlmap,        settings.Kleiner,      settings.Groesser,
                                        settings.Bitbtn1,       settings.timeout,      settings.Verbindungen,
                                        settings.Lueckenserver, settings.Speedbutton1, settings.Suchetele,
                                        settings.Speedbutton2,  settings.Sucheww,      settings.Speedbutton3};
        // The focus is put on the first entry by hand, so the loop starts at index 1 and presses
        // Tab 17 times for the 18 controls.
        settings.Url->setFocus();
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            // A compound control may pass the focus to a widget inside it, such as the line edit
            // of a combo box. An inner widget of the expected control therefore counts as a hit.
            QVERIFY2(focused == order[i] || order[i]->isAncestorOf(focused),
                     qPrintable(order[i]->objectName()));
        }
        // A screen reader names every control; a button with only an icon has a tooltip too,
        // and the size fields are not named after their box's title.
        for (QWidget *control : order) {
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(control);
            QVERIFY(spoken);
            QVERIFY2(!spoken->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
            // An icon button's spoken name starts with its tooltip and may add the row it belongs
            // to, as in the names ending in (WAC) and (NAC) below. Comparing for equality would
            // reject those.
            if (qobject_cast<QToolButton *>(control))
                QVERIFY(spoken->text(QAccessible::Name).startsWith(control->toolTip()));
            // The focus can be in the line edit inside the combo box, so that one needs the same
            // name as the box. Otherwise a screen reader would meet a nameless text field.
            if (auto *box = qobject_cast<QComboBox *>(control))
                QCOMPARE(QAccessible::queryAccessibleInterface(box->lineEdit())->text(QAccessible::Name),
                         box->accessibleName());
        }
        // The buttons of the NAC and the WAC row are told apart.
        QCOMPARE(QAccessible::queryAccessibleInterface(settings.Sucheww)->text(QAccessible::Name),
                 QStringLiteral("Suche Lücke ab linker Startnummer (WAC)"));
        QCOMPARE(QAccessible::queryAccessibleInterface(settings.Speedbutton2)->text(QAccessible::Name),
                 QStringLiteral("Suche Bild mit höchster Nummer (NAC)"));
        QCOMPARE(QAccessible::queryAccessibleInterface(settings.Telestart)->text(QAccessible::Name),
                 QStringLiteral("NAC Startnummer"));
        QCOMPARE(QAccessible::queryAccessibleInterface(settings.Kleiner)->text(QAccessible::Name),
                 QStringLiteral("kleiner als (KByte)"));
        QCOMPARE(QAccessible::queryAccessibleInterface(settings.Groesser)->text(QAccessible::Name),
                 QStringLiteral("größer als (KByte)"));
        // The buddy link takes the focus to the folder field when the label's mnemonic is used,
        // and ties the visible label to the field it describes.
        QCOMPARE(settings.Label4->buddy(), settings.Verzeichnis);
    }

    // The rule behind the rows: setting a number rewrites the text when the field's present value
    // differs from it, and otherwise leaves the text as it stands. So 0005 stays for 5, and an
    // empty or lettered field, which reads 0, stays for 0. The value 1,5 is not equal to 1,
    // although its integer part is, so it is replaced.
    void numericField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("valueAfter");
        QTest::newRow("setting a different number writes it") << "5" << 7 << "7" << 7;
        QTest::newRow("setting the same number leaves the text") << "0005" << 5 << "0005" << 5;
        QTest::newRow("a cleared field reads 0 and takes a new number") << "" << 12 << "12" << 12;
        QTest::newRow("a cleared field set to 0 stays empty") << "" << 0 << "" << 0;
        QTest::newRow("a nine-digit number is written in full")
            << "1" << 123456789 << "123456789" << 123456789;
        QTest::newRow("letters read 0; setting 0 keeps them") << "abc" << 0 << "abc" << 0;
        QTest::newRow("a fraction whose integer is the number is replaced") << "1,5" << 1 << "1" << 1;
    }
    void numericField() {
        QFETCH(QString, text);
        QFETCH(int, set);
        QFETCH(QString, textAfter);
        QFETCH(int, valueAfter);
        // A copy of the default locale at this moment, for putting it back later. The field is
        // built and set while German is the default, because that decides whether the comma is a
        // decimal sign.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "1,5" is one and a half
        Numericedit field(text);
        field.setValueInt(set);
        // Restored before the comparisons, since a failed QCOMPARE returns from the function at
        // once and would leave the German default in place for the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(field.text(), textAfter);
        QCOMPARE(field.ValueInt(), valueAfter);
    }

    void numericFieldFollowsTyping() {
        Numericedit field(QStringLiteral("6"));
        // Selecting the text first makes the Delete key clear the field in one stroke. An empty
        // field reads 0, and the digits typed next are read without a further call such as leaving
        // the field.
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Delete);
        QCOMPARE(field.ValueInt(), 0);
        QTest::keyClicks(&field, QStringLiteral("250"));
        QCOMPARE(field.ValueInt(), 250);
        QCOMPARE(field.Value(), 250.0);
    }

    void openPicture_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("shown"); // an empty size: the area keeps its picture
        QTest::addColumn<bool>("errorbox");
        // Half of 1200 by 100 is 600 by 50. The area is 512 wide, so the width is cut to 512 and
        // the height stays 50, which gives the expected size.
        QTest::newRow("a wide PNG is shown at half size, as far as the area goes")
            << "wide.png" << Png(1200, 100) << QSize(512, 50) << false;
        QTest::newRow("a JPEG of 512 by 512 is shown as it is")
            << "N00000001.jpg" << Jpeg(512, 512) << QSize(512, 512) << false;
        QTest::newRow("an unknown extension shows an error box")
            << "notes.xyz" << Png(10, 10) << QSize() << true;
        // The extension is a known one here but the content cannot be decoded, so the failure
        // comes from reading and not from the file's name. Both cases must end in one error box.
        QTest::newRow("an unreadable picture shows an error box")
            << "broken.jpg" << QByteArray("no") << QSize() << true;
        QTest::newRow("a cancelled dialog shows nothing") << "" << QByteArray() << QSize() << false;
    }
    void openPicture() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QSize, shown);
        QFETCH(bool, errorbox);
        Torbelindownloader window;
        Recordingdialogs boxes;
        window.Usedialogs(boxes);
        // A 3 by 3 picture serves as a marker. If the area still shows that size afterwards, the
        // failed or cancelled opening has left the earlier picture alone.
        window.Showpicture(QImage(3, 3, QImage::Format_RGB32));
        if (!file.isEmpty())
            m_folder->Write(file, content);
        // The answer has to be queued before the action runs, because the recorder replies to the
        // chooser at once. An empty optional stands for a cancelled dialog.
        boxes.answers << (file.isEmpty() ? std::nullopt : std::optional<QString>(m_folder->path() + file));
        window.findChild<QAction *>("Ffnebilddatei1")->trigger();
        QCOMPARE(window.Image1->pixmap().size(), shown.isEmpty() ? QSize(3, 3) : shown);
        QCOMPARE(boxes.Told(Recordingdialogs::Box::Error).size(), errorbox ? 1 : 0);
        // The chooser starts in the settings folder and offers the picture types Qt reads.
        const Recordingdialogs::Asked chooser = boxes.asked.value(0);
        QCOMPARE(chooser.box, Recordingdialogs::Box::Openfile);
        QCOMPARE(chooser.texts.value(1), Programfolders().Settingsfolder);
        QVERIFY2(chooser.texts.value(3).contains(QStringLiteral("*.png")),
                 qPrintable(chooser.texts.value(3)));
    }

    void statusViewDrawsIntoTheWindow() {
        Torbelindownloader window;
        // The mark's number is the row of the strip. It colours columns 0 and 1 of row 7 and
        // leaves column 2 as it was.
        window.Mark(7, QColor(255, 0, 255));
        QCOMPARE(window.Status->Picture().pixelColor(0, 7), QColor(255, 0, 255));
        QCOMPARE(window.Status->Picture().pixelColor(1, 7), QColor(255, 0, 255));
        QVERIFY(window.Status->Picture().pixelColor(2, 7) != QColor(255, 0, 255));
        window.Clearmarks();
        QCOMPARE(window.Status->Picture().pixelColor(0, 7), window.palette().color(QPalette::Button));
        QSignalSpy appended(&window, &Torbelindownloader::Protocolappended);
        // One call does two things: it keeps the line in Protocollines() and emits it through the
        // window for whoever listens. Both are visible at once, without a turn of the event loop.
        window.Runs().Protocol(QStringLiteral("line"));
        QCOMPARE(window.Runs().Protocollines(), QStringList{"line"});
        QCOMPARE(appended.count(), 1); // on its way to the protocol window
        // The caption must show such text literally. File names and server replies end up here,
        // and tags in them are not to be taken as markup.
        window.Setdownloadurl(QStringLiteral("<b>N00000001.jpg</b>"));
        QTRY_COMPARE(window.Downloadurl->text(), QStringLiteral("<b>N00000001.jpg</b>"));
    }

    // The captions that change with every number repaint themselves only: no layout pass of
    // the window, which would cost more than the rest of the window's work for an image.
    void captionUpdatesDoNotLayOutTheWindow() {
        Torbelindownloader window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Runs().Runbegin(1000);
        // A text with as many digits as the later ones is shown first, and the wait lets pending
        // layout requests run out. What the counters then see comes from the updates in the loop
        // alone.
        window.Setstatus2(QStringLiteral("99999 von 99999 Bytes empfangen"));
        QTest::qWait(50);

        Eventcount count(QEvent::LayoutRequest);
        for (QWidget *widget : window.findChildren<QWidget *>())
            widget->installEventFilter(&count);
        // findChildren() does not include the window itself, so the filter is installed on it
        // separately. Layout requests often end up there.
        window.installEventFilter(&count);
        for (int n = 1; n <= 50; ++n) {
            const QString name = QStringLiteral("N%1.jpg").arg(n, 8, 10, QLatin1Char('0'));
            window.Setdownloadurl(name);
            // Keeps the count at five digits, between 10000 and 99000, so that its length does not
            // change. For n = 50 this is 50000 % 90000 + 10000 = 60000, the text awaited after the
            // loop.
            window.Setstatus2(QStringLiteral("%1 von 99999 Bytes empfangen").arg(n * 1000 % 90000 + 10000));
            window.Setdownloadurl(QStringLiteral("Nur HTML: ") + name + QStringLiteral(" (%1) Bytes").arg(n));
            window.Runs().Runstep();
            // Delivers what the updates have posted. Layout requests are posted events, so without
            // this turn they could stay in the queue and not be counted inside the loop.
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(window.Status2->text(), QStringLiteral("60000 von 99999 Bytes empfangen"));
        QCOMPARE(count.events, 0);

        // A text wider than its caption is cut, and the tooltip shows all of it.
        const QString longtext = QStringLiteral("N00000001.jpg ") + QString(200, u'x');
        window.Setdownloadurl(longtext);
        QTRY_COMPARE(window.Downloadurl->text(), longtext);
        // text() still returns the whole string while the label stays narrower than the text
        // needs. The cut is therefore a matter of painting, and the label has not grown to fit and
        // forced a layout.
        QVERIFY(window.Downloadurl->width() < window.Downloadurl->fontMetrics().horizontalAdvance(longtext));
    }

    // A run reports far more often than a screen shows: captions, strip and counts are painted
    // at most once per frame (16 ms), and what was reported last is what stays shown.
    void theWindowShowsAtMostOncePerFrame() {
        Torbelindownloader window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets the paints of the first showing pass before the counters are installed, as they
        // would otherwise be added to those of the run.
        QTest::qWait(50);
        Eventcount caption(QEvent::Paint), strip(QEvent::Paint);
        window.Downloadurl->installEventFilter(&caption);
        window.Status->installEventFilter(&strip);
        const int numbers = 300;
        QElapsedTimer clock;
        clock.start();
        window.Runs().Runbegin(numbers);
        for (int n = 0; n < numbers; ++n) {
            window.Mark(n, QColor(0, 255, 0));
            window.Runs().Outcome(n, QStringLiteral("N%1.jpg").arg(n, 8, 10, QLatin1Char('0')),
                                  Outcomekind::Stored, Failurecause::Answer);
            window.Setdownloadurl(QStringLiteral("Geladen: N%1.jpg").arg(n, 8, 10, QLatin1Char('0')));
            window.Runs().Runstep();
            QCoreApplication::processEvents(); // a run lets events run once per number
        }
        const qint64 elapsed = clock.elapsed();
        // One paint per started 16 ms, plus an allowance of two for the edges of the measured
        // time. A loop of 80 ms may thus paint 5 + 2 = 7 times, far fewer than the 300 reports.
        const int frames = int(elapsed / 16) + 2;
        QVERIFY2(caption.events <= frames,
                 qPrintable(QStringLiteral("%1 paints in %2 ms").arg(caption.events).arg(elapsed)));
        QVERIFY2(strip.events <= frames,
                 qPrintable(QStringLiteral("%1 paints in %2 ms").arg(strip.events).arg(elapsed)));
        // The last report reaches the screen without a further call.
        QTRY_COMPARE(window.Downloadurl->text(), QStringLiteral("Geladen: N00000299.jpg"));
        // By now the delayed refresh has run, so the progress bar holds the final count too. The
        // strip's last row is 299, since the numbers here start at 0.
        QCOMPARE(window.Runprogress->value(), numbers);
        QCOMPARE(window.Status->Picture().pixelColor(0, numbers - 1), QColor(0, 255, 0));
        QCOMPARE(window.Status->Tooltip(numbers - 1), QStringLiteral("N00000299.jpg: gespeichert"));
        // The run's end shows at once what still waited.
        window.Setdownloadurl(QStringLiteral("Download beendet."));
        window.Runs().Runend();
        // Compared without waiting: Runend() must bring out a caption that is still held back for
        // the next frame.
        QCOMPARE(window.Downloadurl->text(), QStringLiteral("Download beendet."));
        QVERIFY(window.Runprogress->isHidden());
    }

    // At the window's first size the captions show the designed messages whole, beside the
    // transfer text of the same moment, and the status bar a run's counts and time left.
    void messagesFitAtTheFirstSize_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("transfer");
        // Both counts have seven digits, which makes this a wide transfer text. The messages in
        // the same rows must fit beside it.
        const QString receiving = QStringLiteral("1234567 von 1234567 Bytes empfangen");
        QTest::newRow("cancel during a transfer") << "Download wird beendet" << receiving;
        QTest::newRow("stored during a transfer") << "Geladen: N00012345.jpg" << receiving;
        QTest::newRow("HTML body") << "Nur HTML: N00012345.jpg (12345) Bytes" << receiving;
        QTest::newRow("the index page failed") << "URL Download nicht möglich ! HTTP/1.1 404 Not Found"
                                               << "";
        QTest::newRow("waiting for the index page") << "Warte, lade Inhaltsverzeichnis..."
                                                    << "";
        QTest::newRow("present") << "Datei: N00012345.jpg existiert schon !"
                                 << "";
        QTest::newRow("outside the size window") << "N00012345.jpg (1234567) Bytes wird übersprungen"
                                                 << "";
        QTest::newRow("not an image") << "N00012345.jpg wurde nicht gefunden"
                                      << "";
        QTest::newRow("missing on the server") << "N00012522.jpg HTTP/1.1 404 Not Found"
                                               << "";
        QTest::newRow("the run's end") << "Download beendet."
                                       << "";
    }
    void messagesFitAtTheFirstSize() {
        QFETCH(QString, message);
        QFETCH(QString, transfer);
        Torbelindownloader window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Shows a transfer text before the one under test, so that the row also checks that its
        // width is given back. In the rows with an empty transfer the message may then need that
        // room.
        window.Setstatus2(QStringLiteral("99999 von 99999 Bytes empfangen")); // an earlier transfer
        window.Setstatus2(transfer);
        window.Setdownloadurl(message);
        // Need() is the width the whole text takes. A label at least that wide shows it without
        // cutting, and the message names the row's text if it is not.
        QVERIFY2(window.Downloadurl->width() >= window.Downloadurl->Need(), qPrintable(message));
        QVERIFY(window.Status2->width() >= window.Status2->Need());
        QVERIFY(!window.Downloadurl->geometry().intersects(window.Status2->geometry()) || transfer.isEmpty());

        window.Runs().Runbegin(400);
        // The text is put into the label directly, after Runbegin() has made the status part
        // visible, so that its length does not depend on a real run's timing.
        window.Runstate->setText(
            QStringLiteral("16 von 400 · 14 gespeichert · 2 fehlen · 3,3 Bilder/s · noch 1:58"));
        QTRY_VERIFY(window.Runstate->width() >= window.Runstate->Need());
        // A status line longer than the window is wide takes the second line, whole, and the
        // status bar is as high between runs as during them.
        const int height = window.statusBar()->height();
        window.Runstate->setText(
            QStringLiteral("12345 von 20000 · 9876 gespeichert · 1234 vorhanden · 567 fehlen · "
                           "1 Fehler · 4,2 Bilder/s · noch 12:34"));
        // This text does not fit on one line at the first size, so Cut() being false means that it
        // was given the second line. The height taken before must still hold after the run has
        // ended and after a long note has been set.
        QVERIFY(!window.Runstate->Cut());
        window.Runs().Runend();
        QCOMPARE(window.statusBar()->height(), height);
        window.Runnote(QStringLiteral(
            "Verzeichnis aus der URL: http://127.0.0.1:8642/multimedia/images/raw/orbJPGFullS05/"));
        QTest::qWait(50);
        QCOMPARE(window.statusBar()->height(), height);
        QVERIFY(window.Runtext->width() <= window.statusBar()->width());
    }

    void ctrlNRunsTheRangeAndClosingWritesProtocolAndPlacement() {
        Scriptedserver server;
        server.Serve("/raw/N00000001.jpg", Answer::Image(Jpeg(1024, 1024)));
        Answer slow = Answer::Image(Jpegofsize(9000));
        // The delay makes sure that the run is still going when the disabled actions are checked
        // right after the key press.
        slow.delayms = 200;
        server.Serve("/raw/N00000002.jpg", slow);
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Pointat(window, settings, server, 2);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QSignalSpy finished(&window, &Torbelindownloader::Runfinished);
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(window.Running());
        // Both range commands are disabled during a run, whichever of them started it, since a
        // second run may not begin beside the first.
        QVERIFY(!window.findChild<QAction *>("Nacbilder")->isEnabled());
        QVERIFY(!window.findChild<QAction *>("Wacbilder")->isEnabled());
        QVERIFY(finished.wait(10000));
        QVERIFY(window.findChild<QAction *>("Nacbilder")->isEnabled());
        QCOMPARE(window.Image1->pixmap().size(), QSize(32, 32)); // the last image stored
        QCOMPARE(m_folder->Read("Bilder/N00000001.jpg"), Jpeg(1024, 1024));
        QCOMPARE(window.Downloadurl->text(), QStringLiteral("Download beendet."));
        QCOMPARE(window.Status->Picture().pixelColor(0, 1), QColor(0, 255, 0));
        QCOMPARE(window.Status->Picture().pixelColor(0, 2), QColor(0, 255, 0));

        const QStringList protocol = window.Runs().Protocollines();
        // Six lines for a range of two: start, folder, URL, one line for each of the two images,
        // and the end.
        QCOMPARE(protocol.size(), 6);
        // Moved shortly before closing, as the placement is written at the close. The values 30
        // and 40 must come back as Left and Top in the ini file.
        window.move(30, 40);
        QVERIFY(window.close());
        QByteArray expected;
        for (const QString &line : protocol)
            expected += line.toUtf8() + "\r\n";
        // The file must equal the protocol lines byte for byte, in UTF-8 and with CR LF after each
        // line, the last one included.
        QCOMPARE(m_folder->Read("Orbelin Image Downloader/" + Ergfilename()), expected);
        const QByteArray ini = m_folder->Read("Orbelin Image Downloader/" + Inifilename());
        QVERIFY2(ini.startsWith("[Orbelindownloader]\nWidth="), ini.constData());
        QVERIFY2(ini.contains("\nLeft=30\nTop=40\n"), ini.constData());
    }

    void ctrlUFetchesTheDirectoryAndCtrlFAsksForTheHighestDirectory() {
        Scriptedserver server;
        // The directory command takes its file names from the links of this index page, not from
        // the number range, so the page has to name the image.
        server.Serve("/raw/", Answer::Image("<a href=\"N00000001.jpg\">N00000001.jpg</a>", "text/html"));
        server.Serve("/raw/N00000001.jpg", Answer::Image(Jpegofsize(9000)));
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Recordingdialogs boxes;
        window.Usedialogs(boxes);
        Pointat(window, settings, server, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QSignalSpy finished(&window, &Torbelindownloader::Runfinished);
        QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(!window.findChild<QAction *>("Ganzeurl1")->isEnabled());
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_folder->Read("Bilder/N00000001.jpg"), Jpegofsize(9000));
        QCOMPARE(window.Downloadurl->text(), QStringLiteral("Download beendet."));
        // Image 1 has been fetched, so the start number moves past it to 2. A later range run
        // would begin with the first number not yet loaded.
        QCOMPARE(settings.ValueInt(Number::Telestart), 2);

        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier); // the box is cancelled
        // The recorder has no answer queued, so the box is cancelled at once and the second run
        // may be over before the wait begins. The count is therefore looked at first; it includes
        // the run before.
        QVERIFY(finished.count() == 2 || finished.wait(10000));
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked[0].texts.value(0), QStringLiteral("Lücken auffüllen"));
        QVERIFY(window.findChild<QAction *>("Lckenfllen1")->isEnabled());
    }

    void aRunShowsItsProgressProtocolAndTooltips() {
        Scriptedserver server;
        // Stored, a server error, a gap on the server (404).
        server.Serve("/raw/N00000001.jpg", Answer::Image(Jpegofsize(9000)));
        server.Serve("/raw/N00000002.jpg", Answer::Status("HTTP/1.1 500 Internal Server Error"));
        Torbelindownloader window;
        Teinstellungsformular settings(&window);
        Pointat(window, settings, server, 3);
        Tprotokollfenster protocol(&window);
        // Wired before the run starts, because the protocol window learns its lines from the
        // signal. Lines emitted earlier would not reach it.
        Wireprotocol(window, protocol);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy finished(&window, &Torbelindownloader::Runfinished);
        window.Downloadtelebutclick(Camera::Nac);
        QVERIFY(window.Runprogress->isVisible());
        QVERIFY(finished.wait(10000));
        QVERIFY(!window.Runprogress->isVisible());
        // The summary: every number, one stored, the gap missing, the failure in red.
        const QString summary = window.Runtext->text();
        // Number 3 is not served and the server answers 404, which counts as missing. The 500 for
        // number 2 is an error, and its count alone is wrapped in the coloured span.
        QCOMPARE(summary, QStringLiteral("Fertig: 3 von 3 · 1 gespeichert · 1 fehlen · "
                                         "<span style='color:#c00000'>1 Fehler</span>"));

        // The protocol window had every line as it was written, outcome lines tinted.
        const Protocollines &model = protocol.Model();
        // Three opening lines, one for each of the three numbers and the end line make seven. Row
        // 3 is therefore image 1 and row 4 image 2.
        QTRY_COMPARE(model.rowCount(), 7);
        QCOMPARE(model.Text(3), QStringLiteral("Nur HTML: N00000001.jpg (9000) Bytes"));
        const QPalette &lines = protocol.Lines->palette();
        // Works out the expected colour with the same Tint() function and from the view's own
        // palette, so the test holds for light and dark colour schemes alike.
        const auto tint = [&lines](const QColor &colour) {
            return Tint(colour, lines.color(QPalette::Base), lines.color(QPalette::Text), 70).rgb();
        };
        const auto background = [&model](int row) {
            return model.data(model.index(row), Qt::BackgroundRole).value<QBrush>().color();
        };
        QCOMPARE(background(3).rgb(), tint(QColor(0, 255, 0)));
        QCOMPARE(background(4).rgb(), tint(QColor(255, 0, 255)));
        QVERIFY(background(4) != lines.color(QPalette::Base));
        // A line without an outcome colour must return an invalid value and not a default brush,
        // so that the view paints its usual background.
        QVERIFY(!model.data(model.index(0), Qt::BackgroundRole).isValid());
        window.findChild<QAction *>("Protokollanzeigen1")->trigger();
        QVERIFY(protocol.isVisible());
        QVERIFY(!protocol.isModal());
        // The protocol file is there after the run, before any close.
        const QByteArray erg = m_folder->Read("Orbelin Image Downloader/" + Ergfilename());
        // Two neighbouring lines are searched for as one piece, which checks their order and the
        // line ending between them as well as their presence.
        QVERIFY2(erg.contains("Nur HTML: N00000001.jpg (9000) Bytes\r\nN00000002.jpg HTTP/1.1 500"),
                 erg.constData());

        // The strip names each row's image and outcome; after it wraps, a row holds its new image.
        QCOMPARE(window.Status->Tooltip(1), QStringLiteral("N00000001.jpg: gespeichert"));
        QCOMPARE(window.Status->Tooltip(2), QStringLiteral("N00000002.jpg: Fehler"));
        QCOMPARE(window.Status->Tooltip(3), QStringLiteral("N00000003.jpg: fehlt auf dem Server"));
        window.Clearmarks();
        // The first argument is the strip's row, which need not match the number in the file name.
        // Row 1 now speaks of the new image, while row 2, cleared and not yet used again, falls
        // back to the legend.
        window.Runs().Outcome(1, QStringLiteral("N00000777.jpg"), Outcomekind::Present, Failurecause::Answer);
        QCOMPARE(window.Status->Tooltip(1), QStringLiteral("N00000777.jpg: schon vorhanden"));
        QCOMPARE(window.Status->Tooltip(2), Outcomelegend());
    }

    // Lines arrive once per turn of the event loop, in one insert; the view follows the end
    // only while shown and not scrolled away by the user.
    void theProtocolWindowAddsLinesInBatchesAndFollowsTheEnd() {
        Tprotokollfenster protocol;
        QSignalSpy inserted(&protocol.Model(), &QAbstractItemModel::rowsInserted);
        // No event loop runs between these calls, so all 500 lines belong to one turn. The model
        // must still be empty right after the loop and then receive them in a single insert.
        for (int line = 0; line < 500; ++line)
            protocol.Append(
                QStringLiteral("N%1.jpg HTTP/1.1 404 Not Found").arg(line, 8, 10, QLatin1Char('0')),
                QColor(255, 0, 255));
        QCOMPARE(protocol.Model().rowCount(), 0); // not yet: hidden, the turn goes on
        QTRY_COMPARE(protocol.Model().rowCount(), 500);
        QCOMPARE(inserted.size(), 1);

        protocol.show();
        QVERIFY(QTest::qWaitForWindowExposed(&protocol));
        QScrollBar *bar = protocol.Lines->verticalScrollBar();
        QTRY_COMPARE(bar->value(), bar->maximum()); // opened at the end
        protocol.Append(QStringLiteral("Ende: heute"), QColor());
        QTRY_COMPARE(protocol.Model().rowCount(), 501);
        QTRY_COMPARE(bar->value(), bar->maximum()); // followed
        // Leaves the end of the list, which is what tells the view to stop following. The next
        // line must then be added without moving the bar.
        bar->setValue(10);                          // the user reads further up
        protocol.Append(QStringLiteral("Start: heute"), QColor());
        QTRY_COMPARE(protocol.Model().rowCount(), 502);
        // The row is already in the model, but a scroll could still follow it in a later turn. The
        // short wait gives it the chance to show before the position is compared.
        QTest::qWait(20);
        QCOMPARE(bar->value(), 10); // left where the user is

        // Copy takes the selected lines in their order, else all.
        protocol.Lines->selectionModel()->select(protocol.Model().index(3), QItemSelectionModel::Select);
        // Row 3 was selected before row 1. The expected text has row 1 first, so the copy goes by
        // row and not by the order of selecting. Rows and image numbers agree here because the
        // lines start at 0.
        protocol.Lines->selectionModel()->select(protocol.Model().index(1), QItemSelectionModel::Select);
        protocol.Copylines();
        QCOMPARE(
            QApplication::clipboard()->text(),
            QStringLiteral("N00000001.jpg HTTP/1.1 404 Not Found\nN00000003.jpg HTTP/1.1 404 Not Found"));
    }

    // The rows pair the number of connections with the moment of the close. Before the first
    // answer the requests are just waiting, while after the headers a body may already be on its
    // way and has to be broken off.
    void closingDuringARunEndsTheRunFirst_data() {
        QTest::addColumn<int>("connections");
        QTest::addColumn<bool>("afterhead"); // the close comes as the first HEAD is answered
        QTest::newRow("one connection, the HEAD under way") << 1 << false;
        QTest::newRow("four connections, three of them ahead, the requests under way") << 4 << false;
        QTest::newRow("one connection, right after the HEAD, before the GET") << 1 << true;
        QTest::newRow("four connections, right after the first answer's headers") << 4 << true;
    }
    void closingDuringARunEndsTheRunFirst() {
        // Either every answer waits 3 s, or every body would trickle for 4.5 s.
        QFETCH(int, connections);
        QFETCH(bool, afterhead);
        Scriptedserver server;
        Answer answer = Answer::Image(Jpegofsize(9000));
        if (afterhead) {
            // 9000 bytes in pieces of 100 make 90 pieces, and at 50 ms each they take 4.5 s. That
            // is longer than the 2.5 s in which the window must have closed, so waiting for the
            // body would fail the test.
            answer.tricklems = 50;
            answer.tricklebytes = 100;
        } else {
            answer.delayms = 3000;
        }
        for (const char *name : {"N00000001.jpg", "N00000002.jpg", "N00000003.jpg", "N00000004.jpg"})
            server.Serve(QStringLiteral("/raw/") + QLatin1String(name), answer);
        Hookedwindow window;
        Teinstellungsformular settings(&window);
        Pointat(window, settings, server, 5);
        settings.setValueInt(Number::Verbindungen, connections);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool refused = false;
        if (afterhead)
            window.onstatus2 = [&](const QString &text) {
                // The check on refused lets the hook close once only, although the caption changes
                // again later. The prefix picks the caption that follows the HEAD's answer;
                // close() then runs in the middle of the run's own call.
                if (text.startsWith(QStringLiteral("Downloadgröße")) && !refused)
                    refused = !window.close();
            };

        window.Downloadtelebutclick(Camera::Nac);
        if (!afterhead) {
            // The HEAD of number 1 is under way, and with more connections those of the next ones.
            QTRY_COMPARE(server.Requests().size(), connections);
            // close() returns false while a run is active: it asks the run to stop and the window
            // stays open. The real close follows by itself when the run has ended, without a
            // second call from here.
            refused = !window.close();
        }
        QTRY_VERIFY(refused);                                // the close waits for the run
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 2500); // long before the server would answer
        QVERIFY(!window.Running());
        if (!afterhead)
            QCOMPARE(server.Requests().size(), connections); // no further number was begun
        // One connection closes between HEAD and GET; with more, the one GET is aborted.
        for (const Scriptedserver::Request &request : server.Requests())
            QVERIFY2(connections > 1 || request.method != "GET" || !request.path.endsWith("N00000001.jpg"),
                     request.head.constData());
        for (const char *name : {"N00000001.jpg", "N00000002.jpg", "N00000003.jpg", "N00000004.jpg"})
            QVERIFY(!m_folder->Exists(QStringLiteral("Bilder/") + QLatin1String(name)));
        const QByteArray erg = m_folder->Read("Orbelin Image Downloader/" + Ergfilename());
        // The number being worked on gets a line saying that it was broken off, and the end line
        // is written as in a normal run. Numbers whose requests had been sent ahead leave no line.
        QVERIFY2(erg.contains("N00000001.jpg Anfrage abgebrochen\r\n"), erg.constData());
        QVERIFY2(erg.contains("\r\nEnde: "), erg.constData());
        QVERIFY2(!erg.contains("N00000002.jpg"), erg.constData()); // no further number was begun
    }

    void aFailedCloseShowsTheErrorThenCloses() {
        Torbelindownloader window;
        Recordingdialogs boxes;
        window.Usedialogs(boxes);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Runs().Protocol(QStringLiteral("eine Zeile"));
        // A folder where the protocol file should go.
        const QString erg = Programfolders().Settingsfolder + Ergfilename();
        // A directory with the protocol file's name makes writing that file fail on any platform
        // and without changing access rights.
        QVERIFY(QDir().mkpath(erg));
        window.close();
        QTRY_VERIFY(!window.isVisible());
        // The error is told once and does not keep the window open. The box must name the full
        // path, so that the user can see which file could not be written.
        QCOMPARE(boxes.Told(Recordingdialogs::Box::Error).size(), 1);
        QVERIFY2(boxes.Told(Recordingdialogs::Box::Error).value(0).contains(erg),
                 qPrintable(boxes.Told(Recordingdialogs::Box::Error).value(0)));
        // The placement was saved all the same.
        QVERIFY(
            m_folder->Read("Orbelin Image Downloader/" + Inifilename()).startsWith("[Orbelindownloader]"));
    }

    void historyListsLeaveTheBoxTextAlone() {
        Teinstellungsformular settings;
        settings.setUrltext(QStringLiteral("typed/"));
        settings.Urllist().insert(0, QStringLiteral("first/"));
        QCOMPARE(settings.Urltext(), QStringLiteral("typed/"));
        // A combo box normally makes the first item inserted into an empty list the current one
        // and takes over its text. The history list must prevent that, or it would overwrite what
        // the user has typed.
        QCOMPARE(settings.Url->currentIndex(), -1);
        settings.Urllist().insert(1, QStringLiteral("second/"));
        settings.Url->setCurrentIndex(1);
        settings.setUrltext(QStringLiteral("second/"));
        // Removes the entry that is current at this moment. The box would normally move to a
        // neighbour and show its text, so the typed URL has to be kept against that.
        settings.Urllist().removeAt(1);
        QCOMPARE(settings.Urltext(), QStringLiteral("second/"));
        settings.Comboboxupdate();
        // Comboboxupdate() puts the box's text at the head of the history, which brings second/
        // back in front of first/. The earlier text typed/ is not there, since setting the text
        // alone does not enter it.
        QCOMPARE(settings.Urllist().items(), (QStringList{"second/", "first/"}));
        QCOMPARE(settings.Urltext(), QStringLiteral("second/"));
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots as tests.
// The moc include after it is required because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(Windowstest)
#include "tst_windows.moc"
