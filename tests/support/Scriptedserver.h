#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>

class QTcpSocket;

// One scripted answer: the exact status line and headers, and a body that may differ from
// what the headers announce.
struct Answer {
    QByteArray statusline = "HTTP/1.1 200 OK";
    QList<QByteArray> headers; // complete header lines without line end
    QByteArray body;           // sent after the headers for GET (never for HEAD)
    bool contentlength = true; // send "Content-Length: <announced>"
    qint64 announced = -1;     // the length announced; -1 for the body's own size
    qint64 headannounced = -1; // when >= 0: HEAD announces this, GET as above
    int delayms = 0;           // silence before the answer starts
    int holduntil = 0;         // > 0: the answer waits until this many other answers have gone
                               // out (a gate, not a clock; released after 10 s at the latest)
    qint64 closeafter = -1;    // close the connection after this many body bytes
    bool keepalive = true;     // false: close the connection after the answer
    int tricklems = 0;         // > 0: the body goes out tricklebytes at a time, this far apart
    int tricklebytes = 1;
    qint64 streamed = -1;      // >= 0: the GET body is this many bytes of body repeated, made
                               // as the client takes them (the server holds little of it)
    QByteArray headstatusline; // when set, HEAD gets this status alone (a server refusing HEAD)
    QByteArray login;          // "user:password": without it in Basic, 401 and a Basic challenge
    QByteArray challengeheader = "WWW-Authenticate"; // "Proxy-Authenticate": the proxy's challenge (407)

    // An image answer: 200, the content type and a Content-Length equal to the body's size.
    static Answer Image(const QByteArray &body, const QByteArray &type = "image/jpeg");
    static Answer Status(const QByteArray &statusline);
};

// An in-process HTTP/1.1 server on 127.0.0.1 at a free port that answers each path with
// its scripted answer (404 for paths without one). It runs on the caller's event loop, keeps
// connections alive, and records every request it reads.
class Scriptedserver : public QObject {
    Q_OBJECT
public:
    // backlog: connections the system completes before the server takes them; beyond it,
    // a connect's SYN is dropped and sent again a second later.
    explicit Scriptedserver(int backlog = 50);
    ~Scriptedserver() override;
    // While paused, connections wait in the system's queue instead of being taken.
    void Pauseaccepting() { m_server.pauseAccepting(); }
    void Resumeaccepting() { m_server.resumeAccepting(); }

    void Serve(const QString &path, const Answer &answer) { m_answers.insert(path.toUtf8(), answer); }
    QString Url(const QString &path) const;

    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray head; // the request line and headers as received
        int connection;  // which connection carried it, counted from 1
    };
    const QList<Request> &Requests() const { return m_requests; }
    int Connections() const { return m_connections; }

signals:
    // A request was read; its answer follows (after its delay).
    void Requested(const QByteArray &method, const QByteArray &path);

private:
    void Accept();
    void Read(QTcpSocket *socket);
    void Answerrequest(QTcpSocket *socket, const Request &request);
    void Trickle(QTcpSocket *socket, const QByteArray &body, int ms, int bytes, bool close);
    void Stream(QTcpSocket *socket, const QByteArray &pattern, qint64 total, bool close);

    QTcpServer m_server;
    void Sent();

    QHash<QByteArray, Answer> m_answers;
    QList<Request> m_requests;
    int m_connections = 0;
    int m_sent = 0; // answers begun
    struct Holding {
        int until; // m_sent that releases it
        std::function<void()> send;
    };
    QList<std::shared_ptr<Holding>> m_held;
};
Q_DECLARE_METATYPE(Answer)
