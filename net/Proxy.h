#pragma once
#include <QString>
#include <QUrl>

// The proxy a request to url takes, read from the environment as curl and wget read it:
// http_proxy for http, https_proxy (or HTTPS_PROXY) for https, all_proxy (or ALL_PROXY) when
// the scheme's own is unset. A proxy address without a scheme is an HTTP proxy; socks5:// and
// socks5h:// name a SOCKS 5 proxy; user and password in it are passed on. no_proxy (or
// NO_PROXY) lists hosts that go direct, separated by commas: "*" for all, a domain (with or
// without a leading dot) for it and every host below it, an address for itself. Loopback
// (localhost, 127.0.0.0/8, ::1) always goes direct. HTTP_PROXY in capitals is not read: a web
// server's CGI sets it from a request header.
//
// The answer is the proxy's address as libcurl takes it ("http://user:password@host:port",
// "socks5h://host:1080"), empty to go direct. libcurl would read the variables itself, but
// not these rules (loopback, HTTP_PROXY, no_proxy with addresses).
QString Environmentproxy(const QUrl &url);
