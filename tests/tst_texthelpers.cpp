#include "base/Addresses.h"
#include "base/Error.h"
#include "base/Texthelpers.h"

#include <QTest>

class Texthelperstest : public QObject {
    Q_OBJECT
private slots:
    void lastpos_data() {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("the last of two slashes in a/b/ is at 4") << "/"
                                                                 << "a/b/" << 4;
        QTest::newRow("the slash in a/b is at 2") << "/"
                                                  << "a/b" << 2;
        QTest::newRow("no slash in ab gives 0") << "/"
                                                << "ab" << 0;
        QTest::newRow("a text of one character equal to sub gives 1") << "x"
                                                                      << "x" << 1;
        QTest::newRow("sub longer than the text gives 0") << "abc"
                                                          << "ab" << 0;
        QTest::newRow("a longer sub is found at its last place") << "ab"
                                                                 << "abxab" << 4;
        QTest::newRow("overlapping matches give the last start") << "aa"
                                                                 << "aaa" << 2;
        QTest::newRow("an empty text holds nothing") << "/"
                                                     << "" << 0;
    }
    void lastpos() {
        QFETCH(QString, sub);
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(Lastpos(sub, text), position);
    }

    void lastcharOfEmptyTextFails() {
        try {
            Lastchar(QString());
            QFAIL("no error raised");
        } catch (const Error &error) {
            QCOMPARE(error.message(), QStringLiteral("String ist leer"));
        }
        QVERIFY_THROWS_EXCEPTION(Error, Islastchar(QString(), u'/'));
        QCOMPARE(Lastchar(QStringLiteral("abc")), QChar(u'c'));
        QVERIFY(Islastchar(QStringLiteral("D:/Bilder/"), u'/'));
        QVERIFY(!Islastchar(QStringLiteral("D:/Bilder"), u'/'));
    }

    void appendchar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("an empty text gives the separator alone") << ""
                                                                 << "/";
        QTest::newRow("a folder with its separator stays unchanged") << "/home/bilder/"
                                                                     << "/home/bilder/";
        QTest::newRow("a folder without separator gets one") << "/home/bilder"
                                                             << "/home/bilder/";
        QTest::newRow("a text of only the separator stays") << "/"
                                                            << "/";
    }
    void appendchar() {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(Appendchar(text, u'/'), result);
    }

    void strtoint_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("value");
        QTest::newRow("eight digits with leading zeros") << "00012345" << true << 12345;
        QTest::newRow("a plus sign") << "+7" << true << 7;
        QTest::newRow("a minus sign") << "-12" << true << -12;
        QTest::newRow("the largest 32-bit number") << "2147483647" << true << 2147483647;
        QTest::newRow("the smallest 32-bit number") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("one past the largest does not convert") << "2147483648" << false << 0;
        QTest::newRow("a suffix after the digits does not convert") << "00000012_b" << false << 0;
        QTest::newRow("letters do not convert") << "0000abc" << false << 0;
        QTest::newRow("an empty text does not convert") << "" << false << 0;
        QTest::newRow("a sign alone does not convert") << "-" << false << 0;
        QTest::newRow("a leading blank does not convert") << " 5" << false << 0;
        QTest::newRow("hexadecimal does not convert") << "0x1A" << false << 0;
        QTest::newRow("a very long run of digits does not convert")
            << "99999999999999999999999" << false << 0;
    }
    void strtoint() {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(int, value);
        int result = -999;
        QCOMPARE(Strtoint(text, result), converts);
        if (converts)
            QCOMPARE(result, value);
        else
            QCOMPARE(result, -999);
    }

    void pastedAddresses_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("directory");
        const QString dir = QStringLiteral("https://images.example.org/raw/orbJPGFullS05/");
        QTest::newRow("a directory stays") << dir << dir;
        QTest::newRow("a directory without its slash stays") << dir.chopped(1) << dir.chopped(1);
        QTest::newRow("an Apache sort link") << dir + "?C=M;O=D" << dir;
        QTest::newRow("a token") << dir + "?token=abc" << dir;
        QTest::newRow("a fragment") << dir + "#top" << dir;
        QTest::newRow("a page name") << dir + "index.html" << dir;
        QTest::newRow("a page name in capitals with a query") << dir + "INDEX.HTM?x=1" << dir;
        QTest::newRow("a script") << dir + "list.php" << dir;
        QTest::newRow("an image name is no page") << dir + "N00000001.jpg" << dir + "N00000001.jpg";
        QTest::newRow("a host alone keeps its name") << "http://mirror.example.html"
                                                     << "http://mirror.example.html";
        QTest::newRow("user and password stay") << "http://u:p@h.example/raw/?C=N"
                                                << "http://u:p@h.example/raw/";
    }
    void pastedAddresses() {
        QFETCH(QString, pasted);
        QFETCH(QString, directory);
        QCOMPARE(Directoryaddress(pasted), directory);
    }

    void movedDirectories_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("directory"); // empty: no move
        QTest::newRow("http to https") << "https://h.example/raw/S05/N1.jpg"
                                       << "https://h.example/raw/S05/";
        QTest::newRow("another host") << "http://mirror.example/raw/S05/N1.jpg"
                                      << "http://mirror.example/raw/S05/";
        QTest::newRow("another port") << "http://h.example:8080/raw/S05/N1.jpg"
                                      << "http://h.example:8080/raw/S05/";
        QTest::newRow("another path is no move") << "https://h.example/login"
                                                 << "";
        QTest::newRow("the same place with its default port is no move")
            << "http://h.example:80/raw/S05/N1.jpg"
            << "";
        QTest::newRow("no web address") << "ftp://h.example/raw/S05/N1.jpg"
                                        << "";
    }
    void movedDirectories() {
        QFETCH(QString, location);
        QFETCH(QString, directory);
        QCOMPARE(
            Moveddirectory(QStringLiteral("http://h.example/raw/S05/N1.jpg"), location).value_or(QString()),
            directory);
    }

    void nextDirectories_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("next"); // empty: none
        QTest::newRow("a numbered directory") << "http://h.example/raw/orbJPGFullS09/"
                                              << "http://h.example/raw/orbJPGFullS10/";
        QTest::newRow("its digits kept") << "http://h.example/raw/S007/"
                                         << "http://h.example/raw/S008/";
        QTest::newRow("one digit more when needed") << "http://h.example/raw/S99/"
                                                    << "http://h.example/raw/S100/";
        QTest::newRow("a directory of digits alone") << "http://h.example/2026/"
                                                     << "http://h.example/2027/";
        QTest::newRow("no digits at its end") << "http://h.example/raw/S09a/"
                                              << "";
        QTest::newRow("the host's port is no directory") << "http://h.example:8642/"
                                                         << "";
        QTest::newRow("no directory address") << "http://h.example/raw/S09"
                                              << "";
    }
    void nextDirectories() {
        QFETCH(QString, url);
        QFETCH(QString, next);
        QCOMPARE(Nextdirectory(url).value_or(QString()), next);
    }

    void webAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://127.0.0.1:8642/raw/" << true;
        QTest::newRow("https in capitals") << "HTTPS://images.example.org/raw/" << true;
        QTest::newRow("a number typed into the box") << "640" << false;
        QTest::newRow("a host without a scheme") << "images.example.org/raw/" << false;
        QTest::newRow("ftp") << "ftp://images.example.org/raw/" << false;
        QTest::newRow("a scheme without a host") << "http:///raw/" << false;
    }
    void webAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QCOMPARE(Webaddress(url), web);
    }

    void passwordsAreHidden_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an address with user and password") << "URL: http://anna:geheim@h.example/raw/"
                                                           << "URL: http://anna:***@h.example/raw/";
        QTest::newRow("inside an error text, twice")
            << "Error transferring https://a:b@h/x.jpg - see https://c:d@h/"
            << "Error transferring https://a:***@h/x.jpg - see https://c:***@h/";
        QTest::newRow("a user without a password stays") << "http://anna@h.example/"
                                                         << "http://anna@h.example/";
        QTest::newRow("a port is no password") << "http://h.example:8642/raw/"
                                               << "http://h.example:8642/raw/";
    }
    void passwordsAreHidden() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Hidepasswords(text), shown);
    }
};

QTEST_APPLESS_MAIN(Texthelperstest)
#include "tst_texthelpers.moc"
