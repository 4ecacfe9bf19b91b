#include "base/Files.h"
#include "base/Folders.h"
#include "support/Filesizelimit.h"
#include "support/Tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

namespace {
// What remains in a folder, hidden files included.
QStringList Entries(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
QByteArray Bytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}
} // namespace

class Filestest : public QObject {
    Q_OBJECT
    using Writer = std::function<void(const QString &path, const QByteArray &bytes)>;

private slots:
    void aFailingDiskLeavesTheOldFile_data() {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<bool>("old"); // an old file is there to be replaced
        const Writer save = [](const QString &path, const QByteArray &bytes) { Savebytes(path, bytes); };
        const Writer lines = [](const QString &path, const QByteArray &bytes) {
            Writelines(path, QString::fromLatin1(bytes.toHex()).split(u'a'));
        };
        QTest::newRow("bytes over an old file") << save << true;
        QTest::newRow("bytes as a new file") << save << false;
        QTest::newRow("lines over an old file") << lines << true;
    }
    void aFailingDiskLeavesTheOldFile() {
        QFETCH(Writer, writer);
        QFETCH(bool, old);
        Tempfolder folder;
        const QByteArray before = "the old content\r\n";
        if (old)
            folder.Write("file.ini", before);
        QString message;
        {
            // 4096 bytes land, the rest is refused: the short file must not take the name.
            Filesizelimit limit(4096);
            try {
                writer(folder("file.ini"), Bytes(7821));
            } catch (const std::exception &error) {
                message = QString::fromUtf8(error.what());
            }
        }
        QCOMPARE(message,
                 "Die Datei " + folder("file.ini") + " kann nicht geschrieben werden: Die Datei ist zu groß");
        QCOMPARE(Entries(folder.path()), old ? QStringList{"file.ini"} : QStringList{});
        if (old)
            QCOMPARE(folder.Read("file.ini"), before);
    }

    void aFailingCopyKeepsTheBackup() {
        Tempfolder folder;
        folder.Write("file.ini", Bytes(9000));
        folder.Write("file.bak", "good backup");
        {
            Filesizelimit limit(4096);
            QVERIFY(!Copyreplacing(folder("file.ini"), folder("file.bak")));
        }
        QCOMPARE(folder.Read("file.bak"), QByteArray("good backup"));
        QCOMPARE(Entries(folder.path()), (QStringList{"file.bak", "file.ini"}));
        QVERIFY(Copyreplacing(folder("file.ini"), folder("file.bak")));
        QCOMPARE(folder.Read("file.bak"), Bytes(9000));
    }

    void aReplacedFileKeepsItsPermissions() {
        Tempfolder folder;
        folder.Write("file.ini", "old");
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(folder("file.ini"), mode));
        Savebytes(folder("file.ini"), "new");
        QCOMPARE(folder.Read("file.ini"), QByteArray("new"));
        // Group and others: what the old file had, not the usual read rights of a new file.
        QCOMPARE(QFile::permissions(folder("file.ini")) & 0x0077, mode & 0x0077);
    }

    // The settings folder's files hold addresses with their passwords: readable by the owner
    // alone, whatever they were; elsewhere a file keeps what it had.
    void theSettingsFolderIsTheOwnersAlone_data() {
        QTest::addColumn<bool>("settingsfolder");
        QTest::addColumn<bool>("old"); // an old file readable by all is replaced
        QTest::newRow("a new settings file") << true << false;
        QTest::newRow("an old settings file readable by all") << true << true;
        QTest::newRow("a file elsewhere keeps its rights") << false << true;
    }
    void theSettingsFolderIsTheOwnersAlone() {
        QFETCH(bool, settingsfolder);
        QFETCH(bool, old);
        Tempfolder folder;
        QVERIFY(QDir().mkpath(folder("settings")));
        const QString saved = Programfolders().Settingsfolder;
        Programfolders().Settingsfolder = folder("settings/");
        const QString path = settingsfolder ? folder("settings/orbelindownloader.ini") : folder("other.ini");
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther;
        if (old) {
            folder.Write(settingsfolder ? "settings/orbelindownloader.ini" : "other.ini", "old");
            QVERIFY(QFile::setPermissions(path, everyone));
        }
        Savebytes(path, "url=http://user:secret@host/");
        Copyreplacing(path, path + QStringLiteral(".bak"));
        Programfolders().Settingsfolder = saved;
        const auto expected = settingsfolder ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : everyone;
        QCOMPARE(QFile::permissions(path) & 0x0077, expected & 0x0077);
        if (settingsfolder)
            QCOMPARE(QFile::permissions(path + QStringLiteral(".bak")) & 0x0077, expected & 0x0077);
    }

    void anUnfinishedFileLeavesNothing() {
        Tempfolder folder;
        folder.Write("image.jpg", "old");
        {
            Safefile file(folder("image.jpg"));
            file.Write("half of a");
            QCOMPARE(Entries(folder.path()).size(), 2); // the hidden temporary file beside it
        }
        QCOMPARE(Entries(folder.path()), QStringList{"image.jpg"});
        QCOMPARE(folder.Read("image.jpg"), QByteArray("old"));
    }

    void leftoversOfAKilledProgramAreRemoved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("old"); // last changed before the moment
        QTest::addColumn<bool>("removed");
        QTest::newRow("an image's old temporary file") << ".N00000042.jpg.a1B2c3.tmp" << true << true;
        QTest::newRow("the settings file's old temporary file")
            << ".orbelindownloader.ini.ZZZZZZ.tmp" << true << true;
        QTest::newRow("a temporary file of this program run stays")
            << ".N00000042.jpg.a1B2c3.tmp" << false << false;
        QTest::newRow("an image stays") << "N00000042.jpg" << true << false;
        QTest::newRow("a hidden file of another pattern stays") << ".hidden.tmp" << true << false;
        QTest::newRow("five random letters are another pattern") << ".N1.jpg.abcde.tmp" << true << false;
        QTest::newRow("a sign in the random part is another pattern")
            << ".N1.jpg.abc-de.tmp" << true << false;
        QTest::newRow("another ending stays") << ".N1.jpg.abcdef.tmp.bak" << true << false;
    }
    void leftoversOfAKilledProgramAreRemoved() {
        QFETCH(QString, name);
        QFETCH(bool, old);
        QFETCH(bool, removed);
        Tempfolder folder;
        folder.Write(name, "x");
        folder.Makefolder(".folder.abcdef.tmp"); // a folder of the pattern is never removed
        const QDateTime moment = QDateTime::currentDateTime();
        QFile file(folder(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(moment.addSecs(old ? -3600 : 3600), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(Removeleftovers(folder.path(), moment), removed ? 1 : 0);
        QCOMPARE(folder.Exists(name), !removed);
        QVERIFY(folder.Exists(".folder.abcdef.tmp"));
    }

    // Two programs with settings of their own on one download folder: the second one's start
    // passes by the file the first one still writes, however old, and takes it once it is let go.
    void aTemporaryFileSomeProgramHoldsIsNoLeftover() {
        Tempfolder folder;
        auto file = std::make_unique<Safefile>(folder("N00000042.jpg"));
        file->Write("arriving");
        const QStringList temporary = Entries(folder.path());
        QCOMPARE(temporary.size(), 1);
        const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
        QCOMPARE(Removeleftovers(folder.path(), later), 0);
        file->Write(" and on");
        file->Commit();
        QCOMPARE(folder.Read("N00000042.jpg"), QByteArray("arriving and on"));

        // A killed program's file is held by nobody: removed.
        file = std::make_unique<Safefile>(folder("N00000043.jpg"));
        const QString left = Entries(folder.path()).filter(".tmp").value(0);
        QVERIFY(QFile::copy(folder(left), folder(left + ".copy")));
        file.reset();
        QVERIFY(QFile::rename(folder(left + ".copy"), folder(left)));
        QCOMPARE(Removeleftovers(folder.path(), later), 1);
        QCOMPARE(Entries(folder.path()), QStringList{"N00000042.jpg"});
    }

    void foldersAreMadeAndTakenBack() {
        Tempfolder folder;
        folder.Makefolder("a");
        const QStringList created = Makefolder(folder("a/b/c/"));
        QCOMPARE(created, (QStringList{folder("a/b"), folder("a/b/c")}));
        QVERIFY(QFileInfo(folder("a/b/c")).isDir());
        QVERIFY(Makefolder(folder("a/b/c/")).isEmpty());
        folder.Write("a/b/keep.txt");
        Removecreated(created); // c is empty and goes; b holds a file and stays
        QVERIFY(!folder.Exists("a/b/c"));
        QVERIFY(folder.Exists("a/b/keep.txt"));
    }

    void aFolderThatCannotBeMadeIsNamed() {
        Tempfolder folder;
        folder.Write("plain", "a file where a folder should be");
        try {
            Makefolder(folder("plain/sub/"));
            QFAIL("no error raised");
        } catch (const std::exception &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     "Der Ordner " + folder("plain/sub") +
                         " kann nicht angelegt werden: Ein Teil des Pfades ist kein Ordner");
        }
    }
};

QTEST_GUILESS_MAIN(Filestest)
#include "tst_files.moc"
