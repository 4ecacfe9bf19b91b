#pragma once
#include <QString>

// Why a request got no usable answer, as the program tells it. The texts are German in every
// locale: protocol lines are a German file format.
enum class Netfailure {
    Refused,        // nothing listens at the server's port
    Hostnotfound,   // the name does not resolve
    Connecttimeout, // no connection within the connection's bound
    Readtimeout,    // connected, but silent for the read time-out
    Closed,         // the connection closed or was reset under the answer
    Certificateuntrusted,
    Certificateselfsigned,
    Certificateexpired,
    Certificatename, // the certificate is for another name
    Handshake,       // TLS could not be agreed
    Proxyrefused,    // the proxy cannot be reached or refused the tunnel
    Proxylogin,      // the proxy wants a login
    Corrupted,       // the answer is no HTTP, or its framing contradicts itself
    Headerstoolarge, // the answer's head exceeds the program's bounds
    Aborted,         // ended by the program (cancel, deadline)
    Other,
};

// The protocol text of a failure; host names the server (or proxy) where the text does.
QString Nettext(Netfailure failure, const QString &host = {});

// What a failed transfer's result means. verifyresult is OpenSSL's verdict on the peer's
// certificate (CURLINFO_SSL_VERIFYRESULT); proxyused and proxycode tell whether a proxy was
// asked and what it answered to CONNECT (CURLINFO_HTTP_CONNECTCODE).
Netfailure Curlfailure(int result, long verifyresult, bool proxyused, long proxycode);
