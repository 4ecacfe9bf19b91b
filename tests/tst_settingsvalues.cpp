#include "base/Numbertext.h"
#include "settings/Plainsettings.h"

#include <QDir>
#include <QTest>

namespace {
QStringList Numbered(int count, const QString &prefix = QStringLiteral("e")) {
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << prefix + QString::number(i);
    return texts;
}
} // namespace

class Settingsvaluestest : public QObject {
    Q_OBJECT
private slots:
    void comboboxupdate_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a text already in the list, in another letter case, changes nothing")
            << QStringList{"http://a/", "HTTP://B/"} << "http://b/" << QStringList{"http://a/", "HTTP://B/"};
        QTest::newRow("a new text becomes the first entry")
            << QStringList{"x"} << "new" << QStringList{"new", "x"};
        QTest::newRow("a new text in a full list pushes out the tenth entry")
            << Numbered(10) << "new" << (QStringList{"new"} + Numbered(9));
        QTest::newRow("a loaded list of 15 is cut to its first ten after the new text")
            << Numbered(15) << "new" << (QStringList{"new"} + Numbered(9));
        QTest::newRow("a loaded list of 15 holding the text is cut to its first ten")
            << Numbered(15) << "E12" << Numbered(10);
        QTest::newRow("an empty text is an entry like any other")
            << QStringList{"a"} << "" << QStringList{"", "a"};
    }
    void comboboxupdate() {
        QFETCH(QStringList, list);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        Plainsettings settings;
        settings.Urllist().assign(list);
        settings.setUrltext(text);
        settings.Verzeichnislist().assign(list);
        settings.setVerzeichnistext(text);
        settings.Comboboxupdate();
        QCOMPARE(settings.Urllist().items(), after);
        QCOMPARE(settings.Verzeichnislist().items(), after);
        QCOMPARE(settings.Urltext(), text); // taken as it stands, no separator appended
    }

    void normalize_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("urlAfter");
        QTest::addColumn<QString>("folderAfter");
        const QString sep = QDir::separator();
        // An empty folder stays empty: the separator alone would be the root folder.
        QTest::newRow("an empty address becomes the separator, an empty folder stays empty") << ""
                                                                                             << ""
                                                                                             << "/"
                                                                                             << "";
        QTest::newRow("texts with their separators stay") << "http://h/raw/"
                                                          << "/home/u/Bilder" + sep << "http://h/raw/"
                                                          << "/home/u/Bilder" + sep;
        QTest::newRow("texts without separators get them") << "http://h/raw"
                                                           << "/home/u/Bilder"
                                                           << "http://h/raw/"
                                                           << "/home/u/Bilder" + sep;
    }
    void normalize() {
        QFETCH(QString, url);
        QFETCH(QString, folder);
        QFETCH(QString, urlAfter);
        QFETCH(QString, folderAfter);
        Plainsettings settings;
        settings.setUrltext(url);
        settings.setVerzeichnistext(folder);
        settings.Normalize();
        QCOMPARE(settings.Urltext(), urlAfter);
        QCOMPARE(settings.Verzeichnistext(), folderAfter);
        QVERIFY(settings.Urllist().items().isEmpty()); // Normalize does not touch the lists
    }

    void defaultsOfThePlainSettings() {
        Plainsettings settings;
        QCOMPARE(settings.ValueInt(Number::Telestart), 0);
        QCOMPARE(settings.ValueInt(Number::Kleiner), 6);
        QCOMPARE(settings.ValueInt(Number::Groesser), 200);
        QCOMPARE(settings.ValueInt(Number::Timeout), 1000);
        QVERIFY(!settings.Urlmapticked());
    }

    void numbervalue_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("whole");
        QTest::newRow("a plain whole number") << "de_DE"
                                              << "12345" << 12345.0 << 12345;
        QTest::newRow("German thousands separators are ignored") << "de_DE"
                                                                 << "1.000.000" << 1e6 << 1000000;
        QTest::newRow("the German decimal comma") << "de_DE"
                                                  << "2,75" << 2.75 << 2;
        QTest::newRow("English thousands separators are ignored") << "en_US"
                                                                  << "1,000" << 1000.0 << 1000;
        QTest::newRow("the English decimal point") << "en_US"
                                                   << "2.5" << 2.5 << 2;
        QTest::newRow("negative numbers truncate toward zero") << "en_US"
                                                               << "-2.9" << -2.9 << -2;
        QTest::newRow("an empty text is 0") << "de_DE"
                                            << "" << 0.0 << 0;
        QTest::newRow("letters are 0") << "de_DE"
                                       << "abc" << 0.0 << 0;
        QTest::newRow("a number with letters after it is 0") << "de_DE"
                                                             << "12abc" << 0.0 << 0;
        QTest::newRow("blanks around the number are allowed") << "de_DE"
                                                              << " 42 " << 42.0 << 42;
        QTest::newRow("beyond 32 bits the whole number saturates")
            << "en_US"
            << "99999999999" << 99999999999.0 << 2147483647;
        QTest::newRow("below 32 bits the whole number saturates")
            << "en_US"
            << "-99999999999" << -99999999999.0 << int(-2147483647 - 1);
    }
    void numbervalue() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(int, whole);
        const QLocale userLocale(locale);
        QCOMPARE(Numbervalue(text, userLocale), value);
        QCOMPARE(Truncateint(Numbervalue(text, userLocale)), whole);
    }

    void generalformat_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("a whole number has no decimal separator") << "de_DE" << 1000.0 << 15 << "1000";
        QTest::newRow("no thousands separators") << "en_US" << 1234567.0 << 15 << "1234567";
        QTest::newRow("a fraction uses the German comma") << "de_DE" << 2.5 << 15 << "2,5";
        QTest::newRow("a fraction uses the English point") << "en_US" << 2.5 << 15 << "2.5";
        QTest::newRow("eight significant digits round") << "en_US" << 1.234567891 << 8 << "1.2345679";
        QTest::newRow("a negative number") << "en_US" << -7.0 << 15 << "-7";
    }
    void generalformat() {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(Generalformat(value, digits, QLocale(locale)), text);
    }
};

QTEST_APPLESS_MAIN(Settingsvaluestest)
#include "tst_settingsvalues.moc"
