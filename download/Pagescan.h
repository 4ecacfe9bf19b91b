#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// What the runs read in what a server sends beside images: the links of an index page, and
// the HTML tag that marks a body as a page rather than an image.

// The links of an index page that name JPEG files: the text between the double quotes after
// each "<A HREF=" (the marker and ".JPG" in any letter case), in page order, as the server
// spells them, without resolving or removing duplicates (a marker with other spacing or another
// quote is no link). A leading "./" names the same file and is dropped. At most capacity links
// are returned; found counts them all.
QStringList Collectlinks(const QByteArray &page, int capacity, qsizetype &found);

// Follows a body part by part for "<html>" in any letter case (letters a to z only), also
// when the tag is split across parts.
class Htmlscan {
public:
    void Feed(QByteArrayView part);
    bool Found() const { return m_found; }

private:
    QByteArray m_tail; // the last bytes of the parts so far, shorter than the tag
    bool m_found = false;
};
