/*
 * Serves HTTP over loopback sockets from scripted answers, driven by signals and timers on the
 * caller's event loop. Accept gives a socket to Read, which cuts the received bytes into requests;
 * Answerrequest looks up the answer by path and builds head and body. The body then goes out in
 * one write, through Trickle or through Stream, at once, after a delay, or when m_sent reaches a
 * held answer's mark. Unfinished request bytes and the connection number live in properties of the
 * socket.
 */
#include "support/Scriptedserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

Answer Answer::Image(const QByteArray &body, const QByteArray &type) {
    Answer answer;
    answer.headers << "Content-Type: " + type;
    answer.body = body;
    return answer;
}

Answer Answer::Status(const QByteArray &statusline) {
    Answer answer;
    answer.statusline = statusline;
    answer.headers << "Content-Type: text/html";
    answer.body = "<html><body>" + statusline + "</body></html>";
    return answer;
}

Scriptedserver::Scriptedserver(int backlog) {
    connect(&m_server, &QTcpServer::newConnection, this, &Scriptedserver::Accept);
    m_server.setListenBacklogSize(backlog);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("the scripted server cannot listen on 127.0.0.1");
}

Scriptedserver::~Scriptedserver() {
    m_server.close();
}

QString Scriptedserver::Url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void Scriptedserver::Accept() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setProperty("connection", ++m_connections);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void Scriptedserver::Read(QTcpSocket *socket) {
    // A request can arrive in pieces and one read can carry several, so the rest of the last read
    // goes in front and the new remainder is kept below.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Requests without bodies: each ends with an empty line.
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        Request request;
        request.head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> words = request.head.left(request.head.indexOf("\r\n")).split(' ');
        request.method = words.value(0);
        request.path = words.value(1);
        request.connection = socket->property("connection").toInt();
        // Recorded before the signal, so a directly connected slot finds it in Requests(); the
        // answer is looked up after that slot returns.
        m_requests << request;
        emit Requested(request.method, request.path);
        Answerrequest(socket, request);
    }
    socket->setProperty("buffer", buffer);
}

void Scriptedserver::Answerrequest(QTcpSocket *socket, const Request &request) {
    Answer answer = m_answers.value(request.path, Answer::Status("HTTP/1.1 404 Not Found"));
    const bool isHead = request.method == "HEAD";
    if (isHead && !answer.headstatusline.isEmpty())
        answer = Answer::Status(answer.headstatusline);
    if (!answer.login.isEmpty()) {
        const bool proxy = answer.challengeheader == "Proxy-Authenticate";
        const QByteArray credentials =
            (proxy ? "\r\nProxy-Authorization: Basic " : "\r\nAuthorization: Basic ") +
            answer.login.toBase64();
        // The line end after the credentials makes them match whole: for a:b the line must stop
        // after YTpi. The head lost its last line end in Read, so one is added.
        if (!QByteArray(request.head + "\r\n").contains(QByteArray(credentials + "\r\n"))) {
            Answer challenge = Answer::Status(proxy ? "HTTP/1.1 407 Proxy Authentication Required"
                                                    : "HTTP/1.1 401 Unauthorized");
            challenge.headers << answer.challengeheader + ": Basic realm=\"images\"";
            challenge.body = "<html>login</html>";
            answer = challenge;
        }
    }
    QByteArray head = answer.statusline + "\r\n";
    for (const QByteArray &line : answer.headers)
        head += line + "\r\n";
    if (isHead && answer.headannounced >= 0)
        head += "Content-Length: " + QByteArray::number(answer.headannounced) + "\r\n";
    else if (answer.contentlength)
        head += "Content-Length: " +
                QByteArray::number(answer.announced >= 0 ? answer.announced : answer.body.size()) + "\r\n";
    head += "\r\n";
    QByteArray body = isHead ? QByteArray() : answer.body;
    // The headers are built before the cut: a 7000-byte body with closeafter 100 announces 7000,
    // sends 100 and closes.
    const bool close = answer.closeafter >= 0 || !answer.keepalive;
    if (answer.closeafter >= 0)
        body.truncate(answer.closeafter);

    // The client may leave while the answer waits; the socket then deletes itself and this pointer
    // turns null.
    QPointer<QTcpSocket> target(socket);
    auto send = [this, target, head, body, close, answer, isHead] {
        if (!target)
            return;
        Sent();
        if (isHead || (answer.tricklems <= 0 && answer.streamed < 0)) {
            target->write(head + body);
            if (close)
                target->disconnectFromHost();
            return;
        }
        target->write(head);
        if (answer.streamed >= 0)
            Stream(target, answer.body, answer.streamed, close);
        else
            Trickle(target, body, answer.tricklems, answer.tricklebytes, close);
    };
    // With 3 answers gone and holduntil 2, this one is released when m_sent reaches 5; delayms
    // plays no part then.
    if (answer.holduntil > 0) {
        auto held = std::make_shared<Holding>(Holding{m_sent + answer.holduntil, send});
        m_held << held;
        // removeOne fails for an answer that Sent has released, so it does not go out twice.
        QTimer::singleShot(10000, this, [this, held] { // bounded: never a hang
            if (m_held.removeOne(held))
                held->send();
        });
    } else if (answer.delayms > 0)
        QTimer::singleShot(answer.delayms, this, send);
    else
        send();
}

void Scriptedserver::Sent() {
    ++m_sent;
    QList<std::shared_ptr<Holding>> due;
    // Collected first, because taking entries out of m_held would upset the loop over it.
    for (const auto &held : std::as_const(m_held))
        if (m_sent >= held->until)
            due << held;
    for (const auto &held : due) {
        m_held.removeOne(held);
        QTimer::singleShot(0, this, held->send); // after the answer that released it
    }
}

// The timer belongs to the socket and ends with it. The first piece goes after one interval: 250
// bytes at 100 a time leave as 100, 100 and 50, then sent is 300 and the timer stops.
void Scriptedserver::Trickle(QTcpSocket *socket, const QByteArray &body, int ms, int bytes, bool close) {
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [=] {
        socket->write(body.mid(*sent, bytes));
        *sent += bytes;
        if (*sent >= body.size()) { // bounded by the body
            timer->stop();
            if (close)
                socket->disconnectFromHost();
        }
    });
    timer->start(ms);
}

void Scriptedserver::Stream(QTcpSocket *socket, const QByteArray &pattern, qint64 total, bool close) {
    // Refilled as the socket drains, so the server never holds more than a few pieces.
    QByteArray piece;
    // The pattern needs at least one byte for the piece to grow.
    while (piece.size() < 64 * 1024)
        piece += pattern;
    // Shared, because the connection holds a copy of refill and both copies must count down the
    // same number.
    auto left = std::make_shared<qint64>(total);
    auto refill = [=] {
        while (*left > 0 && socket->bytesToWrite() < 2 * piece.size()) {
            const qint64 size = std::min<qint64>(*left, piece.size());
            socket->write(piece.constData(), size);
            *left -= size;
        }
        // -1 marks the end, so later bytesWritten signals do not close again.
        if (*left == 0 && socket->bytesToWrite() == 0) {
            *left = -1;
            if (close)
                socket->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, refill);
    refill();
}
