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
};

QTEST_APPLESS_MAIN(Texthelperstest)
#include "tst_texthelpers.moc"
