#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// The program's one error type: an exception that carries the message shown to the user
// (protocol line, message box). Errors anywhere below a window are raised as this.
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The text a caught exception shows in a protocol line or a message box: an Error's own
// message, the description of any other exception.
QString Errortext(const std::exception &error);
