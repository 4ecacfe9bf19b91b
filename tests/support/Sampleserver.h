#pragma once
// SAMPLESERVER names the sample server's program file.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The bundled sample server, started on a free loopback port for one test.
class Sampleserver {
public:
    explicit Sampleserver(const QStringList &options = {}, int port = 0) {
        m_process.start(QStringLiteral(SAMPLESERVER), QStringList{"--port", QString::number(port)} + options);
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(20000))
            return;
        const QString line = QString::fromUtf8(m_process.readLine());
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:\\d+")).match(line);
        m_base = match.captured(0);
    }
    ~Sampleserver() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    const QString &Base() const { return m_base; }
    QProcess &Process() { return m_process; }

private:
    QProcess m_process;
    QString m_base;
};
