#include "net/Netfailure.h"

#include <curl/curl.h>

QString Nettext(Netfailure failure, const QString &host) {
    switch (failure) {
    case Netfailure::Refused:
        return QStringLiteral("Verbindung verweigert");
    case Netfailure::Hostnotfound:
        return QStringLiteral("Host %1 konnte nicht gefunden werden").arg(host);
    case Netfailure::Connecttimeout:
        return QStringLiteral("Zeitüberschreitung: keine Verbindung zum Server");
    case Netfailure::Readtimeout:
        return QStringLiteral("Zeitüberschreitung: keine Antwort vom Server");
    case Netfailure::Closed:
        return QStringLiteral("Verbindung beendet");
    case Netfailure::Certificateuntrusted:
        return QStringLiteral("SSL-Fehler: Das Zertifikat ist nicht vertrauenswürdig");
    case Netfailure::Certificateselfsigned:
        return QStringLiteral("SSL-Fehler: Das Zertifikat ist selbstsigniert und daher nicht "
                              "vertrauenswürdig");
    case Netfailure::Certificateexpired:
        return QStringLiteral("SSL-Fehler: Die Gültigkeit des Zertifikats ist abgelaufen");
    case Netfailure::Certificatename:
        return QStringLiteral("SSL-Fehler: Der Name des Hosts ist keiner aus der Liste der für dieses "
                              "Zertifikat gültigen Hosts");
    case Netfailure::Handshake:
        return QStringLiteral("SSL-Fehler: Im Ablauf des SSL-Protokolls ist ein Fehler aufgetreten");
    case Netfailure::Proxyrefused:
        return QStringLiteral("Der Proxy-Server hat den Aufbau einer Verbindung verweigert");
    case Netfailure::Proxylogin:
        return QStringLiteral("Proxy-Authentifizierung erforderlich");
    case Netfailure::Corrupted:
        return QStringLiteral("Die Daten sind verfälscht");
    case Netfailure::Headerstoolarge:
        return QStringLiteral("Die Kopfzeilen der Antwort sind zu groß");
    case Netfailure::Aborted:
        return QStringLiteral("Anfrage abgebrochen");
    case Netfailure::Other:
        break;
    }
    return QStringLiteral("Netzwerkfehler");
}

namespace {
// OpenSSL's verify results (X509_V_ERR_*) that name a reason of their own.
constexpr long Verifyok = 0;
constexpr long Expired = 10;
constexpr long Selfsigned = 18;
constexpr long Selfsignedinchain = 19;
constexpr long Hostmismatch = 62;
} // namespace

Netfailure Curlfailure(int result, long verifyresult, bool proxyused, long proxycode) {
    if (proxyused && proxycode == 407)
        return Netfailure::Proxylogin;
    if (proxyused && proxycode >= 300)
        return Netfailure::Proxyrefused;
    switch (CURLcode(result)) {
    case CURLE_COULDNT_CONNECT:
        return proxyused ? Netfailure::Proxyrefused : Netfailure::Refused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Netfailure::Hostnotfound;
    case CURLE_OPERATION_TIMEDOUT:
        return Netfailure::Connecttimeout;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return Netfailure::Closed;
    case CURLE_PEER_FAILED_VERIFICATION:
        switch (verifyresult) {
        case Verifyok: // curl checks the name itself, after OpenSSL's verdict
        case Hostmismatch:
            return Netfailure::Certificatename;
        case Expired:
            return Netfailure::Certificateexpired;
        case Selfsigned:
        case Selfsignedinchain:
            return Netfailure::Certificateselfsigned;
        default:
            return Netfailure::Certificateuntrusted;
        }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
        return Netfailure::Handshake;
    case CURLE_PROXY:
        return Netfailure::Proxyrefused;
    case CURLE_UNSUPPORTED_PROTOCOL: // an answer that is no HTTP (HTTP/0.9 is not accepted)
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return Netfailure::Corrupted;
    case CURLE_ABORTED_BY_CALLBACK:
        return Netfailure::Aborted;
    default:
        return Netfailure::Other;
    }
}
