/*
 * Searches received bytes for two fixed pieces of markup by plain comparison, without parsing
 * HTML. Collectlinks needs the whole page at once, while Htmlscan takes a body in consecutive
 * parts and carries its last bytes from one Feed to the next.
 */
#include "download/Pagescan.h"

#include <algorithm>
#include <cstring>

QStringList Collectlinks(const QByteArray &page, int capacity, qsizetype &found) {
    static constexpr QByteArrayView marker = "<A HREF=\"";
    // The copy has the same length as the page, so offsets found in it also cut the link from the
    // page in its original spelling.
    const QByteArray upper = page.toUpper(); // ASCII letters only, as the links are matched
    QStringList links;
    found = 0;
    for (qsizetype d = upper.indexOf(marker); d >= 0; d = upper.indexOf(marker, d + marker.size())) {
        const qsizetype start = d + marker.size();
        const qsizetype f = upper.indexOf('"', start);
        if (f < 0)
            break; // no closing quote: no further link can close either
        if (!QByteArrayView(upper).sliced(start, f - start).endsWith(".JPG"))
            continue;
        // Counted before the capacity test: three links with a capacity of 2 return two and set
        // found to 3.
        ++found;
        QByteArrayView link = QByteArrayView(page).sliced(start, f - start);
        while (link.startsWith("./"))
            link = link.sliced(2);
        if (links.size() < capacity)
            links << QString::fromLatin1(link);
    }
    return links;
}

namespace {
constexpr char Htmltag[] = "<HTML>";
// sizeof includes the terminating zero, so the length is 7 - 1 = 6.
constexpr qsizetype Taglength = sizeof(Htmltag) - 1;

bool Findtag(QByteArrayView bytes) {
    const char *data = bytes.data();
    for (qsizetype i = 0; i + Taglength <= bytes.size(); ++i) {
        // Looks only at places where a whole tag still fits: in 10 bytes from i = 0 these are the
        // 10 - 6 + 1 = 5 offsets 0 to 4, so bytes[i + k] stays in range.
        const void *open = std::memchr(data + i, '<', size_t(bytes.size() - Taglength + 1 - i));
        if (!open)
            return false;
        i = static_cast<const char *>(open) - data;
        qsizetype k = 1;
        while (k < Taglength) {
            char c = bytes[i + k];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c != Htmltag[k])
                break;
            ++k;
        }
        if (k == Taglength)
            return true;
    }
    return false;
}
} // namespace

// Once the tag is found, later parts are ignored. The tail keeps at most five bytes, and a shorter
// part is joined to the old tail, so a tag arriving byte by byte is still seen: "<HTML" and then
// ">".
void Htmlscan::Feed(QByteArrayView part) {
    if (m_found || part.isEmpty())
        return;
    // A tag split across parts lies within the tail before the border and the first bytes
    // after it.
    const QByteArray border = m_tail + part.first(std::min(part.size(), Taglength - 1)).toByteArray();
    m_found = Findtag(border) || Findtag(part);
    if (part.size() >= Taglength - 1)
        m_tail = part.last(Taglength - 1).toByteArray();
    else
        m_tail = QByteArray(m_tail + part.toByteArray()).right(Taglength - 1);
}
