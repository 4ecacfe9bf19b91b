#include "net/Proxy.h"

#include <QHostAddress>

namespace {
QByteArray Variable(const char *lower, const char *upper) {
    QByteArray value = qgetenv(lower).trimmed();
    if (value.isEmpty() && upper)
        value = qgetenv(upper).trimmed();
    return value;
}

bool Loopback(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Whether no_proxy sends host direct.
bool Direct(const QString &host, const QByteArray &noproxy) {
    for (const QByteArray &entry : noproxy.split(',')) {
        QString name = QString::fromLatin1(entry.trimmed()).toLower();
        if (name == QLatin1String("*"))
            return true;
        if (name.startsWith(u'['))
            name = name.mid(1).section(u']', 0, 0); // [::1]
        else if (name.count(u':') == 1)
            name = name.section(u':', 0, 0); // a port is not compared
        while (name.startsWith(u'.'))
            name.remove(0, 1);
        if (name.isEmpty())
            continue;
        if (host == name || host.endsWith(u'.' + name))
            return true;
    }
    return false;
}
} // namespace

QString Environmentproxy(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (host.isEmpty() || Loopback(host))
        return {};
    QByteArray address;
    if (scheme == QLatin1String("http"))
        address = Variable("http_proxy", nullptr);
    else if (scheme == QLatin1String("https"))
        address = Variable("https_proxy", "HTTPS_PROXY");
    else
        return {};
    if (address.isEmpty())
        address = Variable("all_proxy", "ALL_PROXY");
    if (address.isEmpty() || Direct(host, Variable("no_proxy", "NO_PROXY")))
        return {};
    if (!address.contains("://"))
        address.prepend("http://");
    QUrl proxy(QString::fromLatin1(address));
    const QString kind = proxy.scheme().toLower();
    if (kind != QLatin1String("socks5") && kind != QLatin1String("socks5h") && kind != QLatin1String("http"))
        return {}; // a kind not spoken here: go direct rather than fail each image
    if (!proxy.isValid() || proxy.host().isEmpty())
        return {};
    proxy.setScheme(kind);
    proxy.setPort(proxy.port(1080));
    proxy.setPath({});
    return proxy.toString(QUrl::FullyEncoded);
}
