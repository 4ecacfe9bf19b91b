#pragma once
#include <QChar>
#include <QString>

// Small text helpers used program-wide. Positions count from 1, 0 means "not found".

// Position of the last occurrence of sub in text; 0 when sub does not occur or is longer.
int Lastpos(const QString &sub, const QString &text);

// Last character of text. Throws Error("String ist leer") on an empty text.
QChar Lastchar(const QString &text);

bool Islastchar(const QString &text, QChar c);

// text with c appended unless it already ends with c; an empty text gives c alone.
// Gives folders their trailing separator and server addresses their trailing "/".
QString Appendchar(const QString &text, QChar c);

// Strict integer conversion: an optional sign and decimal digits within 32-bit range.
// Anything else (blanks, hex, trailing letters, overflow) does not convert.
bool Strtoint(const QString &text, int &value);
