#pragma once
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QNetworkReply;

// The HTTP client of one owner. HTTP/1.1, no proxy, cookies kept for the program run, the
// connection kept alive between requests to one server, redirects never followed. Requests
// are awaited from coroutines: while one waits, the event loop serves the window.
//
// Errors are raised as Error: a failed connection, a time-out, a redirect status (3xx other
// than 304) and a status of 400 or above, whose message is the status line
// ("HTTP/1.1 404 Not Found"). Other answers return normally.
class Http : public QObject {
    Q_OBJECT
public:
    explicit Http(QObject *parent = nullptr);
    ~Http() override;

    // Longest wait for the next sign of the server (connect, header, body bytes), in
    // milliseconds. A value of 0 or less would wait for ever and is taken as Longestwait.
    void Setreadtimeout(int milliseconds);
    static constexpr int Longestwait = 60000;

    QCoro::Task<> Head(const QString &url);
    // The body's bytes as sent. limit >= 0 refuses a body longer than limit bytes: receiving
    // stops there and an error is raised.
    QCoro::Task<QByteArray> Get(const QString &url, qint64 limit = -1);

    // The last answer: status code (0 when none came), content type text, announced length
    // (-1 when the answer gives none).
    int Responsecode() const { return m_code; }
    const QString &Contenttype() const { return m_contenttype; }
    qint64 Contentlength() const { return m_length; }

    // Called with the number of body bytes received so far by the current GET.
    void Setonwork(std::function<void(qint64)> onwork) { m_onwork = std::move(onwork); }

    // Ends the request under way with an error; nothing when idle.
    void Abort();
    bool Busy() const { return !m_reply.isNull(); }

private:
    enum class Verb { Head, Get };
    enum class Stop { None, Timeout, Toolarge, Aborted };
    QCoro::Task<QByteArray> Send(Verb verb, const QString &url, qint64 limit);
    void Stopreply(Stop reason);

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    Stop m_stop = Stop::None;
    int m_timeout = 1000;
    int m_code = 0;
    QString m_contenttype;
    qint64 m_length = -1;
    std::function<void(qint64)> m_onwork;
};
