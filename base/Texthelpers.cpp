/*
 * Searches and extends text by its last characters and converts text to integers without accepting
 * partial matches.
 */
#include "base/Texthelpers.h"

#include "base/Error.h"

#include <limits>

int Lastpos(const QString &sub, const QString &text) {
    if (sub.size() > text.size())
        return 0;
    // Runs backwards so the first hit is the last occurrence: "/" in "a/b/c" is found at index 3
    // and gives 4.
    for (qsizetype i = text.size() - sub.size(); i >= 0; --i) {
        if (QStringView(text).mid(i, sub.size()) == sub)
            return int(i) + 1;
    }
    return 0;
}

QChar Lastchar(const QString &text) {
    if (text.isEmpty())
        throw Error(QStringLiteral("String ist leer"));
    return text.back();
}

bool Islastchar(const QString &text, QChar c) {
    return Lastchar(text) == c;
}

QString Appendchar(const QString &text, QChar c) {
    // Tested first because Islastchar throws on an empty text.
    if (text.isEmpty())
        return QString(c);
    if (Islastchar(text, c))
        return text;
    return text + c;
}

// On failure value is left unchanged.
bool Strtoint(const QString &text, int &value) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return false;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        magnitude = magnitude * 10 + (ch - u'0');
        // Checking after each digit keeps magnitude from overflowing. The limit is 2147483648, so
        // that -2147483648 converts; the same number without a minus fails the check below.
        if (magnitude > qint64(1) << 31)
            return false;
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max())
        return false;
    value = int(result);
    return true;
}
