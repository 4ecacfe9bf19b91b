#include "base/Folders.h"
#include "support/Tempfolder.h"

#include <QStandardPaths>
#include <QTest>

namespace {
const QString Program = QStringLiteral("orbelindownloader");
const QString Title = QStringLiteral("Orbelin Image Downloader");
const QStringList Names = {"orbelindownloader.ini", "orbelindownloader.list", "orbelindownloader.verz",
                           "orbelindownloader.erg"};
} // namespace

class Folderstest : public QObject {
    Q_OBJECT
private slots:
    void withoutRedirectionTheSettingsLiveUnderTalmor() {
        Tempfolder root;
        const Foldervalues values = Computefolders(root("prog/") + Program, root("config/"), root("docs/"));
        QCOMPARE(values.Settingsfolder, root("config/Talmor/"));
        QCOMPARE(values.Settingsfile, root("config/Talmor/orbelindownloader.ini"));
        QCOMPARE(values.Programfolder, root("prog/"));
        QCOMPARE(values.Documentsfolder, root("docs/"));
        QVERIFY(QFileInfo(root("config/Talmor")).isDir());
    }

    void redirection_data() {
        QTest::addColumn<QByteArray>("usethis");
        QTest::addColumn<QString>("settingsfolder"); // relative to the temporary root, or as is
        QTest::newRow("a Dir value gets the separator")
            << QByteArray("[Settingsdir]\nDir=%1data\n") << "data/";
        QTest::newRow("a Dir value ending with the separator gets no second one")
            << QByteArray("[Settingsdir]\nDir=%1data/\n") << "data/";
        QTest::newRow("an empty Dir value gives an empty settings folder")
            << QByteArray("[Settingsdir]\nDir=\n") << "";
        QTest::newRow("a missing Dir key gives an empty settings folder")
            << QByteArray("[Other]\nDir=x\n") << "";
    }
    void redirection() {
        QFETCH(QByteArray, usethis);
        QFETCH(QString, settingsfolder);
        Tempfolder root;
        root.Write("prog/usethis.ini", usethis.replace("%1", root.path().toUtf8()));
        const Foldervalues values = Computefolders(root("prog/") + Program, root("config/"), root("docs/"));
        const QString expected = settingsfolder.isEmpty() ? QString() : root(settingsfolder);
        QCOMPARE(values.Settingsfolder, expected);
        QCOMPARE(values.Settingsfile, expected + "orbelindownloader.ini");
        QVERIFY2(QFileInfo(root("config/Talmor")).isDir(), "the Talmor folder is created in any case");
    }

    void programNames_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("settingsfile");
        QTest::newRow("a name without extension") << "orbelindownloader"
                                                  << "Orbelindownloader"
                                                  << "orbelindownloader.ini";
        QTest::newRow(
            "a name with two dots is cut before the first for the title and at the last for the file")
            << "PicLoader.Beta.exe"
            << "Picloader"
            << "PicLoader.Beta.ini";
        QTest::newRow("upper-case letters after the first become lower case") << "ABC"
                                                                              << "Abc"
                                                                              << "ABC.ini";
    }
    void programNames() {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QFETCH(QString, settingsfile);
        Tempfolder root;
        QCOMPARE(Defaulttitle(root("progs/") + program), title);
        QCOMPARE(Computefolders(root("progs/") + program, root("c/"), root("d/")).Settingsfile,
                 root("c/Talmor/") + settingsfile);
    }

    void changefileextReplacesOnlyTheFileNamesExtension() {
        QCOMPARE(Changefileext(QStringLiteral("/a/b.ini"), QStringLiteral(".erg")),
                 QStringLiteral("/a/b.erg"));
        QCOMPARE(Changefileext(QStringLiteral("/a.d/prog"), QStringLiteral(".ini")),
                 QStringLiteral("/a.d/prog.ini"));
        QCOMPARE(Changefileext(QStringLiteral("x.y.z"), QStringLiteral(".bak")), QStringLiteral("x.y.bak"));
    }

    void registrationWritesTheProgramsKey() {
        Tempfolder root;
        Foldervalues values;
        values.Documentsfolder = root("docs/"); // not there yet, as in a new home
        Registerprogram(values, QStringLiteral("/opt/progs/PicLoader.Beta.exe"), QStringLiteral("Picloader"));
        QCOMPARE(root.Read("docs/Talmor.ini"),
                 QByteArray("[Talmor]\nPicloader=/opt/progs/PicLoader.Beta.exe\n"));
        // Another program's key stays; this program's key is replaced at the next start.
        Registerprogram(values, QStringLiteral("/opt/other"), QStringLiteral("Other"));
        Registerprogram(values, QStringLiteral("/new/PicLoader.Beta.exe"), QStringLiteral("Picloader"));
        QCOMPARE(root.Read("docs/Talmor.ini"),
                 QByteArray("[Talmor]\nPicloader=/new/PicLoader.Beta.exe\nOther=/opt/other\n"));
    }

    void registrationErrorsAreSwallowed() {
        Tempfolder root;
        root.Write("docs", "a file where the documents folder should be");
        Foldervalues values;
        values.Documentsfolder = root("docs/");
        Registerprogram(values, QStringLiteral("/p/x"), QStringLiteral("X"));
        QCOMPARE(root.Read("docs"), QByteArray("a file where the documents folder should be"));
    }

    void moves_data() {
        QTest::addColumn<QStringList>("old");      // files present in the settings folder
        QTest::addColumn<QStringList>("already");  // files present in the sub-folder
        QTest::addColumn<QStringList>("oldAfter"); // files left in the settings folder
        QTest::newRow("all present files move, missing ones are skipped")
            << QStringList{"orbelindownloader.ini", "orbelindownloader.erg"} << QStringList{}
            << QStringList{};
        QTest::newRow("a file present in both places stays in both")
            << QStringList{"orbelindownloader.ini", "orbelindownloader.list"}
            << QStringList{"orbelindownloader.ini"} << QStringList{"orbelindownloader.ini"};
        QTest::newRow("nothing to move leaves everything as it is")
            << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("the backup file is not moved")
            << QStringList{"orbelindownloader.bak", "orbelindownloader.verz"} << QStringList{}
            << QStringList{"orbelindownloader.bak"};
    }
    void moves() {
        QFETCH(QStringList, old);
        QFETCH(QStringList, already);
        QFETCH(QStringList, oldAfter);
        Tempfolder root;
        for (const QString &name : old)
            root.Write("Talmor/" + name, "old " + name.toUtf8());
        for (const QString &name : already)
            root.Write("Talmor/" + Title + "/" + name, "new " + name.toUtf8());
        Foldervalues values;
        values.Settingsfolder = root("Talmor/");
        values.Settingsfile = root("Talmor/orbelindownloader.ini");

        Movesettingsfiles(values, Names, Title, root("prog/") + Program);

        QCOMPARE(values.Settingsfolder, root("Talmor/" + Title + "/"));
        QCOMPARE(values.Settingsfile, root("Talmor/" + Title + "/orbelindownloader.ini"));
        QStringList left = QDir(root("Talmor")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left, oldAfter);
        for (const QString &name : old) {
            const QByteArray content = root.Read("Talmor/" + Title + "/" + name);
            if (already.contains(name))
                QCOMPARE(content, "new " + name.toUtf8());
            else if (Names.contains(name))
                QCOMPARE(content, "old " + name.toUtf8());
        }
    }

    void aSecondStartMovesNothing() {
        Tempfolder root;
        root.Write("Talmor/orbelindownloader.ini", "[A]\nk=1\n");
        Foldervalues first;
        first.Settingsfolder = root("Talmor/");
        Movesettingsfiles(first, Names, Title, Program);
        Foldervalues second;
        second.Settingsfolder = root("Talmor/");
        Movesettingsfiles(second, Names, Title, Program);
        QCOMPARE(second.Settingsfolder, first.Settingsfolder);
        QCOMPARE(root.Read("Talmor/" + Title + "/orbelindownloader.ini"), QByteArray("[A]\nk=1\n"));
        QVERIFY(!root.Exists("Talmor/orbelindownloader.ini"));
        QVERIFY(!root.Exists("Talmor/" + Title + "/" + Title));
    }

    void aFailedCopyKeepsTheOldFile() {
        Tempfolder root;
        root.Write("Talmor/orbelindownloader.ini", "[A]\nk=1\n");
        // A folder in the way of the copy's target makes the copy fail.
        root.Makefolder("Talmor/" + Title + "/orbelindownloader.list");
        root.Write("Talmor/orbelindownloader.list", "keep");
        Foldervalues values;
        values.Settingsfolder = root("Talmor/");
        Movesettingsfiles(values, Names, Title, Program);
        QCOMPARE(root.Read("Talmor/orbelindownloader.list"), QByteArray("keep"));
        QCOMPARE(root.Read("Talmor/" + Title + "/orbelindownloader.ini"), QByteArray("[A]\nk=1\n"));
    }

    void anUncreatableSubfolderLeavesTheValues() {
        Tempfolder root;
        root.Write("Talmor/" + Title, "a file in the way");
        root.Write("Talmor/orbelindownloader.ini", "[A]\n");
        Foldervalues values;
        values.Settingsfolder = root("Talmor/");
        values.Settingsfile = root("Talmor/orbelindownloader.ini");
        Movesettingsfiles(values, Names, Title, Program);
        QCOMPARE(values.Settingsfolder, root("Talmor/"));
        QCOMPARE(values.Settingsfile, root("Talmor/orbelindownloader.ini"));
        QVERIFY(root.Exists("Talmor/orbelindownloader.ini"));
    }

    void specialFoldersFollowTheUsersHome() {
        QStandardPaths::setTestModeEnabled(true);
        const QString config = Specialfolder(Specialkind::Appdata);
        QVERIFY(config.endsWith(QDir::separator()));
        QCOMPARE(config, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/");
        QCOMPARE(Specialfolder(Specialkind::Personal),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
    }
};

QTEST_APPLESS_MAIN(Folderstest)
#include "tst_folders.moc"
