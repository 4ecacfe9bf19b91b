/*
 * Runs a throwaway nginx out of a temporary folder that holds its certificate, configuration, logs
 * and served files. Start makes the certificate, picks a port, writes the configuration from the
 * types and login set beforehand, launches the process and returns once a connection succeeds. Url
 * depends on the port Start chose, and Log reads what the server wrote into the folder. The
 * destructor ends the process while the folder still exists.
 */
#include "support/Nginx.h"

#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

namespace {
int Freeport() {
    QTcpServer probe;
    // Port 0 lets the system choose a free one; the probe closes on return, which frees it for
    // nginx.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

Nginx::~Nginx() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Five seconds for an orderly end, then a kill; the second wait collects the process
        // before QProcess is destroyed.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString Nginx::Url(const QString &path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QString Nginx::Start() {
    // With folders given, the search looks in these alone and not in PATH, which often lacks
    // /usr/sbin for ordinary users.
    const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (nginx.isEmpty() || openssl.isEmpty())
        return QStringLiteral("nginx or openssl is not installed");
    const QString dir = m_folder.path();
    m_folder.Makefolder(QStringLiteral("www"));
    m_folder.Makefolder(QStringLiteral("tmp"));
    // The key has no passphrase, so nginx can start without a prompt. The address stands in
    // subjectAltName because TLS clients match an IP address against that entry.
    if (QProcess::execute(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                    dir + "key.pem", "-out", dir + "cert.pem", "-days", "2", "-subj",
                                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}) != 0)
        return QStringLiteral("openssl could not make a certificate");
    m_port = Freeport();
    QString types;
    // The suffix becomes part of a regular expression, so a dot in it matches any character. The
    // empty types block switches off the mapping by extension, which lets default_type decide.
    for (const auto &[suffix, type] : m_types)
        types += QStringLiteral("    location ~ %1$ { types { } default_type %2; }\n").arg(suffix, type);
    if (m_login.size() == 3) {
        QProcess hash;
        hash.start(openssl, {"passwd", "-apr1", m_login[2]});
        if (!hash.waitForFinished(5000) || hash.exitCode() != 0)
            return QStringLiteral("openssl could not hash a password");
        // The line needs no newline added, as the output of openssl passwd ends with one.
        m_folder.Write(QStringLiteral("htpasswd"), m_login[1].toUtf8() + ':' + hash.readAllStandardOutput());
        types += QStringLiteral("    location /%1 { auth_basic images; auth_basic_user_file %2htpasswd; }\n")
                     .arg(m_login[0], dir);
    }
    // With daemon and master process off, the server is the very process that QProcess started, so
    // its state and terminate apply to the server itself. The types are filled in last, so a
    // percent sign in them is not taken for a placeholder.
    const QString config =
        QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\n%1pid %2nginx.pid;\n"
                       "error_log %2error.log;\nevents { worker_connections 256; }\n"
                       "http {\n  types { image/jpeg jpg; text/html html; }\n"
                       "  default_type application/octet-stream;\n"
                       "  log_format short '$server_protocol $connection $request_method $uri $status';\n"
                       "  access_log %2access.log short;\n  client_body_temp_path %2tmp;\n"
                       "  server {\n    listen 127.0.0.1:%3 ssl http2;\n"
                       "    ssl_certificate %2cert.pem;\n    ssl_certificate_key %2key.pem;\n"
                       "    root %2www;\n%4  }\n}\n")
            .arg(::geteuid() == 0 ? QStringLiteral("user root;\n") : QString(), dir)
            .arg(m_port)
            .arg(types);
    m_folder.Write(QStringLiteral("nginx.conf"), config.toUtf8());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(nginx, {"-p", dir, "-c", dir + "nginx.conf", "-e", dir + "error.log"});
    if (!m_process.waitForStarted(5000))
        return QStringLiteral("nginx did not start");
    // Started does not yet mean listening, so connections are tried up to 100 times, each with at
    // most 100 ms of waiting and a 50 ms pause: about 15 seconds at the longest. A process that
    // has ended stops the loop early.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(100))
            return {};
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    return QStringLiteral("nginx did not listen: ") + QString::fromUtf8(m_process.readAll()) +
           QString::fromUtf8(m_folder.Read(QStringLiteral("error.log")));
}

void Nginx::Trust() const {
    // As for any OpenSSL program: the server's certificate as the trusted store.
    qputenv("SSL_CERT_FILE", (m_folder.path() + QStringLiteral("cert.pem")).toLocal8Bit());
}

QStringList Nginx::Log() const {
    QStringList lines = QString::fromUtf8(m_folder.Read(QStringLiteral("access.log"))).split(u'\n');
    // The log ends with a newline, so the split leaves an empty last entry that would be counted
    // as a request.
    lines.removeAll(QString());
    return lines;
}
