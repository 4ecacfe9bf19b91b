#pragma once
#include <QLocale>
#include <QString>

// The number a numeric field's text stands for: read in the locale's number format with its
// thousands separators ignored; 0 when the text is empty or not a number.
double Numbervalue(const QString &text, const QLocale &locale = QLocale());

// value truncated toward zero to a 32-bit integer; values beyond the range saturate.
int Truncateint(double value);

// Shortest decimal form with up to digits significant digits, without thousands separators;
// a whole number has no decimal separator ("1000"), other numbers use the locale's.
QString Generalformat(double value, int digits, const QLocale &locale = QLocale());
