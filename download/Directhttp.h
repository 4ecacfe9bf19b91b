#pragma once
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkCookieJar;
class QNetworkReply;
class QTcpSocket;

// HTTP/1.1 for plain http without a proxy, on one kept-alive TCP connection on the caller's
// thread. Qt's client runs every request on a thread of its own and reads an answer's status
// line and headers from its socket a byte per system call; this one reads what has arrived in
// one call and parses it where the run waits for it. That is most of the cost of a number
// whose HEAD is answered 404.
//
// Its replies are QNetworkReply objects that behave as Qt's do where Http looks (status and
// reason, headers, body parts, progress, finished, abort, the error texts of Qt's client),
// so both clients share every rule of Http. Where a server sends what HTTP does not allow
// (a status line that is none, a broken chunk), the reply fails with "Data corrupted".
class Directhttp : public QObject {
    Q_OBJECT
public:
    explicit Directhttp(QObject *parent = nullptr) : QObject(parent) {}
    ~Directhttp() override;

    // Whether a request to url goes this way: plain http, no proxy named by the environment.
    static bool Carries(const QUrl &url);
    // Sends request (HEAD or GET) on the kept connection to its server, or on a new one. Sends
    // the cookies jar holds for its address and keeps those the answer sets. A request on a
    // connection that closes before any byte of the answer arrives is sent once more on a new
    // one (a kept connection the server has closed meanwhile). The reply is the caller's.
    QNetworkReply *Start(bool head, const QNetworkRequest &request, QNetworkCookieJar *jar);

private:
    friend class Directreply;
    // The kept connection when it goes to host and port and is still open, else a new one
    // (not yet connecting); reused says which.
    QTcpSocket *Take(const QString &host, quint16 port, bool &reused);
    QTcpSocket *Newsocket();
    // Keeps socket for the next request to host and port.
    void Keep(QTcpSocket *socket, const QString &host, quint16 port);

    QPointer<QTcpSocket> m_idle;
    QString m_host;
    quint16 m_port = 0;
};
