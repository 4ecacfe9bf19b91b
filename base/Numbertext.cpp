/*
 * Converts between numbers and their text in a given locale, and narrows doubles to int.
 */
#include "base/Numbertext.h"

#include <cmath>
#include <limits>

double Numbervalue(const QString &text, const QLocale &locale) {
    QString digits = text.trimmed();
    // Where "." groups and "," is the decimal separator, "1.234,5" becomes "1234,5" and reads as
    // 1234.5.
    digits.remove(locale.groupSeparator());
    if (locale.groupSeparator() == QString(QChar(0x00A0))) // also the plain blank typed for it
        digits.remove(u' ');
    bool ok = false;
    const double value = locale.toDouble(digits, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int Truncateint(double value) {
    const double whole = std::trunc(value);
    // Compared before the cast, since converting a double beyond int's range is undefined; 3e9
    // gives 2147483647.
    if (whole >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(whole);
}

QString Generalformat(double value, int digits, const QLocale &locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', digits);
}
