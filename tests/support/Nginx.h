#pragma once
#include "support/Tempfolder.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A real nginx on 127.0.0.1 at a free port, speaking HTTPS with HTTP/2 (and HTTP/1.1 to
// clients that ask for it) from a folder of files, with a self-signed certificate for
// 127.0.0.1 that the test trusts. Its access log names each request's protocol, connection,
// method, path and status. Without nginx or openssl on the machine, Start says why.
class Nginx {
public:
    ~Nginx();
    // Starts the server; an empty text when it runs, else what is missing.
    QString Start();
    // The folder the server serves.
    QString Root() const { return m_folder("www/"); }
    // Makes the file at relative (below Root) with bytes.
    void Put(const QString &relative, const QByteArray &bytes) const {
        m_folder.Write("www/" + relative, bytes);
    }
    QString Url(const QString &path) const;
    // Trusts the server's certificate for every TLS connection the test process makes.
    void Trust() const;
    // The access log's lines: "protocol connection method path status".
    QStringList Log() const;
    // The folder below Root (as "secret/") asks for a login with Basic (before Start).
    void Setlogin(const QString &folder, const QString &user, const QString &password) {
        m_login = {folder, user, password};
    }
    // Files whose names end in suffix are served with this type (before Start).
    void Settype(const QString &suffix, const QString &type) { m_types << qMakePair(suffix, type); }

private:
    Tempfolder m_folder;
    QProcess m_process;
    int m_port = 0;
    QList<QPair<QString, QString>> m_types;
    QStringList m_login; // folder, user, password
};

// Starts nginx for a test: a test that needs it skips without it, but never in CI.
#define NGINX_START(nginx)                                                                                   \
    do {                                                                                                     \
        const QString missing = (nginx).Start();                                                             \
        if (!missing.isEmpty()) {                                                                            \
            if (qgetenv("CI") == "true")                                                                     \
                QFAIL(qPrintable(missing));                                                                  \
            QSKIP(qPrintable(missing));                                                                      \
        }                                                                                                    \
    } while (false)
