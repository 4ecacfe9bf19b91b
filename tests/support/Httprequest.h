#pragma once
#include "net/Http.h"

#include <QString>

#include <qcoro/qcorotask.h>

// What one request ended with: the answer, or the error and its code.
struct Httpoutcome {
    int code = 0;
    QString statusline;
    QString type;
    qint64 length = -1;
    QByteArray body;
    QString error;
    int connections = 0; // the connections the server took, where a test counts them
    QString Text() const {
        return QStringLiteral("code %1 | %2 | type %3 | length %4 | body %5 | error %6 | connections %7")
            .arg(code)
            .arg(statusline, type)
            .arg(length)
            .arg(QString::fromLatin1(body.left(40)))
            .arg(error)
            .arg(connections);
    }
};

// Runs one request (GET or HEAD) to its end on the test's event loop.
inline Httpoutcome Runrequest(Http &http, const QString &url, bool get, qint64 limit = -1,
                              Http::Progress progress = {}) {
    Httpoutcome outcome;
    auto run = [&]() -> QCoro::Task<> {
        try {
            Httpreply reply;
            if (get)
                reply = co_await http.Get(url, limit, progress);
            else
                reply = co_await http.Head(url);
            outcome.code = reply.code;
            outcome.statusline = reply.statusline;
            outcome.type = reply.contenttype;
            outcome.length = reply.contentlength;
            outcome.body = reply.body;
        } catch (const Httperror &error) {
            outcome.error = error.message();
            outcome.code = error.code();
        }
    };
    QCoro::waitFor(run());
    return outcome;
}
