/*
 * Works on web addresses as text and as QUrl: cuts them down to their directory, compares a
 * redirect with its request, checks them, masks passwords and counts a numbered directory up. The
 * functions keep no state between calls, and those returning an optional answer nullopt when the
 * address does not fit.
 */
#include "base/Addresses.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

QString Directoryaddress(const QString &url) {
    QString address = url;
    const qsizetype query = address.indexOf(u'?');
    const qsizetype fragment = address.indexOf(u'#');
    const qsizetype cut = query < 0 ? fragment : fragment < 0 ? query : std::min(query, fragment);
    if (cut >= 0)
        address.truncate(cut);
    // The path starts after the host: a page name is looked for only there.
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    const qsizetype pathstart = address.indexOf(u'/', scheme < 0 ? 0 : scheme + 3);
    if (pathstart < 0)
        return address;
    const qsizetype last = address.lastIndexOf(u'/');
    const QString segment = address.mid(last + 1).toLower();
    static const QStringList pages{QStringLiteral(".html"),  QStringLiteral(".htm"), QStringLiteral(".shtml"),
                                   QStringLiteral(".xhtml"), QStringLiteral(".php"), QStringLiteral(".asp"),
                                   QStringLiteral(".aspx"),  QStringLiteral(".jsp"), QStringLiteral(".cgi")};
    for (const QString &page : pages) {
        if (segment.endsWith(page) && segment.size() > page.size()) {
            address.truncate(last + 1);
            break;
        }
    }
    return address;
}

namespace {
// The port an address speaks to, its scheme's own when it names none.
int Effectiveport(const QUrl &url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}
} // namespace

std::optional<QString> Moveddirectory(const QString &requested, const QString &location) {
    const QUrl from(requested);
    const QUrl to(location);
    if (!to.isValid() || to.host().isEmpty() || !Webaddress(location))
        return std::nullopt;
    // Only a move of the same path and query to another scheme, host or port counts.
    if (to.path() != from.path() || to.query() != from.query())
        return std::nullopt;
    const bool elsewhere = to.scheme().compare(from.scheme(), Qt::CaseInsensitive) != 0 ||
                           to.host().compare(from.host(), Qt::CaseInsensitive) != 0 ||
                           Effectiveport(to) != Effectiveport(from);
    if (!elsewhere)
        return std::nullopt;
    QUrl directory = to.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveFilename);
    return directory.toString();
}

bool Webaddress(const QString &url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

QString Hidepasswords(const QString &text) {
    // scheme://user:password@ : the user stays, the password goes.
    static const QRegularExpression password(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^/\s:@]*):[^/\s@]*@)"));
    QString shown = text;
    shown.replace(password, QStringLiteral("\\1:***@"));
    return shown;
}

std::optional<QString> Nextdirectory(const QString &url) {
    if (!url.endsWith(u'/'))
        return std::nullopt;
    const qsizetype slash = url.lastIndexOf(u'/', url.size() - 2);
    if (slash < 0 || url.indexOf(QStringLiteral("://")) + 2 >= slash)
        return std::nullopt; // the host is no directory
    const qsizetype end = url.size() - 1;
    qsizetype first = end;
    // isDigit also accepts digits of other scripts, hence the ASCII limit.
    while (first > slash + 1 && url[first - 1].isDigit() && url[first - 1].unicode() < 128)
        --first;
    const qsizetype digits = end - first;
    if (digits == 0 || digits > 9)
        return std::nullopt;
    // The old digit count is a minimum width: "d007/" gives "d008/", while "d99/" grows to
    // "d100/".
    const qint64 next = url.mid(first, digits).toLongLong() + 1;
    return url.left(first) + QStringLiteral("%1").arg(next, int(digits), 10, QLatin1Char('0')) + u'/';
}
